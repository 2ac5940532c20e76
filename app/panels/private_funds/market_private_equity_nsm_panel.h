// MarketPrivateEquityNsmPanel: 牛散大家, view 2 of 私募论剑. The outstanding
// funds of one holder type (sunshine or personal) and data range in one
// list, filtered on the client (value terms, new moves only) and sorted by
// its headers (two or more selected rows are sorted among themselves and
// moved to the top); the selected fund's trade records with live prices
// and its joint operations; follows of the fund and of its stocks.
//
// Every web answer counts only when its request id is the panel's last of
// its kind; a fill runs the shown filters again; a fund follow answer goes
// to the fund it was asked for, whatever is selected when it arrives.
//
// UI thread only. The container's tab owns the panel.
#ifndef APP_PANELS_PRIVATE_FUNDS_MARKET_PRIVATE_EQUITY_NSM_PANEL_H_
#define APP_PANELS_PRIVATE_FUNDS_MARKET_PRIVATE_EQUITY_NSM_PANEL_H_

#include <cstdint>
#include <functional>
#include <map>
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

namespace DuiLib {
class CListUI;
class COptionUI;
class CTabLayoutUI;
}  // namespace DuiLib

class PERewardFrame;

class MarketPrivateEquityNsmPanel : public duilib_base::PanelBase,
                                    public PeFollowView,
                                    public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  MarketPrivateEquityNsmPanel(DuiLib::CPaintManagerUI* pm, DuiLib::CControlUI* container);
  ~MarketPrivateEquityNsmPanel() override;

  LPVOID GetInterface(LPCTSTR name) override;
  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  void InitControls();

  // The fund list.
  void RequestFunds();
  void OnGetCirHolderBullListRsp(int ok, const data_wapi_signal::GetCirHolderBullListRsp& rsp);
  void OnSearch();
  void OnClearSearch();
  void ApplyFilterCondition(const std::wstring& key, const std::wstring& value);
  // The condition key=value on a fund (the amounts and rates read as
  // doubles); null for an unknown key.
  static std::function<bool(const data_wapi_signal::CirHolderData&)> FundCondition(
      const std::wstring& key,
      const std::wstring& value);
  void SelectFirstVisibleFund();
  // Sorts the fund list by header column |column| (two or more selected
  // rows: only those, moved to the top).
  void SortFunds(int column);

  // The selected fund's records.
  void SelectFund(int holder_id);

  // Follows.
  void OnCirHolderAddAttentionRsp(int ok, const data_wapi_signal::CirHolderAddAttentionRsp& rsp);
  void OnCirHolderDelAttentionRsp(int ok, const data_wapi_signal::CirHolderDelAttentionRsp& rsp);
  void RefreshFollowButtons();
  void OnType2StockSimpleAns(const data_center::structs::RegType2StockSimple_ans& ans,
                             const data_center::structs::RegType2StockSimple_req& req,
                             const data_center::structs::ResultMsg& msg);
  void RegisterQuotes();
  void UnregisterQuotes();

  // Notifications.
  void OnSelectChanged(DuiLib::TNotifyUI& msg);
  void OnClick(DuiLib::TNotifyUI& msg);
  void OnHeaderClick(DuiLib::TNotifyUI& msg);
  void OnVisibleChanged(DuiLib::TNotifyUI& msg);
  void OnRetryLoad(DuiLib::TNotifyUI& msg);

  // State, for tests.
  DuiLib::CListUI* fund_list() const { return fund_list_; }
  DuiLib::CListUI* trade_list(int kind) const { return area_.trade_list(kind); }
  private_funds::FundRecordsArea& records_area() { return area_; }
  PERewardFrame* reward_frame() const { return reward_frame_; }
  const std::vector<data_wapi_signal::CirHolderData>& funds() const { return funds_; }
  std::vector<int> VisibleFundIds() const;
  int TabPage(const wchar_t* name) const;
  int selected_holder_id() const { return selected_holder_; }
  int64_t fund_list_id() const { return list_id_; }
  void set_quote_cells(private_funds::QuoteCells cells) { cells_ = std::move(cells); }

 protected:
  DUI_DECLARE_MESSAGE_MAP()

 private:
  bool OnFundListNotify(void* param);
  bool OnTradeRowNotify(void* param);
  void FillFundList(const std::vector<data_wapi_signal::CirHolderData>& records);
  void CollectFilters(DuiLib::CControlUI* control, bool clearing);
  void SetTabPage(DuiLib::CTabLayoutUI* tab, int page);
  void SetFundLook(int holder_id, int attention_id);
  void NotifyContainer(const wchar_t* type, WPARAM w, LPARAM l);
  void LogPlaces();

  DuiLib::CControlUI* container_;  // Not owned.
  private_funds::QuoteCells cells_;
  private_funds::RowValueStore values_;
  private_funds::RowSortContext sort_;
  private_funds::FundRecordsArea area_{&values_, &sort_, &cells_, L"op_nsm_trade_"};

  // Controls; owned by the layout.
  DuiLib::CTabLayoutUI* main_tab_ = nullptr;
  DuiLib::CListUI* fund_list_ = nullptr;
  DuiLib::CControlUI* filter_layout_ = nullptr;
  DuiLib::COptionUI* new_option_ = nullptr;

  bool sunshine_ = true;
  int data_range_ = 1;
  std::wstring filter_;
  std::vector<data_wapi_signal::CirHolderData> funds_;
  int selected_holder_ = 0;
  PERewardFrame* reward_frame_ = nullptr;  // Not owned: it deletes itself.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  int selected_attention_ = -1;
  bool quotes_registered_ = false;
  int64_t list_id_ = 0;
  int64_t fund_follow_id_ = 0;
  int fund_follow_holder_ = 0;  // The fund a fund follow or unfollow was asked for.
  int64_t fund_unfollow_id_ = 0;
  int64_t help_id_ = 0;
};

#endif  // APP_PANELS_PRIVATE_FUNDS_MARKET_PRIVATE_EQUITY_NSM_PANEL_H_
