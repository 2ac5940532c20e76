// The second login window over the local web-API server, rendered
// headless: the login button's check against Enter's stricter one, the
// remember and auto-login rule, a password login closing with 1, the
// phone code's picture page and countdown, and the guest login.
#include "app/login/login_frame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/login/tests/login_test_util.h"
#include "app/login/user_data_mgr.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "platform/gfx/surface.h"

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
    char tmpl[] = "/tmp/second_login_frame_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    dir_ = tmpl;
    setenv("VSKA_USER_DATA_DIR", dir_.c_str(), 1);
    const std::string work = dir_ + "/work/";
    store_ = std::make_unique<UserDataMgr>(std::wstring(work.begin(), work.end()));
    frame_ = std::make_unique<LoginFrame>(store_.get());
    ASSERT_TRUE(frame_->CreateLoginWindow(nullptr, L"登录"));
    pm_ = frame_->GetPaintManager();
  }
  void TearDown() override {
    if (frame_ && ::IsWindow(frame_->GetHWND()))
      ::DestroyWindow(frame_->GetHWND());
    frame_.reset();
    store_.reset();
    unsetenv("VSKA_USER_DATA_DIR");
    std::filesystem::remove_all(dir_);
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

  wapi_test::AppLoopsEnv loops_;
  std::string dir_;
  std::unique_ptr<UserDataMgr> store_;
  std::unique_ptr<LoginFrame> frame_;
  DuiLib::CPaintManagerUI* pm_ = nullptr;
};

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

}  // namespace
