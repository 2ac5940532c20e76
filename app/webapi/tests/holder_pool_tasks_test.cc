// The holder pool operations against the local web-API server: the
// top-ten holders and the seasons under the frame's rule (status 1 only),
// the base information's two sections, the holdings truncated into 64 bits
// (0 beyond them), the paging flags, and the private-fund change detail
// sorted by its one-character status.
#include <string>

#include "app/webapi/tests/market_test_util.h"

namespace market_test {
namespace {

using data_wapi_signal::GetCommonSignals;
using data_wapi_signal::kSmChangeNoValue;
using wapi_test::Envelope;

// Adds nothing to MarketTest; it only gives these tests a suite name of their own.
class HolderPoolTasksTest : public MarketTest {};

TEST_F(HolderPoolTasksTest, TopTenAndSeasonsSucceedOnlyOnStatusOne) {
  DataWapi* wapi = DataWapi::GetInstance();
  // Every call replays the same request and varies only the server's answer, so a change of flag
  // or rows between calls can come only from the envelope. The request is built first and posted
  // separately; its requestId is handed back so that the reply can be matched to it.
  auto top10 = [&](const Json::Value& answer) {
    return Exchange<data_wapi_signal::GetStockTop10HoldersRsp>(
        GetCommonSignals().sigGetLastSeasonTop10Holders, "/IDR_URL_GET_SM_STOCK_TOP10_HOLDERS",
        answer, [wapi] {
          // The period goes in as GBK but leaves as percent-encoded UTF-8: 年 becomes %E5%B9%B4 in
          // the query checked below. The stock id joins a market digit and a six-digit code.
          const HttpRequestInfo r =
              wapi->MakeLastSeasonTop10HoldersRequest(100600000, Gbk("2026年三季报"));
          wapi->PostGetLastSeasonTop10Holders(r);
          return r.requestId;
        });
  };
  // The first row is whole, the second has a fractional holding and an isRetail above 1, and the
  // third carries nothing but its stockId, so its other fields show the defaults.
  const Json::Value three = Parse(R"([
      {"stockId":100600000,"name":"上海国际集团有限公司","orgCode":80001,"holdNum":6331322671,"isRetail":0},
      {"stockId":200000001,"name":"陈建国","holdNum":58800000.5,"isRetail":3},
      {"stockId":100600519}])");
  const auto got = top10(Envelope("1", three));
  ASSERT_EQ(1, got.flag);
  EXPECT_EQ("STOCKID=100600000&DATE=2026%E5%B9%B4%E4%B8%89%E5%AD%A3%E6%8A%A5", Query(got.log));
  // An assertion that stops the test, because the lines after it index the rows and would read
  // past the end of a shorter list.
  ASSERT_EQ(3u, got.rsp.items.size());
  // 100600000 splits into leading digit 1 for market 1 and the remaining "600000" as the code.
  // 200000001 gives market 0 and "000001", so the code is text that must keep its leading zeros.
  EXPECT_EQ(1, got.rsp.items[0].market);
  EXPECT_EQ("600000", got.rsp.items[0].stockCode);
  // 6331322671 is above 4294967295, so a 32-bit field would lose it.
  EXPECT_EQ(6331322671, got.rsp.items[0].holdNum);
  EXPECT_FALSE(got.rsp.items[0].isRetail);
  EXPECT_EQ(0, got.rsp.items[1].market);
  EXPECT_EQ("000001", got.rsp.items[1].stockCode);
  // 58800000.5 is dropped to 0 here, not cut to 58800000. The position and trade operations tested
  // further down truncate such a number instead, so the two readers are not interchangeable.
  EXPECT_EQ(0, got.rsp.items[1].holdNum);  // Not a JSON integer.
  // The row sends 3, so a number other than 1 also reads as true.
  EXPECT_TRUE(got.rsp.items[1].isRetail);
  EXPECT_EQ(0, got.rsp.items[2].orgCode);
  // The frame's rule stands: another status is a failure, with nothing.
  const auto refused = top10(Envelope(0, three));
  // The refused envelope carries the same three rows, so the empty list shows that a refusal
  // discards data that was there to be read.
  EXPECT_EQ(0, refused.flag);
  EXPECT_TRUE(refused.rsp.items.empty());
  // Null data with status 1 is still a success, and the status counts both as the number 1 and as
  // the text "1" used above.
  EXPECT_EQ(1, top10(Envelope(1, Json::Value())).flag);

  auto seasons = [&](const Json::Value& answer) {
    return Exchange<data_wapi_signal::GetCirHolderSeasonsRsp>(
        GetCommonSignals().sigGetCirHolderSeasons, "/IDR_URL_GET_CIRHOLDER_QUARTER", answer,
        [wapi] {
          const HttpRequestInfo r = wapi->MakeCirHolderSeasonsRequest();
          wapi->GetCirHolderSeasons(r);
          return r.requestId;
        });
  };
  const auto two =
      seasons(Envelope(1, Parse(R"([{"YEAR":2026,"QUARTER":3},{"YEAR":2026,"QUARTER":2}])")));
  ASSERT_EQ(1, two.flag);
  // The caller passes no limit; the 8 comes from MakeCirHolderSeasonsRequest.
  EXPECT_EQ("LIMIT=8", Query(two.log));
  ASSERT_EQ(2u, two.rsp.seasons.size());
  // Quarter 3 was sent before quarter 2, and the reply's order is kept.
  EXPECT_EQ(3, two.rsp.seasons[0].quarter);
  EXPECT_EQ(2, two.rsp.seasons[1].quarter);
  EXPECT_EQ(0, seasons(Envelope("0", List({}))).flag);
}

TEST_F(HolderPoolTasksTest, BaseInformationNeedsBothSections) {
  DataWapi* wapi = DataWapi::GetInstance();
  auto base = [&](const Json::Value& answer) {
    return Exchange<data_wapi_signal::GetCirHolderBaseInfoRsp>(
        GetCommonSignals().sigGetCirHolderBaseInfo, "/IDR_URL_GET_CIRHOLDER_BASE_INFO", answer,
        [wapi] {
          const HttpRequestInfo r = wapi->MakeCirHolderBaseInfoRequest("80002");
          wapi->PostGetCirHolderBaseInfo(r);
          return r.requestId;
        });
  };
  // One industry appears twice (32, then 35), one ratio is null, and profitStat lacks some of its
  // members, so a single answer covers replacement, null and missing values.
  const Json::Value data = Parse(R"({"holder":{"holderName":"香港中央结算有限公司","orgCode":80002,
      "orgType":"境外机构","latestDeclareDate":"2026-10-30"},
      "stat":{"industryStat":[{"industry":"银行","weight":32},{"industry":"食品饮料","weight":21},
                              {"industry":"银行","weight":35}],
              "avgProfitRatio":0.127,"maxProfitRatio":null,
              "profitStat":{"negativeProfitRatio":18,"gtHundredProfitRatio":12}}})");
  // Both spellings of the status must lead to the same fully read reply, not merely to the same
  // flag.
  for (const Json::Value& status : {Json::Value(1), Json::Value("1")}) {
    const auto got = base(Envelope(status, data));
    ASSERT_EQ(1, got.flag);
    EXPECT_EQ("CODE=80002", Query(got.log));
    const auto& info = got.rsp.info;
    EXPECT_EQ(Gbk("香港中央结算有限公司"), info.holderName);
    EXPECT_EQ(80002, info.orgCode);
    // Three entries become two: the later 35 replaces the earlier 32 for the repeated industry,
    // without adding to it.
    EXPECT_EQ((std::map<std::string, int>{{Gbk("银行"), 35}, {Gbk("食品饮料"), 21}}),
              info.industryStat);
    EXPECT_EQ(0.127, info.avgProfitRatio);
    EXPECT_EQ(0.0, info.maxProfitRatio);
    EXPECT_EQ(18, info.negativeProfitRatio);
    // Not in the reply's profitStat, so it reads 0, just as the null maxProfitRatio does.
    EXPECT_EQ(0, info.lteThirtyProfitRatio);
    EXPECT_EQ(12, info.gtHundredProfitRatio);
  }
  // Each section is removed from its own copy of data, so each refusal has exactly one cause.
  Json::Value no_stat = data;
  no_stat.removeMember("stat");
  const auto without = base(Envelope(1, no_stat));
  EXPECT_EQ(0, without.flag);
  EXPECT_EQ("", without.rsp.info.holderName);  // Nothing read from a refused reply.
  Json::Value no_holder = data;
  no_holder.removeMember("holder");
  EXPECT_EQ(0, base(Envelope(1, no_holder)).flag);
}

TEST_F(HolderPoolTasksTest, HoldingsAreTruncatedIntoSixtyFourBits) {
  DataWapi* wapi = DataWapi::GetInstance();
  // The four flags come as a number, a boolean, a text and a boolean, to show which JSON types the
  // reader takes for true.
  Json::Value data = Parse(R"({"total":6,"pages":1,"pageNum":1,"pageSize":20,"size":6,
      "isFirstPage":1,"isLastPage":true,"hasPreviousPage":"true","hasNextPage":false})");
  // The rows cover a fraction on each side of zero, values far outside 64 bits, an integer that a
  // double cannot hold, and a number written as text.
  data["list"] = Parse(R"([
      {"holdNum":1234.9,"stockId":100600000,"declareDate":"2026-10-30","industry":"银行",
       "addNum":23600000,"holdDirection":"增持","holderForeignNum":1},
      {"holdNum":-5.5,"stockId":200000001,"addNum":null},
      {"holdNum":1e300,"stockId":100600519},
      {"holdNum":-1e300},
      {"holdNum":9007199254740993},
      {"holdNum":"12"}])");
  const auto got = Exchange<data_wapi_signal::GetCirHolderLastPositionRsp>(
      GetCommonSignals().sigGetCirHolderLastPosition, "/IDR_URL_GET_CIRHOLDER_LAST_POSITION",
      Envelope("1", data), [wapi] {
        const HttpRequestInfo r = wapi->MakeCirHolderLastPositionRequest("80002", 2, 20);
        wapi->PostGetCirHolderLastPosition(r);
        return r.requestId;
      });
  ASSERT_EQ(1, got.flag);
  // HOLDERDIRECTIONSTR is supplied by the request maker, not the caller, and its commas go out
  // bare, while GetSmChangeDetail sends its comma as %2C.
  EXPECT_EQ("CODE=80002&HOLDERDIRECTIONSTR=0,1,2,3,4&PAGENO=2&PAGESIZE=20", Query(got.log));
  EXPECT_EQ(6, got.rsp.page.total);
  EXPECT_FALSE(got.rsp.page.isFirstPage);  // The number 1: only JSON true counts.
  EXPECT_TRUE(got.rsp.page.isLastPage);
  EXPECT_FALSE(got.rsp.page.hasPreviousPage);
  ASSERT_EQ(6u, got.rsp.list.size());
  // Truncation goes toward zero, so -5.5 gives -5 and not -6. ±1e300 lies beyond the 64-bit range
  // of about ±9.2e18, where a plain C++ cast is undefined, and gives 0. 9007199254740993 is 2^53 +
  // 1: passing it through a double would turn it into 9007199254740992, so integers must be read
  // as integers.
  const int64_t want[] = {1234, -5, 0, 0, 9007199254740993, 0};
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(want[i], got.rsp.list[i].holdNum);
  }
  EXPECT_EQ(23600000, got.rsp.list[0].addNum);
  EXPECT_EQ(Gbk("增持"), got.rsp.list[0].holdDirection);
  EXPECT_EQ(Gbk("银行"), got.rsp.list[0].industry);
  EXPECT_EQ(1, got.rsp.list[0].market);
  EXPECT_EQ(0, got.rsp.list[1].addNum);
  EXPECT_EQ("", got.rsp.list[1].holdDirection);
  EXPECT_EQ("000001", got.rsp.list[1].stockCode);

  Json::Value trades = Parse(R"({"total":1})");
  trades["list"] = Parse(R"([{"holdNum":402211300.7,"orgCode":80002,"stockId":200000001,
      "holderName":"香港中央结算有限公司","profitRatio":-0.021}])");
  const auto traded = Exchange<data_wapi_signal::GetCirHolderTradeRecordRsp>(
      GetCommonSignals().sigGetCirHolderTradeRecord, "/IDR_URL_GET_CIRHOLDER_TRADE_RECORD",
      Envelope(1, trades), [wapi] {
        const HttpRequestInfo r = wapi->MakeCirHolderTradeRecordRequest("80002", 1, 20);
        wapi->PostGetCirHolderTradeRecord(r);
        return r.requestId;
      });
  ASSERT_EQ(1, traded.flag);
  ASSERT_EQ(1u, traded.rsp.list.size());
  EXPECT_EQ(402211300, traded.rsp.list[0].holdNum);
  // The same JSON number 80002 is kept as text here but as an integer in the base information.
  EXPECT_EQ("80002", traded.rsp.list[0].orgCode);  // Plain decimal.
  EXPECT_EQ(-0.021, traded.rsp.list[0].profitRatio);
  // "data" without "list": the paging only.
  const auto bare = Exchange<data_wapi_signal::GetCirHolderTradeRecordRsp>(
      GetCommonSignals().sigGetCirHolderTradeRecord, "/IDR_URL_GET_CIRHOLDER_TRADE_RECORD",
      Envelope(1, Parse(R"({"total":4})")), [wapi] {
        const HttpRequestInfo r = wapi->MakeCirHolderTradeRecordRequest("80002", 1, 20);
        wapi->PostGetCirHolderTradeRecord(r);
        return r.requestId;
      });
  EXPECT_EQ(1, bare.flag);
  EXPECT_EQ(4, bare.rsp.page.total);
  EXPECT_TRUE(bare.rsp.list.empty());
}

TEST_F(HolderPoolTasksTest, ChangeDetailSortsByTheOneCharacterStatus) {
  DataWapi* wapi = DataWapi::GetInstance();
  // This call builds and sends in one step and returns the request id itself, unlike the Make and
  // Post pairs above.
  auto detail = [&](const Json::Value& answer) {
    return Exchange<data_wapi_signal::GetSmChangeDetailRsp>(
        GetCommonSignals().sigGetSmChangeDetail, "/IDR_URL_GET_SIMU_KLINE_DETAIL_NEW", answer,
        [wapi] { return wapi->GetSmChangeDetail(100600000, 20261030, L"1,2"); });
  };
  // Of the seven rows four are kept, one in each list. "22" is too long, "5" names no list, and
  // the number 2 is not text, so those three are dropped without failing the reply.
  const auto got = detail(Envelope(1, Parse(R"([
      {"holdingStatus":"2","bullFlag":1,"holderName":"淡水泉精选1期","holdVolume":5400000,
       "changeVolume":600000,"avgHoldingCost":9.12,"declareDateInt":"20261030","holderId":"9"},
      {"holdingStatus":"22","holderName":"两个字符"},
      {"holdingStatus":"5","holderName":"五"},
      {"holdingStatus":2,"holderName":"数字"},
      {"holdingStatus":"1","holderName":"新进","holdVolume":null},
      {"holdingStatus":"3"},{"holdingStatus":"4"}])")));
  ASSERT_EQ(1, got.flag);
  // The wide text "1,2" is percent-encoded as a value, which turns its comma into %2C.
  EXPECT_EQ("STOCKID=100600000&DECLAREDATE=20261030&HOLDERSTATUS=1%2C2", Query(got.log));
  ASSERT_EQ(1u, got.rsp.addList.size());
  const auto& a = got.rsp.addList[0];
  EXPECT_TRUE(a.bullFlag);
  EXPECT_EQ(Gbk("淡水泉精选1期"), a.holderName);
  EXPECT_EQ(5400000.0, a.holdVolume);
  EXPECT_EQ(9.12, a.avgHoldingCost);
  EXPECT_EQ("20261030", a.declareDateInt);
  EXPECT_EQ(L"9", a.holderId);
  // kSmChangeNoValue marks a field that the reply never fills, which keeps it apart from a true 0.
  EXPECT_EQ(kSmChangeNoValue, a.spareValue1);  // Not filled by this reply.
  EXPECT_EQ(kSmChangeNoValue, a.spareValue2);
  ASSERT_EQ(1u, got.rsp.enterList.size());
  EXPECT_EQ(0.0, got.rsp.enterList[0].holdVolume);  // Null: 0 once filled.
  EXPECT_FALSE(got.rsp.enterList[0].bullFlag);
  EXPECT_EQ(1u, got.rsp.decrList.size());
  EXPECT_EQ(1u, got.rsp.exitList.size());
  // The integer status only; "data" must be an array.
  EXPECT_EQ(0, detail(Envelope("1", List({}))).flag);
  // An object is refused even though it looks like a single valid row.
  EXPECT_EQ(0, detail(Envelope(1, Parse(R"({"holdingStatus":"1"})"))).flag);
  EXPECT_EQ(0, detail(Envelope(1, Json::Value())).flag);
  // An empty array is still an array, so having no changes is a success with four empty lists.
  EXPECT_EQ(1, detail(Envelope(1, List({}))).flag);
}

}  // namespace
}  // namespace market_test
