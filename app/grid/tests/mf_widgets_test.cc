// The window-less widget base, its event lists, the buttons and the
// process-wide tool-tip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/grid/grid_handler.h"
#include "app/grid/mf_base.h"
#include "app/grid/mf_button.h"
#include "app/grid/tests/grid_test_util.h"
#include "platform/duikit/render_engine.h"
#include "platform/duikit/tooltip_window.h"
#include "platform/gfx/recording_dc.h"

namespace {

using grid_test::HostWindow;

// Counts what the base routes to it.
class ProbeWidget : public CMFBase {
 public:
  int OnKeyDown(UINT vk, UINT, UINT) override {
    keys.push_back(vk);
    return 7;
  }
  int OnLButtonUp(int, int x, int y) override {
    ups.push_back(POINT{x, y});
    return 0;
  }
  std::vector<UINT> keys;
  std::vector<POINT> ups;
};

TEST(CMFBaseTest, UnpaintedWidgetShowsARedMarkerAndHiddenHostsPaintNothing) {
  HostWindow host(200, 100);
  CMFBase widget;
  ASSERT_EQ(0, widget.Create(10, 10, 50, 20, nullptr));
  ASSERT_EQ(1, widget.Create(10, 10, 50, 20, host.hwnd()));
  HDC dc = gfx::CreateRecordingDc(200, 100);
  widget.PaintToDC(dc);
  EXPECT_EQ(RGB(255, 0, 0), GetPixel(dc, 20, 15));
  EXPECT_EQ(RGB(0, 0, 0), GetPixel(dc, 5, 5));  // Outside the widget.

  // The host window hidden: nothing is painted and WM_PAINT answers 0.
  ShowWindow(host.hwnd(), SW_HIDE);
  HDC other = gfx::CreateRecordingDc(200, 100);
  widget.PaintToDC(other);
  EXPECT_EQ(RGB(0, 0, 0), GetPixel(other, 20, 15));
  EXPECT_EQ(0, widget.WndProc(WM_PAINT, 0, 0));
  DeleteDC(dc);
  DeleteDC(other);
}

TEST(CMFBaseTest, PaintIsClippedToTheClipRectangle) {
  HostWindow host(200, 100);
  CMFBase widget;
  widget.Create(10, 10, 50, 20, host.hwnd());
  widget.SetClipRect(RECT{30, 0, 200, 100});
  HDC dc = gfx::CreateRecordingDc(200, 100);
  widget.PaintToDC(dc);
  EXPECT_EQ(RGB(0, 0, 0), GetPixel(dc, 20, 15));
  EXPECT_EQ(RGB(255, 0, 0), GetPixel(dc, 40, 15));
  DeleteDC(dc);
}

TEST(CMFBaseTest, NavigationKeysReachEveryWidgetOtherKeysOnlyUnderTheCursor) {
  HostWindow host(200, 100);
  ProbeWidget widget;
  widget.Create(10, 10, 50, 20, host.hwnd());
  SetCursorPos(150, 80);  // Away from the widget.
  EXPECT_EQ(7, widget.WndProc(WM_KEYDOWN, VK_F5, 0));
  EXPECT_EQ(0, widget.WndProc(WM_KEYDOWN, 'X', 0));
  SetCursorPos(20, 15);
  EXPECT_EQ(7, widget.WndProc(WM_KEYDOWN, 'X', 0));
  EXPECT_EQ((std::vector<UINT>{VK_F5, 'X'}), widget.keys);
}

TEST(CMFBaseTest, ButtonUpReachesTheWidgetOutsideItsRectangle) {
  HostWindow host(200, 100);
  ProbeWidget widget;
  widget.Create(10, 10, 50, 20, host.hwnd());
  EXPECT_EQ(1, widget.WndProc(WM_LBUTTONUP, 0, MAKELPARAM(150, 80)));
  ASSERT_EQ(1u, widget.ups.size());
  EXPECT_EQ(150, widget.ups[0].x);
  widget.visible = 0;
  EXPECT_EQ(0, widget.WndProc(WM_LBUTTONUP, 0, MAKELPARAM(150, 80)));
}

struct Counter {
  void One(WPARAM, LPARAM) { ++one; }
  void Two(WPARAM w, LPARAM) { two += static_cast<int>(w); }
  int one = 0;
  int two = 0;
};

// AddHandler used to refuse only an identical handler pointer and made a
// new handler on every call, so a click registered twice fired twice.
TEST(GridHandlerTest, RegisteringTheSameObjectAndMethodTwiceFiresOnce) {
  Counter c, d;
  GridEventList list;
  EXPECT_TRUE(AddHandler(list, &Counter::One, &c));
  EXPECT_FALSE(AddHandler(list, &Counter::One, &c));
  EXPECT_TRUE(AddHandler(list, &Counter::Two, &c));
  EXPECT_TRUE(AddHandler(list, &Counter::One, &d));
  EXPECT_FALSE(AddHandler<Counter>(list, nullptr, &c));
  GridEventHandlers::Fire(list, 3, 0);
  EXPECT_EQ(1, c.one);
  EXPECT_EQ(3, c.two);
  EXPECT_EQ(1, d.one);
  RemoveHandlers(list, &c);
  GridEventHandlers::Fire(list, 3, 0);
  EXPECT_EQ(1, c.one);
  EXPECT_EQ(2, d.one);
}

class ButtonTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(grid_test::LoadSkin()); }
  void Move(CMFBase* b, int x, int y) { b->WndProc(WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); }
  HostWindow host_{300, 100};
};

TEST_F(ButtonTest, MovingFromOneButtonToAnotherPutsTheFirstBackFirst) {
  CMFButton a, b;
  a.Create(host_.hwnd(), 0, 0, 50, 20, "A");
  b.Create(host_.hwnd(), 60, 0, 50, 20, "B");
  Move(&a, 10, 10);
  EXPECT_EQ(CMFButton::kHover, a.state);
  EXPECT_EQ(&a, CMFButton::HotButton());
  // b hears the move first: a goes back to normal before b turns hover.
  Move(&b, 70, 10);
  EXPECT_EQ(CMFButton::kNormal, a.state);
  EXPECT_EQ(CMFButton::kHover, b.state);
  EXPECT_EQ(&b, CMFButton::HotButton());
  b.WndProc(WM_MOUSELEAVE, 0, MAKELPARAM(-5, -5));
  EXPECT_EQ(CMFButton::kNormal, b.state);
}

TEST_F(ButtonTest, EvntButtonClickFiresOnceWithIdAndCaptionAndEndsNormal) {
  struct Clicks {
    void On(WPARAM id, LPARAM text) {
      seen.push_back(std::to_wstring(id) + L":" + reinterpret_cast<const wchar_t*>(text));
    }
    std::vector<std::wstring> seen;
  } clicks;
  EvntButton b;
  b.Create(host_.hwnd(), 10, 10, 60, 20, "OK");
  b.id = 42;
  AddHandler(b.click_handlers, &Clicks::On, &clicks);
  AddHandler(b.click_handlers, &Clicks::On, &clicks);  // Registered once only.
  Move(&b, 20, 15);
  b.WndProc(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 15));
  EXPECT_EQ(CMFButton::kPressed, b.state);
  b.WndProc(WM_LBUTTONUP, 0, MAKELPARAM(20, 15));
  EXPECT_EQ((std::vector<std::wstring>{L"42:OK"}), clicks.seen);
  EXPECT_EQ(CMFButton::kNormal, b.state);
  // A release without a press fires nothing; one outside leaves it normal.
  b.WndProc(WM_LBUTTONUP, 0, MAKELPARAM(20, 15));
  b.WndProc(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 15));
  b.WndProc(WM_LBUTTONUP, 0, MAKELPARAM(200, 90));
  EXPECT_EQ(1u, clicks.seen.size());
  EXPECT_EQ(CMFButton::kNormal, b.state);
}

TEST_F(ButtonTest, DisabledEvntButtonSwallowsTheMouseAndNeverFires) {
  int fired = 0;
  struct F {
    int* n;
    void On(WPARAM, LPARAM) { ++*n; }
  } f{&fired};
  EvntButton b;
  b.Create(host_.hwnd(), 10, 10, 60, 20, "X");
  AddHandler(b.click_handlers, &F::On, &f);
  b.enabled = 0;
  EXPECT_EQ(1, b.WndProc(WM_MOUSEMOVE, 0, MAKELPARAM(20, 15)));
  EXPECT_EQ(1, b.WndProc(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 15)));
  EXPECT_EQ(1, b.WndProc(WM_LBUTTONUP, 0, MAKELPARAM(20, 15)));
  EXPECT_EQ(CMFButton::kNormal, b.state);
  EXPECT_EQ(0, fired);
  b.show_disabled_mask = 1;
  HDC dc = gfx::CreateRecordingDc(300, 100);
  b.Draw(dc, 0, 0);
  bool masked = false;
  for (const gfx::DcOp& op : gfx::TakeRecordedOps(dc))
    masked |= op.kind == gfx::DcOp::kPlusFill && op.alpha == 190 && op.color == RGB(166, 166, 166);
  EXPECT_TRUE(masked);
  DeleteDC(dc);
}

TEST_F(ButtonTest, HoverShowsTheKitDrawnToolTipAndLeavingHidesIt) {
  EvntButton b;
  b.Create(host_.hwnd(), 10, 10, 60, 20, "T");
  b.SetTipText(L"恢复默认排序");
  b.SetTipText(L"");  // Ignored.
  Move(&b, 20, 15);
  HWND tip = CMFButton::ToolTipWindow();
  ASSERT_NE(nullptr, tip);
  wchar_t class_name[64] = {};
  GetClassNameW(tip, class_name, 64);
  EXPECT_STREQ(TOOLTIPS_CLASSW, class_name);
  EXPECT_TRUE(IsWindowVisible(tip));
  wchar_t text[64] = {};
  TOOLINFOW info{};
  info.hwnd = host_.hwnd();
  info.uId = reinterpret_cast<UINT_PTR>(host_.hwnd());
  info.lpszText = text;
  SendMessageW(tip, TTM_GETTEXTW, 64, reinterpret_cast<LPARAM>(&info));
  EXPECT_STREQ(L"恢复默认排序", text);
  Move(&b, 250, 90);
  EXPECT_FALSE(IsWindowVisible(tip));

  // A new button replaces the tool-tip window: the old one is destroyed,
  // not left behind.
  CMFButton another;
  EXPECT_FALSE(IsWindow(tip));
  EXPECT_EQ(nullptr, CMFButton::ToolTipWindow());
}

TEST_F(ButtonTest, GridButtonDrawsTheSpriteCellOfItsLookOrItsFace) {
  GridButton b;
  b.Create(host_.hwnd(), 0, 0, 35, 15, nullptr);
  HDC dc = gfx::CreateRecordingDc(40, 20);
  b.Draw(dc, 0, 0);
  EXPECT_EQ(RGB(48, 48, 48), GetPixel(dc, 5, 5));  // The normal face.
  b.checked = 1;
  b.Draw(dc, 0, 0);
  EXPECT_EQ(RGB(96, 96, 96), GetPixel(dc, 5, 5));
  // With an image, the checked look takes its source cell: the descending
  // arrow's green at the second cell.
  b.image_checked = DuiLib::CRenderEngine::GetSkinImage(L"common\\grid_arrow.png");
  ASSERT_NE(nullptr, b.image_checked);
  b.source_checked = RECT{7, 0, 14, 9};
  b.Draw(dc, 0, 0);
  EXPECT_EQ(RGB(0x31, 0xed, 0x24), GetPixel(dc, 3, 8));  // The arrow's shaft.
  EXPECT_EQ(RGB(28, 29, 33), GetPixel(dc, 20, 12));      // Outside the cell.
  DeleteDC(dc);
}

}  // namespace
