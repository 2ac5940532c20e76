// The comparison of two stocks against the local web-API server: the rows
// each reply key gives, the two stocks told apart by their ids, and the
// envelope rules (a reply of another shape still succeeds with no rows).
#include <gtest/gtest.h>

#include <json/value.h>

#include <map>
#include <string>
#include <vector>

#include "app/webapi/data_wapi.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "platform/sysapi/encoding.h"

namespace {

using wapi_test::Envelope;
using wapi_test::Peers;

constexpr char kPath[] = "/IDR_URL_STOCK_COMPARE";
// The two ids must differ, because rows are assigned to a stock by id and not by position.
constexpr int kFirst = 100600000;
constexpr int kSecond = 200000001;

class CompareReceiver : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  void On(int flag, const data_wapi_signal::GetStockCompareRsp& rsp) {
    flags.push_back(flag);
    rsps.push_back(rsp);
  }
  std::vector<int> flags;
  std::vector<data_wapi_signal::GetStockCompareRsp> rsps;
};

Json::Value Stock(int id, const Json::Value& fields) {
  // Works on a copy, so one |fields| value can serve several stocks. The id is written last and
  // replaces any "stockId" already in it.
  Json::Value s = fields.isNull() ? Json::Value(Json::objectValue) : fields;
  s["stockId"] = id;
  return s;
}

Json::Value Pair(const Json::Value& a, const Json::Value& b) {
  Json::Value data(Json::arrayValue);
  data.append(a);
  data.append(b);
  return data;
}

// Labels and values back to wide texts.
std::map<std::wstring, std::wstring> Wide(const std::map<std::string, std::string>& rows) {
  // The response maps hold GBK bytes, while the expected tables are wide literals, so both labels
  // and values are converted before comparing.
  std::map<std::wstring, std::wstring> out;
  for (const auto& [label, value] : rows)
    out[sysapi::GbkToWide(label)] = sysapi::GbkToWide(value);
  return out;
}

class StockCompareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Peers().sim->ok());
    wapi_test::ResetPeers();
    data_wapi_signal::GetCommonSignals().sigGetStockCompare.connect(&receiver_,
                                                                    &CompareReceiver::On);
  }
  void TearDown() override {
    // Disconnecting before the peers are reset keeps anything emitted during the reset out of
    // receiver_.
    data_wapi_signal::GetCommonSignals().sigGetStockCompare.disconnect(&receiver_);
    wapi_test::ResetPeers();
  }

  bool Ask(const Json::Value& answer) {
    Json::Value order;
    order["route"] = kPath;
    order["inline"] = answer;
    // The server is not reset here, so a test that asks more than once does that itself before
    // each call.
    if (!Peers().sim->Control(order))
      return false;
    DataWapi* wapi = DataWapi::GetInstance();
    HttpRequestInfo request;
    // This call takes a request filled in by the caller, so the id and the URL are both set before
    // it is made.
    request.requestId = wapi->AllocTaskId();
    request.url = wapi->UrlTemplate(L"IDR_URL_STOCK_COMPARE");
    wapi->GetStockCompare(request, kFirst, kSecond);
    const size_t want = receiver_.flags.size() + 1;
    // False means no new result came. Callers assert on it before they use back() on the vectors.
    return loops_.RunUntil([&] { return receiver_.flags.size() >= want; });
  }

  wapi_test::AppLoopsEnv loops_;
  CompareReceiver receiver_;
};

TEST_F(StockCompareTest, EachKeyGivesItsRow) {
  // Counts drop their fraction, so 3.9 shows as 3. The amount 123456789 is shown in units of 100
  // million with two decimals, 1.23. The date 20260105 loses its leading zeros, and the rate 0.125
  // gets a percent sign without being multiplied by 100. Zero and null keep their row with "--" as
  // the value.
  Json::Value a;
  a["cirHolderNum"] = 12;
  a["cirHolderOrgNum"] = 0;
  a["cirHolderPersonNum"] = Json::Value();  // null counts as 0
  a["warrenBuffetNum"] = 3.9;
  a["warrenBuffetHld"] = 123456789.0;
  a["onlistNum"] = 2;
  a["newTradeDate"] = 20260105;
  a["incrValue"] = 0;
  a["incrIdentity"] = "董事";
  a["incrHlRate"] = 0.125;
  // A negative count reads like zero, so -1 gives "--". The amount 700000 falls in the units of
  // ten thousand and shows as 70. "unknownKey" gives no row, which is why nine keys lead to eight
  // expected rows.
  Json::Value b;
  b["operateBranchNum"] = 4;
  b["bestBranchNum"] = 1;
  b["bestBranchOperateNum"] = 7;
  b["incrNum"] = 5;
  b["decrNum"] = -1;
  b["newTradeDate"] = 0;
  b["incrHlRate"] = 0;
  b["warrenBuffetHld"] = 700000;
  b["unknownKey"] = 9;
  // The second stock first: rows go by the ids.
  ASSERT_TRUE(Ask(Envelope(1, Pair(Stock(kSecond, b), Stock(kFirst, a)))));
  ASSERT_EQ(1, receiver_.flags.back());
  const std::map<std::wstring, std::wstring> first{
      {L"私募家数(总私募数)", L"12家"}, {L"阳光私募", L"--"},           {L"个人私募", L"--"},
      {L"牛散持股情况", L"3家"},        {L"牛散持股金额", L"1.23亿元"}, {L"股票上榜次数", L"2次"},
      {L"最新上榜日", L"2026年1月5日"}, {L"增持金额", L"--"},           {L"增持身份", L"董事"},
      {L"增持股数占比", L"0.125%"},
  };
  const std::map<std::wstring, std::wstring> second{
      {L"操作席位", L"4家"},    {L"知名游资个数", L"1家"},    {L"知名游资操作个数", L"7次"},
      {L"增持次数", L"5次"},    {L"减持次数", L"--"},         {L"最新上榜日", L"--"},
      {L"增持股数占比", L"--"}, {L"牛散持股金额", L"70万元"},
  };
  // Whole maps are compared, so an extra row fails as surely as a missing or wrong one. Keys
  // absent from a stock must therefore give no row, not a "--" one.
  EXPECT_EQ(first, Wide(receiver_.rsps.back().firstStock));
  EXPECT_EQ(second, Wide(receiver_.rsps.back().secondStock));
  // Both stocks come from a single request.
  EXPECT_EQ(1u, Peers().sim->Log(kPath).size());
}

TEST_F(StockCompareTest, RepliesOfAnotherShapeGiveNoRows) {
  // With a single known key, a matched stock has exactly one row, so a count of 1 or 0 tells
  // whether it was matched.
  Json::Value one;
  one["onlistNum"] = 2;
  // The first two elements would be a valid pair, so only the third can be the reason for getting
  // no rows.
  Json::Value three = Pair(Stock(kFirst, one), Stock(kSecond, one));
  three.append(Stock(kFirst, one));
  // With id 7 in place of the second stock, the first keeps its row and the second gets none,
  // still with flag 1. A status of "1" as text counts as success. HTTP 500 gives flag 0 and no
  // rows although its body is a valid pair.
  struct Case {
    const char* name;
    Json::Value answer;
    int flag;
    size_t first_rows, second_rows;
  } const cases[] = {
      {"both stocks", Envelope(1, Pair(Stock(kFirst, one), Stock(kSecond, one))), 1, 1, 1},
      {"status as text", Envelope("1", Pair(Stock(kFirst, one), Stock(kSecond, one))), 1, 1, 1},
      {"another id", Envelope(1, Pair(Stock(kFirst, one), Stock(7, one))), 1, 1, 0},
      {"three elements", Envelope(1, three), 1, 0, 0},
      {"one element",
       Envelope(1,
                [&] {
                  Json::Value d(Json::arrayValue);
                  d.append(Stock(kFirst, one));
                  return d;
                }()),
       1, 0, 0},
      {"no data", Envelope(1, Json::Value()), 1, 0, 0},
      {"data not an array", Envelope(1, Json::Value("x")), 1, 0, 0},
      {"HTTP 500", Envelope(1, Pair(Stock(kFirst, one), Stock(kSecond, one)), 500), 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case places its own answer on the same route, so the previous one is cleared first.
    ASSERT_TRUE(Peers().sim->Reset());
    ASSERT_TRUE(Ask(c.answer));
    EXPECT_EQ(c.flag, receiver_.flags.back());
    EXPECT_EQ(c.first_rows, receiver_.rsps.back().firstStock.size());
    EXPECT_EQ(c.second_rows, receiver_.rsps.back().secondStock.size());
  }
}

}  // namespace
