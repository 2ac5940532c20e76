// The key lists keep Page Up/Down only when focused, visible and under the
// mouse and move one selection by arrow keys; the tick list scrolls line by
// line with a following hot row; rows select on right clicks (not on the
// program's own ones) and announce width changes; the menu element reuses
// its submenu window and announces it each time.
#include <gtest/gtest.h>

#include "app/controls/list_controls_ui.h"
#include "app/controls/tests/layout_test_util.h"

namespace {

using charts_test::ChartWindow;
using charts_test::Pump;
using layouts_test::LayoutScene;

std::wstring Rows(const wchar_t* row_tag, int n, int height) {
  std::wstring out;
  for (int i = 0; i < n; ++i)
    out += std::wstring(L"<") + row_tag + L" name=\"r" + std::to_wstring(i) + L"\" height=\"" +
           std::to_wstring(height) + L"\"/>";
  return out;
}

TEST(KeyListTest, PageKeysAreTakenOnlyWhenFocusedVisibleAndUnderTheMouse) {
  ChartWindow window(charts_test::Window(300, 300, L""));
  ASSERT_NE(nullptr, window.Create(nullptr, L"w", WS_POPUP | WS_VISIBLE, 0, 0, 0, 300, 300));
  Pump();
  auto* list = new DuiLib::CListScrollFocusUI;
  list->SetFixedHeight(200);
  static_cast<DuiLib::CContainerUI*>(window.pm().FindControl(L"root"))->Add(list);
  window.pm().UpdateLayout();
  POINT inside{50, 50};
  ClientToScreen(window.GetHWND(), &inside);
  POINT outside{50, 250};
  ClientToScreen(window.GetHWND(), &outside);

  SetCursorPos(inside.x, inside.y);
  EXPECT_TRUE(list->OnShortcut(DuiLib::kShortcutPageUp));  // Not focused.
  list->SetFocus();
  ASSERT_TRUE(list->IsFocused());
  EXPECT_FALSE(list->OnShortcut(DuiLib::kShortcutPageUp));
  EXPECT_FALSE(list->OnShortcut(DuiLib::kShortcutPageDown));
  EXPECT_TRUE(list->OnShortcut(7));  // Other ids pass.
  SetCursorPos(outside.x, outside.y);
  EXPECT_TRUE(list->OnShortcut(DuiLib::kShortcutPageUp));
  SetCursorPos(inside.x, inside.y);
  list->SetVisible(false);
  EXPECT_TRUE(list->OnShortcut(DuiLib::kShortcutPageUp));
  DestroyWindow(window.GetHWND());
}

TEST(KeyListTest, ArrowsMoveOneSelectionAndStopAtTheEnds) {
  // The window's builder callback makes this list; here it is made by code.
  LayoutScene s(200, 200, L"");
  auto* root = static_cast<DuiLib::CContainerUI*>(s.root);
  auto* list = new DuiLib::CListScrollFocusUI;
  root->Add(list);
  for (int i = 0; i < 3; ++i) {
    auto* row = new DuiLib::CListContainerElementUI;
    row->SetFixedHeight(20);
    list->Add(row);
  }
  s.pm.UpdateLayout();
  s.recorder.log.clear();
  ASSERT_TRUE(list->SelectItem(2));
  EXPECT_EQ(s.recorder.Count(L"itemselect"), 1u);
  DuiLib::TEventUI key;
  key.Type = DuiLib::UIEVENT_KEYDOWN;
  key.chKey = VK_DOWN;
  list->DoEvent(key);
  EXPECT_EQ(list->GetCurSel(), 2);  // The last stays.
  key.chKey = VK_UP;
  list->DoEvent(key);
  list->DoEvent(key);
  list->DoEvent(key);
  EXPECT_EQ(list->GetCurSel(), 0);  // Item 0 stays.
  EXPECT_EQ(list->GetSelectedItems().size(), 1u);
  EXPECT_FALSE(list->SelectItem(-1));
  EXPECT_FALSE(list->SelectItem(9));
}

TEST(TickListTest, ArrowAndWheelScrollALineAndTheHotRowFollows) {
  LayoutScene s(200, 100,
                L"<TickList name=\"t\" vscrollbar=\"true\" height=\"100\">" +
                    Rows(L"TickListContainerElement", 10, 20) + L"</TickList>");
  auto* list = s.Get<DuiLib::CTickListUI>(L"t");
  ASSERT_NE(list, nullptr);
  ASSERT_GT(list->GetScrollRange().cy, 0);
  EXPECT_EQ(list->GetLastState8Row(), -1);
  s.recorder.log.clear();
  DuiLib::TEventUI wheel;
  wheel.Type = DuiLib::UIEVENT_SCROLLWHEEL;
  wheel.wParam = 1;  // A step down.
  list->DoEvent(wheel);
  ASSERT_EQ(s.recorder.Count(L"mousewheel"), 1u);
  EXPECT_EQ(s.recorder.log.back().wparam, 0u);
  const int line = list->GetScrollPos().cy;
  ASSERT_GT(line, 0);
  EXPECT_EQ(list->GetLastState8Row(), 0);  // No hot row: row 0 becomes hot.
  list->DoEvent(wheel);
  EXPECT_EQ(list->GetLastState8Row(), 1);
  // Up from a position of at least one line clears every row but the new hot.
  DuiLib::TEventUI key;
  key.Type = DuiLib::UIEVENT_KEYDOWN;
  key.chKey = VK_UP;
  list->DoEvent(key);
  auto last_wheel = [&] {
    for (auto it = s.recorder.log.rbegin(); it != s.recorder.log.rend(); ++it)
      if (it->type == L"mousewheel")
        return it->wparam;
    return WPARAM(99);
  };
  EXPECT_EQ(last_wheel(), 1u);
  EXPECT_EQ(list->GetLastState8Row(), 0);
  // At the bottom the arrow still reports but nothing moves.
  list->SetScrollPos(SIZE{0, list->GetScrollRange().cy});
  const int hot = list->GetLastState8Row();
  key.chKey = VK_DOWN;
  const size_t before = s.recorder.Count(L"mousewheel");
  list->DoEvent(key);
  EXPECT_EQ(s.recorder.Count(L"mousewheel"), before + 1);
  EXPECT_EQ(list->GetLastState8Row(), hot);
  // A double click on a row reaches the list.
  auto* row = s.Get<DuiLib::CTickListContainerElementUI>(L"r3");
  row->SetAttribute(L"drawselectedbk", L"false");
  EXPECT_FALSE(row->no_background);
  EXPECT_TRUE(row->selected_background);
  s.Event(row, DuiLib::UIEVENT_DBLCLICK, POINT{5, 5});
  EXPECT_EQ(s.recorder.Count(L"dbclick"), 1u);
}

TEST(ListRowExTest, RightClickSelectsThroughTheOwnerAndWidthChangesAreAnnounced) {
  LayoutScene s(
      200, 200,
      L"<List name=\"l\">" + Rows(L"ListContainerElementEx", 3, 20) +
          L"<ListContainerElementEx name=\"off\" height=\"20\" enabled=\"false\"/></List>");
  auto* list = s.Get<DuiLib::CListUI>(L"l");
  auto* r0 = s.Get<DuiLib::CListContainerElementExUI>(L"r0");
  auto* r1 = s.Get<DuiLib::CListContainerElementExUI>(L"r1");
  ASSERT_TRUE(list && r0 && r1);
  list->SetMultiSelect(true);
  list->SelectMultiItem(0);
  list->SelectMultiItem(1);
  s.recorder.log.clear();
  DuiLib::TEventUI e;
  e.Type = DuiLib::UIEVENT_RBUTTONUP;
  e.pSender = r1;
  e.ptMouse = POINT{5, 25};
  r1->Event(e);
  // Already selected: the others are cleared, it stays.
  EXPECT_TRUE(r1->IsSelected());
  EXPECT_FALSE(r0->IsSelected());
  EXPECT_EQ(s.recorder.Count(L"itemrclick"), 1u);
  // Not selected: selected as a left click would.
  auto* r2 = s.Get<DuiLib::CListContainerElementExUI>(L"r2");
  e.pSender = r2;
  r2->Event(e);
  EXPECT_TRUE(r2->IsSelected());
  EXPECT_EQ(list->GetCurSel(), 2);
  // A disabled row stays silent.
  auto* off = s.Get<DuiLib::CListContainerElementExUI>(L"off");
  s.recorder.log.clear();
  e.pSender = off;
  off->Event(e);
  s.Event(off, DuiLib::UIEVENT_DBLCLICK, POINT{5, 65});
  EXPECT_EQ(s.recorder.Count(L"itemrclick"), 0u);
  EXPECT_EQ(s.recorder.Count(L"dbclick"), 0u);

  int changes = 0;
  r0->OnSizeChanged += DuiLib::MakeDelegate(&changes, [&](void*) { return ++changes, true; });
  s.pm.UpdateLayout();
  r0->SetPos(r0->GetPos());
  EXPECT_EQ(changes, 0);
  RECT wider = r0->GetPos();
  wider.right += 30;
  r0->SetPos(wider);
  EXPECT_EQ(changes, 1);
  r0->SetUserValue(L"code", std::wstring(L"600000"));
  ASSERT_NE(r0->GetUserValue(L"code"), nullptr);
  EXPECT_EQ(std::get<std::wstring>(*r0->GetUserValue(L"code")), L"600000");
  EXPECT_EQ(r0->GetUserValue(L"none"), nullptr);
}

TEST(MenuElementExTest, SelectedImageFlagIsExactAndTheSubmenuIsReused) {
  layouts_test::RegisterLayouts();
  ChartWindow window(charts_test::Window(300, 300,
                                         L"<Menu name=\"m\"><MenuElementEx name=\"e\" "
                                         L"height=\"24\" text=\"更多\" drawselectedimage=\"TRUE\"/>"
                                         L"</Menu>"));
  ASSERT_NE(nullptr, window.Create(nullptr, L"w", WS_POPUP | WS_VISIBLE, 0, 0, 0, 300, 300));
  Pump();
  auto* e = static_cast<DuiLib::CMenuElementExUI*>(window.pm().FindControl(L"e"));
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(e->DrawsSelectedImage());  // Only exactly "true" sets it.
  e->SetAttribute(L"drawselectedimage", L"true");
  EXPECT_TRUE(e->DrawsSelectedImage());
  window.recorder.log.clear();
  e->CreateMenuWnd();
  DuiLib::CMenuWnd* first = e->GetMenuWnd();
  ASSERT_NE(first, nullptr);
  e->CreateMenuWnd();
  EXPECT_EQ(e->GetMenuWnd(), first);
  window.pm().ProcessAsyncNotify();
  ASSERT_EQ(window.recorder.Count(L"POP_CHILD_MENU"), 2u);
  EXPECT_EQ(window.recorder.log.back().wparam, reinterpret_cast<WPARAM>(first));
  EXPECT_EQ(e->GetInterface(L"menuelement"), e);
  DestroyWindow(first->GetHWND());
  Pump();
  DestroyWindow(window.GetHWND());
}

}  // namespace
