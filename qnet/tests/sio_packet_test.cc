// The push connection's pure parts: the Engine.IO / socket.io packet codec,
// the push URL rules and the reconnection back-off.
#include "qnet/internal/sio_packet.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qnet/internal/sio_backoff.h"
#include "qnet/internal/sio_url.h"

namespace sioclient {
namespace {

using packet::EngineType;
using packet::SioType;

TEST(SioPacketTest, EnginePacketsDecodeByTheirTypeDigit) {
  struct Case {
    const char* frame;
    bool ok;
    EngineType type;
    const char* data;
  };
  const Case kCases[] = {
      {"0{\"sid\":\"a\"}", true, EngineType::kOpen, "{\"sid\":\"a\"}"},
      {"1", true, EngineType::kClose, ""},
      {"2", true, EngineType::kPing, ""},
      {"2probe", true, EngineType::kPing, "probe"},
      {"3", true, EngineType::kPong, ""},
      {"42[\"e\"]", true, EngineType::kMessage, "2[\"e\"]"},
      {"5", true, EngineType::kUpgrade, ""},
      {"6", true, EngineType::kNoop, ""},
      {"", false, EngineType::kNoop, ""},
      {"7", false, EngineType::kNoop, ""},
      {"x", false, EngineType::kNoop, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.frame);
    packet::EnginePacket p;
    ASSERT_EQ(c.ok, packet::DecodeEnginePacket(c.frame, &p));
    if (!c.ok)
      continue;
    EXPECT_EQ(c.type, p.type);
    EXPECT_EQ(c.data, p.data);
    EXPECT_EQ(c.frame, packet::EncodeEnginePacket(p.type, p.data));
  }
}

TEST(SioPacketTest, OpenPacketOfRevisionFourIsRequired) {
  struct Case {
    const char* label;
    const char* json;
    bool ok;
    int64_t max_payload;
  };
  const Case kCases[] = {
      {"revision 4",
       R"({"sid":"s1","upgrades":[],"pingInterval":25000,"pingTimeout":20000,"maxPayload":1000000})",
       true, 1000000},
      {"no max payload", R"({"sid":"s1","upgrades":[],"pingInterval":25000,"pingTimeout":5000})",
       true, 0},
      {"no sid", R"({"pingInterval":25000,"pingTimeout":20000})", false, 0},
      {"no ping timeout", R"({"sid":"s1","pingInterval":25000})", false, 0},
      {"text interval", R"({"sid":"s1","pingInterval":"25000","pingTimeout":1})", false, 0},
      {"zero max payload", R"({"sid":"s","pingInterval":1,"pingTimeout":1,"maxPayload":0})", false,
       0},
      {"not an object", R"(["sid"])", false, 0},
      {"not JSON", "{sid:1}", false, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    packet::OpenInfo info;
    ASSERT_EQ(c.ok, packet::DecodeOpenInfo(c.json, &info));
    if (c.ok) {
      EXPECT_EQ("s1", info.sid);
      EXPECT_EQ(25000, info.ping_interval_ms);
      EXPECT_EQ(c.max_payload, info.max_payload);
    }
  }
}

TEST(SioPacketTest, SocketIoPacketsDecodeNamespaceIdAndPayload) {
  struct Case {
    const char* text;
    bool ok;
    SioType type;
    const char* nsp;
    int64_t id;
    int attachments;
    const char* json;  // Payload as compact JSON; "" for none.
  };
  const Case kCases[] = {
      {"0", true, SioType::kConnect, "/", -1, 0, ""},
      {"0/client,{\"sid\":\"x\"}", true, SioType::kConnect, "/client", -1, 0, "{\"sid\":\"x\"}"},
      {"0{\"sid\":\"x\"}", true, SioType::kConnect, "/", -1, 0, "{\"sid\":\"x\"}"},
      {"0/client,", true, SioType::kConnect, "/client", -1, 0, ""},
      {"1/client,", true, SioType::kDisconnect, "/client", -1, 0, ""},
      {"2/client,[\"push_event\",\"5L2g\"]", true, SioType::kEvent, "/client", -1, 0,
       "[\"push_event\",\"5L2g\"]"},
      {"2/client,12[\"push_event\",1]", true, SioType::kEvent, "/client", 12, 0,
       "[\"push_event\",1]"},
      {"2[\"e\",{\"a\":[1,2.5,null,true]}]", true, SioType::kEvent, "/", -1, 0,
       "[\"e\",{\"a\":[1,2.5,null,true]}]"},
      {"3/client,7[]", true, SioType::kAck, "/client", 7, 0, "[]"},
      {"4/client,{\"message\":\"not authorized\"}", true, SioType::kConnectError, "/client", -1, 0,
       "{\"message\":\"not authorized\"}"},
      {"4\"refused\"", true, SioType::kConnectError, "/", -1, 0, "\"refused\""},
      {"51-/client,[\"push_event\",{\"_placeholder\":true,\"num\":0}]", true, SioType::kBinaryEvent,
       "/client", -1, 1, "[\"push_event\",{\"_placeholder\":true,\"num\":0}]"},
      {"62-/client,4[{\"_placeholder\":true,\"num\":0}]", true, SioType::kBinaryAck, "/client", 4,
       2, "[{\"_placeholder\":true,\"num\":0}]"},
      // Malformed or payloads that do not fit their type.
      {"", false, SioType::kConnect, "", 0, 0, ""},
      {"9", false, SioType::kConnect, "", 0, 0, ""},
      {"0[1]", false, SioType::kConnect, "", 0, 0, ""},
      {"1/client,{}", false, SioType::kConnect, "", 0, 0, ""},
      {"2/client,", false, SioType::kConnect, "", 0, 0, ""},
      {"2/client,[]", false, SioType::kConnect, "", 0, 0, ""},
      {"2/client,{\"a\":1}", false, SioType::kConnect, "", 0, 0, ""},
      {"2[null]", false, SioType::kConnect, "", 0, 0, ""},
      {"2[\"connect\"]", false, SioType::kConnect, "", 0, 0, ""},
      {"2[\"e\"] trailing", false, SioType::kConnect, "", 0, 0, ""},
      {"2[\"e\",", false, SioType::kConnect, "", 0, 0, ""},
      {"21234567890123456[\"e\"]", false, SioType::kConnect, "", 0, 0, ""},
      {"5/client,[\"e\"]", false, SioType::kConnect, "", 0, 0, ""},
      {"51/client,[\"e\"]", false, SioType::kConnect, "", 0, 0, ""},
      {"4/client,", false, SioType::kConnect, "", 0, 0, ""},
      {"3/client,1", false, SioType::kConnect, "", 0, 0, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    packet::SioPacket p;
    ASSERT_EQ(c.ok, packet::DecodeSioPacket(c.text, &p));
    if (!c.ok)
      continue;
    EXPECT_EQ(c.type, p.type);
    EXPECT_EQ(c.nsp, p.nsp);
    EXPECT_EQ(c.id, p.id);
    EXPECT_EQ(c.attachments, p.attachments);
    EXPECT_EQ(c.json, p.data ? packet::ToJson(*p.data) : std::string());
  }
}

TEST(SioPacketTest, DeepNestingIsRefused) {
  std::string deep = "2[\"e\",";
  for (int i = 0; i < 10000; ++i)
    deep += "[";
  packet::SioPacket p;
  EXPECT_FALSE(packet::DecodeSioPacket(deep, &p));
  std::string fits = "2[\"e\",";
  for (int i = 0; i < packet::kMaxJsonDepth - 2; ++i)
    fits += "[";
  for (int i = 0; i < packet::kMaxJsonDepth - 2; ++i)
    fits += "]";
  fits += "]";
  EXPECT_TRUE(packet::DecodeSioPacket(fits, &p));
}

TEST(SioPacketTest, EventsGiveTheirNameAndMessage) {
  struct Case {
    const char* text;
    const char* name;
    Message::Kind kind;
    const char* json;
  };
  const Case kCases[] = {
      {"2/client,[\"push_event\",\"eyJhIjoxfQ==\"]", "push_event", Message::Kind::kString,
       "\"eyJhIjoxfQ==\""},
      {"2/client,[\"push_event\"]", "push_event", Message::Kind::kNull, "null"},
      {"2/client,[\"push_event\",1,\"b\"]", "push_event", Message::Kind::kArray, "[1,\"b\"]"},
      {"2/client,[\"push_event\",-7]", "push_event", Message::Kind::kInteger, "-7"},
      {"2/client,[\"push_event\",2.5]", "push_event", Message::Kind::kDouble, "2.5"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    packet::SioPacket p;
    ASSERT_TRUE(packet::DecodeSioPacket(c.text, &p));
    std::string name;
    Message message;
    ASSERT_TRUE(packet::EventOf(p, &name, &message));
    EXPECT_EQ(c.name, name);
    EXPECT_EQ(c.kind, message.kind());
    EXPECT_EQ(c.json, packet::ToJson(message));
  }
  packet::SioPacket numbered;
  ASSERT_TRUE(packet::DecodeSioPacket("2[5,\"x\"]", &numbered));
  std::string name;
  Message message;
  EXPECT_FALSE(packet::EventOf(numbered, &name, &message));
}

TEST(SioPacketTest, ConnectCarriesTheAuthObject) {
  EXPECT_EQ("0/client,{\"accessKeySecret\":\"\",\"userToken\":\"dG9r\\\"\"}",
            packet::EncodeConnect("/client", {{"userToken", "dG9r\""}, {"accessKeySecret", ""}}));
  EXPECT_EQ("0{}", packet::EncodeConnect("/", {}));
  EXPECT_EQ("1/client,", packet::EncodeDisconnect("/client"));
  EXPECT_EQ("1", packet::EncodeDisconnect("/"));
  packet::SioPacket p;
  ASSERT_TRUE(
      packet::DecodeSioPacket(packet::EncodeConnect("/client", {{"k", "\xE4\xBD\xA0"}}), &p));
  ASSERT_TRUE(p.data);
  ASSERT_NE(nullptr, p.data->Find("k"));
  EXPECT_EQ("\xE4\xBD\xA0", p.data->Find("k")->string_value());
}

TEST(SioUrlTest, SchemesHostsAndTheClearTextRule) {
  struct Case {
    const char* url;
    bool ok;
    bool tls;
    const char* origin;
  };
  const Case kCases[] = {
      {"https://push.example.com:22109", true, true, "wss://push.example.com:22109"},
      {"https://push.example.com", true, true, "wss://push.example.com:443"},
      {"wss://push.example.com/", true, true, "wss://push.example.com:443"},
      {"http://127.0.0.1:22109", true, false, "ws://127.0.0.1:22109"},
      {"ws://127.0.0.9:1", true, false, "ws://127.0.0.9:1"},
      {"http://[::1]:8080", true, false, "ws://[::1]:8080"},
      {"https://[::1]:8080", true, true, "wss://[::1]:8080"},
      // The identity never goes out in clear.
      {"http://push.example.com:22109", false, false, ""},
      {"http://10.1.2.3:22109", false, false, ""},
      {"http://localhost:22109", false, false, ""},
      {"ws://128.0.0.1:1", false, false, ""},
      // The query is the client's.
      {"https://push.example.com/?userToken=abc", false, false, ""},
      {"https://push.example.com/socket.io/", false, false, ""},
      {"https://user:pw@push.example.com", false, false, ""},
      {"ftp://push.example.com", false, false, ""},
      {"push.example.com:22109", false, false, ""},
      {"https://:22109", false, false, ""},
      {"https://push.example.com:0", false, false, ""},
      {"https://push.example.com:65536", false, false, ""},
      {"https://push.example.com:12ab", false, false, ""},
      {"https://pu sh.example.com", false, false, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.url);
    ServerUrl url;
    std::string error;
    ASSERT_EQ(c.ok, ParseServerUrl(c.url, &url, &error)) << error;
    if (c.ok) {
      EXPECT_EQ(c.tls, url.tls);
      EXPECT_EQ(c.origin, url.Origin());
    } else {
      EXPECT_FALSE(error.empty());
      EXPECT_EQ(std::string::npos, error.find("abc"));
      EXPECT_EQ(std::string::npos, error.find("pw"));
    }
  }
}

TEST(SioUrlTest, EngineAddressEncodesTheQuery) {
  ServerUrl url;
  std::string error;
  ASSERT_TRUE(ParseServerUrl("https://127.0.0.1:9", &url, &error));
  EXPECT_EQ(
      "wss://127.0.0.1:9/socket.io/?EIO=4&transport=websocket&clientVersion=MywzLDcsMA%3D%3D"
      "&userId=MTIz%2B%2F",
      url.EngineUri({{"userId", "MTIz+/"}, {"clientVersion", "MywzLDcsMA=="}}));
}

TEST(SioBackoffTest, DelaysDoubleWithJitterUpToTheCap) {
  ReconnectPolicy policy;
  policy.seed = 7;
  Backoff backoff(policy);
  // Attempt n waits between min(30 s, 2^n s) and 1.5 times that, capped.
  const int64_t kLow[] = {1000, 2000, 4000, 8000, 16000, 30000, 30000, 30000};
  std::vector<int64_t> first_run;
  for (int64_t low : kLow) {
    int64_t ms = backoff.Next().count();
    first_run.push_back(ms);
    EXPECT_GE(ms, low);
    EXPECT_LE(ms, std::min<int64_t>(30000, low + low / 2));
  }
  backoff.Reset();
  EXPECT_GE(backoff.Next().count(), 1000);
  EXPECT_LE(backoff.attempt(), 1);
  // The same seed gives the same delays; the jitter is not constant.
  Backoff again(policy);
  bool varied = false;
  for (size_t i = 0; i < first_run.size(); ++i) {
    EXPECT_EQ(first_run[i], again.Next().count());
    if (i > 0 && i < 4 && first_run[i] != kLow[i])
      varied = true;
  }
  EXPECT_TRUE(varied);
  // Many attempts never overflow past the cap.
  for (int i = 0; i < 5000; ++i)
    ASSERT_EQ(30000, backoff.Next().count() > 30000 ? 0 : 30000);
}

TEST(SioBackoffTest, NoJitterGivesThePlainDelays) {
  ReconnectPolicy policy;
  policy.jitter = 0;
  policy.initial_delay = std::chrono::milliseconds(100);
  policy.max_delay = std::chrono::milliseconds(500);
  Backoff backoff(policy);
  const int64_t kExpected[] = {100, 200, 400, 500, 500};
  for (int64_t ms : kExpected)
    EXPECT_EQ(ms, backoff.Next().count());
}

}  // namespace
}  // namespace sioclient
