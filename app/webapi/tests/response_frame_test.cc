// The response frame against the local web-API server: the envelope corpus
// under each variant, the failure lines, the hand-over of RunJsonTask, the
// reply helpers, the JSON body writer and the redirect rule of requests
// that carry the token.
#include "app/webapi/response_frame.h"

#include <gtest/gtest.h>

#include <json/value.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/webapi/client_info.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/internal/json_body.h"
#include "app/webapi/internal/reply_fields.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "base/number_format.h"
#include "platform/sysapi/encoding.h"
#include "qnet/autil_net.h"
#include "qnet/signed_in_user.h"
#include "qnet/tests/http_test_util.h"

namespace data_wapi {
namespace {

using wapi_test::Peers;

constexpr char kPath[] = "/IDR_URL_GET_STOCK_RADAR";

HttpRequestInfo RadarRequest() {
  HttpRequestInfo request;
  request.requestId = 7;
  request.url = L"https://#DOMAINNAME#/IDR_URL_GET_STOCK_RADAR?NAME=";
  request.headers = CurrentClientInfoParams();
  return request;
}

// Reads "data" as an array of {"name": text}; GetString throws on a name of
// another type.
struct Names {
  std::vector<std::string> names;
  bool Read(const JsonValue& root) {
    const JsonValue* data = JsonMember(root, "data");
    if (data == nullptr || !data->IsArray())
      return false;
    for (const JsonValue& item : data->GetArray())
      names.emplace_back(item["name"].GetString());
    return true;
  }
};

class ResponseFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Peers().sim->ok());
    wapi_test::ResetPeers();
  }
  FrameResult Run(const std::string& fixture,
                  FrameVariant variant,
                  bool token_check = true,
                  Names* names = nullptr) {
    EXPECT_TRUE(Peers().sim->Route(kPath, "ResponseFrame/" + fixture));
    Names local;
    Names* sink = names != nullptr ? names : &local;
    const FrameSpec spec{"DataWapi::DoGetStockRadar", HttpMethod::kGet, variant, token_check};
    CancelingHttpManager http = DataWapi::GetInstance()->TaskHttp();
    return RunResponseFrame(&http, spec, RadarRequest(),
                            [sink](const JsonValue& root) { return sink->Read(root); });
  }
};

TEST_F(ResponseFrameTest, EnvelopeCorpusUnderEachVariant) {
  using O = FrameOutcome;
  struct Want {
    int flag;
    FrameOutcome outcome;
  };
  const Want S{1, O::kSuccess};
  const Want F{0, O::kStatusFailure};
  const Want N{0, O::kNoPayload};
  const Want E{0, O::kNoEnvelope};
  const Want X{0, O::kException};
  const Want P{0, O::kParseError};
  const Want H{0, O::kHttpFailure};
  const Want T{0, O::kTokenExpired};
  const FrameVariant kVariants[] = {FrameVariant::kInteger, FrameVariant::kText,
                                    FrameVariant::kIntegerEarly, FrameVariant::kIntegerEnvelope,
                                    FrameVariant::kTextEnvelope};
  struct Case {
    const char* fixture;
    Want want[5];  // In the order of kVariants.
  };
  const Case kCases[] = {
      {"status_int_1", {S, S, S, S, S}},
      {"status_int_1_empty", {S, S, S, S, S}},
      {"status_int_1_no_data", {N, N, S, S, S}},
      {"status_int_1_object_data", {N, N, S, S, S}},
      // Used to hand over a half-filled record with flag 1 under the early
      // and envelope variants.
      {"status_int_1_wrong_types", {X, X, X, X, X}},
      {"status_text_1", {F, S, F, F, S}},
      {"status_text_word", {F, F, F, F, F}},
      {"status_float_1", {F, F, F, F, F}},
      // Used to pass as flag 1 under the envelope variants.
      {"status_0", {F, F, F, F, F}},
      {"token_expired", {T, T, T, T, T}},
      {"no_status", {E, E, E, E, E}},
      {"null_status", {E, E, E, E, E}},
      {"array", {E, E, E, E, E}},
      {"html_200", {P, P, P, P, P}},
      {"trailing", {P, P, P, P, P}},
      {"truncated", {H, H, H, H, H}},
      {"http500", {H, H, H, H, H}},
      {"reset", {H, H, H, H, H}},
  };
  for (const Case& c : kCases) {
    for (int v = 0; v < 5; ++v) {
      SCOPED_TRACE(std::string(c.fixture) + " variant " + std::to_string(v));
      const FrameResult r = Run(c.fixture, kVariants[v]);
      EXPECT_EQ(c.want[v].flag, r.flag);
      EXPECT_EQ(static_cast<int>(c.want[v].outcome), static_cast<int>(r.outcome));
    }
  }
}

TEST_F(ResponseFrameTest, TokenExpiryWithoutTheCheckIsAPlainFailure) {
  const FrameResult r = Run("token_expired", FrameVariant::kInteger, /*token_check=*/false);
  EXPECT_EQ(0, r.flag);
  EXPECT_EQ(FrameOutcome::kStatusFailure, r.outcome);
  EXPECT_EQ(200001, r.status);
}

TEST_F(ResponseFrameTest, ListReaderGetsTheUtf8Texts) {
  Names names;
  const FrameResult r = Run("status_int_1", FrameVariant::kInteger, true, &names);
  EXPECT_EQ(1, r.flag);
  EXPECT_EQ((std::vector<std::string>{"半导体", "银行"}), names.names);
}

TEST_F(ResponseFrameTest, FailureLinesShowNoBodyOrReply) {
  qnet::http::testing::LogCapture capture;
  EXPECT_EQ(500, Run("http500", FrameVariant::kInteger).http_status);
  Run("html_200", FrameVariant::kInteger);
  Run("status_int_1_wrong_types", FrameVariant::kInteger);
  const std::vector<std::string> lines = capture.Lines();
  auto has = [&](const std::string& part) {
    for (const std::string& l : lines) {
      if (l.find(part) != std::string::npos)
        return true;
    }
    return false;
  };
  EXPECT_TRUE(has("DataWapi::DoGetStockRadar | 数据获取失败，500, https://#DOMAINNAME#/"));
  EXPECT_TRUE(has("DataWapi::DoGetStockRadar | response error,reason:[reply: "));
  EXPECT_TRUE(has("DataWapi::DoGetStockRadar | response exception, reason:"));
  EXPECT_FALSE(has("gateway")) << "the HTML reply reached the log";
  EXPECT_FALSE(has("<html>"));
}

TEST_F(ResponseFrameTest, PostBodyIsLoggedByItsLengthOnly) {
  ASSERT_TRUE(Peers().sim->Route(kPath, "ResponseFrame/http500"));
  qnet::http::testing::LogCapture capture;
  HttpRequestInfo request = RadarRequest();
  request.body = L"centralToken=tok-secret-1&pwd=cipher-text";
  const FrameSpec spec{"DataWapi::DoGetStockRadar", HttpMethod::kPost, FrameVariant::kInteger,
                       true};
  CancelingHttpManager http = DataWapi::GetInstance()->TaskHttp();
  RunResponseFrame(&http, spec, request, nullptr);
  bool found = false;
  for (const std::string& line : capture.Lines()) {
    EXPECT_EQ(std::string::npos, line.find("tok-secret-1"));
    EXPECT_EQ(std::string::npos, line.find("cipher-text"));
    found |= line.find("数据获取失败，500, ") != std::string::npos &&
             line.find("[body: 41 bytes]") != std::string::npos;
  }
  EXPECT_TRUE(found);
}

// Records what the stock radar member receives, and on which thread.
class RadarReceiver : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  void On(int flag, const data_wapi_signal::GetStockRadarRsp& rsp) {
    flags.push_back(flag);
    ids.push_back(rsp.request.requestId);
    threads.push_back(std::this_thread::get_id());
  }
  std::vector<int> flags;
  std::vector<int64_t> ids;
  std::vector<std::thread::id> threads;
};

TEST_F(ResponseFrameTest, RunJsonTaskHandsTheRecordToTheUiLoop) {
  wapi_test::AppLoopsEnv loops;
  RadarReceiver receiver;
  data_wapi_signal::GetCommonSignals().sigGetStockRadar.connect(&receiver, &RadarReceiver::On);
  DataWapi* wapi = DataWapi::GetInstance();
  for (const char* fixture : {"status_int_1", "status_0", "status_int_1_wrong_types"}) {
    ASSERT_TRUE(Peers().sim->Route(kPath, std::string("ResponseFrame/") + fixture));
    HttpRequestInfo request = RadarRequest();
    std::thread worker([&] {
      wapi->RunJsonTask<ops::GetStockRadar>(
          request, [](const JsonValue& root, data_wapi_signal::GetStockRadarRsp*) {
            Names names;
            return names.Read(root);
          });
    });
    worker.join();
  }
  ASSERT_TRUE(loops.RunUntil([&] { return receiver.flags.size() == 3; }));
  EXPECT_EQ((std::vector<int>{1, 0, 0}), receiver.flags);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(7, receiver.ids[i]);
    EXPECT_EQ(std::this_thread::get_id(), receiver.threads[i]);
  }
}

// The retry repeats only failed exchanges, waits between them (never after
// the last) and makes no further exchange once the wait reports a stop.
TEST_F(ResponseFrameTest, RetryRepeatsFailedExchangesOnly) {
  struct Case {
    const char* name;
    std::vector<std::string> fixtures;  // Served in turn, the last repeats.
    int attempts;
    bool waits;
    int stop_after_waits;  // Waits that pass before one reports a stop (-1: none does).
    int flag;
    int exchanges;
    int pauses;
    int failure_lines;
  };
  const Case kCases[] = {
      {"two failures, then success", {"http500", "reset", "status_int_1"}, 3, true, -1, 1, 3, 2, 0},
      {"three failures", {"http500"}, 3, true, -1, 0, 3, 2, 1},
      {"an answer is not retried", {"status_0", "status_int_1"}, 3, true, -1, 0, 1, 0, 0},
      {"a parse error is not retried", {"html_200", "status_int_1"}, 3, true, -1, 0, 1, 0, 0},
      {"stopped during the first wait", {"http500", "status_int_1"}, 3, true, 0, 0, 1, 1, 1},
      {"stopped during the second wait", {"http500"}, 3, true, 1, 0, 2, 2, 1},
      {"without a wait, one try", {"http500", "status_int_1"}, 3, false, -1, 0, 1, 0, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Peers().sim->Reset());
    std::vector<std::string> fixtures;
    for (const std::string& f : c.fixtures)
      fixtures.push_back("ResponseFrame/" + f);
    ASSERT_TRUE(Peers().sim->Route(kPath, fixtures));
    std::vector<std::chrono::milliseconds> pauses;
    FrameRetry retry;
    retry.attempts = c.attempts;
    retry.pause = std::chrono::milliseconds(300);
    if (c.waits) {
      retry.wait = [&](std::chrono::milliseconds pause) {
        pauses.push_back(pause);
        return c.stop_after_waits < 0 || static_cast<int>(pauses.size()) <= c.stop_after_waits;
      };
    }
    qnet::http::testing::LogCapture capture;
    const FrameSpec spec{"DataWapi::DoGetStockRadar", HttpMethod::kGet, FrameVariant::kInteger,
                         true};
    CancelingHttpManager http = DataWapi::GetInstance()->TaskHttp();
    Names names;
    const FrameResult r = RunResponseFrame(
        &http, spec, RadarRequest(), [&](const JsonValue& root) { return names.Read(root); },
        nullptr, retry);
    EXPECT_EQ(c.flag, r.flag);
    EXPECT_EQ(c.exchanges, r.attempts);
    EXPECT_EQ(static_cast<unsigned>(c.exchanges), Peers().sim->Log(kPath).size());
    ASSERT_EQ(static_cast<size_t>(c.pauses), pauses.size());
    for (std::chrono::milliseconds p : pauses)
      EXPECT_EQ(300, p.count());
    int lines = 0;
    for (const std::string& line : capture.Lines())
      lines += line.find("DataWapi::DoGetStockRadar | 数据获取失败，") != std::string::npos;
    EXPECT_EQ(c.failure_lines, lines);
  }
}

// The one reply parse: nesting up to the limit and no further, nothing after
// the root value, and a hostile depth refused without using up the stack.
TEST(ReplyParseTest, NestingLimitAndTrailingText) {
  auto nested = [](int arrays) {
    return "{\"status\":1,\"data\":" + std::string(arrays, '[') + std::string(arrays, ']') + "}";
  };
  struct Case {
    const char* name;
    std::string text;
    bool ok;
    int code;
    const char* reason;  // Part of the reason; empty: not checked.
  };
  const Case cases[] = {
      {"plain envelope", "{\"status\":1,\"data\":[{\"a\":\"b\"}]}  \n", true, 0, ""},
      {"64 deep (the root and 63 arrays)", nested(63), true, 0, ""},
      {"65 deep", nested(64), false, kReplyTooDeep, "nested deeper than 64 at 82"},
      {"200,000 deep", nested(200000), false, kReplyTooDeep, "nested deeper than 64"},
      {"objects 100 deep",
       [] {
         std::string t;
         for (int i = 0; i < 100; ++i)
           t += "{\"a\":";
         return t + "1" + std::string(100, '}');
       }(),
       false, kReplyTooDeep, "nested deeper than 64"},
      {"text after the root", "{\"status\":1} x", false,
       rapidjson::kParseErrorDocumentRootNotSingular, "at 13"},
      {"empty", "", false, rapidjson::kParseErrorDocumentEmpty, ""},
      {"cut", "{\"status\":1,\"data\":[1,2", false,
       rapidjson::kParseErrorArrayMissCommaOrSquareBracket, ""},
      // Beyond a double: refused rather than read as an infinity.
      {"a number beyond a double", "{\"status\":1,\"data\":[-313333332e303]}", false,
       rapidjson::kParseErrorNumberTooBig, "Number too big"},
      {"the largest double", "{\"status\":1,\"data\":[1.7976931348623157e308]}", true, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JsonDocument doc;
    doc.SetObject();
    const ReplyParse r = ParseWapiReply(c.text, &doc);
    EXPECT_EQ(c.ok, r.ok);
    EXPECT_EQ(c.code, r.code);
    EXPECT_NE(std::string::npos, r.reason.find(c.reason)) << r.reason;
    if (c.ok) {
      EXPECT_TRUE(doc.IsObject());
      EXPECT_TRUE(r.reason.empty());
    } else {
      EXPECT_TRUE(doc.IsNull()) << "a refused reply leaves no part of itself";
    }
  }
}

// The same value in every respect a reader can see: kinds, the kinds a
// number fits, a double's bits, texts byte for byte, members in order.
void ExpectSameValue(const JsonValue& a, const JsonValue& b, const std::string& at) {
  ASSERT_EQ(a.GetType(), b.GetType()) << at;
  EXPECT_EQ(a.IsInt(), b.IsInt()) << at;
  EXPECT_EQ(a.IsUint(), b.IsUint()) << at;
  EXPECT_EQ(a.IsInt64(), b.IsInt64()) << at;
  EXPECT_EQ(a.IsUint64(), b.IsUint64()) << at;
  ASSERT_EQ(a.IsDouble(), b.IsDouble()) << at;
  if (a.IsDouble()) {
    const double x = a.GetDouble();
    const double y = b.GetDouble();
    EXPECT_EQ(0, std::memcmp(&x, &y, sizeof x)) << at << ": " << x << " against " << y;
  } else if (a.IsUint64()) {
    EXPECT_EQ(a.GetUint64(), b.GetUint64()) << at;
  } else if (a.IsInt64()) {
    EXPECT_EQ(a.GetInt64(), b.GetInt64()) << at;
  } else if (a.IsString()) {
    EXPECT_EQ(std::string(a.GetString(), a.GetStringLength()),
              std::string(b.GetString(), b.GetStringLength()))
        << at;
  } else if (a.IsArray()) {
    ASSERT_EQ(a.Size(), b.Size()) << at;
    for (rapidjson::SizeType i = 0; i < a.Size(); ++i)
      ExpectSameValue(a[i], b[i], at + "[" + std::to_string(i) + "]");
  } else if (a.IsObject()) {
    ASSERT_EQ(a.MemberCount(), b.MemberCount()) << at;
    auto m = a.MemberBegin();
    auto n = b.MemberBegin();
    for (; m != a.MemberEnd(); ++m, ++n) {
      const std::string name(m->name.GetString(), m->name.GetStringLength());
      EXPECT_EQ(name, std::string(n->name.GetString(), n->name.GetStringLength())) << at;
      ExpectSameValue(m->value, n->value, at + "." + name);
    }
  } else if (a.IsBool()) {
    EXPECT_EQ(a.GetBool(), b.GetBool()) << at;
  }
}

// ParseWapiReply and RapidJSON's reader alone (to which it hands what its
// one-pass reader does not take) give the same result, error and offset
// and the same document, for the replies' common forms, every escape and
// number form, white space, faults at each place, and a few thousand
// mutations of them.
TEST(ReplyParseTest, OnePassReadingMatchesRapidJsonsReader) {
  std::vector<std::string> texts = {
      "{\"status\":1,\"message\":\"ok\",\"data\":[{\"stockCode\":\"600000\",\"stockName\":"
      "\"浦发银行\",\"price\":10.25,\"rate\":-1.5,\"vol\":123456789012,\"flag\":true,"
      "\"none\":null,\"off\":false,\"list\":[],\"obj\":{}}]}",
      " \t\r\n{ \"a\" : [ 1 , 2.5 , \"x\" ] , \"b\" : { } } \n ",
      "{\"s\":\"a\\\"b\\\\c\\/d\\be\\ff\\ng\\rh\\ti\"}",
      "{\"u\":\"\\u4e2d\\u6587 \\ud83d\\ude00 \\u0000 end\"}",
      "{\"long\":\"" + std::string(100, 'x') + "\\n" + std::string(37, 'y') + "\\t\"}",
      "[0,-0,1,-1,9,10,2147483647,2147483648,-2147483648,-2147483649,4294967295,4294967296,"
      "999999999999999999,-999999999999999999,1000000000000000000,9223372036854775807,"
      "9223372036854775808,-9223372036854775808,-9223372036854775809,18446744073709551615,"
      "18446744073709551616,123456789012345678901234567890]",
      "[0.0,-0.0,0.5,-0.5,1.25,0.1,0.3,1234.25,3.14159265358979,9007199254740991.0,"
      "9007199254740992.5,0.0000000000000000000001,0.00000000000000000000001,"
      "1.7976931348623157,12345678901234567890.5,1e5,1E-3,2.5e+10,-1.5e308,4e-320,1."
      "7976931348623157e308]",
      "[0.6812,0.2141,18.62,320000000.5,143.5,0.9204,0.0312,356000000.0,81200000.0]",
      "\"a root text\"",
      "12",
      "-3.5",
      "true",
      "false",
      "null",
      "[]",
      "{}",
      "{\"dup\":1,\"dup\":2}",
      "{\"status\":1} x",
      "{\"status\":1}\0tail",
      "",
      "   ",
      "{",
      "}",
      "[1,]",
      "{\"a\":1,}",
      "{\"a\" 1}",
      "{a:1}",
      "{\"a\":01}",
      "{\"a\":+1}",
      "{\"a\":.5}",
      "{\"a\":1.}",
      "{\"a\":1e}",
      "{\"a\":-}",
      "{\"a\":tru}",
      "{\"a\":nul}",
      "{\"a\":\"x\ty\"}",
      "{\"a\":\"\\x\"}",
      "{\"a\":\"\\u12G4\"}",
      "{\"a\":\"\\ud800\"}",
      "{\"a\":\"\\udc00\"}",
      "{\"a\":\"cut",
      "{\"a\":\"cut\\",
      "[1 2]",
      "[\"a\" \"b\"]",
      "{\"a\":1 \"b\":2}",
      "NaN",
      "[Infinity]",
      "{\"a\":1e400}",
      "{\"a\":-1e400}",
      "{\"a\":1.5e308}",
  };
  auto nested = [](int levels, bool objects) {
    std::string t;
    for (int i = 0; i < levels; ++i)
      t += objects ? "{\"k\":" : "[";
    t += "7";
    for (int i = 0; i < levels; ++i)
      t += objects ? "}" : "]";
    return t;
  };
  for (int levels : {63, 64, 65})
    for (bool objects : {false, true})
      texts.push_back(nested(levels, objects));
  texts.push_back(std::string("{\"a\":\"x\0y\"}", 11));
  // A control character inside a text is refused wherever it lies in
  // memory (RapidJSON's own 16-byte scans would let 0x1A to 0x1F through).
  for (int pad = 0; pad < 40; ++pad) {
    for (char control : {'\x01', '\x1a', '\x1b', '\x1f'}) {
      const std::string t = "{\"a\":\"" + std::string(pad, 'x') + control + "y\"}";
      JsonDocument doc;
      EXPECT_FALSE(ParseWapiReply(t, &doc).ok) << pad << " " << int(control);
      texts.push_back(t);
    }
  }
  // Mutations: each text cut, with a byte changed, dropped or doubled, at
  // places from a fixed sequence.
  const std::vector<std::string> seeds = texts;
  uint32_t state = 12345;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  const std::string bytes = "{}[]\",:\\ 0123456789.-+eEtrufalsn\xe4\xb8\xad\x01";
  for (int i = 0; i < 4000; ++i) {
    std::string t = seeds[next() % seeds.size()];
    if (t.empty())
      continue;
    const size_t at = next() % t.size();
    switch (next() % 4) {
      case 0:
        t.resize(at);
        break;
      case 1:
        t[at] = bytes[next() % bytes.size()];
        break;
      case 2:
        t.erase(at, 1);
        break;
      default:
        t.insert(at, 1, t[at]);
        break;
    }
    texts.push_back(t);
  }
  int taken = 0;
  for (const std::string& t : texts) {
    SCOPED_TRACE(t.size() > 200 ? t.substr(0, 200) + "..." : t);
    JsonDocument fast;
    JsonDocument reference;
    const ReplyParse a = ParseWapiReply(t, &fast);
    const ReplyParse b = ParseWapiReplyByReader(t, &reference);
    ASSERT_EQ(b.ok, a.ok);
    EXPECT_EQ(b.code, a.code);
    EXPECT_EQ(b.offset, a.offset);
    EXPECT_EQ(b.reason, a.reason);
    if (a.ok) {
      ++taken;
      ExpectSameValue(reference, fast, "$");
    } else {
      EXPECT_TRUE(fast.IsNull());
    }
  }
  EXPECT_GT(taken, 100) << "the mutations keep enough replies whole";
}

// A reply nested 200,000 deep is a logged parse error, and one of 50 MB is
// cut off at the JSON limit and logged, both on the frame every operation
// runs on (before, the first overflowed the worker's stack and the second
// was taken whole).
TEST_F(ResponseFrameTest, DeepAndHugeRepliesEndWithALogLine) {
  struct Case {
    const char* kind;
    Json::Value generate;
    FrameOutcome outcome;
    const char* line;
  };
  Json::Value deep;
  deep["kind"] = "deep";
  deep["depth"] = 200000;
  Json::Value huge;
  huge["kind"] = "huge";
  huge["bytes"] = 50 << 20;
  const Case cases[] = {
      {"deep", deep, FrameOutcome::kParseError,
       "DataWapi::DoGetStockRadar | response error,reason:[reply: 400020 bytes, nested deeper than "
       "64 at "},
      {"huge", huge, FrameOutcome::kHttpFailure, "reply larger than 8388608 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Json::Value order;
    order["route"] = kPath;
    order["inline"]["generate"] = c.generate;
    ASSERT_TRUE(Peers().sim->Control(order));
    qnet::http::testing::LogCapture capture;
    const FrameSpec spec{"DataWapi::DoGetStockRadar", HttpMethod::kGet, FrameVariant::kInteger,
                         true};
    CancelingHttpManager http = DataWapi::GetInstance()->TaskHttp();
    const FrameResult r = RunResponseFrame(&http, spec, RadarRequest(), nullptr);
    EXPECT_EQ(0, r.flag);
    EXPECT_EQ(c.outcome, r.outcome);
    bool logged = false;
    for (const std::string& line : capture.Lines())
      logged = logged || line.find(c.line) != std::string::npos;
    EXPECT_TRUE(logged) << c.line;
  }
}

TEST(ReplyHelpersTest, TextToIntegerRules) {
  struct Case {
    std::wstring text;
    int value;
    int64_t value64;
  };
  const Case kCases[] = {
      {L"  42abc", 42, 42},
      {L"abc", 0, 0},
      {L"99999999999", 0, 99999999999},
      {L"-17", -17, -17},
      {L"+5", 5, 5},
      {L"", 0, 0},
      {L"99999999999999999999", 0, 0},
      {L"-9223372036854775808", 0, INT64_MIN},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(sysapi::WideToUtf8(c.text));
    EXPECT_EQ(c.value, miscutil::WStringToInt(c.text));
    EXPECT_EQ(c.value64, WStringToInt64(c.text));
  }
}

// The program's one large-amount formatter against the response frame's
// cases; NaN and the no-value marker are the program's own choice: empty.
TEST(ReplyHelpersTest, AmountTexts) {
  struct Case {
    double value;
    std::wstring text;
  };
  const Case kCases[] = {
      {123456789.0, L"1.23亿"}, {100000000.0, L"1亿"}, {-25000.0, L"-2.5万"},
      {9999.999, L"10000"},     {0.0, L"0"},           {2.5e12, L"2.5万亿"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(c.text, miscutil::FormatAmountText(c.value));
  }
}

// The readers' text cache gives each text the conversion the uncached
// reads give: many names alike but for their middle, ASCII on either side
// of the short texts copied without a look-up (15 and 16 bytes), an
// escaped NUL inside a text, each asked twice from its own place in the
// document and twice in a row, and the values that are no text.
TEST(ReplyHelpersTest, TextCacheGivesTheUncachedConversions) {
  std::vector<std::wstring> texts;
  for (int i = 0; i < 300; ++i)
    texts.push_back(L"高毅资产-邻山" + std::to_wstring(i) + L"号私募证券投资基金");
  for (const wchar_t* t : {L"银行", L"半导体x", L"中信证券上海溧阳路", L"fifteen bytes!!",
                           L"sixteen bytes!!!", L"", L"\\u0000中信\\u0000"})
    texts.push_back(t);
  std::string json = "{\"data\":[";
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < texts.size(); ++i) {
      if (round > 0 || i > 0)
        json += ",";
      json += "\"" + sysapi::WideToUtf8(texts[i]) + "\"";
    }
  }
  json += ",12,null,true]}";
  JsonDocument doc;
  ASSERT_TRUE(ParseWapiReply(json, &doc)) << json;
  const JsonValue& data = doc["data"];
  ASSERT_EQ(texts.size() * 2 + 3, data.Size());
  reply::TextCache cache;
  for (rapidjson::SizeType i = 0; i < data.Size(); ++i) {
    SCOPED_TRACE(i);
    const JsonValue* value = &data[i];
    // Alternate which form is asked first, so either table fills first.
    if (i % 2 == 0) {
      EXPECT_EQ(reply::Gbk(value), cache.Gbk(value));
      EXPECT_EQ(reply::Wide(value), cache.Wide(value));
    } else {
      EXPECT_EQ(reply::Wide(value), cache.Wide(value));
      EXPECT_EQ(reply::Gbk(value), cache.Gbk(value));
    }
    // The text of the last look-up again, and then its neighbour's.
    EXPECT_EQ(reply::Gbk(value), cache.Gbk(value));
  }
  EXPECT_EQ(std::wstring(L"高毅资产-邻山299号私募证券投资基金"), cache.Wide(&data[299]));
  const std::wstring nul_inside = cache.Wide(&data[texts.size() - 1]);
  EXPECT_EQ(std::wstring(L"\0中信\0", 4), nul_inside);
  EXPECT_EQ("", cache.Gbk(&data[texts.size() * 2]));
  EXPECT_EQ(L"", cache.Wide(&data[texts.size() * 2 + 1]));
  EXPECT_EQ("", cache.Gbk(nullptr));
}

// One pass over an object's members picks what a look-up by name finds
// (the first member of a name; null for a null value or none): in the
// order given, shuffled, with members missing or unknown between them,
// with a name given twice before and after the first one out of order,
// names alike in length or in their first or last bytes, and for values
// that are no object; the names given as a value and as constants alike.
TEST(ReplyHelpersTest, PickMembersFindsWhatALookUpByNameFinds) {
  static constexpr std::array<std::string_view, 6> kNames = {
      "a", "bb", "stockValue", "industryValue", "c", "nextDayMainNetTurnover"};
  const char* const kObjects[] = {
      R"({"a":1,"bb":2,"stockValue":3,"industryValue":4,"c":5})",
      R"({"c":5,"industryValue":4,"stockValue":3,"bb":2,"a":1})",
      R"({"a":1,"x":0,"stockValue":3,"c":5,"industryValuf":9})",
      R"({"a":1,"a":2,"bb":3,"bb":4,"stockValue":5})",
      R"({"a":1,"bb":2,"c":3,"bb":4,"a":5,"stockValue":6,"c":7})",
      R"({"a":null,"bb":2,"a":3,"stockValue":null,"stockValue":4})",
      R"({"a":1,"bb":2,"stockValue":3,"industryValue":4,"c":5,"a":6,"extra":7})",
      R"({"a":1,"bb":2,"stockValue":3,"industryValue":4,"c":5,"nextDayMainNetTurnover":6})",
      R"({"b":1,"bc":2,"stockValuf":3,"IndustryValue":4,"d":5,"nextDayMainNetTurnovex":6})",
      R"({"a":1,"bb":2,"stockValue":3,"industryValue":4,"c":5,"nextDayMainNetXurnover":6})",
      R"({"a":1,"bb":2,"stockValue":3,"industryValue":4,"c":5,"nextDayMainNetTurnover":6,"a":7})",
      R"({"a":1,"bb":2})",
      R"({"\u0061":1,"bb":2,"stockValue":3,"industryValue":4,"c":5,"nextDayMainNetTurnover":6})",
      R"({})",
      R"([1,2])",
      R"("a")",
  };
  for (const char* json : kObjects) {
    SCOPED_TRACE(json);
    JsonDocument doc;
    ASSERT_TRUE(ParseWapiReply(json, &doc));
    std::array<const JsonValue*, kNames.size()> picked;
    picked.fill(&doc);  // Each one is written.
    reply::PickMembers(doc, kNames, &picked);
    std::array<const JsonValue*, kNames.size()> constants;
    constants.fill(&doc);
    reply::PickMembers<kNames>(doc, &constants);
    for (size_t i = 0; i < kNames.size(); ++i) {
      const JsonValue* expected = JsonMember(doc, std::string(kNames[i]).c_str());
      EXPECT_EQ(expected, picked[i]) << kNames[i];
      EXPECT_EQ(expected, constants[i]) << kNames[i];
    }
  }
}

// The direct body writer gives the bytes jsoncpp gives for the same
// object: member order by name bytes (a prefix first), a name set twice,
// integer edges, booleans, every escaped byte, raw UTF-8 and GBK and wide
// texts, and the empty object.
TEST(JsonBodyWriterTest, WritesTheBytesJsoncppWrites) {
  struct Member {
    const char* name;
    enum Kind { kInt, kBool, kText, kGbk, kWide } kind;
    int64_t number;
    std::string text;
    std::wstring wide;
  };
  std::string every_control;
  for (int c = 1; c < 0x20; ++c)
    every_control += static_cast<char>(c);
  every_control += std::string("\0mid", 4) + "\"\\/\x7f";
  const std::vector<std::vector<Member>> kBodies = {
      {},
      {{"size", Member::kInt, 10}},
      {{"tradeDate", Member::kInt, 20261218},
       {"blockId", Member::kText, 0, "2885728"},
       {"pageNum", Member::kText, 0, "1"},
       {"gteNetTurnover", Member::kText, 0, ""},
       {"moneyType", Member::kInt, 2}},
      {{"ab", Member::kInt, 1},
       {"a", Member::kInt, 2},
       {"B", Member::kInt, 3},
       {"abc", Member::kInt, 4},
       {"a_", Member::kInt, 5}},
      {{"n", Member::kInt, INT64_MIN},
       {"m", Member::kInt, INT64_MAX},
       {"z", Member::kInt, 0},
       {"y", Member::kInt, -1}},
      {{"t", Member::kBool, 1}, {"f", Member::kBool, 0}},
      {{"esc", Member::kText, 0, every_control}},
      {{"chainName", Member::kText, 0, "半导体"}, {"size", Member::kInt, 10}},
      {{"orderType", Member::kGbk, 0, sysapi::WideToGbk(L"净流入 desc")},
       {"sortType", Member::kGbk, 0, "asc"}},
      {{"riskItem", Member::kWide, 0, "", L"商誉减值"},
       {"token", Member::kWide, 0, "", L"tok\"en\t"},
       {"long", Member::kWide, 0, "", std::wstring(100, L'x')}},
      {{"pageNum", Member::kInt, 1},
       {"pageNum", Member::kInt, 2},
       {"x", Member::kText, 0, "a"},
       {"pageNum", Member::kText, 0, "3"}},
  };
  for (size_t i = 0; i < kBodies.size(); ++i) {
    SCOPED_TRACE(i);
    Json::Value root(Json::objectValue);
    JsonBodyWriter writer;
    for (const Member& m : kBodies[i]) {
      switch (m.kind) {
        case Member::kInt:
          root[m.name] = Json::Int64(m.number);
          writer.Int(m.name, m.number);
          break;
        case Member::kBool:
          root[m.name] = m.number != 0;
          writer.Bool(m.name, m.number != 0);
          break;
        case Member::kText:
          root[m.name] = m.text;
          writer.Text(m.name, m.text);
          break;
        case Member::kGbk:
          root[m.name] = sysapi::GbkToUtf8(m.text);
          writer.GbkText(m.name, m.text);
          break;
        case Member::kWide:
          root[m.name] = sysapi::WideToUtf8(m.wide);
          writer.WideText(m.name, m.wide);
          break;
      }
    }
    const std::wstring expected = WriteJsonBody(root);
    EXPECT_EQ(expected, writer.Wide());
    EXPECT_EQ(sysapi::WideToUtf8(expected), writer.Utf8());
  }
}

TEST_F(ResponseFrameTest, JsonBodyKeepsItsTextsRaw) {
  Json::Value root(Json::objectValue);
  root["chainName"] = "半导体";
  root["size"] = 10;
  const std::wstring body = WriteJsonBody(root);
  std::ifstream golden(std::string(VSKA_SOURCE_DIR) + "/app/webapi/tests/data/chain_body.golden",
                       std::ios::binary);
  std::stringstream text;
  text << golden.rdbuf();
  EXPECT_EQ(text.str(), sysapi::WideToUtf8(body));

  // The bytes the server receives are the same UTF-8, no "\u" escapes.
  ASSERT_TRUE(Peers().sim->Route(kPath, "ResponseFrame/status_int_1"));
  HttpRequestInfo request = RadarRequest();
  request.headers["Content-Type"] = "application/json";
  request.body = body;
  const FrameSpec spec{"DataWapi::DoGetStockRadar", HttpMethod::kPost, FrameVariant::kInteger,
                       true};
  CancelingHttpManager http = DataWapi::GetInstance()->TaskHttp();
  EXPECT_EQ(1, RunResponseFrame(&http, spec, request, nullptr).flag);
  const Json::Value log = Peers().sim->Log(kPath);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(text.str(), log[log.size() - 1]["body"].asString());
}

// Used to follow any Location with the token header.
TEST_F(ResponseFrameTest, TokenRequestsFollowOnlyHttpsToTheServiceDomains) {
  SignedInUser::GetInstance()->SetCentralToken(L"tok-redirect");
  struct Case {
    const char* fixture;
    bool with_token;
    int flag;
    const char* reached;  // The listener the redirect target was asked on, or "".
  };
  const Case kCases[] = {
      {"redirect_other_listener", true, 0, ""},
      {"redirect_http", true, 0, ""},
      {"redirect_same_domain", true, 1, "https_a"},
      // Without the token header any http or https redirect is followed.
      {"redirect_http", false, 1, "http"},
  };
  ASSERT_TRUE(Peers().sim->Route("/IDR_URL_GET_LEADING_STOCK", "ResponseFrame/status_int_1"));
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.fixture) + (c.with_token ? " with token" : " without"));
    ASSERT_TRUE(Peers().sim->Reset());
    ASSERT_TRUE(Peers().sim->Route(kPath, "ResponseFrame/" + std::string(c.fixture), "https_a"));
    ASSERT_TRUE(Peers().sim->Route(kPath, "ResponseFrame/status_int_1", "https_b"));
    ASSERT_TRUE(Peers().sim->Route(kPath, "ResponseFrame/status_int_1", "http"));
    ASSERT_TRUE(Peers().sim->Route("/IDR_URL_GET_LEADING_STOCK", "ResponseFrame/status_int_1"));
    HttpRequestInfo request = RadarRequest();
    if (!c.with_token)
      request.headers.clear();
    const FrameSpec spec{"DataWapi::DoGetStockRadar", HttpMethod::kGet, FrameVariant::kInteger,
                         true};
    CancelingHttpManager http = DataWapi::GetInstance()->TaskHttp();
    EXPECT_EQ(c.flag, RunResponseFrame(&http, spec, request, nullptr).flag);
    const Json::Value log = Peers().sim->Log();
    std::string reached;
    for (const Json::Value& entry : log) {
      if (entry["listener"].asString() != "https_a" ||
          entry["path"].asString() != std::string(kPath))
        reached = entry["listener"].asString();
    }
    EXPECT_EQ(c.reached, reached);
  }
}

}  // namespace
}  // namespace data_wapi
