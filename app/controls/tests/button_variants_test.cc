// The tip button makes its tip window once and places it under itself; the
// ex button and container report the mouse and clicks; the auto-height
// label follows its text's line count; the roll-text container announces
// only real moves; the drop-down keeps its owner selected when the owner
// was clicked.
#include <gtest/gtest.h>

#include "app/controls/button_variants_ui.h"
#include "app/controls/tests/layout_test_util.h"

namespace {

using charts_test::ChartWindow;
using charts_test::Pump;
using layouts_test::LayoutScene;

// Events go straight to the controls through Event, so the real cursor plays no part, and the
// notifications are queued until ProcessAsyncNotify runs.
TEST(ButtonTipExTest, TipIsMadeOnceAndPlacedUnderTheButton) {
  layouts_test::RegisterLayouts();
  ChartWindow window(charts_test::Window(
      400, 200,
      L"<HorizontalLayout height=\"30\"><ButtonTipEx name=\"b\" width=\"80\"/>"
      L"<ButtonTipEx name=\"off\" width=\"80\" enabled=\"false\"/></HorizontalLayout>"));
  ASSERT_NE(nullptr, window.Create(nullptr, L"w", WS_POPUP | WS_VISIBLE, 100, 100, 0, 400, 200));
  Pump();
  auto* b = static_cast<DuiLib::CButtonTipExUI*>(window.pm().FindControl(L"b"));
  ASSERT_NE(b, nullptr);
  // The layout has to be in place before the first mouse enter, because that event makes the tip
  // window from it.
  b->tip_layout = L"<Window size=\"120,40\"><VerticalLayout bkcolor=\"#FF202020\"/></Window>";
  DuiLib::TEventUI e;
  e.Type = DuiLib::UIEVENT_MOUSEENTER;
  e.pSender = b;
  b->Event(e);
  DuiLib::TipFrame* tip = b->GetTip();
  ASSERT_NE(tip, nullptr);
  ASSERT_NE(tip->GetHWND(), nullptr);
  EXPECT_TRUE(IsWindowVisible(tip->GetHWND()));
  e.Type = DuiLib::UIEVENT_MOUSELEAVE;
  b->Event(e);
  EXPECT_FALSE(IsWindowVisible(tip->GetHWND()));
  e.Type = DuiLib::UIEVENT_MOUSEENTER;
  b->Event(e);
  EXPECT_EQ(b->GetTip(), tip);  // Reused.
  // The queue is flushed before counting; two enters and one leave were sent to the enabled
  // button.
  window.pm().ProcessAsyncNotify();
  EXPECT_EQ(window.recorder.Count(L"mouseenter"), 2u);
  EXPECT_EQ(window.recorder.Count(L"mouseleave"), 1u);

  // The event still carries the mouse-enter type from above and only its sender changes. The
  // disabled button neither makes a tip nor adds to the two enters.
  auto* off = static_cast<DuiLib::CButtonTipExUI*>(window.pm().FindControl(L"off"));
  e.pSender = off;
  off->Event(e);
  window.pm().ProcessAsyncNotify();
  EXPECT_EQ(off->GetTip(), nullptr);
  EXPECT_EQ(window.recorder.Count(L"mouseenter"), 2u);
  DestroyWindow(window.GetHWND());
}

TEST(ButtonTipExTest, RightAlignedTipLinesUpWithTheButtonsRightEdge) {
  const RECT btn{100, 10, 180, 40};
  const RECT tip{0, 0, 200, 50};  // Wider than the button.
  // The point is the offset added to the button's rectangle, and the last argument chooses left
  // alignment. Right-aligned, the 200-pixel tip must end at 1000 + 180 = 1180, so it starts at
  // 980, left of the button's own edge at 1100. Vertically it sits 5 pixels below the button's
  // bottom: 500 + 40 + 5.
  const POINT right = DuiLib::CButtonTipExUI::TipPosition(btn, tip, POINT{1000, 500}, false);
  EXPECT_EQ(right.x + 200, 1000 + 180);
  EXPECT_EQ(right.y, 500 + 45);
  const POINT left = DuiLib::CButtonTipExUI::TipPosition(btn, tip, POINT{1000, 500}, true);
  EXPECT_EQ(left.x, 1100);
}

TEST(ButtonVariantsTest, ExButtonAndContainerReport) {
  LayoutScene s(
      300, 100,
      L"<HorizontalLayout><ButtonEx name=\"b\" width=\"50\"/><ContainerEx name=\"c\" width=\"50\"/>"
      L"<ButtonEx name=\"off\" width=\"50\" enabled=\"false\"/></HorizontalLayout>");
  auto* b = s.Get<DuiLib::CButtonExUI>(L"b");
  auto* c = s.Get<DuiLib::CContainerExUI>(L"c");
  auto* off = s.Get<DuiLib::CButtonExUI>(L"off");
  // The three controls are 50 pixels wide side by side, so x = 5, 55 and 105 fall in the button,
  // the container and the disabled button.
  s.Event(b, DuiLib::UIEVENT_MOUSEENTER, POINT{5, 5});
  s.Event(b, DuiLib::UIEVENT_MOUSELEAVE, POINT{500, 5});
  s.Event(off, DuiLib::UIEVENT_MOUSEENTER, POINT{105, 5});
  // A button-up alone, with no button-down before it, is enough for the container's click.
  s.Event(c, DuiLib::UIEVENT_BUTTONUP, POINT{55, 5});
  s.pm.ProcessAsyncNotify();
  // One enter, not two: the disabled button stays silent.
  EXPECT_EQ(s.recorder.Count(L"mouseenter"), 1u);
  EXPECT_EQ(s.recorder.Count(L"mouseleave"), 1u);
  EXPECT_EQ(s.recorder.Count(L"click"), 1u);
  EXPECT_EQ(std::wstring(b->GetClass()), L"HButtonExUI");
  EXPECT_EQ(c->GetInterface(L"containerex"), c);
}

TEST(ButtonVariantsTest, AutoHeightLabelFollowsItsLines) {
  // The upper-case "TRUE" must be accepted as well, which the IsAutoCalcHeight check confirms.
  LayoutScene s(300, 300,
                L"<VerticalLayout><AutoHeightLabel name=\"l\" width=\"120\" autocalcheight=\"TRUE\""
                L" wordbreak=\"true\" text=\"一\"/><Control/></VerticalLayout>");
  auto* l = s.Get<DuiLib::CAutoHeightLabelUI>(L"l");
  ASSERT_NE(l, nullptr);
  EXPECT_TRUE(l->IsAutoCalcHeight());
  const SIZE one = l->EstimateSize(SIZE{300, 300});
  EXPECT_EQ(one.cx, 120);
  // Forty characters cannot fit on one line of 120 pixels, so they wrap. The height is compared
  // with the one-line height instead of a fixed number, which keeps the test independent of font
  // metrics.
  l->SetText(L"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十");
  const SIZE many = l->EstimateSize(SIZE{300, 300});
  EXPECT_EQ(many.cx, 120);
  EXPECT_GT(many.cy, one.cy * 2);
  EXPECT_EQ(l->GetInterface(L"Button"), nullptr);
}

TEST(ButtonVariantsTest, RollTextContainerAnnouncesOnlyMoves) {
  DuiLib::CDaPanRollTextContainerUI c;
  int moves = 0;
  c.OnPosChanged += DuiLib::MakeDelegate(&moves, [&](void*) { return ++moves, true; });
  // The first call moves the control from its initial empty rectangle and counts; the identical
  // second call does not. The third changes only the width, from 100 to 120, and still counts.
  c.SetPos(RECT{0, 0, 100, 20});
  c.SetPos(RECT{0, 0, 100, 20});
  EXPECT_EQ(moves, 1);
  c.SetPos(RECT{0, 0, 120, 20});
  EXPECT_EQ(moves, 2);
}

TEST(DropDownListTest, ChoosingWritesTheOwnerAndAClickOnTheOwnerKeepsItSelected) {
  layouts_test::RegisterLayouts();
  ChartWindow window(
      charts_test::Window(300, 200, L"<Option name=\"o\" width=\"80\" height=\"30\"/>"));
  ASSERT_NE(nullptr, window.Create(nullptr, L"w", WS_POPUP | WS_VISIBLE, 0, 0, 0, 300, 200));
  Pump();
  auto* owner = static_cast<DuiLib::COptionUI*>(window.pm().FindControl(L"o"));
  ASSERT_NE(owner, nullptr);
  // Selected up front, so that the later OnLoseFocus calls have a selection to keep or take away.
  owner->Selected(true);
  DuiLib::CDropDownListWnd drop(owner,
                                L"<Window size=\"100,80\"><VerticalLayout><List name=\"list\">"
                                L"<ListLabelElement text=\"全部\" height=\"20\"/>"
                                L"<ListLabelElement text=\"三星\" height=\"20\"/></List>"
                                L"</VerticalLayout></Window>");
  ASSERT_NE(nullptr,
            drop.Create(window.GetHWND(), L"drop", WS_POPUP | WS_VISIBLE, 0, 0, 40, 100, 80));
  Pump();
  ASSERT_NE(drop.GetList(), nullptr);
  // Two rows of 20 pixels each.
  EXPECT_EQ(drop.GetItemsHeight(), 40);
  // The index is zero-based, so 1 is the second row; choosing also hides the drop-down.
  drop.OnItemSelect(1);
  EXPECT_EQ(std::wstring(owner->GetText().GetData()), L"三星");
  EXPECT_FALSE(IsWindowVisible(drop.GetHWND()));
  drop.OnItemSelect(7);  // No such item: nothing.
  EXPECT_EQ(std::wstring(owner->GetText().GetData()), L"三星");

  // OnLoseFocus decides by the real cursor position. SetCursorPos takes screen coordinates, hence
  // the conversion; (10, 10) lies inside the 80 x 30 option.
  POINT on_owner{10, 10};
  ClientToScreen(window.GetHWND(), &on_owner);
  SetCursorPos(on_owner.x, on_owner.y);
  drop.OnLoseFocus();
  EXPECT_TRUE(owner->IsSelected());
  // Still inside the 300 x 200 window but outside the option, so the owner loses its selection.
  POINT away{250, 150};
  ClientToScreen(window.GetHWND(), &away);
  SetCursorPos(away.x, away.y);
  drop.OnLoseFocus();
  EXPECT_FALSE(owner->IsSelected());
  // The drop-down goes first: destroying its owner window would destroy it too and leave this
  // handle stale.
  DestroyWindow(drop.GetHWND());
  DestroyWindow(window.GetHWND());
}

}  // namespace
