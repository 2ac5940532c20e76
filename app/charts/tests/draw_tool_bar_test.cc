// The drawing tool bars and pickers with real kit windows (headless): clicks
// are injected at the controls, the colour dialog is the scripted fake, and
// the modal windows are answered by clicks from a timer.
#include "app/charts/drawing/draw_tool_bar.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "app/charts/drawing/confirm_delete_wnd.h"
#include "app/charts/drawing/draw_text.h"
#include "app/charts/drawing/draw_tools.h"
#include "app/charts/drawing/select_tools_menu_wnd.h"
#include "app/charts/drawing/set_text_wnd.h"
#include "app/charts/tests/drawing_test_util.h"
#include "platform/desktop/color_dialog.h"
#include "platform/duikit/control_ui.h"
#include "platform/duikit/edit_ui.h"
#include "platform/duikit/menu_ui.h"
#include "platform/winc/headless.h"

namespace {

using drawing_test::DrawFixture;
using drawing_test::PumpMessages;

// GetPos answers in client coordinates, the same ones InjectMouse is given, so the midpoint can be
// clicked directly. The control must have been laid out first, which is why callers run
// UpdateLayout before asking.
POINT Center(DuiLib::CControlUI* c) {
  const RECT& r = c->GetPos();
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The move comes first so that the pointer is over the control before the press. MK_LBUTTON goes
// only with the press: by the time of WM_LBUTTONUP the button no longer counts as held.
void ClickAt(HWND hwnd, POINT pt) {
  winc::headless::InjectMouse(hwnd, WM_MOUSEMOVE, pt);
  winc::headless::InjectMouse(hwnd, WM_LBUTTONDOWN, pt, MK_LBUTTON);
  winc::headless::InjectMouse(hwnd, WM_LBUTTONUP, pt);
}

// Runs |work| from a timer while a modal loop waits.
std::function<void()>* g_later = nullptr;
// There is a single slot: a second call before the timer fires replaces the pending work. The slot
// is static because the work runs after this function has returned, and it is reached through
// g_later because a lambda passed as a plain TIMERPROC cannot capture anything. Call this before
// the action that opens the modal window, as that action does not return until the window is
// answered.
void Later(std::function<void()> work) {
  static std::function<void()> slot;
  slot = std::move(work);
  g_later = &slot;
  SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR id, DWORD) {
    // Windows timers repeat, so this one is stopped before the work runs; otherwise it could fire
    // again while the work is still going.
    KillTimer(nullptr, id);
    if (g_later && *g_later) {
      // The work is moved out and the pointer cleared before the call, so work that itself calls
      // Later does not overwrite the function being executed.
      auto work = std::move(*g_later);
      *g_later = nullptr;
      work();
    }
  });
}

// Clicks the control |name| of a kit window once it is laid out.
void ClickInWindow(DuiLib::WindowImplBase* wnd, const wchar_t* name) {
  // A failed ASSERT leaves only this helper, not the calling test, so the caller's next lines
  // still run.
  ASSERT_NE(nullptr, wnd);
  wnd->GetPaintManager()->UpdateLayout();
  DuiLib::CControlUI* c = wnd->GetPaintManager()->FindControl(name);
  ASSERT_NE(nullptr, c) << name;
  ClickAt(wnd->GetHWND(), Center(c));
}

// Connects a real tool bar window to the manager of a DrawFixture, with a plain window standing
// for the chart. Tests drive the bar through injected clicks, window messages or direct calls,
// then read the result from both the manager and the controls.
class DrawToolBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(drawing_test::LoadSkin());
    colors_ = desktop::InstallFakeColorDialog();
    chart_ = drawing_test::MakePlainWindow();
    // The confirm and text windows take their owner from this host; the tests below compare that
    // owner with chart_.
    f_.map().set_host(chart_);
    ASSERT_NE(nullptr, bar_.Create(nullptr));
    bar_.AttachManager(&m());
    bar_.UpdateColorWidthButtons();
    PumpMessages();
    bar_.GetPaintManager()->UpdateLayout();
    // Painting gives the manager its pane, which the tests that press the mouse on the chart
    // depend on.
    f_.Paint();
  }
  // The bar lets go of the manager before any window is destroyed, and the fake dialog is
  // uninstalled so that it does not stay in place for later tests. The last pump handles messages
  // left over from the destruction.
  void TearDown() override {
    bar_.AttachManager(nullptr);
    DestroyWindow(chart_);
    desktop::SetColorDialogBackend(nullptr);
    PumpMessages();
  }
  CDrawManager& m() { return f_.manager(); }
  // Searches only the bar's own window. The width and colour displays are child windows with their
  // own paint managers, so WidthText and SwatchColor look there instead.
  DuiLib::CControlUI* Control(const wchar_t* name) {
    return bar_.GetPaintManager()->FindControl(name);
  }
  // A real click on the bar's control |name|.
  void Click(const wchar_t* name) {
    // An earlier click may have shown or hidden buttons, so positions are brought up to date
    // before the centre is taken.
    bar_.GetPaintManager()->UpdateLayout();
    DuiLib::CControlUI* c = Control(name);
    ASSERT_NE(nullptr, c) << name;
    ASSERT_TRUE(c->IsVisible()) << name;
    ClickAt(bar_.GetHWND(), Center(c));
    PumpMessages();
  }
  std::wstring WidthText() {
    return bar_.width_bar().GetPaintManager()->FindControl(L"widthbtn")->GetText().str();
  }
  // The kit's colour is 0xAARRGGBB, while the manager and the shapes use COLORREF, 0x00BBGGRR. The
  // same colour therefore reads differently on the two sides.
  DWORD SwatchColor() {
    return bar_.color_bar().GetPaintManager()->FindControl(L"colorbtn")->GetBkColor();
  }

  desktop::FakeColorDialog* colors_ = nullptr;
  DrawFixture f_;
  // Declared after f_, so it is destroyed before the manager that f_ holds.
  CDrawToolBar bar_;
  HWND chart_ = nullptr;
};

TEST_F(DrawToolBarTest, CreationShowsTheDefaultButtonsAndPlacesTheChildWindows) {
  wchar_t cls[64] = {};
  GetClassNameW(bar_.GetHWND(), cls, 64);
  EXPECT_STREQ(L"DrawToolBar", cls);
  EXPECT_EQ(bar_.GetHWND(), bar_.Create(nullptr));  // Once.
  const LONG style = GetWindowLongW(bar_.GetHWND(), GWL_EXSTYLE);
  EXPECT_TRUE(style & WS_EX_TOOLWINDOW);
  // Index g - 1 holds the button group g starts with. A null entry marks a group without a button,
  // here 4 and 8.
  const wchar_t* kDefaults[] = {L"tb1_spx",  L"tb2_czx", L"tb3_zx", nullptr,    L"tb5_sdx",
                                L"tb6_wtmd", L"tb7_jx",  nullptr,   L"tb9_wzgj"};
  for (int g = 1; g <= 9; ++g) {
    SCOPED_TRACE(g);
    if (!kDefaults[g - 1]) {
      EXPECT_EQ(nullptr, bar_.group_button(g));
      continue;
    }
    ASSERT_NE(nullptr, bar_.group_button(g));
    EXPECT_EQ(kDefaults[g - 1], bar_.group_button(g)->GetName().str());
    EXPECT_TRUE(bar_.group_button(g)->IsVisible());
  }
  EXPECT_FALSE(Control(L"tb7_yx")->IsVisible());
  EXPECT_FALSE(Control(L"stop")->IsEnabled());
  RECT r;
  GetWindowRect(bar_.width_bar().GetHWND(), &r);
  RECT bar_rect;
  GetWindowRect(bar_.GetHWND(), &bar_rect);
  // Both rectangles are in screen coordinates, so the differences are offsets from the bar's top
  // left corner and do not depend on where the bar stands.
  EXPECT_EQ(7, r.left - bar_rect.left);
  EXPECT_EQ(60, r.top - bar_rect.top);
  EXPECT_EQ(11, r.right - r.left);
  EXPECT_EQ(16, r.bottom - r.top);
  GetWindowRect(bar_.color_bar().GetHWND(), &r);
  EXPECT_EQ(74, r.left - bar_rect.left);
  EXPECT_EQ(20, r.right - r.left);
  EXPECT_EQ(L"1", WidthText());
  EXPECT_EQ(0xFFFFFF00u, SwatchColor());  // The manager's yellow.
}

// This bar is created without a manager, so its layout must not need one. Its child windows sit at
// y 76, against 60 on the other bar.
TEST(DrawToolBarFSTest, TheTimeSharingBarHasItsOwnLayoutAndChildRow) {
  ASSERT_TRUE(drawing_test::LoadSkin());
  CDrawToolBarFS bar;
  ASSERT_NE(nullptr, bar.Create(nullptr));
  wchar_t cls[64] = {};
  GetClassNameW(bar.GetHWND(), cls, 64);
  EXPECT_STREQ(L"DrawToolBarFS", cls);
  EXPECT_EQ(76, bar.child_row_y());
  RECT r;
  RECT bar_rect;
  GetWindowRect(bar.GetHWND(), &bar_rect);
  GetWindowRect(bar.color_bar().GetHWND(), &r);
  EXPECT_EQ(76, r.top - bar_rect.top);
  EXPECT_NE(nullptr, bar.group_button(9));
}

TEST_F(DrawToolBarTest, AToolButtonStartsDrawingAndStopEndsIt) {
  Click(L"tb3_zx");
  EXPECT_EQ(CDrawManager::kModeDrawing, m().mode());
  EXPECT_EQ(20, m().tool());
  EXPECT_TRUE(Control(L"stop")->IsEnabled());
  Click(L"stop");
  EXPECT_EQ(CDrawManager::kModeSelecting, m().mode());
  EXPECT_EQ(0, m().tool());
  EXPECT_FALSE(Control(L"stop")->IsEnabled());
}

TEST_F(DrawToolBarTest, AGroupMenuItemTakesItsGroupsPlace) {
  // The item name is the button's name behind the prefix "menu_": "menu_tb7_yx" leads to tb7_yx,
  // whose digit gives group 7. The pick both swaps the visible button and starts its tool.
  bar_.OnToolMenuItem(L"menu_tb7_yx");
  EXPECT_FALSE(Control(L"tb7_jx")->IsVisible());
  EXPECT_TRUE(Control(L"tb7_yx")->IsVisible());
  EXPECT_EQ(Control(L"tb7_yx"), bar_.group_button(7));
  EXPECT_TRUE(static_cast<DuiLib::COptionUI*>(Control(L"tb7_yx"))->IsSelected());
  EXPECT_EQ(44, m().tool());
  EXPECT_EQ(CDrawManager::kModeDrawing, m().mode());
}

// Regression: item names were sliced at fixed offsets without a check.
TEST_F(DrawToolBarTest, MenuItemNamesAreCheckedBeforeTheyAreSliced) {
  // The names fail in different ways: nothing behind the prefix, shorter than the prefix, a real
  // control that is no tool, a group without buttons, or no prefix. "xxxxxtb7_yx" has five
  // characters where "menu_" would be, so cutting at 5 alone would give a valid button name.
  // "menu_tb7_yxz" only begins like one.
  const wchar_t* kBad[] = {L"menu_",       L"menu",        L"",
                           L"menu_stop",   L"menu_tb4_x",  L"tb7_yx",
                           L"xxxxxtb7_yx", L"menu_tb7_yxz"};
  for (const wchar_t* item : kBad) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(item)));
    bar_.OnToolMenuItem(item);
    EXPECT_EQ(0, m().tool());
    EXPECT_EQ(Control(L"tb7_jx"), bar_.group_button(7));
  }
}

TEST_F(DrawToolBarTest, TheWidthMenuSetsTheNextShapesOrTheSelectedShapesWidth) {
  bar_.OnWidthMenuItem(L"menu_width3");
  EXPECT_EQ(L"3", WidthText());
  EXPECT_EQ(3, m().current_width());
  CDrawBase* line = f_.Add(21, {{10, 11.0}, {30, 11.0}});
  m().SetSelected(line);
  // The added line has width 1 although the current width is 3, so the display must follow the
  // selection rather than the manager.
  EXPECT_EQ(L"1", WidthText());  // The selection's own width.
  bar_.OnWidthMenuItem(L"menu_width5");
  EXPECT_EQ(5, line->width());
  EXPECT_EQ(3, m().current_width());
  EXPECT_TRUE(m().dirty());
  m().SetSelected(nullptr);
  EXPECT_EQ(L"3", WidthText());
  // Regression: the width after the prefix was taken unbounded.
  bar_.OnWidthMenuItem(L"menu_width99");
  // Numbers outside 1 to 10 are clamped: 99 becomes 10, and 0 below becomes 1.
  EXPECT_EQ(10, m().current_width());
  EXPECT_EQ(L"10", WidthText());
  bar_.OnWidthMenuItem(L"menu_width0");
  EXPECT_EQ(1, m().current_width());
  bar_.OnWidthMenuItem(L"menu_widthx");
  bar_.OnWidthMenuItem(L"menu_width");
  bar_.OnWidthMenuItem(L"menu_width99999999999999999999");
  // A suffix that is no number, is empty or is too long to convert is ignored, not clamped. The
  // width stays at the 1 set before; clamping the long number would have given 10.
  EXPECT_EQ(1, m().current_width());
}

TEST_F(DrawToolBarTest, HidingTheShapesDisablesTheToolsUntilShow) {
  Click(L"hide");
  EXPECT_FALSE(m().visible());
  EXPECT_FALSE(Control(L"hide")->IsVisible());
  EXPECT_TRUE(Control(L"show")->IsVisible());
  // Groups 4 and 8 are left out because group_button answers null for them.
  for (int g : {1, 2, 3, 5, 6, 7, 9})
    EXPECT_FALSE(bar_.group_button(g)->IsEnabled()) << g;
  for (const wchar_t* name : {L"select1", L"select9", L"delete", L"delete_all"})
    EXPECT_FALSE(Control(name)->IsEnabled()) << name;
  EXPECT_GT(f_.map().redraws(), 0);
  Click(L"show");
  EXPECT_TRUE(m().visible());
  EXPECT_TRUE(Control(L"hide")->IsVisible());
  EXPECT_TRUE(bar_.group_button(1)->IsEnabled());
  EXPECT_TRUE(Control(L"delete_all")->IsEnabled());
}

TEST_F(DrawToolBarTest, AColourForTheSelectionLeavesTheColourOfNewShapes) {
  CDrawBase* line = f_.Add(21, {{10, 11.0}, {30, 11.0}});
  m().SetSelected(line);
  // The answer has to be queued before the click, since the dialog is asked while the click is
  // being handled.
  colors_->PushOk(RGB(200, 10, 20));
  Click(L"color");
  ASSERT_EQ(1u, colors_->requests().size());
  const auto& request = colors_->requests()[0];
  EXPECT_EQ(bar_.GetHWND(), request.owner);
  EXPECT_EQ(desktop::CC_FULLOPEN | desktop::CC_RGBINIT, request.flags);
  EXPECT_EQ(0xFFFFFFu, request.initial);
  EXPECT_TRUE(request.has_custom);
  for (COLORREF c : request.custom)
    EXPECT_EQ(0u, c);
  EXPECT_EQ(RGB(200, 10, 20), line->color());
  // The manager keeps its yellow: as a COLORREF, 0x00FFFF is red 255, green 255, blue 0.
  EXPECT_EQ(0x00FFFFu, m().current_color());
  // 200, 10, 20 is C8, 0A, 14 in hex, here in ARGB order with full alpha.
  EXPECT_EQ(0xFFC80A14u, SwatchColor());
  EXPECT_TRUE(m().dirty());
  // Without a selection the pick is the colour of new shapes; custom colours
  // defined in the dialog are kept for the next pick.
  m().SetSelected(nullptr);
  colors_->PushAnswer({true, RGB(1, 2, 3), {{2, RGB(9, 9, 9)}}});
  bar_.PickColor();
  EXPECT_EQ(RGB(1, 2, 3), m().current_color());
  colors_->PushCancel();
  bar_.PickColor();
  EXPECT_EQ(RGB(1, 2, 3), m().current_color());
  // Request 2 is the cancelled pick. It already carries slot 2 as defined in the accepted pick
  // before it.
  EXPECT_EQ(RGB(9, 9, 9), colors_->requests()[2].custom[2]);
  // Message 1229 picks a colour too; so does a click on the swatch.
  SendMessageW(bar_.GetHWND(), kMsgDrawPickColor, 0, 0);
  EXPECT_EQ(4u, colors_->requests().size());
  bar_.color_bar().GetPaintManager()->UpdateLayout();
  ClickAt(bar_.color_bar().GetHWND(), POINT{10, 8});
  PumpMessages();
  EXPECT_EQ(5u, colors_->requests().size());
}

TEST_F(DrawToolBarTest, CloseKeepsTheToolAndTheNextPressReturnsToSelecting) {
  Click(L"tb3_zx");
  Click(L"close_btn");
  EXPECT_FALSE(IsWindowVisible(bar_.GetHWND()));
  EXPECT_EQ(1, f_.map().closed_flag());
  EXPECT_EQ(20, m().tool());
  // With the bar closed, this press only ends the drawing mode. It must not place the first point
  // of a line, so the shape list stays empty.
  m().OnLButtonDown(f_.Px(10, 11.0).x, f_.Px(10, 11.0).y);
  EXPECT_EQ(CDrawManager::kModeSelecting, m().mode());
  EXPECT_TRUE(m().shapes().empty());
}

TEST_F(DrawToolBarTest, DeleteRemovesTheSelectedShape) {
  CDrawBase* line = f_.Add(21, {{10, 11.0}, {30, 11.0}});
  f_.Add(41, {{40, 11.0}, {50, 10.0}});
  m().SetSelected(line);
  Click(L"delete");
  EXPECT_EQ(1u, m().shapes().size());
  // The selection is a plain pointer to a shape the manager has just destroyed, so it has to be
  // cleared with it. From here on line must not be used either.
  EXPECT_EQ(nullptr, m().selected());
}

TEST_F(DrawToolBarTest, DeleteAllAsksOverTheChartFirst) {
  f_.Add(21, {{10, 11.0}, {30, 11.0}});
  f_.Add(9, {{40, 11.0}, {50, 10.0}});  // A ruler goes only this way.
  HWND parent = nullptr;
  // Capturing locals by reference works because the modal loop runs inside the click below, so
  // they are still alive when the timer fires.
  Later([&] {
    ConfirmDeleteWnd* wnd = ConfirmDeleteWnd::Running();
    ASSERT_NE(nullptr, wnd);
    parent = GetWindow(wnd->GetHWND(), GW_OWNER);
    ClickInWindow(wnd, L"cancel_btn");
  });
  Click(L"delete_all");
  EXPECT_EQ(chart_, parent);
  EXPECT_EQ(2u, m().shapes().size());
  EXPECT_EQ(nullptr, ConfirmDeleteWnd::Running());
  Later([] { ClickInWindow(ConfirmDeleteWnd::Running(), L"ok_btn"); });
  // The message is posted, so the bar receives it inside PumpMessages, and the modal loop then
  // runs there until the timer clicks ok_btn.
  PostMessageW(bar_.GetHWND(), kMsgDrawDeleteAll, 0, 0);
  PumpMessages();
  EXPECT_TRUE(m().shapes().empty());
  EXPECT_TRUE(m().dirty());
}

TEST_F(DrawToolBarTest, MessageTwelveThirtyOneEditsTheSelectedNote) {
  auto* note = static_cast<CDrawText*>(f_.Add(kToolText, {{10, 11.0}}));
  note->SetText(L"旧的");
  m().SetSelected(note);
  std::wstring shown;
  Later([&] {
    SetTextWnd* wnd = SetTextWnd::Running();
    ASSERT_NE(nullptr, wnd);
    wchar_t title[32] = {};
    GetWindowTextW(wnd->GetHWND(), title, 32);
    EXPECT_STREQ(L"文字工具", title);
    RECT r;
    GetWindowRect(wnd->GetHWND(), &r);
    EXPECT_EQ(402, r.right - r.left);
    EXPECT_EQ(218, r.bottom - r.top);
    auto* edit = wnd->GetPaintManager()->FindControl(L"text_edit");
    shown = edit->GetText().str();
    edit->SetText(L"新的注释");
    ClickInWindow(wnd, L"ok_btn");
  });
  // SendMessageW returns only after the window has been answered, so shown and the note's text can
  // be checked right away.
  SendMessageW(bar_.GetHWND(), kMsgDrawEditText, 0, 0);
  EXPECT_EQ(L"旧的", shown);
  EXPECT_EQ(L"新的注释", note->text());
  EXPECT_TRUE(m().dirty());
  // Cancel keeps the note; another selection opens nothing.
  Later([] { ClickInWindow(SetTextWnd::Running(), L"cancel_btn"); });
  SendMessageW(bar_.GetHWND(), kMsgDrawEditText, 0, 0);
  EXPECT_EQ(L"新的注释", note->text());
  // The selection is now a line. No timer is armed for the message that follows, so a window
  // opened by mistake would have nobody to answer it.
  m().SetSelected(f_.Add(21, {{10, 10.0}, {20, 10.0}}));
  SendMessageW(bar_.GetHWND(), kMsgDrawEditText, 0, 0);
  EXPECT_EQ(nullptr, SetTextWnd::Running());
}

TEST_F(DrawToolBarTest, TheTextToolOpensTheTextWindowOverTheChart) {
  Click(L"tb9_wzgj");
  HWND owner = nullptr;
  Later([&] {
    SetTextWnd* wnd = SetTextWnd::Running();
    ASSERT_NE(nullptr, wnd);
    owner = GetWindow(wnd->GetHWND(), GW_OWNER);
    wnd->GetPaintManager()->FindControl(L"text_edit")->SetText(L"买点");
    ClickInWindow(wnd, L"ok_btn");
  });
  const POINT p = f_.Px(10, 11.0);
  // The text window opens within this press, and the note is in the manager with its text when the
  // call returns.
  m().OnLButtonDown(p.x, p.y);
  EXPECT_EQ(chart_, owner);
  ASSERT_EQ(1u, m().shapes().size());
  EXPECT_EQ(L"买点", static_cast<CDrawText*>(m().shapes()[0].get())->text());
}

// The menu window that has the focus (an open menu takes it).
CSelectToolsMenuWnd* OpenMenu() {
  // Relies on the kit keeping its window object in GWLP_USERDATA, so the focus must be on a kit
  // window or on none. Without a focus window the value is 0, and the cast of a null pointer gives
  // null; a kit window of another class gives null too.
  auto* wnd = reinterpret_cast<DuiLib::CWindowWnd*>(GetWindowLongPtrW(GetFocus(), GWLP_USERDATA));
  return dynamic_cast<CSelectToolsMenuWnd*>(wnd);
}

TEST_F(DrawToolBarTest, AGroupArrowOpensItsMenuAndAPickReachesTheBar) {
  POINT at{0, 0};
  {
    const RECT& r = Control(L"select7")->GetPos();
    at = POINT{r.left, r.top};
    ClientToScreen(bar_.GetHWND(), &at);
  }
  MoveWindow(bar_.GetHWND(), 300, 200, 322, 84, FALSE);
  {
    // Screen coordinates depend on where the bar stands, so the button's corner is taken after the
    // move.
    const RECT& r = Control(L"select7")->GetPos();
    at = POINT{r.left, r.top};
    ClientToScreen(bar_.GetHWND(), &at);
  }
  Click(L"select7");
  CSelectToolsMenuWnd* menu = OpenMenu();
  ASSERT_NE(nullptr, menu);
  RECT mr;
  GetWindowRect(menu->GetHWND(), &mr);
  // A group menu opens 24 pixels to the left of its arrow's corner and 24 below it. The width menu
  // in the next test has the same drop but no shift to the left.
  EXPECT_EQ(at.x - 24, mr.left);
  EXPECT_EQ(at.y + 24, mr.top);
  DuiLib::CControlUI* item = menu->GetManager()->FindControl(L"menu_tb7_yx");
  ASSERT_NE(nullptr, item);
  ClickAt(menu->GetHWND(), Center(item));
  PumpMessages();
  EXPECT_EQ(44, m().tool());
  EXPECT_TRUE(Control(L"tb7_yx")->IsVisible());
  EXPECT_EQ(nullptr, OpenMenu());  // The pick closed the menu.
}

TEST_F(DrawToolBarTest, TheWidthButtonOpensTheWidthMenuBelowIt) {
  MoveWindow(bar_.GetHWND(), 300, 200, 322, 84, FALSE);
  const RECT& r = Control(L"linewidth")->GetPos();
  POINT at{r.left, r.top};
  ClientToScreen(bar_.GetHWND(), &at);
  Click(L"linewidth");
  CSelectToolsMenuWnd* menu = OpenMenu();
  ASSERT_NE(nullptr, menu);
  RECT mr;
  GetWindowRect(menu->GetHWND(), &mr);
  EXPECT_EQ(at.x, mr.left);
  EXPECT_EQ(at.y + 24, mr.top);
  DuiLib::CControlUI* item = menu->GetManager()->FindControl(L"menu_width4");
  ASSERT_NE(nullptr, item);
  ClickAt(menu->GetHWND(), Center(item));
  PumpMessages();
  EXPECT_EQ(4, m().current_width());
  EXPECT_EQ(L"4", WidthText());
}

TEST_F(DrawToolBarTest, TheMainBarsAreKnownUntilTheyGoAndAManagerThatGoesLetsItsBarGo) {
  auto kline_bar = std::make_unique<CDrawToolBar>();
  auto fs_bar = std::make_unique<CDrawToolBarFS>();
  CDrawToolBar::SetMainBars(kline_bar.get(), fs_bar.get());
  EXPECT_EQ(kline_bar.get(), CDrawToolBar::MainBar());
  EXPECT_EQ(fs_bar.get(), CDrawToolBar::MainBarFS());
  // A bar that is destroyed clears only its own entry; the other main bar stays registered.
  fs_bar.reset();
  EXPECT_EQ(kline_bar.get(), CDrawToolBar::MainBar());
  EXPECT_EQ(nullptr, CDrawToolBar::MainBarFS());
  {
    // Declared before the manager, which holds a pointer to it, and so outlives it.
    LinearRectMap map;
    auto manager = std::make_unique<CDrawManager>(&map);
    kline_bar->AttachManager(manager.get());
    manager.reset();
    EXPECT_EQ(nullptr, kline_bar->manager()) << "no bar drives a manager that went";
  }
  // The close button ends the bar's opened state.
  kline_bar->set_opened(true);
  // This bar was never created as a window and has no manager any more, so the close path has to
  // work without either.
  kline_bar->OnToolClick(L"close_btn");
  EXPECT_FALSE(kline_bar->opened());
  kline_bar.reset();
  EXPECT_EQ(nullptr, CDrawToolBar::MainBar());
}

TEST_F(DrawToolBarTest, DestroyingTheBarDetachesItFromTheManager) {
  auto bar = std::make_unique<CDrawToolBar>();
  ASSERT_NE(nullptr, bar->Create(nullptr));
  bar->AttachManager(&m());
  EXPECT_EQ(bar.get(), m().tool_bar());
  // The handle is kept because the bar object is gone when the window is checked.
  HWND hwnd = bar->GetHWND();
  bar.reset();
  EXPECT_FALSE(IsWindow(hwnd));
  // The second bar had taken the place of bar_ at this manager. Its end leaves the manager with no
  // bar; bar_ is not put back.
  EXPECT_EQ(nullptr, m().tool_bar());
}

}  // namespace
