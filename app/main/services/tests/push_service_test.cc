/*
 * Tests the push parser alone and then the whole push path. A local socket.io peer sends Base64
 * text, the service decodes and parses it, and its deliveries are posted to a queue that the test
 * thread drains, where observers registered with the message centre record them. Pictures come
 * from a local HTTP server and are expected on disk by the time their message is delivered.
 * Waiting goes through the queue's RunUntil, since the socket and picture work proceeds outside
 * the test thread.
 */
#include "app/main/services/push_service.h"
#include "app/main/services/tests/ui_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "app/main/services/msg_center.h"
#include "base/app_loops.h"
#include "base/base64.h"
#include "platform/sysapi/encoding.h"
#include "qnet/tests/http_test_util.h"
#include "qnet/tests/sio_peer.h"

namespace vk_push {
namespace {

constexpr int32_t kUser = 123;

// ParsePush reads GBK text, so the UTF-8 literals are converted before the call.
std::string Gbk(const char* utf8) {
  return sysapi::Utf8ToGbk(utf8);
}

// The table wraps each body in a complete envelope. The malformed texts after it show that the
// envelope counts too: an unread body for user 123 gives kNone when messageId and sendType are
// absent.
TEST(ParsePushTest, KindsAndAddressees) {
  struct Case {
    const char* label;
    const char* body;  // The "body" member.
    PushAction::Kind kind;
    bool alert;
    const char* url;
  };
  // Alerts and unread notices need a userId equal to 123, while a chat passes without one but not
  // with a different one. The two alert 3 cases differ in one list entry, 5 against 2, so 5 is the
  // entry that matches this client. A picture has to come as an array, whose first element becomes
  // the URL.
  const Case cases[] = {
      {"picture from the array", R"({"msgType":"1","imgUrl":["https://p/a.jpg","x"]})",
       PushAction::kPopWindow, false, "https://p/a.jpg"},
      {"picture as a plain string", R"({"msgType":"1","imgUrl":"https://p/a.jpg"})",
       PushAction::kNone, false, ""},
      {"empty picture array", R"({"msgType":1,"imgUrl":[]})", PushAction::kNone, false, ""},
      {"alert 0 for me", R"({"msgType":"1","alertType":0,"userId":123})", PushAction::kPopWindow,
       true, ""},
      {"alert 1 for another", R"({"msgType":"1","alertType":1,"userId":124})", PushAction::kNone,
       false, ""},
      {"alert without user", R"({"msgType":"1","alertType":1})", PushAction::kNone, false, ""},
      {"alert 3 with this client", R"({"msgType":"1","alertType":3,"userId":123,
        "clientChildTypeList":[1,5]})",
       PushAction::kPopWindow, true, ""},
      {"alert 3 for other clients", R"({"msgType":"1","alertType":3,"userId":123,
        "clientChildTypeList":[1,2]})",
       PushAction::kNone, false, ""},
      {"alert 5 without a list", R"({"msgType":"1","alertType":5,"userId":123})", PushAction::kNone,
       false, ""},
      {"alert 6 is unknown", R"({"msgType":"1","alertType":6,"userId":123})", PushAction::kNone,
       false, ""},
      {"null alert is a picture message", R"({"msgType":"1","alertType":null,"imgUrl":["u"]})",
       PushAction::kPopWindow, false, "u"},
      {"unread for me", R"({"msgType":"2","userId":123})", PushAction::kUnread, false, ""},
      {"unread for another", R"({"msgType":"2","userId":9})", PushAction::kNone, false, ""},
      {"unread without user", R"({"msgType":"2"})", PushAction::kNone, false, ""},
      {"remote login", R"({"msgType":"3","userId":123,"clientDeviceId":"AA-BB"})",
       PushAction::kRemoteLogin, false, ""},
      {"chat without user", R"({"msgType":"4","msgSubType":"2","realName":"王","msgContent":"c",
        "teacherId":7})",
       PushAction::kChat, false, ""},
      {"chat for another", R"({"msgType":"4","msgSubType":"2","realName":"王","msgContent":"c",
        "teacherId":7,"userId":5})",
       PushAction::kNone, false, ""},
      {"chat missing a member", R"({"msgType":"4","msgSubType":"2","realName":"王"})",
       PushAction::kNone, false, ""},
      {"kind 9", R"({"msgType":"9","userId":123})", PushAction::kNone, false, ""},
      {"no kind", R"({"userId":123})", PushAction::kNone, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string text = std::string(R"({"messageId":"m","sendType":1,"body":)") + c.body + "}";
    // The parser is not given this machine's device id, so it reports a remote login whatever
    // clientDeviceId says; telling the own machine apart is left to the service.
    const PushAction a = ParsePush(Gbk(text.c_str()), kUser);
    EXPECT_EQ(a.kind, c.kind);
    EXPECT_EQ(a.alert, c.alert);
    EXPECT_EQ(a.picture_url, c.url);
  }
  // Malformed texts.
  for (const char* text : {"", "{", "[]", R"({"body":{"msgType":"2","userId":123}})",
                           R"({"messageId":1,"sendType":1,"body":"x"})"})
    EXPECT_EQ(ParsePush(text, kUser).kind, PushAction::kNone) << text;
  // The chat record keeps its texts (GBK in, UTF-8 kept).
  const PushAction chat =
      ParsePush(Gbk(R"({"messageId":1,"sendType":1,"body":{"msgType":"4","msgSubType":"x",
          "realName":"王老师","msgContent":"你好","teacherId":7}})"),
                kUser);
  // The sub type "x" is no number and reads as 0, yet the record is kept.
  EXPECT_EQ(chat.sub_type, 0);
  EXPECT_EQ(chat.real_name, "王老师");
  EXPECT_EQ(chat.content, "你好");
  EXPECT_EQ(chat.teacher_id, 7);
}

// The UI loop of the test: tasks posted to it run when the test drains it.
using shell_test::UiQueue;

// Listens for four kinds of delivery at once and flattens them into one list, so the order between
// kinds can be checked too. Registration lasts as long as the object.
class Observers : public IPushMsgData,
                  public IPushMsgUI,
                  public IPushRemoteLoginUI,
                  public IPushChatMsgData {
 public:
  Observers() {
    MsgCenter* hub = MsgCenter::GetInstance();
    hub->RegisterPushMsgData(1, this);
    hub->RegisterPushMsgUI(this);
    hub->RegisterRemoteLogin(this);
    hub->SetChatHandler(this);
  }
  // The hub is shared by the tests; a pointer left behind could be called after this object is
  // gone.
  ~Observers() override {
    MsgCenter* hub = MsgCenter::GetInstance();
    hub->RemovePushMsgData(this);
    hub->RemovePushMsgUI(this);
    hub->RemoveRemoteLogin(this);
    hub->SetChatHandler(nullptr);
  }
  void OnPushMsgData(const std::wstring& text) override { events.push_back(L"push " + text); }
  void OnPushMsgUI(bool has_unread, const std::wstring&) override {
    events.push_back(has_unread ? L"unread" : L"read");
  }
  void OnRemoteLogin() override { events.push_back(L"remote"); }
  void OnChatMsg(const ChatMsgRecord& r) override {
    events.push_back(L"chat " + r.teacher + L" " + r.text);
  }
  std::vector<std::wstring> events;  // UI thread.
};

// Push payloads travel in this form, and so do the values of the connect query.
std::string B64(const std::string& text) {
  std::string out;
  miscutil::Base64EncodeString(text, &out);
  return out;
}

// The body goes in unquoted, so it must itself be valid JSON.
std::string Message(const std::string& body) {
  return R"({"messageId":"m","sendType":1,"body":)" + body + "}";
}

class PushServiceTest : public ::testing::Test {
 protected:
  // A peer that cannot run here skips the test; one that is available but does not start fails it.
  void SetUp() override {
    const std::string why = sioclient::testing::SioPeer::Unavailable();
    if (!why.empty())
      GTEST_SKIP() << "socket.io peer unavailable: " << why;
    ASSERT_TRUE(peer_.Start({}));
  }

  // Fills in the peer, the posting functions and a default picture path, then calls Init. The
  // caller still has to announce a user before a session opens.
  std::unique_ptr<PushService> MakeService(PushServiceOptions options = {}) {
    options.push_url = peer_.Url();
    options.client_id = "OWN-MAC";
    // Deliveries wait in ui_ until RunUntil takes them, so the observers run on the test thread
    // and their event list needs no lock.
    options.post_ui = [this](std::function<void()> fn) { return ui_.Post(std::move(fn)); };
    // Session work runs inside the posting call itself, so the test needs no logic loop.
    options.post_logic = [](std::function<void()> fn) {
      fn();
      return true;
    };
    if (options.picture_path.empty())
      options.picture_path = dir_.File("data/push/push.jpg");
    // The post_ui lambda captures the fixture, which outlives the service because the tests hold
    // it in a local variable.
    auto service = std::make_unique<PushService>(std::move(options));
    service->Init();
    return service;
  }

  // Pushes |utf8| as the peer's push event.
  void Push(const std::string& utf8) { ASSERT_TRUE(peer_.Command("push \"" + B64(utf8) + "\"")); }

  sioclient::testing::SioPeer peer_;
  qnet::http::testing::TempDir dir_;
  UiQueue ui_;
};

TEST_F(PushServiceTest, KindsOneToFourReachTheUiObservers) {
  qnet::http::testing::SimServer http;
  ASSERT_NE(http.port(), 0);
  // Declared before the service and therefore destroyed after it, so the observers are still there
  // while the service shuts down.
  Observers seen;
  auto service = MakeService();
  service->Announce({kUser, "tok"});
  ASSERT_TRUE(peer_.WaitConnect(1));
  // The peer seeing the connect does not yet mean that the client side counts as connected, so
  // both are awaited before pushing.
  ASSERT_TRUE(ui_.RunUntil([&] { return service->session_connected(); }));

  Push(Message(R"({"msgType":"2","userId":123})"));
  // The device id equals options.client_id, so this message must stay silent, while the next one,
  // naming another device, must be heard.
  Push(Message(R"({"msgType":"3","userId":123,"clientDeviceId":"OWN-MAC"})"));  // Own machine.
  Push(Message(R"({"msgType":"3","userId":123,"clientDeviceId":"OTHER"})"));
  Push(Message(R"({"msgType":"4","msgSubType":"1","realName":"王","msgContent":"好",
                  "teacherId":3})"));
  Push(Message(R"({"msgType":"1","imgUrl":[")" + http.Url("/data/2048") + R"("]})"));
  // Five messages give four events, as the one naming the own machine is dropped.
  ASSERT_TRUE(ui_.RunUntil([&] { return seen.events.size() >= 4; }));
  ASSERT_EQ(seen.events.size(), 4u);
  EXPECT_EQ(seen.events[0], L"unread");
  EXPECT_EQ(seen.events[1], L"remote");
  EXPECT_EQ(seen.events[2], L"chat 王 好");
  // Searching backwards from position 0 tests the prefix alone; the rest of the text is not pinned
  // down here.
  EXPECT_EQ(seen.events[3].rfind(L"push {", 0), 0u);
  EXPECT_EQ(std::filesystem::file_size(dir_.File("data/push/push.jpg")), 2048u);
  // A leftover .part file would mean that an unfinished load stayed on disk.
  EXPECT_FALSE(std::filesystem::exists(dir_.File("data/push/push.jpg.part")));
}

// After the program's loops have ended a push used to run its delivery at
// once, on the socket thread; it is dropped now.
TEST_F(PushServiceTest, PushesAfterTheLoopsEndedAreDropped) {
  Observers seen;
  PushServiceOptions options;
  options.push_url = peer_.Url();
  options.client_id = "OWN-MAC";
  // The session opens at once; the UI side is the program's (no loop).
  options.post_logic = [](std::function<void()> fn) {
    fn();
    return true;
  };
  options.picture_path = dir_.File("data/push/push.jpg");
  PushService service(std::move(options));
  service.Init();
  // post_ui is left unset here, so deliveries go to the program's own loop. The test proves
  // nothing if one exists.
  ASSERT_FALSE(data_center::AppLoops::HasUiLoop());
  service.Announce({kUser, "tok"});
  ASSERT_TRUE(peer_.WaitConnect(1));
  ASSERT_TRUE(ui_.RunUntil([&] { return service.session_connected(); }));
  Push(Message(R"({"msgType":"2","userId":123})"));
  Push(Message(R"({"msgType":"3","userId":123,"clientDeviceId":"OTHER"})"));
  // Nothing is posted to ui_ in this test; RunUntil merely polls until both messages are counted
  // as dropped.
  ASSERT_TRUE(ui_.RunUntil([&] { return service.dropped_posts() >= 2; }));
  EXPECT_TRUE(seen.events.empty());
  service.UnInit();
}

TEST_F(PushServiceTest, AccountSwitchReopensWithTheNewToken) {
  auto service = MakeService();
  service->Announce({7, "t7"});
  sioclient::testing::PeerConnect first;
  ASSERT_TRUE(peer_.WaitConnect(1, &first));
  // Query values arrive as Base64, the user id as that of its decimal text.
  EXPECT_EQ(first.query["userToken"], B64("t7"));
  EXPECT_EQ(first.query["userId"], B64("7"));
  // Had this repeat opened a session, the second connect would carry t7 and the checks on it would
  // fail.
  service->Announce({7, "t7"});  // Same identity: no new session.
  service->Announce({8, "t8"});
  sioclient::testing::PeerConnect second;
  ASSERT_TRUE(peer_.WaitConnect(2, &second));
  EXPECT_EQ(second.query["userToken"], B64("t8"));
  EXPECT_EQ(second.query["userId"], B64("8"));
  // The peer may see the connect before the opening call has returned and counted it.
  EXPECT_TRUE(ui_.RunUntil([&] { return service->sessions_opened() >= 2; }));
  // The wait accepts two or more; this line rules out a third session.
  EXPECT_EQ(service->sessions_opened(), 2);
  EXPECT_EQ(service->current_user(), 8);
}

// Pictures that must not be shown: each ends without a delivery and leaves
// no file. The stalled one ends at the 15 s limit.
TEST_F(PushServiceTest, PicturesThatFailAreDropped) {
  qnet::http::testing::SimServer http;
  ASSERT_NE(http.port(), 0);
  Observers seen;
  auto service = MakeService();
  const std::string jpg = dir_.File("data/push/push.jpg");
  struct Case {
    const char* label;
    std::string url;
    bool queued;  // Handed to the picture worker (not refused at once).
  };
  // The scheme is judged at once, while the other three are accepted and fail later on the worker.
  // The size case asks for 10485761 bytes, one more than 10 MiB.
  const Case cases[] = {
      {"not http", "file:///etc/passwd", false},
      {"status 404", http.Url("/status/404"), true},
      {"over 10 MiB", http.Url("/data/" + std::to_string((10u << 20) + 1)), true},
      {"stalled peer", http.Url("/slow/1000/60000"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto start = std::chrono::steady_clock::now();
    // Called directly: no user is announced in this test, so no session is involved.
    const bool posted = service->OnPopWindowMsgAsync(c.url, "{}", false);
    EXPECT_EQ(posted, c.queued);
    if (posted) {
      // Nothing arrives, and the load has ended: a good picture queued
      // behind it is delivered.
      ASSERT_TRUE(service->OnPopWindowMsgAsync(http.Url("/data/16"), "{}", false));
      // Since the good picture waits behind the bad one, a single event shows that the first was
      // dropped and not just late. The 40 s outlast the 15 s limit of the stalled load.
      ASSERT_TRUE(ui_.RunUntil([&] { return !seen.events.empty(); }, std::chrono::seconds(40)));
      EXPECT_EQ(seen.events.size(), 1u);
      EXPECT_EQ(std::filesystem::file_size(jpg), 16u);
      // The next case has to start without events or a file, or it could pass on what this one
      // left.
      seen.events.clear();
      std::filesystem::remove(jpg);
    }
    // Leaves room for the 15 s limit plus the good picture behind it, and fails if that limit does
    // not hold.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_FALSE(std::filesystem::exists(jpg + ".part"));
  }
}

}  // namespace
}  // namespace vk_push
