// The second login window over the local web-API server, rendered
// headless: its start (trading days into the program's date cache, the
// banners, the network error and its retry), the login button's check against Enter's stricter one,
// the remember and auto-login rule, the focus highlight of the input frames, a password login
// closing with 1, the phone code's picture page
// and countdown, the guest login, and the account web pages with their page commands.
#include "app/login/login_frame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/login/tests/login_test_util.h"
#include "app/login/user_data_mgr.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "base/miscutil_system.h"
#include "platform/gfx/gdi.h"
#include "platform/gfx/surface.h"
#include "platform/webview/web_page.h"

namespace {

using login::LoginFrame;
using login::SecondLogin;
using wapi_test::Peers;

class LoginFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(login_test::LoadSkin());
    ASSERT_TRUE(Peers().sim->ok());
    wapi_test::ResetPeers();
    std::string tmpl =
        (std::filesystem::temp_directory_path() / "second_login_frame_XXXXXX").string();
    ASSERT_NE(nullptr, mkdtemp(tmpl.data()));
    dir_ = tmpl;
    env_.Set("VSKA_USER_DATA_DIR", dir_);
    // The guest's named mutex keeps its lock file in this run's folder too.
    env_.Set("VSKA_RUNTIME_DIR", dir_ + "/runtime/");
    const std::string work = dir_ + "/work/";
    store_ = std::make_unique<UserDataMgr>(std::wstring(work.begin(), work.end()));
    // The account pages' templates, and page controls the test keeps.
    DuiLib::CResourceManager::GetInstance()->LoadLanguage(
        L"<Language>"
        L"<Text id=\"IDR_URL_REGISTER\" value=\"https://web.test/reg?VERSIONCODE=$VERSIONCODE$\"/>"
        L"<Text id=\"IDR_URL_FORGET_PWD\" "
        L"value=\"https://web.test/forget?VERSIONCODE=$VERSIONCODE$\"/>"
        L"<Text id=\"IDR_URL_CHANGE_PWD\" value=\"https://web.test/change?CLIENTVERSION="
        L"$CLIENTVERSION$&amp;CLIENTDEVICEID=$CLIENTDEVICEID$&amp;VERSIONCODE=$VERSIONCODE$\"/>"
        L"<Text id=\"IDR_PASSWORD_FORMAT_WRONG_STR\" value=\"请修改密码\"/>"
        L"</Language>");
    webview::SetWebPageMaker([this] {
      auto page = std::make_unique<webview::FakeWebPage>();
      pages_.push_back(page.get());
      return page;
    });
    // The start's answers, and the date cache the program would give.
    RouteStart();
    login::LoginStartSequence::SetTradeDatesSink(
        [this](const std::vector<int32_t>& dates) { cached_dates_.push_back(dates); });
    login::SetLinkOpener([this](const std::wstring& url) {
      opened_links_.push_back(url);
      return true;
    });
    frame_ = std::make_unique<LoginFrame>(store_.get());
    ASSERT_TRUE(frame_->CreateLoginWindow(nullptr, L"登录"));
    pm_ = frame_->GetPaintManager();
    EXPECT_TRUE(Shown(L"login_loading"));
    ASSERT_TRUE(RunUntil([&] { return Shown(L"login_normal"); }));
  }
  void RouteStart() {
    ASSERT_TRUE(
        Peers().sim->Route("/IDR_URL_GET_TRADE_DATE_LIST", "GetSearchServerDayList/trade_days"));
    ASSERT_TRUE(Peers().sim->Route("/IDR_URL_GET_LOGIN_BANNER", "GetLoginBanner/ok"));
    ASSERT_TRUE(Peers().sim->Route("/IDR_URL_GET_EXIT_BANNER", "GetExitBanner/ok"));
    ASSERT_TRUE(Peers().sim->Route("/img/banner.png", "GetXcxQrcode/png"));
  }
  void TearDown() override {
    if (frame_ && ::IsWindow(frame_->GetHWND()))
      ::DestroyWindow(frame_->GetHWND());
    frame_.reset();
    webview::SetWebPageMaker(nullptr);
    login::LoginStartSequence::SetTradeDatesSink(nullptr);
    login::SetLinkOpener(nullptr);
    LoginFrame::SetPopWebOpener(nullptr);
    LoginFrame::SetMsgBoxAsker(nullptr);
    store_.reset();
    env_.Restore();
    std::filesystem::remove_all(dir_);
    // No request of this case is still out when the next case starts (a
    // slow answer would hold a worker and reach the next case's window).
    DataWapi::GetInstance()->WaitIdle();
    wapi_test::ResetPeers();
  }
  DuiLib::CControlUI* Find(const wchar_t* name) { return pm_->FindControl(name); }
  void Notify(const wchar_t* name, LPCTSTR type) { pm_->SendNotify(Find(name), type); }
  void Type(const wchar_t* name, const std::wstring& text) {
    Find(name)->SetText(text.c_str());
    Notify(name, DUI_MSGTYPE_TEXTCHANGED);
  }
  bool Checked(const wchar_t* name) {
    return static_cast<DuiLib::COptionUI*>(Find(name))->IsSelected();
  }
  void Check(const wchar_t* name, bool on) {
    // The click comes first, the state change after it, as with a mouse.
    Notify(name, DUI_MSGTYPE_CLICK);
    static_cast<DuiLib::COptionUI*>(Find(name))->Selected(on);
  }
  int Page(const wchar_t* tab) {
    return static_cast<DuiLib::CTabLayoutUI*>(Find(tab))->GetCurSel();
  }
  std::wstring Error() { return Find(L"error_msg_label")->GetText().str(); }
  void Tick(int id) { ::SendMessageW(frame_->GetHWND(), WM_TIMER, id, 0); }
  bool RunUntil(const std::function<bool()>& done) { return loops_.RunUntil(done); }
  void Shot(const std::string& name) { login_test::Shot(frame_.get(), name); }

  webview::FakeWebPage* AccountPage(LoginFrame::AccountPage page) {
    return static_cast<webview::FakeWebPage*>(frame_->account_page(page));
  }
  bool Shown(const wchar_t* name) { return Find(name)->IsVisible(); }

  wapi_test::AppLoopsEnv loops_;
  std::vector<std::vector<int32_t>> cached_dates_;
  std::vector<std::wstring> opened_links_;
  std::vector<webview::FakeWebPage*> pages_;
  std::string dir_;
  login_test::EnvVars env_;
  std::unique_ptr<UserDataMgr> store_;
  std::unique_ptr<LoginFrame> frame_;
  DuiLib::CPaintManagerUI* pm_ = nullptr;
};

// The start: the trading days go to the date cache, then the login banner
// (its picture behind the form, its link on a click) and the exit banners
// (into the user store), and only then the form shows.
TEST_F(LoginFrameTest, StartShowsTheFormAfterTradingDaysAndBanners) {
  ASSERT_EQ(1u, cached_dates_.size());
  EXPECT_EQ(10u, cached_dates_[0].size());
  EXPECT_EQ(20261207, cached_dates_[0].front());
  EXPECT_EQ(2u, store_->exitBannerRecord.banners.size());
  EXPECT_NE(std::wstring::npos, std::wstring(Find(L"loginBk")->GetBkImage()).find(L"work/"));
  // In this order, one request each.
  const Json::Value log = Peers().sim->Log();
  std::vector<std::string> order;
  for (const Json::Value& entry : log) {
    const std::string path = entry["path"].asString();
    if (path.find("TRADE_DATE_LIST") != std::string::npos ||
        path.find("_BANNER") != std::string::npos)
      order.push_back(path);
  }
  EXPECT_EQ((std::vector<std::string>{"/IDR_URL_GET_TRADE_DATE_LIST", "/IDR_URL_GET_LOGIN_BANNER",
                                      "/IDR_URL_GET_EXIT_BANNER"}),
            order);
  Shot("login_second_start.png");
  Notify(L"login_banner_btn", DUI_MSGTYPE_CLICK);
  ASSERT_EQ(1u, opened_links_.size());
  EXPECT_EQ(L"https://www.example.com/p", opened_links_[0]);
}

// A trading-day list that fails (three tries) or is empty shows the
// network-error layout and asks no banner; the retry starts again from the
// trading days. A last date after today is not kept.
TEST_F(LoginFrameTest, TradingDaysFailureShowsTheNetworkErrorUntilRetried) {
  struct Case {
    const char* name;
    Json::Value answer;
  };
  Json::Value failure;
  failure["status"] = 500;
  failure["body"] = "gateway";
  Json::Value empty;
  empty["body"]["status"] = 1;
  empty["body"]["data"]["dateList"] = Json::Value(Json::arrayValue);
  const Case kCases[] = {{"failure", failure}, {"empty list", empty}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Json::Value order;
    order["route"] = "/IDR_URL_GET_TRADE_DATE_LIST";
    order["inline"] = c.answer;
    ASSERT_TRUE(Peers().sim->Control(order));
    const size_t banners = Peers().sim->Log("/IDR_URL_GET_LOGIN_BANNER").size();
    const size_t cached = cached_dates_.size();
    Notify(L"retry_load", DUI_MSGTYPE_CLICK);
    EXPECT_TRUE(Shown(L"login_loading"));
    ASSERT_TRUE(RunUntil([&] { return Shown(L"layout_net_error"); }));
    EXPECT_FALSE(Shown(L"login_normal"));
    EXPECT_EQ(banners, Peers().sim->Log("/IDR_URL_GET_LOGIN_BANNER").size());
    EXPECT_EQ(cached, cached_dates_.size());
  }
  Shot("login_second_net_error.png");
  Json::Value order;
  order["route"] = "/IDR_URL_GET_TRADE_DATE_LIST";
  order["inline"]["body"]["status"] = 1;
  order["inline"]["body"]["data"]["dateList"].append(20261218);
  order["inline"]["body"]["data"]["dateList"].append(29991231);
  ASSERT_TRUE(Peers().sim->Control(order));
  Notify(L"retry_load", DUI_MSGTYPE_CLICK);
  ASSERT_TRUE(RunUntil([&] { return Shown(L"login_normal"); }));
  EXPECT_EQ(std::vector<int32_t>{20261218}, cached_dates_.back());
}

// Banners that do not answer count as answered after five seconds each:
// the form shows without a picture, and a click on the banner opens nothing.
TEST_F(LoginFrameTest, BannersThatHangTimeOutIntoTheForm) {
  ASSERT_TRUE(Peers().sim->Route("/IDR_URL_GET_LOGIN_BANNER", "GetLoginBanner/slow"));
  ASSERT_TRUE(Peers().sim->Route("/IDR_URL_GET_EXIT_BANNER", "GetExitBanner/slow"));
  const size_t exits = Peers().sim->Log("/IDR_URL_GET_EXIT_BANNER").size();
  login::LoginStartSequence* start = frame_->start();
  start->Start();
  ASSERT_TRUE(RunUntil([&] { return Peers().sim->Log("/IDR_URL_GET_LOGIN_BANNER").size() >= 2; }));
  EXPECT_TRUE(Shown(L"login_loading"));
  Tick(login::LoginStartSequence::kLoginBannerTimer);
  EXPECT_TRUE(Shown(L"login_loading"));
  ASSERT_TRUE(
      RunUntil([&] { return Peers().sim->Log("/IDR_URL_GET_EXIT_BANNER").size() > exits; }));
  Tick(login::LoginStartSequence::kExitBannerTimer);
  EXPECT_TRUE(Shown(L"login_normal"));
  EXPECT_TRUE(store_->exitBannerRecord.timedOut);
}

TEST_F(LoginFrameTest, ButtonCheckIsLooserThanEnter) {
  struct Case {
    std::wstring account, password;
    bool button;
    std::wstring enter_message;
  };
  const Case kCases[] = {
      {L"1234", L"abcdef", true, L"无效的手机号"},
      {L"13800000000", L"abcde", false, L"密码格式错误，6~20位密码"},
      {L"1380000000a", L"abcdef", false, L"无效的手机号"},
      {L"138****0000", L"abc123", true, L""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.account.begin(), c.account.end()));
    EXPECT_EQ(c.button, LoginFrame::AccountButtonAllowed(c.account, c.password));
    Type(L"useredit", c.account);
    Type(L"pwdedit", c.password);
    EXPECT_EQ(c.button, Find(L"login")->IsEnabled());
    if (!c.enter_message.empty()) {
      const size_t sent = Peers().sim->Log("/IDR_URL_PWD_LOGIN").size();
      Notify(L"pwdedit", DUI_MSGTYPE_RETURN);
      EXPECT_EQ(c.enter_message, Error());
      EXPECT_EQ(sent, Peers().sim->Log("/IDR_URL_PWD_LOGIN").size());
    }
  }
}

TEST_F(LoginFrameTest, AutoLoginNeedsRememberAndPasswordLoginClosesWithOne) {
  Check(L"OptAutoLogin", true);
  EXPECT_TRUE(Checked(L"OptRemPwd"));
  Check(L"OptRemPwd", false);
  EXPECT_FALSE(Checked(L"OptAutoLogin"));
  Check(L"OptAutoLogin", true);
  Shot("login_second_account.png");

  ASSERT_TRUE(Peers().sim->Route("/IDR_URL_PWD_LOGIN", "PwdLogin/refused"));
  Type(L"useredit", L"13800000000");
  Type(L"pwdedit", L"abc123");
  Notify(L"login", DUI_MSGTYPE_CLICK);
  EXPECT_FALSE(Find(L"useredit")->IsEnabled());
  ASSERT_TRUE(RunUntil([&] { return Find(L"useredit")->IsEnabled(); }));
  EXPECT_FALSE(Error().empty());
  EXPECT_EQ(1, Page(L"tab_error_layout"));
  EXPECT_TRUE(Find(L"login")->IsEnabled());

  ASSERT_TRUE(Peers().sim->Route("/IDR_URL_PWD_LOGIN", "PwdLogin/ok"));
  Notify(L"pwdedit", DUI_MSGTYPE_RETURN);
  ASSERT_TRUE(RunUntil([&] { return frame_->close_result() == 1; }));
  EXPECT_EQ(5, store_->loginStatus);
  ASSERT_NE(nullptr, store_->GetLoginUserItem());
  EXPECT_EQ(1, store_->GetLoginUserItem()->remember);
  EXPECT_EQ(1, store_->GetLoginUserItem()->auto_login);
}

// The frame around the input with the focus shows the focused picture,
// the other frame of its tab page the normal one; a focused frame hands
// the focus to its edit, and any other control leaves both frames normal.
TEST_F(LoginFrameTest, FocusHighlightsTheFrameOfTheFocusedInput) {
  const std::wstring normal = L"source='0,0,279,40'";
  const std::wstring focused = L"source='279,0,558,40'";
  auto image = [&](const wchar_t* frame) {
    const std::wstring bk = Find(frame)->GetBkImage();
    EXPECT_NE(std::wstring::npos, bk.find(L"edit_bk.png")) << bk;
    return bk.find(focused) != std::wstring::npos ? focused : normal;
  };
  struct Case {
    int tab;
    const wchar_t* focus;
    bool first_focused, second_focused;
    const wchar_t* focused_after;
  };
  const Case kCases[] = {
      {0, L"useredit", true, false, L"useredit"},
      {0, L"passwordLayout", false, true, L"pwdedit"},
      {0, L"usernameLayout", true, false, L"useredit"},
      {0, L"pwdedit", false, true, L"pwdedit"},
      {0, L"forgetPwd", false, false, L"forgetPwd"},
      {1, L"verificationCodeLayout", false, true, L"qickLoginVerificationCodeEdit"},
      {1, L"quickLoginUseredit", true, false, L"quickLoginUseredit"},
      {1, L"quickLoginUsernameLayout", true, false, L"quickLoginUseredit"},
      {1, L"getVerificationCodeBtn", false, false, L"getVerificationCodeBtn"},
  };
  const wchar_t* const kFrames[2][2] = {{L"usernameLayout", L"passwordLayout"},
                                        {L"quickLoginUsernameLayout", L"verificationCodeLayout"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::wstring(c.focus));
    if (Page(L"loginTablayout") != c.tab) {
      Notify(c.tab == 0 ? L"login_op" : L"quick_login_op", DUI_MSGTYPE_SELECTCHANGED);
      ASSERT_EQ(c.tab, Page(L"loginTablayout"));
    }
    pm_->SetFocus(Find(c.focus));
    EXPECT_EQ(c.first_focused ? focused : normal, image(kFrames[c.tab][0]));
    EXPECT_EQ(c.second_focused ? focused : normal, image(kFrames[c.tab][1]));
    ASSERT_NE(nullptr, pm_->GetFocus());
    EXPECT_EQ(std::wstring(c.focused_after), pm_->GetFocus()->GetName().str());
  }
  // The other page's frames were left as they were: normal after the
  // button of page 0 took the focus.
  EXPECT_EQ(normal, image(L"usernameLayout"));
  EXPECT_EQ(normal, image(L"passwordLayout"));

  // On the screen: the focused frame's edge is the focused colour, the
  // other frame's the normal one.
  Notify(L"login_op", DUI_MSGTYPE_SELECTCHANGED);
  pm_->SetFocus(Find(L"pwdedit"));
  Shot("login_second_focus.png");
  pm_->UpdateLayout();
  HBITMAP bmp = frame_->RenderToBitmap();
  ASSERT_NE(nullptr, bmp);
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, bmp);
  auto edge = [&](const wchar_t* frame) {
    const RECT r = Find(frame)->GetPos();
    return ::GetPixel(dc, r.left, (r.top + r.bottom) / 2);
  };
  EXPECT_EQ(RGB(0xEA, 0x28, 0x27), edge(L"passwordLayout"));
  EXPECT_EQ(RGB(0x2A, 0x2E, 0x35), edge(L"usernameLayout"));
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::DeleteObject(bmp);
}

// The picture code asks for an eleven-digit phone number; its page loads
// with the number's cipher on the first use and reloads later, so the
// picture keeps the number of its first load.
TEST_F(LoginFrameTest, PictureCodePageLoadsOnceForAValidPhoneNumber) {
  webview::FakeWebPage* page = static_cast<webview::FakeWebPage*>(frame_->picture_page());
  ASSERT_NE(nullptr, page);
  struct Case {
    const wchar_t* phone;
    const wchar_t* error;
    int root_page;
    size_t loads;
    int reloads;
  };
  const Case kCases[] = {
      {L"1380000000", L"无效的手机号", 0, 0, 0},
      {L"1380000000a", L"无效的手机号", 0, 0, 0},
      {L"13800000000", L"", 1, 1, 0},
      {L"13900000000", L"", 1, 1, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.phone, c.phone + wcslen(c.phone)));
    Notify(L"authCodeCancelBtn", DUI_MSGTYPE_CLICK);
    Type(L"quickLoginUseredit", c.phone);
    Find(L"quickLoginImageAuthCodeEdit")->SetText(L"old");
    Notify(L"getVerificationCodeBtn", DUI_MSGTYPE_CLICK);
    EXPECT_EQ(c.error, Error());
    EXPECT_EQ(c.root_page, Page(L"root"));
    EXPECT_EQ(c.loads, page->loads.size());
    EXPECT_EQ(c.reloads, page->reloads);
    if (c.root_page == 1) {
      EXPECT_TRUE(Find(L"quickLoginImageAuthCodeEdit")->GetText().IsEmpty());
    }
  }
  ASSERT_EQ(1u, page->loads.size());
  EXPECT_NE(std::wstring::npos, page->loads[0].find(L"?phoneNumber="));
  // The phone number itself never rides in the address.
  EXPECT_EQ(std::wstring::npos, page->loads[0].find(L"13800000000"));
  Notify(L"refreshAuthCode", DUI_MSGTYPE_CLICK);
  EXPECT_EQ(2, page->reloads);
}

TEST_F(LoginFrameTest, PhoneCodeAsksThePictureCodeThenCountsDown) {
  ASSERT_TRUE(Peers().sim->Route("/IDR_URL_SEND_AUTH_CODE", "SendPhoneAuthCode/ok"));
  static_cast<DuiLib::COptionUI*>(Find(L"quick_login_op"))->Selected(true);
  EXPECT_EQ(1, Page(L"loginTablayout"));
  Type(L"quickLoginUseredit", L"13800000000");
  Notify(L"getVerificationCodeBtn", DUI_MSGTYPE_CLICK);
  EXPECT_EQ(1, Page(L"root"));
  Shot("login_second_picture_code.png");
  Find(L"quickLoginImageAuthCodeEdit")->SetText(L"x7k2");
  Notify(L"authCodeOkBtn", DUI_MSGTYPE_CLICK);
  EXPECT_EQ(0, Page(L"root"));
  EXPECT_FALSE(Find(L"getVerificationCodeBtn")->IsEnabled());  // While the code is asked for.
  ASSERT_TRUE(
      RunUntil([&] { return Find(L"getVerificationCodeBtn")->GetText().str() == L"60s重新获取"; }));
  EXPECT_FALSE(Find(L"getVerificationCodeBtn")->IsEnabled());
  Tick(SecondLogin::kCountdownTimer);
  EXPECT_EQ(L"59s重新获取", Find(L"getVerificationCodeBtn")->GetText().str());
  const Json::Value sent = Peers().sim->Log("/IDR_URL_SEND_AUTH_CODE");
  ASSERT_EQ(1u, sent.size());
  EXPECT_NE(std::string::npos, sent[0]["body"].asString().find("imageAuthcode=x7k2"));
}

TEST_F(LoginFrameTest, GuestLoginClosesWithOne) {
  Notify(L"guest_btn", DUI_MSGTYPE_CLICK);
  EXPECT_EQ(1, frame_->close_result());
  EXPECT_TRUE(store_->IsGuest());
  EXPECT_EQ(7, store_->loginStatus);
}

// Each account page loads on its first opening, from either of its two
// buttons, and reloads on later ones; it shows alone in place of the form.
TEST_F(LoginFrameTest, AccountPagesLoadOnceThenReload) {
  struct Case {
    const wchar_t* first;
    const wchar_t* second;
    LoginFrame::AccountPage page;
    const wchar_t* layout;
    const wchar_t* address;
  };
  const Case kCases[] = {
      {L"goto_register_btn", L"quick_login_register_btn", LoginFrame::kRegisterPage,
       L"registerPwdWebLayout", L"https://web.test/reg?VERSIONCODE=5"},
      {L"quick_login_forget_pwd_btn", L"forgetPwd", LoginFrame::kForgetPwdPage,
       L"forgetPwdWebLayout", L"https://web.test/forget?VERSIONCODE=5"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.first, c.first + wcslen(c.first)));
    webview::FakeWebPage* page = AccountPage(c.page);
    ASSERT_NE(nullptr, page);
    Notify(c.first, DUI_MSGTYPE_CLICK);
    ASSERT_EQ(1u, page->loads.size());
    // The address with the date parameter that defeats caches.
    EXPECT_EQ(0u, page->loads[0].rfind(std::wstring(c.address) + L"&", 0)) << page->loads[0].size();
    EXPECT_EQ(0, page->reloads);
    EXPECT_FALSE(Shown(L"root"));
    for (const wchar_t* layout :
         {L"registerPwdWebLayout", L"forgetPwdWebLayout", L"changePwdWebLayout"})
      EXPECT_EQ(wcscmp(layout, c.layout) == 0, Shown(layout));
    Notify(c.second, DUI_MSGTYPE_CLICK);
    EXPECT_EQ(1u, page->loads.size());
    EXPECT_EQ(1, page->reloads);
  }
  Shot("login_forget_page.png");
}

// Each account page's own "client_login" command, sent by the page,
// brings the login form back.
TEST_F(LoginFrameTest, CommandsSentByEachAccountPageReachTheFrame) {
  struct Case {
    const wchar_t* open;
    LoginFrame::AccountPage page;
    const wchar_t* layout;
  };
  const Case kCases[] = {
      {L"goto_register_btn", LoginFrame::kRegisterPage, L"registerPwdWebLayout"},
      {L"quick_login_forget_pwd_btn", LoginFrame::kForgetPwdPage, L"forgetPwdWebLayout"},
      {nullptr, LoginFrame::kChangePwdPage, L"changePwdWebLayout"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.layout, c.layout + wcslen(c.layout)));
    webview::FakeWebPage* page = AccountPage(c.page);
    ASSERT_NE(nullptr, page);
    if (c.open)
      Notify(c.open, DUI_MSGTYPE_CLICK);
    else
      frame_->ShowChangePwdPage();
    ASSERT_TRUE(Shown(c.layout));
    ASSERT_TRUE(
        page->SendCommand({"web_user_login", "0", "{\"type\":\"client_login\",\"data\":{}}"}));
    EXPECT_TRUE(Shown(L"root"));
    EXPECT_FALSE(Shown(c.layout));
  }
}

// The change-password page carries the client's version and device id;
// its "client_login" command brings the login form back.
TEST_F(LoginFrameTest, ChangePasswordPageReturnsToTheForm) {
  webview::FakeWebPage* page = AccountPage(LoginFrame::kChangePwdPage);
  ASSERT_NE(nullptr, page);
  frame_->ShowChangePwdPage();
  ASSERT_EQ(1u, page->loads.size());
  const std::wstring want = L"https://web.test/change?CLIENTVERSION=" +
                            miscutil::GetProductVersion() + L"&CLIENTDEVICEID=";
  EXPECT_EQ(0u, page->loads[0].rfind(want, 0));
  EXPECT_NE(std::wstring::npos, page->loads[0].find(L"&VERSIONCODE=5&"));
  EXPECT_TRUE(Shown(L"changePwdWebLayout"));
  struct Case {
    const char* name;
    std::wstring payload;
    bool form_back;
  };
  const Case kCases[] = {
      {"not JSON", L"client_login", false},
      {"no data", L"{\"type\":\"client_login\"}", false},
      {"another type", L"{\"type\":\"logout\",\"data\":{}}", false},
      {"client_login", L"{\"type\":\"client_login\",\"data\":{}}", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    frame_->OnjsCallback(L"web_user_login", c.payload);
    EXPECT_EQ(c.form_back, Shown(L"root"));
    EXPECT_EQ(!c.form_back, Shown(L"changePwdWebLayout"));
  }
  // The picture-code page of "root" is not the one shown after it.
  EXPECT_EQ(0, Page(L"root"));
}

// The refusal "100006" asks through the message box, and its OK opens the
// change-password page; other refusals and a cancelled box leave the form.
TEST_F(LoginFrameTest, RefusalThatWantsANewPasswordOpensTheChangePage) {
  struct Case {
    const char* code;
    int box_answer;
    int boxes;
    bool change_page;
  };
  const Case kCases[] = {
      {"400003", 0, 0, false},
      {"100006", 1, 1, false},
      {"100006", 0, 1, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.code) + " answered " + std::to_string(c.box_answer));
    std::vector<std::wstring> bodies;
    LoginFrame::SetMsgBoxAsker([&](HWND owner, const std::wstring&, const std::wstring& body) {
      EXPECT_EQ(frame_->GetHWND(), owner);
      bodies.push_back(body);
      return c.box_answer;
    });
    Json::Value order;
    order["route"] = "/IDR_URL_PWD_LOGIN";
    order["inline"]["body"]["status"] = c.code;
    order["inline"]["body"]["message"] = "x";
    ASSERT_TRUE(Peers().sim->Control(order));
    Type(L"useredit", L"13800000000");
    Type(L"pwdedit", L"abc123");
    Notify(L"login", DUI_MSGTYPE_CLICK);
    ASSERT_TRUE(RunUntil([&] { return Find(L"useredit")->IsEnabled(); }));
    EXPECT_EQ(static_cast<size_t>(c.boxes), bodies.size());
    if (!bodies.empty()) {
      EXPECT_EQ(L"请修改密码", bodies[0]);
    }
    EXPECT_EQ(c.change_page ? 1u : 0u, AccountPage(LoginFrame::kChangePwdPage)->loads.size());
    EXPECT_EQ(c.change_page, Shown(L"changePwdWebLayout"));
    EXPECT_EQ(!c.change_page, Shown(L"root"));
  }
}

// The agreement link opens the pop-up web window only for popuptype 1 with
// a title and an address; malformed payloads are logged and dropped.
TEST_F(LoginFrameTest, AgreementLinkOpensThePopUpWindowOnlyWhenComplete) {
  EXPECT_EQ((std::vector<std::wstring>{L"web_user_login", L"open.web"}),
            AccountPage(LoginFrame::kRegisterPage)->commands);
  EXPECT_EQ(std::vector<std::wstring>{L"web_user_login"},
            AccountPage(LoginFrame::kForgetPwdPage)->commands);
  EXPECT_EQ(std::vector<std::wstring>{L"web_user_login"},
            AccountPage(LoginFrame::kChangePwdPage)->commands);
  std::vector<std::wstring> opened;
  LoginFrame::SetPopWebOpener([&](const std::wstring& title, const std::wstring& url) {
    opened.push_back(title + L"|" + url);
  });
  struct Case {
    const char* name;
    std::wstring payload;
    bool opens;
    bool logged;
  };
  auto link = [](const std::wstring& data) {
    return L"{\"type\":\"register.protocol\",\"data\":" + data + L"}";
  };
  const Case kCases[] = {
      {"complete", link(L"{\"url\":\"https://web.test/a\",\"title\":\"用户协议\",\"popuptype\":1}"),
       true, false},
      {"popuptype 2",
       link(L"{\"url\":\"https://web.test/a\",\"title\":\"用户协议\",\"popuptype\":2}"), false,
       false},
      {"no title", link(L"{\"url\":\"https://web.test/a\",\"title\":\"\",\"popuptype\":1}"), false,
       false},
      {"another type", L"{\"type\":\"other\",\"data\":{}}", false, false},
      {"no type", L"{\"data\":{}}", false, false},
      {"not JSON", L"<html>", false, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    opened.clear();
    qnet::http::testing::LogCapture capture;
    frame_->OnjsCallback(L"open.web", c.payload);
    EXPECT_EQ(c.opens ? 1u : 0u, opened.size());
    if (c.opens) {
      EXPECT_EQ(L"用户协议|https://web.test/a", opened[0]);
    }
    bool logged = false;
    for (const std::string& line : capture.Lines())
      logged |= line.find("unparsable json") != std::string::npos;
    EXPECT_EQ(c.logged, logged);
  }
  // The window's end removes its handlers from the pages.
  ::DestroyWindow(frame_->GetHWND());
  EXPECT_TRUE(AccountPage(LoginFrame::kRegisterPage)->commands.empty());
  EXPECT_TRUE(AccountPage(LoginFrame::kChangePwdPage)->commands.empty());
}

}  // namespace
