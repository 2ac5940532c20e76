// The sector money-flow and leader-model operations against the local
// web-API server: security ids named from the market store, the exact
// bounds of the block-stock request, the sorted trade days, the leader
// model's bodies and the real-time values.
#include <string>

#include "app/webapi/tests/market_test_util.h"

namespace market_test {
namespace {

using wapi_test::Envelope;

// Adds nothing to MarketTest; the separate name groups these tests while the fixture's set-up
// supplies the market store that the names come from.
class MFlowTasksTest : public MarketTest {};

// A block id carries the market in front of a six-digit code: 800885728 gives market 8 and code
// "885728", and 800000001 gives code "000001" with its zeros kept. The name is then looked up by
// the test's market list, because the answer itself holds only ids and values.
TEST_F(MFlowTasksTest, BlockHistoryNamesBlocksFromTheMarketList) {
  DataWapi* wapi = DataWapi::GetInstance();
  const auto send = [wapi] {
    // The date and section go in as numbers, yet the body checked below carries both as quoted
    // text. moneyType 2 is not an argument; it comes from the request maker.
    const BlockHisMFlowRequest r = wapi->MakeBlockHisMFlowRequest("1020", 20261218, 5);
    wapi->GetBlockHisMFlow(r);
    return r.requestId;
  };
  const auto got = Exchange<data_wapi_signal::GetBlockHisMFlowRsp>(
      data_wapi_signal::GetCommonSignals().sigGetBlockHisMFlow, "/IDR_URL_GET_BLOCK_HIS_MFLOW",
      Envelope(1, Parse(R"([{"blockId":800885728,"value":1.25e9},{"blockId":800000001},
          {"blockId":800885431,"value":-320000000}])")),
      send);
  ASSERT_EQ(1, got.flag);
  EXPECT_EQ("application/json", Header(got.log, "Content-Type"));
  EXPECT_EQ(
      "{\"blockTypeInt\":\"1020\",\"capSection\":\"5\",\"moneyType\":2,\"tradeDate\":\"20261218\"}"
      "\n",
      Body(got.log));
  EXPECT_EQ("1020", got.rsp.blockTypeInt);
  // Asserting the count stops the test here on a short answer, before blocks[0] to blocks[2] would
  // be read past the end.
  ASSERT_EQ(3u, got.rsp.blocks.size());
  EXPECT_EQ(8, got.rsp.blocks[0].market);
  EXPECT_EQ("885728", got.rsp.blocks[0].code);
  EXPECT_EQ(Gbk("半导体设备"), got.rsp.blocks[0].name);
  EXPECT_EQ(1.25e9, got.rsp.blocks[0].value);
  EXPECT_EQ("000001", got.rsp.blocks[1].code);
  EXPECT_EQ("", got.rsp.blocks[1].name);  // Not listed: kept, without a name.
  EXPECT_EQ(0.0, got.rsp.blocks[1].value);
  EXPECT_EQ(-3.2e8, got.rsp.blocks[2].value);
  // Status 1 with "data" null still succeeds here.
  const auto null_data = Exchange<data_wapi_signal::GetBlockHisMFlowRsp>(
      data_wapi_signal::GetCommonSignals().sigGetBlockHisMFlow, "/IDR_URL_GET_BLOCK_HIS_MFLOW",
      wapi_test::Answer(200, Parse(R"({"status":1,"data":null})")), send);
  EXPECT_EQ(1, null_data.flag);
  EXPECT_TRUE(null_data.rsp.blocks.empty());
}

// The bounds used to go out with six significant digits ("1.23457e+09"):
// another bound than the user set.
TEST_F(MFlowTasksTest, BlockStockBoundsAreSentExactly) {
  // Each case follows two bounds into the body. cir goes out unchanged, while net is multiplied by
  // 10000, so 12.5 becomes "125000" and 0.25 becomes "2500". The value 7654321 stands for no bound
  // and is sent as an empty string, not as a number.
  DataWapi* wapi = DataWapi::GetInstance();
  struct Case {
    const char* name;
    double cir;
    double net;
    const char* cir_text;
    const char* net_text;
  } const cases[] = {
      {"large", 1234567890.0, 12.5, "1234567890", "125000"},
      {"fractions", 0.1, 0.25, "0.1", "2500"},
      {"no bounds", 7654321.0, 7654321.0, "", ""},
  };
  for (const Case& c : cases) {
    // Adds the case name to a failure message, since the same assertions run for each row.
    SCOPED_TRACE(c.name);
    const auto got = Exchange<data_wapi_signal::GetBlockStockHisMFlowRsp>(
        data_wapi_signal::GetCommonSignals().sigGetBlockStockHisMFlow,
        "/IDR_URL_GET_BLOCK_STOCK_HIS_MFLOW",
        Envelope(1, Parse(R"([{"stockId":100600000,"value":8.1e7,"cirShare":2.35e11},
            {"stockId":200000001,"value":-5300000}])")),
        [&] {
          // The lambda captures by reference because it needs the bounds of the current case as
          // well as wapi.
          const HttpRequestInfo r = wapi->MakeBlockStockHisMFlowRequest(
              20261218, "885728", 3, "value", "desc", c.cir, c.net);
          wapi->PostGetBlockStockHisMFlow(r);
          return r.requestId;
        });
    ASSERT_EQ(1, got.flag);
    // The maker turns block code "885728" into the full id "800885728". tradeDate is a bare number
    // here, whereas the block history request quotes it, so the two bodies cannot share one
    // expected text.
    EXPECT_EQ(std::string("{\"blockId\":\"800885728\",\"capSection\":\"3\",\"gteCirShare\":\"") +
                  c.cir_text + "\",\"gteNetTurnover\":\"" + c.net_text +
                  "\",\"moneyType\":2,\"orderType\":\"value\",\"pageNum\":\"1\","
                  "\"pageSize\":\"600\",\"sortType\":\"desc\",\"tradeDate\":20261218}\n",
              Body(got.log));
    ASSERT_EQ(2u, got.rsp.stocks.size());
    EXPECT_EQ(Gbk("浦发银行"), got.rsp.stocks[0].name);
    EXPECT_EQ(2.35e11, got.rsp.stocks[0].cirShare);
    EXPECT_EQ(Gbk("平安银行"), got.rsp.stocks[1].name);
    // The second stock came without cirShare, and the missing number reads as 0 while the row is
    // kept.
    EXPECT_EQ(0.0, got.rsp.stocks[1].cirShare);
  }
  // The same null answer that succeeds for the block history has to fail here, which pins down the
  // difference between the two operations.
  const auto null_data = Exchange<data_wapi_signal::GetBlockStockHisMFlowRsp>(
      data_wapi_signal::GetCommonSignals().sigGetBlockStockHisMFlow,
      "/IDR_URL_GET_BLOCK_STOCK_HIS_MFLOW",
      wapi_test::Answer(200, Parse(R"({"status":1,"data":null})")), [wapi] {
        const HttpRequestInfo r =
            wapi->MakeBlockStockHisMFlowRequest(20261218, "885728", 3, "v", "d", 1, 1);
        wapi->PostGetBlockStockHisMFlow(r);
        return r.requestId;
      });
  EXPECT_EQ(0, null_data.flag);  // This one needs its list.
}

// The days are answered as 18, 16, 17 and must reach the receiver in ascending order. The flag
// passed to the maker sets the limit: true asks for "500" days and false for "5".
TEST_F(MFlowTasksTest, TradeDaysArriveSorted) {
  DataWapi* wapi = DataWapi::GetInstance();
  const auto send = [wapi] {
    const HttpRequestInfo r = wapi->MakeMFlowDayListRequest(true);
    wapi->PostGetMFlowDayList(r);
    return r.requestId;
  };
  const auto got = Exchange<data_wapi_signal::GetDayListRsp>(
      data_wapi_signal::GetCommonSignals().sigGetMFlowDayList, "/IDR_URL_GET_HIS_MFLOW_TRADE_DATE",
      Envelope(1, List({20261218, 20261216, 20261217})), send);
  ASSERT_EQ(1, got.flag);
  EXPECT_EQ("{\"limitSize\":\"500\",\"moneyType\":2}\n", Body(got.log));
  EXPECT_EQ((std::vector<int>{20261216, 20261217, 20261218}), got.rsp.days);
  // A null list under status 1 counts as a failure here, and the shorter request is checked from
  // the same exchange.
  const auto missing = Exchange<data_wapi_signal::GetDayListRsp>(
      data_wapi_signal::GetCommonSignals().sigGetMFlowDayList, "/IDR_URL_GET_HIS_MFLOW_TRADE_DATE",
      Envelope(1, Json::Value()), [wapi] {
        const HttpRequestInfo r = wapi->MakeMFlowDayListRequest(false);
        wapi->PostGetMFlowDayList(r);
        return r.requestId;
      });
  EXPECT_EQ(0, missing.flag);
  EXPECT_EQ("{\"limitSize\":\"5\",\"moneyType\":2}\n", Body(missing.log));
}

// Checks the operations that build and send in one call and return the request id directly, unlike
// the make-then-post pairs above.
TEST_F(MFlowTasksTest, LeaderModelBodiesAndValues) {
  DataWapi* wapi = DataWapi::GetInstance();
  struct Case {
    int tech;
    const char* body;
  } const cases[] = {
      {1, "{\"signalType\":4,\"techType\":1,\"tradeDate\":20261218}\n"},
      {2, "{\"techType\":2,\"tradeDate\":20261218}\n"},  // No signal type but for 1.
      {3, "{\"techType\":3,\"tradeDate\":20261218}\n"},
  };
  // The signal type 4 is passed for each tech type, so the bodies for 2 and 3 show that it is
  // dropped and not merely absent from the call.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tech);
    const auto got = Exchange<data_wapi_signal::GetLtmxStockPoolListRsp>(
        data_wapi_signal::GetCommonSignals().sigGetLtmxStockPoolList,
        "/IDR_URL_GET_LTMX_STOCK_POOL_LIST",
        Envelope(1, Parse(R"({"stockIdList":[100600000,200000001]})")),
        [&] { return wapi->GetLtmxStockPoolList(c.tech, 20261218, 4); });
    ASSERT_EQ(1, got.flag);
    EXPECT_EQ(c.body, Body(got.log));
    EXPECT_EQ((std::vector<int>{100600000, 200000001}), got.rsp.stockIdList);
  }
  // The data is a text instead of a list of dates. The result still reports success, so a receiver
  // must cope with an empty date list.
  const auto dates = Exchange<data_wapi_signal::GetLtmxStockEnterPoolDateListRsp>(
      data_wapi_signal::GetCommonSignals().sigGetLtmxStockEnterPoolDateList,
      "/IDR_URL_GET_LTMX_STOCK_ENTER_POOL_DATE_LIST", Envelope(1, Json::Value("x")),
      [wapi] { return wapi->GetLtmxStockEnterPoolDateList(100600000, 1); });
  EXPECT_EQ(1, dates.flag);  // Status 1 suffices.
  EXPECT_TRUE(dates.rsp.tradeDateList.empty());
  EXPECT_EQ("{\"stockId\":100600000,\"techType\":1}\n", Body(dates.log));

  // The date arrives as text and is converted to the number 20261218. Fields that are missing or
  // null become 0, so a receiver cannot tell them from a real zero.
  const auto gzzz = Exchange<data_wapi_signal::GetLtmxZbDataRealTimeGzzzRsp>(
      data_wapi_signal::GetCommonSignals().sigGetLtmxZbDataRealTimeGzzz,
      "/IDR_URL_GET_LTMX_ZB_DATA_REAL_TIME_GZZZ",
      Envelope(1, Parse(R"({"tradeDate":"20261218","rd":12500,"gr":8300,"m1":10400,"pu":null})")),
      [wapi] { return wapi->GetLtmxZbDataRealTimeGzzz(100600000); });
  ASSERT_EQ(1, gzzz.flag);
  EXPECT_EQ("{\"stockId\":100600000}\n", Body(gzzz.log));
  EXPECT_EQ(20261218, gzzz.rsp.tradeDate);
  EXPECT_EQ(12500, gzzz.rsp.rd);
  EXPECT_EQ(10400, gzzz.rsp.m1);
  EXPECT_EQ(0, gzzz.rsp.m2);  // Missing.
  EXPECT_EQ(0, gzzz.rsp.pu);  // Null.
  // Unreadable date text gives 0 without failing the answer, and the other fields are still
  // filled. redStart arrives as a plain number and is accepted as such.
  const auto qsqb = Exchange<data_wapi_signal::GetLtmxZbDataRealTimeQsqbRsp>(
      data_wapi_signal::GetCommonSignals().sigGetLtmxZbDataRealTimeQsqb,
      "/IDR_URL_GET_LTMX_ZB_DATA_REAL_TIME_QSQB",
      Envelope(1, Parse(R"({"tradeDate":"today","nx":1,"s":15300,"redStart":20261215})")),
      [wapi] { return wapi->GetLtmxZbDataRealTimeQsqb(100600000); });
  ASSERT_EQ(1, qsqb.flag);
  EXPECT_EQ(0, qsqb.rsp.tradeDate);  // Not digits.
  EXPECT_EQ(1, qsqb.rsp.nx);
  EXPECT_EQ(15300, qsqb.rsp.s);
  EXPECT_EQ(20261215, qsqb.rsp.redStart);
}

}  // namespace
}  // namespace market_test
