/*
 * Implements a date edit and the month calendar it opens. A mouse press on the edit creates the
 * pop-up, which builds its day cells once and, on each move to another month, refills them with
 * new dates and asks the edit which days are enabled. A picked day goes back through the edit's
 * SetTime, which updates the text and notifies the window, and the pop-up then posts itself a
 * close message. Each cell's date lives in a heap-allocated tag that the pop-up frees when its
 * window ends, just before it deletes itself.
 */
#include "app/controls/date_time_ex_ui.h"

#include <ctime>
#include <string>
#include <utility>

#include "base/log.h"
#include "platform/duikit/dialog_builder.h"
#include "platform/duikit/option_ui.h"
#include "platform/duikit/paint_manager_ui.h"

namespace DuiLib {

namespace {

// A function-local static is built on first use, so the source can be set at any point of
// start-up. All date edits share it.
CDateTimeExUI::TradeDaySource& TradeDaySourceSlot() {
  static CDateTimeExUI::TradeDaySource source;
  return source;
}

// The time of day and wDayOfWeek stay zero, so dates made here should be compared by year, month
// and day, as SameDay does.
SYSTEMTIME MakeDate(int year, int month, int day) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(year);
  st.wMonth = static_cast<WORD>(month);
  st.wDay = static_cast<WORD>(day);
  return st;
}

bool SameDay(const SYSTEMTIME& a, int year, int month, int day) {
  return a.wYear == year && a.wMonth == month && a.wDay == day;
}

}  // namespace

int DayOfWeek(int year, int month, int day) {
  if (month < 1 || month > 12 || day < 1 || day > 31)
    return -1;
  // The formula counts January and February as months 13 and 14 of the year before, which puts the
  // leap day at a year's end.
  if (month <= 2) {
    month += 12;
    year -= 1;
  }
  const int y = year;
  // 1 January 2024 is taken as month 13 of 2023: 1 + 36 + 5 + 23 + 5 - 40 - 1 = 29, and 29 % 7 =
  // 1, a Monday. The integer divisions must stay separate, as each one drops its own remainder.
  int w = (day + 26 * (month + 1) / 10 + y / 400 + y % 100 + (y % 100) / 4 - 2 * (y / 100) - 1) % 7;
  // The century term can make the sum negative, and % keeps the sign: 1 March 2000 gives -25, then
  // -4, then 3, a Wednesday.
  if (w < 0)
    w += 7;
  return w;
}

int DaysInMonth(int year, int month) {
  switch (month) {
    case 2:
      return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    default:
      return 31;
  }
}

SYSTEMTIME LocalNow() {
  std::timespec ts{};
  std::timespec_get(&ts, TIME_UTC);
  std::tm tm{};
  localtime_r(&ts.tv_sec, &tm);
  SYSTEMTIME st{};
  // std::tm counts years from 1900 and months from 0, while SYSTEMTIME holds the full year and
  // months from 1.
  st.wYear = static_cast<WORD>(tm.tm_year + 1900);
  st.wMonth = static_cast<WORD>(tm.tm_mon + 1);
  st.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  st.wDay = static_cast<WORD>(tm.tm_mday);
  st.wHour = static_cast<WORD>(tm.tm_hour);
  st.wMinute = static_cast<WORD>(tm.tm_min);
  st.wSecond = static_cast<WORD>(tm.tm_sec);
  st.wMilliseconds = static_cast<WORD>(ts.tv_nsec / 1000000);
  return st;
}

// ---- CDateTimeExUI ----

void CDateTimeExUI::SetTradeDaySource(TradeDaySource source) {
  TradeDaySourceSlot() = std::move(source);
}

std::vector<int32_t> CDateTimeExUI::ProgramTradeDays() {
  const TradeDaySource& source = TradeDaySourceSlot();
  return source ? source() : std::vector<int32_t>();
}

CDateTimeExUI::CDateTimeExUI() : date_(LocalNow()) {
  UpdateText();
}

LPCTSTR CDateTimeExUI::GetClass() const {
  return _T("DateTimeExUI");
}

LPVOID CDateTimeExUI::GetInterface(LPCTSTR pstrName) {
  const std::wstring_view name(pstrName ? pstrName : L"");
  if (name == L"DateTimeEx" || name == L"Label" || name == L"Control")
    return this;
  return nullptr;
}

// The text is updated before the notification goes out, so a listener sees the new date both in
// GetTime and in the text. Nothing is sent while the control has no manager or the manager no
// window.
void CDateTimeExUI::SetTime(const SYSTEMTIME& date, bool notify) {
  date_ = date;
  Invalidate();
  UpdateText();
  if (notify && m_pManager && m_pManager->GetPaintWindow())
    m_pManager->SendNotify(this, kDateTimeExNotifySetTime, 0, 0, false);
}

void CDateTimeExUI::UpdateText() {
  wchar_t text[32];
  std::swprintf(text, 32, L"%4d-%02d-%02d", date_.wYear, date_.wMonth, date_.wDay);
  SetText(text);
}

// Reads the text, not date_: "2024-03-05" splits into "2024", "03" and "05" and gives 20240305.
// The result has the yyyymmdd form only when month and day have two digits, as UpdateText writes
// them.
int CDateTimeExUI::GetDateValue() {
  const std::wstring text = GetText().GetData();
  std::vector<std::wstring> parts;
  size_t start = 0;
  while (true) {
    const size_t dash = text.find(L'-', start);
    parts.push_back(
        text.substr(start, dash == std::wstring::npos ? std::wstring::npos : dash - start));
    if (dash == std::wstring::npos)
      break;
    start = dash + 1;
  }
  if (parts.size() != 3)
    return 0;
  return static_cast<int>(std::wcstol((parts[0] + parts[1] + parts[2]).c_str(), nullptr, 10));
}

void CDateTimeExUI::LoadTradeDays(bool drop_last) {
  std::vector<int32_t> days;
  if (TradeDaySourceSlot())
    days = TradeDaySourceSlot()();
  else
    fw::log::LogWarning(L"CDateTimeExUI::LoadTradeDays | the trading-day list is not available");
  // Done on the local copy before appending, so entries already in trading_days are untouched. A
  // list of one day becomes empty, and the shown date then stays as it was.
  if (drop_last && !days.empty())
    days.pop_back();
  // Splits yyyymmdd by its digits: 20240315 gives 2024, 3 and 15.
  for (int32_t v : days)
    trading_days.push_back(MakeDate(v / 10000, v / 100 % 100, v % 100));
  if (!days.empty())
    SetTime(trading_days.back(), true);
  SetEnabled(true);
}

// Exclusion beats the trading-day list, and an empty trading-day list restricts nothing. The
// weekend and future checks come afterwards and can only disable a day, so a listed trading day
// that falls on a Sunday is still disabled under no_weekends.
bool CDateTimeExUI::IsDayEnabled(int year, int month, int day, const SYSTEMTIME& today) const {
  bool enabled = true;
  bool excluded = false;
  for (const SYSTEMTIME& d : excluded_days)
    excluded = excluded || SameDay(d, year, month, day);
  if (excluded) {
    enabled = false;
  } else if (!trading_days.empty()) {
    enabled = false;
    for (const SYSTEMTIME& d : trading_days)
      enabled = enabled || SameDay(d, year, month, day);
  }
  if (no_weekends) {
    const int w = DayOfWeek(year, month, day);
    if (w == 0 || w == 6)
      enabled = false;
  }
  if (no_future_days && enabled) {
    // The factors of 100 outweigh any difference in the lower field, so the sign alone orders the
    // dates. With today 1 March 2024, 29 February gives (0 - 1) * 100 + 28 = -72, a past day;
    // today itself gives 0 and stays enabled.
    const int delta = ((year - today.wYear) * 100 + month - today.wMonth) * 100 + day - today.wDay;
    enabled = delta <= 0;
  }
  return enabled;
}

void CDateTimeExUI::DoEvent(TEventUI& event) {
  // With the mouse disabled, mouse events go to the parent, so the edit cannot open its calendar.
  if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
    if (m_pParent)
      m_pParent->DoEvent(event);
    else
      CLabelUI::DoEvent(event);
    return;
  }
  if (event.Type == UIEVENT_BUTTONDOWN || event.Type == UIEVENT_RBUTTONDOWN ||
      event.Type == UIEVENT_DBLCLICK) {
    popup_ = new CDateTimeWndEx;
    popup_->Init(this);
    popup_->ShowWindow(true, true);
    return;
  }
  CButtonUI::DoEvent(event);
}

// ---- CDateTimeWndEx ----

RECT PlaceCalendar(const RECT& edit_screen, SIZE size, int work_bottom) {
  RECT rc{edit_screen.right - size.cx, edit_screen.bottom, edit_screen.right,
          edit_screen.bottom + size.cy};
  // An edit from 880 to 900 with a calendar 250 high would reach 1150. If the work area ends at
  // 1040, the calendar is placed from 630 to 880 instead.
  if (rc.bottom > work_bottom) {
    rc.bottom = edit_screen.top;
    rc.top = rc.bottom - size.cy;
  }
  return rc;
}

CDateTimeWndEx::CDateTimeWndEx() = default;

CDuiString CDateTimeWndEx::GetSkinFile() {
  return owner_ ? owner_->popup_skin : CDuiString(_T(""));
}

void CDateTimeWndEx::Init(CDateTimeExUI* owner) {
  // Must be set before Create, because GetSkinFile and InitWindow read it while the window is
  // being made.
  owner_ = owner;
  HWND parent = owner && owner->GetManager() ? owner->GetManager()->GetPaintWindow() : nullptr;
  Create(parent, _T("DateTimeEx"), WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 0, 0);
  if (!GetHWND())
    return;
  RECT wnd{};
  ::GetWindowRect(GetHWND(), &wnd);
  const SIZE size{wnd.right - wnd.left, wnd.bottom - wnd.top};
  RECT edit = owner ? owner->GetPos() : RECT{};
  POINT tl{edit.left, edit.top}, br{edit.right, edit.bottom};
  // The edit's position is in client coordinates of its window, while the pop-up is placed in
  // screen coordinates.
  if (parent) {
    ::ClientToScreen(parent, &tl);
    ::ClientToScreen(parent, &br);
  }
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  ::GetMonitorInfo(::MonitorFromWindow(parent ? parent : GetHWND(), MONITOR_DEFAULTTOPRIMARY), &mi);
  const RECT at = PlaceCalendar(RECT{tl.x, tl.y, br.x, br.y}, size, mi.rcWork.bottom);
  ::SetWindowPos(GetHWND(), nullptr, at.left, at.top, size.cx, size.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  ::ShowWindow(GetHWND(), SW_SHOWNOACTIVATE);
  ::SetFocus(GetHWND());
}

void CDateTimeWndEx::InitWindow() {
  tile_ = static_cast<CContainerUI*>(m_pm.FindControl(_T("date_time_tile")));
  pre_year_ = m_pm.FindControl(_T("date_time_pre_year"));
  post_year_ = m_pm.FindControl(_T("date_time_post_year"));
  pre_month_ = m_pm.FindControl(_T("date_time_pre_month"));
  post_month_ = m_pm.FindControl(_T("date_time_post_month"));
  curr_year_ = m_pm.FindControl(_T("date_time_curr_year"));
  curr_month_ = m_pm.FindControl(_T("date_time_curr_month"));
  today_ = m_pm.FindControl(_T("date_time_today"));
  // If the layout lacks one of these controls, no cells are built and IsInitialised stays false.
  if (!tile_ || !pre_year_ || !post_year_ || !pre_month_ || !post_month_ || !curr_year_ ||
      !curr_month_ || !today_ || !owner_)
    return;
  if (owner_->no_today_button)
    today_->SetEnabled(false);
  BuildDayCells();
  const SYSTEMTIME& d = owner_->GetTime();
  FillMonth(d.wYear, d.wMonth, d.wDay);
  // Selecting the current date raises the same notification as a user's pick. The flag makes
  // OnDayNotify ignore it; otherwise the calendar would close as soon as it opened.
  selecting_ = true;
  SelectDay(d.wYear, d.wMonth, d.wDay);
  selecting_ = false;
  initialised_ = true;
}

// Fills boxes_ in display order, and the other methods address days by that index. A cell that
// fails to load or has no option is left out, so boxes_ can hold fewer than kCells entries.
void CDateTimeWndEx::BuildDayCells() {
  for (int i = 0; i < kCells; ++i) {
    CDialogBuilder builder;
    CControlUI* cell = builder.Create(owner_->cell_skin.GetData(), nullptr, this, &m_pm);
    if (!cell)
      continue;
    tile_->Add(cell);
    CControlUI* box = cell->GetInterface(_T("Container"))
                          ? static_cast<CContainerUI*>(cell->GetInterface(_T("Container")))
                                ->FindSubControl(_T("date_time_month_day"))
                          : nullptr;
    if (!box && cell->GetName() == _T("date_time_month_day"))
      box = cell;
    auto* option = box ? static_cast<COptionUI*>(box->GetInterface(_T("Option"))) : nullptr;
    if (!option)
      continue;
    // One group makes the boxes exclusive. With free_check_boxes they stay independent and several
    // days can be checked.
    if (!owner_->free_check_boxes)
      option->SetGroup(_T("date_time_ex_group"));
    option->OnNotify += MakeDelegate(this, &CDateTimeWndEx::OnDayNotify);
    boxes_.push_back(option);
  }
  // The tag carries a raw pointer owned by this window; OnFinalMessage deletes it.
  for (COptionUI* box : boxes_)
    box->SetTag(reinterpret_cast<UINT_PTR>(new CalendarDayTag{}));
}

CControlUI* CDateTimeWndEx::GetCell(int index) const {
  return index >= 0 && index < static_cast<int>(boxes_.size()) ? boxes_[index] : nullptr;
}

CalendarDayTag* CDateTimeWndEx::TagOf(int index) const {
  CControlUI* c = GetCell(index);
  return c ? reinterpret_cast<CalendarDayTag*>(c->GetTag()) : nullptr;
}

// Reuses the same boxes for each month and rewrites their texts and tags. It leaves the check
// marks alone, so callers must set them afterwards. The day is only checked and stored; it selects
// nothing.
void CDateTimeWndEx::FillMonth(int year, int month, int day) {
  if (year <= 0 || month < 1 || month > 12 || day < 1 || day > 31)
    return;
  year_ = year;
  month_ = month;
  day_ = day;
  wchar_t text[32];
  std::swprintf(text, 32, L"%d", year);
  if (curr_year_)
    curr_year_->SetText(text);
  std::swprintf(text, 32, L"%d月", month);
  if (curr_month_)
    curr_month_->SetText(text);
  // Cells start on Sunday, so the weekday of the 1st is the number of leading days from the month
  // before. A Sunday counts as 7, giving a full leading week. Even then a month of 31 days ends at
  // cell 38 of 42.
  int lead = DayOfWeek(year, month, 1);
  if (lead == 0)
    lead = 7;
  const int prev_month = month == 1 ? 12 : month - 1;
  const int prev_year = month == 1 ? year - 1 : year;
  const int next_month = month == 12 ? 1 : month + 1;
  const int next_year = month == 12 ? year + 1 : year;
  const int prev_len = DaysInMonth(prev_year, prev_month);
  const int len = DaysInMonth(year, month);
  for (int i = 0; i < static_cast<int>(boxes_.size()); ++i) {
    int y, m, d;
    if (i < lead) {
      // For February 2026 lead is 7 and January has 31 days, so cell 0 shows 31 - 7 + 1 = 25 and
      // cell 6 shows 31.
      y = prev_year, m = prev_month, d = prev_len - lead + 1 + i;
    } else if (i < lead + len) {
      y = year, m = month, d = i - lead + 1;
    } else {
      y = next_year, m = next_month, d = i - lead - len + 1;
    }
    std::swprintf(text, 32, L"%d", d);
    boxes_[i]->SetText(text);
    if (CalendarDayTag* tag = TagOf(i)) {
      tag->date = MakeDate(y, m, d);
      tag->year = y;
      tag->month = m;
      tag->day = d;
    }
  }
  UpdateDayStates();
}

void CDateTimeWndEx::UpdateDayStates() {
  if (!owner_)
    return;
  // Read once, so all cells are judged against the same date even around midnight.
  const SYSTEMTIME today = LocalNow();
  for (int i = 0; i < static_cast<int>(boxes_.size()); ++i)
    if (CalendarDayTag* tag = TagOf(i))
      boxes_[i]->SetEnabled(owner_->IsDayEnabled(tag->year, tag->month, tag->day, today));
}

void CDateTimeWndEx::SelectDay(int year, int month, int day) {
  for (int i = 0; i < static_cast<int>(boxes_.size()); ++i) {
    CalendarDayTag* tag = TagOf(i);
    if (tag && tag->year == year && tag->month == month && tag->day == day)
      boxes_[i]->Selected(true);
  }
}

void CDateTimeWndEx::RememberChecked() {
  for (int i = 0; i < static_cast<int>(boxes_.size()); ++i)
    if (CalendarDayTag* tag = TagOf(i); tag && boxes_[i]->IsSelected())
      remembered_.push_back(tag->date);
}

// Matches by date, not by cell, since FillMonth has given the boxes new dates. Remembered days
// that are not on the new page are forgotten when the list is cleared.
void CDateTimeWndEx::RestoreChecked() {
  for (int i = 0; i < static_cast<int>(boxes_.size()); ++i) {
    CalendarDayTag* tag = TagOf(i);
    if (!tag)
      continue;
    bool checked = false;
    for (const SYSTEMTIME& d : remembered_)
      checked = checked || SameDay(d, tag->year, tag->month, tag->day);
    boxes_[i]->Selected(checked);
  }
  remembered_.clear();
}

bool CDateTimeWndEx::OnDayNotify(void* param) {
  auto* msg = static_cast<TNotifyUI*>(param);
  if (!msg || msg->sType != DUI_MSGTYPE_SELECTCHANGED || !owner_)
    return true;
  auto* box =
      static_cast<COptionUI*>(msg->pSender ? msg->pSender->GetInterface(_T("Option")) : nullptr);
  // Only a box becoming checked by the user counts as a pick. Unchecking, free check boxes and
  // selections made by the code itself are ignored.
  if (!box || !box->IsSelected() || owner_->free_check_boxes || selecting_ || navigating_)
    return true;
  auto* tag = reinterpret_cast<CalendarDayTag*>(box->GetTag());
  if (!tag)
    return true;
  owner_->SetTime(tag->date, true);
  // Posted, not closed directly: the box is still delivering its notification, and closing ends in
  // this object deleting itself.
  if (GetHWND())
    ::PostMessage(GetHWND(), WM_CLOSE, 0, 0);
  return true;
}

// The order matters: checked dates are collected before FillMonth overwrites the tags and restored
// after it. January with months = -1 becomes December of the year before.
void CDateTimeWndEx::Navigate(int years, int months) {
  RememberChecked();
  int y = year_ + years;
  int m = month_ + months;
  if (m < 1) {
    m = 12;
    --y;
  } else if (m > 12) {
    m = 1;
    ++y;
  }
  FillMonth(y, m, 1);
  // Neighbouring months share cells: 31 March can also appear on April's page, and checking it
  // again would otherwise count as a pick. A step of a whole year shares no dates with the old
  // page.
  navigating_ = months != 0;
  RestoreChecked();
  navigating_ = false;
}

void CDateTimeWndEx::OnToday() {
  const SYSTEMTIME now = LocalNow();
  FillMonth(now.wYear, now.wMonth, now.wDay);
  // Keeps the selection from being handled as a pick, so SetTime below is the one place that
  // reports the date.
  selecting_ = true;
  SelectDay(now.wYear, now.wMonth, now.wDay);
  selecting_ = false;
  if (owner_)
    owner_->SetTime(now, true);
  if (GetHWND())
    ::PostMessage(GetHWND(), WM_CLOSE, 0, 0);
}

void CDateTimeWndEx::Notify(TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender) {
    if (msg.pSender == pre_year_)
      return Navigate(-1, 0);
    if (msg.pSender == post_year_)
      return Navigate(1, 0);
    if (msg.pSender == pre_month_)
      return Navigate(0, -1);
    if (msg.pSender == post_month_)
      return Navigate(0, 1);
    if (msg.pSender == today_)
      return OnToday();
  }
  WindowImplBase::Notify(msg);
}

LRESULT CDateTimeWndEx::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // Init gives the pop-up the focus, so a click elsewhere takes it away and closes the calendar.
  if (uMsg == WM_KILLFOCUS) {
    ::PostMessage(GetHWND(), WM_CLOSE, 0, 0);
    return 0;
  }
  return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

void CDateTimeWndEx::OnFinalMessage(HWND hWnd) {
  for (COptionUI* box : boxes_) {
    delete reinterpret_cast<CalendarDayTag*>(box->GetTag());
    box->SetTag(0);
  }
  WindowImplBase::OnFinalMessage(hWnd);
  // ClearPopup resets the edit's pointer only if it still refers to this window, so a newer pop-up
  // is not lost.
  if (owner_)
    owner_->ClearPopup(this);
  // Must stay last, as no member may be used after it. The object therefore has to be created with
  // new, as DoEvent does.
  delete this;
}

}  // namespace DuiLib
