// MarketPrivateEquitySmljPanel: 私募英雄榜, view 1 of the private-fund page.
// A paged grid of the sunshine or personal funds of one period, sorted and
// filtered by the server and loaded as it scrolls (PagedFundGrid); for the
// selected fund its positions as four trade-record pages (all, new or
// added, unchanged, reduced or left) with live prices, its joint operations
// with other funds, follow buttons for the fund and for each stock, the
// zoom window of the records (PEDetailFrame), the joint operation's stock
// list (PEInvestDetailFrame) and the return distribution (PERewardFrame).
//
// Every web answer counts only when its request id is the panel's last of
// its kind: answers of sibling views and of earlier selections are
// dropped. A follow answer goes to the fund it was asked for, found by its
// holder id, whatever is selected when it arrives. A follow button is
// disabled while its request is out, so a double click sends one request.
//
// UI thread only. The container's tab owns the panel; the panel owns its
// zoom window (which goes with its window, however it is closed).
#ifndef APP_PANELS_PRIVATE_FUNDS_MARKET_PRIVATE_EQUITY_SMLJ_PANEL_H_
#define APP_PANELS_PRIVATE_FUNDS_MARKET_PRIVATE_EQUITY_SMLJ_PANEL_H_

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/duilib_base/panel_base.h"
#include "app/panels/private_funds/follow_mirror.h"
#include "app/panels/private_funds/paged_fund_grid.h"
#include "app/panels/private_funds/pe_view_interfaces.h"
#include "app/panels/private_funds/row_sort.h"
#include "app/panels/private_funds/trade_record_area.h"
#include "app/webapi/data_wapi_records.h"
#include "app/webapi/holder_records.h"
#include "app/webapi/web_rules.h"
#include "base/sigslot.h"
#include "datacenter/quote_changes.h"
#include "datacenter/structs.h"

class CGridCtrlUI;
class GridModelPeSmlj;
class PEDetailFrame;
class PERewardFrame;
namespace DuiLib {
class CTabLayoutUI;
class CListUI;
class COptionUI;
}  // namespace DuiLib

class MarketPrivateEquitySmljPanel : public duilib_base::PanelBase,
                                     public PeFollowView,
                                     public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr wchar_t kLayout[] = L"market_hushen_tool_pe_smlj_panel.xml";
  // tab_main's pages.
  static constexpr int kPageGrid = 0;
  static constexpr int kPageEmpty = 2;
  static constexpr int kPageFailed = 3;

  // Runs a pop-up modally; tests replace it (the frame is shown and its
  // window exists). Returns the close code.
  using ModalRunner = std::function<UINT(DuiLib::CWindowWnd* frame)>;

  MarketPrivateEquitySmljPanel(DuiLib::CPaintManagerUI* pm, DuiLib::CControlUI* container);
  ~MarketPrivateEquitySmljPanel() override;

  LPVOID GetInterface(LPCTSTR name) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  void InitControls();

  // Filters.
  void ShowFilter(bool show);
  void CollectFilters(DuiLib::CControlUI* control, bool clearing);
  void AppendOptionFilter(DuiLib::CControlUI* option);
  void Refilter();
  void ResetFilters();
  std::wstring& filter_string() { return filter_; }

  // The fund list.
  void RequestFirstPage(bool keep_model);
  void RequestRows(int start, int end);
  void OnGridResized();
  void OnGridScroll();
  void OnGridSelect(int row);
  void OnGridSortKey(const std::wstring& key);
  void OnGetCirHolderDataPageListRsp(int ok,
                                     const data_wapi_signal::GetCirHolderDataPageListRsp& rsp);

  // The selected fund's records.
  void RequestFundRecords(int holder_id);
  void OnGetCirHolderHoldRecordListRsp(int ok,
                                       const data_wapi_signal::GetCirHolderHoldRecordListRsp& rsp);
  void OnGetCirHolderQuitAndReduceRecordListRsp(
      int ok,
      const data_wapi_signal::GetCirHolderHoldRecordListRsp& rsp);
  void OnGetCirHolderJointOperationListRsp(
      int ok,
      const data_wapi_signal::GetCirHolderJointOperationListRsp& rsp);
  void FillTradeTab(int kind, bool ok);

  // Follows.
  void FollowFund(bool follow);
  void FollowStock(DuiLib::CControlUI* button, bool follow);
  // The zoom window's follow (a stock id) and unfollow (a follow id).
  void OnZoomAddAttention(int stock);
  void OnZoomDelAttention(int attention);
  void OnCirHolderAddAttentionRsp(int ok, const data_wapi_signal::CirHolderAddAttentionRsp& rsp);
  void OnCirHolderDelAttentionRsp(int ok, const data_wapi_signal::CirHolderDelAttentionRsp& rsp);
  void RefreshFollowButtons();

  // Quotes.
  void RegisterQuotes();
  void UnregisterQuotes();
  void OnNetStatusChanged(const data_center::structs::NetStatus& status);
  void OnQuotesChanged(const data_center::QuoteDirtySet& set);
  // A whole new code table: trade rows filled before the store knew their
  // stocks get their names (on every trade page, not only the shown one).
  void OnMarketCodesChanged(const data_center::structs::RegCodes_ans& ans,
                            const data_center::structs::RegCodes_req& req,
                            const data_center::structs::ResultMsg& msg);
  void OnType2StockSimpleAns(const data_center::structs::RegType2StockSimple_ans& ans,
                             const data_center::structs::RegType2StockSimple_req& req,
                             const data_center::structs::ResultMsg& msg);

  // Pop-ups.
  void ShowRewardFrame(DuiLib::CControlUI* button);
  void ShowTradeZoom(int kind);
  void ShowUnionZoom();
  void ShowInvestDetail(int index);
  void set_modal_runner(ModalRunner runner) { modal_ = std::move(runner); }
  void set_quote_cells(private_funds::QuoteCells cells) { cells_ = std::move(cells); }
  void set_browser_spawn(mainpanel::SpawnFn spawn) { spawn_ = std::move(spawn); }

  void OnGetFunctionExplainInfoRsp(int ok, const data_wapi_signal::GetFunctionExplainInfoRsp& rsp);

  // Notifications.
  void OnSelectChanged(DuiLib::TNotifyUI& msg);
  void OnClick(DuiLib::TNotifyUI& msg);
  void OnHeaderClick(DuiLib::TNotifyUI& msg);
  void OnVisibleChanged(DuiLib::TNotifyUI& msg);
  void OnFollowedOnlyChanged(DuiLib::TNotifyUI& msg);
  void OnRetryLoad(DuiLib::TNotifyUI& msg);

  // State, for the container and tests.
  const private_funds::PagedFundGrid& paging() const { return paging_; }
  GridModelPeSmlj* model() const;
  CGridCtrlUI* grid() const { return grid_; }
  int selected_holder_id() const { return selected_holder_; }
  int selected_attention_id() const { return selected_attention_; }
  const std::vector<data_wapi_signal::CirHolderHoldRecordItem>& records(int kind) const;
  DuiLib::CListUI* trade_list(int kind) const;
  DuiLib::CListUI* union_list() const { return union_list_; }
  DuiLib::CTabLayoutUI* trade_tab() const { return trade_tab_; }
  int TabPage(const wchar_t* name) const;
  const std::wstring& sort_field() const { return sort_field_; }
  bool sort_flag() const { return sort_flag_; }
  int period() const { return period_; }
  bool quotes_registered() const { return quotes_registered_; }
  size_t pending_follow_requests() const { return pending_follow_.size(); }
  PEDetailFrame* detail_frame() const { return detail_frame_; }
  PERewardFrame* reward_frame() const { return reward_frame_; }
  private_funds::RowValueStore& row_values() { return values_; }
  bool IsPersonal() const;

 protected:
  DUI_DECLARE_MESSAGE_MAP()

 private:
  struct FollowAsk {
    int holder = 0;
    int stock = 0;
    bool fund = false;
  };
  // A follow (stock id) or unfollow (follow id) request for the selected fund.
  void SendFollow(int stock_or_attention, bool follow);
  bool OnGridEvent(void* param);
  bool OnGridSize(void* param);
  bool OnUnionListNotify(void* param);
  void FillTradeList(DuiLib::CListUI* list,
                     int kind,
                     const std::vector<data_wapi_signal::CirHolderHoldRecordItem>& records);
  void ShowTradeRecords(int kind);
  void FillUnionList(const std::vector<data_wapi_signal::CirHolderJointOperationItem>& records);
  void SetTabPage(DuiLib::CTabLayoutUI* tab, int page);
  void SetFundFollowButtons(int attention_id, bool enabled);
  void ApplyFollowAnswer(int64_t id, int attention_id, int holder_id, int stock_id);
  void NotifyContainer(const wchar_t* type, WPARAM w, LPARAM l);
  void RefreshZoom();
  UINT RunModal(DuiLib::CWindowWnd* frame);
  int MainScale() const;
  void OnDetailFrameGone();
  // Logs where the page's buttons are (the program's stages click them).
  void LogPlaces();

  DuiLib::CControlUI* container_;  // Not owned; the page that owns this view.
  private_funds::QuoteCells cells_;
  private_funds::PagedFundGrid paging_;
  private_funds::RowValueStore values_;
  private_funds::RowSortContext sort_;
  ModalRunner modal_;
  mainpanel::SpawnFn spawn_;

  // Controls; owned by the layout.
  DuiLib::CControlUI* open_filter_ = nullptr;
  DuiLib::CControlUI* close_filter_ = nullptr;
  DuiLib::CControlUI* filter_layout_ = nullptr;
  DuiLib::COptionUI* new_option_ = nullptr;
  DuiLib::CTabLayoutUI* main_tab_ = nullptr;
  CGridCtrlUI* grid_ = nullptr;
  DuiLib::CControlUI* name_label_ = nullptr;
  DuiLib::CControlUI* add_like_ = nullptr;
  DuiLib::CControlUI* del_like_ = nullptr;
  DuiLib::CTabLayoutUI* trade_tab_ = nullptr;
  std::map<int, DuiLib::CListUI*> trade_lists_;
  DuiLib::CListUI* current_trade_list_ = nullptr;
  DuiLib::CTabLayoutUI* union_tab_ = nullptr;
  DuiLib::CControlUI* union_count_ = nullptr;
  DuiLib::CListUI* union_list_ = nullptr;

  bool rebuild_ = false;
  std::wstring sort_field_ = L"successRate";
  bool sort_flag_ = false;
  std::wstring filter_;
  int period_ = 1;
  int selected_holder_ = 0;
  data_wapi_signal::CirHolderData selected_fund_;
  int selected_attention_ = -1;
  std::map<int, std::vector<data_wapi_signal::CirHolderHoldRecordItem>> records_;
  std::vector<data_wapi_signal::CirHolderJointOperationItem> union_records_;
  std::map<int64_t, FollowAsk> pending_follow_;  // Stock follows by request id.
  std::set<int> stocks_in_flight_;               // Stocks whose follow is out.
  PEDetailFrame* detail_frame_ = nullptr;        // Owned; see OnDetailFrameGone.
  int detail_kind_ = -1;
  PERewardFrame* reward_frame_ = nullptr;  // Not owned: it deletes itself.
  int64_t help_id_ = 0;
  int64_t hold_id_ = 0;
  int64_t quit_id_ = 0;
  int64_t union_id_ = 0;
  int64_t fund_follow_id_ = 0;
  int fund_follow_holder_ = 0;
  int64_t fund_unfollow_id_ = 0;
  int64_t page_id_ = 0;
  bool quotes_registered_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

#endif  // APP_PANELS_PRIVATE_FUNDS_MARKET_PRIVATE_EQUITY_SMLJ_PANEL_H_
