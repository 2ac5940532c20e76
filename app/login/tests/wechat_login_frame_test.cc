// The start-up login window over the local web-API server, rendered
// headless: the account tab's input and captcha checks, the loading page
// giving way to the QR code, the QR sign-in closing the window with 1, a
// refused account login re-enabling the inputs with its text, and the
// clock question's two ways out.
#include "app/login/wechat_login_frame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/duilib_base/page_tag_handler.h"
#include "app/login/tests/login_test_util.h"
#include "app/login/user_data_mgr.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "edition/edition.h"
#include "platform/duikit/duilib.h"
#include "platform/gfx/surface.h"
#include "platform/sysapi/encoding.h"
#include "qnet/signed_in_user.h"

namespace {

using login::StartupSignIn;
using login::WeChatLoginFrame;
using wapi_test::Peers;

TEST(WeChatLoginFrameInputTest, AccountAndPasswordChecks) {
  const std::wstring kAccount = L"无效的账号";
  const std::wstring kPassword = L"密码格式错误，请设置6~20位字母数字密码";
  struct Case {
    std::wstring account;
    std::wstring password;
    std::wstring message;
  };
  const Case kCases[] = {
      {L"abcde", L"123456", kAccount},
      {L"abcdef", L"12345", kPassword},
      {L"abcdef", L"123456", L""},
      {L"abc def", L"123456", kAccount},
      {L"abc-def", L"123456", kAccount},
      {L"abcdef", std::wstring(21, L'1'), kPassword},
      {L"abcdef", std::wstring(20, L'1'), L""},
      {std::wstring(50, L'a'), L"123456", L""},
      {std::wstring(51, L'a'), L"123456", kAccount},
      {L"abcdef", L"12345!", kPassword},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.account.begin(), c.account.end()));
    EXPECT_EQ(c.message, WeChatLoginFrame::CheckInput(c.account, c.password));
  }
}

class WeChatLoginFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(login_test::LoadSkin());
    ASSERT_TRUE(Peers().sim->ok());
    wapi_test::ResetPeers();
    std::string tmpl =
        (std::filesystem::temp_directory_path() / "login_frame_test_XXXXXX").string();
    ASSERT_NE(nullptr, mkdtemp(tmpl.data()));
    dir_ = tmpl;
    env_.Set("VSKA_USER_DATA_DIR", dir_);
    Route("/IDR_URL_GET_NOW_TIME_FROM_SERVER", "GetNowTimeFromServer/ok");
    Route("/IDR_URL_GET_AUTH_TOKEN", "GetAuthTokenAndXcxQrcode/ok");
    Route("/IDR_URL_GET_XCX_QRCODE", "GetXcxQrcode/png");
    Route("/IDR_URL_GET_USER_INFO", "GetUserInfo/ok");
    const std::string work = dir_ + "/work/";
    store_ = std::make_unique<UserDataMgr>(std::wstring(work.begin(), work.end()));
    auto clock =
        std::make_unique<login::ClockCheck>([] { return 2; }, login::ProgramLauncher(),
                                            "/x/bin/VSKATool", [] { return int64_t{1720000000}; });
    frame_ = std::make_unique<WeChatLoginFrame>(store_.get(), std::move(clock));
    ASSERT_TRUE(frame_->CreateLoginWindow(nullptr));
    pm_ = frame_->GetPaintManager();
    TakeCaptchaPage();
  }
  // The captcha view's page: headless, the view makes a FakeWebPage.
  void TakeCaptchaPage() {
    ASSERT_NE(nullptr, frame_->captcha_view());
    page_ = dynamic_cast<webview::FakeWebPage*>(frame_->captcha_page());
    ASSERT_NE(nullptr, page_);
  }
  void TearDown() override {
    if (frame_ && ::IsWindow(frame_->GetHWND()))
      ::DestroyWindow(frame_->GetHWND());
    frame_.reset();
    store_.reset();
    env_.Restore();
    std::filesystem::remove_all(dir_);
    // No request of this case is still out when the next case starts (a
    // slow answer would hold a worker and reach the next case's window).
    DataWapi::GetInstance()->WaitIdle();
    wapi_test::ResetPeers();
  }
  void Route(const std::string& path, const std::string& fixture) {
    ASSERT_TRUE(Peers().sim->Route(path, fixture));
  }
  DuiLib::CControlUI* Find(const wchar_t* name) { return pm_->FindControl(name); }
  int Page(const wchar_t* tab) {
    return static_cast<DuiLib::CTabLayoutUI*>(Find(tab))->GetCurSel();
  }
  void Click(const wchar_t* name) { pm_->SendNotify(Find(name), DUI_MSGTYPE_CLICK); }
  void Type(const wchar_t* name, const std::wstring& text) {
    Find(name)->SetText(text.c_str());
    pm_->SendNotify(Find(name), DUI_MSGTYPE_TEXTCHANGED);
  }
  void Tick(int id) { ::SendMessageW(frame_->GetHWND(), WM_TIMER, id, 0); }
  bool RunUntil(const std::function<bool()>& done) { return loops_.RunUntil(done); }
  void Shot(const std::string& name) { login_test::Shot(frame_.get(), name); }

  wapi_test::AppLoopsEnv loops_;
  std::string dir_;
  login_test::EnvVars env_;
  std::unique_ptr<UserDataMgr> store_;
  std::unique_ptr<WeChatLoginFrame> frame_;
  webview::FakeWebPage* page_ = nullptr;
  DuiLib::CPaintManagerUI* pm_ = nullptr;
};

TEST_F(WeChatLoginFrameTest, QrCodeShownThenConfirmedClosesWithOne) {
  ASSERT_TRUE(Peers().sim->Route("/IDR_URL_GET_AUTH_TOKEN_EXCHANGE_TOKEN",
                                 std::vector<std::string>{"GetAuthTokenExchangeToken/waiting",
                                                          "GetAuthTokenExchangeToken/ok"}));
  // The loading page until the first server-time answer has started the
  // sign-in; a new user gets the captcha page at once.
  EXPECT_EQ(1, Page(L"login_frame_tab"));
  EXPECT_TRUE(frame_->captcha_set_up());
  EXPECT_FALSE(frame_->login_enabled());
  ASSERT_TRUE(RunUntil([&] { return !frame_->qr_image_name().empty(); }));
  ASSERT_TRUE(RunUntil([&] { return Page(L"login_frame_tab") == 0; }));
  EXPECT_EQ(0, Page(L"root"));
  EXPECT_EQ(L"netimg_login_scan_qr_code", frame_->qr_image_name());
  EXPECT_EQ(frame_->qr_image_name(), std::wstring(Find(L"login_scan_qr_code")->GetBkImage()));
  EXPECT_NE(nullptr, pm_->GetImage(frame_->qr_image_name().c_str()));
  Shot("login_headless_qr.png");

  for (int poll = 0; poll < 2 && frame_->close_result() != 1; ++poll) {
    Tick(StartupSignIn::kExchangeTimer);
    ASSERT_TRUE(RunUntil([&] { return !frame_->sign_in()->exchange_open(); }));
  }
  ASSERT_TRUE(RunUntil([&] { return frame_->close_result() == 1; }));
  EXPECT_EQ(L"42", store_->currentUserId);
  EXPECT_EQ(L"user-token-1", store_->centralToken);
}

TEST_F(WeChatLoginFrameTest, AccountTabNeedsValidInputAndTheCaptcha) {
  ASSERT_TRUE(RunUntil([&] { return Page(L"login_frame_tab") == 0; }));
  Click(L"account_login_op");
  EXPECT_EQ(1, Page(L"root"));
  ASSERT_FALSE(page_->loads.empty());
  EXPECT_EQ(6u, page_->commands.size());
  Type(L"useredit", L"trader01");
  Type(L"pwdedit", L"secret99");
  EXPECT_FALSE(frame_->login_enabled());  // The captcha is not done.
  // The return key in an edit says why.
  pm_->SendNotify(Find(L"pwdedit"), DUI_MSGTYPE_RETURN);
  EXPECT_TRUE(Find(L"tab_error_layout")->IsVisible());
  EXPECT_EQ(L"请按住滑块，拖动到最右边", Find(L"error_msg_label")->GetText().str());
  // An unparsable answer of the page changes nothing; a good one enables.
  frame_->OnJsCommand(L"getCaptchaVerifyParam", L"{not json");
  EXPECT_FALSE(frame_->login_enabled());
  frame_->OnJsCommand(L"getCaptchaVerifyParam",
                      L"{\"captchaVerifyParam\":\"cv\",\"sceneId\":\"sc\"}");
  EXPECT_TRUE(frame_->login_enabled());
  Type(L"useredit", L"bad id");
  EXPECT_FALSE(frame_->login_enabled());
  EXPECT_FALSE(Find(L"tab_error_layout")->IsVisible());  // Typing hides the error.
  Type(L"useredit", L"trader01");
  Shot("login_headless_account.png");

  // Refused: the inputs come back, the server's code shows its text and the
  // captcha is spent.
  Route("/IDR_URL_GET_ACCOUNT_PWD_LOGIN", "AccountPwdLogin/wrong_password");
  const size_t loads = page_->loads.size();
  const int reloads = page_->reloads;
  Click(L"login");
  EXPECT_FALSE(Find(L"useredit")->IsEnabled());
  EXPECT_FALSE(frame_->login_enabled());
  ASSERT_TRUE(RunUntil([&] { return Find(L"useredit")->IsEnabled(); }));
  EXPECT_EQ(L"账号或密码错误", Find(L"error_msg_label")->GetText().str());
  EXPECT_TRUE(Find(L"tab_error_layout")->IsVisible());
  // The spent captcha reloads its page.
  EXPECT_EQ(loads, page_->loads.size());
  EXPECT_EQ(reloads + 1, page_->reloads);
  EXPECT_FALSE(frame_->login_enabled());
  EXPECT_NE(1, frame_->close_result());

  // Accepted: the user information closes the window with 1.
  Route("/IDR_URL_GET_ACCOUNT_PWD_LOGIN", "AccountPwdLogin/ok");
  frame_->OnJsCommand(L"getCaptchaVerifyParam",
                      L"{\"captchaVerifyParam\":\"cv\",\"sceneId\":\"sc\"}");
  pm_->SendNotify(Find(L"pwdedit"), DUI_MSGTYPE_RETURN);
  ASSERT_TRUE(RunUntil([&] { return frame_->close_result() == 1; }));
  EXPECT_EQ(L"42", store_->currentUserId);
}

// The captcha page used to load "https://#DOMAINNAME#/…" as it stood, and
// dropped every command but the captcha result.
TEST_F(WeChatLoginFrameTest, CaptchaPageLoadsItsFilledAddressAndHandsOnItsCommands) {
  // The captcha page's address as the skin's URL bundle has it, for a new
  // window.
  ASSERT_TRUE(DuiLib::CResourceManager::GetInstance()->LoadLanguage(
      L"<Language><Text id=\"IDR_URL_LOGIN_CAPTCHA\" "
      L"value=\"https://#DOMAINNAME#/IDR_URL_LOGIN_CAPTCHA?pc=$productCode$\"/></Language>"));
  ::DestroyWindow(frame_->GetHWND());
  frame_ = std::make_unique<WeChatLoginFrame>(
      store_.get(),
      std::make_unique<login::ClockCheck>([] { return 2; }, login::ProgramLauncher(),
                                          "/x/bin/VSKATool", [] { return int64_t{1720000000}; }));
  ASSERT_TRUE(frame_->CreateLoginWindow(nullptr));
  pm_ = frame_->GetPaintManager();
  TakeCaptchaPage();
  std::vector<std::string> handed;
  global::SetSharedPageCommandHandler([&](const std::string& name, const std::string& json,
                                          webview::IWebPage* page, const std::wstring& url) {
    handed.push_back(name + " " + json);
    EXPECT_EQ(page, page_);
    EXPECT_EQ(url, frame_->captcha_address());
  });
  // A new user: the captcha page is set up at once, on the chosen domain.
  ASSERT_EQ(1u, page_->loads.size());
  const std::wstring domain = SignedInUser::GetInstance()->GetWebAccess().domain;
  ASSERT_FALSE(domain.empty());
  const std::wstring& loaded = page_->loads[0];
  EXPECT_EQ(frame_->captcha_address(), loaded);
  EXPECT_EQ(std::wstring::npos, loaded.find(L"#DOMAINNAME#")) << sysapi::WideToUtf8(loaded);
  EXPECT_EQ(L"https://" + domain + L"/IDR_URL_LOGIN_CAPTCHA?pc=" + edition::CodeWText(), loaded);
  // Every command goes on to the shared handling, the captcha result too.
  ASSERT_TRUE(page_->SendCommand({"open_browser", "0", R"({"url":"https://svc.test/help"})"}));
  ASSERT_TRUE(page_->SendCommand(
      {"getCaptchaVerifyParam", "0", R"({"captchaVerifyParam":"cv","sceneId":"sc"})"}));
  ASSERT_TRUE(page_->SendCommand({"user.info", "0", "{}"}));
  EXPECT_EQ(handed, (std::vector<std::string>{
                        R"(open_browser {"url":"https://svc.test/help"})",
                        R"(getCaptchaVerifyParam {"captchaVerifyParam":"cv","sceneId":"sc"})",
                        "user.info {}"}));
  global::SetSharedPageCommandHandler(nullptr);
}

// The captcha shows in a web view control: the window answers its getToken
// and its pop-ups (an address for the browser, no window of the engine),
// its failed and off-line layers fit the one-line box and retry the page,
// and a frame of an origin the program did not load commands nothing.
TEST_F(WeChatLoginFrameTest, CaptchaViewIsAWebViewHostedByTheWindow) {
  CCefWebUI* view = frame_->captcha_view();
  EXPECT_EQ(static_cast<ICefFrameHandler*>(frame_.get()), view->frame_handler());
  ASSERT_EQ(1u, page_->loads.size());
  EXPECT_EQ(frame_->captcha_address(), view->web_url());

  std::vector<std::wstring> opened;
  login::SetLinkOpener([&](const std::wstring& url) {
    opened.push_back(url);
    return true;
  });
  EXPECT_TRUE(page_->AskPopup("https://svc.test/help")) << "the engine opens no window";
  login::SetLinkOpener(nullptr);
  EXPECT_EQ(opened, std::vector<std::wstring>{L"https://svc.test/help"});

  struct Case {
    int error;
    bool connected;
    int32_t state;
    const wchar_t* text;
  };
  const Case kCases[] = {
      {webview::kErrConnectionRefused, true, kPageLoadFailed, L"web_load_error_text"},
      {webview::kErrInternetDisconnected, false, kPageOffNet, L"web_off_net_text"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.error);
    webview::SetConnectivityProbe([&] { return c.connected; });
    page_->FailLoad(c.error);
    webview::SetConnectivityProbe(nullptr);
    EXPECT_EQ(c.state, view->page_state());
    DuiLib::CControlUI* layer =
        c.state == kPageLoadFailed ? view->failed_layer() : view->offnet_layer();
    // The one-line layers: text and button side by side.
    ASSERT_NE(nullptr, dynamic_cast<DuiLib::CHorizontalLayoutUI*>(layer));
    EXPECT_NE(nullptr, pm_->FindSubControlByName(layer, c.text));
    const int reloads = page_->reloads;
    pm_->SendNotify(pm_->FindSubControlByName(layer, L"retry_load"), DUI_MSGTYPE_CLICK);
    EXPECT_EQ(reloads + 1, page_->reloads);
    EXPECT_EQ(kPageLoading, view->page_state());
  }

  Type(L"useredit", L"trader01");
  Type(L"pwdedit", L"secret99");
  EXPECT_TRUE(page_->SendCommand(
      {"getCaptchaVerifyParam", "0", R"({"captchaVerifyParam":"cv","sceneId":"sc"})"},
      "https://foreign.test/frame"));
  EXPECT_FALSE(frame_->login_enabled()) << "a foreign frame's captcha result counts for nothing";
  // The captcha's origin (the skin of the tests has no captcha address).
  webview::AllowPageOrigin("https://svc.vska.test/");
  EXPECT_TRUE(page_->SendCommand(
      {"getCaptchaVerifyParam", "0", R"({"captchaVerifyParam":"cv","sceneId":"sc"})"},
      "https://svc.vska.test/captcha"));
  EXPECT_TRUE(frame_->login_enabled()) << "the captcha page's own result counts";
}

// The address of a captcha template: the client information fills its
// parameters (never the token), the current domain its placeholder.
TEST_F(WeChatLoginFrameTest, CaptchaAddressFillsTheParametersAndTheDomain) {
  const std::wstring domain = SignedInUser::GetInstance()->GetWebAccess().domain;
  EXPECT_EQ(L"https://" + domain + L"/c?pc=" + edition::CodeWText() + L"&src=3&t=&x=",
            WeChatLoginFrame::CaptchaAddress(
                L"https://#DOMAINNAME#/c?pc=$productCode$&src=$accessSource$&t=$centralToken$"
                L"&x=$NOSUCH$"));
}

// The captcha result sent by the page itself reaches the frame.
TEST_F(WeChatLoginFrameTest, CaptchaResultSentByThePageEnablesTheLogin) {
  ASSERT_TRUE(RunUntil([&] { return Page(L"login_frame_tab") == 0; }));
  Click(L"account_login_op");
  Type(L"useredit", L"trader01");
  Type(L"pwdedit", L"secret99");
  EXPECT_FALSE(frame_->login_enabled());
  // Commands count from frames of origins the program loaded.
  webview::AllowPageOrigin("https://svc.vska.test/");
  ASSERT_TRUE(page_->SendCommand(
      {"getCaptchaVerifyParam", "0", "{\"captchaVerifyParam\":\"cv\",\"sceneId\":\"sc\"}"},
      "https://svc.vska.test/captcha"));
  EXPECT_TRUE(frame_->login_enabled());
}

// A user-information lookup that fails after an accepted account login
// spends the captcha: its page reloads and the login waits for a new one.
TEST_F(WeChatLoginFrameTest, FailedUserInformationResetsTheCaptcha) {
  ASSERT_TRUE(RunUntil([&] { return Page(L"login_frame_tab") == 0; }));
  Click(L"account_login_op");
  Type(L"useredit", L"trader01");
  Type(L"pwdedit", L"secret99");
  frame_->OnJsCommand(L"getCaptchaVerifyParam",
                      L"{\"captchaVerifyParam\":\"cv\",\"sceneId\":\"sc\"}");
  ASSERT_TRUE(frame_->login_enabled());
  Route("/IDR_URL_GET_ACCOUNT_PWD_LOGIN", "AccountPwdLogin/ok");
  Route("/IDR_URL_GET_USER_INFO", "GetUserInfo/no_ynno");
  const int reloads = page_->reloads;
  Click(L"login");
  ASSERT_TRUE(RunUntil([&] { return frame_->sign_in()->user_info_failures() == 1; }));
  EXPECT_EQ(reloads + 1, page_->reloads);
  EXPECT_TRUE(frame_->captcha_set_up());
  EXPECT_FALSE(frame_->login_enabled());
  EXPECT_NE(1, frame_->close_result());
}

TEST_F(WeChatLoginFrameTest, TheLoginBannerBecomesTheBannerPicture) {
  Route("/IDR_URL_GET_LOGIN_BANNER", "GetLoginBanner/ok");
  Route("/IDR_URL_GET_EXIT_BANNER", "GetExitBanner/ok");
  Route("/img/banner.png", "GetXcxQrcode/png");  // The pictures.
  // Exit pictures of an earlier run: each gets its cached copy, a copy none.
  const std::filesystem::path exit_dir = dir_ + "/work/Exit";
  std::filesystem::create_directories(exit_dir);
  std::ofstream(exit_dir / "exit_bk_1.png") << "picture one";
  std::ofstream(exit_dir / "cache_exit_bk_0.png") << "old copy";
  ASSERT_TRUE(RunUntil([&] { return Page(L"login_frame_tab") == 0; }));
  const std::wstring picture = Find(L"loginBk")->GetBkImage();
  EXPECT_NE(std::wstring::npos, picture.find(L"work/login_bk_control.jpg")) << picture.size();
  EXPECT_EQ(2u, store_->exitBannerRecord.banners.size());
  std::ifstream copy(exit_dir / "cache_exit_bk_1.png");
  std::string copied((std::istreambuf_iterator<char>(copy)), std::istreambuf_iterator<char>());
  EXPECT_EQ(copied, "picture one");
  EXPECT_FALSE(std::filesystem::exists(exit_dir / "cache_cache_exit_bk_0.png"));
}

TEST_F(WeChatLoginFrameTest, CloseButtonEndsWithTwoAndLateAnswersAreIgnored) {
  Click(L"closebtn");
  EXPECT_EQ(2, frame_->close_result());
  loops_.RunUntil([] { return false; }, std::chrono::milliseconds(500));
  EXPECT_EQ(2, frame_->close_result());
  EXPECT_EQ(L"", store_->centralToken);
}

}  // namespace

namespace {

// The clock question answers 1 for its update button and 2 for its close
// button; the click comes from a thread timer while the modal loop runs.
TEST(TimeToolFrameTest, EachButtonGivesItsResult) {
  ASSERT_TRUE(login_test::LoadSkin());
  struct Case {
    const wchar_t* button;
    int result;
  };
  const Case kCases[] = {{L"ok_btn", 1}, {L"close_btn", 2}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.button, c.button + std::wcslen(c.button)));
    static login::TimeToolFrame* frame = nullptr;
    static const wchar_t* button = nullptr;
    login::TimeToolFrame tool;
    frame = &tool;
    button = c.button;
    ::SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
      ::KillTimer(nullptr, id);
      DuiLib::CPaintManagerUI* pm = frame->GetPaintManager();
      if (DuiLib::CControlUI* b = pm->FindControl(button))
        pm->SendNotify(b, DUI_MSGTYPE_CLICK);
    });
    EXPECT_EQ(c.result, tool.Ask(nullptr));
  }
}

}  // namespace
