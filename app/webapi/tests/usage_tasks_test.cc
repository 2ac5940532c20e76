// The usage events and the function explanations against the local web-API
// server: the event body's golden (members in order, the user id a number,
// the product id and the check number texts), texts with quotes staying
// JSON, the event really reaching the usage-log service without a result,
// the explanation reply's table and the link opened only for its own
// request and only over http or https.
#include <json/reader.h>

#include <memory>
#include <string>
#include <vector>

#include "app/webapi/tests/market_test_util.h"
#include "app/webapi/tests/operation_calls.h"
#include "app/webapi/web_rules.h"
#include "edition/edition.h"
#include "platform/sysapi/encoding.h"
#include "qnet/signed_in_user.h"

namespace market_test {
namespace {

using wapi_test::Envelope;

// Each field set here has a value of its own, so two swapped members would show in the golden
// text. Tests that need other texts change their own copy.
DataWapi::UsageIdentity Someone() {
  DataWapi::UsageIdentity who;
  who.centralToken = "tok-123";
  who.userId = 77;
  who.productId = 12;
  who.deviceId = "AABBCCDDEEFF";
  who.os = "linux 6.1";
  who.productVersion = "1.2.3";
  return who;
}

// The parse is bounded by the text's own length, so it needs no terminating zero. The reader's
// messages are dropped and only success or failure is reported.
bool ParseJson(const std::string& text, Json::Value* out) {
  Json::CharReaderBuilder builder;
  std::string errors;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  return reader->parse(text.data(), text.data() + text.size(), out, &errors);
}

// A list of JSON members without the surrounding braces, which is the form BuildBuriedPointBody
// takes. The uneven spaces belong to the input: the golden text has none of them, while the space
// inside the startTime value stays.
const char kOnline[] =
    " \"eventInfo\": {\"eventId\": \"id-1\", \"eventType\": \"start\", \"startTime\":\"2026-12-18 "
    "09:30:00\", \"moduleCode\" : \"user\", \"eventCode\" : \"online\"} ";

TEST(UsageEventBodyTest, GoldenWithTheMembersInOrder) {
  std::string body;
  ASSERT_TRUE(DataWapi::BuildBuriedPointBody(kOnline, Someone(), &body));
  // Compared as one text rather than parsed, so member order, the quotes around 12, the lack of
  // quotes around 77 and the closing newline all count. The check number is asked from
  // edition::CodeText(), so the expectation follows that value.
  EXPECT_EQ(
      "{\"centralToken\":\"tok-123\",\"userId\":77,\"deviceId\":\"AABBCCDDEEFF\","
      "\"deviceInfo\":{\"deviceType\":\"pc\",\"os\":\"linux 6.1\"},"
      "\"networkInfo\":{\"clientIp\":\"\"},"
      "\"appInfo\":{\"productType\":\"vska_pc\",\"productId\":\"12\","
      "\"productVersion\":\"1.2.3\",\"checkcode\":\"" +
          edition::CodeText() +
          "\"},"
          "\"eventInfo\":{\"eventId\":\"id-1\",\"eventType\":\"start\",\"startTime\":\"2026-12-18 "
          "09:30:00\",\"moduleCode\":\"user\",\"eventCode\":\"online\"}}\n",
      body);
}

// The pieces used to be pasted together: a quote in the system's name, or
// in a text of the event, made the body no JSON.
TEST(UsageEventBodyTest, QuotesStayJsonAndAFragmentThatIsNoJsonIsNotSent) {
  DataWapi::UsageIdentity who = Someone();
  who.os = "linux \"6.1\" \\ x";
  who.centralToken = "a\"b";
  // The event's Chinese texts go in as GBK and are expected back as UTF-8. The page name ends in
  // an escaped quote, which has to survive being parsed and written again.
  const std::string fragment = "\"eventInfo\":{\"pageName\":\"" + sysapi::Utf8ToGbk("龙虎席位") +
                               "\\\"\",\"timeCost\":\"12000\"},\"eventExtra\":{\"stockName\":\"" +
                               sysapi::Utf8ToGbk("浦发银行") + "\"}";
  std::string body;
  ASSERT_TRUE(DataWapi::BuildBuriedPointBody(fragment, who, &body));
  Json::Value root;
  ASSERT_TRUE(ParseJson(body, &root)) << body;
  EXPECT_EQ("linux \"6.1\" \\ x", root["deviceInfo"]["os"].asString());
  EXPECT_EQ("a\"b", root["centralToken"].asString());
  EXPECT_EQ("龙虎席位\"", root["eventInfo"]["pageName"].asString());  // UTF-8 in the body.
  EXPECT_EQ("浦发银行", root["eventExtra"]["stockName"].asString());
  // Three ways to be refused: a bare quote inside a value, a member name with no value, and a
  // complete object where a bare member list is wanted.
  for (const char* broken :
       {"\"eventInfo\": {\"pageName\": \"a\"b\"}", "\"eventInfo\":", "{\"eventInfo\":{}}"}) {
    SCOPED_TRACE(broken);
    std::string out;
    EXPECT_FALSE(DataWapi::BuildBuriedPointBody(broken, who, &out));
  }
}

class UsageTasksTest : public MarketTest {};

TEST_F(UsageTasksTest, TheEventIsSentAndNothingComesBack) {
  // SignedInUser is one object for the whole program, so an account left in it would reach later
  // tests. The last statement of this test puts an empty one back.
  SignedInUser::Account account;
  account.centralToken = L"tok-online";
  account.userId = 4242;
  account.productId = 3;
  SignedInUser::GetInstance()->SetAccount(account);
  ASSERT_TRUE(Route("/IDR_URL_BURIED_POINT_ADD_LOG", Envelope(1, Json::Value())));
  // Created before the event is sent, so a result that came at once would be caught as well.
  wapi_test::ResultCatcher durations("DurationStatistic");
  DataWapi::GetInstance()->BuriedPoint(kOnline);
  Json::Value log;
  // BuriedPoint gives the caller nothing to wait on, so the server's own log is polled while the
  // UI loop keeps running. The last log read stays in the variable for the checks below.
  ASSERT_TRUE(loops_.RunUntil([&] {
    log = wapi_test::Peers().sim->Log("/IDR_URL_BURIED_POINT_ADD_LOG");
    return log.size() > 0;
  }));
  EXPECT_EQ("POST", log[0]["method"].asString());
  EXPECT_EQ("application/json", Header(log, "Content-Type"));
  Json::Value body;
  ASSERT_TRUE(ParseJson(Body(log), &body)) << Body(log);
  EXPECT_EQ('\n', Body(log).back());
  EXPECT_EQ(4242, body["userId"].asInt());
  EXPECT_EQ("3", body["appInfo"]["productId"].asString());
  EXPECT_EQ(edition::CodeText(), body["appInfo"]["checkcode"].asString());
  EXPECT_EQ("online", body["eventInfo"]["eventCode"].asString());
  EXPECT_EQ("tok-online", body["centralToken"].asString());
  // The condition never holds, so the loop runs for the full 200 ms and a late result has time to
  // arrive before the catcher is checked.
  loops_.RunUntil([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_TRUE(durations.Results().empty());  // Fire and forget: no signal.

  // Text that is no JSON member list sends nothing.
  ASSERT_TRUE(Route("/IDR_URL_BURIED_POINT_ADD_LOG", Envelope(1, Json::Value())));
  DataWapi::GetInstance()->BuriedPoint("\"eventInfo\": {\"pageName\": \"a\"b\"}");
  loops_.RunUntil([] { return false; }, std::chrono::milliseconds(300));
  // A count of 0 also needs the first event's entry to be gone from the log by now. The 300 ms
  // before it give a wrongly sent request time to show up.
  EXPECT_EQ(0u, wapi_test::Peers().sim->Log("/IDR_URL_BURIED_POINT_ADD_LOG").size());
  SignedInUser::GetInstance()->SetAccount(SignedInUser::Account());
}

// The flag follows the envelope and the link follows the data: status 1 with data gives flag 1
// even when no link can be read from it, while status 0 or a missing data member gives flag 0. The
// first case sends its status as text, which counts like the number 1.
TEST_F(UsageTasksTest, ExplanationReaderTable) {
  DataWapi* wapi = DataWapi::GetInstance();
  struct Case {
    const char* name;
    Json::Value answer;
    int flag;
    std::string link;
  } const cases[] = {
      {"a link", Envelope("1", Parse(R"([{"link":"https://www.svc.vska.test/help/链接"}])")), 1,
       "https://www.svc.vska.test/help/链接"},
      {"an empty array", Envelope(1, List({})), 1, ""},
      {"a null first element", Envelope(1, Parse("[null]")), 1, ""},
      {"a null link", Envelope(1, Parse(R"([{"link":null}])")), 1, ""},
      {"data an object", Envelope(1, Parse(R"({"link":"https://x.test/"})")), 1, ""},
      {"no data", Envelope(1, Json::Value()), 0, ""},
      {"status 0", Envelope(0, List({})), 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = Exchange<data_wapi_signal::GetFunctionExplainInfoRsp>(
        data_wapi_signal::GetCommonSignals().sigGetFunctionExplainInfo, "/IDR_URL_FUNCTION_EXPLAIN",
        c.answer, [wapi] { return wapi->GetFunctionExplainInfo(L"PCSMLJ"); });
    ASSERT_TRUE(got.arrived);
    EXPECT_EQ(c.flag, got.flag);
    EXPECT_EQ(c.link, got.rsp.link);
    // The place code is the request's whole query and arrives unchanged.
    EXPECT_EQ("PLACE=PCSMLJ", Query(got.log));
    EXPECT_EQ("GET", got.log[0]["method"].asString());
  }
}

// Panels used to hand the link to the shell, whatever its scheme.
TEST(ExplainLinkTest, OnlyTheOwnAnswersHttpLinkOpens) {
  // Stands in for starting a program: it records the argument list and reports success, so the
  // list shows whether and how the opener would have run.
  std::vector<std::vector<std::string>> started;
  const mainpanel::SpawnFn spawn = [&](const std::vector<std::string>& argv) {
    started.push_back(argv);
    return true;
  };
  data_wapi_signal::GetFunctionExplainInfoRsp rsp;
  rsp.request.requestId = 9;
  rsp.link = "https://www.svc.vska.test/help/资金";
  // The arguments are the reply's flag, the id being waited for and the reply, which carries id 9.
  // Waiting for 8 is refused, and so is flag 0 with the right id.
  EXPECT_FALSE(mainpanel::OpenExplainLink(1, 8, rsp, spawn));  // Another request's answer.
  EXPECT_FALSE(mainpanel::OpenExplainLink(0, 9, rsp, spawn));
  EXPECT_TRUE(mainpanel::OpenExplainLink(1, 9, rsp, spawn));
  // Covers the two refusals as well: a start made by either would bring the count above 1.
  ASSERT_EQ(1u, started.size());
  // The link is an argument of its own with its Chinese characters unchanged, not part of a
  // command line.
  EXPECT_EQ((std::vector<std::string>{"xdg-open", "https://www.svc.vska.test/help/资金"}),
            started[0]);
  // Flag and id are right in each round, so the link alone causes the refusal: an empty text,
  // three other schemes, a space in the address, and http without a host.
  for (const char* bad : {"", "file:///etc/passwd", "javascript:alert(1)", "smb://host/x",
                          "https://host/a b", "http:///nohost"}) {
    SCOPED_TRACE(bad);
    rsp.link = bad;
    EXPECT_FALSE(mainpanel::OpenExplainLink(1, 9, rsp, spawn));
  }
  // Still the single start from before the loop, so a false return also means that nothing was
  // run.
  EXPECT_EQ(1u, started.size());
}

}  // namespace
}  // namespace market_test
