// The start-up sign-in against the local web-API server, with a test clock
// for its timers: the QR code confirmed at the third poll, the account
// login refused, the remembered token accepted or expired, the QR expiry.
#include "app/login/startup_sign_in.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/login/tests/login_test_util.h"
#include "app/login/user_data_mgr.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "qnet/tests/http_test_util.h"

namespace {

using login::StartupSignIn;
using wapi_test::Peers;

// Records what the flow asks of its timers and lets no time pass. A timer fires here when a case
// hands its id to flow_->OnTimer(), so a wait of 300000 ms costs nothing.
class TestTimers : public login::FlowTimers {
 public:
  void SetTimer(int id, int ms) override {
    active.insert(id);
    periods[id] = ms;
  }
  // The period stays in |periods| after the kill, so a case can still check the length of a timer
  // that is already off. An id that was not set reads as 0 there.
  void KillTimer(int id) override { active.erase(id); }
  bool on(int id) const { return active.count(id) != 0; }
  std::set<int> active;
  std::map<int, int> periods;
};

// One sign-in at a time on a folder of its own. The server behind Peers() is shared by the cases,
// so its routes and its log are reset both before and after a case.
class StartupSignInTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Peers().sim->ok());
    wapi_test::ResetPeers();
    std::string tmpl = (std::filesystem::temp_directory_path() / "sign_in_test_XXXXXX").string();
    // mkdtemp writes the real name over the six X in place, so it needs the writable buffer of
    // |tmpl|; |dir_| is copied after that.
    ASSERT_NE(nullptr, mkdtemp(tmpl.data()));
    dir_ = tmpl;
    env_.Set("VSKA_USER_DATA_DIR", dir_);
    // These four answers bring a start as far as a shown QR code. A case changes one by routing
    // the same path again, and adds the exchange, account login or banner answers it needs.
    Route("/IDR_URL_GET_NOW_TIME_FROM_SERVER", "GetNowTimeFromServer/ok");
    Route("/IDR_URL_GET_AUTH_TOKEN", "GetAuthTokenAndXcxQrcode/ok");
    Route("/IDR_URL_GET_XCX_QRCODE", "GetXcxQrcode/png");
    Route("/IDR_URL_GET_USER_INFO", "GetUserInfo/ok");
  }
  void TearDown() override {
    // The flow goes first because it was given raw pointers to the store and the timers. The store
    // goes before the folder is removed, since it can write custom.xml when it is destroyed.
    flow_.reset();
    store_.reset();
    env_.Restore();
    std::filesystem::remove_all(dir_);
    // No request of this case is still out when the next case starts (a
    // slow answer would hold a worker and reach the next case's window).
    DataWapi::GetInstance()->WaitIdle();
    wapi_test::ResetPeers();
  }
  void Route(const std::string& path, const std::string& fixture) {
    // A failed ASSERT leaves this helper but not the case that called it: the case is marked
    // failed and runs on.
    ASSERT_TRUE(Peers().sim->Route(path, fixture));
  }
  void Make() {
    // The path is widened byte by byte, which suits an ASCII temp path. The closing slash belongs
    // to the folder name that the store is given.
    const std::string work = dir_ + "/work/";
    store_ = std::make_unique<UserDataMgr>(std::wstring(work.begin(), work.end()));
    // The clock is right: no dialog.
    auto clock =
        std::make_unique<login::ClockCheck>([] { return 2; }, login::ProgramLauncher(),
                                            "/x/bin/VSKATool", [] { return int64_t{1720000000}; });
    // Needs |store_| to be set already. A case that calls Make() twice resets the flow and then
    // the store in between, so that the old store's file is written before the new one reads it.
    flow_ = std::make_unique<StartupSignIn>(store_.get(), &timers_, std::move(clock));
  }
  size_t Requests(const std::string& path) { return Peers().sim->Log(path).size(); }
  // Gives false when the condition has not come true within the time limit, so callers wrap it in
  // ASSERT_TRUE rather than go on with a half-done sign-in.
  bool RunUntil(const std::function<bool()>& done) { return loops_.RunUntil(done); }
  // A missing file gives an empty string, the same as an empty file. A check that some text is
  // absent therefore needs another check that the file has content.
  std::string Store() {
    std::ifstream in(dir_ + "/work/custom.xml");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  wapi_test::AppLoopsEnv loops_;
  TestTimers timers_;
  std::string dir_;
  login_test::EnvVars env_;
  std::unique_ptr<UserDataMgr> store_;
  std::unique_ptr<StartupSignIn> flow_;
};

TEST_F(StartupSignInTest, QrConfirmedAtTheThirdPollSignsIn) {
  for (bool remember : {true, false}) {
    SCOPED_TRACE(remember);
    // A fresh folder, store and server state for each choice.
    TearDown();
    // The request log must be empty too: with the first pass's three exchanges still in it, the
    // second pass would wait in vain for a count of 1.
    ASSERT_TRUE(Peers().sim->Reset());
    SetUp();
    // The answers are used up in order, one for each request: waiting, waiting, ok. That makes the
    // third poll the one that signs in.
    ASSERT_TRUE(Peers().sim->Route("/IDR_URL_GET_AUTH_TOKEN_EXCHANGE_TOKEN",
                                   std::vector<std::string>{"GetAuthTokenExchangeToken/waiting",
                                                            "GetAuthTokenExchangeToken/waiting",
                                                            "GetAuthTokenExchangeToken/ok"}));
    Make();
    flow_->SetRemember(remember);
    flow_->Start();
    EXPECT_EQ(60000, timers_.periods[StartupSignIn::kServerTimeTimer]);
    // The exchange timer starts once the QR code is there, so this wait also covers the requests
    // before it.
    ASSERT_TRUE(RunUntil([&] { return timers_.on(StartupSignIn::kExchangeTimer); }));
    EXPECT_EQ(1000, timers_.periods[StartupSignIn::kExchangeTimer]);
    EXPECT_EQ(300000, timers_.periods[StartupSignIn::kExpiryTimer]);
    ASSERT_NE(nullptr, flow_->qr_image());
    for (size_t poll = 1; poll <= 3; ++poll) {
      ASSERT_TRUE(timers_.on(StartupSignIn::kExchangeTimer)) << poll;
      flow_->OnTimer(StartupSignIn::kExchangeTimer);
      // Two waits for one poll: first the request shows up in the server's log, then the flow has
      // taken the answer. With the first alone, the next tick could come while the exchange is
      // still open and send nothing.
      ASSERT_TRUE(
          RunUntil([&] { return Requests("/IDR_URL_GET_AUTH_TOKEN_EXCHANGE_TOKEN") == poll; }));
      // The answer arrives before the next tick asks again.
      ASSERT_TRUE(RunUntil([&] { return !flow_->exchange_open(); }));
    }
    ASSERT_TRUE(RunUntil([&] { return flow_->result() == 1; }));
    EXPECT_TRUE(timers_.active.empty());  // 1007 with the others.
    EXPECT_EQ(L"42", store_->currentUserId);
    EXPECT_EQ(L"user-token-1", store_->centralToken);
    ASSERT_NE(nullptr, store_->FindUserItem(L"42"));
    EXPECT_EQ(remember ? 1 : 0, store_->FindUserItem(L"42")->remember);
    EXPECT_EQ(0, store_->FindUserItem(L"42")->auto_login);
    const std::string text = Store();
    // The id proves that the store was written, so the missing token below means it was left out
    // and not that the file is empty. With remember the sealed form stands after <pwd>; without it
    // there is none.
    EXPECT_NE(std::string::npos, text.find("<id>42</id>"));
    EXPECT_EQ(std::string::npos, text.find("user-token-1"));
    EXPECT_EQ(remember, text.find("<pwd>g1:") != std::string::npos);
  }
}

TEST_F(StartupSignInTest, AccountLoginRefusedShowsItsText) {
  Route("/IDR_URL_GET_ACCOUNT_PWD_LOGIN", "AccountPwdLogin/wrong_password");
  Make();
  flow_->Start();
  ASSERT_TRUE(RunUntil([&] { return timers_.on(StartupSignIn::kExchangeTimer); }));
  // Tab 0 is the QR tab, so this leaves it before the account login starts.
  flow_->SelectTab(1);
  flow_->StartAccountLogin(L"trader01", L"s3cret!", "cv", "sc");
  ASSERT_TRUE(RunUntil([&] { return !flow_->error_text().empty(); }));
  EXPECT_EQ(L"账号或密码错误", flow_->error_text());
  // Result 1 means signed in; a refusal leaves it at 0 and puts no token into the store.
  EXPECT_EQ(0, flow_->result());
  EXPECT_EQ(L"", store_->centralToken);
}

TEST_F(StartupSignInTest, RememberedTokenSignsInOrHandsOverToTheQrTab) {
  // A first sign-in remembers the token.
  Route("/IDR_URL_GET_ACCOUNT_PWD_LOGIN", "AccountPwdLogin/ok");
  Make();
  flow_->Start();
  ASSERT_TRUE(RunUntil([&] { return timers_.on(StartupSignIn::kExchangeTimer); }));
  flow_->StartAccountLogin(L"trader01", L"s3cret!", "cv", "sc");
  ASSERT_TRUE(RunUntil([&] { return flow_->result() == 1; }));
  // Destroying the store puts the token on disk, and the stores made below read it back from
  // there.
  flow_.reset();
  store_.reset();

  // Both passes start from the same remembered token: the accepted one leaves it in the file, and
  // the check of |pwd| after the second Make() relies on that.
  for (const char* fixture : {"GetUserInfo/ok", "GetUserInfo/no_ynno"}) {
    SCOPED_TRACE(fixture);
    Route("/IDR_URL_GET_USER_INFO", fixture);
    // The log runs on through the whole case, so the expired pass counts from here. It expects two
    // more requests: the one at start-up and the one for the new code.
    const size_t qr_before = Requests("/IDR_URL_GET_AUTH_TOKEN");
    Make();
    EXPECT_EQ(L"user-token-2", store_->GetLoginUserItem()->pwd);
    flow_->Start();
    const bool accepted = std::string(fixture) == "GetUserInfo/ok";
    if (accepted) {
      ASSERT_TRUE(RunUntil([&] { return flow_->result() == 1; }));
      EXPECT_EQ(L"user-token-2", store_->centralToken);
      const Json::Value log = Peers().sim->Log("/IDR_URL_GET_USER_INFO");
      // Earlier sign-ins asked for the user info too, so the last entry is the one that carries
      // the remembered token.
      EXPECT_EQ("centralToken=user-token-2", log[log.size() - 1]["body"].asString());
    } else {
      // Expired: a new QR code, the QR tab.
      ASSERT_TRUE(RunUntil([&] { return Requests("/IDR_URL_GET_AUTH_TOKEN") == qr_before + 2; }));
      EXPECT_EQ(0, flow_->result());
      EXPECT_EQ(0, flow_->tab_index());
      EXPECT_FALSE(flow_->remembered_attempt());
    }
    flow_.reset();
    store_.reset();
  }
}

TEST_F(StartupSignInTest, BannersGateTheLoginPageAndTimeOutAfterFiveSeconds) {
  // Both answer: the picture, its link and the exit record are kept.
  Route("/IDR_URL_GET_LOGIN_BANNER", "GetLoginBanner/ok");
  Route("/IDR_URL_GET_EXIT_BANNER", "GetExitBanner/ok");
  Route("/img/banner.png", "GetXcxQrcode/png");  // The pictures.
  Make();
  flow_->Start();
  // The flow counts as started while the banners are still open; banners_done() turns true later,
  // when the login banner and the exit banner are both settled.
  ASSERT_TRUE(RunUntil([&] { return flow_->started(); }));
  EXPECT_FALSE(flow_->banners_done());
  EXPECT_EQ(5000, timers_.periods[StartupSignIn::kLoginBannerTimer]);
  ASSERT_TRUE(RunUntil([&] { return flow_->banners_done(); }));
  EXPECT_EQ(L"https://www.example.com/p", flow_->banner_link());
  EXPECT_TRUE(flow_->banner_clickable());
  ASSERT_FALSE(flow_->banner_picture().empty());
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/work/login_bk_control.jpg"));
  EXPECT_EQ(2u, store_->exitBannerRecord.banners.size());
  EXPECT_FALSE(timers_.on(StartupSignIn::kLoginBannerTimer));
  EXPECT_FALSE(timers_.on(StartupSignIn::kExitBannerTimer));
  flow_.reset();
  store_.reset();

  // Neither answers in time: each time-out counts as the answer, once; the
  // late login banner does not ask for the exit banner again.
  // Both answer after 3 s, long after the test clock's time-outs.
  Route("/IDR_URL_GET_LOGIN_BANNER", "GetLoginBanner/slow");
  Route("/IDR_URL_GET_EXIT_BANNER", "GetExitBanner/slow");
  Make();
  flow_->Start();
  ASSERT_TRUE(RunUntil([&] { return timers_.on(StartupSignIn::kLoginBannerTimer); }));
  // The login banner's time-out does at once what its answer would do: it stops its own timer and
  // starts the exit banner's. Only the second time-out settles the banners.
  flow_->OnTimer(StartupSignIn::kLoginBannerTimer);
  EXPECT_FALSE(timers_.on(StartupSignIn::kLoginBannerTimer));
  ASSERT_TRUE(timers_.on(StartupSignIn::kExitBannerTimer));
  EXPECT_FALSE(flow_->banners_done());
  flow_->OnTimer(StartupSignIn::kExitBannerTimer);
  EXPECT_TRUE(flow_->banners_done());
  EXPECT_TRUE(store_->exitBannerRecord.timedOut);
  // No picture is shown, although the first half of this case saved one in the same work folder.
  EXPECT_TRUE(flow_->banner_picture().empty());
  EXPECT_TRUE(flow_->banner_link().empty());
  // The late login banner neither asks for the exit banner again nor
  // changes what the time-out left.
  ASSERT_TRUE(RunUntil([&] { return Requests("/IDR_URL_GET_LOGIN_BANNER") >= 2; }));
  // The condition is never true, so the loops run for the full 3.5 s. That is longer than the 3 s
  // answers take, and they arrive while the flow is still alive to mishandle them.
  loops_.RunUntil([&] { return false; }, std::chrono::milliseconds(3500));
  // One request from each half of the case; a third would come from the late login banner.
  EXPECT_EQ(2u, Requests("/IDR_URL_GET_EXIT_BANNER"));
  EXPECT_TRUE(flow_->banner_link().empty());
  EXPECT_TRUE(store_->exitBannerRecord.timedOut);
}

TEST_F(StartupSignInTest, QrExpiryStopsThePollAndShowsTheExpiredCode) {
  Route("/IDR_URL_GET_AUTH_TOKEN_EXCHANGE_TOKEN", "GetAuthTokenExchangeToken/waiting");
  Make();
  flow_->Start();
  ASSERT_TRUE(RunUntil([&] { return timers_.on(StartupSignIn::kExpiryTimer); }));
  flow_->OnTimer(StartupSignIn::kExpiryTimer);
  EXPECT_TRUE(flow_->qr_expired());
  EXPECT_EQ(L"二维码过期，请刷新", flow_->error_text());
  EXPECT_FALSE(timers_.on(StartupSignIn::kExchangeTimer));
  EXPECT_FALSE(timers_.on(StartupSignIn::kExpiryTimer));

  // A failed QR request stops the poll too.
  Route("/IDR_URL_GET_AUTH_TOKEN", "GetAuthTokenAndXcxQrcode/refused");
  flow_->RequestQrCode();
  // Start() made the first request and RequestQrCode() the second. The log shows that the server
  // has it, not that the flow has the refusal, hence the 300 ms below.
  ASSERT_TRUE(RunUntil([&] { return Requests("/IDR_URL_GET_AUTH_TOKEN") == 2; }));
  loops_.RunUntil([&] { return false; }, std::chrono::milliseconds(300));
  EXPECT_FALSE(timers_.on(StartupSignIn::kExchangeTimer));
  EXPECT_EQ(0, flow_->result());
}

// Without a signing key every QR code was silently "expired"; the window
// now says that the configuration is missing.
TEST_F(StartupSignInTest, NoSigningKeySaysTheConfigurationIsMissing) {
  const std::string ini = dir_ + "/wapi_without_key.ini";
  std::ofstream(ini) << "[wapi]\nclient_type=abc\n";
  DataWapi::GetInstance()->LoadSettings(std::wstring(ini.begin(), ini.end()));
  Make();
  flow_->Start();
  const bool said = RunUntil([&] { return !flow_->error_text().empty(); });
  // DataWapi is shared by all cases, so the settings with the key come back before the ASSERT,
  // which could leave the case early and let the next ones run without a key.
  DataWapi::GetInstance()->LoadSettings(Peers().secrets.WideIniPath());
  ASSERT_TRUE(said);
  EXPECT_EQ(L"登录配置缺失，无法获取二维码", flow_->error_text());
  EXPECT_TRUE(flow_->qr_expired());
  EXPECT_EQ(0u, Requests("/IDR_URL_GET_AUTH_TOKEN")) << "nothing is sent unsigned";
}

}  // namespace

namespace {

// The log of a whole sign-in, refused account login included, shows no
// token, password, account, cipher text or signature.
TEST_F(StartupSignInTest, NoSecretReachesTheLog) {
  // Capturing starts before the flow exists, so its first lines are looked at as well.
  qnet::http::testing::LogCapture capture;
  Route("/IDR_URL_GET_AUTH_TOKEN_EXCHANGE_TOKEN", "GetAuthTokenExchangeToken/ok");
  Route("/IDR_URL_GET_ACCOUNT_PWD_LOGIN", "AccountPwdLogin/wrong_password");
  Make();
  flow_->Start();
  ASSERT_TRUE(RunUntil([&] { return timers_.on(StartupSignIn::kExchangeTimer); }));
  flow_->StartAccountLogin(L"trader01", L"s3cret!", "cv", "sc");
  ASSERT_TRUE(RunUntil([&] { return !flow_->error_text().empty(); }));
  // The same flow goes on to sign in by QR code after the refused account login, so one log covers
  // both ways in.
  flow_->OnTimer(StartupSignIn::kExchangeTimer);
  ASSERT_TRUE(RunUntil([&] { return flow_->result() == 1; }));

  DataWapi* wapi = DataWapi::GetInstance();
  std::vector<std::string> secrets = {"user-token-1",
                                      "auth-1",
                                      "trader01",
                                      "s3cret!",
                                      wapi->DesEncryptWithBuiltinKey("trader01"),
                                      wapi->DesEncryptWithBuiltinKey("s3cret!")};
  for (const char* path : {"/IDR_URL_GET_AUTH_TOKEN", "/IDR_URL_GET_XCX_QRCODE",
                           "/IDR_URL_GET_AUTH_TOKEN_EXCHANGE_TOKEN"}) {
    const Json::Value log = Peers().sim->Log(path);
    ASSERT_FALSE(log.empty()) << path;
    const std::string body = log[0]["body"].asString();
    // Skips the six characters of "&sign=" and takes the rest of the body: "a=1&sign=ab12" gives
    // "ab12". This needs sign to be the last field.
    secrets.push_back(body.substr(body.find("&sign=") + 6));
  }
  const std::vector<std::string> lines = capture.Lines();
  // An empty capture would pass the loop below without a single comparison.
  EXPECT_GT(lines.size(), 3u);
  for (const std::string& line : lines) {
    for (const std::string& secret : secrets)
      EXPECT_EQ(std::string::npos, line.find(secret)) << "secret in: " << line;
  }
}

}  // namespace

namespace {

// A server that is slow to answer the exchange holds at most one open:
// ticks in the meantime send nothing.
TEST_F(StartupSignInTest, ASlowExchangeIsNotAskedAgainUntilItAnswers) {
  Route("/IDR_URL_GET_AUTH_TOKEN_EXCHANGE_TOKEN", "GetAuthTokenExchangeToken/slow_waiting");
  Make();
  flow_->Start();
  ASSERT_TRUE(RunUntil([&] { return timers_.on(StartupSignIn::kExchangeTimer); }));
  // The loops do not run between these five ticks, so the first exchange is still open at the
  // other four. The server's log later shows one request, not five.
  for (int tick = 0; tick < 5; ++tick)
    flow_->OnTimer(StartupSignIn::kExchangeTimer);
  EXPECT_TRUE(flow_->exchange_open());
  ASSERT_TRUE(RunUntil([&] { return !flow_->exchange_open(); }));
  EXPECT_EQ(1u, Requests("/IDR_URL_GET_AUTH_TOKEN_EXCHANGE_TOKEN"));
  // Once the answer is in, the next tick asks again: the open exchange held the poll back but did
  // not end it.
  flow_->OnTimer(StartupSignIn::kExchangeTimer);
  ASSERT_TRUE(RunUntil([&] { return Requests("/IDR_URL_GET_AUTH_TOKEN_EXCHANGE_TOKEN") == 2; }));
}

}  // namespace
