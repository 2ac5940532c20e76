// The message boxes with real kit windows (headless): clicks are injected at
// the boxes' controls from a timer while the modal loop waits.
#include "app/controls/msg_box_wnd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/controls/tests/dialog_test_util.h"
#include "app/controls/tests/test_util.h"
#include "app/controls/text_ex_ui.h"
#include "platform/sysapi/ini_profile.h"

namespace {

using dialog_test::ClickControl;
using dialog_test::Later;
using dialog_test::Pump;

// A box over layout text, so that the sizes are known here. The last box's
// window is recorded to check that it is gone.
std::wstring g_fixture_layout;
// Written by FixtureBox::InitWindow and set back to null before a run, so a test can tell "this
// box got a window" from a handle left by an earlier box.
HWND g_last_box = nullptr;

// GetSkinFile hands out a pointer into g_fixture_layout, so a test has to assign the layout before
// it shows the box and must not change the string while the box is being built.
class FixtureBox : public CMsgBoxWnd {
 protected:
  LPCTSTR GetSkinFile() const override { return g_fixture_layout.c_str(); }
  void InitWindow() override { g_last_box = m_hWnd; }
};

// There is no delete here: the box gives itself up once its close is processed. Callers whose box
// was really shown therefore call Pump() afterwards, and nobody may keep the pointer.
int ShowFixtureBox(HWND owner, LPCTSTR main, LPCTSTR sub, LPCTSTR body, int mode, int icon) {
  return (new FixtureBox)->ShowMessageBox(owner, main, sub, body, mode, icon);
}

// The fixture layout: window 300 wide, root border 2, title bar 30, main
// layout padded 10/12, body layout 200 wide, body padded 5 on top, icon
// container 40 high, sub title padded 4/6, button bar 28 with 14 below.
std::wstring FixtureLayout(const std::wstring& skip = L"") {
  struct Part {
    const wchar_t* name;
    std::wstring xml;
  };
  // Leaves out the one control whose name equals |skip|. Each part is a complete element, so the
  // remaining markup stays well formed whichever one is dropped.
  auto part = [&](const wchar_t* name, const std::wstring& xml) {
    return skip == name ? std::wstring() : xml;
  };
  std::wstring icons;
  for (const wchar_t* name : {L"icon_ok", L"icon_info", L"icon_warning", L"icon_error"})
    icons += part(name, std::wstring(L"<Control name=\"") + name +
                            L"\" width=\"40\" height=\"40\" visible=\"false\"/>");
  const std::wstring body_layout =
      L"<HorizontalLayout name=\"icon_container\" height=\"40\" visible=\"false\">" + icons +
      L"</HorizontalLayout>" +
      part(L"body", L"<TextEx name=\"body\" width=\"50\" height=\"10\" padding=\"0,5,0,0\"/>");
  // The heights of 10 on l_main, l_body and body are starting values that the box is expected to
  // replace with measured ones. The body's 10 survives when its text is empty, and the height test
  // counts on that number.
  std::wstring xml =
      L"<Window size=\"300,200\"><Font id=\"0\" name=\"微软雅黑\" size=\"12\" default=\"true\"/>"
      L"<VerticalLayout name=\"root\" bordersize=\"2\" inset=\"2,2,2,2\">"
      L"<HorizontalLayout name=\"l_title\" height=\"30\">" +
      part(L"title_main", L"<Label name=\"title_main\" width=\"200\"/>") +
      part(L"btn_close", L"<Button name=\"btn_close\" width=\"30\"/>") +
      L"</HorizontalLayout>"
      L"<VerticalLayout name=\"l_main\" height=\"10\" padding=\"0,10,0,12\">" +
      part(L"title_sub",
           L"<TextEx name=\"title_sub\" visible=\"false\" width=\"200\" padding=\"0,4,0,6\"/>") +
      L"<VerticalLayout name=\"l_body\" width=\"200\" height=\"10\">" + body_layout +
      L"</VerticalLayout></VerticalLayout>"
      L"<HorizontalLayout name=\"l_btn\" height=\"28\" padding=\"0,0,0,14\">" +
      part(L"btn_ok", L"<Button name=\"btn_ok\" width=\"80\" padding=\"3,0,0,0\"/>") +
      part(L"btn_cancel", L"<Button name=\"btn_cancel\" width=\"80\"/>") +
      L"</HorizontalLayout></VerticalLayout></Window>";
  if (skip == L"l_btn") {
    // The bar is renamed instead of dropped: dropping the element would take btn_ok and btn_cancel
    // with it, and the test could no longer tell which missing control was noticed. The 12 is the
    // length of name="l_btn" with its quotes.
    const size_t at = xml.find(L"name=\"l_btn\"");
    xml.replace(at, 12, L"name=\"bar\"");
  }
  return xml;
}

// The height a text needs in |width| pixels with the default font, as a
// box's text control measures it.
int TextHeight(const std::wstring& text, int width) {
  // A paint manager without a window is enough for measuring. The font line has to stay the same
  // as in FixtureLayout, or the expected heights drift away from what the boxes measure.
  DuiLib::CPaintManagerUI pm;
  DuiLib::CDialogBuilder builder;
  DuiLib::CControlUI* root = builder.Create(
      (L"<Window size=\"400,200\"><Font id=\"0\" name=\"微软雅黑\" size=\"12\" default=\"true\"/>"
       L"<VerticalLayout><TextEx name=\"t\" width=\"" +
       std::to_wstring(width) + L"\"/></VerticalLayout></Window>")
          .c_str(),
      nullptr, nullptr, &pm);
  // -1 marks markup that did not parse. It can't pass for a height, and the height test's check
  // that a line is taller than 10 stops on it.
  if (!root)
    return -1;
  // The control is looked up through the manager, so the tree has to be attached before
  // FindControl.
  pm.AttachDialog(root);
  auto* t = static_cast<DuiLib::CTextExUI*>(pm.FindControl(L"t"));
  t->SetText(text.c_str());
  return t->CalcTextSize().cy;
}

// Each test gets a fresh visible owner window at a known place, since the position checks are
// computed from its rectangle. If SetUp stops at a failed ASSERT, TearDown still runs; the null
// defaults of owner_ and owner_hwnd_ make that harmless.
class MsgBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    owner_ = new dialog_test::OwnerWindow(
        L"<Window size=\"600,400\"><VerticalLayout bkcolor=\"#FF101216\">"
        L"<Button name=\"pressed\" float=\"true\" pos=\"20,20,120,50\"/>"
        L"<Button name=\"elsewhere\" float=\"true\" pos=\"360,225,390,255\"/>"
        L"</VerticalLayout></Window>");
    ASSERT_NE(nullptr,
              owner_->Create(nullptr, L"owner", WS_POPUP | WS_VISIBLE, 0, 300, 200, 600, 400));
    owner_hwnd_ = owner_->GetHWND();
    Pump();
    // Restores the full layout, because the missing-control test leaves a cut-down one in the
    // global.
    g_fixture_layout = FixtureLayout();
    g_last_box = nullptr;
  }
  void TearDown() override {
    // The window is destroyed before the object behind it is deleted, so that no message can reach
    // a freed owner. The IsWindow check covers an owner that was never created or is already gone.
    if (::IsWindow(owner_hwnd_))
      ::DestroyWindow(owner_hwnd_);
    delete owner_;
    Pump();
    // The monitor setup outlives a single test, so the two monitors of the minimised-owner test
    // are cleared here.
    winc::headless::SetMonitors({});
    // A box still registered as modal would be picked up by the next test's ModalTop() and receive
    // its clicks.
    EXPECT_EQ(nullptr, CWndBase::ModalTop());
  }

  // Clicks |name| of the running box once it is up.
  static void ClickInBox(const wchar_t* name) {
    Later([name] {
      CWndBase* box = CWndBase::ModalTop();
      ASSERT_NE(nullptr, box);
      ClickControl(box->GetPaintManager(), name);
    });
  }

  dialog_test::OwnerWindow* owner_ = nullptr;
  HWND owner_hwnd_ = nullptr;
};

TEST_F(MsgBoxTest, ResultOfEachButtonInEachMode) {
  // |result| is 0 for OK and 1 for Cancel. The close button has no value of its own: it gives 0
  // where OK is the sole choice and 1 where Cancel is offered.
  struct Case {
    const char* label;
    int mode;
    const wchar_t* button;
    int result;
  };
  const Case kCases[] = {
      {"OK only, OK", 0, L"btn_ok", 0},
      {"OK only, close: as OK", 0, L"btn_close", 0},
      {"OK and Cancel, OK", 1, L"btn_ok", 0},
      {"OK and Cancel, Cancel", 1, L"btn_cancel", 1},
      {"OK and Cancel, close: as Cancel", 1, L"btn_close", 1},
      {"mode 2, OK", 2, L"btn_ok", 0},
      {"mode 2, Cancel", 2, L"btn_cancel", 1},
      {"mode 2, close keeps the preset 1", 2, L"btn_close", 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    bool cancel_visible = false;
    // Scheduled before the box is shown, because ShowMsgBox blocks until an answer comes. The same
    // blocking makes the captures by reference valid: the locals outlive the callback.
    Later([&] {
      CWndBase* box = CWndBase::ModalTop();
      ASSERT_NE(nullptr, box);
      EXPECT_FALSE(::IsWindowEnabled(owner_hwnd_));
      cancel_visible = box->GetPaintManager()->FindControl(L"btn_cancel")->IsVisible();
      ClickControl(box->GetPaintManager(), c.button);
    });
    EXPECT_EQ(c.result, CMsgBoxWnd::ShowMsgBox(owner_hwnd_, L"提示", nullptr, L"内容", c.mode,
                                               kMsgBoxIconInfo));
    EXPECT_EQ(c.mode != 0, cancel_visible);
    // Checked before Pump(): the owner has to be usable as soon as the call returns, not just
    // after the box's posted close has been handled.
    EXPECT_TRUE(::IsWindowEnabled(owner_hwnd_));
    Pump();  // The posted close reaches the box: its window and object go.
  }
  // The OK-only box's Cancel is hidden: only OK and close answer, both 0.
}

TEST_F(MsgBoxTest, HeightFollowsTheTextsAndOkIsCentredAlone) {
  // Expected heights are measured with the same control and font instead of written as numbers, so
  // the test does not depend on which font the machine really provides.
  const int line = TextHeight(L"短消息", 200);
  // A line has to be taller than the layout's own 10, otherwise a box that never resized its body
  // would look correct.
  ASSERT_GT(line, 10);
  const int sub_line = TextHeight(L"副标题", 200);
  // Sixty full-width characters at size 12 need far more than 200 pixels, so the text has to break
  // into several lines.
  const std::wstring long_body(60, L'长');
  const int long_height = TextHeight(long_body, 200);
  ASSERT_GT(long_height, 2 * line - 2);  // It wraps.
  struct Case {
    const char* label;
    const wchar_t* sub;
    std::wstring body;
    int icon;
    int mode;
    int body_height;
    int sub_height;  // 0: not shown
    bool icon_shown;
  };
  // Icons 1 to 4 open the icon container, while 0 and the out-of-range 7 leave it hidden and add
  // no height. A null sub title likewise takes no space.
  const Case kCases[] = {
      {"body only", nullptr, L"短消息", 0, 0, line, 0, false},
      {"sub title and warning icon", L"副标题", L"短消息", 3, 1, line, sub_line, true},
      {"sub title, icon out of range", L"副标题", L"短消息", 7, 1, line, sub_line, false},
      {"long body with icon", nullptr, long_body, 1, 0, long_height, 0, true},
      {"empty body keeps the layout's height", nullptr, L"", 4, 1, 10, 0, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    // -1 is not a possible measurement, so a value the callback never filled in fails the
    // comparisons below.
    int ok_left = -1, ok_pad = -1, body_width = -1, body_fixed = -1, l_body = -1, l_main = -1,
        sub_fixed = -1;
    bool cancel_visible = true, icon_visible = false, sub_visible = false;
    RECT rc{};
    Later([&] {
      CWndBase* box = CWndBase::ModalTop();
      ASSERT_NE(nullptr, box);
      DuiLib::CPaintManagerUI* pm = box->GetPaintManager();
      // Positions and the window rectangle are read after a forced layout; before one, GetPos()
      // may still hold old values. Everything is copied out before the click, since the controls
      // do not outlive the box.
      pm->UpdateLayout();
      ::GetWindowRect(box->GetHWND(), &rc);
      DuiLib::CControlUI* ok = pm->FindControl(L"btn_ok");
      ok_pad = ok->GetPadding().left;
      ok_left = ok->GetPos().left;
      cancel_visible = pm->FindControl(L"btn_cancel")->IsVisible();
      body_width = pm->FindControl(L"body")->GetFixedWidth();
      body_fixed = pm->FindControl(L"body")->GetFixedHeight();
      l_body = pm->FindControl(L"l_body")->GetFixedHeight();
      l_main = pm->FindControl(L"l_main")->GetFixedHeight();
      sub_visible = pm->FindControl(L"title_sub")->IsVisible();
      sub_fixed = pm->FindControl(L"title_sub")->GetFixedHeight();
      icon_visible = pm->FindControl(L"icon_container")->IsVisible();
      ClickControl(pm, L"btn_ok");
    });
    EXPECT_EQ(0, ShowFixtureBox(owner_hwnd_, L"标题", c.sub, c.body.c_str(), c.mode, c.icon));
    Pump();
    EXPECT_EQ(200, body_width);
    EXPECT_EQ(c.body_height, body_fixed);
    EXPECT_EQ(c.icon_shown, icon_visible);
    // The 5 is the body's top padding and the 40 the icon container. For the empty body with an
    // icon this gives 10 + 5 + 40 = 55.
    EXPECT_EQ(c.body_height + 5 + (c.icon_shown ? 40 : 0), l_body);
    EXPECT_EQ(c.sub_height != 0, sub_visible);
    if (c.sub_height) {
      EXPECT_EQ(c.sub_height, sub_fixed);
    }
    // The sub title's padding of 4 and 6 counts just when it is shown. The empty-body case has
    // none, so l_main is 55 too and the window is 30 + 55 + 10 + 12 + 28 + 14 + 4 = 153 high.
    EXPECT_EQ(l_body + (c.sub_height ? c.sub_height + 4 + 6 : 0), l_main);
    // H = title + main + its padding + button bar + its bottom padding + 2 borders.
    EXPECT_EQ(30 + l_main + 10 + 12 + 28 + 14 + 2 * 2, rc.bottom - rc.top);
    EXPECT_EQ(300, rc.right - rc.left);
    // Alone, OK is centred by its left padding: 300 - 4 leaves 296 inside the borders, less the 80
    // of the button is 216, half of it 108. On screen it starts at 110, past the border of 2. With
    // Cancel beside it the layout's padding of 3 stays untouched.
    if (c.mode == 0) {
      EXPECT_FALSE(cancel_visible);
      EXPECT_EQ((300 - 2 * 2 - 80) / 2, ok_pad);
      EXPECT_EQ(2 + (300 - 2 * 2 - 80) / 2, ok_left);
    } else {
      EXPECT_TRUE(cancel_visible);
      EXPECT_EQ(3, ok_pad);
    }
    // Centred over the visible owner (300, 200, 600 x 400).
    EXPECT_EQ((300 + 900 - 300) / 2, rc.left);
    // 200 and 600 are the owner's top and bottom edges. A box 153 high lands at (800 - 153) / 2 =
    // 323 after integer division.
    EXPECT_EQ((200 + 600 - (rc.bottom - rc.top)) / 2, rc.top);
  }
}

TEST_F(MsgBoxTest, MinimisedOwnerPutsTheBoxInTheMiddleOfThePrimaryWorkArea) {
  // The primary work area is 40 pixels shorter than its monitor, so centring on the full monitor
  // would be off by 20 vertically. The second monitor starts at x = 1600, so a box placed there
  // would miss the expected left edge of 650.
  winc::headless::SetMonitors({{RECT{0, 0, 1600, 900}, RECT{0, 0, 1600, 860}, true},
                               {RECT{1600, 0, 3520, 1080}, RECT{1600, 0, 3520, 1040}, false}});
  ::ShowWindow(owner_hwnd_, SW_MINIMIZE);
  ASSERT_TRUE(::IsIconic(owner_hwnd_));
  RECT rc{};
  Later([&] {
    CWndBase* box = CWndBase::ModalTop();
    ASSERT_NE(nullptr, box);
    ::GetWindowRect(box->GetHWND(), &rc);
    ClickControl(box->GetPaintManager(), L"btn_close");
  });
  EXPECT_EQ(0, ShowFixtureBox(owner_hwnd_, L"标题", nullptr, L"正文", 0, 0));
  Pump();
  const int h = rc.bottom - rc.top;
  EXPECT_EQ((1600 - 300) / 2, rc.left);
  EXPECT_EQ((860 - h) / 2, rc.top);
}

// A box that lacks a required control must fail as a whole: a result that is neither OK nor
// Cancel, a log line naming the control, no window left and an owner that is enabled again.
TEST_F(MsgBoxTest, ALayoutWithoutAContractControlAnswersNeitherAndLeavesNoWindow) {
  dialog_test::ScopedLog log;
  struct Case {
    const wchar_t* skip;
    const char* line;
  };
  const Case kCases[] = {
      {L"btn_ok", "[CMsgBoxWnd][ShowMessageBox]pBtnOK is NULL"},
      {L"btn_close", "[CMsgBoxWnd][ShowMessageBox]pBtnClose is NULL"},
      {L"body", "[CMsgBoxWnd][ShowMessageBox]pTextBody is NULL"},
      {L"icon_error", "[CMsgBoxWnd][ShowMessageBox]pIconError is NULL"},
      {L"l_btn", "[CMsgBoxWnd][ShowMessageBox]pLayoutBtn is NULL"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.line));
    g_fixture_layout = FixtureLayout(c.skip);
    // Cleared for each layout, so that the non-null check below shows that a window did get
    // created before the box gave up.
    g_last_box = nullptr;
    for (int mode : {0, 1}) {
      // Icon 3 is the warning icon, yet the icon_error case fails as well: the controls are
      // required even when this call would not show them.
      EXPECT_EQ(kMsgBoxNotShown, ShowFixtureBox(owner_hwnd_, L"标题", nullptr, L"正文", mode, 3));
      ASSERT_NE(nullptr, g_last_box);
      // No Pump() comes before this check, so the window has to be gone by the time ShowMessageBox
      // returns.
      EXPECT_FALSE(::IsWindow(g_last_box));
      EXPECT_TRUE(::IsWindowEnabled(owner_hwnd_));
    }
    EXPECT_NE(std::string::npos, log.Text().find(c.line)) << log.Text();
  }
}

TEST_F(MsgBoxTest, BossKeyBoxKeepsTheReminderChoiceInCustomIni) {
  // Redirects the data folder for this test, so it starts without a stored choice and leaves the
  // real settings alone.
  dialog_test::ScopedDataDir data;
  EXPECT_FALSE(CMsgBoxWndBossKey::GetNoRemind());
  const std::wstring ini = CMsgBoxWndBossKey::CustomIniPath();
  EXPECT_EQ((data.path() / "data" / "custom.ini").wstring(), ini);
  // Reads the file directly instead of asking the class. The default "-" keeps a missing entry
  // apart from a stored "0".
  auto stored = [&ini] {
    wchar_t value[16] = {};
    sysapi::GetPrivateProfileStringW(L"bosskey", L"noremindbosskey", L"-", value, 16, ini.c_str());
    return std::wstring(value);
  };
  // Ticked and confirmed: "1" is kept and the box answers 0.
  std::wstring after_tick, after_untick;
  Later([&] {
    CWndBase* box = CWndBase::ModalTop();
    ASSERT_NE(nullptr, box);
    EXPECT_STREQ(L"MsgBoxWndBossKeyClass", [&] {
      // Static because the lambda returns a pointer to the buffer, which is read after the lambda
      // has ended.
      static wchar_t cls[64];
      ::GetClassNameW(box->GetHWND(), cls, 64);
      return cls;
    }());
    ClickControl(box->GetPaintManager(), L"check_remind");
    // Lets the click's notification be handled before the file is read. The value is expected to
    // change with each click on the check box, while the box is still open, and not just on OK.
    Pump();
    after_tick = stored();
    ClickControl(box->GetPaintManager(), L"check_remind");
    Pump();
    after_untick = stored();
    // The third click ticks the box again, so the stored value goes 1, 0, 1 and OK is pressed with
    // the reminder switched off.
    ClickControl(box->GetPaintManager(), L"check_remind");
    ClickControl(box->GetPaintManager(), L"btn_ok");
  });
  EXPECT_EQ(0, (new CMsgBoxWndBossKey)
                   ->ShowMessageBox(owner_hwnd_, L"提示", nullptr, L"隐藏主窗口？", 1, 3));
  Pump();
  EXPECT_EQ(L"1", after_tick);
  EXPECT_EQ(L"0", after_untick);
  EXPECT_EQ(L"1", stored());
  EXPECT_TRUE(CMsgBoxWndBossKey::GetNoRemind());
  // Changes the file behind the class's back: GetNoRemind() has to follow it, which a value cached
  // in memory would not.
  sysapi::WritePrivateProfileStringW(L"bosskey", L"noremindbosskey", L"0", ini.c_str());
  EXPECT_FALSE(CMsgBoxWndBossKey::GetNoRemind());
}

TEST_F(MsgBoxTest, TheSystemCloseInsideTheLoopFreesTheBoxOnlyAfterItsAnswer) {
  // Alt+F4 (the system close command) and a WM_CLOSE sent directly destroy
  // the window inside the modal loop; the box must still answer from a live
  // object (AddressSanitizer reports a use after free otherwise).
  for (UINT how : {0u, 1u}) {
    HWND box_hwnd = nullptr;
    Later([&] {
      CWndBase* box = CWndBase::ModalTop();
      ASSERT_NE(nullptr, box);
      box_hwnd = box->GetHWND();
      if (how == 0)
        ::SendMessageW(box_hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      else
        ::SendMessageW(box_hwnd, WM_CLOSE, 0, 0);
      // SendMessageW returns after the message was handled, so the window is already gone here
      // while the modal loop is still on the stack.
      EXPECT_FALSE(::IsWindow(box_hwnd));
    });
    // No button was clicked, so the answer is the one preset for a box with Cancel: 1.
    EXPECT_EQ(1, CMsgBoxWnd::ShowMsgBox(owner_hwnd_, L"提示", L"副标题", L"正文", 1, 2));
    EXPECT_FALSE(::IsWindow(box_hwnd));
    EXPECT_TRUE(::IsWindowEnabled(owner_hwnd_));
    Pump();
  }
}

// The release after a box used to carry the cursor's screen position where
// the owner reads client coordinates, so the owner acted at an unrelated
// point (here: over "elsewhere").
TEST_F(MsgBoxTest, TheOwnerGetsOneReleaseAtTheCursorInItsClientCoordinates) {
  // The owner's controls need a layout run before their positions can be used to work out the
  // click point.
  owner_->pm().UpdateLayout();
  DuiLib::CControlUI* pressed = owner_->pm().FindControl(L"pressed");
  const RECT elsewhere = owner_->pm().FindControl(L"elsewhere")->GetPos();
  const POINT client = dialog_test::Center(pressed);  // (70, 35)
  POINT screen = client;
  ::ClientToScreen(owner_hwnd_, &screen);  // (370, 235): inside "elsewhere" as client coordinates
  // Guards the setup: (370, 235) must fall inside 360..390 by 225..255. If the owner or the button
  // moved, a release sent in screen coordinates would hit nothing and the test would prove
  // nothing.
  ASSERT_TRUE(::PtInRect(&elsewhere, screen));
  // The press that opens the box.
  winc::headless::InjectMouse(owner_hwnd_, WM_MOUSEMOVE, client);
  // The press arrives at the owner but its release does not, because the box opens in between. The
  // box has to supply that release, or the button would stay pressed.
  winc::headless::InjectMouse(owner_hwnd_, WM_LBUTTONDOWN, client, MK_LBUTTON);
  Pump();
  ::ReleaseCapture();  // The system takes the capture from a window a modal box disables.
  Later([&] {
    CWndBase* box = CWndBase::ModalTop();
    ASSERT_NE(nullptr, box);
    // The cursor is moved after this click, so that the release is checked against the cursor's
    // place and not against where the box was clicked.
    ClickControl(box->GetPaintManager(), L"btn_ok");
    ::SetCursorPos(screen.x, screen.y);  // The mouse went back over the pressed button.
  });
  EXPECT_EQ(0, CMsgBoxWnd::ShowMsgBox(owner_hwnd_, L"提示", nullptr, L"正文", 0, 0));
  EXPECT_TRUE(owner_->button_ups.empty());  // Posted, not sent.
  Pump();
  // Exactly one: a second release could act as another click in the owner.
  ASSERT_EQ(1u, owner_->button_ups.size());
  const POINT up = owner_->button_ups[0];
  EXPECT_EQ(client.x, up.x);
  EXPECT_EQ(client.y, up.y);
  EXPECT_TRUE(::PtInRect(&pressed->GetPos(), up));
  EXPECT_FALSE(::PtInRect(&elsewhere, up));
  // Nothing of the owner was clicked by the release.
  EXPECT_TRUE(owner_->clicks.empty());
}

TEST_F(MsgBoxTest, TheLargeBoxShowsTheWarningIconWithoutSubTitle) {
  // Both flags start as the opposite of what is expected, so the test fails if the callback never
  // ran.
  bool warning = false, sub = true;
  int width = 0;
  Later([&] {
    CWndBase* box = CWndBase::ModalTop();
    ASSERT_NE(nullptr, box);
    DuiLib::CPaintManagerUI* pm = box->GetPaintManager();
    warning = pm->FindControl(L"icon_warning")->IsVisible();
    sub = pm->FindControl(L"title_sub")->IsVisible();
    RECT rc;
    ::GetWindowRect(box->GetHWND(), &rc);
    width = rc.right - rc.left;
    ClickControl(pm, L"btn_cancel");
  });
  EXPECT_EQ(1,
            CMsgBoxLargeWnd::ShowMsgBox(owner_hwnd_, L"提示", std::wstring(200, L'长').c_str(), 1));
  Pump();
  EXPECT_TRUE(warning);
  EXPECT_FALSE(sub);
  // The width is a fixed number that the long text must not stretch; a change to the large box's
  // width has to be repeated here.
  EXPECT_EQ(520, width);
}

// The three boxes in the dark skin, written under the build folder for
// people to look at; a few pixels are probed.
TEST_F(MsgBoxTest, BoxesRenderInTheDarkSkin) {
  struct Case {
    const char* file;
    int kind;  // 0 plain, 1 boss key, 2 large
    const wchar_t* sub;
    const wchar_t* body;
    int mode;
    int icon;
  };
  const Case kCases[] = {
      {"msgbox_warning_ok_cancel", 0, L"自选股分组删除后不可恢复",
       L"确定要删除分组“我的自选”吗？分组中的 12 只股票将一并移除。", 1, 3},
      {"msgbox_info_ok", 0, nullptr, L"当前登录已过期，请重新登录！", 0, 2},
      {"msgbox_error_ok", 0, nullptr, L"网络连接失败，请检查网络设置后重试。", 0, 4},
      {"msgbox_ok_ok", 0, L"保存成功", L"系统设置已保存。", 0, 1},
      {"msgbox_bosskey", 1, nullptr, L"确定要隐藏主窗口吗？再次按下老板键可恢复显示。", 1, 3},
      {"msgbox_large", 2, nullptr,
       L"检测到您的行情数据已超过 30 天未更新。为保证分时、K线和财务数据准确，程序将在后台"
       L"下载最新的数据文件，下载期间部分界面可能短暂刷新。下载完成后无需重启即可生效。",
       1, 3},
  };
  const std::filesystem::path dir =
      std::filesystem::path(VSKA_BINARY_DIR) / "test_output" / "dialogs";
  std::filesystem::create_directories(dir);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    uint32_t title = 0, ok = 0;
    Later([&] {
      CWndBase* box = CWndBase::ModalTop();
      ASSERT_NE(nullptr, box);
      DuiLib::CPaintManagerUI* pm = box->GetPaintManager();
      // Lays out first, so the rendered picture and the button rectangle used for the probe below
      // agree.
      pm->UpdateLayout();
      HBITMAP bmp = pm->RenderToBitmap();
      ASSERT_NE(nullptr, bmp);
      title = charts_test::Rgb(charts_test::PixelOf(bmp, 150, 6));
      const RECT r = pm->FindControl(L"btn_ok")->GetPos();
      // Probes 4 pixels inside the button's left edge at half its height, to meet the fill and
      // neither the edge nor a caption in the middle.
      ok = charts_test::Rgb(charts_test::PixelOf(bmp, r.left + 4, (r.top + r.bottom) / 2));
      EXPECT_TRUE(gfx::WritePng(bmp, (dir / (std::string(c.file) + ".png")).string()));
      // The bitmap belongs to the caller and has to be released after the last probe and the PNG
      // are done with it.
      DeleteObject(bmp);
      ClickControl(pm, L"btn_close");
    });
    // The large box takes neither a sub title nor an icon, so those two columns have no effect for
    // kind 2. The answers are ignored, as the pictures are what counts here.
    if (c.kind == 0)
      CMsgBoxWnd::ShowMsgBox(owner_hwnd_, L"提示", c.sub, c.body, c.mode, c.icon);
    else if (c.kind == 1)
      (new CMsgBoxWndBossKey)->ShowMessageBox(owner_hwnd_, L"提示", c.sub, c.body, c.mode, c.icon);
    else
      CMsgBoxLargeWnd::ShowMsgBox(owner_hwnd_, L"提示", c.body, c.mode);
    Pump();
    // Both colours start at 0, so a callback that stopped before the probes fails here. The values
    // belong to the dark skin and have to follow it when its title bar or OK button changes.
    EXPECT_EQ(0x22262Cu, title);
    EXPECT_EQ(0xEA2827u, ok);
  }
}

}  // namespace
