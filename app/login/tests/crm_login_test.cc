// The user-centre login through the web API client against the local
// web-API server's "crm_login" servant: the open login of the signed-in
// user unlocks the key text the server sealed, and the level-2 token and
// verification data reach the quote side as the server expects them;
// refusals, unknown users, a user without level-2 quotes and a failed
// exchange leave the user level-1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <json/value.h>

#include "app/login/auth_object.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "base/base64.h"
#include "platform/duikit/resource_manager.h"

namespace {

using login::CAuthObjectWapi;
using wapi_test::Peers;

// The quote side: records the verifications it is asked to send.
class RecordingQuotes : public login::Level2Quotes {
 public:
  bool FixedServer() override { return true; }
  login::HqServerInfo CurrentServer() override { return {"127.0.0.1:1", "lv2"}; }
  bool ReConnectLV2HqServer(bool* switched, login::HqServerInfo* server) override {
    *switched = false;
    *server = CurrentServer();
    return true;
  }
  bool ReConnectHqServerFromlv2Tolv1() override { return true; }
  bool SendLevel2Login(const login::Level2LoginReq& req, int32_t* id) override {
    sent.push_back(req);
    *id = static_cast<int32_t>(sent.size());
    return true;
  }
  std::vector<login::Level2LoginReq> sent;
};

struct Results : public sigslot::has_slots<sigslot::multi_threaded_local> {
  Results() { login::GetLv2LoginResultSignal().connect(this, &Results::On); }
  void On(int& status, std::wstring& message) {
    statuses.push_back(status);
    messages.push_back(message);
  }
  std::vector<int> statuses;
  std::vector<std::wstring> messages;
};

class CrmLoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Peers().sim->ok());
    wapi_test::ResetPeers();
    ASSERT_NE(nullptr, getcwd(cwd_, sizeof(cwd_)));
  }
  void TearDown() override {
    DataWapi::GetInstance()->WaitIdle();
    Json::Value order(Json::objectValue);
    order["crm"]["reset"] = true;
    Peers().sim->Control(order);
    wapi_test::ResetPeers();
    ASSERT_EQ(0, chdir(cwd_));
  }
  bool Crm(const Json::Value& settings) {
    Json::Value order(Json::objectValue);
    order["crm"] = settings;
    return Peers().sim->Control(order);
  }
  wapi_test::AppLoopsEnv loops_;
  char cwd_[4096] = {};
};

std::string Decoded(const std::string& base64) {
  std::string bytes;
  miscutil::Base64DecodeString(base64, &bytes);
  return bytes;
}

TEST_F(CrmLoginTest, OpenLoginUnlocksTheSealedKeyAndVerifiesWithTheServersToken) {
  Json::Value settings(Json::objectValue);
  settings["key"] = "k3y-of-this-run";
  settings["data"] = "AQIDBAUGBwg=";
  settings["up_id"] = "UP-000042";
  ASSERT_TRUE(Crm(settings));
  RecordingQuotes quotes;
  CAuthObjectWapi auth("", &quotes, login::DefaultLevel2Iv());
  Results results;
  const long id = auth.SendOpenLogin(L"sim-user-token");
  ASSERT_NE(0, id);
  ASSERT_TRUE(loops_.RunUntil([&] { return !quotes.sent.empty() || !results.statuses.empty(); }));

  EXPECT_TRUE(results.statuses.empty());
  ASSERT_TRUE(auth.is_level2());
  EXPECT_EQ(L"UP-000042", auth.up_id());
  EXPECT_EQ(19u, auth.login_time_text().size());
  // The token the server computed from its clear key text: the key text
  // came through the seal and back.
  const Json::Value state = Peers().sim->Get("/__crm");
  ASSERT_EQ(1u, state["logins"].size());
  EXPECT_EQ("openLogin", state["logins"][0]["func"].asString());
  ASSERT_EQ(1u, quotes.sent.size());
  EXPECT_EQ(Decoded(state["logins"][0]["token"].asString()), quotes.sent[0].tokenBytes);
  EXPECT_EQ(std::string("\x01\x02\x03\x04\x05\x06\x07\x08"), quotes.sent[0].blobBytes);
  EXPECT_EQ(std::string(auth.login_time_text().begin(), auth.login_time_text().end()),
            quotes.sent[0].userText);

  // The request named the servant, its function and the open id; the
  // secret travels only as that id, never as a field of its own.
  const Json::Value log = Peers().sim->Log("/IDR_URL_CRM_LOGIN");
  ASSERT_EQ(1u, log.size());
  EXPECT_EQ(
      "{\"servant\":\"crm_login\",\"func\":\"openLogin\",\"req\":{\"openId\":\"sim-user-token\"}}",
      log[0]["body"].asString());
  EXPECT_EQ("application/json", log[0]["headers"]["Content-Type"].asString());
}

TEST_F(CrmLoginTest, RefusalsAndFailedExchangesLeaveTheUserLevel1) {
  struct Case {
    const char* what;
    std::wstring token;
    Json::Value settings;
    const wchar_t* message_key;  // Null: an empty message.
  };
  Json::Value wrong(Json::objectValue);
  wrong["refuse"] = -3;
  wrong["reason"] = "bad secret";
  Json::Value other(Json::objectValue);
  other["refuse"] = -2;
  Json::Value broken(Json::objectValue);
  broken["http"] = 500;
  const std::vector<Case> cases = {
      {"unknown open id", L"not-a-token", Json::Value(Json::objectValue),
       L"IDR_TEXT_LOGIN_INVALID_INFO"},
      {"wrong secret", L"sim-user-token", wrong, L"IDR_TEXT_LOGIN_USER_PASSWORD_ERROR"},
      {"other refusal", L"sim-user-token", other, nullptr},
      {"HTTP 500", L"sim-user-token", broken, L"IDR_LOGIN_NO_NET_CONNECT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Json::Value reset(Json::objectValue);
    reset["reset"] = true;
    ASSERT_TRUE(Crm(reset));
    ASSERT_TRUE(Crm(c.settings));
    RecordingQuotes quotes;
    CAuthObjectWapi auth("", &quotes, login::DefaultLevel2Iv());
    Results results;
    ASSERT_NE(0, auth.SendOpenLogin(c.token));
    ASSERT_TRUE(loops_.RunUntil([&] { return !results.statuses.empty(); }));
    EXPECT_EQ(std::vector<int>{login::LOGIN_FAIL}, results.statuses);
    const std::wstring want =
        c.message_key != nullptr
            ? DuiLib::CResourceManager::GetInstance()->GetText(c.message_key).GetData()
            : L"";
    EXPECT_EQ(want, results.messages[0]);
    EXPECT_FALSE(auth.is_level2());
    EXPECT_TRUE(quotes.sent.empty());
  }

  // A user without level-2 quotes: the login holds, nothing is reported
  // and the quotes stay level-1.
  {
    Json::Value reset(Json::objectValue);
    reset["reset"] = true;
    ASSERT_TRUE(Crm(reset));
    Json::Value level1(Json::objectValue);
    level1["level2"] = false;
    ASSERT_TRUE(Crm(level1));
    RecordingQuotes quotes;
    CAuthObjectWapi auth("", &quotes, login::DefaultLevel2Iv());
    Results results;
    ASSERT_NE(0, auth.SendOpenLogin(L"sim-user-token"));
    ASSERT_TRUE(loops_.RunUntil([&] { return !auth.up_id().empty(); }));
    loops_.RunPending();
    EXPECT_TRUE(results.statuses.empty());
    EXPECT_FALSE(auth.is_level2());
    EXPECT_TRUE(quotes.sent.empty());
  }

  // No signed-in token: nothing is sent.
  RecordingQuotes quotes;
  CAuthObjectWapi auth("", &quotes, login::DefaultLevel2Iv());
  const size_t before = Peers().sim->Log("/IDR_URL_CRM_LOGIN").size();
  EXPECT_EQ(0, auth.SendOpenLogin(L""));
  DataWapi::GetInstance()->WaitIdle();
  EXPECT_EQ(before, Peers().sim->Log("/IDR_URL_CRM_LOGIN").size());
}

}  // namespace
