// The second login window's sign-in against the local web-API server with
// a test clock: the password login and its ten-second time-out, the SMS
// code with its countdown, the phone-code login under the new user's id,
// the guest login, and the input checks.
#include "app/login/second_login.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "app/login/tests/login_test_util.h"
#include "app/login/user_data_mgr.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "base/miscutil_system.h"
#include "platform/sysapi/named_mutex.h"

namespace {

using login::SecondLogin;
using wapi_test::Peers;

class TestTimers : public login::FlowTimers {
 public:
  void SetTimer(int id, int ms) override { active[id] = ms; }
  void KillTimer(int id) override { active.erase(id); }
  bool on(int id) const { return active.count(id) != 0; }
  std::map<int, int> active;
};

class SecondLoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Peers().sim->ok());
    wapi_test::ResetPeers();
    std::string tmpl =
        (std::filesystem::temp_directory_path() / "second_login_test_XXXXXX").string();
    ASSERT_NE(nullptr, mkdtemp(tmpl.data()));
    dir_ = tmpl;
    env_.Set("VSKA_USER_DATA_DIR", dir_);
    // The guest's named mutex keeps its lock file in this run's folder too.
    env_.Set("VSKA_RUNTIME_DIR", dir_ + "/runtime/");
    const std::string work = dir_ + "/work/";
    store_ = std::make_unique<UserDataMgr>(std::wstring(work.begin(), work.end()));
    login_ = std::make_unique<SecondLogin>(store_.get(), &timers_);
  }
  void TearDown() override {
    login_.reset();
    store_.reset();
    env_.Restore();
    std::filesystem::remove_all(dir_);
    // No request of this case is still out when the next case starts (a
    // slow answer would hold a worker and reach the next case's window).
    DataWapi::GetInstance()->WaitIdle();
    wapi_test::ResetPeers();
  }
  size_t Requests(const std::string& path) { return Peers().sim->Log(path).size(); }
  std::string LastBody(const std::string& path) {
    const Json::Value log = Peers().sim->Log(path);
    return log.empty() ? "" : log[log.size() - 1]["body"].asString();
  }

  wapi_test::AppLoopsEnv loops_;
  TestTimers timers_;
  std::string dir_;
  login_test::EnvVars env_;
  std::unique_ptr<UserDataMgr> store_;
  std::unique_ptr<SecondLogin> login_;
};

TEST_F(SecondLoginTest, InputChecks) {
  struct Case {
    int tab;
    const wchar_t* account;
    const wchar_t* secret;
    const wchar_t* message;
  } cases[] = {
      {0, L"138****0000", L"abc123", L""},
      {0, L"1380000000", L"abc123", L"无效的手机号"},
      {0, L"13800000000", L"abc12", L"密码格式错误，6~20位密码"},
      {0, L"13800000000", L"abc 123", L"密码格式错误，6~20位密码"},
      {1, L"13800000000", L"123456", L""},
      {1, L"138****0000", L"123456", L"无效的手机号"},
      {1, L"13800000000", L"12 34", L"验证码有误"},
      {1, L"13800000000", L"1234567", L"验证码有误"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tab << " " << c.secret);
    EXPECT_EQ(c.message, SecondLogin::ValidateInput(c.tab, c.account, c.secret));
  }
}

TEST_F(SecondLoginTest, PasswordLoginSignsInOrTimesOutAtTenSeconds) {
  ASSERT_TRUE(Peers().sim->Route("/IDR_URL_PWD_LOGIN", "PwdLogin/slow"));
  login_->StartPwdLogin(L"13800000000", L"abc123", true, true);
  EXPECT_EQ(10000, timers_.active[SecondLogin::kPwdTimeoutTimer]);
  // The test clock reaches ten seconds before the server answers.
  login_->OnTimer(SecondLogin::kPwdTimeoutTimer);
  EXPECT_EQ(L"登录超时", login_->error_text());
  ASSERT_TRUE(loops_.RunUntil([&] { return Requests("/IDR_URL_PWD_LOGIN") == 1; }));
  loops_.RunUntil([] { return false; }, std::chrono::milliseconds(2500));
  EXPECT_EQ(0, login_->result());  // The late answer is not taken.
  EXPECT_EQ(L"", store_->centralToken);
  // Neither the phone number nor the password went in clear.
  const std::string body = LastBody("/IDR_URL_PWD_LOGIN");
  EXPECT_EQ(std::string::npos, body.find("13800000000"));
  EXPECT_EQ(std::string::npos, body.find("abc123"));
  EXPECT_NE(std::string::npos, body.find("&loginVersion=5&clientVersion="));

  ASSERT_TRUE(Peers().sim->Route("/IDR_URL_PWD_LOGIN", "PwdLogin/ok"));
  login_->StartPwdLogin(L"13800000000", L"abc123", true, true);
  ASSERT_TRUE(loops_.RunUntil([&] { return login_->result() == 1; }));
  EXPECT_FALSE(timers_.on(SecondLogin::kPwdTimeoutTimer));
  EXPECT_EQ(L"77", store_->currentUserId);
  ASSERT_NE(nullptr, store_->FindUserItem(L"77"));
  EXPECT_EQ(L"ct-77", store_->FindUserItem(L"77")->pwd);  // The token, not the password.
  EXPECT_EQ(1, store_->FindUserItem(L"77")->auto_login);
}

TEST_F(SecondLoginTest, RefusedPasswordLoginShowsTheServersText) {
  ASSERT_TRUE(Peers().sim->Route("/IDR_URL_PWD_LOGIN", "PwdLogin/refused"));
  login_->StartPwdLogin(L"13800000000", L"abc123", false, false);
  ASSERT_TRUE(loops_.RunUntil([&] { return !login_->error_text().empty(); }));
  EXPECT_EQ(miscutil::GetHttpApiErrorText("400003"), login_->error_text());
  EXPECT_EQ(0, login_->result());
}

TEST_F(SecondLoginTest, SmsCodeCountsDownFromSixty) {
  login_->OnAuthCodeOk(L"13800000000", L"");
  EXPECT_EQ(L"图片验证码输入不能为空", login_->error_text());
  EXPECT_EQ(0u, Requests("/IDR_URL_SEND_AUTH_CODE"));

  ASSERT_TRUE(Peers().sim->Route("/IDR_URL_SEND_AUTH_CODE", "SendPhoneAuthCode/ok"));
  login_->OnAuthCodeOk(L"13800000000", L"a&b=c");
  EXPECT_FALSE(login_->code_button_enabled());
  ASSERT_TRUE(loops_.RunUntil([&] { return timers_.on(SecondLogin::kCountdownTimer); }));
  // The typed picture code is percent-encoded.
  EXPECT_NE(std::string::npos,
            LastBody("/IDR_URL_SEND_AUTH_CODE").find("&imageAuthcode=a%26b%3Dc"));
  EXPECT_EQ(L"60s重新获取", login_->code_button_text());
  login_->OnTimer(SecondLogin::kCountdownTimer);
  EXPECT_EQ(L"59s重新获取", login_->code_button_text());
  EXPECT_EQ(0xFF888888u, login_->code_button_color());
  for (int i = 0; i < 58; ++i)
    login_->OnTimer(SecondLogin::kCountdownTimer);
  EXPECT_EQ(L"1s重新获取", login_->code_button_text());
  EXPECT_FALSE(login_->code_button_enabled());
  login_->OnTimer(SecondLogin::kCountdownTimer);
  EXPECT_EQ(L"获取验证码", login_->code_button_text());
  EXPECT_EQ(0xFFEA2827u, login_->code_button_color());
  EXPECT_TRUE(login_->code_button_enabled());
  EXPECT_FALSE(timers_.on(SecondLogin::kCountdownTimer));
}

TEST_F(SecondLoginTest, PhoneCodeLoginFilesTheTokenUnderTheNewUser) {
  // A previous user is signed in.
  data_wapi_signal::LoginUserInfo previous;
  previous.userId = 11;
  previous.centralToken = L"ct-11";
  store_->SetLoginUser(previous, 5, true, L"old-account", L"");
  ASSERT_TRUE(Peers().sim->Route("/IDR_URL_AUTH_LOGIN", "PwdLogin/ok"));
  login_->StartPhoneCodeLogin(L"13900000000", L"12 3&");
  ASSERT_TRUE(loops_.RunUntil([&] { return login_->result() == 1; }));
  EXPECT_EQ(L"77", store_->currentUserId);
  EXPECT_EQ(L"13900000000", store_->accountText);
  EXPECT_EQ(L"ct-77", store_->centralToken);
  EXPECT_TRUE(store_->typedPassword.empty());
  EXPECT_TRUE(store_->items.empty());  // No remembered account.
  EXPECT_NE(std::string::npos, LastBody("/IDR_URL_AUTH_LOGIN").find("&phoneAuthCode=12%203%26"));
}

TEST_F(SecondLoginTest, GuestLoginClosesWithOneWhileTheMutexIsHeldElsewhere) {
  sysapi::NamedMutex other("vkgp_visit7346");
  // Held from here, or already by another process running as the guest
  // (a parallel test, the program): either way held elsewhere.
  (void)other.TryLock();
  login_->OnGuestLogin();
  EXPECT_EQ(1, login_->result());
  EXPECT_TRUE(store_->IsGuest());
  EXPECT_EQ(7, store_->loginStatus);
}

}  // namespace
