// The three private-fund stock pools of 私募论剑 (views 5 私募建仓, 6
// 私募被套 and 7 私募抢筹): for a report period the stocks one server screen
// of private-fund holdings returns, narrowed by local filters (hide 科创板,
// 创业板 or ST, a block, a code or name search, value terms); the selected
// stock's K-line chart with the "私募变动" pane of the selected fund, the
// funds holding the stock, and follow buttons for stocks and funds. A row's
// double click opens its stock's (index's, block's) page.
//
// Every web answer counts only when its request id is the pool's last of
// its kind. A stock follow is kept as {stock, holder, follow} under its
// request id and its answer finds the rows by stock id, so a new period
// in between does no harm. Failed or unreadable answers log a line, show
// the failure page and keep the rows shown.
//
// UI thread only. The container's tab owns the panel.
#ifndef APP_PANELS_PRIVATE_FUNDS_PE_POOL_PANEL_H_
#define APP_PANELS_PRIVATE_FUNDS_PE_POOL_PANEL_H_

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/duilib_base/panel_base.h"
#include "app/panels/private_funds/pe_criteria.h"
#include "app/panels/private_funds/pe_pool_rows.h"
#include "app/panels/private_funds/pe_view_interfaces.h"
#include "app/panels/private_funds/row_sort.h"
#include "app/panels/private_funds/trade_record_area.h"
#include "app/webapi/data_wapi_records.h"
#include "app/webapi/holder_records.h"
#include "base/sigslot.h"
#include "datacenter/structs.h"

namespace kline {
class CKLineChartPanelUI;
}
namespace DuiLib {
class CComboUI;
class CListUI;
class CTabLayoutUI;
}  // namespace DuiLib

class PePoolPanel : public duilib_base::PanelBase,
                    public PeFollowView,
                    public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  // Builds a row from a layout below the private-fund folder; tests
  // replace it.
  using RowBuilder = std::function<DuiLib::CControlUI*(const wchar_t*, DuiLib::CPaintManagerUI*)>;

  PePoolPanel(DuiLib::CPaintManagerUI* pm,
              DuiLib::CControlUI* container,
              private_funds::PoolKind kind);
  ~PePoolPanel() override;

  LPVOID GetInterface(LPCTSTR name) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  void InitControls();

  // Filters.
  void SetCriterion(int kind, const std::wstring& text, bool remove);
  void SetStockTypeCriterion(int type, bool on);
  void ApplyCriteria();
  void ShowFilter(bool show);

  // Answers.
  void OnGetCirHolderEndDateIntListRsp(int ok,
                                       const data_wapi_signal::GetCirHolderEndDateIntListRsp& rsp);
  void OnPeriodStatsRsp(int ok, const data_wapi_signal::GetCirHolderStockPeriodStatsListRsp& rsp);
  void OnRobberyRsp(int ok, const data_wapi_signal::GetCirHolderRobberyRsp& rsp);
  void OnGetCirHolderStockHoldStatsLatListRsp(
      int ok,
      const data_wapi_signal::GetCirHolderStockHoldStatsLatListRsp& rsp);
  void OnGetCirHolderChangeZbDataRsp(int ok,
                                     const data_wapi_signal::GetCirHolderChangeZbDataRsp& rsp);
  void OnCirHolderAddAttentionRsp(int ok, const data_wapi_signal::CirHolderAddAttentionRsp& rsp);
  void OnCirHolderDelAttentionRsp(int ok, const data_wapi_signal::CirHolderDelAttentionRsp& rsp);
  void OnGetFunctionExplainInfoRsp(int ok, const data_wapi_signal::GetFunctionExplainInfoRsp& rsp);
  void OnType2StockSimpleAns(const data_center::structs::RegType2StockSimple_ans& ans,
                             const data_center::structs::RegType2StockSimple_req& req,
                             const data_center::structs::ResultMsg& msg);

  // Notifications.
  void OnSelectChanged(DuiLib::TNotifyUI& msg);
  void OnItemSelect(DuiLib::TNotifyUI& msg);
  void OnClick(DuiLib::TNotifyUI& msg);
  void OnHeaderClick(DuiLib::TNotifyUI& msg);
  void OnVisibleChanged(DuiLib::TNotifyUI& msg);
  void OnFundNameClick(DuiLib::TNotifyUI& msg);
  void OnSearchTextChanged(DuiLib::TNotifyUI& msg);
  void OnRetryLoad(DuiLib::TNotifyUI& msg);
  // The period combo's item |index| (as its "itemselect").
  void SelectPeriod(int index);
  // Applies the follow changes made in other views.
  void RefreshFollowButtons();
  // Opens the page of the stock of |row| (as its double click).
  bool OpenRow(DuiLib::CControlUI* row);

  // Quotes.
  void RegisterQuotes();
  void UnregisterQuotes();

  // State, for the container and tests.
  private_funds::PoolKind kind() const { return kind_; }
  DuiLib::CListUI* stock_list() const { return stock_list_; }
  DuiLib::CListUI* fund_list() const { return fund_list_; }
  DuiLib::CComboUI* period_combo() const { return period_combo_; }
  DuiLib::CComboUI* block_combo() const { return block_combo_; }
  kline::CKLineChartPanelUI* chart() const { return chart_; }
  const private_funds::PoolRecords& records() const { return records_; }
  int end_date() const { return end_date_; }
  int selected_stock() const { return selected_stock_; }
  int TabPage(const wchar_t* name) const;
  size_t pending_follow_requests() const { return pending_.size(); }
  private_funds::RowValueStore& row_values() { return values_; }
  void set_row_builder(RowBuilder b) { build_row_ = std::move(b); }
  void set_quote_cells(private_funds::QuoteCells cells) { cells_ = std::move(cells); }
  void set_code_lookup(private_funds::CodeLookup lookup) { lookup_ = std::move(lookup); }
  int VisibleRows() const;

 protected:
  DUI_DECLARE_MESSAGE_MAP()

 private:
  struct StockAsk {
    int stock = 0;
    int holder = 0;
    bool follow = false;
  };
  bool OnStockListNotify(void* param);
  bool OnFundListNotify(void* param);
  bool OnStockRowNotify(void* param);
  void RequestPeriods();
  void RequestPool();
  void RequestFunds();
  void FillPoolList(const std::vector<data_wapi_signal::CirHolderRobberyItem>* bids);
  void FillAnalysisList(const std::vector<data_wapi_signal::CirHolderStockHoldStatsItem>& items);
  void PoolAnswerDone();
  void SetTabPage(DuiLib::CTabLayoutUI* tab, int page);
  void SelectFirstVisible();
  void NotifyContainer(const wchar_t* type, WPARAM w, LPARAM l);
  void LogPlaces();

  private_funds::PoolKind kind_;
  const private_funds::PoolNames& names_;
  DuiLib::CControlUI* container_;  // Not owned.
  private_funds::QuoteCells cells_;
  private_funds::CodeLookup lookup_;
  private_funds::RowValueStore values_;
  private_funds::RowSortContext sort_;
  RowBuilder build_row_;

  // Controls; owned by the layout.
  DuiLib::CTabLayoutUI* main_tab_ = nullptr;
  DuiLib::CControlUI* header_ = nullptr;
  DuiLib::CControlUI* filter_layout_ = nullptr;
  DuiLib::CControlUI* open_filter_ = nullptr;
  DuiLib::CControlUI* close_filter_ = nullptr;
  DuiLib::CListUI* stock_list_ = nullptr;
  DuiLib::CListUI* fund_list_ = nullptr;
  DuiLib::CTabLayoutUI* stock_tab_ = nullptr;
  DuiLib::CTabLayoutUI* fund_tab_ = nullptr;
  DuiLib::CComboUI* period_combo_ = nullptr;
  DuiLib::CComboUI* block_combo_ = nullptr;
  kline::CKLineChartPanelUI* chart_ = nullptr;
  DuiLib::CControlUI* search_edit_ = nullptr;
  DuiLib::CControlUI* period_label_ = nullptr;

  int end_date_ = 0;
  int selected_stock_ = -1;
  private_funds::PoolRecords records_;
  std::map<int, std::unique_ptr<private_funds::PeCriteria>> criteria_;
  std::map<int64_t, StockAsk> pending_;
  bool quotes_registered_ = false;
  int64_t help_id_ = 0;
  int64_t period_id_ = 0;
  int64_t pool_id_ = 0;
  int64_t fund_id_ = 0;
  int64_t zb_id_ = 0;
  int64_t fund_follow_id_ = 0;
  int64_t fund_unfollow_id_ = 0;
};

// The three pools under their own names.
class MarketPrivateEquityBidingPoolPanel : public PePoolPanel {
 public:
  MarketPrivateEquityBidingPoolPanel(DuiLib::CPaintManagerUI* pm, DuiLib::CControlUI* container)
      : PePoolPanel(pm, container, private_funds::PoolKind::kBidding) {}
  ~MarketPrivateEquityBidingPoolPanel() override = default;
};
class MarketPrivateEquityBuildingPoolPanel : public PePoolPanel {
 public:
  MarketPrivateEquityBuildingPoolPanel(DuiLib::CPaintManagerUI* pm, DuiLib::CControlUI* container)
      : PePoolPanel(pm, container, private_funds::PoolKind::kBuilding) {}
  ~MarketPrivateEquityBuildingPoolPanel() override = default;
};
class MarketPrivateEquityLockedPoolPanel : public PePoolPanel {
 public:
  MarketPrivateEquityLockedPoolPanel(DuiLib::CPaintManagerUI* pm, DuiLib::CControlUI* container)
      : PePoolPanel(pm, container, private_funds::PoolKind::kLocked) {}
  ~MarketPrivateEquityLockedPoolPanel() override = default;
};

#endif  // APP_PANELS_PRIVATE_FUNDS_PE_POOL_PANEL_H_
