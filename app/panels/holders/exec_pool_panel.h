// The executive-trade pools of a trade date: 高管监控 (the monitor pool,
// short or long term, with steps to the previous and next trade date),
// 高管增持 (increase) and 高管减仓 (decrease). Each asks for the executive
// trade dates, shows the newest, loads that date's pool file through its
// DatedFileChain and shows the stocks that had a change in the chosen
// period (30, 60, 90 or 180 days) in a quote grid; its page switcher
// "tab_main" shows 0 the grid, 1 loading, 2 no stock, 3 load failed with
// "retry_load", which repeats the failed step.
//
// UI thread only. The container's "tab_main" owns the pool.
#ifndef APP_PANELS_HOLDERS_EXEC_POOL_PANEL_H_
#define APP_PANELS_HOLDERS_EXEC_POOL_PANEL_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/controls/bar_chart_ui.h"
#include "app/panels/holders/dated_file_chain.h"
#include "app/panels/holders/holder_containers.h"
#include "app/panels/holders/holder_files.h"
#include "app/webapi/data_wapi_records.h"
#include "app/webapi/web_rules.h"
#include "base/sigslot.h"

class CChartPieUI;
class CCommonGridUI;
namespace DuiLib {
class CDateTimeExUI;
class CTabLayoutUI;
}  // namespace DuiLib

namespace holders {

// Whether a record changed in the period of |day_type| (2, 3, 4, 7): its
// ratio of that period has a value and is not zero; every record passes
// for another day type.
bool MatchDayType(const TopManagerTradeStockStat& r, int day_type);
// The hook filter: the latest price is a traded price (above 0.00001, not
// the no-value mark) below the executives' buying cost, which must have a
// value.
bool BelowExecCost(double latest_price, double cost);
// The user's conditions of a pool: a stock text and minimums (the no-value
// marks when not set; the amount in yuan, typed in 万).
struct PoolConditions {
  std::wstring text;
  int min_days = kNoValueInt;
  double min_strength = kNoValue;
  double min_ratio = kNoValue;
  double min_volume = kNoValue;
  double min_amount = kNoValue;
  bool any() const;
};
// The conditions of the six edit texts: the text as typed, the period as
// an integer, the others as reals (C rules); an empty edit sets nothing;
// the amount is multiplied by 10000 ("50" gives 500000).
PoolConditions ReadConditions(const std::wstring& text,
                              const std::wstring& days,
                              const std::wstring& strength,
                              const std::wstring& ratio,
                              const std::wstring& volume,
                              const std::wstring& amount);
// Whether a record meets |c| in the period of |day_type|: the text (spaces
// removed) in the code or the name (spaces removed) of a stock the code
// table knows (|name| GBK, |known|); each set minimum reached by a value
// the record has: a missing value never meets a minimum.
bool MatchConditions(const TopManagerTradeStockStat& r,
                     const PoolConditions& c,
                     int day_type,
                     bool known,
                     const std::string& name);

// The return-range bars of "profitReturnRangeMonth6" ("a,b,c,d"): four bars
// ">10%" to ">100%" with the four counts; another number of parts gives no
// bar. The axis runs from 0 to the greatest count times 1.5, at least 10.
BarChartData ReturnRangeBars(const std::string& ranges);

// The date of a date text "yyyy-mm-dd": 0 unless it has three parts.
int32_t DateOfText(const std::wstring& text);
// The items the follow menu ("menu_layout/menu_like.xml") leaves out for a
// stock: one of add/remove watchlist, one of follow/unfollow, and the
// combined "menu_add_zx_and_like" unless both additions are possible.
std::vector<std::wstring> LikeMenuRemovedItems(bool in_watchlist, bool followed);

class ExecPoolPanel : public HolderPoolBase, public sigslot::has_slots<> {
 public:
  // |family|: kExecMonitor, kExecIncrease or kExecDecrease.
  ExecPoolPanel(DuiLib::CPaintManagerUI* pm, HolderFamily family, const std::wstring& title);
  ~ExecPoolPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;

  void RequestDateList();
  void OnDateList(int ok, const data_wapi_signal::GetDayListRsp& rsp);
  // A date became current (the date control's notification).
  void OnSelectDate();
  void SelectTerm(int term);
  void SelectDayType(int day_type);
  // The step buttons: one trade date back (-1) or on (+1).
  void StepDate(int step);
  void Retry();
  void RefreshStockGrid();
  // A stock chosen in the grid: its success ratio and return ranges, and
  // its executives' changes (the first 100) in "grid_exec".
  void OnStockSelected(int market, const std::string& code);
  void RequestExecList(int page, int page_size);
  void OnExecList(int ok, const data_wapi_signal::GetExecListRsp& rsp);
  int64_t exec_list_id() const { return execListId_; }
  CCommonGridUI* exec_grid() const { return execGrid_; }
  // The filter bar: shown or hidden, the edits read or emptied.
  void OnOpenFilter(bool open);
  void OnSearch();
  void OnClearSearch();
  // "btn_export": every record of the current file to visual stock
  // picking; a message when there is none.
  void OnExport();
  void SetHookOnly(bool on);
  void SetWatchlistOnly(bool on);
  const PoolConditions& conditions() const { return conditions_; }
  // The follow menu of a stock at a point of the window (client).
  void PopupLikeMenu(int market, const std::string& code, POINT at);
  // A click of the follow menu on |item| for the stock it was opened for.
  void OnLikeMenuItem(const std::wstring& item);
  void AddLike(const std::string& content);
  void DelLike(const std::string& content);
  void OnAddLike(int ok, const data_wapi_signal::GetAddLikeRsp& rsp);
  void OnDelLike(int ok, const data_wapi_signal::GetDelLikeRsp& rsp);
  // How the follow answers are told (a message box by default).
  using Notice = std::function<void(const std::wstring& body, int icon)>;
  void set_notice(Notice notice) { notice_ = std::move(notice); }
  // How the watchlist is asked and changed (the watchlist centre by default).
  struct Watchlist {
    std::function<bool(int market, const std::string& code)> contains;
    std::function<void(int market, const std::string& code)> add;
    std::function<void(int market, const std::string& code)> remove;
  };
  void set_watchlist(Watchlist watchlist) { watchlist_ = std::move(watchlist); }
  int64_t add_like_id() const { return addLikeId_; }
  // "execmonitor_btn_jump2detail": asks for the pool's explanation link;
  // its answer opens only an http or https link in the browser.
  void OnJumpToDetail();
  void OnFunctionExplain(int ok, const data_wapi_signal::GetFunctionExplainInfoRsp& rsp);
  int64_t help_id() const { return helpId_; }
  void set_browser_spawn(mainpanel::SpawnFn spawn) { spawn_ = std::move(spawn); }
  const std::vector<std::wstring>& last_menu_removed() const { return lastMenuRemoved_; }

  HolderFamily family() const { return family_; }
  int term() const { return term_; }
  int day_type() const { return dayType_; }
  int32_t date() const { return chain_.date(); }
  int page() const;
  int failed_step() const { return dateListFailed_ ? 1 : chain_.failed_step(); }
  const std::map<int32_t, TopManagerTradeStockStat>& records() const { return records_; }
  // The rows the grid shows.
  int shown_rows() const;
  CCommonGridUI* grid() const { return grid_; }
  CChartPieUI* pie() const { return pie_; }
  CBarChartUI* bars() const { return bars_; }
  DatedFileChain& chain() { return chain_; }
  // Stands in for the quote store's latest price (tests).
  void set_price_source(std::function<double(int, const std::string&)> source) {
    price_ = std::move(source);
  }

 private:
  bool OnControlNotify(void* param);
  bool OnSelfNotify(void* param);
  bool OnMenuNotify(void* param);
  void SelectPage(int page);
  void SetDate(int32_t date);
  void OnFileReady(const std::wstring& xml_path);
  const wchar_t* LayoutFile() const;
  const wchar_t* ClassName() const;

  const HolderFamily family_;
  DatedFileChain chain_;
  int term_ = 0;
  int dayType_ = 7;
  bool hookOnly_ = false;
  bool watchlistOnly_ = false;
  PoolConditions conditions_;
  int64_t dateListId_ = 0;
  bool dateListFailed_ = false;
  std::map<int32_t, TopManagerTradeStockStat> records_;
  std::vector<TopManagerTradeStockStat> recordList_;  // File order (decrease).
  DuiLib::CTabLayoutUI* tab_ = nullptr;
  DuiLib::CDateTimeExUI* dateControl_ = nullptr;
  CCommonGridUI* grid_ = nullptr;
  CChartPieUI* pie_ = nullptr;
  CCommonGridUI* execGrid_ = nullptr;
  std::string selectedCode_;
  int64_t execListId_ = 0;
  CBarChartUI* bars_ = nullptr;
  std::function<double(int, const std::string&)> price_;
  std::wstring logged_rects_;
  int64_t addLikeId_ = 0;
  int64_t helpId_ = 2147483647;
  mainpanel::SpawnFn spawn_;
  int64_t delLikeId_ = 0;
  int menuMarket_ = 0;
  std::string menuCode_;
  std::vector<std::wstring> lastMenuRemoved_;
  Notice notice_;
  Watchlist watchlist_;
};

}  // namespace holders

#endif  // APP_PANELS_HOLDERS_EXEC_POOL_PANEL_H_
