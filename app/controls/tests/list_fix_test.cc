// The fixed-column list keeps its first columns in place while the rest
// scroll under them; a scrolled column beneath the fixed ones takes no
// click; the fixed width follows the visible fixed columns.
#include <gtest/gtest.h>

#include "app/controls/list_fix_ui.h"
#include "app/controls/tests/layout_test_util.h"

namespace {

using layouts_test::LayoutScene;

std::wstring FixList(const wchar_t* fix, bool hide_second = false) {
  std::wstring header;
  for (int i = 0; i < 5; ++i) {
    header += L"<ListHeaderItemFixEx name=\"h" + std::to_wstring(i) + L"\" width=\"100\"";
    if (hide_second && i == 1)
      header += L" visible=\"false\"";
    header += L"><Option name=\"sort" + std::to_wstring(i) + L"\"/></ListHeaderItemFixEx>";
  }
  std::wstring rows;
  for (int r = 0; r < 3; ++r) {
    rows += L"<ListContainerElement name=\"row" + std::to_wstring(r) + L"\" height=\"20\">";
    for (int c = 0; c < 5; ++c)
      rows += L"<Control name=\"c" + std::to_wstring(r) + std::to_wstring(c) + L"\"/>";
    rows += L"</ListContainerElement>";
  }
  return L"<ListFixEx name=\"l\" fixcolumns=\"" + std::wstring(fix) +
         L"\" hscrollbar=\"true\" width=\"250\">" + L"<ListHeaderFixEx height=\"24\">" + header +
         L"</ListHeaderFixEx>" + rows + L"</ListFixEx>";
}

TEST(ListFixExTest, FixedWidthFollowsVisibleFixedColumns) {
  struct Case {
    const wchar_t* fix;
    bool hide_second;
    int want;
  };
  const Case cases[] = {
      {L"0", false, 0}, {L"2", false, 201}, {L"2", true, 101}, {L"9", false, 501}};
  for (const Case& c : cases) {
    LayoutScene s(250, 200,
                  L"<HorizontalLayout>" + FixList(c.fix, c.hide_second) + L"</HorizontalLayout>");
    auto* list = s.Get<DuiLib::CListFixExUI>(L"l");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetFixedWidth(), c.want) << c.fix;
  }
}

TEST(ListFixExTest, ScrolledColumnsPassUnderTheFixedOnesAndTakeNoClick) {
  LayoutScene s(250, 200, L"<HorizontalLayout>" + FixList(L"2") + L"</HorizontalLayout>");
  auto* list = s.Get<DuiLib::CListFixExUI>(L"l");
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->GetHorizontalScrollBar(), nullptr);
  ASSERT_GT(list->GetScrollRange().cx, 0);
  list->SetScrollPos(SIZE{150, 0});
  ASSERT_EQ(list->GetScrollPos().cx, 150);
  // The first two header items stay; the third moved 150 to the left.
  EXPECT_EQ(s.pm.FindControl(L"h0")->GetPos().left, 0);
  EXPECT_EQ(s.pm.FindControl(L"h1")->GetPos().left, 100);
  EXPECT_EQ(s.pm.FindControl(L"h2")->GetPos().left, 50);
  // The cells follow their header items.
  EXPECT_EQ(s.pm.FindControl(L"c01")->GetPos().left, 100);
  EXPECT_EQ(s.pm.FindControl(L"c02")->GetPos().left, 50);
  s.Render();
  s.Save("list_fix_scrolled");
  // The third column's right edge (150) is under the fixed area: no clicks.
  EXPECT_FALSE(s.pm.FindControl(L"h2")->IsMouseEnabled());
  EXPECT_TRUE(s.pm.FindControl(L"h3")->IsMouseEnabled());
  // Hit testing at x = 120 finds the fixed column, not the one beneath.
  DuiLib::CControlUI* hit = s.pm.FindControl(POINT{120, 10});
  ASSERT_NE(hit, nullptr);
  EXPECT_TRUE(hit == s.pm.FindControl(L"h1") || hit == s.pm.FindControl(L"sort1"))
      << std::wstring(hit->GetName().GetData()).size();
  // Back to the start: everything takes clicks again after a paint.
  list->SetScrollPos(SIZE{0, 0});
  s.Render();
  EXPECT_TRUE(s.pm.FindControl(L"h2")->IsMouseEnabled());
  EXPECT_EQ(s.pm.FindControl(L"h2")->GetPos().left, 200);
}

}  // namespace
