// MarketCYJYPanel: the entry page of the industrial-chain map (产业精研): an
// introduction and the thematic reports (paged as the list scrolls to its
// end) beside a grid of chain tiles, each with the live change rate of the
// chain's first block, highest first. A search filters the chains by name;
// a refresh reloads both lists. A report opens the report page, a tile the
// chain's detail page, through the main panel.
//
// Only the answer of the last request of each list counts. The block
// quotes are subscribed while the page is shown.
//
// UI thread only. The parent container owns the panel.
#ifndef APP_PANELS_DECISION_MARKET_CYJY_PANEL_H_
#define APP_PANELS_DECISION_MARKET_CYJY_PANEL_H_

#include <cstdint>
#include <string>
#include <vector>

#include "app/duilib_base/panel_base.h"
#include "app/webapi/chain_records.h"
#include "base/sigslot.h"
#include "datacenter/structs.h"

class MarketCYJYPanel : public duilib_base::PanelBase,
                        public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\industrial_chain_map\\market_cyjy_panel.xml";
  static constexpr const wchar_t* kReportRow =
      L"panel_layout\\industrial_chain_map\\cyjy_ztbg_listitem.xml";
  static constexpr const wchar_t* kTile =
      L"panel_layout\\industrial_chain_map\\cyjy_cychain_tileitem.xml";

  explicit MarketCYJYPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketCYJYPanel() override;

  LPVOID GetInterface(LPCTSTR name) override;
  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);

  void RequestReportPage();
  void RequestChainList(const std::string& gbk_name);
  void SearchChains();
  void Refresh();
  void OnChainIntroAndReportList(int ok,
                                 const data_wapi_signal::GetChainIntroAndReportListRsp& rsp);
  void OnChainList(int ok, const data_wapi_signal::GetChainListRsp& rsp);
  void OnNetStatus(const data_center::structs::NetStatus& status);
  void OnBlockQuotes(const data_center::structs::RegType2StockSimple_ans& ans,
                     const data_center::structs::RegType2StockSimple_req& req,
                     const data_center::structs::ResultMsg& result);
  void SortChainTiles();

  // What the page holds (tests and the program's checks).
  int64_t report_request() const { return report_request_; }
  int64_t chain_request() const { return chain_request_; }
  int ReportRows() const;
  DuiLib::CControlUI* ReportRow(int index) const;
  int TileCount() const;
  // The chain id of tile |index| in shown order and its rate text.
  int TileChain(int index) const;
  std::wstring TileRate(int index) const;
  // The texts of the related-chain labels of report row |row| (1..3).
  std::wstring ReportChainLabel(int row, int k) const;
  int TabPage(const wchar_t* name) const;
  bool subscribed() const { return subscribed_; }

 protected:
  DUI_DECLARE_MESSAGE_MAP()
  void OnVisibleSet(DuiLib::TNotifyUI& msg);
  void OnReturn(DuiLib::TNotifyUI& msg);
  void OnClickRefresh(DuiLib::TNotifyUI& msg);

 private:
  // A chain of the tiles and the change rate of its first block (0.0
  // until a quote arrives).
  struct ChainTileItem {
    data_wapi_signal::ChainListItem item;
    double changeRate = 0.0;
  };
  void InitControls();
  void SubscribeBlockQuotes();
  void UnsubscribeBlockQuotes();
  void FillReportItem(DuiLib::CControlUI* row, const data_wapi_signal::ChainReportItem& item);
  // The width the title and summary of report row |row| wrap at (design
  // pixels, at least 100).
  int GetReportTextWidth(DuiLib::CControlUI* row) const;
  // Fits |label| (and |container|) to |text| wrapped at |width|, at most
  // |max_lines| lines; the height plus the container's top padding.
  int FitTextHeight(DuiLib::CControlUI* label,
                    const std::wstring& text,
                    int width,
                    int max_lines,
                    DuiLib::CControlUI* container) const;
  void AddChainTile(const data_wapi_signal::ChainListItem& item);
  void FillChainTile(DuiLib::CControlUI* tile,
                     const data_wapi_signal::ChainListItem& item,
                     bool quote_only);
  bool OnReportListScroll(void* param);
  bool OnChainTileNotify(void* param);
  bool OnReportItemNotify(void* param);
  bool OnSearchNotify(void* param);
  DuiLib::CControlUI* TileOfChain(int chain_id) const;

  DuiLib::CControlUI* intro_ = nullptr;
  DuiLib::CTabLayoutUI* ztbg_tab_ = nullptr;
  DuiLib::CTabLayoutUI* cyl_tab_ = nullptr;
  DuiLib::CContainerUI* reports_ = nullptr;
  DuiLib::CContainerUI* tiles_ = nullptr;
  DuiLib::CControlUI* search_ = nullptr;
  data_wapi_signal::GetChainIntroAndReportListRsp last_reports_;
  int64_t report_request_ = 0;
  bool first_page_ = true;
  bool last_was_first_ = true;
  std::vector<ChainTileItem> chains_;
  int64_t chain_request_ = 0;
  bool subscribed_ = false;
  int block_answers_ = 0;
};

#endif  // APP_PANELS_DECISION_MARKET_CYJY_PANEL_H_
