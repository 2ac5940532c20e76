#include "app/main/frame/tray_windows.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/main/frame/tests/test_util.h"
#include "platform/winc/winc.h"

namespace {

// The owner: records the messages the menu sends it.
std::vector<std::pair<UINT, LPARAM>>* g_owner_messages = nullptr;

LRESULT OwnerProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (g_owner_messages && (msg == WM_CLOSE || msg >= WM_USER))
    g_owner_messages->push_back({msg, lparam});
  if (msg == WM_CLOSE)
    return 0;  // the owner stays for the next case
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

// The window behind the menu: records the commands the menu asks for.
class RecordingCommands : public ITrayMenuCommands {
 public:
  void TrayShowMainWindow() override { calls.push_back("show"); }
  void TrayExitProgram() override { calls.push_back("exit"); }
  void TraySwitchUser() override { calls.push_back("switch"); }
  void TrayHideMessages() override { calls.push_back("hide messages"); }
  std::vector<std::string> calls;
};

class TrayMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(frame_test::LoadPackage());
    g_owner_messages = &messages_;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = L"TrayMenuTestOwner";
    ::RegisterClassExW(&wc);
    owner_ = ::CreateWindowExW(0, L"TrayMenuTestOwner", L"owner", WS_POPUP, 0, 0, 100, 100, nullptr,
                               nullptr, nullptr, nullptr);
    ASSERT_NE(owner_, nullptr);
  }
  void TearDown() override {
    ::DestroyWindow(owner_);
    frame_test::PumpMessages();
    g_owner_messages = nullptr;
  }
  TrayIconMenuWnd* Open(bool has_messages) {
    auto* menu = new TrayIconMenuWnd(&commands_, 300, 500, has_messages);
    if (!menu->Create(owner_, _T("TrayIconMenu"), WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                      WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW)) {
      delete menu;
      return nullptr;
    }
    menu->ShowMenu();
    return menu;
  }
  static RECT Rect(TrayIconMenuWnd* menu) {
    RECT rc{};
    ::GetWindowRect(menu->GetHWND(), &rc);
    return rc;
  }

  HWND owner_ = nullptr;
  std::vector<std::pair<UINT, LPARAM>> messages_;
  RecordingCommands commands_;
};

// With unread messages "menu_hidemsg" shows and the menu grows by one item
// of the others' height; its lower-left corner stays at the cursor.
TEST_F(TrayMenuTest, UnreadMessagesAddTheMessageItem) {
  TrayIconMenuWnd* plain = Open(false);
  ASSERT_NE(plain, nullptr);
  const RECT a = Rect(plain);
  TrayIconMenuWnd* grown = Open(true);
  ASSERT_NE(grown, nullptr);
  const RECT b = Rect(grown);
  EXPECT_EQ(a.bottom - a.top, 4 * 32);
  EXPECT_EQ(b.bottom - b.top, 5 * 32);
  EXPECT_EQ(b.right - b.left, a.right - a.left);
  EXPECT_EQ(b.left, 300);
  EXPECT_EQ(b.bottom, 500);
  ::DestroyWindow(plain->GetHWND());
  ::DestroyWindow(grown->GetHWND());
}

// Each item asks for its one command and closes the menu; an unknown name
// does nothing and the menu stays. The menu itself sends its owner nothing.
TEST_F(TrayMenuTest, ItemsSendTheirCommandsToTheOwner) {
  struct Case {
    const wchar_t* item;
    std::vector<std::string> asked;
    bool closes;
  } cases[] = {
      {L"menu_show", {"show"}, true},
      {L"menu_exit", {"exit"}, true},
      {L"menu_user_switch", {"switch"}, true},
      {L"menu_hidemsg", {"hide messages"}, true},
      {L"menu_setting", {}, true},
      {L"menu_other", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::wstring(c.item).size());
    TrayIconMenuWnd* menu = Open(true);
    ASSERT_NE(menu, nullptr);
    HWND hwnd = menu->GetHWND();
    messages_.clear();
    commands_.calls.clear();
    EXPECT_EQ(menu->RunItem(c.item), c.closes);
    frame_test::PumpMessages();
    EXPECT_EQ(commands_.calls, c.asked);
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(::IsWindow(hwnd) != FALSE, !c.closes);
    if (::IsWindow(hwnd))
      ::DestroyWindow(hwnd);
    frame_test::PumpMessages();
  }
}

}  // namespace

namespace {

// A click on the new-message notice opens the online customer service
// through the main window; its ignore button only hides it.
TEST_F(TrayMenuTest, TheNewMessageNoticeOpensTheServiceOrIsIgnored) {
  NewMsgFrame notice(owner_);
  ASSERT_NE(nullptr,
            notice.Create(owner_, _T("NewMsgNotice"), 0, WS_EX_NOACTIVATE | WS_EX_TOPMOST));
  ::SetWindowPos(notice.GetHWND(), HWND_TOPMOST, 300, 300, 221, 46, SWP_NOACTIVATE);
  ::ShowWindow(notice.GetHWND(), SW_SHOWNOACTIVATE);
  ::SetCursorPos(310, 310);
  EXPECT_TRUE(notice.IsCursorInside());
  ::SetCursorPos(10, 10);
  EXPECT_FALSE(notice.IsCursorInside());
  // The body.
  ::SendMessageW(notice.GetHWND(), WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
  frame_test::PumpMessages();
  EXPECT_FALSE(::IsWindowVisible(notice.GetHWND()));
  ASSERT_EQ(1u, messages_.size());
  EXPECT_EQ(1554u, messages_[0].first);
  // The ignore button.
  messages_.clear();
  ::ShowWindow(notice.GetHWND(), SW_SHOWNOACTIVATE);
  DuiLib::CPaintManagerUI* pm = notice.GetPaintManager();
  DuiLib::CControlUI* ignore = pm->FindControl(L"ignorebtn");
  ASSERT_NE(nullptr, ignore);
  pm->SendNotify(ignore, DUI_MSGTYPE_CLICK);
  frame_test::PumpMessages();
  EXPECT_FALSE(::IsWindowVisible(notice.GetHWND()));
  EXPECT_TRUE(messages_.empty());
}

}  // namespace
