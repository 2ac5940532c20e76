// The account windows, the settings menu's dialogs, the common and
// market-trend pop-ups and the online customer service, headless: the
// frames over the built skin, their pages on the fake page engine.
#include "app/browser/account_frames.h"

#include <log4cplus/logger.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/browser/common_pop_web_frm_registry.h"
#include "app/browser/online_service_frame.h"
#include "app/browser/public_offering_frame.h"
#include "app/browser/setting_dialogs.h"
#include "app/browser/tests/browser_test_util.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "base/client_log_mgr.h"
#include "base/log.h"
#include "base/log_backend.h"
#include "base/miscutil_text.h"
#include "edition/edition.h"
#include "gtest/gtest.h"
#include "platform/sysapi/encoding.h"
#include "platform/winc/headless.h"
#include "qnet/signed_in_user.h"

namespace {

using browser_test::LoadSkin;
using browser_test::OwnerWindow;

// A token with characters a query must encode.
constexpr wchar_t kToken[] = L"tok+en/=secret";
// Three characters change, '+' to %2B, '/' to %2F and '=' to %3D, while the tail "secret" reads
// the same in both forms. That is why TearDown can look for one word and catch the token either
// way, so a new token value must keep such a tail.
constexpr wchar_t kEncodedToken[] = L"tok%2Ben%2F%3Dsecret";

// Each test starts with a signed-in user, the skin and a log file of its own, and ends with a
// search of that log for the token. A test added here gets the search without asking for it.
class FramesTest : public ::testing::Test {
 protected:
  // The token is set here, before a test body builds a frame, because several frames put it into
  // their page address. If the skin does not load, the fatal assertion makes gtest skip the test
  // body, but TearDown still runs, so it must cope with the members below it being unset.
  void SetUp() override {
    ASSERT_TRUE(LoadSkin());
    SignedInUser::GetInstance()->SetCentralToken(kToken);
    // The process id keeps test processes that run side by side apart. Tests within one process
    // share the path, so TearDown has to remove the directory for the next one to begin with an
    // empty log.
    dir_ = std::filesystem::temp_directory_path() / ("account_frames_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    log_mgr_ = fw::log::ClientLogMgr::Create({"info"});
    log_mgr_->Init((dir_ / "client.log").wstring(), 1 << 20, 1);
  }
  // The order matters: the log is read first, while its file and its appenders still exist, and
  // only then are the appenders detached, the manager dropped and the directory deleted.
  void TearDown() override {
    // No log line holds the signed-in user's token, plain or encoded.
    for (const std::wstring& line : Lines()) {
      EXPECT_EQ(std::wstring::npos, line.find(L"secret")) << sysapi::WideToUtf8(line);
    }
    // log4cplus keeps its loggers for the whole process, so an appender left on "client" would
    // carry over into the next test.
    log4cplus::Logger::getInstance("client").removeAllAppenders();
    log_mgr_.reset();
    // The error_code overload does not throw, so a directory that cannot be removed does not turn
    // a passed test into a failed one.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    // The signed-in user is a singleton; without this the token would still be set for whatever
    // test runs next in the process.
    SignedInUser::GetInstance()->SetCentralToken(L"");
  }
  // Flushes first, since lines still held in a buffer would be missed, then reads the whole file
  // anew on each call. A file that cannot be opened gives an empty list.
  std::vector<std::wstring> Lines() const {
    fw::log::FlushLogFiles();
    std::ifstream in(dir_ / "client.log");
    std::vector<std::wstring> lines;
    std::string line;
    while (std::getline(in, line))
      lines.push_back(sysapi::Utf8ToWide(line));
    return lines;
  }
  // Matches a fragment anywhere in a line and searches everything logged since SetUp, so a hit
  // does not tell which step of the test wrote it.
  bool Logged(const std::wstring& fragment) const {
    for (const std::wstring& line : Lines()) {
      if (line.find(fragment) != std::wstring::npos)
        return true;
    }
    return false;
  }
  // Raises the click on the control itself, so neither a mouse position nor a visible window is
  // needed. The assertion leaves only this helper: when the name is not in the layout the test is
  // marked failed, but the caller goes on with its next line.
  static void Click(DuiLib::CPaintManagerUI* pm, const wchar_t* name) {
    DuiLib::CControlUI* c = pm->FindControl(name);
    ASSERT_NE(nullptr, c) << sysapi::WideToUtf8(name);
    pm->SendNotify(c, DUI_MSGTYPE_CLICK);
  }
  // The cast is unchecked and holds only because the pages of these tests run on the fake engine.
  // With a page of another kind it would be undefined behaviour.
  static webview::FakeWebPage* Fake(webview::IWebPage* page) {
    return static_cast<webview::FakeWebPage*>(page);
  }
  // Plays the part of the page's script calling the program. The page must exist, since it is
  // dereferenced here, so tests load it first. The JSON is passed on as it is, which lets tests
  // send malformed text too.
  static bool Send(webview::IWebPage* page, const std::string& name, const std::string& json) {
    return Fake(page)->SendCommand(webview::JsCommand{name, "0", json});
  }

  // Frames are locals of the test bodies and so are gone before this member, which keeps the owner
  // window alive for as long as a frame refers to it.
  OwnerWindow owner_;
  std::filesystem::path dir_;
  std::unique_ptr<fw::log::ClientLogMgr> log_mgr_;
};

// ---- The account windows ----

TEST_F(FramesTest, UserInfoAndPointsLoadTheirTokenPagesWithTheCloseButtonChild) {
  struct Case {
    const char* what;
    // A factory instead of a frame, so that each case builds its window inside the loop. The
    // points lambda returns a pointer to PointsFrame, which std::function converts to the base
    // type, and one loop body serves both windows.
    std::function<std::unique_ptr<UserInfoFrame>(HWND)> make;
    const wchar_t* path;
    const wchar_t* title;
  };
  const Case kCases[] = {
      {"user info", [](HWND o) { return std::make_unique<UserInfoFrame>(o); }, L"/user/info",
       L"我的信息"},
      {"points", [](HWND o) { return std::make_unique<PointsFrame>(o); }, L"/user/points",
       L"我的积分"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    auto frame = c.make(owner_.GetHWND());
    ASSERT_NE(nullptr, frame->GetHWND());
    wchar_t caption[32] = {};
    ::GetWindowTextW(frame->GetHWND(), caption, 32);
    EXPECT_EQ(std::wstring(c.title), caption);
    // page_url() can be read before anything is loaded; the page is only made by the LoadPage call
    // below.
    EXPECT_NE(std::wstring::npos, frame->page_url().find(c.path));
    EXPECT_NE(std::wstring::npos, frame->page_url().find(kEncodedToken)) << "URL-encoded";
    frame->LoadPage();
    ASSERT_NE(nullptr, frame->page());
    // page_url() stays without the date, which is added at load time. The expected value is worked
    // out after the load, so the comparison needs both calls to yield the same date parameter.
    EXPECT_EQ(miscutil::AppendDateParam(frame->page_url()), Fake(frame->page())->loads.back());
    // The close button is a child window at the top right; its click
    // closes the frame.
    ASSERT_NE(nullptr, frame->close_button());
    HWND button = frame->close_button()->GetHWND();
    EXPECT_EQ(frame->GetHWND(), ::GetParent(button));
    frame->PlaceCloseButton();
    RECT rc{};
    ::GetWindowRect(button, &rc);
    // GetWindowRect answers in screen coordinates, so the client area's origin is converted to the
    // screen and subtracted. The button then starts at 836 and, being 44 wide, ends at 880 within
    // the frame.
    POINT origin{0, 0};
    ::ClientToScreen(frame->GetHWND(), &origin);
    EXPECT_EQ(836, rc.left - origin.x);
    EXPECT_EQ(44, rc.right - rc.left);
    // "tokenExpired" goes to the bridge: the expired sign-in is reported.
    EXPECT_TRUE(Send(frame->page(), "tokenExpired", "{}"));
  }
  // Looked up once after both cases, so it shows that the report was logged, not that each of the
  // two frames logged it.
  EXPECT_TRUE(Logged(L"DataWapi::TokenExpiredEmit | token expired."));
}

// Both ways of closing give the result 1, the page's type 2 and the user's close button, so
// close_result() alone does not say whether the user logged out. logged_out() carries that, and
// with type 1 it is set while the window is still open.
TEST_F(FramesTest, TheAccountManagerPageLogsOutByType) {
  struct Case {
    const char* what;
    std::vector<std::string> commands;  // "loginOut" arguments, in turn
    bool logged_out;
    bool closed_by_page;
  };
  // The type has to be the number 1 or 2: the text "1" is ignored just like 3 or text that is not
  // JSON. The last case sends its three commands to one frame, so each ignored command must also
  // leave the frame able to take the next.
  const Case kCases[] = {
      {"type 1: marked, the window stays", {R"({"type":1})"}, true, false},
      {"type 2: marked and closed", {R"({"type":2})"}, true, true},
      {"none", {}, false, false},
      {"other type, text type, no JSON",
       {R"({"type":3})", R"({"type":"1"})", "nope"},
       false,
       false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ManagerAccountFrame frame(owner_.GetHWND());
    ASSERT_NE(nullptr, frame.page()) << "the page loads at once";
    const std::wstring& load = Fake(frame.page())->loads.back();
    // Path and token are matched as one piece, which also pins the token as the first parameter of
    // the query.
    EXPECT_NE(std::wstring::npos, load.find(L"/user/account?token=" + std::wstring(kEncodedToken)));
    EXPECT_NE(std::wstring::npos, load.find(L"date=")) << "with the date";
    for (const std::string& json : c.commands)
      Send(frame.page(), "loginOut", json);
    EXPECT_EQ(c.logged_out, frame.logged_out());
    // -1 is the result of a frame that has not been closed.
    EXPECT_EQ(c.closed_by_page ? 1 : -1, frame.close_result());
    // Only a frame the page left open still has a close button to press; after type 2 the result
    // is already there.
    if (!c.closed_by_page) {
      Click(frame.paint_manager(), L"close_btn");
      EXPECT_EQ(1, frame.close_result()) << "its close button confirms";
    }
  }
}

TEST_F(FramesTest, TheWeChatPageConfirmsOrCancels) {
  struct Case {
    const char* json;
    int result;  // -1: stays open
  };
  // Both members must be text with the expected values. A foreign type, a missing status, a
  // numeric status, an array at the top level and plain text are each ignored, and none of them
  // may close the window.
  const Case kCases[] = {
      {R"({"type":"onlineservice","status":"confirm"})", 1},
      {R"({"type":"onlineservice","status":"cancel"})", 2},
      {R"({"type":"other","status":"confirm"})", -1},
      {R"({"type":"onlineservice"})", -1},
      {R"({"type":"onlineservice","status":1})", -1},
      {R"(["onlineservice"])", -1},
      {"not json", -1},
  };
  // A new frame for each case, so that a result left by one command cannot pass for the result of
  // the next.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.json);
    WeChatBindFrame frame(owner_.GetHWND());
    ASSERT_NE(nullptr, frame.page());
    // Unlike the account pages, this address gets no date parameter.
    EXPECT_EQ(std::wstring::npos, Fake(frame.page())->loads.back().find(L"date="))
        << "loaded as filled";
    Send(frame.page(), "click.id", c.json);
    EXPECT_EQ(c.result, frame.close_result());
  }
  WeChatBindFrame frame(owner_.GetHWND());
  Click(frame.paint_manager(), L"close_btn");
  // The same result as the page's "cancel", so a caller treats both alike.
  EXPECT_EQ(2, frame.close_result());
}

TEST_F(FramesTest, LogOutAndOpenAccountResults) {
  {
    LogOutFrame frame(owner_.GetHWND());
    Click(frame.paint_manager(), L"ok_btn");
    EXPECT_EQ(1, frame.close_result());
  }
  {
    LogOutFrame frame(owner_.GetHWND());
    Click(frame.paint_manager(), L"close_btn");
    EXPECT_EQ(2, frame.close_result());
  }
  // This frame is built without an owner and gets it in Prepare, together with the DPI; 144 is 150
  // percent of the standard 96, and the paint manager must take it over.
  OpenAccountFrame frame;
  ASSERT_TRUE(frame.Prepare(owner_.GetHWND(), 144));
  EXPECT_EQ(144, frame.paint_manager()->GetDPIObj()->GetDPI());
  ASSERT_NE(nullptr, frame.page());
  // A find result of 0 means that the address begins with this text, not merely that it contains
  // it.
  EXPECT_EQ(0u, Fake(frame.page())->loads.back().find(L"https://www.svc.vska.test/account/open"));
  // The fixture has a user signed in, so the missing token is a property of this address and not
  // of an empty session.
  EXPECT_EQ(std::wstring::npos, Fake(frame.page())->loads.back().find(L"token"));
  Click(frame.paint_manager(), L"closebtn");
  // Closing gives 0 here, where the log-out window gives 2; the result codes are not uniform
  // across the frames.
  EXPECT_EQ(0, frame.close_result());
}

// ---- The settings menu's dialogs ----

// Records the notifications of a paint manager (the main panel's place).
class MenuTarget : public DuiLib::INotifyUI {
 public:
  // Keeps item clicks only and writes each as the control's name, "@" and the virtual window, for
  // example "menu_vantorjc_test@main_panel_1". One string then shows both what was chosen and for
  // which panel. Notifications without a sender are skipped, since there is no name to read.
  void Notify(DuiLib::TNotifyUI& msg) override {
    if (msg.sType == DUI_MSGTYPE_ITEMCLICK && msg.pSender)
      items.push_back(std::wstring(msg.pSender->GetName().str()) + L"@" +
                      std::wstring(msg.sVirtualWnd.str()));
  }
  std::vector<std::wstring> items;
};

TEST_F(FramesTest, TheFifthClickOnTheAboutVersionOpensTheTestPage) {
  DuiLib::CPaintManagerUI main_pm;
  main_pm.Init(owner_.GetHWND());
  MenuTarget target;
  main_pm.AddNotifier(&target);
  // The second round uses a new frame on the same paint manager, to show that no clicks are
  // carried over from the first.
  for (int round = 0; round < 2; ++round) {
    AboutVKFrame frame(&main_pm, L"main_panel_1");
    ASSERT_NE(nullptr, frame.Create(owner_.GetHWND(), L"关于", WS_POPUPWINDOW, 0, 0, 0, 310, 410));
    const std::wstring version =
        frame.paint_manager()->FindControl(L"aboutcontent")->GetText().str();
    EXPECT_EQ(0u, version.find(L"版本号：")) << "round " << round;
    EXPECT_EQ(std::wstring::npos, version.find(L',')) << "dots, not commas";
    EXPECT_EQ(std::wstring(L"CorvelVeska") + edition::kEditionLabel,
              std::wstring(frame.paint_manager()->FindControl(L"aboutversion")->GetText().str()));
    for (int i = 0; i < 4; ++i)
      Click(frame.paint_manager(), L"aboutcontent");
    EXPECT_TRUE(target.items.empty()) << "four clicks do nothing";
    EXPECT_EQ(-1, frame.close_result());
    Click(frame.paint_manager(), L"aboutcontent");
    // Fatal, because the next line indexes the first item.
    ASSERT_EQ(1u, target.items.size()) << "round " << round << ": counting starts anew";
    EXPECT_EQ(L"menu_vantorjc_test@main_panel_1", target.items[0]);
    EXPECT_EQ(1, frame.close_result());
    // The fifth click also sets the count back, so after 1, 2, 3, 4 it reads 0 and not 5.
    EXPECT_EQ(0, frame.click_count());
    // The target outlives the round; without this the check after four clicks would find the
    // previous round's item.
    target.items.clear();
  }
  AboutVKFrame frame(&main_pm, L"main_panel_1");
  frame.Create(owner_.GetHWND(), L"关于", WS_POPUPWINDOW, 0, 0, 0, 310, 410);
  Click(frame.paint_manager(), L"aboutclosebtn");
  // The same result as after the fifth click, so only the notification tells the two apart.
  EXPECT_EQ(1, frame.close_result());
  EXPECT_EQ(L"3.8.7.0", AboutVKFrame::VersionText(L"3,8,7,0"));
  // The target is declared after the paint manager and therefore destroyed before it, so it has to
  // be taken off while both still exist.
  main_pm.RemoveNotifier(&target);
}

TEST_F(FramesTest, DisclaimerButtonsGiveZero) {
  // Click looks the names up letter by letter, so they are spelled as the layout spells them.
  for (const wchar_t* button : {L"discalimerclosebtn", L"discalimerokbtn"}) {
    DiscalimerFrame frame;
    ASSERT_NE(nullptr,
              frame.Create(owner_.GetHWND(), L"免责声明", WS_POPUPWINDOW, 0, 0, 0, 580, 430));
    Click(frame.paint_manager(), button);
    EXPECT_EQ(0, frame.close_result());
  }
}

TEST_F(FramesTest, TheCustomerServiceAddressCarriesTheEditionTheTimeAndTheDate) {
  // The time is an argument, which makes the address predictable without a clock. It ends up as a
  // bare number with no key, "&1766918400", and the date parameter follows it.
  const std::wstring url = CustomerServiceFrame::BuildUrl(1766918400);
  const std::wstring expected = L"https://www.svc.vska.test/service/center?VERSIONCODE=" +
                                edition::CodeWText() + L"&token=" + kEncodedToken + L"&1766918400";
  EXPECT_EQ(miscutil::AppendDateParam(expected), url);
  EXPECT_NE(std::wstring::npos, url.find(L"&1766918400&date="));
  CustomerServiceFrame frame;
  ASSERT_TRUE(frame.Prepare(owner_.GetHWND(), 96));
  ASSERT_NE(nullptr, frame.page());
  // Prepare is given no time, so only the part of the address that does not depend on it is
  // compared.
  EXPECT_NE(std::wstring::npos,
            Fake(frame.page())->loads.back().find(L"VERSIONCODE=" + edition::CodeWText()));
  Click(frame.paint_manager(), L"closebtn");
  EXPECT_EQ(0, frame.close_result());
}

TEST_F(FramesTest, AnyFeedbackCommandClosesAndTokenExpiredStillReachesTheBridge) {
  {
    FeedbackFrame frame(owner_.GetHWND());
    EXPECT_NE(std::wstring::npos, frame.page_url().find(kEncodedToken));
    // The handler for "click.id" is registered before the page loads, so the page finds it from
    // the start. The next block leaves this call out and sends a command that still closes the
    // dialog.
    ASSERT_TRUE(frame.RegisterClickId());
    frame.LoadPage();
    EXPECT_TRUE(Send(frame.page(), "click.id", R"({"type":"sent"})"));
    // A command from the page closes with 0, whatever it says, while the close button below gives
    // 2. That button also works when no page has been loaded.
    EXPECT_EQ(0, frame.close_result());
  }
  {
    FeedbackFrame frame(owner_.GetHWND());
    frame.LoadPage();
    EXPECT_TRUE(Send(frame.page(), "tokenExpired", "{}"));
    EXPECT_EQ(0, frame.close_result());
  }
  {
    FeedbackFrame frame(owner_.GetHWND());
    Click(frame.paint_manager(), L"close_btn");
    EXPECT_EQ(2, frame.close_result());
  }
  // The bridge took the command after the dialog closed.
  EXPECT_TRUE(Logged(L"DataWapi::TokenExpiredEmit | token expired."));
}

// ---- The common and market-trend pop-ups ----

TEST_F(FramesTest, CommonPopUpsAreReusedByType) {
  CommonPopWebFrmRegistry registry(owner_.GetHWND());
  ASSERT_TRUE(registry.OpenPopWeb(L"资讯", L"https://a.test/one", 3));
  CommonPopWebFrm* frame = registry.Find(3);
  ASSERT_NE(nullptr, frame);
  // Frame pointer and window handle are kept across the following calls; if a second opening made
  // a new window, the later comparisons would fail.
  HWND hwnd = frame->GetHWND();
  EXPECT_TRUE(::IsWindowVisible(hwnd));
  RECT client{};
  ::GetClientRect(hwnd, &client);
  EXPECT_EQ(970, client.right);
  EXPECT_EQ(670, client.bottom);
  ASSERT_NE(nullptr, frame->page());
  EXPECT_EQ(1u, Fake(frame->page())->loads.size());
  // Moved and resized by the user, then the same type again: reused where
  // it is, the same address not reloaded, an empty title kept.
  ::SetWindowPos(hwnd, nullptr, 10, 20, 600, 400, SWP_NOZORDER);
  ASSERT_TRUE(registry.OpenPopWeb(L"", L"https://a.test/one", 3));
  EXPECT_EQ(frame, registry.Find(3));
  EXPECT_EQ(1u, registry.size());
  RECT rc{};
  ::GetWindowRect(hwnd, &rc);
  // Still at 10 and 600 wide: opening a window that is already visible must not undo what the user
  // did to it.
  EXPECT_EQ(10, rc.left);
  EXPECT_EQ(600, rc.right - rc.left);
  EXPECT_EQ(1u, Fake(frame->page())->loads.size());
  EXPECT_EQ(L"资讯", std::wstring(frame->paint_manager()->FindControl(L"title")->GetText().str()));
  // Closed: the blank page, hidden; the same address then loads again,
  // centred at 970 x 670.
  bool handled = false;
  // The key is handed straight to the frame's message handler, so the test does not depend on
  // which window has the focus.
  frame->MessageHandler(WM_KEYUP, VK_ESCAPE, 0, handled);
  EXPECT_FALSE(::IsWindowVisible(hwnd));
  EXPECT_EQ(L"about:blank", Fake(frame->page())->loads.back());
  ASSERT_TRUE(registry.OpenPopWeb(L"", L"https://a.test/one", 3));
  // Three loads in all: the address, the blank page on closing, and the address again. Going
  // through the blank page is what makes the same address count as new.
  EXPECT_EQ(3u, Fake(frame->page())->loads.size());
  ::GetClientRect(hwnd, &client);
  EXPECT_EQ(970, client.right);
  EXPECT_EQ(670, client.bottom);
  ::GetWindowRect(hwnd, &rc);
  RECT owner{};
  ::GetWindowRect(owner_.GetHWND(), &owner);
  // The owner is 1200 wide at 0, so the middle is 600; left where the user had put it, at 10 and
  // 600 wide, the window would have its middle at 310. The 2 allows for rounding.
  EXPECT_NEAR((owner.left + owner.right) / 2, (rc.left + rc.right) / 2, 2) << "centred again";
  // Another type is another window; a script address is refused.
  ASSERT_TRUE(registry.OpenPopWeb(L"公告", L"javascript:alert(1)", 4));
  // The refusal concerns only the address: the call still succeeds and the window is registered
  // under its type, which is why the registry holds two below. Either no page or a page without
  // loads is accepted here.
  EXPECT_TRUE(registry.Find(4)->page() == nullptr || Fake(registry.Find(4)->page())->loads.empty())
      << "nothing loaded";
  EXPECT_TRUE(Logged(L"[CommonPopWebFrm] refused address[javascript:alert(1)]"));
  EXPECT_EQ(2u, registry.size());
}

TEST_F(FramesTest, TheMarketTrendPopUpHidesOnEscapeAndPassesCharacters) {
  MarketTrendPopWebFrame frame(owner_.GetHWND());
  ASSERT_NE(nullptr, frame.GetHWND());
  RECT client{};
  ::GetClientRect(frame.GetHWND(), &client);
  EXPECT_EQ(1338, client.right);
  EXPECT_EQ(722, client.bottom);
  EXPECT_FALSE(frame.paint_manager()->FindControl(L"minbtn")->IsVisible());
  frame.ShowTrendPop(L"https://a.test/trend");
  EXPECT_TRUE(::IsWindowVisible(frame.GetHWND()));
  ASSERT_NE(nullptr, frame.web_view());
  EXPECT_EQ(&frame, frame.web_view()->pre_key_handler()) << "installed";
  // Key events are built by hand and passed to the handler directly. A character is marked handled
  // and also posted to this thread's queue, where the count finds exactly one.
  PreKeyEventInfo ch{WM_CHAR, 0, 0, 'a', 'a'};
  frame.OnPreKeyEvent(&ch, frame.web_view());
  EXPECT_EQ(1, ch.handled);
  EXPECT_EQ(1u, winc::headless::CountQueuedMessages(::GetCurrentThreadId(), WM_CHAR));
  MSG m;
  // Empties the queue, which belongs to the thread and not to the frame, so that no character is
  // left for later checks.
  while (::PeekMessageW(&m, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE)) {
  }
  // This event and the next differ only in the second field, 1 for an editable field and 0
  // otherwise; that alone decides whether Escape hides the window.
  PreKeyEventInfo typing{WM_KEYDOWN, 1, 0, VK_ESCAPE, VK_ESCAPE};
  frame.OnPreKeyEvent(&typing, frame.web_view());
  EXPECT_TRUE(::IsWindowVisible(frame.GetHWND())) << "an editable field keeps its keys";
  PreKeyEventInfo esc{WM_KEYDOWN, 0, 0, VK_ESCAPE, VK_ESCAPE};
  frame.OnPreKeyEvent(&esc, frame.web_view());
  EXPECT_FALSE(::IsWindowVisible(frame.GetHWND()));
}

// ---- The online customer service ----

TEST_F(FramesTest, AnAgentsMessageFlashesUntilActivation) {
  OnlineServiceFrame frame(owner_.GetHWND());
  int activations = 0;
  frame.set_activation_handler([&] { ++activations; });
  ASSERT_TRUE(frame.CreateFrame());
  EXPECT_FALSE(::IsWindowVisible(frame.GetHWND())) << "made hidden";
  EXPECT_NE(std::wstring::npos, frame.page_url().find(kEncodedToken));
  ::SetActiveWindow(owner_.GetHWND());
  frame.Open();
  EXPECT_TRUE(::IsWindowVisible(frame.GetHWND()));
  ASSERT_NE(nullptr, frame.page());
  // The owner was made active just before, so opening the window is a real change of activation
  // and the handler runs once.
  EXPECT_EQ(1, activations) << "opened in front: no unread messages";
  ::SetActiveWindow(owner_.GetHWND());

  // Another kind of "user.info" is swallowed.
  EXPECT_TRUE(Send(frame.page(), "user.info", R"({"type":"kefu","msg":"other"})"));
  // The command is taken, as Send returns true, yet nothing flashes: only the "kefuMsg" message
  // starts it.
  EXPECT_FALSE(frame.flashing());
  EXPECT_TRUE(Send(frame.page(), "user.info", R"({"type":"kefu","msg":"kefuMsg"})"));
  EXPECT_TRUE(frame.flashing());
  EXPECT_TRUE(winc::headless::IsWindowUrgent(frame.GetHWND()));
  // Taken as the base for the comparison below, since the message itself may already have counted;
  // only the increase from the ticks matters.
  const int first = winc::headless::WindowFlashCount(frame.GetHWND());
  // Each tick while inactive asks again.
  DuiLib::TNotifyUI tick;
  // The tick is put together by hand and passed in directly, so the test needs no waiting and
  // controls how many ticks there are.
  tick.sType = DUI_MSGTYPE_TIMER;
  tick.wParam = OnlineServiceFrame::kChatTimerId;
  tick.pSender = frame.web_view();
  frame.OnChatTimer(&tick);
  frame.OnChatTimer(&tick);
  EXPECT_EQ(first + 2, winc::headless::WindowFlashCount(frame.GetHWND()));
  // The main window hears nothing while the message is unread; the notice is posted only by the
  // first tick after activation.
  EXPECT_EQ(0u, winc::headless::CountQueuedMessages(::GetCurrentThreadId(), 1555));
  // Activated: the attention request ends and the next tick stops and
  // tells the main window.
  ::SetActiveWindow(frame.GetHWND());
  EXPECT_FALSE(winc::headless::IsWindowUrgent(frame.GetHWND()));
  // One activation from opening and one from now.
  EXPECT_EQ(2, activations);
  frame.OnChatTimer(&tick);
  EXPECT_FALSE(frame.flashing());
  EXPECT_EQ(1u, winc::headless::CountQueuedMessages(::GetCurrentThreadId(), 1555));
  MSG m;
  while (::PeekMessageW(&m, nullptr, 1555, 1555, PM_REMOVE)) {
  }
  // The close button and the system close only hide.
  Click(frame.paint_manager(), L"close_btn");
  EXPECT_FALSE(::IsWindowVisible(frame.GetHWND()));
  frame.Open();
  ::SendMessageW(frame.GetHWND(), WM_CLOSE, 0, 0);
  // Hidden but not destroyed: the window has to survive WM_CLOSE so that it can be opened again,
  // as it was after the close button.
  EXPECT_TRUE(::IsWindow(frame.GetHWND()));
  EXPECT_FALSE(::IsWindowVisible(frame.GetHWND()));
}

// ---- The K-line public-fund mark's page ----

TEST_F(FramesTest, ThePublicFundPageShowsTheReportDateAndCodeAndClosesWithTwo) {
  PublicOfferingFrame frame(owner_.GetHWND());
  ASSERT_TRUE(frame.has_window());
  // The report date comes first and the code second. Both are wide strings, so swapping them would
  // compile and only show in the address checked below.
  frame.Prepare(L"2026-09-30", L"600519");
  ASSERT_NE(nullptr, frame.page());
  EXPECT_TRUE(frame.js_registered());
  const std::wstring& load = Fake(frame.page())->loads.back();
  // Matched from the start of the address, which also fixes the order of the two parameters; the
  // date parameter may only come after them.
  EXPECT_EQ(0u, load.find(L"https://www.svc.vska.test/kline/public_offering?"
                          L"REPORTDATE=2026-09-30&CODE=600519"));
  EXPECT_NE(std::wstring::npos, load.find(L"date=")) << "with the date";
  Click(frame.paint_manager(), L"close_btn");
  EXPECT_EQ(2, frame.close_result());
}

}  // namespace
