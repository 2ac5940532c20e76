// The search server's day list against the local web-API server: the
// reader's table, the retry of failed exchanges through the response frame
// and the lines it logs.
#include <gtest/gtest.h>

#include <json/value.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/webapi/data_wapi.h"
#include "app/webapi/tests/wapi_test_util.h"

namespace {

using wapi_test::Peers;

// The same string Ask builds from its key, a slash and then the name, so the answers it serves and
// the log read back belong to one route.
constexpr char kPath[] = "/IDR_URL_GET_SEARCHSERVER_DATE_LIST";

// Keeps what the signals deliver. Both vectors grow by one in each call, so the last flag and the
// last response belong to the same answer.
class DayListReceiver : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  void On(int flag, const data_wapi_signal::GetDayListRsp& rsp) {
    flags.push_back(flag);
    rsps.push_back(rsp);
  }
  std::vector<int> flags;
  std::vector<data_wapi_signal::GetDayListRsp> rsps;
};

using wapi_test::Answer;
using wapi_test::Envelope;

// An HTTP 500 with a bare string as its body. The request is tried again after this, while an
// envelope with status 0 ends it.
Json::Value Failure() {
  return Answer(500, Json::Value("gateway"));
}

Json::Value Days(std::initializer_list<int> days) {
  Json::Value data;
  // Set even for no days. Otherwise Days({}) would be a null value, which the reply table expects
  // to give flag 0, not flag 1 with an empty list.
  data["dateList"] = Json::Value(Json::arrayValue);
  for (int day : days)
    data["dateList"].append(day);
  return data;
}

class DayListTest : public ::testing::Test {
 protected:
  // A fatal failure here skips the test body, so no test goes on without a working local server.
  void SetUp() override {
    ASSERT_TRUE(Peers().sim->ok());
    wapi_test::ResetPeers();
    data_wapi_signal::GetCommonSignals().sigGetSearchServerDayList.connect(&receiver_,
                                                                           &DayListReceiver::On);
  }
  void TearDown() override { wapi_test::ResetPeers(); }

  // Serves |answers| in turn (the last repeats) and asks once.
  bool Ask(const std::vector<Json::Value>& answers, const std::wstring& key, int size) {
    Json::Value order;
    // Narrows the key character by character, which works because the route names used here are
    // plain ASCII.
    order["route"] = std::string("/") + std::string(key.begin(), key.end());
    order["inline"] = Json::Value(Json::arrayValue);
    for (const Json::Value& a : answers)
      order["inline"].append(a);
    if (!Peers().sim->Control(order))
      return false;
    DataWapi* wapi = DataWapi::GetInstance();
    wapi->GetSearchServerDayList(wapi->DayListRequest(key, size));
    // The receiver still holds the answers of earlier calls, so the wait is for one more than it
    // has now. With two answers held, it ends at the third.
    const size_t want = receiver_.flags.size() + 1;
    return loops_.RunUntil([&] { return receiver_.flags.size() >= want; });
  }

  wapi_test::AppLoopsEnv loops_;
  // Declared after the loops and so destroyed before them.
  DayListReceiver receiver_;
};

// The trading days kept of an answer: only a last date after today goes
// (the list may end with the next trading day).
TEST(TradeDaysUpToTest, OnlyALastDateAfterTodayIsDropped) {
  struct Case {
    std::vector<int32_t> days;
    std::vector<int32_t> keep;
  };
  // Today is passed in as 20261220, so the results don't depend on the clock. A last date equal to
  // it stays, 20261221 goes, and a lone later date leaves an empty list.
  const Case kCases[] = {
      {{}, {}},
      {{20261218}, {20261218}},
      {{20261218, 20261220}, {20261218, 20261220}},
      {{20261218, 20261221}, {20261218}},
      {{20261221}, {}},
      {{20261219, 20261220, 20261221}, {20261219, 20261220}},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(c.keep, DataWapi::TradeDaysUpTo(c.days, 20261220));
}

// Flag 1 needs the number 1 as status and data that is not null; a missing or mistyped list then
// counts as no days. With flag 0 the days stay empty, even where the refused envelope carries a
// date.
TEST_F(DayListTest, ReplyTable) {
  struct Case {
    const char* name;
    std::vector<Json::Value> answers;
    int flag;
    std::vector<int> days;
    // Requests the server logged for the case, which tells a final answer (1) from a retried one
    // (3).
    int exchanges;
  };
  const Json::Value kNull;
  // The last case queues a good list behind three failures. A fourth attempt would fetch it and
  // turn the flag to 1 and the count to 4.
  const Case kCases[] = {
      {"out of order",
       {Envelope(1, Days({20240103, 20240101, 20240102}))},
       1,
       {20240101, 20240102, 20240103},
       1},
      {"empty list", {Envelope(1, Days({}))}, 1, {}, 1},
      {"data without a list", {Envelope(1, Json::Value(Json::objectValue))}, 1, {}, 1},
      {"list of another type",
       {Envelope(1,
                 [] {
                   Json::Value d;
                   d["dateList"] = "20240101";
                   return d;
                 }())},
       1,
       {},
       1},
      {"no data", {Envelope(1, kNull)}, 0, {}, 1},
      // A refusal is an answer: it is not tried again.
      {"status 0", {Envelope(0, Days({20240101}))}, 0, {}, 1},
      {"status as text", {Envelope("1", Days({20240101}))}, 0, {}, 1},
      {"two failures, then the list",
       {Failure(), Failure(), Envelope(1, Days({20240105, 20240104}))},
       1,
       {20240104, 20240105},
       3},
      {"three failures",
       {Failure(), Failure(), Failure(), Envelope(1, Days({20240101}))},
       0,
       {},
       3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The request counts below are per case, so the log must start empty. Otherwise the second
    // case would count 2 exchanges, not 1.
    ASSERT_TRUE(Peers().sim->Reset());
    ASSERT_TRUE(Ask(c.answers, L"IDR_URL_GET_SEARCHSERVER_DATE_LIST", 500));
    EXPECT_EQ(c.flag, receiver_.flags.back());
    EXPECT_EQ(c.days, receiver_.rsps.back().days);
    EXPECT_EQ(static_cast<unsigned>(c.exchanges), Peers().sim->Log(kPath).size());
  }
}

TEST_F(DayListTest, TheTradeDayListAsksItsSizeAndKeepsTheRequest) {
  ASSERT_TRUE(Ask({Envelope(1, Days({20240102, 20240101}))}, L"IDR_URL_GET_TRADE_DATE_LIST", 1000));
  EXPECT_EQ(1, receiver_.flags.back());
  const Json::Value log = Peers().sim->Log("/IDR_URL_GET_TRADE_DATE_LIST");
  ASSERT_EQ(1u, log.size());
  EXPECT_EQ("GET", log[0]["method"].asString());
  EXPECT_EQ("SIZE=1000", log[0]["query"].asString());
  EXPECT_NE(0, receiver_.rsps.back().request.requestId);
  EXPECT_EQ(receiver_.rsps.back().request.url.find(L"SIZE=1000") != std::wstring::npos, true);
}

// The screen's sized list: "SIZE" as asked, the days in reply order.
TEST_F(DayListTest, TheSpecifiedSizeListKeepsTheReplyOrder) {
  // SetUp connects the receiver to the other day list signal, so this one needs its own
  // connection.
  data_wapi_signal::GetCommonSignals().sigGetSpecifiedSizeSearchServerDayList.connect(
      &receiver_, &DayListReceiver::On);
  Json::Value order;
  // Ordered by hand because Ask sends the other request.
  order["route"] = kPath;
  order["inline"] = Envelope(1, Days({20240103, 20240101}));
  ASSERT_TRUE(Peers().sim->Control(order));
  const int64_t id = DataWapi::GetInstance()->GetSpecifiedSizeSearchServerDayList(5);
  ASSERT_TRUE(loops_.RunUntil([&] { return !receiver_.flags.empty(); }));
  EXPECT_EQ(1, receiver_.flags.back());
  EXPECT_EQ(id, receiver_.rsps.back().request.requestId);
  // 20240103 stays ahead of 20240101 here, whereas the reply table expects its days sorted
  // upwards.
  EXPECT_EQ((std::vector<int>{20240103, 20240101}), receiver_.rsps.back().days);
  const Json::Value log = Peers().sim->Log(kPath);
  ASSERT_EQ(1u, log.size());
  EXPECT_EQ("SIZE=5", log[0]["query"].asString());
  data_wapi_signal::GetCommonSignals().sigGetSpecifiedSizeSearchServerDayList.disconnect(
      &receiver_);
}

// Only the last of the failed exchanges logs its line.
TEST_F(DayListTest, RetriedFailuresLogOnceAfterTheLast) {
  for (bool third_succeeds : {true, false}) {
    SCOPED_TRACE(third_succeeds ? "third succeeds" : "third fails");
    ASSERT_TRUE(Peers().sim->Reset());
    // A new capture in each pass, so the lines of one pass are not counted in the other.
    qnet::http::testing::LogCapture capture;
    // Ask succeeds in both passes, since a request that fails for good still signals its answer,
    // with flag 0.
    ASSERT_TRUE(
        Ask({Failure(), Failure(), third_succeeds ? Envelope(1, Days({20240101})) : Failure()},
            L"IDR_URL_GET_SEARCHSERVER_DATE_LIST", 5));
    int lines = 0;
    for (const std::string& line : capture.Lines())
      lines += line.find("DataWapi::DoGetSearchServerDayList | 数据获取失败，500, ") !=
               std::string::npos;
    // Two failures before a success leave no line, and three failures leave one, not three.
    EXPECT_EQ(third_succeeds ? 0 : 1, lines);
  }
}

}  // namespace
