#include "app/main/frame/main_frame.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/browser/home_advert_frame.h"
#include "app/duilib_base/date_list_cache.h"
#include "app/duilib_base/panel_base.h"
#include "app/main/frame/main_frame_entry.h"
#include "app/main/frame/tests/test_util.h"
#include "app/webapi/signal_hubs.h"
#include "datacenter/data_center_signals.h"
#include "platform/desktop/tray_icon.h"
#include "platform/duikit/duilib.h"
#include "platform/winc/headless.h"

namespace {

TEST(CloseDecisionTest, Matrix) {
  struct Case {
    const char* label;
    bool enabled;
    LPARAM lparam;
    int close_app_type;
    bool in_store;
    int no_tip;
    CloseAction action;
  };
  const Case kCases[] = {
      {"modal window open", false, 0, 1, true, 0, CloseAction::kRefuseModal},
      {"modal beats updater", false, 13, 1, true, 0, CloseAction::kRefuseModal},
      {"minimise to tray", true, 0, 0, true, 0, CloseAction::kHideToTray},
      {"updater closes even to tray", true, 13, 0, true, 1, CloseAction::kCloseNow},
      {"program closes even to tray", true, 11, 0, true, 1, CloseAction::kCloseNow},
      {"exit without tip", true, 0, 1, true, 0, CloseAction::kCloseNow},
      {"exit with tip asks", true, 0, 1, true, 1, CloseAction::kAsk},
      {"not in store asks", true, 0, 1, false, 0, CloseAction::kAsk},
      {"other lparam is a user close", true, 12, 1, true, 1, CloseAction::kAsk},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.action, DecideClose(c.enabled, c.lparam, c.close_app_type, c.in_store, c.no_tip));
  }
}

TEST(MainFrameMessagesTest, CustomMessageNumbers) {
  struct Case {
    UINT msg;
    UINT value;
  };
  const Case kCases[] = {
      {kMsgFirstInit, 1124},
      {kMsgTrayCallback, 1125},
      {kMsgShowKeyboardSearch, 1126},
      {kMsgReLogin, 1127},
      {kMsgNothing, 1128},
      {kMsgBringToFront, 1129},
      {kMsgStopFlashClearMark, 1130},
      {kMsgRenotifyPageTag, 1131},
      {kMsgDpiChanged, 1224},
      {kMsgTrayHoverEnter, 1254},
      {kMsgTrayHoverRest, 1255},
      {kMsgTrayHoverLeave, 1256},
      {kMsgOpenOnlineService, 1554},
      {kMsgHidePushPopup, 1555},
      {kMsgHttpStatusError, 6032},
      {kMsgWebLoadError, 6033},
      {kMsgWebNothing, 6034},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(c.value, c.msg);
}

class RecordingPanel : public duilib_base::PanelBase, public IMainPanelHandle {
 public:
  explicit RecordingPanel(DuiLib::CPaintManagerUI* pm)
      : PanelBase(pm, _T("main_panel_container")) {}
  void ResizePageTagBar() override { ++resizes; }
  void ShowOnlineService() override { ++online; }
  void SetMessagePoint(bool show) override { marks.push_back(show); }
  int resizes = 0;
  int online = 0;
  std::vector<bool> marks;
};

class FakeSearch : public IKeyboardSearchWindow {
 public:
  explicit FakeSearch(std::vector<WPARAM>* chars) : chars_(chars) {}
  bool IsVisible() const override { return visible_; }
  void ShowAt(const RECT& rc) override {
    visible_ = true;
    last_ = rc;
  }
  void Hide() override { visible_ = false; }
  void PostChar(WPARAM ch) override { chars_->push_back(ch); }
  void SetDpiScale(int) override {}
  RECT last_{};

 private:
  bool visible_ = false;
  std::vector<WPARAM>* chars_;
};

class RecordingServices : public FrameServices {
 public:
  IMainPanelHandle* CreateMainPanel(DuiLib::CPaintManagerUI* pm,
                                    DuiLib::CContainerUI* root,
                                    DuiLib::CNotifyPump* pump) override {
    if (fail_panel)
      return nullptr;
    panel = new RecordingPanel(pm);
    if (!panel->CreateFromXml(root, L"main/main_panel_standin.xml", pump))
      return nullptr;
    return panel;
  }
  void ExitProcess(int code) override { exit_code = code; }
  void RequestClientVersion(const std::wstring& u) override { url = u; }
  void StartHomeAdvert(HomeAdvertFrame* a, HWND owner) override {
    advert = a;
    advert_owner = owner;
    advert_made = a != nullptr && a->CreateAdvert(owner);
  }
  std::unique_ptr<IKeyboardSearchWindow> CreateKeyboardSearch(HWND) override {
    return std::make_unique<FakeSearch>(&chars);
  }
  bool AskCloseConfirm(HWND, bool) override {
    ++asks;
    return confirm;
  }
  void ShowRemoteLoginNotice(HWND) override { ++remote_notices; }
  bool BossKeyNoRemind() override { return no_remind; }
  bool AskBossKey(HWND owner) override {
    ++boss_asks;
    boss_owner = owner;
    return boss_answer;
  }
  int ShowMsgBox(HWND, const std::wstring&, const std::wstring&, const std::wstring& body, int, int)
      override {
    boxes.push_back(body);
    return box_answer;
  }
  void DeleteUserCacheFile() override { ++cache_deletes; }
  bool RelaunchApp(bool, bool) override {
    ++relaunches;
    return relaunch_ok;
  }
  void ShowReLoginWindow(HWND owner, const std::wstring& caption) override {
    relogins.push_back({owner, caption});
  }
  std::vector<std::wstring> boxes;
  int box_answer = 1;
  int cache_deletes = 0;
  int relaunches = 0;
  bool relaunch_ok = true;
  std::vector<std::pair<HWND, std::wstring>> relogins;
  void SetUser(bool in_store, int close_type, int no_tip) {
    user_in_store_ = in_store;
    close_app_type_ = close_type;
    close_type_no_tip_ = no_tip;
  }
  bool fail_panel = false;
  bool confirm = false;
  bool no_remind = false;
  bool boss_answer = true;
  int boss_asks = 0;
  HWND boss_owner = nullptr;
  int asks = 0;
  int remote_notices = 0;
  int exit_code = 0;
  std::wstring url;
  HomeAdvertFrame* advert = nullptr;
  HWND advert_owner = nullptr;
  bool advert_made = false;
  std::vector<WPARAM> chars;
  RecordingPanel* panel = nullptr;
};

class DestroyCounter : public app::IMainWndDestroyHandler {
 public:
  void OnMainWndDestroy() override {
    ++calls;
    frame_alive_at_call = GetMainFrame() != nullptr;
  }
  int calls = 0;
  bool frame_alive_at_call = true;
};

class MainFrameTest : public ::testing::Test,
                      public sigslot::has_slots<sigslot::multi_threaded_local> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(frame_test::LoadPackage());
    desktop::SetTrayBackend(nullptr);
    MainFrameStateSignal().connect(this, &MainFrameTest::OnState);
  }
  void TearDown() override {
    if (frame_ && ::IsWindow(hwnd_))
      ::DestroyWindow(hwnd_);
    frame_test::PumpMessages();
    disconnect_all();
  }
  void Open() {
    frame_ = app_main_frame::CreateMainFrame(&services_, &destroyed_);
    ASSERT_NE(nullptr, frame_);
    hwnd_ = frame_->GetHWND();
    frame_test::PumpMessages();  // The first custom message.
    states_.clear();
  }
  void OnState(int state, HWND) { states_.push_back(state); }

  RecordingServices services_;
  DestroyCounter destroyed_;
  MainFrame* frame_ = nullptr;
  HWND hwnd_ = nullptr;
  std::vector<int> states_;
};

TEST_F(MainFrameTest, FirstInitShowsTheWindowWithTrayIconAndAsksForUpgrade) {
  Open();
  EXPECT_EQ(hwnd_, GetMainWndHandle());
  EXPECT_EQ(frame_, GetMainFrame());
  EXPECT_TRUE(::IsWindowVisible(hwnd_));
  EXPECT_TRUE(frame_->reporting());
  EXPECT_TRUE(frame_->tray_icon_added());
  ASSERT_EQ(1u, desktop::TrayIconCount());
  auto* fake = static_cast<desktop::FakeTrayBackend*>(desktop::GetTrayBackend());
  const desktop::TrayIconState& icon = fake->icons().begin()->second;
  EXPECT_EQ(1125u, icon.callback_message);
  EXPECT_EQ(L"CorvelVeskaVantor版", icon.tip);
  EXPECT_FALSE(icon.icon.empty());
  EXPECT_EQ(L"http://127.0.0.1/upgrade?checkcode=5", services_.url);
  // Maximised: the work area of the monitor.
  RECT rc;
  ::GetWindowRect(hwnd_, &rc);
  EXPECT_EQ(1920, rc.right - rc.left);
  EXPECT_EQ(reinterpret_cast<HANDLE>(1), ::GetPropW(hwnd_, L"multiscrwnd"));
}

// The home advert used to be made as an object only: its window never came.
TEST_F(MainFrameTest, FirstInitStartsTheHomeAdvertOverTheWindow) {
  Open();
  ASSERT_NE(nullptr, services_.advert);
  EXPECT_EQ(hwnd_, services_.advert_owner);
  ASSERT_TRUE(services_.advert_made);
  HWND advert = services_.advert->GetHWND();
  ASSERT_TRUE(::IsWindow(advert));
  // Hidden until its banners have come.
  EXPECT_FALSE(::IsWindowVisible(advert));
  EXPECT_EQ(hwnd_, ::GetWindow(advert, GW_OWNER));
  ::DestroyWindow(hwnd_);
  frame_test::PumpMessages();
  EXPECT_FALSE(::IsWindow(advert));
  frame_ = nullptr;
}

TEST_F(MainFrameTest, TheDrawToolBarsComeHiddenWithTheWindowAndGoBeforeIt) {
  Open();
  HWND bars[2] = {frame_->draw_tool_bar()->GetHWND(), frame_->draw_tool_bar_fs()->GetHWND()};
  const wchar_t* kClasses[2] = {L"DrawToolBar", L"DrawToolBarFS"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(::IsWindow(bars[i]));
    EXPECT_FALSE(::IsWindowVisible(bars[i]));
    EXPECT_EQ(hwnd_, ::GetWindow(bars[i], GW_OWNER));
    wchar_t cls[32] = {};
    ::GetClassNameW(bars[i], cls, 32);
    EXPECT_STREQ(kClasses[i], cls);
  }
  // Sized by their layouts.
  RECT bar;
  ::GetWindowRect(bars[0], &bar);
  EXPECT_EQ(322, bar.right - bar.left);
  ::GetWindowRect(bars[1], &bar);
  EXPECT_EQ(206, bar.right - bar.left);
  // The main window's destruction takes the bars with it.
  ::DestroyWindow(hwnd_);
  frame_test::PumpMessages();
  EXPECT_FALSE(::IsWindow(bars[0]));
  EXPECT_FALSE(::IsWindow(bars[1]));
  EXPECT_EQ(1, destroyed_.calls);
  frame_ = nullptr;
}

TEST_F(MainFrameTest, TheReplayBarServesTheChartsWhileTheWindowLives) {
  Open();
  CLiveTimeBar* bar = frame_->live_time_bar();
  ASSERT_TRUE(::IsWindow(bar->GetHWND()));
  EXPECT_FALSE(::IsWindowVisible(bar->GetHWND()));
  EXPECT_EQ(bar, CLiveTimeBar::MainBar());
  ::DestroyWindow(hwnd_);
  frame_test::PumpMessages();
  EXPECT_EQ(nullptr, CLiveTimeBar::MainBar());
  frame_ = nullptr;
}

TEST_F(MainFrameTest, MainPanelFailureEndsTheProcess) {
  services_.fail_panel = true;
  Open();
  EXPECT_EQ(-1, services_.exit_code);
  EXPECT_FALSE(frame_->tray_icon_added());
}

TEST_F(MainFrameTest, MinimiseRestoreAndHideShowEmitTheirStatesOnce) {
  Open();
  ::SendMessageW(hwnd_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ::SendMessageW(hwnd_, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_EQ((std::vector<int>{0, 1}), states_);
  states_.clear();
  ::ShowWindow(hwnd_, SW_HIDE);
  ::ShowWindow(hwnd_, SW_SHOW);
  EXPECT_EQ((std::vector<int>{3, 2}), states_);
  states_.clear();
  ::SendMessageW(hwnd_, WM_ACTIVATEAPP, FALSE, 0);
  ::SendMessageW(hwnd_, WM_ACTIVATEAPP, TRUE, 0);
  ::MoveWindow(hwnd_, 10, 10, 800, 600, FALSE);
  std::vector<int> expected{7, 6};
  EXPECT_EQ(expected, std::vector<int>(states_.begin(), states_.begin() + 2));
  EXPECT_NE(states_.end(), std::find(states_.begin(), states_.end(), 4));
  EXPECT_NE(states_.end(), std::find(states_.begin(), states_.end(), 5));
}

TEST_F(MainFrameTest, CloseToTrayHidesAndKeepsTheWindow) {
  services_.SetUser(true, 0, 0);
  Open();
  ::SendMessageW(hwnd_, WM_CLOSE, 0, 0);
  EXPECT_TRUE(::IsWindow(hwnd_));
  EXPECT_FALSE(::IsWindowVisible(hwnd_));
  EXPECT_EQ(0, destroyed_.calls);
}

TEST_F(MainFrameTest, CancelledConfirmationKeepsTheWindow) {
  services_.SetUser(true, 1, 1);
  Open();
  ::SendMessageW(hwnd_, WM_CLOSE, 0, 0);
  EXPECT_EQ(1, services_.asks);
  EXPECT_TRUE(::IsWindow(hwnd_));
}

// The final-message operation used to delete the object and then call the
// destroy handler stored in it.
TEST_F(MainFrameTest, ProgramCloseDestroysDeletesAndCallsTheHandlerOnce) {
  services_.SetUser(true, 0, 1);  // Would minimise to the tray on a user close.
  Open();
  ::SendMessageW(hwnd_, WM_CLOSE, 0, kCloseByProgram);
  EXPECT_FALSE(::IsWindow(hwnd_));
  EXPECT_EQ(0, services_.asks);
  EXPECT_EQ(1, destroyed_.calls);
  EXPECT_FALSE(destroyed_.frame_alive_at_call);
  EXPECT_EQ(nullptr, GetMainWndHandle());
  EXPECT_EQ(0u, desktop::TrayIconCount());
  MSG msg;
  EXPECT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  frame_ = nullptr;
}

TEST_F(MainFrameTest, RemoteLoginClosesWithoutAsking) {
  services_.SetUser(true, 1, 1);
  Open();
  frame_->OnRemoteLogin();
  frame_test::PumpMessages();
  EXPECT_EQ(1, services_.remote_notices);
  EXPECT_EQ(0, services_.asks);
  EXPECT_FALSE(::IsWindow(hwnd_));
  frame_ = nullptr;
}

TEST_F(MainFrameTest, DigitOpensTheSearchWindowAndReachesIt) {
  Open();
  ::SendMessageW(hwnd_, WM_CHAR, '-', 0);  // Not a search character.
  ::SendMessageW(hwnd_, WM_CHAR, '6', 0);
  ::SendMessageW(hwnd_, WM_CHAR, '0', 0);
  EXPECT_EQ((std::vector<WPARAM>{'6', '0'}), services_.chars);
}

// What is typed into a page's edit stays the edit's: no search window.
TEST_F(MainFrameTest, CharactersTypedIntoAnEditDoNotOpenTheSearchWindow) {
  Open();
  DuiLib::CPaintManagerUI* pm = frame_->GetPaintManager();
  auto* root = static_cast<DuiLib::CContainerUI*>(pm->GetRoot()->GetInterface(_T("Container")));
  ASSERT_NE(root, nullptr);
  auto* edit = new DuiLib::CEditUI;
  ASSERT_TRUE(root->Add(edit));
  edit->SetFocus();
  ASSERT_EQ(pm->GetFocus(), edit);
  ::SendMessageW(hwnd_, WM_CHAR, '6', 0);
  EXPECT_TRUE(services_.chars.empty());
  edit->SetReadOnly(true);  // A read-only edit takes nothing: the search does.
  ::SendMessageW(hwnd_, WM_CHAR, '6', 0);
  EXPECT_EQ((std::vector<WPARAM>{'6'}), services_.chars);
}

TEST_F(MainFrameTest, BossKeyTwiceHidesAndRestoresWithTheTrayIcon) {
  Open();
  frame_->OnShortCut(1, true, shortcut_rel::ShortCutKey{});
  EXPECT_FALSE(::IsWindowVisible(hwnd_));
  EXPECT_EQ(0u, desktop::TrayIconCount());
  frame_->OnShortCut(1, true, shortcut_rel::ShortCutKey{});
  EXPECT_TRUE(::IsWindowVisible(hwnd_));
  EXPECT_EQ(1u, desktop::TrayIconCount());
}

TEST_F(MainFrameTest, TheBossKeyAsksUnlessTheReminderIsOffAndKeepsTheTrayRecord) {
  Open();
  auto* fake = static_cast<desktop::FakeTrayBackend*>(desktop::GetTrayBackend());
  struct Step {
    const char* label;
    bool no_remind;
    bool answer;
    bool visible_after;
    int asks_after;
  };
  const Step kSteps[] = {
      {"asked and cancelled: stays", false, false, true, 1},
      {"asked and confirmed: hides", false, true, false, 2},
      {"hidden: shows without asking", false, true, true, 2},
      {"reminder off: hides without asking", true, false, false, 2},
      {"shows again", true, false, true, 2},
  };
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.label);
    services_.no_remind = step.no_remind;
    services_.boss_answer = step.answer;
    frame_->OnShortCut(1, false, shortcut_rel::ShortCutKey{});
    EXPECT_EQ(step.visible_after, ::IsWindowVisible(hwnd_) != FALSE);
    EXPECT_EQ(step.asks_after, services_.boss_asks);
    // The icon leaves the notification area with the window and comes back
    // with it; the record keeps its callback message.
    EXPECT_EQ(step.visible_after, frame_->tray_icon().icon_added);
    EXPECT_EQ(step.visible_after ? 1u : 0u, fake->Count());
    EXPECT_EQ(1125u, frame_->tray_icon().callback_message);
  }
  EXPECT_EQ(hwnd_, services_.boss_owner);
}

TEST_F(MainFrameTest, AltZReachesTheBossKeyFromTheFocusedWindow) {
  Open();
  ::SetFocus(hwnd_);
  ASSERT_EQ(hwnd_, ::GetFocus());
  winc::headless::InjectKey('Z', true);  // Z alone does nothing.
  winc::headless::InjectKey('Z', false);
  frame_test::PumpMessages();
  EXPECT_EQ(0, services_.boss_asks);
  winc::headless::InjectKey(VK_MENU, true);
  winc::headless::InjectKey('Z', true);
  winc::headless::InjectKey('Z', false);
  winc::headless::InjectKey(VK_MENU, false);
  frame_test::PumpMessages();
  EXPECT_EQ(1, services_.boss_asks);
  EXPECT_FALSE(::IsWindowVisible(hwnd_));
}

// The window hears the token-expired notice and the trading-date
// announcement from construction to destruction.
TEST_F(MainFrameTest, TokenExpiryAndTradingDateReachTheWindowWhileItLives) {
  Open();
  auto& expired = data_wapi_signal::GetCommonSignals().sigTokenExpired;
  expired.emit();  // cancelled: nothing more
  EXPECT_EQ(services_.boxes, std::vector<std::wstring>{L"当前登录已过期，请重新登录！"});
  EXPECT_EQ(services_.relaunches, 0);
  services_.box_answer = 0;
  expired.emit();
  EXPECT_EQ(services_.cache_deletes, 1);
  EXPECT_EQ(services_.relaunches, 1);
  EXPECT_TRUE(services_.relogins.empty());  // The restart signs in anew.
  // Without a restarter the second login window signs in again at once.
  services_.relaunch_ok = false;
  expired.emit();
  EXPECT_EQ(services_.cache_deletes, 2);
  EXPECT_EQ(services_.relaunches, 2);
  ASSERT_EQ(services_.relogins.size(), 1u);
  EXPECT_EQ(services_.relogins[0].first, hwnd_);
  EXPECT_EQ(services_.relogins[0].second,
            DuiLib::CResourceManager::GetInstance()->GetText(L"IDR_TEXT_TITLE_LOGIN").str());

  DateListCache* cache = DateListCache::GetInstance();
  cache->SetTradeDates({20260105});
  auto announce = [](int32_t sequence, int32_t day) {
    data_center::structs::RegCPTMin_ans ans;
    ans.dwTradeSequence = sequence;
    ans.dwTradeDate = day;
    data_center::DataCenterSignals::GetInstance()->regCPTMin.emit(
        ans, data_center::structs::RegCPTMin_req{}, data_center::structs::ResultMsg{});
  };
  announce(0, 20260107);         // no sequence: ignored
  announce(20260104, 20260104);  // earlier than the last day: ignored
  announce(20260106, 20260106);
  EXPECT_EQ(cache->trade_dates().back(), 20260106);

  ::DestroyWindow(hwnd_);
  frame_test::PumpMessages();
  frame_ = nullptr;
  const size_t boxes = services_.boxes.size();
  expired.emit();
  announce(20260108, 20260108);
  EXPECT_EQ(services_.boxes.size(), boxes);
  EXPECT_EQ(cache->trade_dates().back(), 20260106);
}

// The tray menu's commands come to the window as its own posted messages:
// nothing happens inside the menu's click, and each then does what that
// message does. The exit closes without asking, as a program close.
TEST_F(MainFrameTest, TrayMenuCommandsArriveAsTheWindowsOwnMessages) {
  services_.SetUser(true, 1, 1);  // A user's close would ask.
  Open();
  ITrayMenuCommands* tray = frame_;
  // Show: the hidden window comes back once the queue runs.
  ::ShowWindow(hwnd_, SW_HIDE);
  tray->TrayShowMainWindow();
  EXPECT_FALSE(::IsWindowVisible(hwnd_));
  frame_test::PumpMessages();
  EXPECT_TRUE(::IsWindowVisible(hwnd_));
  // Switch the user: the window shows at once, the second login window
  // over it comes from the queue.
  ::ShowWindow(hwnd_, SW_HIDE);
  tray->TraySwitchUser();
  EXPECT_TRUE(::IsWindowVisible(hwnd_));
  EXPECT_TRUE(services_.relogins.empty());
  frame_test::PumpMessages();
  ASSERT_EQ(1u, services_.relogins.size());
  EXPECT_EQ(hwnd_, services_.relogins[0].first);
  EXPECT_FALSE(services_.relogins[0].second.empty());
  // The messages' item changes nothing of the window.
  tray->TrayHideMessages();
  frame_test::PumpMessages();
  EXPECT_TRUE(::IsWindowVisible(hwnd_));
  EXPECT_EQ(1u, services_.relogins.size());
  // Exit.
  tray->TrayExitProgram();
  EXPECT_TRUE(::IsWindow(hwnd_));
  frame_test::PumpMessages();
  EXPECT_FALSE(::IsWindow(hwnd_));
  EXPECT_EQ(0, services_.asks);
  EXPECT_EQ(1, destroyed_.calls);
  frame_ = nullptr;
}

BOOL CollectTrayMenus(HWND hwnd, LPARAM lparam) {
  wchar_t name[64] = {};
  ::GetClassNameW(hwnd, name, 64);
  if (std::wstring(name) == L"TrayIconMenuWnd")
    reinterpret_cast<std::vector<HWND>*>(lparam)->push_back(hwnd);
  return TRUE;
}

std::vector<HWND> TrayMenus() {
  std::vector<HWND> menus;
  ::EnumThreadWindows(::GetCurrentThreadId(), &CollectTrayMenus, reinterpret_cast<LPARAM>(&menus));
  return menus;
}

// The tray menu asks the window that opened it for its commands, so it must
// never outlive it: the right click opens it owned by the main window, and
// the main window's end takes it along.
TEST_F(MainFrameTest, TheTrayMenuIsOwnedByTheWindowAndGoesWithIt) {
  Open();
  ASSERT_TRUE(TrayMenus().empty());
  ::SendMessageW(hwnd_, kMsgTrayCallback, kTrayIconId, WM_RBUTTONDOWN);
  const std::vector<HWND> menus = TrayMenus();
  ASSERT_EQ(1u, menus.size());
  EXPECT_EQ(hwnd_, ::GetWindow(menus[0], GW_OWNER));
  ::DestroyWindow(hwnd_);
  frame_test::PumpMessages();
  EXPECT_FALSE(::IsWindow(menus[0]));
  EXPECT_TRUE(TrayMenus().empty());
  frame_ = nullptr;
}

TEST_F(MainFrameTest, TrayLeftClickRestoresAndFlashingStops) {
  Open();
  ::ShowWindow(hwnd_, SW_HIDE);
  ::SendMessageW(hwnd_, kMsgTrayCallback, kTrayIconId, WM_LBUTTONUP);
  EXPECT_TRUE(::IsWindowVisible(hwnd_));
  EXPECT_EQ(0, services_.panel->online);
  frame_->StartTrayFlash(500);
  ::SendMessageW(hwnd_, WM_TIMER, kTimerTrayFlash, 0);
  auto* fake = static_cast<desktop::FakeTrayBackend*>(desktop::GetTrayBackend());
  EXPECT_TRUE(fake->icons().begin()->second.blank);
  ::SendMessageW(hwnd_, kMsgTrayCallback, kTrayIconId, WM_LBUTTONUP);
  EXPECT_EQ(1, services_.panel->online);
  ::SendMessageW(hwnd_, kMsgStopFlashClearMark, 0, 0);
  EXPECT_FALSE(frame_->tray_flashing());
  EXPECT_FALSE(fake->icons().begin()->second.blank);
  EXPECT_EQ(std::vector<bool>{false}, services_.panel->marks);
}

}  // namespace
