// The behaviour the tool pages of the 沪深 market area share: the state
// pages of their data areas, the pick-date list request and the date
// picker, the stock grid's keys and menu, the watchlist keys, opening a
// security's detail page, the hand-over of a stock list to the visual
// picking page and the main window's active states.
//
// UI thread only. Watchlist and detail pages go through the common grid's
// services, the rest through tool_base::ToolServices().
#ifndef APP_TOOL_BASE_TOOL_PANEL_COMMON_H_
#define APP_TOOL_BASE_TOOL_PANEL_COMMON_H_

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "app/grid/grid_list_data_model.h"
#include "app/webapi/http_request_info.h"
#include "platform/winc/winc.h"

namespace DuiLib {
struct TNotifyUI;
class CContainerUI;
class CControlUI;
class CDateTimeExUI;
class CPaintManagerUI;
}  // namespace DuiLib
namespace data_wapi_signal {
struct GetDayListRsp;
}
class CCommonGridUI;
class CGridCtrlUI;

namespace tool_base {

// Items of a data area's tab layout.
inline constexpr int kPageContent = 0;
inline constexpr int kPageLoading = 1;
inline constexpr int kPageNoData = 2;
inline constexpr int kPageFailed = 3;

// Sizes of the pick-date request: the first page asks for the full list,
// later pages only for the newest days.
inline constexpr int kFullDateListSize = 500;
inline constexpr int kShortDateListSize = 5;

// The date of a date text: three numeric parts joined by "-" give
// year × 10000 + month × 100 + day ("2024-1-5" → 20240105); anything else
// (an empty text, two parts, a part that is no number) gives 0.
int DateFromText(const std::wstring& text);

// True while the process-wide pick-date list is empty.
bool WantsFullDateList();
// Posts the pick-date request ("SIZE" 500 with |full_list|, else 5); the
// request's id.
int64_t RequestTradeDates(bool full_list);
// The reply of the pick-date request |expected|: false (nothing changes)
// for another id, a failure or no dates; else the dates are merged into
// the pick-date list and |*merged| is the whole merged list (ascending).
bool TakeTradeDates(int64_t expected,
                    int ok,
                    const data_wapi_signal::GetDayListRsp& rsp,
                    std::vector<int32_t>* merged);
// A page's reply handling of its pick-date request |*pending|: the reply
// taken (TakeTradeDates) clears |*pending| and offers the merged list in
// |date| when there is one; true then, false (nothing changes) otherwise.
bool TakeTradeDatesFor(int64_t* pending,
                       int ok,
                       const data_wapi_signal::GetDayListRsp& rsp,
                       DuiLib::CDateTimeExUI* date);
// The tool pages' calendar options: days after today not blocked, the
// today button off; the control stays disabled until the dates arrive.
void SetupDatePicker(DuiLib::CDateTimeExUI* date);
// Offers |dates| (ascending yyyymmdd), shows the latest with notification
// ("data_time_ex_notify_set_time") and enables the control.
void FillDatePicker(DuiLib::CDateTimeExUI* date, const std::vector<int32_t>& dates);

// What a stock grid's notification asks for.
enum class GridAction { kNone, kOpen, kSelect, kMenu, kInsert, kDelete, kF1, kF10, kF5 };
GridAction GridActionOf(const std::wstring& notify_type);

// Opens the detail page of (market, GBK code) with |list| to step through:
// index pages for types 1 and 6, the stock (its F1 or F10 view with those
// flags) for 2-4, 7-10 and 70-75, the block for 22-32. False when the
// security is unknown, not in |list|, of another type or there is no page
// handler.
bool OpenStockDetail(int16_t market,
                     const std::string& code,
                     const std::vector<StockKey>& list,
                     bool f1,
                     bool f10,
                     bool f5);

// The watchlist keys. Insert: nothing (-1) when the stock is in a group;
// else the result of adding it to group 0 (5, full: the warning box over
// |owner|). Delete: nothing (-1) when it is in no group; else the result
// of removing it. Failures are logged with |log_prefix|.
int AddStockByInsertKey(HWND owner, int16_t market, const std::string& code);
int DeleteStockByDeleteKey(int16_t market, const std::string& code);

// The stock grid's own handling of |msg| (sender |grid|): opening, the
// keys, the context menu and its "gridlist_menu" choice. |list| is the
// model's whole list. Returns the action; kSelect is left to the page
// (|*row_out| the row's stock), as are notifications without a row.
GridAction HandleStockGridNotify(DuiLib::TNotifyUI& msg,
                                 CGridCtrlUI* grid,
                                 HWND owner,
                                 HQRowIndex* row_out);

// The stocks of the security ids |ids|, ascending, each once.
std::vector<StockKey> StockKeysOfIds(const std::set<int32_t>& ids);

// The security ids of |list| as decimal texts: what the visual picking
// page is handed.
std::vector<std::wstring> VisualPickCodes(const std::vector<StockKey>& list);
// Hands |list| to the visual picking page (page 65) through the main
// panel's page handler. An empty list shows the error box over |owner|
// instead; false then, and when there is no page handler.
bool ImportToVisualPicking(HWND owner, const std::vector<StockKey>& list);

// Logs where each control of |names| lies on the screen, as
// "<prefix> <name> screen rect[l,t,r,b]" (what the program's stages click);
// nothing without a window. Controls are looked up under |root|, or in the
// whole window when it is null.
void LogScreenRects(DuiLib::CPaintManagerUI* pm,
                    DuiLib::CControlUI* root,
                    const wchar_t* prefix,
                    const std::vector<std::wstring>& names);

// The tab layout |name| under |panel|: SelectTabPage shows its item |page|
// (nothing without the layout); TabPageOf is the item shown, -1 without it.
void SelectTabPage(DuiLib::CContainerUI* panel, const wchar_t* name, int page);
int TabPageOf(DuiLib::CContainerUI* panel, const wchar_t* name);

// The stock grid "grid_stock" under |panel|, set up as the tool pages use
// it: sorted by |sort_column| (its default too), its menu owned by |panel|,
// "暂无数据" while empty. Null when the layout has no such grid.
CCommonGridUI* BindStockGrid(DuiLib::CContainerUI* panel, int sort_column);

// Called from a panel's DoPaint: when the control |watched| under |panel|
// is shown somewhere other than |*last| (an empty place never counts),
// keeps the place in |*last| and logs the rects of |names| (LogScreenRects).
void LogScreenRectsOnMove(DuiLib::CContainerUI* panel,
                          const wchar_t* watched,
                          RECT* last,
                          const wchar_t* prefix,
                          const std::vector<std::wstring>& names);

// The grid focus of a tool page: |panel| shown again asks (through
// "sethqbjgridfocus") for the focus on |grid| and its current row, which
// the focus notification then gives while there is a window. True when
// |msg| was one of the two.
bool HandleGridFocusNotify(const DuiLib::TNotifyUI& msg,
                           DuiLib::CContainerUI* panel,
                           CGridCtrlUI* grid);

// The main window's states 0 (minimised) and 3 (hidden) are inactive,
// every other state active.
bool IsActiveState(int state);

}  // namespace tool_base

#endif  // APP_TOOL_BASE_TOOL_PANEL_COMMON_H_
