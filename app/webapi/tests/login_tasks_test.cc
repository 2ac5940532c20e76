// The readers of the login and account operations against the strict local
// web-API server: the server's clock, the token exchange, the account
// login, the user information, the phone-number logins, the SMS code and
// the QR image; and that no line of the run's log shows a secret.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/webapi/data_wapi.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "platform/sysapi/encoding.h"
#include "qnet/signed_in_user.h"

namespace {

using wapi_test::Peers;

// The results of one hub member.
template <class Rsp>
struct Catch : public sigslot::has_slots<sigslot::multi_threaded_local> {
  void On(int f, const Rsp& r) {
    flags.push_back(f);
    rsps.push_back(r);
  }
  void OnRef(int f, Rsp& r) { On(f, r); }
  std::vector<int> flags;
  std::vector<Rsp> rsps;
};

class LoginTasksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Peers().sim->ok());
    wapi_test::ResetPeers();
    ASSERT_TRUE(Peers().sim->Mode("strict"));
  }
  void TearDown() override { wapi_test::ResetPeers(); }

  template <class Rsp>
  bool Wait(const Catch<Rsp>& c, size_t n = 1) {
    return loops_.RunUntil([&] { return c.flags.size() >= n; });
  }
  // The strict server's verdict on the last request of |path|.
  std::string LastStrict(const std::string& path) {
    const Json::Value log = Peers().sim->Log(path);
    return log.empty() ? "" : log[log.size() - 1]["strict"].asString();
  }

  wapi_test::AppLoopsEnv loops_;
};

TEST_F(LoginTasksTest, ServerTimeReadsTheThirteenDigitsOrFails) {
  struct Case {
    const char* fixture;
    int flag;
    const char* time;
  } cases[] = {
      {"GetNowTimeFromServer/ok", 1, "1720000000123"},
      {"GetNowTimeFromServer/no_time", 0, ""},
      {"GetNowTimeFromServer/time_text", 0, ""},
      {"GetNowTimeFromServer/refused", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    ASSERT_TRUE(Peers().sim->Route("/IDR_URL_GET_NOW_TIME_FROM_SERVER", c.fixture));
    Catch<data_wapi_signal::GetNowTimeFromServerRsp> got;
    data_wapi_signal::GetLoginSignals().sigGetNowTimeFromServer.connect(&got, &decltype(got)::On);
    const int64_t id = DataWapi::GetInstance()->GetNowTimeFromServer();
    ASSERT_TRUE(Wait(got));
    EXPECT_EQ(c.flag, got.flags[0]);
    EXPECT_EQ(id, got.rsps[0].request.requestId);
    EXPECT_EQ(c.time, got.rsps[0].time);
    if (c.flag == 1) {
      EXPECT_EQ(L"2024-07-03 17:46:40", got.rsps[0].timeStr);
    }
    EXPECT_EQ("ok", LastStrict("/IDR_URL_GET_NOW_TIME_FROM_SERVER"));
  }
}

TEST_F(LoginTasksTest, TokenExchangeAndAccountLoginKeepStatusAndMessage) {
  struct Case {
    const char* fixture;
    int flag;
    int status;
    const wchar_t* data;
    const wchar_t* message;
  } cases[] = {
      {"GetAuthTokenExchangeToken/ok", 1, 1, L"user-token-1", L"ok"},
      {"GetAuthTokenExchangeToken/empty_token", 1, 1, L"", L"ok"},
      {"GetAuthTokenExchangeToken/waiting", 0, 0, L"", L"等待确认"},
      {"GetAuthTokenExchangeToken/no_data", 0, 0, L"", L""},
      {"GetAuthTokenExchangeToken/expired", 0, 400, L"", L"二维码已过期"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    ASSERT_TRUE(Peers().sim->Route("/IDR_URL_GET_AUTH_TOKEN_EXCHANGE_TOKEN", c.fixture));
    Catch<data_wapi_signal::GetAuthTokenExchangeTokenRsp> got;
    data_wapi_signal::GetLoginSignals().sigGetAuthTokenExchangeToken.connect(&got,
                                                                             &decltype(got)::On);
    DataWapi::GetInstance()->GetAuthTokenExchangeToken("auth-1", "1720000000000");
    ASSERT_TRUE(Wait(got));
    EXPECT_EQ(c.flag, got.flags[0]);
    EXPECT_EQ(c.status, got.rsps[0].status);
    EXPECT_EQ(c.data, got.rsps[0].data);
    EXPECT_EQ(c.message, got.rsps[0].message);
    EXPECT_EQ("ok", LastStrict("/IDR_URL_GET_AUTH_TOKEN_EXCHANGE_TOKEN"));
  }

  // The account login reads its reply the same way; its fields are DES
  // texts of the account and password and the request is signed.
  DataWapi* wapi = DataWapi::GetInstance();
  Json::Value order(Json::objectValue);
  order["plain"]["accountName"] = "trader01";
  order["plain"]["pwd"] = "s3cret!";
  ASSERT_TRUE(Peers().sim->Control(order));
  for (const char* fixture : {"AccountPwdLogin/ok", "AccountPwdLogin/wrong_password"}) {
    SCOPED_TRACE(fixture);
    ASSERT_TRUE(Peers().sim->Route("/IDR_URL_GET_ACCOUNT_PWD_LOGIN", fixture));
    Catch<data_wapi_signal::AccountPwdLoginRsp> got;
    data_wapi_signal::GetLoginSignals().sigAccountPwdLogin.connect(&got, &decltype(got)::On);
    wapi->AccountPwdLogin(wapi->DesEncryptWithBuiltinKey("trader01"),
                          wapi->DesEncryptWithBuiltinKey("s3cret!"), "1720000000000", "cv", "sc");
    ASSERT_TRUE(Wait(got));
    EXPECT_EQ("ok", LastStrict("/IDR_URL_GET_ACCOUNT_PWD_LOGIN"));
    const bool ok = std::string(fixture) == "AccountPwdLogin/ok";
    EXPECT_EQ(ok ? 1 : 0, got.flags[0]);
    EXPECT_EQ(ok ? 1 : 201002, got.rsps[0].status);
    EXPECT_EQ(ok ? L"user-token-2" : L"", got.rsps[0].data);
    EXPECT_EQ(ok ? L"ok" : L"账号或密码错误", got.rsps[0].message);
    EXPECT_EQ("application/x-www-form-urlencoded", got.rsps[0].request.headers["Content-Type"]);
  }

  // A cipher text that came out empty sends nothing.
  const size_t sent = Peers().sim->Log("/IDR_URL_GET_ACCOUNT_PWD_LOGIN").size();
  Catch<data_wapi_signal::AccountPwdLoginRsp> refused;
  data_wapi_signal::GetLoginSignals().sigAccountPwdLogin.connect(&refused, &decltype(refused)::On);
  wapi->AccountPwdLogin("", wapi->DesEncryptWithBuiltinKey("s3cret!"), "", "cv", "sc");
  ASSERT_TRUE(Wait(refused));
  EXPECT_EQ(0, refused.flags[0]);
  EXPECT_EQ(sent, Peers().sim->Log("/IDR_URL_GET_ACCOUNT_PWD_LOGIN").size());
}

TEST_F(LoginTasksTest, UserInfoNeedsAllThreeMembers) {
  Json::Value order(Json::objectValue);
  order["token"] = "";
  ASSERT_TRUE(Peers().sim->Control(order));
  for (const char* fixture : {"GetUserInfo/ok", "GetUserInfo/no_ynno"}) {
    SCOPED_TRACE(fixture);
    ASSERT_TRUE(Peers().sim->Route("/IDR_URL_GET_USER_INFO", fixture));
    Catch<data_wapi_signal::GetUserInfoRsp> got;
    data_wapi_signal::GetLoginSignals().sigGetUserInfo.connect(&got, &decltype(got)::On);
    DataWapi::GetInstance()->GetUserInfo(L"user-token-1");
    ASSERT_TRUE(Wait(got));
    const bool ok = std::string(fixture) == "GetUserInfo/ok";
    EXPECT_EQ(ok ? 1 : 0, got.flags[0]);
    EXPECT_EQ(ok ? 42 : 0, got.rsps[0].userId);
    EXPECT_EQ(ok ? L"张三" : L"", got.rsps[0].nickName);
    EXPECT_EQ(ok ? L"YN42" : L"", got.rsps[0].ynNo);
    const Json::Value log = Peers().sim->Log("/IDR_URL_GET_USER_INFO");
    EXPECT_EQ("centralToken=user-token-1", log[log.size() - 1]["body"].asString());
  }
}

TEST_F(LoginTasksTest, PhoneLoginReaderFillsTheUserOrTheRefusal) {
  struct Case {
    const char* fixture;
    int flag;
    const char* status_text;
    const wchar_t* token;
    int user_id;
    int contract_state;
    const wchar_t* contract_link;
  } cases[] = {
      {"PwdLogin/ok", 1, "", L"ct-77", 77, 0, L""},
      {"PwdLogin/status_number", 1, "", L"ct-77", 77, 0, L""},
      {"PwdLogin/refused", 0, "400003", L"", 0, 0, L""},
      {"PwdLogin/no_ephone", 0, "", L"", 0, 0, L""},
      {"PwdLogin/contract", 0, "201005", L"", 0, 2, L"https://c/1"},
      {"PwdLogin/top_rank", 1, "", L"ct-77", 77, 5, L"https://c/5"},
      {"PwdLogin/not_json", 0, "", L"", 0, 0, L""},
  };
  DataWapi* wapi = DataWapi::GetInstance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    for (const wchar_t* key : {L"IDR_URL_PWD_LOGIN", L"IDR_URL_AUTH_LOGIN"}) {
      ASSERT_TRUE(Peers().sim->Route("/" + sysapi::WideToUtf8(key), c.fixture));
    }
    HttpRequestInfo request = wapi->NewRequest(L"IDR_URL_PWD_LOGIN", nullptr, false,
                                               L"phoneNumber=x&password=y&loginVersion=5");
    Catch<data_wapi_signal::PwdLoginRsp> pwd;
    data_wapi_signal::GetLoginSignals().sigPwdLogin.connect(&pwd, &decltype(pwd)::OnRef);
    wapi->PwdLogin(request);
    ASSERT_TRUE(Wait(pwd));
    HttpRequestInfo code = wapi->NewRequest(L"IDR_URL_AUTH_LOGIN", nullptr, false,
                                            L"phoneNumber=x&phoneAuthCode=123456");
    Catch<data_wapi_signal::PhoneAuthCodeLoginRsp> sms;
    data_wapi_signal::GetLoginSignals().sigPhoneAuthCodeLogin.connect(&sms, &decltype(sms)::OnRef);
    wapi->PhoneAuthCodeLogin(code);
    ASSERT_TRUE(Wait(sms));

    for (const auto& [flag, rsp] :
         {std::pair{pwd.flags[0], pwd.rsps[0]},
          std::pair{sms.flags[0],
                    data_wapi_signal::PwdLoginRsp{sms.rsps[0].request, sms.rsps[0].httpStatus,
                                                  sms.rsps[0].userInfo, sms.rsps[0].statusText,
                                                  sms.rsps[0].timedOut, sms.rsps[0].success}}}) {
      EXPECT_EQ(c.flag, flag);
      EXPECT_EQ(c.flag == 1, rsp.success);
      EXPECT_FALSE(rsp.timedOut);
      EXPECT_EQ(200, rsp.httpStatus);
      EXPECT_EQ(c.status_text, rsp.statusText);
      EXPECT_EQ(c.token, rsp.userInfo.centralToken);
      EXPECT_EQ(c.user_id, rsp.userInfo.userId);
      EXPECT_EQ(c.contract_state, rsp.userInfo.contractState);
      EXPECT_EQ(c.contract_link, rsp.userInfo.contractLink);
      if (c.flag == 1) {
        EXPECT_EQ(L"ep-77", rsp.userInfo.ephone);
        EXPECT_EQ(3, rsp.userInfo.productId);
        EXPECT_TRUE(rsp.userInfo.isInside);
        EXPECT_TRUE(rsp.userInfo.isFreeGet);
        EXPECT_EQ(L"李四", rsp.userInfo.nickname);
      }
    }
  }
}

TEST_F(LoginTasksTest, SmsCodeAnswerIsStatusTextOne) {
  for (const char* fixture : {"SendPhoneAuthCode/ok", "SendPhoneAuthCode/refused"}) {
    SCOPED_TRACE(fixture);
    ASSERT_TRUE(Peers().sim->Route("/IDR_URL_SEND_AUTH_CODE", fixture));
    Catch<data_wapi_signal::SendPhoneAuthCodeRsp> got;
    data_wapi_signal::GetLoginSignals().sigSendPhoneAuthCode.connect(&got, &decltype(got)::OnRef);
    DataWapi* wapi = DataWapi::GetInstance();
    wapi->SendPhoneAuthCode(
        wapi->NewRequest(L"IDR_URL_SEND_AUTH_CODE", nullptr, false, L"phoneNumber=x"));
    ASSERT_TRUE(Wait(got));
    const bool ok = std::string(fixture) == "SendPhoneAuthCode/ok";
    EXPECT_EQ(ok ? 1 : 0, got.flags[0]);
    EXPECT_EQ(ok ? "" : "100002", got.rsps[0].statusText);
  }
}

TEST_F(LoginTasksTest, QrImageIsDecodedAndSharedByEveryReceiver) {
  struct Case {
    const char* token_fixture;
    const char* image_fixture;
    int flag;
    int width;
    int status;
    bool image_requested;
  } cases[] = {
      {"GetAuthTokenAndXcxQrcode/ok", "GetXcxQrcode/png", 1, 50, 1, true},
      {"GetAuthTokenAndXcxQrcode/ok", "GetXcxQrcode/garbage", 0, 0, 1, true},
      {"GetAuthTokenAndXcxQrcode/refused", "GetXcxQrcode/png", 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.token_fixture) + " " + c.image_fixture);
    ASSERT_TRUE(Peers().sim->Reset());
    ASSERT_TRUE(Peers().sim->Mode("strict"));
    ASSERT_TRUE(Peers().sim->Route("/IDR_URL_GET_AUTH_TOKEN", c.token_fixture));
    ASSERT_TRUE(Peers().sim->Route("/IDR_URL_GET_XCX_QRCODE", c.image_fixture));
    Catch<data_wapi_signal::GetAuthTokenAndXcxQrcodeRsp> first, second;
    auto& member = data_wapi_signal::GetLoginSignals().sigGetAuthTokenAndXcxQrcode;
    member.connect(&first, &decltype(first)::On);
    member.connect(&second, &decltype(second)::On);
    const int64_t id = DataWapi::GetInstance()->GetAuthTokenAndXcxQrcode("1720000000000");
    ASSERT_TRUE(Wait(first));
    ASSERT_TRUE(Wait(second));
    const auto& rsp = first.rsps[0];
    EXPECT_EQ(c.flag, first.flags[0]);
    EXPECT_EQ(id, rsp.request.requestId);
    EXPECT_EQ(c.status, rsp.status);
    EXPECT_EQ(c.width, rsp.width);
    EXPECT_EQ(c.width == 0 ? 0 : 40, rsp.height);
    EXPECT_EQ(c.flag == 1, rsp.qrBitmap != nullptr);
    // One image for every receiver, freed with the last copy.
    EXPECT_EQ(rsp.qrBitmap.get(), second.rsps[0].qrBitmap.get());
    EXPECT_EQ(c.image_requested ? 1u : 0u, Peers().sim->Log("/IDR_URL_GET_XCX_QRCODE").size());
    if (c.image_requested) {
      EXPECT_EQ("ok", LastStrict("/IDR_URL_GET_XCX_QRCODE"));
      EXPECT_NE(std::wstring::npos, rsp.request.url.find(L"IDR_URL_GET_XCX_QRCODE"));
    }
    member.disconnect(&first);
    member.disconnect(&second);
  }
}

}  // namespace

namespace {

// Banner images land in the user's data folder of the run.
class BannerTest : public LoginTasksTest {
 protected:
  void SetUp() override {
    LoginTasksTest::SetUp();
    ASSERT_TRUE(Peers().sim->Mode("loose"));
    std::string tmpl = (std::filesystem::temp_directory_path() / "banner_test_XXXXXX").string();
    ASSERT_NE(nullptr, mkdtemp(tmpl.data()));
    dir_ = tmpl;
    const char* old = std::getenv("VSKA_USER_DATA_DIR");
    old_ = old != nullptr ? old : "";
    setenv("VSKA_USER_DATA_DIR", dir_.c_str(), 1);
    ASSERT_TRUE(Peers().sim->Route("/img/banner.png", "GetXcxQrcode/png"));
  }
  void TearDown() override {
    if (old_.empty())
      unsetenv("VSKA_USER_DATA_DIR");
    else
      setenv("VSKA_USER_DATA_DIR", old_.c_str(), 1);
    std::filesystem::remove_all(dir_);
    LoginTasksTest::TearDown();
  }
  std::string dir_;
  std::string old_;
};

TEST_F(BannerTest, LoginBannerReadsTheFirstAndDownloadsOnlyWebAddresses) {
  struct Case {
    const char* fixture;
    int flag;
    int downloaded;
    const char* link;
  } cases[] = {
      {"GetLoginBanner/ok", 1, 1, "https://www.example.com/p"},
      {"GetLoginBanner/other_scheme", 1, 0, ""},
      {"GetLoginBanner/no_link", 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    std::filesystem::remove_all(dir_ + "/work");
    ASSERT_TRUE(Peers().sim->Route("/IDR_URL_GET_LOGIN_BANNER", c.fixture));
    Catch<data_wapi_signal::GetLoginBannerRsp> got;
    data_wapi_signal::GetBannerSignals().sigGetLoginBanner.connect(&got, &decltype(got)::OnRef);
    DataWapi* wapi = DataWapi::GetInstance();
    wapi->GetLoginBanner(wapi->NewRequest(L"IDR_URL_GET_LOGIN_BANNER", nullptr, false));
    ASSERT_TRUE(Wait(got));
    EXPECT_EQ(c.flag, got.flags[0]);
    EXPECT_EQ(c.downloaded, got.rsps[0].imageDownloaded);
    EXPECT_EQ(c.link, got.rsps[0].banner.link);
    EXPECT_EQ(c.downloaded == 1, std::filesystem::exists(dir_ + "/work/login_bk_control.jpg"));
  }
}

TEST_F(BannerTest, ExitBannersDownloadOnlyWhenStarted) {
  struct Case {
    const char* fixture;
    int flag;
    bool is_start;
    size_t banners;
    bool downloaded;
  } cases[] = {
      {"GetExitBanner/ok", 1, true, 2, true},
      {"GetExitBanner/not_started", 1, false, 2, false},
      {"GetExitBanner/empty", 0, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    std::filesystem::remove_all(dir_ + "/work");
    ASSERT_TRUE(Peers().sim->Route("/IDR_URL_GET_EXIT_BANNER", c.fixture));
    Catch<data_wapi_signal::GetBannerRsp> got;
    data_wapi_signal::GetBannerSignals().sigGetExitBanner.connect(&got, &decltype(got)::OnRef);
    DataWapi* wapi = DataWapi::GetInstance();
    wapi->GetExitBanner(wapi->NewRequest(L"IDR_URL_GET_EXIT_BANNER", nullptr, false));
    ASSERT_TRUE(Wait(got));
    EXPECT_EQ(c.flag, got.flags[0]);
    EXPECT_EQ(c.is_start, got.rsps[0].isStart);
    ASSERT_EQ(c.banners, got.rsps[0].banners.size());
    EXPECT_EQ(c.downloaded, got.rsps[0].anyImageDownloaded);
    if (c.downloaded) {
      EXPECT_EQ(1, got.rsps[0].banners[1].imageDownloaded);
      EXPECT_TRUE(std::filesystem::exists(dir_ + "/work/Exit/exit_bk1.png"));
    }
  }
}

}  // namespace

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(BannerTest, SimulatedTradeAccountGoesToTheUsersOwnFile) {
  const std::string token = "tok-sim-user";
  SignedInUser::GetInstance()->SetCentralToken(sysapi::Utf8ToWide(token));
  const std::string file = dir_ + "/trade/HalcyxUserPrivate.ini";
  EXPECT_EQ(sysapi::Utf8ToWide(file), DataWapi::SimulatedTradeFile());
  for (const char* fixture : {"GetSimulatedTradeUserInfo/ok", "GetSimulatedTradeUserInfo/ok",
                              "GetSimulatedTradeUserInfo/refused"}) {
    SCOPED_TRACE(fixture);
    ASSERT_TRUE(Peers().sim->Route("/IDR_URL_GET_MONI_USER_INFO", fixture));
    Catch<data_wapi_signal::GetSimulatedTradeUserInfoRsp> got;
    data_wapi_signal::GetSimulatedTradeUserInfoSignal().connect(&got, &decltype(got)::OnRef);
    DataWapi::GetInstance()->GetSimulatedTradeUserInfo();
    ASSERT_TRUE(Wait(got));
    const bool ok = std::string(fixture) == "GetSimulatedTradeUserInfo/ok";
    EXPECT_EQ(ok ? 1 : 0, got.flags[0]);
    EXPECT_EQ(ok ? "" : sysapi::WideToGbk(L"未开通"), got.rsps[0].message);
    const Json::Value log = Peers().sim->Log("/IDR_URL_GET_MONI_USER_INFO");
    EXPECT_NE(std::string::npos, log[log.size() - 1]["query"].asString().find(token));
    EXPECT_FALSE(log[log.size() - 1]["headers"].isMember("centralToken"));
  }
  // Written twice, one key per section; only the user may read it.
  const std::string text = ReadText(file);
  EXPECT_EQ(text.find("SIM8801=sim-pw-1"), text.rfind("SIM8801=sim-pw-1"));
  EXPECT_NE(std::string::npos, text.find("[User_Name]"));
  EXPECT_NE(std::string::npos, text.find("0=SIM8801"));
  struct stat st {};
  ASSERT_EQ(0, stat(file.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777);
  SignedInUser::GetInstance()->SetCentralToken(L"");
}

}  // namespace
