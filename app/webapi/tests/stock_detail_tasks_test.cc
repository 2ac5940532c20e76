// The single-stock page's lists against the local web-API server: the
// block trades and the top holders read from their fixtures, the reading
// rules of absent and null members, and the order of the holder groups.
#include <gtest/gtest.h>

#include <json/value.h>

#include <string>
#include <vector>

#include "app/webapi/data_wapi.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "base/param_builder.h"
#include "platform/sysapi/encoding.h"

namespace {

using wapi_test::Peers;

// Collects the results of both operations under test. Both slots append to the same flags vector,
// while each record goes to the vector of its own kind, so a test can look at the latest flag
// without knowing which operation produced it.
class Receiver : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  void OnTrades(int flag, const data_wapi_signal::GetBlockTradeListRsp& rsp) {
    flags.push_back(flag);
    trades.push_back(rsp);
  }
  void OnHolders(int flag, const data_wapi_signal::GetStockHolderListRsp& rsp) {
    flags.push_back(flag);
    holders.push_back(rsp);
  }
  // One entry per result of either kind, in arrival order. Its size is the count Ask waits on, so
  // a further slot must push a flag too or Ask would not notice its result.
  std::vector<int> flags;
  std::vector<data_wapi_signal::GetBlockTradeListRsp> trades;
  std::vector<data_wapi_signal::GetStockHolderListRsp> holders;
};

class StockDetailTasksTest : public ::testing::Test {
 protected:
  // The signal hub is shared beyond this fixture, so each connection made here has its counterpart
  // in TearDown. If the check of the server fails, gtest skips the test body but still runs
  // TearDown.
  void SetUp() override {
    ASSERT_TRUE(Peers().sim->ok());
    wapi_test::ResetPeers();
    auto& hub = data_wapi_signal::GetCommonSignals();
    hub.sigGetBlockTradeList.connect(&receiver_, &Receiver::OnTrades);
    hub.sigGetStockHolderList.connect(&receiver_, &Receiver::OnHolders);
  }
  void TearDown() override {
    auto& hub = data_wapi_signal::GetCommonSignals();
    hub.sigGetBlockTradeList.disconnect(&receiver_);
    hub.sigGetStockHolderList.disconnect(&receiver_);
    wapi_test::ResetPeers();
  }

  // Routes |key| to |fixture| (a name, or an inline answer) and runs |task|
  // on a request for "600000".
  template <class Task>
  HttpRequestInfo Ask(const wchar_t* key, const Json::Value& fixture, Task task) {
    Json::Value order;
    order["route"] = "/" + sysapi::WideToUtf8(key);
    // A JSON string is taken as a fixture name and any other value as the answer itself, so an
    // answer that is a bare string cannot be given inline.
    order[fixture.isString() ? "fixture" : "inline"] = fixture;
    EXPECT_TRUE(Peers().sim->Control(order));
    miscutil::ParamBuilder params;
    params.SetParam(L"STOCKCODE", L"600000");
    DataWapi* wapi = DataWapi::GetInstance();
    const HttpRequestInfo request = wapi->NewRequest(key, &params, false);
    // Taken before the task is scheduled, so a result that comes at once still counts. With two
    // results already collected, want is 3 and the wait ends at the third.
    const size_t want = receiver_.flags.size() + 1;
    // The lambda holds copies of request and task, so it stays valid even if the wait below gives
    // up and Ask returns before the task has run.
    wapi->Schedule([wapi, request, task] { (wapi->*task)(request); });
    EXPECT_TRUE(loops_.RunUntil([&] { return receiver_.flags.size() >= want; }));
    // Returned so that the caller can match the request id in the received record against the one
    // sent.
    return request;
  }

  wapi_test::AppLoopsEnv loops_;
  Receiver receiver_;
};

TEST_F(StockDetailTasksTest, BlockTradesAreReadInReplyOrder) {
  // The key chooses the route and the task chooses the reader, so the two must name the same
  // operation.
  const HttpRequestInfo request =
      Ask(L"IDR_URL_GET_BLOCKTRADE_KLINE", "GetBlockTradeList/ok", &DataWapi::DoGetBlockTradeList);
  ASSERT_EQ(1u, receiver_.trades.size());
  EXPECT_EQ(1, receiver_.flags.back());
  const auto& rsp = receiver_.trades.back();
  EXPECT_EQ(request.requestId, rsp.request.requestId);
  EXPECT_EQ(3, rsp.total);
  EXPECT_EQ(200, rsp.size);
  ASSERT_EQ(3u, rsp.items.size());
  EXPECT_EQ(L"2026-12-18 00:00:00", rsp.items[0].tradeDate);
  EXPECT_EQ(2, rsp.items[0].premiunRatioType);
  EXPECT_DOUBLE_EQ(-0.0115, rsp.items[0].premiunRatio);
  EXPECT_EQ(1250000, rsp.items[0].dealVolume);
  EXPECT_EQ(L"华信证券上海浦东新区营业部", rsp.items[0].sellerName);
  // A volume written as a float, null numbers and a null seller.
  EXPECT_EQ(560000, rsp.items[1].dealVolume);
  EXPECT_DOUBLE_EQ(0.0, rsp.items[1].changeRate);
  EXPECT_EQ(L"", rsp.items[1].sellerName);
  EXPECT_EQ(3, rsp.items[2].premiunRatioType);
  EXPECT_EQ(Peers().sim->Log("/IDR_URL_GET_BLOCKTRADE_KLINE").size(), 1u);
}

TEST_F(StockDetailTasksTest, BlockTradesWithoutDataFail) {
  Json::Value answer;
  // Status 1 with no "data" member: the status is good, so the failure comes from the missing
  // data. A result is still emitted, otherwise Ask would report a wait that ran out.
  answer["body"]["status"] = 1;
  Ask(L"IDR_URL_GET_BLOCKTRADE_KLINE", answer, &DataWapi::DoGetBlockTradeList);
  EXPECT_EQ(0, receiver_.flags.back());
  EXPECT_TRUE(receiver_.trades.back().items.empty());
}

TEST_F(StockDetailTasksTest, HolderGroupsComeNewestFirst) {
  Ask(L"IDR_URL_STOCKHOLDER_LIST", "GetStockHolderList/ok", &DataWapi::DoGetStockHolderList);
  ASSERT_EQ(1u, receiver_.holders.size());
  EXPECT_EQ(1, receiver_.flags.back());
  const auto& groups = receiver_.holders.back().groups;
  // The member that is no array ("total") is no group.
  ASSERT_EQ(2u, groups.size());
  EXPECT_EQ(L"2026-09-30", groups[0].endDate);
  EXPECT_EQ(L"2026-06-30", groups[1].endDate);
  EXPECT_DOUBLE_EQ(61.37, groups[0].allHoldPct);
  EXPECT_DOUBLE_EQ(-1.5, groups[1].allInrDecPct);
  ASSERT_EQ(5u, groups[0].holders.size());
  const data_wapi_signal::StockHolderItem& top = groups[0].holders[0];
  // The value is above 2147483647, so the count has to pass through the reader as a 64-bit number.
  EXPECT_EQ(12345678901LL, top.holdNum);
  EXPECT_EQ(L"华信实业集团有限公司", top.name);
  // This field holds text despite its name: the reply's word arrives as it stands.
  EXPECT_EQ(L"增持", groups[0].holders[1].inrDecNum);
  // Kept as text, because a number would lose the leading zero and give 26.
  EXPECT_EQ(L"026", groups[0].holders[1].orgType);
  // A null organisation code is the no-value marker.
  EXPECT_EQ(87654321, groups[0].holders[2].orgCode);
  EXPECT_EQ(1002, groups[0].holders[1].orgCode);
}

// Replies the page cannot show fail whole: no list, a holder of the wrong
// type, a refused status; the record then holds no group at all.
TEST_F(StockDetailTasksTest, BadHolderRepliesFailWithoutGroups) {
  // A holder that reads well, so each case that uses it fails for its one deliberate defect and
  // not for the holder.
  Json::Value good_holder;
  good_holder["name"] = "华信实业集团有限公司";
  good_holder["endDate"] = "2026-09-30";
  good_holder["holdNum"] = 100;
  struct Case {
    const char* what;
    Json::Value answer;
  };
  std::vector<Case> cases;
  {
    Json::Value a;
    // The status is the text "1" here and the integer 1 in the next two cases; in all three it is
    // the data that makes the reply fail.
    a["body"]["status"] = "1";
    a["body"]["data"] = Json::Value();
    cases.push_back({"null data", a});
  }
  {
    Json::Value a;
    a["body"]["status"] = 1;
    a["body"]["data"] = "none";
    cases.push_back({"data no object", a});
  }
  {
    Json::Value a;
    a["body"]["status"] = 1;
    // The good holder comes before the bad one, so the empty result also shows that holders
    // already read are not handed over as a partial group.
    a["body"]["data"]["q3"].append(good_holder);
    a["body"]["data"]["q3"].append(7);
    cases.push_back({"a holder that is a number", a});
  }
  {
    Json::Value a;
    // The data would be readable, so the refusal rests on the status alone.
    a["body"]["status"] = 400003;
    a["body"]["message"] = "参数错误";
    a["body"]["data"]["q3"].append(good_holder);
    cases.push_back({"status 400003", a});
  }
  // Results pile up in the receiver over the cases, hence back() for the latest one and the case's
  // text in each failure message.
  for (const Case& c : cases) {
    Ask(L"IDR_URL_STOCKHOLDER_LIST", c.answer, &DataWapi::DoGetStockHolderList);
    EXPECT_EQ(0, receiver_.flags.back()) << c.what;
    EXPECT_TRUE(receiver_.holders.back().groups.empty()) << c.what;
  }
}

}  // namespace

namespace {

// The server's refusals as the page gets them: flag 0 and an empty record.
TEST_F(StockDetailTasksTest, RefusedAnswersFailWithEmptyRecords) {
  const struct {
    const char* fixture;
    bool holders;
  } kCases[] = {
      {"GetStockHolderList/status_0", true},
      {"GetStockHolderList/status_400003", true},
      {"GetBlockTradeList/status_0", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.fixture);
    if (c.holders) {
      // The fixture name turns into a JSON string value, which makes Ask send it as "fixture" and
      // not as an inline answer.
      Ask(L"IDR_URL_STOCKHOLDER_LIST", c.fixture, &DataWapi::DoGetStockHolderList);
      EXPECT_TRUE(receiver_.holders.back().groups.empty());
    } else {
      Ask(L"IDR_URL_GET_BLOCKTRADE_KLINE", c.fixture, &DataWapi::DoGetBlockTradeList);
      EXPECT_TRUE(receiver_.trades.back().items.empty());
    }
    EXPECT_EQ(0, receiver_.flags.back());
  }
}

}  // namespace
