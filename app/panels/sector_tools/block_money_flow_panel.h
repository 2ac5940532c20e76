// MarketHuShenToolBlockMoneyFlowPanel: the money-flow page (资金流向, page
// 50) of the 沪深 tool pages. For a period of 1 to 20 days it shows the net
// inflow of the Shenwan level-1 industries as a bar chart or of the level-2
// industries as a ranked list; for the block picked there its A shares
// ranked by net inflow (with a filter and two sort headers) and its big buy
// and big sell orders. Live figures come from MarketBlockMoneyFlowController;
// for a past trade date three web-API requests fetch the trade days, the
// blocks' and the block's stocks' history.
//
// The four lists are virtual: only the rows that fit become list items; an
// outside scroll bar stands for the rest. A web request disables the
// page's controls until its answer; a token-expiry notice or a request left
// unanswered for kRequestTimeoutMs enables them again and shows the failure
// page, so an expired sign-in never leaves the page frozen. The explanation
// link opens only as an http(s) address in the browser.
//
// UI thread only. The panel factory creates it; the page's tab layout owns
// it. It owns its controller.
#ifndef APP_PANELS_SECTOR_TOOLS_BLOCK_MONEY_FLOW_PANEL_H_
#define APP_PANELS_SECTOR_TOOLS_BLOCK_MONEY_FLOW_PANEL_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/controls/bar_chart_ex_ui.h"
#include "app/duilib_base/panel_base.h"
#include "app/panels/sector_tools/block_money_flow_controller.h"
#include "app/panels/sector_tools/block_money_flow_rules.h"
#include "app/webapi/data_wapi_records.h"
#include "app/webapi/mflow_records.h"
#include "app/webapi/web_rules.h"

class CBarChartExUI;
namespace DuiLib {
class CDateTimeExUI;
class CComboUI;
class CListUI;
class CScrollBarUI;
class CTabLayoutUI;
class CLabelUI;
class CEditUI;
class CButtonUI;
}  // namespace DuiLib

class MarketHuShenToolBlockMoneyFlowPanel : public duilib_base::TimerPanelBase,
                                            public sector_tools::IBlockMoneyFlowHandle {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\"
      L"market_hushen_tool_block_moneyflow_panel.xml";
  static constexpr const wchar_t* kBigItemLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\"
      L"block_money_flow_big_list_item.xml";
  static constexpr const wchar_t* kStockItemLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\"
      L"block_money_flow_rank_list_item.xml";
  static constexpr const wchar_t* kBlockItemLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\"
      L"block_money_flow_bk_rank_list_item.xml";
  static constexpr UINT kRequestTimerId = 5078;
  static constexpr UINT kRequestTimeoutMs = 15000;

  // The four virtual lists.
  enum ListId { kBigIn = 0, kBigOut = 1, kStocks = 2, kLevel2 = 3, kListCount = 4 };

  explicit MarketHuShenToolBlockMoneyFlowPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketHuShenToolBlockMoneyFlowPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  LPVOID GetInterface(LPCTSTR name) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  // Paints, then logs where the options and bars are when they moved.
  bool DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) override;

  // IBlockMoneyFlowHandle.
  void OnLevel1BlocksChanged(const std::vector<sector_tools::BlockMoneyFlowRow>& rows) override;
  void OnLevel2BlocksChanged(const std::vector<sector_tools::BlockMoneyFlowRow>& rows) override;
  void OnBlockStocksChanged(const std::vector<sector_tools::BlockMoneyFlowRow>& rows,
                            bool flag) override;
  void OnBigOrdersChanged(
      const std::map<int16_t, std::vector<sector_tools::WatchingDataItem>>& groups) override;
  void RequestBlockStockHistory() override;

  // History requests and their answers.
  void RequestTradeDates(bool large);
  void RequestBlockHistory();
  void OnDayListRsp(int ok, const data_wapi_signal::GetDayListRsp& rsp);
  void OnBlockHisMFlowRsp(int ok, const data_wapi_signal::GetBlockHisMFlowRsp& rsp);
  void OnBlockStockHisMFlowRsp(int ok, const data_wapi_signal::GetBlockStockHisMFlowRsp& rsp);
  void OnFunctionExplainInfoRsp(int ok, const data_wapi_signal::GetFunctionExplainInfoRsp& rsp);
  // The token-expiry notice and the request time-out: controls back on,
  // the pending views on their failure pages.
  void OnTokenExpired();
  void OnRequestTimeout();
  void EnableControls(bool on);

  // Views.
  void BuildLevel1Bars();
  void BuildLevel1HistoryBars(const std::vector<data_wapi_signal::BlockHisMFlowItem>& items);
  void BuildLevel2Rows();
  void ShowLevel2History();
  void BuildStockRows();
  void ShowStockHistory();
  void RenderList(ListId id, int first);
  void RenderBigInList(int first) { RenderList(kBigIn, first); }
  void RenderBigOutList(int first) { RenderList(kBigOut, first); }
  void RenderStockList(int first) { RenderList(kStocks, first); }
  void RenderLevel2List(int first) { RenderList(kLevel2, first); }
  void SyncLevel2Selection();
  void SortStockRows(int type);
  void SortLevel2Rows(int type);
  void MarkSortHeader(DuiLib::CControlUI* arrow, bool ascending);
  void OnFilterTextChanged(DuiLib::TNotifyUI& msg);
  // One wheel step on list |id|: down (true) or up.
  void WheelList(ListId id, bool down);

  // User actions (the message map's handlers).
  void SwitchToLevel1();
  void SwitchToLevel2();
  void SwitchMode(bool real_time);
  void ChangePeriod(const std::wstring& text);
  void Reset();
  void OnBarClick(int index);
  void OnPickedDate();
  void Search();
  void ClearSearch();
  void OnHeaderClick(const std::wstring& name);
  void OpenSecurity(const std::wstring& user_data);
  bool OpenBlockDetail(const std::string& code, const std::vector<std::string>& paging);
  void OpenExplanation();

  // Tests replace the system's browser.
  void set_spawn(mainpanel::SpawnFn spawn) { spawn_ = std::move(spawn); }

  sector_tools::MarketBlockMoneyFlowController* controller() const { return controller_; }
  int period() const { return period_; }
  bool real_time() const { return real_time_; }
  bool level1_shown() const { return level1_shown_; }
  int trade_date() const { return trade_date_; }
  int stock_sort_type() const { return stock_sort_type_; }
  int level2_sort_type() const { return level2_sort_type_; }
  double net_filter() const { return net_filter_; }
  double ratio_filter() const { return ratio_filter_; }
  const std::string& sort_direction() const { return sort_direction_; }
  const std::string& order_field() const { return order_field_; }
  const std::string& level1_code() const { return level1_code_; }
  const std::string& level2_code() const { return level2_code_; }
  int64_t day_list_request_id() const { return day_list_request_id_; }
  int64_t block_request_id() const { return block_request_id_; }
  int64_t stock_request_id() const { return stock_request_id_; }
  int64_t explain_request_id() const { return explain_request_id_; }
  const std::vector<sector_tools::MoneyFlowBlockRow>& level2_display() const {
    return level2_display_;
  }
  const std::vector<sector_tools::MoneyFlowStockRow>& stock_display() const {
    return stock_display_;
  }
  const std::vector<sector_tools::WatchingDataItem>& big_in() const { return big_in_; }
  const std::vector<sector_tools::WatchingDataItem>& big_out() const { return big_out_; }
  int first_row(ListId id) const { return first_[id]; }
  DuiLib::CListUI* list(ListId id) const { return lists_[id]; }
  CBarChartExUI* bar_chart() const { return bar_chart_; }
  int BarCount() const;
  // The selected page of a tab layout by name (-1 when missing).
  int TabPage(const wchar_t* name) const;
  DuiLib::CControlUI* Find(const wchar_t* name) const;

 protected:
  DUI_DECLARE_MESSAGE_MAP()

 private:
  void InitControls();
  void LogPlaces();
  void SelectTab(DuiLib::CTabLayoutUI* tab, int page);
  void MakeCurrentLevel1(int index, bool select);
  void ClearAllViews();
  void StartRequestTimer();
  void StopRequestTimer();
  int RowHeight(ListId id) const;
  void FillBigOrderItem(DuiLib::CControlUI* item,
                        const sector_tools::WatchingDataItem& tick,
                        bool buy);
  void FillStockItem(DuiLib::CControlUI* item, const sector_tools::MoneyFlowStockRow& row);
  void FillLevel2Item(DuiLib::CControlUI* item, const sector_tools::MoneyFlowBlockRow& row);
  void ColourLevel2Bars();
  BarChartExItem MakeBar(const std::string& code, const std::string& name, double v) const;

  bool OnPanelNotify(void* param);
  bool OnListEvent(void* param);
  bool OnLevel2ListNotify(void* param);
  void OnClick(DuiLib::TNotifyUI& msg);
  void OnDbClick(DuiLib::TNotifyUI& msg);
  void OnScroll(DuiLib::TNotifyUI& msg);
  void OnItemActivate(DuiLib::TNotifyUI& msg);
  void OnSelectChanged(DuiLib::TNotifyUI& msg);
  void OnItemSelect(DuiLib::TNotifyUI& msg);
  void OnHeaderClickMsg(DuiLib::TNotifyUI& msg);
  void OnTextChanged(DuiLib::TNotifyUI& msg);
  void OnSetTime(DuiLib::TNotifyUI& msg);

  DuiLib::CTabLayoutUI* net_inflow_tab_ = nullptr;
  DuiLib::CTabLayoutUI* block_tab_ = nullptr;
  DuiLib::CTabLayoutUI* block_stock_tab_ = nullptr;
  DuiLib::CTabLayoutUI* swblock_tab_ = nullptr;
  DuiLib::CTabLayoutUI* watching_tab_ = nullptr;
  DuiLib::CComboUI* period_combo_ = nullptr;
  DuiLib::CDateTimeExUI* date_picker_ = nullptr;
  DuiLib::CControlUI* date_layout_ = nullptr;
  CBarChartExUI* bar_chart_ = nullptr;
  DuiLib::CListUI* lists_[kListCount] = {};
  DuiLib::CScrollBarUI* scroll_bars_[kListCount] = {};
  DuiLib::CControlUI* scroll_containers_[kListCount] = {};
  DuiLib::CButtonUI* play_switch_ = nullptr;
  DuiLib::CLabelUI* block_name_label_ = nullptr;
  DuiLib::CControlUI* open_filter_ = nullptr;
  DuiLib::CControlUI* close_filter_ = nullptr;
  DuiLib::CControlUI* search_btn_ = nullptr;
  DuiLib::CControlUI* filter_layout_ = nullptr;
  DuiLib::CControlUI* net_edit_ = nullptr;
  DuiLib::CControlUI* ratio_edit_ = nullptr;
  DuiLib::CControlUI* net_header_ = nullptr;
  DuiLib::CControlUI* ratio_header_ = nullptr;
  DuiLib::CControlUI* level2_header_ = nullptr;
  DuiLib::CControlUI* sort_net_ = nullptr;
  DuiLib::CControlUI* net_text_ = nullptr;
  DuiLib::CControlUI* sort_ratio_ = nullptr;
  DuiLib::CControlUI* ratio_text_ = nullptr;
  DuiLib::CControlUI* sort_level2_ = nullptr;

  std::vector<sector_tools::BlockMoneyFlowRow> level1_rows_;
  std::vector<sector_tools::BlockMoneyFlowRow> level2_rows_;
  std::vector<sector_tools::BlockMoneyFlowRow> stock_rows_;
  std::vector<sector_tools::MoneyFlowBlockRow> level2_display_;
  std::vector<sector_tools::MoneyFlowStockRow> stock_display_;
  std::vector<sector_tools::WatchingDataItem> big_in_;
  std::vector<sector_tools::WatchingDataItem> big_out_;
  double level2_max_ = 0;
  double stock_max_ = 0;
  double ratio_max_ = 0;
  int first_[kListCount] = {-1, -1, 0, 0};
  int period_ = 1;
  sector_tools::MarketBlockMoneyFlowController* controller_ = nullptr;  // Owned.
  int level2_sort_type_ = 9;
  int stock_sort_type_ = 9;
  bool level2_toggle_ = false;
  bool net_toggle_ = false;
  bool ratio_toggle_ = false;
  double net_filter_ = sector_tools::kFilterNotSet;
  double ratio_filter_ = sector_tools::kFilterNotSet;
  bool level1_shown_ = true;
  bool real_time_ = true;
  int trade_date_ = 0;
  int64_t block_request_id_ = 0;
  int64_t stock_request_id_ = 0;
  int64_t day_list_request_id_ = 0;
  int64_t explain_request_id_ = 2147483647;
  std::string level1_code_;
  std::string level2_code_;
  std::string sort_direction_ = "2";
  std::string order_field_ = "netTurnover";
  bool request_timer_ = false;
  std::wstring logged_places_;
  RECT laid_out_{0, 0, 0, 0};  // The size the lists were last built for.
  mainpanel::SpawnFn spawn_;
};

#endif  // APP_PANELS_SECTOR_TOOLS_BLOCK_MONEY_FLOW_PANEL_H_
