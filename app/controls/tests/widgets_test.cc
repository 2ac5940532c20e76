// The page record, the date helpers and day states of the calendar, the
// date edit's value and trading days, and the option variants' groups and
// notifications.
#include <gtest/gtest.h>

#include "app/controls/date_time_ex_ui.h"
#include "app/controls/option_controls.h"
#include "app/controls/paging_info.h"
#include "app/controls/tests/layout_test_util.h"

namespace {

using layouts_test::LayoutScene;

// The strip holds up to ten page numbers, from five before the current page to four after it: page
// 12 gives 7 to 16. At the start it is held at page 1, so page 5 gives 1 to 10 just as page 6
// does, and 1000 rows have only five pages to show.
TEST(PagingInfoTest, ButtonsFollowTheCurrentPage) {
  struct Case {
    int current, total, first, last;
  };
  // 30 pages of 200 rows.
  const Case cases[] = {{12, 6000, 7, 16}, {26, 6000, 21, 30}, {25, 6000, 20, 29},
                        {6, 6000, 1, 10},  {5, 6000, 1, 10},   {1, 1000, 1, 5}};
  for (const Case& c : cases) {
    PagingInfo p;
    p.SetPage(c.current, c.total);
    ASSERT_FALSE(p.page_numbers.empty()) << c.current;
    EXPECT_EQ(p.page_numbers.front(), c.first) << c.current;
    EXPECT_EQ(p.page_numbers.back(), c.last) << c.current;
    EXPECT_EQ(p.first_shown, c.first);
    EXPECT_EQ(p.last_shown, c.last);
    // Both ends count, so 7 to 16 must hold ten numbers; a missing or repeated one would change
    // the size.
    EXPECT_EQ(static_cast<int>(p.page_numbers.size()), c.last - c.first + 1);
  }
}

TEST(PagingInfoTest, EmptyListsSinglePagesAndCounts) {
  PagingInfo empty;
  // No rows make zero pages rather than one blank page, yet the record still counts as being on
  // the last page.
  empty.SetPage(1, 0);
  EXPECT_EQ(empty.page_count, 0);
  EXPECT_TRUE(empty.page_numbers.empty());
  EXPECT_TRUE(empty.is_last);

  PagingInfo three;
  // 401 rows at 200 a page fill two pages and leave one row over, which needs a third.
  three.SetPage(2, 401);
  EXPECT_EQ(three.page_count, 3);
  EXPECT_EQ(three.previous_page, 1);
  EXPECT_EQ(three.next_page, 3);

  // Page 1 of 1 keeps the neighbours it had.
  three.SetPage(1, 150);
  EXPECT_EQ(three.page_count, 1);
  // Only these flags say that there is no neighbour. The numbers 1 and 3 below are left from the
  // call before, so a reader must check the flags before using them.
  EXPECT_FALSE(three.has_previous);
  EXPECT_FALSE(three.has_next);
  EXPECT_TRUE(three.is_first);
  EXPECT_TRUE(three.is_last);
  EXPECT_EQ(three.previous_page, 1);
  EXPECT_EQ(three.next_page, 3);
  three.Clear();
  EXPECT_TRUE(three.page_numbers.empty());
}

// Weekdays run from 0 for Sunday to 6 for Saturday: 1 October 2023 gives 0 and 19 December 2026
// gives 6. Month 0, month 13 and day 32 give -1 instead of rolling over into a neighbouring month.
TEST(CalendarTest, DayOfWeekAndDaysInMonth) {
  struct Day {
    int y, m, d, want;
  };
  const Day days[] = {{2026, 12, 19, 6}, {2000, 1, 1, 6},   {2024, 2, 29, 4},
                      {1900, 3, 1, 4},   {2023, 10, 1, 0},  {2024, 1, 1, 1},
                      {2024, 13, 1, -1}, {2024, 1, 32, -1}, {2024, 0, 5, -1}};
  for (const Day& d : days)
    EXPECT_EQ(DuiLib::DayOfWeek(d.y, d.m, d.d), d.want) << d.y << "-" << d.m << "-" << d.d;
  // A century year is a leap year only when 400 divides it, so February has 29 days in 2000 but 28
  // in 1900, though 4 divides both.
  EXPECT_EQ(DuiLib::DaysInMonth(2000, 2), 29);
  EXPECT_EQ(DuiLib::DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DuiLib::DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DuiLib::DaysInMonth(2023, 2), 28);
  EXPECT_EQ(DuiLib::DaysInMonth(2023, 4), 30);
  EXPECT_EQ(DuiLib::DaysInMonth(2023, 12), 31);
}

// Fields other than the date stay zero, wDayOfWeek included, so that field reads 0 even for the
// Wednesday used below.
SYSTEMTIME Day(int y, int m, int d) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(y);
  st.wMonth = static_cast<WORD>(m);
  st.wDay = static_cast<WORD>(d);
  return st;
}

TEST(CalendarTest, DayStatesFollowListsAndFlags) {
  DuiLib::CDateTimeExUI edit;
  const SYSTEMTIME today = Day(2024, 6, 12);  // A Wednesday.
  // Empty trading list: everything up to today.
  EXPECT_TRUE(edit.IsDayEnabled(2024, 6, 8, today));  // Saturday.
  EXPECT_TRUE(edit.IsDayEnabled(2024, 6, 12, today));
  EXPECT_FALSE(edit.IsDayEnabled(2024, 6, 13, today));  // Future.
  // The stop at today is a flag that starts out on; with it off, 1 July passes although today is
  // 12 June.
  edit.no_future_days = false;
  EXPECT_TRUE(edit.IsDayEnabled(2024, 7, 1, today));
  // Saturday 8 June passed above; with this flag on, it and Sunday 9 June are refused.
  edit.no_weekends = true;
  EXPECT_FALSE(edit.IsDayEnabled(2024, 6, 8, today));
  EXPECT_FALSE(edit.IsDayEnabled(2024, 6, 9, today));
  // 11 June is a past Tuesday that neither flag rules out, so only the exclusion list can refuse
  // it.
  edit.excluded_days.push_back(Day(2024, 6, 11));
  EXPECT_FALSE(edit.IsDayEnabled(2024, 6, 11, today));
  // Once the trading list has entries it works as an allow list: Friday 7 June is refused for
  // being absent. The weekend rule still applies on top, so being listed does not admit Saturday 8
  // June.
  edit.trading_days = {Day(2024, 6, 10), Day(2024, 6, 8)};
  EXPECT_TRUE(edit.IsDayEnabled(2024, 6, 10, today));
  EXPECT_FALSE(edit.IsDayEnabled(2024, 6, 7, today));  // Not a trading day.
  EXPECT_FALSE(edit.IsDayEnabled(2024, 6, 8, today));  // Listed but a weekend.
}

TEST(CalendarTest, PopupOpensBelowOrAboveTheEdit) {
  const RECT edit{300, 500, 400, 524};
  // The popup lines up with the edit's right edge: 400 - 250 = 150. Below the edit it ends at 524
  // + 220 = 744, which fits within 1000.
  const RECT below = DuiLib::PlaceCalendar(edit, SIZE{250, 220}, 1000);
  EXPECT_EQ(below.left, 150);
  EXPECT_EQ(below.top, 524);
  // With the limit at 700 the same 744 no longer fits, so the popup ends at the edit's top, 500,
  // and starts at 500 - 220 = 280.
  const RECT above = DuiLib::PlaceCalendar(edit, SIZE{250, 220}, 700);
  EXPECT_EQ(above.bottom, 500);
  EXPECT_EQ(above.top, 280);
}

TEST(DateTimeExTest, TextValueAndTradeDays) {
  DuiLib::CDateTimeExUI edit;
  edit.SetTime(Day(2024, 3, 5), false);
  EXPECT_EQ(std::wstring(edit.GetText().GetData()), L"2024-03-05");
  EXPECT_EQ(edit.GetDateValue(), 20240305);
  // The value follows the text as typed, its three parts joined digit by digit: 2024, 3 and 5 give
  // 202435, which is smaller than any padded date of that year.
  edit.SetText(L"2024-3-5");
  EXPECT_EQ(edit.GetDateValue(), 202435);  // No padding is added.
  // Two parts, or four as below, do not make a date, and the result is 0 rather than a partial
  // number.
  edit.SetText(L"2024-03");
  EXPECT_EQ(edit.GetDateValue(), 0);
  edit.SetText(L"2024-03-05-01");
  EXPECT_EQ(edit.GetDateValue(), 0);

  // One entry without its last: nothing appended, the date unchanged, but
  // the control is enabled.
  DuiLib::CDateTimeExUI::SetTradeDaySource([] { return std::vector<int32_t>{20240607}; });
  // The texts above left no valid date, so a known one is set first. Disabling the control then
  // lets the IsEnabled check prove that the load turned it on.
  edit.SetTime(Day(2024, 3, 5), false);
  edit.SetEnabled(false);
  edit.LoadTradeDays(true);
  EXPECT_TRUE(edit.trading_days.empty());
  EXPECT_EQ(edit.GetTime().wDay, 5);
  EXPECT_TRUE(edit.IsEnabled());
  // Several: all appended, the last shown.
  DuiLib::CDateTimeExUI::SetTradeDaySource([] {
    return std::vector<int32_t>{20240605, 20240606, 20240607};
  });
  edit.LoadTradeDays(false);
  ASSERT_EQ(edit.trading_days.size(), 3u);
  EXPECT_EQ(edit.GetDateValue(), 20240607);
  // The source is set on the class, not on one control, so it is cleared here to keep later tests
  // from reading these dates.
  DuiLib::CDateTimeExUI::SetTradeDaySource(nullptr);
  EXPECT_EQ(edit.GetInterface(L"Button"), nullptr);
  EXPECT_EQ(edit.GetInterface(L"Label"), &edit);
}

TEST(ContainerOptionTest, GroupSelectsOneAndTellsTheOthers) {
  LayoutScene s(
      300, 40,
      L"<HorizontalLayout><ContainerOption name=\"a\" group=\"g\" selected=\"true\"/>"
      L"<ContainerOption name=\"b\" group=\"g\"/><ContainerOption name=\"c\" group=\"g\"/>"
      L"<ContainerOption name=\"solo\"/></HorizontalLayout>");
  auto* a = s.Get<DuiLib::CContainerOptionUI>(L"a");
  auto* b = s.Get<DuiLib::CContainerOptionUI>(L"b");
  auto* c = s.Get<DuiLib::CContainerOptionUI>(L"c");
  ASSERT_TRUE(a && b && c);
  // Dropping what was logged so far makes the size check below count the click alone.
  s.recorder.log.clear();
  const RECT rb = b->GetPos();
  s.Event(b, DuiLib::UIEVENT_BUTTONUP, POINT{rb.left + 2, rb.top + 2});
  EXPECT_TRUE(b->IsSelected());
  EXPECT_FALSE(a->IsSelected());
  EXPECT_FALSE(c->IsSelected());
  // killfocus for each other member, then selectchanged for b.
  ASSERT_EQ(s.recorder.log.size(), 1u + 0u) << "killfocus is filtered by the recorder";
  EXPECT_EQ(s.recorder.log.back().type, L"selectchanged");

  // Without a group a click toggles, both ways notified.
  auto* solo = s.Get<DuiLib::CContainerOptionUI>(L"solo");
  const RECT rs = solo->GetPos();
  s.recorder.log.clear();
  s.Event(solo, DuiLib::UIEVENT_BUTTONUP, POINT{rs.left + 1, rs.top + 1});
  // The first release selects and the second clears, which leaves the option unselected after two
  // notifications.
  s.Event(solo, DuiLib::UIEVENT_BUTTONUP, POINT{rs.left + 1, rs.top + 1});
  EXPECT_FALSE(solo->IsSelected());
  EXPECT_EQ(s.recorder.Count(L"selectchanged"), 2u);
  // A release outside only repaints.
  s.Event(solo, DuiLib::UIEVENT_BUTTONUP, POINT{rs.right + 50, rs.top + 1});
  EXPECT_FALSE(solo->IsSelected());

  // Moving between groups.
  b->SetGroup(L"h");
  // Entering h must also take b out of g, leaving a and c there.
  EXPECT_EQ(s.pm.GetOptionGroup(L"g")->size(), 2u);
  EXPECT_EQ(s.pm.GetOptionGroup(L"h")->size(), 1u);
  // Naming the same group again must not enter b twice, or the size would be 2.
  b->SetGroup(L"h");
  EXPECT_EQ(s.pm.GetOptionGroup(L"h")->size(), 1u);
}

TEST(ContainerOptionTest, SelectedColourWinsOverHover) {
  LayoutScene s(100, 40,
                L"<HorizontalLayout><ContainerOption name=\"o\" bkcolor=\"#FF000000\" "
                L"selectedbkcolor=\"#FFFF0000\""
                L" hoveredbkcolor=\"#FF00FF00\"/></HorizontalLayout>");
  auto* o = s.Get<DuiLib::CContainerOptionUI>(L"o");
  s.Event(o, DuiLib::UIEVENT_MOUSEENTER, POINT{5, 5});
  s.Render();
  EXPECT_EQ(s.Color(50, 20), 0x00FF00u);
  // No mouse-leave is sent, so the option is still hovered when it is selected; red in place of
  // green shows which colour has priority.
  o->Selected(true);
  s.Render();
  EXPECT_EQ(s.Color(50, 20), 0xFF0000u);
}

TEST(OptionSelectNoEventTest, SilentSelectionInAndOutOfGroups) {
  LayoutScene s(300, 40,
                L"<HorizontalLayout><OptionSelectNoEvent name=\"a\" group=\"z\" selected=\"true\"/>"
                L"<OptionSelectNoEvent name=\"b\" group=\"z\"/><OptionSelectNoEvent name=\"free\"/>"
                L"</HorizontalLayout>");
  auto* a = s.Get<DuiLib::COptionSelectNoEventUI>(L"a");
  auto* b = s.Get<DuiLib::COptionSelectNoEventUI>(L"b");
  auto* free = s.Get<DuiLib::COptionSelectNoEventUI>(L"free");
  ASSERT_TRUE(a && b && free);
  ASSERT_TRUE(a->IsSelected());
  s.recorder.log.clear();
  // The second argument decides whether "selectchanged" goes out. The group rule holds either way,
  // so a is cleared with nothing logged.
  b->Select(true, false);
  EXPECT_TRUE(b->IsSelected());
  EXPECT_FALSE(a->IsSelected());
  EXPECT_TRUE(s.recorder.log.empty());
  // A group member can be cleared directly, which leaves group z with nothing selected.
  b->Select(false, false);
  EXPECT_FALSE(b->IsSelected());
  EXPECT_TRUE(s.recorder.log.empty());
  a->Select(true, true);
  EXPECT_EQ(s.recorder.Count(L"selectchanged"), 1u);
  // Outside a group both directions notify: one from a and two from free make 3.
  free->Select(true, true);
  free->Select(false, true);
  EXPECT_EQ(s.recorder.Count(L"selectchanged"), 3u);
  EXPECT_NE(a->GetInterface(L"Option"), nullptr);
  EXPECT_EQ(std::wstring(a->GetClass()), L"OptionSelectNoEventUI");
}

}  // namespace
