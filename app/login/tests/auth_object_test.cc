// The level-2 login object: the pending-id check, the refusal messages,
// the key text and level-2 token (padding, line breaks), the move to a
// level-2 server with its failure counter, and the quote server's answers
// (only to the verification sent, repeated login before status).
#include "app/login/auth_object.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "app/login/proxy_and_server_manager.h"
#include "app/login/tests/login_test_util.h"
#include "base/base64.h"

namespace {

using login::CAuthObjectWapi;

class FakeQuotes : public login::Level2Quotes {
 public:
  bool FixedServer() override { return fixed; }
  login::HqServerInfo CurrentServer() override { return {"10.0.0.1:80", "fixed"}; }
  bool ReConnectLV2HqServer(bool* sw, login::HqServerInfo* server) override {
    ++moves;
    *sw = switched;
    *server = {"10.0.0.2:80", "lv2"};
    return move_ok;
  }
  bool ReConnectHqServerFromlv2Tolv1() override {
    ++fallbacks;
    return false;
  }
  bool SendLevel2Login(const login::Level2LoginReq& req, int32_t* id) override {
    sent.push_back(req);
    *id = 40 + static_cast<int32_t>(sent.size());
    return send_ok;
  }
  bool fixed = true;
  bool switched = false;
  bool move_ok = true;
  bool send_ok = true;
  int moves = 0;
  int fallbacks = 0;
  std::vector<login::Level2LoginReq> sent;
};

struct Events : public sigslot::has_slots<sigslot::multi_threaded_local> {
  Events() {
    login::GetLv2LoginResultSignal().connect(this, &Events::OnResult);
    login::GetLv2LoginStatusSignal().connect(this, &Events::OnStatus);
  }
  void OnResult(int& s, std::wstring& m) { log.emplace_back("result", s), messages.push_back(m); }
  void OnStatus(int& s) { log.emplace_back("status", s); }
  std::vector<std::pair<std::string, int>> log;
  std::vector<std::wstring> messages;
};

// The key text as the service sends it: |key| encrypted under |secret|.
std::string SealedKeyText(const std::string& key, const std::string& secret) {
  std::string bytes = key;
  bytes.append(8 - bytes.size() % 8, '\0');
  Blowfish cipher(reinterpret_cast<const unsigned char*>(secret.data()), secret.size(),
                  login::DefaultLevel2Iv());
  cipher.Encrypt(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
  std::string text;
  miscutil::Base64Encode(bytes.data(), bytes.size(), &text);
  return text;
}

CRM::LoginRsp Success() {
  CRM::LoginRsp rsp;
  rsp.upId = "UP123456789";
  rsp.level2Blob = "AQID";
  rsp.level2KeyText = SealedKeyText("lv2-key", "secret");
  rsp.serverTimeMs = 1720000000999;
  return rsp;
}

class AuthObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // No network runtime: the program's quote side finds no connection.
    login_test::EndNetworkRuntime();
    // No text table: each message shows as its text id (an earlier case of
    // the program may have loaded the skin's texts).
    DuiLib::CResourceManager::GetInstance()->ResetTextMap();
    ASSERT_NE(nullptr, getcwd(cwd_, sizeof(cwd_)));
  }
  void TearDown() override {
    // The program's quote side makes the process's quote-server manager.
    login::ProxyAndServerManager::DestroyInstance();
    ASSERT_EQ(0, chdir(cwd_));
  }
  char cwd_[4096] = {};
};

TEST_F(AuthObjectTest, OnlyThePendingLoginsAnswerCounts) {
  struct Case {
    int mode;
    long answered;
    bool counted;
  } cases[] = {{0, 7, true}, {0, 8, false}, {1, 7, true}, {1, 9, false}, {2, 7, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " id " << c.answered);
    FakeQuotes quotes;
    CAuthObjectWapi auth("", &quotes, login::DefaultLevel2Iv());
    auth.SetPendingLogin(c.mode, 7, L"secret");
    Events events;
    auth.OnWapiError(c.answered, 5);
    CRM::LoginRsp refused;
    refused.resultCode = -3;
    auth.OnWapiSucc(c.answered, refused);
    ASSERT_EQ(c.counted ? 2u : 0u, events.log.size());
    if (c.counted) {
      EXPECT_EQ(std::make_pair(std::string("result"), 1), events.log[0]);
      EXPECT_EQ(L"IDR_LOGIN_NO_NET_CONNECT", events.messages[0]);
    }
  }
}

TEST_F(AuthObjectTest, RefusalsGiveStatusOneWithTheirMessage) {
  struct Case {
    int code;
    const wchar_t* message;
  } cases[] = {{-1, L"IDR_TEXT_LOGIN_INVALID_INFO"},
               {-3, L"IDR_TEXT_LOGIN_USER_PASSWORD_ERROR"},
               {-100, L"IDR_TEXT_LOGIN_SERVER_ERROR"},
               {-2, L""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    FakeQuotes quotes;
    CAuthObjectWapi auth("", &quotes, login::DefaultLevel2Iv());
    auth.SetPendingLogin(0, 3, L"secret");
    Events events;
    CRM::LoginRsp rsp;
    rsp.resultCode = c.code;
    auth.OnWapiSucc(3, rsp);
    ASSERT_EQ(1u, events.log.size());
    EXPECT_EQ(1, events.log[0].second);
    EXPECT_EQ(c.message, events.messages[0]);
    EXPECT_EQ(c.code, auth.result_code());
    EXPECT_FALSE(auth.is_level2());
  }
}

TEST_F(AuthObjectTest, TokenPaddingAndLineBreaks) {
  const Blowfish::Block iv = login::DefaultLevel2Iv();
  struct Case {
    std::string id;
    size_t bytes;
  } cases[] = {{"12345678", 8}, {"123456789", 16}, {"", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const std::string token = login::Level2Token(c.id, "key", iv);
    std::string bytes;
    ASSERT_TRUE(miscutil::Base64DecodeString(token, &bytes));
    ASSERT_EQ(c.bytes, bytes.size());
    if (c.bytes == 0)
      continue;
    Blowfish cipher(reinterpret_cast<const unsigned char*>("key"), 3, iv);
    cipher.Decrypt(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
    EXPECT_EQ(c.id + std::string(c.bytes - c.id.size(), ' '), bytes);
  }
  // 58 bytes make 80 characters: a CR LF after the 76th, none at the end.
  const std::string wrapped = login::Base64Wrapped(std::string(58, 'x'));
  EXPECT_EQ(82u, wrapped.size());
  EXPECT_EQ("\r\n", wrapped.substr(76, 2));
  EXPECT_EQ(std::string::npos, login::Base64Wrapped(std::string(57, 'x')).find('\r'));
}

TEST_F(AuthObjectTest, SuccessUnlocksTheKeyAndVerifiesAtTheFixedServer) {
  FakeQuotes quotes;
  CAuthObjectWapi auth("/tmp", &quotes, login::DefaultLevel2Iv());
  char here[4096];
  ASSERT_NE(nullptr, getcwd(here, sizeof(here)));
  EXPECT_EQ(std::string("/tmp"), here);
  auth.SetPendingLogin(0, 11, L"secret");
  Events events;
  auth.OnWapiSucc(11, Success());
  EXPECT_TRUE(auth.is_level2());
  EXPECT_EQ(L"UP123456789", auth.up_id());
  EXPECT_EQ(19u, auth.login_time_text().size());
  EXPECT_TRUE(events.log.empty());
  ASSERT_EQ(1u, quotes.sent.size());
  EXPECT_EQ(login::Level2Token("UP123456789", "lv2-key", login::DefaultLevel2Iv()),
            std::string(auth.level2_token().begin(), auth.level2_token().end()));
  EXPECT_EQ(std::string("\x01\x02\x03"), quotes.sent[0].blobBytes);
  EXPECT_EQ(1, quotes.sent[0].second);

  // Answers: another request's are ignored whatever their status; the
  // verification's repeated login falls back, result before status.
  const data_center::structs::GetUserLogin_req req;
  data_center::structs::ResultMsg other;
  other.reqId = 99;
  data_center::structs::GetUserLogin_ans ans;
  for (int status : {0, 3, 5}) {
    ans.result = status;
    auth.GetUserLoginHandleData(ans, req, other);
  }
  EXPECT_TRUE(events.log.empty());
  data_center::structs::ResultMsg mine;
  mine.reqId = 41;
  ans.result = 0;
  auth.GetUserLoginHandleData(ans, req, mine);
  ans.result = 5;
  auth.GetUserLoginHandleData(ans, req, mine);
  ans.result = 3;
  auth.GetUserLoginHandleData(ans, req, mine);
  const std::vector<std::pair<std::string, int>> want = {
      {"result", 0}, {"result", 3}, {"result", 4}, {"status", 4}};
  EXPECT_EQ(want, events.log);
  EXPECT_FALSE(auth.is_level2());
  EXPECT_EQ(1, quotes.fallbacks);
}

TEST_F(AuthObjectTest, AnEmptyKeyTextIsALevel2Failure) {
  FakeQuotes quotes;
  CAuthObjectWapi auth("", &quotes, login::DefaultLevel2Iv());
  auth.SetPendingLogin(0, 11, L"secret");
  Events events;
  CRM::LoginRsp rsp = Success();
  rsp.level2KeyText.clear();
  auth.OnWapiSucc(11, rsp);
  ASSERT_EQ(1u, events.log.size());
  EXPECT_EQ(3, events.log[0].second);
  EXPECT_FALSE(auth.is_level2());
  EXPECT_TRUE(quotes.sent.empty());
}

TEST_F(AuthObjectTest, TwoFailureReportsOfTheLevel2ServerFailOnce) {
  FakeQuotes quotes;
  quotes.fixed = false;
  quotes.switched = true;
  CAuthObjectWapi auth("", &quotes, login::DefaultLevel2Iv());
  auth.SetPendingLogin(0, 11, L"secret");
  Events events;
  auth.OnWapiSucc(11, Success());
  EXPECT_EQ(1, quotes.moves);
  EXPECT_TRUE(quotes.sent.empty());  // Sent once connected.
  data_center::structs::NetStatus lost;
  lost.state = 1;
  lost.addr = "10.9.9.9:80";
  lost.serverName = "lv2";
  auth.GetNetStatusHandleData(lost);  // Another server.
  lost.addr = "10.0.0.2:80";
  auth.GetNetStatusHandleData(lost);
  EXPECT_TRUE(events.log.empty());
  auth.GetNetStatusHandleData(lost);
  auth.GetNetStatusHandleData(lost);  // The watch is over.
  ASSERT_EQ(1u, events.log.size());
  EXPECT_EQ(3, events.log[0].second);

  data_center::structs::NetStatus up;
  up.state = 0;
  auth.GetNetStatusHandleData(up);
  EXPECT_EQ(1u, quotes.sent.size());

  // The program's quote side sends nothing and says so: level-2 fails.
  CAuthObjectWapi program("", login::ProgramLevel2Quotes(), login::DefaultLevel2Iv());
  program.SetPendingLogin(0, 12, L"secret");
  Events more;
  program.OnWapiSucc(12, Success());
  ASSERT_EQ(1u, more.log.size());
  EXPECT_EQ(3, more.log[0].second);
}

}  // namespace
