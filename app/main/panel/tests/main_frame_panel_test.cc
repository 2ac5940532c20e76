// The main window built with the real main panel through the factory hook,
// and the command services bound to that window.
#include "app/main/panel/frame_command_services.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/browser/account_frames.h"
#include "app/browser/notice_frames.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/main/frame/main_frame.h"
#include "app/main/frame/main_frame_entry.h"
#include "app/main/frame/system_setting_frame.h"
#include "app/main/frame/tests/test_util.h"
#include "app/main/panel/main_panel.h"
#include "app/main/panel/shared_page_commands.h"
#include "app/main/panel/web_rules.h"
#include "base/not_available.h"
#include "platform/desktop/tray_icon.h"
#include "platform/gfx/surface.h"
#include "qnet/signed_in_user.h"

namespace mainpanel {
namespace {

// The desktop services as the program has them, with the process exit,
// the restart, the user cache and the close box recorded.
class WindowServices : public app_main_frame::DesktopFrameServices {
 public:
  void ExitProcess(int code) override { exit_code = code; }
  bool RelaunchApp(bool clear_browser, bool clear_data) override {
    relaunches.push_back({clear_browser, clear_data});
    return relaunch_ok;
  }
  void DeleteUserCacheFile() override { ++cache_deletes; }
  bool AskCloseConfirm(HWND, bool) override {
    ++close_asks;
    return false;
  }
  int ShowMsgBox(HWND, const std::wstring&, const std::wstring&, const std::wstring&, int, int)
      override {
    return 0;  // OK
  }
  void ShowReLoginWindow(HWND owner, const std::wstring& caption) override {
    relogins.push_back({owner, caption});
  }

  int exit_code = 0;
  std::vector<std::pair<HWND, std::wstring>> relogins;
  int cache_deletes = 0;
  int close_asks = 0;
  std::vector<std::pair<bool, bool>> relaunches;
  bool relaunch_ok = true;
};

class DestroyCounter : public app::IMainWndDestroyHandler {
 public:
  void OnMainWndDestroy() override { ++calls; }
  int calls = 0;
};

class MainFramePanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(frame_test::LoadPackage());
    SetWebPageMaker(nullptr);
    SetServiceDomainsForTesting({L"svc.vska.test"});
    desktop::SetTrayBackend(nullptr);
    RegisterWithMainFrame();
  }
  void TearDown() override {
    if (frame_ && ::IsWindow(hwnd_))
      ::DestroyWindow(hwnd_);
    frame_test::PumpMessages();
    app_main_frame::SetMainPanelFactory(nullptr);
  }
  void Open() {
    frame_ = app_main_frame::CreateMainFrame(&services_, &destroyed_);
    ASSERT_NE(frame_, nullptr);
    hwnd_ = frame_->GetHWND();
    pm_ = frame_->GetPaintManager();
    frame_test::PumpMessages();  // the first custom message builds the panel
    frame_test::PumpMessages();  // and the tag bar follows its strip
  }
  // The main panel: the container above the navigation's home button.
  MainPanel* Panel() {
    for (DuiLib::CControlUI* c = pm_->FindControl(L"home_btn"); c; c = c->GetParent()) {
      if (auto* panel = dynamic_cast<MainPanel*>(c))
        return panel;
    }
    return nullptr;
  }
  // A click as the kit delivers it: through the window's notify path.
  void Click(const wchar_t* name) {
    DuiLib::CControlUI* c = pm_->FindControl(name);
    ASSERT_NE(c, nullptr) << std::string(name, name + wcslen(name));
    pm_->SendNotify(c, DUI_MSGTYPE_CLICK);
    frame_test::PumpMessages();
  }
  std::vector<std::wstring> TagNames() {
    std::vector<std::wstring> out;
    auto* bar = static_cast<DuiLib::CContainerUI*>(pm_->FindControl(L"global_page_tag"));
    for (int i = 0; bar && i < bar->GetCount(); ++i)
      out.push_back(bar->GetItemAt(i)->GetName().str());
    return out;
  }

  WindowServices services_;
  DestroyCounter destroyed_;
  MainFrame* frame_ = nullptr;
  HWND hwnd_ = nullptr;
  DuiLib::CPaintManagerUI* pm_ = nullptr;
};

// The commands pages leave to the common handling reach the main panel
// while it lives: a campaign page opens its web tag there. Before the main
// panel and after it the start-up handler takes them, and nothing opens.
TEST_F(MainFramePanelTest, SharedPageCommandsReachTheMainPanelWhileItLives) {
  InstallSharedPageCommands();
  const char* kCampaign = R"({"type":"promotion"})";
  EXPECT_EQ(nullptr, global::MainPanelPageHandler());
  EXPECT_TRUE(global::HandleSharedPageCommand("open.web", kCampaign, nullptr, L""));
  Open();
  MainPanel* panel = Panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->controller()->HasWebPanel(0));
  EXPECT_TRUE(global::HandleSharedPageCommand("open.web", kCampaign, nullptr, L""));
  frame_test::PumpMessages();
  EXPECT_TRUE(panel->controller()->HasWebPanel(0));
  ::DestroyWindow(hwnd_);
  frame_test::PumpMessages();
  frame_ = nullptr;
  EXPECT_EQ(nullptr, global::MainPanelPageHandler());
  EXPECT_TRUE(global::HandleSharedPageCommand("open.web", kCampaign, nullptr, L""));
  global::SetSharedPageCommandHandler(nullptr);
}

TEST_F(MainFramePanelTest, WindowShowsTheNavigationAndPageTags) {
  Open();
  EXPECT_EQ(services_.exit_code, 0);
  EXPECT_TRUE(::IsWindowVisible(hwnd_));
  ASSERT_NE(Panel(), nullptr);
  for (const wchar_t* name : {L"home_btn", L"main_mine", L"nav_hq_hs_btn", L"nav_block_all_btn",
                              L"zhzs_btn", L"main_global", L"shequ_btn", L"global_page_tag",
                              L"main_market_tab", L"simple_dapan_zhishu_layout", L"closebtn"}) {
    EXPECT_NE(pm_->FindControl(name), nullptr) << std::string(name, name + wcslen(name));
  }
  // The home page's fixed tag, then one tag per page opened from the bar.
  std::vector<std::wstring> tags = TagNames();
  ASSERT_EQ(tags.size(), 1u);
  EXPECT_EQ(tags[0].rfind(L"pagetag_", 0), 0u);
  Click(L"main_mine");
  Click(L"zhzs_btn");
  EXPECT_EQ(TagNames().size(), 3u);
  EXPECT_EQ(Panel()->tag_strip()->Count(), 3);

  // The window as it looks, for people to check.
  const std::string dir = std::string(VSKA_BINARY_DIR) + "/main_panel_shots";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  HBITMAP bmp = pm_->RenderToBitmap();
  ASSERT_NE(bmp, nullptr);
  EXPECT_TRUE(gfx::WritePng(bmp, dir + "/main_window.png"));
  DeleteObject(bmp);
}

// Without the main panel's factory there is no main panel: the window ends
// the process as for a panel that cannot be made.
TEST_F(MainFramePanelTest, WithoutTheFactoryThereIsNoMainPanel) {
  app_main_frame::SetMainPanelFactory(nullptr);
  Open();
  EXPECT_EQ(services_.exit_code, -1);
  EXPECT_EQ(pm_->FindControl(L"home_btn"), nullptr);
  EXPECT_EQ(Panel(), nullptr);
}

TEST_F(MainFramePanelTest, AFailingFactoryEndsTheProcess) {
  app_main_frame::SetMainPanelFactory(
      [](FrameServices*, DuiLib::CPaintManagerUI*, DuiLib::CContainerUI*,
         DuiLib::CNotifyPump*) -> IMainPanelHandle* { return nullptr; });
  Open();
  EXPECT_EQ(services_.exit_code, -1);
}

// Commands of the user menu reach the main window and its services.
TEST_F(MainFramePanelTest, UserMenuCommandsActOnTheMainWindow) {
  Open();
  ASSERT_NE(Panel(), nullptr);
  // "showExit" posts WM_CLOSE with lParam 0: a user close, which asks.
  Panel()->PostCommand({L"showExit", L"", 0, L""});
  frame_test::PumpMessages();
  EXPECT_EQ(services_.close_asks, 1);
  EXPECT_TRUE(::IsWindow(hwnd_));
  EXPECT_EQ(destroyed_.calls, 0);
}

// Runs the settings window by its own buttons instead of a modal loop.
class DrivenSettings : public FrameCommandServices {
 public:
  using FrameCommandServices::FrameCommandServices;
  bool tick_data = false;
  int runs = 0;

 protected:
  UINT RunSettingsModal(SystemSettingFrame* frame) override {
    ++runs;
    DuiLib::CPaintManagerUI* pm = frame->GetPaintManager();
    if (tick_data) {
      if (auto* c = pm->FindControl(L"setClearDataCache"))
        static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option"))->Selected(true);
    }
    if (DuiLib::CControlUI* c = pm->FindControl(L"setCacheConfirmbtn"))
      pm->SendNotify(c, DUI_MSGTYPE_CLICK);
    return frame->result();
  }
};

// Runs the account windows by their own buttons and pages instead of a
// modal loop, and notes each window made.
class DrivenAccounts : public FrameCommandServices {
 public:
  using FrameCommandServices::FrameCommandServices;
  std::function<void(duilib_base::FrameBase*)> drive;
  std::vector<std::wstring> shown;

  static void Click(duilib_base::FrameBase* frame, const wchar_t* name) {
    DuiLib::CPaintManagerUI* pm = frame->GetPaintManager();
    DuiLib::CControlUI* c = pm->FindControl(name);
    ASSERT_NE(c, nullptr) << std::string(name, name + wcslen(name));
    pm->SendNotify(c, DUI_MSGTYPE_CLICK);
  }
  static void Page(duilib_base::FrameBase* frame,
                   const std::string& name,
                   const std::string& json) {
    auto* web = dynamic_cast<WebFrameBase*>(frame);
    ASSERT_NE(web, nullptr);
    ASSERT_NE(web->page(), nullptr) << "its page is loaded";
    static_cast<webview::FakeWebPage*>(web->page())->SendCommand({name, "0", json});
  }

 protected:
  UINT RunFrameModal(duilib_base::FrameBase* frame) override {
    shown.push_back(frame->GetWindowClassName());
    if (drive)
      drive(frame);
    return frame->close_result() >= 0 ? static_cast<UINT>(frame->close_result()) : 0;
  }
};

// The main window's notices: pushed texts show at the bottom right; the
// active online customer service (1555) hides only its own notice; a chat
// message shows over the shown window.
TEST_F(MainFramePanelTest, NoticesFollowThePushesAndTheOnlineService) {
  Open();
  ASSERT_NE(frame_->push_notice(), nullptr) << "made at the first init";
  BottomRightFrame* notice = frame_->push_notice();
  const std::wstring service =
      LR"({"messageId":"m","sendType":1,"body":{"msgType":"2","msgTitle":"客服"}})";
  const std::wstring alert =
      LR"({"messageId":"m","sendType":1,"body":{"alertType":0,"alertContent":"涨停"}})";
  frame_->OnPushMsgUI(false, service);
  EXPECT_FALSE(notice->IsShown()) << "no unread message";
  frame_->OnPushMsgUI(true, service);
  ASSERT_TRUE(notice->IsShown());
  EXPECT_EQ(notice->CurrentPage(), 6);
  ::SendMessageW(hwnd_, 1555, 0, 0);
  EXPECT_FALSE(notice->IsShown()) << "the service's own notice goes";
  frame_->OnPushMsgData(alert);
  ASSERT_TRUE(notice->IsShown());
  EXPECT_EQ(notice->CurrentPage(), 1);
  ::SendMessageW(hwnd_, 1555, 0, 0);
  EXPECT_TRUE(notice->IsShown()) << "another notice stays";
  notice->Hide();
  EXPECT_EQ(frame_->chat_notice(), nullptr);
  ChatMsgRecord chat;
  chat.kind = 5;
  chat.teacher = L"李老师";
  chat.text = L"https://x.test/";
  chat.teacher_id = 9;
  frame_->OnChatMsg(chat);
  ASSERT_NE(frame_->chat_notice(), nullptr);
  EXPECT_TRUE(::IsWindowVisible(frame_->chat_notice()->GetHWND()));
  EXPECT_EQ(frame_->chat_notice()->room_id(), 9);
}

TEST_F(MainFramePanelTest, TheAccountManagersLogOutRestartsTheProgram) {
  Open();
  DrivenAccounts s(&services_, pm_);
  struct Case {
    const char* what;
    std::function<void(duilib_base::FrameBase*)> drive;
    bool restarts;
  };
  const Case kCases[] = {
      {"type 1, then the close button",
       [](duilib_base::FrameBase* f) {
         DrivenAccounts::Page(f, "loginOut", R"({"type":1})");
         DrivenAccounts::Click(f, L"close_btn");
       },
       true},
      {"type 2 closes at once",
       [](duilib_base::FrameBase* f) { DrivenAccounts::Page(f, "loginOut", R"({"type":2})"); },
       true},
      {"closed without logging out",
       [](duilib_base::FrameBase* f) { DrivenAccounts::Click(f, L"close_btn"); }, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    services_.relaunches.clear();
    services_.cache_deletes = 0;
    s.drive = c.drive;
    EXPECT_TRUE(RunAccountCommand(L"showAccountManagerBtn", &s));
    EXPECT_EQ(s.shown.back(), L"ManagerAccountFrame");
    EXPECT_EQ(services_.relaunches.size(), c.restarts ? 1u : 0u);
    EXPECT_EQ(services_.cache_deletes, c.restarts ? 1 : 0);
    if (c.restarts) {
      EXPECT_EQ(services_.relaunches[0], std::make_pair(false, false));
    }
  }
  EXPECT_TRUE(::IsWindow(hwnd_));
}

TEST_F(MainFramePanelTest, TheLogOutConfirmationEndsTheSignIn) {
  Open();
  DrivenAccounts s(&services_, pm_);
  // Closed: nothing changes.
  s.drive = [](duilib_base::FrameBase* f) { DrivenAccounts::Click(f, L"close_btn"); };
  EXPECT_TRUE(RunAccountCommand(L"showShiftAccountBtn", &s));
  EXPECT_EQ(s.shown.back(), L"LogOutFrame");
  frame_test::PumpMessages();
  EXPECT_EQ(services_.cache_deletes, 0);
  EXPECT_TRUE(::IsWindow(hwnd_));
  // Confirmed: the cached login goes and the program closes the window
  // (lParam 11, without asking).
  s.drive = [](duilib_base::FrameBase* f) { DrivenAccounts::Click(f, L"ok_btn"); };
  EXPECT_TRUE(RunAccountCommand(L"showShiftAccountBtn", &s));
  EXPECT_EQ(services_.cache_deletes, 1);
  frame_test::PumpMessages();
  EXPECT_EQ(services_.close_asks, 0);
  EXPECT_FALSE(::IsWindow(hwnd_));
  frame_ = nullptr;
}

TEST_F(MainFramePanelTest, SystemSettingRestartsWithTheChosenCacheFlagsAndClosesTheWindow) {
  Open();
  DrivenSettings settings(&services_, pm_);
  // Nothing ticked: result 2, nothing happens.
  EXPECT_TRUE(RunAccountCommand(L"systemSet", &settings));
  frame_test::PumpMessages();
  EXPECT_EQ(settings.runs, 1);
  EXPECT_TRUE(services_.relaunches.empty());
  EXPECT_TRUE(::IsWindow(hwnd_));
  // The data cache ticked and confirmed: restart clearing it, then the
  // program closes the window without asking.
  settings.tick_data = true;
  EXPECT_TRUE(RunAccountCommand(L"systemSet", &settings));
  ASSERT_EQ(services_.relaunches.size(), 1u);
  EXPECT_EQ(services_.relaunches[0], std::make_pair(false, true));
  frame_test::PumpMessages();
  EXPECT_EQ(services_.close_asks, 0);
  EXPECT_FALSE(::IsWindow(hwnd_));
  EXPECT_EQ(destroyed_.calls, 1);
  frame_ = nullptr;
}

TEST_F(MainFramePanelTest, ServicesForwardToTheFrameServicesAndTheSkin) {
  Open();
  DrivenAccounts s(&services_, pm_);
  // Each window is made over the main window and run; closed without a
  // result it answers 0.
  const CommandWindow kWindows[] = {
      CommandWindow::kLogOut,          CommandWindow::kManagerAccount, CommandWindow::kWeChatBind,
      CommandWindow::kUserInfo,        CommandWindow::kFeedback,       CommandWindow::kPoints,
      CommandWindow::kLogin,           CommandWindow::kDisclaimer,     CommandWindow::kAbout,
      CommandWindow::kCustomerService, CommandWindow::kOpenAccount};
  for (CommandWindow w : kWindows)
    EXPECT_EQ(s.RunModal(w), 0) << static_cast<int>(w);
  EXPECT_EQ(s.shown, (std::vector<std::wstring>{
                         L"LogOutFrame", L"ManagerAccountFrame", L"WeChatBindFrame",
                         L"UserInfoFrame", L"FeedbackFrame", L"PointsFrame", L"DiscalimerFrame",
                         L"AboutVKFrame", L"CustomerServiceFrame", L"OpenAccountFrame"}));
  // The login window is the frame services' second login window, on the
  // main window and titled by its text.
  ASSERT_EQ(services_.relogins.size(), 1u);
  EXPECT_EQ(services_.relogins[0].first, pm_->GetPaintWindow());
  EXPECT_EQ(services_.relogins[0].second,
            DuiLib::CResourceManager::GetInstance()->GetText(L"IDR_TEXT_TITLE_LOGIN").str());
  EXPECT_FALSE(s.AccountChanged());
  s.DeleteUserCacheFile();
  EXPECT_EQ(services_.cache_deletes, 1);
  EXPECT_TRUE(s.Relaunch(true, false));
  ASSERT_EQ(services_.relaunches.size(), 1u);
  EXPECT_EQ(services_.relaunches[0], std::make_pair(true, false));
  // The restarter could not be started: a restart that clears caches fails
  // (no not-available notice: the restarter is part of the installation);
  // one that only signs in anew opens the second login window.
  services_.relaunch_ok = false;
  std::vector<std::wstring> notices;
  fw::NotAvailableSink previous =
      fw::SetNotAvailableSink([&](const std::wstring& n) { notices.push_back(n); });
  EXPECT_FALSE(s.Relaunch(false, true));
  EXPECT_TRUE(notices.empty());
  EXPECT_EQ(services_.relogins.size(), 1u);
  EXPECT_FALSE(s.Relaunch(false, false));
  EXPECT_TRUE(notices.empty());
  ASSERT_EQ(services_.relogins.size(), 2u);
  EXPECT_EQ(services_.relogins[1].first, pm_->GetPaintWindow());
  fw::SetNotAvailableSink(previous);
  EXPECT_EQ(
      s.Text(L"IDR_TEXT_TITLE_SETTING_SYSTEMSET"),
      DuiLib::CResourceManager::GetInstance()->GetText(L"IDR_TEXT_TITLE_SETTING_SYSTEMSET").str());
  EXPECT_EQ(s.ServiceDomains(), std::vector<std::wstring>{L"svc.vska.test"});
  SignedInUser::Account account;
  account.centralToken = L"tok-1";
  account.productId = 7;
  SignedInUser::GetInstance()->SetAccount(account);
  EXPECT_EQ(s.Token(), L"tok-1");
  SignedInUser::GetInstance()->SetAccount({});
}

}  // namespace
}  // namespace mainpanel
