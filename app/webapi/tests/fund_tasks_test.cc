// The connect-fund operations and the constituents' hotness against the
// local web-API server: first entries kept per key, the south-bound trend
// rule, counts truncated (0 beyond the int range), fresh records per top
// stock and the request goldens.
#include <string>

#include "app/webapi/tests/market_test_util.h"

namespace market_test {
namespace {

using wapi_test::Envelope;

class FundTasksTest : public MarketTest {};

TEST_F(FundTasksTest, NetValueByMinuteKeepsTheFirstOfEachType) {
  DataWapi* wapi = DataWapi::GetInstance();
  // The null element is passed over without failing the reply. The second "sh" entry does not
  // replace the first, so upNum stays 1120 and the name is not 重复.
  const auto got = Exchange<data_wapi_signal::GetNetValMinuteRsp>(
      data_wapi_signal::GetCommonSignals().sigGetNetValMinute, "/IDR_URL_HSGT_NETVALMINUTE",
      Envelope("1", Parse(R"([{"dataType":"sh","upNum":1120,"indexName":"上证指数","priceChg":0.45},
          null,
          {"dataType":"sh","upNum":1,"indexName":"重复"},
          {"dataType":"sz","downNum":950}])")),
      [wapi] {
        const HttpRequestInfo r = wapi->MakeNetValMinuteRequest();
        wapi->PostGetNetValMinute(r);
        return r.requestId;
      });
  ASSERT_EQ(1, got.flag);
  EXPECT_EQ("GET", got.log[0]["method"].asString());
  // The request takes no parameters, so nothing follows the path.
  EXPECT_EQ("", Query(got.log));
  ASSERT_EQ(2u, got.rsp.byDataType.size());
  EXPECT_EQ(1120, got.rsp.byDataType.at("sh").upNum);
  EXPECT_EQ(Gbk("上证指数"), got.rsp.byDataType.at("sh").indexName);
  EXPECT_EQ(950, got.rsp.byDataType.at("sz").downNum);
  // The "sz" entry has no priceChg and must read 0, not the 0.45 of the entry before it.
  EXPECT_EQ(0.0, got.rsp.byDataType.at("sz").priceChg);
}

// The counts used to be truncated into an int whatever their size, which
// is undefined beyond the int range.
TEST_F(FundTasksTest, SouthBoundChangeTrendAndStocks) {
  DataWapi* wapi = DataWapi::GetInstance();
  // The types are compared with their case: "SZ2HK" is no key of the result, so the later "sz2hk"
  // entry with 150 is the first of its kind and is kept.
  const auto got = Exchange<data_wapi_signal::GetSnFundSouthDataRsp>(
      data_wapi_signal::GetCommonSignals().sigGetSnFundSouthInfo, "/IDR_URL_HSGT_SNFUND_SOUTH",
      Envelope("1", Parse(R"({
        "change":[{"type":"sh2hk","up":1e12,"chp":12.9,"down":-3.5,"dayNetAmtIn":2.31e9},
                  {"type":"sh2hk","up":1},{"type":"SZ2HK","up":2},{"type":"sz2hk","up":150}],
        "stock":[{"type":"sh2hk","stockCode":"00700","stockName":"腾讯控股","latest_price":388.2},
                 {"type":"hk2sh","stockCode":"600000"},
                 {"type":"sz2hk","stockCode":"03690"}],
        "trend":[{"type":"n2s","tradeDate":"2026-12-17","hBalance":1,"zBalance":2,"hNetFlowIn":3},
                 {"type":"n2s","tradeDate":"2026-12-18","hBalance":1,"zBalance":2,"hNetFlowIn":3,
                  "zNetFlowIn":null},
                 {"type":"s2n","hBalance":1,"zBalance":2,"hNetFlowIn":3,"zNetFlowIn":4}]})")),
      [wapi] {
        const HttpRequestInfo r = wapi->MakeSnFundSouthInfoRequest();
        wapi->GetSnFundSouthInfo(r);
        return r.requestId;
      });
  ASSERT_EQ(1, got.flag);
  ASSERT_EQ(2u, got.rsp.change.size());
  // The first entry keeps its place although its "up" cannot be represented. The second "sh2hk"
  // entry would have given 1, and the 0 checked next shows that it was not used.
  const auto& sh = got.rsp.change.at("sh2hk");
  EXPECT_EQ(0, sh.up);  // Beyond the int range.
  EXPECT_EQ(12, sh.chp);
  // -3.5 is cut toward zero to -3; rounding down would give -4.
  EXPECT_EQ(-3, sh.down);
  // This amount is beyond the int range too, but the field is a double, so it arrives whole.
  EXPECT_EQ(2.31e9, sh.dayNetAmtIn);
  EXPECT_EQ(150, got.rsp.change.at("sz2hk").up);
  // Stocks are sorted into two lists by their type. The "hk2sh" entry belongs to neither and is
  // dropped.
  ASSERT_EQ(1u, got.rsp.sh2hkStocks.size());
  EXPECT_EQ(2, got.rsp.sh2hkStocks[0].market);
  EXPECT_EQ(Gbk("腾讯控股"), got.rsp.sh2hkStocks[0].stockName);
  ASSERT_EQ(1u, got.rsp.sz2hkStocks.size());
  // A day without "zNetFlowIn" is not listed; a null one reads 0.
  ASSERT_EQ(1u, got.rsp.trend.size());
  EXPECT_EQ("2026-12-18", got.rsp.trend[0].tradeDate);
  EXPECT_EQ(0.0, got.rsp.trend[0].zNetFlowIn);
  EXPECT_EQ(3.0, got.rsp.trend[0].hNetFlowIn);
}

TEST_F(FundTasksTest, NorthBoundTopStocksStartFresh) {
  DataWapi* wapi = DataWapi::GetInstance();
  // The second "sh" stock carries nothing but its code. Records filled into one reused object
  // would show the amounts of the stock before it.
  const auto got = Exchange<data_wapi_signal::GetSnFundDataRsp>(
      data_wapi_signal::GetCommonSignals().sigGetSnFundDataInfo, "/IDR_URL_HSGT_SNFUNDDATA",
      Envelope(1, Parse(R"({"snNorthFundHistory":{"list":[]},"topStockMap":{
          "sh":[{"securityCode":"600519","dealAmt":2.17e9,"netBuyAmt":"3.21亿"},
                {"securityCode":"600000"}],
          "sz":[{"securityCode":"300750","closePrice":188.5}]}})")),
      [wapi] {
        const HttpRequestInfo r = wapi->MakeSnFundDataInfoRequest();
        wapi->GetSnFundDataInfo(r);
        return r.requestId;
      });
  ASSERT_EQ(1, got.flag);
  // An empty history list is a valid answer: the flag above is still 1.
  EXPECT_TRUE(got.rsp.snNorthFundHistory.empty());
  ASSERT_EQ(2u, got.rsp.topSh.size());
  // The market comes from the list a stock stands in, "sh" giving 1 and "sz" giving 0 below.
  EXPECT_EQ(1, got.rsp.topSh[0].market);
  EXPECT_EQ(2.17e9, got.rsp.topSh[0].dealAmt);
  // The net amount is a text with its unit and is passed on in GBK; it is not turned into a
  // number.
  EXPECT_EQ(Gbk("3.21亿"), got.rsp.topSh[0].netBuyAmt);
  EXPECT_EQ(0.0, got.rsp.topSh[1].dealAmt);  // Nothing of the stock before.
  EXPECT_EQ("", got.rsp.topSh[1].netBuyAmt);
  ASSERT_EQ(1u, got.rsp.topSz.size());
  EXPECT_EQ(0, got.rsp.topSz[0].market);
  // The same operation again, now with history and without "topStockMap": each part of the reply
  // may be missing without spoiling the other.
  const auto history = Exchange<data_wapi_signal::GetSnFundDataRsp>(
      data_wapi_signal::GetCommonSignals().sigGetSnFundDataInfo, "/IDR_URL_HSGT_SNFUNDDATA",
      Envelope(1, Parse(R"({"snNorthFundHistory":{"list":[
          {"tradeDate":20261218,"netValSh":8.5,"netValSz":-3.25}]}})")),
      [wapi] {
        const HttpRequestInfo r = wapi->MakeSnFundDataInfoRequest();
        wapi->GetSnFundDataInfo(r);
        return r.requestId;
      });
  ASSERT_EQ(1u, history.rsp.snNorthFundHistory.size());
  // 8.5 has an exact float value, so the field can be compared with ==. The sum was not sent and
  // is not worked out from its two parts; it reads 0.
  EXPECT_EQ(8.5f, history.rsp.snNorthFundHistory[0].netValSh);
  EXPECT_EQ(0.0f, history.rsp.snNorthFundHistory[0].netValSum);

  // A reply with "sh" alone succeeds, and the missing "sz" gives an empty list.
  const auto day = Exchange<data_wapi_signal::GetSDCJGRsp>(
      data_wapi_signal::GetCommonSignals().sigGetSDCJG, "/IDR_URL_HSGT_CJG",
      Envelope("1",
               Parse(R"({"sh":[{"securityCode":"600519","dealAmt":1.0},{"securityCode":"1"}]})")),
      [wapi] {
        const HttpRequestInfo r = wapi->MakeSDCJGRequest(20261218);
        wapi->PostGetSDCJG(r);
        return r.requestId;
      });
  ASSERT_EQ(1, day.flag);
  EXPECT_EQ("TRADEDATE=20261218", Query(day.log));
  ASSERT_EQ(2u, day.rsp.sh.size());
  // As with the top stocks above, the second record must not show the first one's amount of 1.0.
  EXPECT_EQ(0.0, day.rsp.sh[1].dealAmt);
  EXPECT_TRUE(day.rsp.sz.empty());
  const auto no_data = Exchange<data_wapi_signal::GetSDCJGRsp>(
      data_wapi_signal::GetCommonSignals().sigGetSDCJG, "/IDR_URL_HSGT_CJG",
      Envelope("1", Json::Value()), [wapi] {
        const HttpRequestInfo r = wapi->MakeSDCJGRequest(20261218);
        wapi->PostGetSDCJG(r);
        return r.requestId;
      });
  // A good status without any data is a failure, unlike data that lacks one of the lists.
  EXPECT_EQ(0, no_data.flag);
}

TEST_F(FundTasksTest, ConstituentHotness) {
  DataWapi* wapi = DataWapi::GetInstance();
  // Both exchanges below send this same request, so the different flags come from the answers
  // alone.
  const auto send = [wapi] {
    const HttpRequestInfo r = wapi->MakeBlockConstituentStockHotRequest("885728");
    wapi->PostGetBlockConstituentStockHot(r);
    return r.requestId;
  };
  // The market is read from the block id: 100600000 gives 1 and 200000001 gives 0. The second
  // entry leaves out its code to show the default text.
  const auto got = Exchange<data_wapi_signal::GetBlockConstituentStockHotRsp>(
      data_wapi_signal::GetCommonSignals().sigGetBlockConstituentStockHot,
      "/IDR_URL_GET_BLOCK_CONSTITUENT_STOCK_HOT",
      Envelope(1, Parse(R"([{"blockId":100600000,"blockCode":"600000","blockHotValue":95.6},
          {"blockId":200000001,"blockHotValue":1e12}])")),
      send);
  ASSERT_EQ(1, got.flag);
  // The caller passes only the block code; the limit of 20 is added by the request builder.
  EXPECT_EQ("BLOCKCODE=885728&LIMIT=20", Query(got.log));
  ASSERT_EQ(2u, got.rsp.blocks.size());
  EXPECT_EQ(1, got.rsp.blocks[0].market);
  // 95.6 is cut, not rounded to 96.
  EXPECT_EQ(95, got.rsp.blocks[0].blockHotValue);
  EXPECT_EQ(0, got.rsp.blocks[1].market);
  // A missing text reads "--" here, where other replies in these tests give an empty text.
  EXPECT_EQ("--", got.rsp.blocks[1].blockCode);
  // 1e12 does not fit an int, so the value reads 0 while the entry itself stays in the list.
  EXPECT_EQ(0, got.rsp.blocks[1].blockHotValue);
  EXPECT_EQ("--", got.rsp.blocks[1].auxText1);
  // Status 0: the frame's rule, a failure.
  const auto refused = Exchange<data_wapi_signal::GetBlockConstituentStockHotRsp>(
      data_wapi_signal::GetCommonSignals().sigGetBlockConstituentStockHot,
      "/IDR_URL_GET_BLOCK_CONSTITUENT_STOCK_HOT", Envelope(0, List({})), send);
  EXPECT_EQ(0, refused.flag);
}

}  // namespace
}  // namespace market_test
