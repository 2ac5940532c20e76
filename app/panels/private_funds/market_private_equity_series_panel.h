// MarketPrivateEquitySeriesPanel: 私募系列, view 3 of 私募论剑. A paged grid of
// fund series (a house's funds together), sorted and filtered by the
// server (the series settings filter) and loaded as it scrolls; for the
// selected series its own trade records and joint operations and the list
// of its related funds, which a local list filter narrows without asking
// the server. Picking a related fund shows that fund's records, narrowed to
// its product. The return distribution shows the series or the fund picked
// last; follow buttons are for series only.
//
// Every web answer counts only when its request id is the panel's last of
// its kind; a series follow answer goes to the series it was asked for,
// whatever is selected when it arrives.
//
// UI thread only. The container's tab owns the panel.
#ifndef APP_PANELS_PRIVATE_FUNDS_MARKET_PRIVATE_EQUITY_SERIES_PANEL_H_
#define APP_PANELS_PRIVATE_FUNDS_MARKET_PRIVATE_EQUITY_SERIES_PANEL_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/duilib_base/panel_base.h"
#include "app/panels/private_funds/fund_records_area.h"
#include "app/panels/private_funds/paged_fund_grid.h"
#include "app/panels/private_funds/pe_view_interfaces.h"
#include "app/panels/private_funds/row_sort.h"
#include "app/panels/private_funds/trade_record_area.h"
#include "app/webapi/data_wapi_records.h"
#include "app/webapi/holder_records.h"
#include "base/sigslot.h"
#include "datacenter/structs.h"

class CGridCtrlUI;
class GridModelPeSmlj;
class PERewardFrame;
namespace DuiLib {
class CListUI;
class COptionUI;
class CTabLayoutUI;
}  // namespace DuiLib

// A related fund of a series: a fund record without relatedFunds and hasNew.
using CirHolderSeriesRelaItem = data_wapi_signal::CirHolderData;

class MarketPrivateEquitySeriesPanel : public duilib_base::PanelBase,
                                       public PeFollowView,
                                       public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr wchar_t kLayout[] = L"market_hushen_tool_pe_series_panel.xml";
  // tab_main's pages, and tab_sm_series's.
  static constexpr int kPageList = 0;
  static constexpr int kPageLoading = 1;
  static constexpr int kPageEmpty = 2;
  static constexpr int kPageFailed = 3;

  MarketPrivateEquitySeriesPanel(DuiLib::CPaintManagerUI* pm, DuiLib::CControlUI* container);
  ~MarketPrivateEquitySeriesPanel() override;

  LPVOID GetInterface(LPCTSTR name) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  void InitControls();

  // The series settings filter (sent with every page request).
  void ShowSeriesFilter(bool show);
  void OnGridSearch();
  void OnGridClearSearch();
  void SwitchDataRange(int range);

  // The series grid.
  void RequestFirstPage(bool keep_model);
  void RequestRows(int start, int end);
  void OnGridResized();
  void OnGridScroll();
  void OnGridSelect(int row);
  void OnGetCirHolderDataPageListRsp(int ok,
                                     const data_wapi_signal::GetCirHolderDataPageListRsp& rsp);

  // The related funds and their local filter.
  void OnGetCirHolderSeriesRelaPageListRsp(
      int ok,
      const data_wapi_signal::GetCirHolderSeriesRelaPageListRsp& rsp);
  void FillSeriesList(const std::vector<CirHolderSeriesRelaItem>& items);
  void ShowListFilter(bool show);
  void OnListSearch();
  void OnListClearSearch();
  void ApplyListFilter(const std::wstring& key, const std::wstring& value);
  void SelectFirstSeriesFund();
  void OnSeriesFundSelected(int index);

  // Follows.
  void OnCirHolderAddAttentionRsp(int ok, const data_wapi_signal::CirHolderAddAttentionRsp& rsp);
  void OnCirHolderDelAttentionRsp(int ok, const data_wapi_signal::CirHolderDelAttentionRsp& rsp);
  void RefreshFollowButtons();

  // Quotes of the record rows.
  void RegisterQuotes();
  void UnregisterQuotes();
  void OnType2StockSimpleAns(const data_center::structs::RegType2StockSimple_ans& ans,
                             const data_center::structs::RegType2StockSimple_req& req,
                             const data_center::structs::ResultMsg& msg);

  void ShowRewardFrame(DuiLib::CControlUI* button);

  // Notifications.
  void OnSelectChanged(DuiLib::TNotifyUI& msg);
  void OnClick(DuiLib::TNotifyUI& msg);
  void OnHeaderClick(DuiLib::TNotifyUI& msg);
  void OnVisibleChanged(DuiLib::TNotifyUI& msg);
  void OnRetryLoad(DuiLib::TNotifyUI& msg);

  // State, for tests.
  GridModelPeSmlj* model() const;
  CGridCtrlUI* grid() const { return grid_; }
  DuiLib::CListUI* series_list() const { return series_list_; }
  DuiLib::CListUI* trade_list(int kind) const { return area_.trade_list(kind); }
  private_funds::FundRecordsArea& records_area() { return area_; }
  const std::vector<CirHolderSeriesRelaItem>& related_funds() const { return related_; }
  std::vector<int> VisibleFundIds() const;
  int TabPage(const wchar_t* name) const;
  int holder_id() const { return holder_; }
  int attention_id() const { return attention_; }
  bool picked_in_grid() const { return picked_in_grid_; }
  bool series_level_view() const { return series_level_; }
  int data_range() const { return data_range_; }
  const std::wstring& filter_string() const { return filter_; }
  const private_funds::PagedFundGrid& paging() const { return paging_; }
  PERewardFrame* reward_frame() const { return reward_frame_; }
  void set_quote_cells(private_funds::QuoteCells cells) { cells_ = std::move(cells); }

 protected:
  DUI_DECLARE_MESSAGE_MAP()

 private:
  bool OnGridEvent(void* param);
  bool OnGridSize(void* param);
  bool OnSeriesListNotify(void* param);
  bool OnTradeRowNotify(void* param);
  void CollectFilters(DuiLib::CControlUI* control, bool clearing, bool encode);
  void SetTabPage(DuiLib::CTabLayoutUI* tab, int page);
  void SetSeriesFollowButtons(int attention_id);
  void SetSeriesLook(int holder_id, int attention_id);
  void NotifyContainer(const wchar_t* type, WPARAM w, LPARAM l);
  void LogPlaces();

  DuiLib::CControlUI* container_;  // Not owned.
  private_funds::QuoteCells cells_;
  private_funds::PagedFundGrid paging_;
  private_funds::RowValueStore values_;
  private_funds::RowSortContext sort_;
  private_funds::FundRecordsArea area_{&values_, &sort_, &cells_, L"op_series_trade_"};

  // Controls; owned by the layout.
  DuiLib::CControlUI* series_filter_ = nullptr;
  DuiLib::CControlUI* list_filter_ = nullptr;
  DuiLib::COptionUI* new_option_ = nullptr;
  DuiLib::CTabLayoutUI* main_tab_ = nullptr;
  CGridCtrlUI* grid_ = nullptr;
  DuiLib::CListUI* series_list_ = nullptr;
  DuiLib::CTabLayoutUI* series_tab_ = nullptr;
  DuiLib::CControlUI* add_like_ = nullptr;
  DuiLib::CControlUI* del_like_ = nullptr;

  bool rebuild_ = false;
  int data_range_ = 1;
  std::wstring sort_field_ = L"successRate";
  bool sort_flag_ = false;
  std::wstring filter_;
  int holder_ = 0;
  int attention_ = -1;
  data_wapi_signal::CirHolderData series_record_;
  CirHolderSeriesRelaItem fund_record_;
  bool picked_in_grid_ = true;
  bool series_level_ = false;
  std::vector<CirHolderSeriesRelaItem> related_;
  PERewardFrame* reward_frame_ = nullptr;  // Not owned: it deletes itself.
  bool quotes_registered_ = false;
  int64_t page_id_ = 0;
  int64_t rela_id_ = 0;
  int64_t follow_id_ = 0;
  int64_t unfollow_id_ = 0;
  int follow_holder_ = 0;  // The series a follow or unfollow was asked for.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

#endif  // APP_PANELS_PRIVATE_FUNDS_MARKET_PRIVATE_EQUITY_SERIES_PANEL_H_
