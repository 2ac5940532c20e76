// The push session against the npm socket.io server (tools/sio_peer) on
// 127.0.0.1: identity, TLS, subscription, push decoding, reconnection on the
// test clock, identity changes, deletion while pushes arrive, and the
// refusals (another protocol revision, an untrusted certificate, a connect
// error, a packet over the server's limit).
#include "qnet/sio_session.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/base64.h"
#include "qnet/internal/sio_backoff.h"
#include "qnet/internal/sio_client.h"
#include "qnet/tests/http_test_util.h"
#include "qnet/tests/net_test_util.h"
#include "qnet/tests/sio_peer.h"

namespace sioclient {
namespace {

using std::chrono::milliseconds;
using testing::PeerConnect;
using testing::PeerOptions;
using testing::SioPeer;

std::string B64(const std::string& text) {
  std::string out;
  miscutil::Base64EncodeString(text, &out);
  return out;
}

// The configuration the push service hands over: every value Base64.
SioSessionConfig MakeConfig(const std::string& user_id, const std::string& token) {
  SioSessionConfig config;
  config.nsp = "client";
  config.accessKeyID = B64("");
  config.accessKeySecret = B64("");
  config.userId = B64(user_id);
  config.userToken = B64(token);
  config.clientId = B64("00-1A-2B-3C-4D-5E");
  config.clientType = B64("3");
  config.clientChildType = B64("5");
  config.clientVersion = B64("3,8,7,0");
  config.topics = {"push_event"};
  return config;
}

// Pushed texts handed to the callback.
class Pushes {
 public:
  SioSession::PushCallback Callback() {
    return [this](const std::string& text) {
      if (text == "throw")
        throw std::runtime_error("boom in the callback");
      std::lock_guard<std::mutex> hold(lock_);
      texts_.push_back(text);
      changed_.notify_all();
    };
  }
  bool WaitFor(size_t n, milliseconds timeout = qnet::test::kEventTimeout) {
    std::unique_lock<std::mutex> hold(lock_);
    return changed_.wait_for(hold, timeout, [&] { return texts_.size() >= n; });
  }
  std::vector<std::string> texts() {
    std::lock_guard<std::mutex> hold(lock_);
    return texts_;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::string> texts_;
};

// A JSON text literal of |text| for the peer's push command.
std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

class SioSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string why = SioPeer::Unavailable();
    if (!why.empty())
      GTEST_SKIP() << "socket.io peer unavailable: " << why;
  }

  void TearDown() override {
    if (HasFailure()) {
      for (const std::string& line : log_.Lines())
        std::printf("log: %s\n", line.c_str());
    }
  }

  bool StartTlsPeer(SioPeer* peer, PeerOptions options = {}) {
    if (ca_.ca_cert.empty() && !qnet::http::testing::MakeTestCa(dir_.path(), "sio", &ca_))
      return false;
    options.cert = ca_.server_cert;
    options.key = ca_.server_key;
    return peer->Start(options);
  }

  ClientOptions TrustingOptions() {
    ClientOptions options;
    options.ca_file = ca_.ca_cert;
    return options;
  }

  qnet::http::testing::TempDir dir_;
  qnet::http::testing::TestCa ca_;
  qnet::test::LogCapture log_;
};

TEST_F(SioSessionTest, TlsSessionCarriesTheIdentityAndDecodesPushes) {
  SioPeer peer;
  ASSERT_TRUE(StartTlsPeer(&peer));
  Pushes pushes;
  SioSessionMap map(TrustingOptions());
  const SioSessionConfig config = MakeConfig("123", "token-of-user-123");
  SioSession* session = map.Open(peer.Url(), config, pushes.Callback());
  ASSERT_NE(nullptr, session);

  // The eight values arrive in the connection query, over TLS (a server
  // that reads the token from the query, as the push service does, sees it).
  PeerConnect c;
  ASSERT_TRUE(peer.WaitConnect(1, &c));
  EXPECT_TRUE(c.secure);
  EXPECT_EQ("/client", c.nsp);
  EXPECT_EQ(config.accessKeyID, c.query["accessKeyID"]);
  EXPECT_EQ(config.userId, c.query["userId"]);
  EXPECT_EQ(config.clientId, c.query["clientId"]);
  EXPECT_EQ(config.clientType, c.query["clientType"]);
  EXPECT_EQ(config.clientChildType, c.query["clientChildType"]);
  EXPECT_EQ(config.clientVersion, c.query["clientVersion"]);
  EXPECT_EQ("4", c.query["EIO"]);
  EXPECT_EQ(config.userToken, c.query["userToken"]);
  EXPECT_EQ(1u, c.query.count("accessKeySecret"));
  EXPECT_EQ(config.accessKeySecret, c.query["accessKeySecret"]);
  EXPECT_TRUE(c.auth.empty());
  ASSERT_TRUE(
      log_.WaitFor("sioclient::SioSession::on_connected|subscribe:namespace=client, "
                   "topic=push_event"));
  EXPECT_TRUE(log_.Contains("sioclient::SioSession::on_connected|socket io connected:/client"));
  EXPECT_TRUE(session->connected());

  // Four Base64 characters decode; three are too short.
  ASSERT_TRUE(peer.Command("push " + Quoted(B64("\xE4\xBD\xA0"))));  // "你", 4 characters.
  ASSERT_TRUE(pushes.WaitFor(1));
  EXPECT_EQ("\xC4\xE3", pushes.texts()[0]);
  ASSERT_TRUE(peer.Command("push \"5L2\""));
  ASSERT_TRUE(log_.WaitFor(
      "sioclient::SioSession::OnPushEventMessage|base64 string less than 4, too short: 5L2"));

  // Numbers, objects and binary messages are ignored without a word.
  ASSERT_TRUE(peer.Command("push 42"));
  ASSERT_TRUE(peer.Command("push {\"a\":1}"));
  ASSERT_TRUE(peer.Command("pushbin"));
  // A callback that throws is logged; the session goes on.
  ASSERT_TRUE(peer.Command("push " + Quoted(B64("throw"))));
  ASSERT_TRUE(
      log_.WaitFor("sioclient::SioSession::OnPushEventMessage|exception:boom in the callback"));
  // Base64 of JSON reaches the callback as GBK; an acknowledgement asked
  // for is not sent, the push is still delivered.
  const std::string json =
      "{\"body\":{\"msgType\":\"2\",\"userId\":123},\"note\":\"\xE4\xB8\xAD\"}";
  ASSERT_TRUE(peer.Command("push " + Quoted(B64(json))));
  ASSERT_TRUE(peer.Command("pushack " + Quoted(B64("ack?"))));
  ASSERT_TRUE(pushes.WaitFor(3));
  std::vector<std::string> texts = pushes.texts();
  ASSERT_EQ(3u, texts.size()) << "an ignored message reached the callback";
  EXPECT_EQ("{\"body\":{\"msgType\":\"2\",\"userId\":123},\"note\":\"\xD6\xD0\"}", texts[1]);
  EXPECT_EQ("ack?", texts[2]);
  EXPECT_TRUE(session->connected());
  EXPECT_EQ(1u, peer.connects());

  // No log line shows the token, the secret's query or the query itself.
  for (const std::string& line : log_.Lines()) {
    EXPECT_EQ(std::string::npos, line.find(config.userToken)) << line;
    EXPECT_EQ(std::string::npos, line.find("EIO=")) << line;
    EXPECT_EQ(std::string::npos, line.find("userId=")) << line;
  }
}

TEST_F(SioSessionTest, OpeningTheSameIdentityAgainKeepsTheSession) {
  SioPeer peer;
  ASSERT_TRUE(peer.Start({}));
  Pushes first;
  SioSessionMap map;
  SioSession* a = map.Open(peer.Url(), MakeConfig("7", "t7"), first.Callback());
  ASSERT_TRUE(peer.WaitConnect(1));
  EXPECT_EQ(a, map.Open(peer.Url(), MakeConfig("7", "t7"), first.Callback()));
  peer.Drain(milliseconds(300));
  EXPECT_EQ(1u, peer.connects());
  EXPECT_EQ(1u, map.size());
}

// Switching accounts used to keep the first account's session and token.
TEST_F(SioSessionTest, AnotherUserOrTokenOpensANewSession) {
  SioPeer peer;
  ASSERT_TRUE(peer.Start({}));
  Pushes old_pushes;
  Pushes new_pushes;
  SioSessionMap map;
  map.Open(peer.Url(), MakeConfig("7", "t7"), old_pushes.Callback());
  ASSERT_TRUE(peer.WaitConnect(1));
  ASSERT_TRUE(log_.WaitFor("topic=push_event", 1));
  SioSession* b = map.Open(peer.Url(), MakeConfig("8", "t8"), new_pushes.Callback());
  PeerConnect c;
  ASSERT_TRUE(peer.WaitConnect(2, &c));
  EXPECT_EQ(B64("8"), c.query["userId"]);
  EXPECT_EQ(B64("t8"), c.query["userToken"]);
  ASSERT_TRUE(peer.WaitCount("disconnect", 1));
  EXPECT_EQ(b, map.Find(peer.Url()));
  ASSERT_TRUE(log_.WaitFor("topic=push_event", 2));
  // Only the new token, same user id.
  SioSession* c2 = map.Open(peer.Url(), MakeConfig("8", "t8-renewed"), new_pushes.Callback());
  ASSERT_TRUE(peer.WaitConnect(3, &c));
  EXPECT_EQ(B64("t8-renewed"), c.query["userToken"]);
  ASSERT_TRUE(log_.WaitFor("topic=push_event", 3));
  ASSERT_TRUE(peer.Command("push " + Quoted(B64("for the new user"))));
  ASSERT_TRUE(new_pushes.WaitFor(1));
  EXPECT_TRUE(old_pushes.texts().empty());
  EXPECT_EQ(1u, map.size());
  EXPECT_TRUE(map.Erase(peer.Url()));
  EXPECT_FALSE(map.Erase(peer.Url()));
  (void)c2;
}

TEST_F(SioSessionTest, DropReconnectsAfterTheBackoffOnTheTestClockAndSubscribesAgain) {
  SioPeer peer;
  ASSERT_TRUE(peer.Start({}));
  auto clock = std::make_shared<ManualClock>();
  ClientOptions options;
  options.clock = clock;
  options.reconnect.seed = 11;
  Pushes pushes;
  SioSessionMap map(options);
  SioSession* session = map.Open(peer.Url(), MakeConfig("5", "t5"), pushes.Callback());
  ASSERT_TRUE(peer.WaitConnect(1));
  ASSERT_TRUE(log_.WaitFor("topic=push_event", 1));

  ASSERT_TRUE(peer.Command("drop"));
  ASSERT_TRUE(
      log_.WaitFor("sioclient::SioSession::on_close|socket io close reason:close_reason_drop"));
  // The timer is set from the clock's time when the attempt is scheduled:
  // advance only after that.
  ASSERT_TRUE(log_.WaitFor("sioclient::Client::ScheduleReconnect|next attempt in"));

  // The first back-off of this seed; nothing happens before it has passed
  // on the session's clock.
  const milliseconds delay = Backoff(options.reconnect).Next();
  ASSERT_GE(delay.count(), 1000);
  clock->Advance(delay - milliseconds(1));
  peer.Drain(milliseconds(300));
  EXPECT_EQ(1u, peer.connects());
  EXPECT_FALSE(session->connected());
  clock->Advance(milliseconds(1));
  ASSERT_TRUE(peer.WaitConnect(2));
  ASSERT_TRUE(log_.WaitFor("topic=push_event", 2));
  EXPECT_TRUE(session->connected());
  ASSERT_TRUE(peer.Command("push " + Quoted(B64("after the drop"))));
  ASSERT_TRUE(pushes.WaitFor(1));
  EXPECT_EQ("after the drop", pushes.texts()[0]);
}

TEST_F(SioSessionTest, SilentServerIsDroppedAfterThePingTimeout) {
  PeerOptions peer_options;
  peer_options.ping_interval_ms = 300;
  peer_options.ping_timeout_ms = 200;
  SioPeer peer;
  ASSERT_TRUE(peer.Start(peer_options));
  ClientOptions options;
  options.reconnect.initial_delay = milliseconds(50);
  Pushes pushes;
  SioSessionMap map(options);
  map.Open(peer.Url(), MakeConfig("5", "t5"), pushes.Callback());
  ASSERT_TRUE(peer.WaitConnect(1));
  ASSERT_TRUE(log_.WaitFor("topic=push_event", 1));
  // Pings keep a quiet connection up.
  peer.Drain(milliseconds(1200));
  EXPECT_EQ(1u, peer.connects());
  ASSERT_TRUE(peer.Command("freeze"));
  ASSERT_TRUE(log_.WaitFor("no ping from the server in time"));
  ASSERT_TRUE(peer.WaitConnect(2));
  ASSERT_TRUE(log_.WaitFor("topic=push_event", 2));
}

TEST_F(SioSessionTest, NoCallbackRunsAfterTheSessionIsDeleted) {
  SioPeer peer;
  ASSERT_TRUE(peer.Start({}));
  std::atomic<bool> deleted{false};
  std::atomic<int> calls{0};
  std::atomic<int> late_calls{0};
  SioSessionMap map;
  map.Open(peer.Url(), MakeConfig("9", "t9"), [&](const std::string&) {
    // A slow handler widens the window in which deletion meets a push.
    std::this_thread::sleep_for(milliseconds(1));
    if (deleted.load())
      ++late_calls;
    ++calls;
  });
  ASSERT_TRUE(peer.WaitConnect(1));
  ASSERT_TRUE(log_.WaitFor("topic=push_event", 1));
  ASSERT_TRUE(peer.Send("burst 3000 3000"));
  const auto give_up = std::chrono::steady_clock::now() + qnet::test::kEventTimeout;
  while (calls.load() < 20 && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(milliseconds(1));
  ASSERT_GE(calls.load(), 20);
  EXPECT_TRUE(map.Erase(peer.Url()));
  deleted = true;
  peer.Drain(milliseconds(1500));
  EXPECT_EQ(0, late_calls.load());
  EXPECT_GE(calls.load(), 20);
}

TEST_F(SioSessionTest, ServerOfAnotherRevisionFailsWithAnErrorLineAndIsNotRetried) {
  PeerOptions peer_options;
  peer_options.old_revision = true;
  SioPeer peer;
  ASSERT_TRUE(peer.Start(peer_options));
  ClientOptions options;
  options.reconnect.initial_delay = milliseconds(50);
  Pushes pushes;
  SioSessionMap map(options);
  SioSession* session = map.Open(peer.Url(), MakeConfig("1", "t1"), pushes.Callback());
  ASSERT_TRUE(log_.WaitFor("speaks another protocol revision"));
  ASSERT_TRUE(log_.WaitFor("sioclient::SioSession::on_fail|socket io fail"));
  peer.Drain(milliseconds(800));
  EXPECT_EQ(1u, peer.connects());
  EXPECT_FALSE(session->connected());
  EXPECT_FALSE(log_.Contains("topic=push_event"));
}

TEST_F(SioSessionTest, UntrustedCertificateIsRefused) {
  SioPeer peer;
  ASSERT_TRUE(StartTlsPeer(&peer));
  ClientOptions options;  // The test authority is not trusted.
  options.reconnect.initial_delay = milliseconds(5000);
  SioSessionMap map(options);
  Pushes pushes;
  SioSession* session = map.Open(peer.Url(), MakeConfig("1", "t1"), pushes.Callback());
  ASSERT_TRUE(log_.WaitFor("sioclient::SioSession::on_fail|socket io fail"));
  EXPECT_TRUE(log_.Contains("failed"));
  peer.Drain(milliseconds(200));
  EXPECT_EQ(0u, peer.connects());
  EXPECT_FALSE(session->connected());
}

TEST_F(SioSessionTest, ConnectErrorIsLoggedAndRetried) {
  PeerOptions peer_options;
  peer_options.refuse = true;
  SioPeer peer;
  ASSERT_TRUE(peer.Start(peer_options));
  ClientOptions options;
  options.reconnect.initial_delay = milliseconds(50);
  options.reconnect.max_delay = milliseconds(100);
  SioSessionMap map(options);
  Pushes pushes;
  map.Open(peer.Url(), MakeConfig("1", "t1"), pushes.Callback());
  ASSERT_TRUE(log_.WaitFor("namespace /client refused: not authorized"));
  ASSERT_TRUE(peer.WaitCount("refused", 3));
  EXPECT_GE(log_.Count("sioclient::SioSession::on_fail|socket io fail"), 2u);
}

TEST_F(SioSessionTest, ConnectPacketOverTheServersLimitIsNotSent) {
  PeerOptions peer_options;
  peer_options.max_payload = 64;
  SioPeer peer;
  ASSERT_TRUE(peer.Start(peer_options));
  ClientOptions options;
  options.reconnect.initial_delay = milliseconds(50);
  // The session sends its identity in the query; a connect packet with a
  // large auth payload is what can pass the server's limit.
  Client client(options);
  std::atomic<bool> failed{false};
  client.SetFailListener([&] { failed = true; });
  client.GetSocket("/client");
  client.Connect(peer.Url(), {{"userId", "MQ=="}}, {{"userToken", std::string(200, 't')}}, {});
  ASSERT_TRUE(log_.WaitFor("exceeds the server's limit of 64 bytes"));
  for (int i = 0; i < 100 && !failed; ++i)
    std::this_thread::sleep_for(milliseconds(20));
  EXPECT_TRUE(failed);
  peer.Drain(milliseconds(500));
  EXPECT_EQ(0u, peer.connects());
  client.Close();
}

}  // namespace
}  // namespace sioclient
