// MarketCYJYDetailPanel: one industrial chain of the chain map: a header
// with the chain's icon, name, introduction and the live quote of its first
// block, and the chain map of up to ten nodes, each with its block's change
// rate and up to three child rows (expandable to all), laid out in three
// columns that share the window's width.
//
// Only the answer of the last chain request counts; the block quotes of
// the shown chain (first block, nodes, children) are registered while the
// page is shown, and the ones registered are the ones cancelled.
//
// UI thread only. The parent container owns the panel.
#ifndef APP_PANELS_DECISION_MARKET_CYJY_DETAIL_PANEL_H_
#define APP_PANELS_DECISION_MARKET_CYJY_DETAIL_PANEL_H_

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/duilib_base/panel_base.h"
#include "app/webapi/chain_records.h"
#include "base/sigslot.h"
#include "datacenter/structs.h"

namespace decision {
// The widths of the three columns for an available width |available| at
// |scale| percent: 478, 860 and 478 design pixels, shared in proportion
// when they do not fit.
std::array<int, 3> ChainColumnWidths(int available, int scale);
// The height of a node with |total| children of which |shown| are shown.
int ChainNodeHeight(int total, int shown);
// The height of a thumbnail strip: 98 plus the scroll bar's height when the
// thumbnails need more than the available width |available| (above 0) and
// the strip scrolls, else 90.
int ThumbnailStripHeight(int available, int needed, int scroll_bar_height);
// The width |count| thumbnails of 160 need with a right padding of 10 on all
// but the last and |child_padding| between them.
int ThumbnailStripWidth(int count, int child_padding);
// "%Y-%m-%d" of |ms| (local time) and the month/day and year texts of it.
struct ArticleDates {
  std::wstring date, month_day, year;
};
ArticleDates ArticleDateTexts(int64_t ms);
}  // namespace decision

class MarketCYJYDetailPanel : public duilib_base::PanelBase,
                              public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\industrial_chain_map\\market_cyjy_detail_panel.xml";
  static constexpr const wchar_t* kNodeLayout =
      L"panel_layout\\industrial_chain_map\\cyjy_detail_cyltp_node.xml";
  static constexpr const wchar_t* kChildLayout =
      L"panel_layout\\industrial_chain_map\\cyjy_detail_cyltp_childrow.xml";

  explicit MarketCYJYDetailPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketCYJYDetailPanel() override;

  LPVOID GetInterface(LPCTSTR name) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);

  // Loads chain |chain_id| unless it is shown already and |force| is false.
  void ShowChain(int chain_id, bool force);
  void OnChainDetail(int ok, const data_wapi_signal::GetChainDetailRsp& rsp);
  void OnNetStatus(const data_center::structs::NetStatus& status);
  void OnBlockQuotes(const data_center::structs::RegStockHq_ans& ans,
                     const data_center::structs::RegStockHq_req& req,
                     const data_center::structs::ResultMsg& result);
  void ToggleNodeChildren(DuiLib::CControlUI* sender);
  // The constituent stocks of the first block.
  void OnStockQuotes(const data_center::structs::RegType2StockSimple_ans& ans,
                     const data_center::structs::RegType2StockSimple_req& req,
                     const data_center::structs::ResultMsg& result);
  void OnZxgStockAdded(int& event, int& detail, int& group);
  // Renewed code tables: the rows take the names they lacked and the chart
  // shows the selected stock it may have refused before.
  void OnCodesRenewed(const data_center::structs::RegCodes_ans& ans,
                      const data_center::structs::RegCodes_req& req,
                      const data_center::structs::ResultMsg& result);
  void SortStocks(int column);
  int StockRows() const;
  int32_t StockRowId(int index) const;
  std::wstring StockCell(int index, const wchar_t* name) const;
  std::wstring SortImage(int column) const;

  // The article tabs: research reports (type 2), in-depth research (3) and
  // events (0), each a paged list of its own.
  void OnChainDetailReportList(int ok, const data_wapi_signal::GetChainDetailReportListRsp& rsp);
  void RequestResearchPage();
  void RequestInDepthPage();
  void RequestEventPage();
  // Makes |type| the current article type and asks for its page.
  void SelectArticleType(int type);
  int article_type() const { return article_type_; }
  int64_t ArticleRequest(int type) const;
  bool ArticleFirstPage(int type) const;
  int ArticleRows(int type) const;
  DuiLib::CControlUI* ArticleRow(int type, int index) const;
  int ArticleTabPage(int type) const;
  // Opens the research page of report |report_id| in a page tag.
  void OpenResearch(int report_id);
  // Opens the preview window of picture |url|.
  void OpenPreview(const std::wstring& url);

  int chain_id() const { return chain_id_; }
  int64_t detail_request() const { return detail_request_; }
  int NodeCount() const;
  int NodeRows(int node) const;
  int NodeHeight(int node) const;
  DuiLib::CControlUI* NodeControl(int node) const;
  const std::vector<int32_t>& block_ids() const { return block_ids_; }
  bool blocks_registered() const { return blocks_registered_; }

 protected:
  DUI_DECLARE_MESSAGE_MAP()
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
  void OnVisibleSet(DuiLib::TNotifyUI& msg);
  void OnHeaderClick(DuiLib::TNotifyUI& msg);
  void OnStockItemSelect(DuiLib::TNotifyUI& msg);
  void OnRefreshClick(DuiLib::TNotifyUI& msg);
  void OnTabSelect(DuiLib::TNotifyUI& msg);
  void OnViewGraphClick(DuiLib::TNotifyUI& msg);

 private:
  void InitControls();
  void AddNode(const data_wapi_signal::ChainNode& node);
  void AddChildRow(DuiLib::CContainerUI* box, const data_wapi_signal::ChainChildNode& child);
  void FillNode(DuiLib::CControlUI* control,
                const data_wapi_signal::ChainNode& node,
                bool quote_only);
  void FillChildRow(DuiLib::CControlUI* row,
                    const data_wapi_signal::ChainChildNode& child,
                    bool quote_only);
  void LayoutNode(DuiLib::CControlUI* control);
  void UpdateHeaderQuote();
  void RegisterBlockQuotes();
  void CancelBlockQuotes();
  void LayoutColumns();
  bool OnNodeExpandClick(void* param);
  bool OnNodeDoubleClick(void* param);
  bool OnStockDoubleClick(void* param);
  void BuildStockList(const std::vector<int>& ids);
  void FillStockRow(DuiLib::CControlUI* row, int32_t id, bool quote_only);
  void SubscribeStockQuotes();
  void UnsubscribeStockQuotes();
  void ShowSelectedStock();
  void OpenSecurity(int32_t id);
  struct ArticleTab {
    int type;
    const wchar_t* option;
    const wchar_t* tab;
    const wchar_t* list;
    const wchar_t* layout;
    int default_width;
    int default_title_padding;
    bool first_page = true;
    int64_t request = 0;
    bool asked_first = false;
    data_wapi_signal::GetChainDetailReportListRsp last;
    DuiLib::CContainerUI* box = nullptr;
  };
  ArticleTab* TabOf(int type);
  const ArticleTab* TabOf(int type) const;
  void RequestArticlePage(int type);
  void ResetArticleTabs();
  void SelectTabPage(ArticleTab& tab, int page);
  void AddArticleRow(ArticleTab& tab,
                     const data_wapi_signal::ChainDetailReportItem& item,
                     bool first_of_answer);
  void AddResearchTile(DuiLib::CControlUI* row,
                       const data_wapi_signal::ChainDetailReportItem& item);
  void FillInDepthTile(DuiLib::CControlUI* row,
                       const data_wapi_signal::ChainDetailReportItem& item);
  void FillEventItem(DuiLib::CControlUI* row,
                     const data_wapi_signal::ChainDetailReportItem& item,
                     bool first_of_answer);
  void FillThumbnails(DuiLib::CControlUI* row,
                      const wchar_t* strip_name,
                      const std::vector<std::wstring>& photos);
  void FitItemHeight(DuiLib::CControlUI* row,
                     const ArticleTab& tab,
                     const std::wstring& title,
                     const std::wstring& summary);
  int GetItemTextWidth(DuiLib::CControlUI* row, const ArticleTab& tab) const;
  int FitTextHeight(DuiLib::CControlUI* label,
                    const std::wstring& text,
                    int width,
                    int max_lines,
                    DuiLib::CControlUI* container) const;
  bool OnListScroll(void* param);
  bool OnResearchItemNotify(void* param);
  bool OnThumbnailClick(void* param);

  int chain_id_ = -1;
  int64_t detail_request_ = 0;
  int32_t first_block_ = -1;
  std::vector<int32_t> block_ids_;
  std::vector<data_center::structs::StkInfo> registered_;
  bool blocks_registered_ = false;
  std::vector<data_wapi_signal::ChainNode> nodes_;
  std::array<int, 3> column_widths_{};
  DuiLib::CContainerUI* map_ = nullptr;
  DuiLib::CListUI* stocks_ = nullptr;
  int sort_column_ = -1;
  bool ascending_ = false;
  bool stocks_subscribed_ = false;
  bool laying_out_ = false;
  int article_type_ = 2;
  std::array<ArticleTab, 3> tabs_;
  std::vector<data_wapi_signal::ChainDetailReportItem> items_;
};

#endif  // APP_PANELS_DECISION_MARKET_CYJY_DETAIL_PANEL_H_
