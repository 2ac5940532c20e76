// MarketPrivateEquityMyConcernPanel: 我的关注, view 4 of 私募论剑. Two pages:
// the followed stocks (the fund each was followed under, the price then and
// the change since, a K-line chart with the "私募变动" pane of a fund that
// holds the stock, and those funds with their follow buttons) and the
// followed funds (their statistics over ten or two years, filtered on the
// client by value terms and a new-moves-only option; a fund's unfollow).
//
// Every web answer counts only when its request id is the panel's last of
// its kind. A fill of a list runs the shown filters again, so an answer
// that comes after the user's choice shows what the choice asks. Every
// follow change made here goes to the container as "UpdateOtherPage".
//
// UI thread only. The container's tab owns the panel.
#ifndef APP_PANELS_PRIVATE_FUNDS_MARKET_PRIVATE_EQUITY_MYCONCERN_PANEL_H_
#define APP_PANELS_PRIVATE_FUNDS_MARKET_PRIVATE_EQUITY_MYCONCERN_PANEL_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/duilib_base/panel_base.h"
#include "app/panels/private_funds/fund_records_area.h"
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
class CListUI;
class COptionUI;
class CTabLayoutUI;
}  // namespace DuiLib

class PERewardFrame;

class MarketPrivateEquityMyConcernPanel : public duilib_base::PanelBase,
                                          public PeFollowView,
                                          public IMarketHushenSmHeroListPanelHandler,
                                          public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr wchar_t kInstanceName[] = L"market_hs_pe_myconcern_container";

  MarketPrivateEquityMyConcernPanel(DuiLib::CPaintManagerUI* pm, DuiLib::CControlUI* container);
  ~MarketPrivateEquityMyConcernPanel() override;

  LPVOID GetInterface(LPCTSTR name) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  void InitControls();
  void ShowNewFollowedFunds(int) override;
  void MarkStale(int which) override;

  // The followed funds.
  void OnGetCirHolderAttentionOrgStatsListRsp(
      int ok,
      const data_wapi_signal::GetCirHolderAttentionOrgStatsListRsp& rsp);
  void OnSearch();
  void OnClearSearch();
  // Hides the visible fund rows failing key=value.
  void ApplyFilterCondition(const std::wstring& key, const std::wstring& value);
  // The condition key=value on a followed fund; null for an unknown key.
  static std::function<bool(const data_wapi_signal::CirHolderData&)> FundCondition(
      const std::wstring& key,
      const std::wstring& value);
  void ShowFilteredFunds();
  // The followed stocks.
  void OnGetCirHolderAttentionStockStatsListRsp(
      int ok,
      const data_wapi_signal::GetCirHolderAttentionStockStatsListRsp& rsp);
  void OnGetCirHolderStockHoldStatsLatListRsp(
      int ok,
      const data_wapi_signal::GetCirHolderStockHoldStatsLatListRsp& rsp);
  void OnGetCirHolderChangeZbDataRsp(int ok,
                                     const data_wapi_signal::GetCirHolderChangeZbDataRsp& rsp);
  void OnCirHolderAddAttentionRsp(int ok, const data_wapi_signal::CirHolderAddAttentionRsp& rsp);
  void OnCirHolderDelAttentionRsp(int ok, const data_wapi_signal::CirHolderDelAttentionRsp& rsp);
  void OnType2StockSimpleAns(const data_center::structs::RegType2StockSimple_ans& ans,
                             const data_center::structs::RegType2StockSimple_req& req,
                             const data_center::structs::ResultMsg& msg);
  // One fund row of a fund list (also the outstanding funds'): the name in
  // the followed colour when |always_followed| or the fund is followed.
  static void FillFundRow(DuiLib::CListUI* list,
                          DuiLib::CControlUI* row,
                          const data_wapi_signal::CirHolderData& r,
                          bool always_followed,
                          private_funds::RowValueStore* values);
  // The change since the follow of a followed-stock row, after its price.
  static void UpdateFollowChange(DuiLib::CControlUI* row, private_funds::RowValueStore* values);

  // Notifications.
  void OnSelectChanged(DuiLib::TNotifyUI& msg);
  void OnClick(DuiLib::TNotifyUI& msg);
  void OnHeaderClick(DuiLib::TNotifyUI& msg);
  void OnVisibleChanged(DuiLib::TNotifyUI& msg);
  void OnFundNameClick(DuiLib::TNotifyUI& msg);
  void OnRetryLoad(DuiLib::TNotifyUI& msg);
  void RegisterQuotes();
  void UnregisterQuotes();

  // State, for the container and tests.
  DuiLib::CListUI* fund_list() const { return fund_list_; }
  DuiLib::CListUI* stock_list() const { return stock_list_; }
  DuiLib::CListUI* analysis_list() const { return analysis_list_; }
  kline::CKLineChartPanelUI* chart() const { return chart_; }
  int TabPage(const wchar_t* name) const;
  int selected_stock() const { return selected_stock_; }
  int selected_holder_id() const { return selected_holder_; }
  std::vector<int> VisibleFundIds() const;
  DuiLib::CListUI* trade_list(int kind) const { return area_.trade_list(kind); }
  private_funds::FundRecordsArea& records_area() { return area_; }
  PERewardFrame* reward_frame() const { return reward_frame_; }
  const std::vector<data_wapi_signal::CirHolderAttentionStockItem>& followed_stocks() const {
    return stocks_;
  }
  void set_quote_cells(private_funds::QuoteCells cells) { cells_ = std::move(cells); }
  private_funds::RowValueStore& row_values() { return values_; }
  int64_t fund_list_id() const { return fund_list_id_; }
  int64_t stock_list_id() const { return stock_list_id_; }
  int64_t zb_id() const { return zb_id_; }

 protected:
  DUI_DECLARE_MESSAGE_MAP()

 private:
  bool OnFundListNotify(void* param);
  bool OnStockListNotify(void* param);
  bool OnAnalysisListNotify(void* param);
  bool OnStockRowNotify(void* param);
  void RequestFundList();
  void RequestStockList();
  void FillFundList(const std::vector<data_wapi_signal::CirHolderData>& records);
  void FillStockList();
  void FillStockRow(DuiLib::CControlUI* row,
                    const data_wapi_signal::CirHolderAttentionStockItem& r);
  void FillAnalysisList(const std::vector<data_wapi_signal::CirHolderStockHoldStatsItem>& items);
  void CollectFilters(DuiLib::CControlUI* control, bool clearing);
  void SelectFirstVisible(DuiLib::CListUI* list);
  void SetTabPage(DuiLib::CTabLayoutUI* tab, int page);
  void NotifyContainer(const wchar_t* type, WPARAM w, LPARAM l);
  void SendFollowChange(int attention_id, int holder_id, int stock_id);
  void ShowFundsPage(bool funds);
  void LogPlaces();

  DuiLib::CControlUI* container_;  // Not owned.
  private_funds::QuoteCells cells_;
  private_funds::RowValueStore values_;
  private_funds::RowSortContext sort_;
  private_funds::FundRecordsArea area_{&values_, &sort_, &cells_, L"op_sm_concern_trade_"};

  // Controls; owned by the layout.
  DuiLib::CTabLayoutUI* main_tab_ = nullptr;      // tab_myconcern_main
  DuiLib::CTabLayoutUI* funds_area_ = nullptr;    // tab_main
  DuiLib::CTabLayoutUI* fund_tab_ = nullptr;      // tab_pe_sm
  DuiLib::CTabLayoutUI* stock_tab_ = nullptr;     // tab_stock_sm
  DuiLib::CTabLayoutUI* analysis_tab_ = nullptr;  // tab_myconcern_sm_analysis
  DuiLib::CListUI* fund_list_ = nullptr;
  DuiLib::CListUI* stock_list_ = nullptr;
  DuiLib::CListUI* analysis_list_ = nullptr;
  kline::CKLineChartPanelUI* chart_ = nullptr;
  DuiLib::CControlUI* filter_layout_ = nullptr;
  DuiLib::CControlUI* open_filter_ = nullptr;
  DuiLib::CControlUI* close_filter_ = nullptr;
  DuiLib::COptionUI* new_option_ = nullptr;
  DuiLib::CControlUI* name_label_ = nullptr;
  DuiLib::CControlUI* end_date_label_ = nullptr;

  std::wstring filter_;
  int year_choice_ = 1;
  int selected_holder_ = 0;
  PERewardFrame* reward_frame_ = nullptr;  // Not owned: it deletes itself.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  int selected_attention_ = -1;
  int selected_stock_ = -1;
  std::vector<data_wapi_signal::CirHolderData> funds_;
  std::vector<data_wapi_signal::CirHolderAttentionStockItem> stocks_;
  bool stock_stale_ = false;
  bool fund_stale_ = false;
  bool quotes_registered_ = false;
  int64_t fund_list_id_ = 0;
  int64_t stock_list_id_ = 0;
  int64_t holdings_id_ = 0;
  int64_t zb_id_ = 0;
  int64_t fund_follow_id_ = 0;
  int64_t fund_unfollow_id_ = 0;
  int64_t analysis_follow_id_ = 0;
  int64_t analysis_unfollow_id_ = 0;
  int64_t stock_unfollow_id_ = 0;
  int stock_unfollow_attention_ = 0;
  int64_t help_id_ = 0;
};

#endif  // APP_PANELS_PRIVATE_FUNDS_MARKET_PRIVATE_EQUITY_MYCONCERN_PANEL_H_
