// The date edit of the feature panels and its calendar pop-up.
//
// CDateTimeExUI shows a date as "yyyy-mm-dd"; a click opens CDateTimeWndEx,
// a borderless month calendar of 42 day cells with year and month
// navigation and a "today" button. Days can be restricted to trading days,
// and weekends, future days and excluded days disabled. Choosing a day sets
// the date and sends "data_time_ex_notify_set_time" to the window.
//
// UI thread only. The edit is owned by its parent container; the pop-up
// deletes itself when its window is gone.
#ifndef APP_CONTROLS_DATE_TIME_EX_UI_H_
#define APP_CONTROLS_DATE_TIME_EX_UI_H_

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/duikit/button_ui.h"
#include "platform/duikit/container_ui.h"
#include "platform/duikit/option_ui.h"
#include "platform/duikit/window_impl_base.h"
#include "platform/sysapi/win_types.h"

namespace DuiLib {

constexpr wchar_t kDateTimeExNotifySetTime[] = L"data_time_ex_notify_set_time";

// 0 = Sunday … 6 = Saturday by Zeller's congruence; -1 for a month outside
// 1…12 or a day outside 1…31.
int DayOfWeek(int year, int month, int day);
// Days of the month by the Gregorian rule.
int DaysInMonth(int year, int month);
// The local date and time now.
SYSTEMTIME LocalNow();

// The tag of each day cell's check box.
struct CalendarDayTag {
  SYSTEMTIME date;
  int32_t year;
  int32_t month;
  int32_t day;
};

class CDateTimeWndEx;

class CDateTimeExUI : public CButtonUI {
 public:
  // The process-wide trading-day list (yyyymmdd, ascending), supplied by
  // the program's trading-date cache at start-up.
  using TradeDaySource = std::function<std::vector<int32_t>()>;
  static void SetTradeDaySource(TradeDaySource source);
  // That list now (empty without a source).
  static std::vector<int32_t> TradeDays();

  CDateTimeExUI();
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  void DoEvent(TEventUI& event) override;

  void SetTime(const SYSTEMTIME& date, bool notify);
  const SYSTEMTIME& GetTime() const { return date_; }
  void UpdateText();
  // The digits of the text's three "-" parts run together; 0 unless there
  // are exactly three parts.
  int GetDateValue();
  // Appends the program's trading days (without the last one when
  // |drop_last|), shows the last appended one and enables the control.
  void LoadTradeDays(bool drop_last);
  // Whether the day is enabled by the lists and flags; |today| is the
  // local date.
  bool IsDayEnabled(int year, int month, int day, const SYSTEMTIME& today) const;

  CDateTimeWndEx* GetPopup() const { return popup_; }
  void ClearPopup(CDateTimeWndEx* wnd) {
    if (popup_ == wnd)
      popup_ = nullptr;
  }

  CDuiString popup_skin = _T("control_layout/date_time_ex_wnd.xml");
  CDuiString cell_skin = _T("control_layout/date_time_tile_item.xml");
  bool free_check_boxes = false;
  bool no_weekends = false;
  bool no_future_days = true;
  bool no_today_button = false;
  std::vector<SYSTEMTIME> excluded_days;
  std::vector<SYSTEMTIME> trading_days;

 private:
  CDateTimeWndEx* popup_ = nullptr;
  SYSTEMTIME date_;
};

// Where the pop-up goes: right edge at the edit's right, top at its bottom
// (screen coordinates); above the edit (bottom at its top) when it would
// reach below |work_bottom|.
RECT PlaceCalendar(const RECT& edit_screen, SIZE size, int work_bottom);

class CDateTimeWndEx : public WindowImplBase {
 public:
  static constexpr int kCells = 42;

  CDateTimeWndEx();
  void Init(CDateTimeExUI* owner);

  LPCTSTR GetWindowClassName() const override { return _T("DateTimeEx"); }
  CDuiString GetSkinFile() override;
  void InitWindow() override;
  void Notify(TNotifyUI& msg) override;
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  void OnFinalMessage(HWND hWnd) override;

  // Shows |year|-|month| (nothing for a year ≤ 0, a month outside 1…12 or
  // a day outside 1…31) and updates the day states.
  void FillMonth(int year, int month, int day);
  void UpdateDayStates();
  void SelectDay(int year, int month, int day);
  void RememberChecked();
  void RestoreChecked();
  bool OnDayNotify(void* param);

  CControlUI* GetCell(int index) const;
  bool IsInitialised() const { return initialised_; }
  int ShownYear() const { return year_; }
  int ShownMonth() const { return month_; }

 private:
  void BuildDayCells();
  void Navigate(int years, int months);
  void OnToday();
  CalendarDayTag* TagOf(int index) const;

  CDateTimeExUI* owner_ = nullptr;
  CContainerUI* tile_ = nullptr;
  CControlUI* pre_year_ = nullptr;
  CControlUI* post_year_ = nullptr;
  CControlUI* pre_month_ = nullptr;
  CControlUI* post_month_ = nullptr;
  CControlUI* curr_year_ = nullptr;
  CControlUI* curr_month_ = nullptr;
  CControlUI* today_ = nullptr;
  int year_ = 0;
  int month_ = 0;
  int day_ = 0;
  bool selecting_ = false;
  bool navigating_ = false;
  bool initialised_ = false;
  std::vector<SYSTEMTIME> remembered_;
  std::vector<COptionUI*> boxes_;
};

}  // namespace DuiLib

#endif  // APP_CONTROLS_DATE_TIME_EX_UI_H_
