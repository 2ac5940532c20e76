// The dragon-tiger list and capital-seat operations against the local
// web-API server: the readers' tables (market types, codes the market list
// does not know, the next-day turnover rule, the money scale, the seats'
// defaults), the request goldens (placeholders and bodies as sent, free
// text percent-encoded) and the refusal of a code that is not digits only.
#include <json/reader.h>

#include <cstring>
#include <memory>
#include <string>

#include "app/webapi/tests/market_test_util.h"
#include "qnet/signed_in_user.h"

namespace market_test {
namespace {

using data_wapi_signal::kLhbNoValue;
using wapi_test::Envelope;

// One list entry as the server sends it. Market type 2 becomes market 1 in the results and type 1
// becomes market 0; type 3 is dropped. There is no stock name, next-day turnover, fiveHighChg or
// seat list in it, so a test that needs one adds it and the others see the defaults.
Json::Value Stock(int market_type, const char* code) {
  Json::Value s;
  s["tradeDate"] = 20261218;
  s["marketType"] = market_type;
  s["stockCode"] = code;
  s["waveType"] = 1;
  s["waveName"] = "日涨幅偏离值达7%";
  s["tradeMoney"] = 1.5;
  s["buyAllMoney"] = 3.5e8;
  s["sellAllMoney"] = 2.1e8;
  s["starType"] = 2;
  s["mainNetTurnover"] = 8.1e7;
  s["allNetDealAmt"] = 1.4e8;
  return s;
}

class LhbTasksTest : public MarketTest {
 protected:
  // Sends the latest-list request for one fixed day and returns what arrived. Here a single call
  // builds and sends the request and gives back its id.
  Exchanged<data_wapi_signal::GetLhbLastestOnListStockRsp> OnList(const Json::Value& answer) {
    return Exchange<data_wapi_signal::GetLhbLastestOnListStockRsp>(
        data_wapi_signal::GetLhbSignals().sigGetLhbLastestOnListStock,
        "/IDR_URL_GET_LHB_ZXSB_STOCK", answer,
        [] { return DataWapi::GetInstance()->GetLhbLastestOnListStock(20261218); });
  }
};

TEST_F(LhbTasksTest, LatestOnListReaderTable) {
  Json::Value with_next = Stock(2, "600000");
  with_next["nextDayMainNetTurnover"] = 1.2e7;
  // The key is present but holds JSON null, which the reader has to treat like a missing key when
  // it looks at the first entry.
  Json::Value null_next = Stock(2, "600000");
  null_next["nextDayMainNetTurnover"] = Json::Value();
  Json::Value later_next = Stock(1, "000001");
  later_next["nextDayMainNetTurnover"] = 3.0e6;
  // The next-day column is switched on or off for the whole reply by its first entry as sent,
  // before any dropping. In "first dropped" the one kept stock does carry 3.0e6, yet it gets the
  // mark, because the dropped entry ahead of it had no value. Once the column is on, a later entry
  // without the key reads as 0.0 instead of the mark.
  struct Case {
    const char* name;
    Json::Value data;
    int flag;
    std::vector<std::string> codes;  // Kept, in order.
    bool has_next;
    std::vector<double> next;  // nextDayMainNetTurnover per kept item.
  } const cases[] = {
      {"market type 3 is dropped", List({Stock(3, "600000")}), 1, {}, false, {}},
      {"unknown code dropped without a gap",
       List({Stock(2, "600000"), Stock(2, "999999"), Stock(1, "000001")}),
       1,
       {"600000", "000001"},
       false,
       {kLhbNoValue, kLhbNoValue}},
      {"unknown codes of both markets dropped, the first among them",
       List({Stock(1, "999998"), Stock(2, "600000"), Stock(1, "000001"), Stock(2, "999999"),
             Stock(2, "")}),
       1,
       {"600000", "000001"},
       false,
       {kLhbNoValue, kLhbNoValue}},
      {"first without the key: every item the mark",
       List({Stock(2, "600000"), later_next}),
       1,
       {"600000", "000001"},
       false,
       {kLhbNoValue, kLhbNoValue}},
      {"first with null: every item the mark",
       List({null_next, later_next}),
       1,
       {"600000", "000001"},
       false,
       {kLhbNoValue, kLhbNoValue}},
      {"first dropped: every item the mark",
       List({Stock(3, "600000"), later_next}),
       1,
       {"000001"},
       false,
       {kLhbNoValue}},
      {"first with a value: later ones read, missing as 0",
       List({with_next, Stock(1, "000001")}),
       1,
       {"600000", "000001"},
       true,
       {1.2e7, 0.0}},
      {"data not an array", Json::Value("x"), 0, {}, false, {}},
  };
  // Each case is a full round trip. A reply that keeps no stock can still be a success; just the
  // data that is no array gives flag 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = OnList(Envelope(1, c.data));
    ASSERT_TRUE(got.arrived);
    EXPECT_EQ(c.flag, got.flag);
    // Has to be an ASSERT: the loop below indexes items by the expected count.
    ASSERT_EQ(c.codes.size(), got.rsp.items.size());
    EXPECT_EQ(c.has_next, got.rsp.hasNextDayMainNetTurnover);
    for (size_t i = 0; i < c.codes.size(); ++i) {
      const auto& item = got.rsp.items[i];
      // Rows are numbered after dropping. With 999999 in the middle, 000001 gets row 1 and not 2.
      EXPECT_EQ(static_cast<int>(i), item.rowIndex);
      EXPECT_EQ(c.codes[i], item.stockCode);
      EXPECT_EQ(c.next[i], item.nextDayMainNetTurnover);
    }
  }
}

// One entry with the optional fields filled and one without them, so that the values read and the
// defaults stand side by side.
TEST_F(LhbTasksTest, LatestOnListFieldsAndNamesFromTheMarketList) {
  Json::Value s = Stock(2, "600000");
  s["continueLimitDays"] = 2;
  s["highAndLow"] = 1;
  s["seatTypeList"] = List({"1", "4"});
  // The null in the middle is skipped, so three entries give two names.
  s["seatNameList"] = List({"中信证券上海溧阳路", Json::Value(), "机构专用"});
  Json::Value no_five = Stock(1, "000001");
  s["fiveHighChg"] = 18.25;
  const auto got = OnList(Envelope(1, List({s, no_five})));
  ASSERT_EQ(1, got.flag);
  ASSERT_EQ(2u, got.rsp.items.size());
  const auto& a = got.rsp.items[0];
  EXPECT_EQ(1, a.market);
  // Stock() sends no name, so this one can only come from the market list, looked up by market and
  // code. It is in GBK, unlike the seat names below.
  EXPECT_EQ(Gbk("浦发银行"), a.stockName);
  EXPECT_EQ(15000.0, a.tradeMoney);  // 1.5 (ten thousands) x 10000
  EXPECT_EQ(2, a.continueLimitDays);
  EXPECT_EQ(1, a.highAndLow);
  EXPECT_EQ((std::vector<std::string>{"1", "4"}),
            std::vector<std::string>(a.seatTypeList.begin(), a.seatTypeList.end()));
  // The seat names stay the reply's UTF-8.
  EXPECT_EQ((std::vector<std::string>{"中信证券上海溧阳路", "机构专用"}),
            std::vector<std::string>(a.seatNameList.begin(), a.seatNameList.end()));
  EXPECT_EQ(18.25, a.fiveHighChg);
  // The wave name is converted from the reply's UTF-8 to GBK.
  EXPECT_EQ(Gbk("日涨幅偏离值达7%"), a.waveName);
  const auto& b = got.rsp.items[1];
  EXPECT_EQ(0, b.market);
  EXPECT_EQ(Gbk("平安银行"), b.stockName);
  // A missing fiveHighChg takes the no-value mark, while a missing continueLimitDays is plain 0.
  EXPECT_EQ(kLhbNoValue, b.fiveHighChg);
  EXPECT_EQ(0, b.continueLimitDays);
}

TEST_F(LhbTasksTest, KLineDetailsReadTheEntriesSeatsUnderTheTextStatus) {
  // Here each entry wraps its stock: "stockList" holds a single object in spite of its name, with
  // the seat arrays beside it.
  Json::Value entry;
  entry["stockList"] = Stock(2, "600000");
  entry["buyBranch"] = Parse(
      R"([{"branchCode":"80036281","seatType":"1","branchName":"中信证券上海溧阳路",
          "buyMoney":5.62e7,"sellMoney":1.2e6,"tagType":"游资","successRateNext":0.62}])");
  // Neither seat array is present; the entry must still be kept, with both of its lists empty.
  Json::Value no_seats;
  no_seats["stockList"] = Stock(1, "000001");
  DataWapi* wapi = DataWapi::GetInstance();
  // The status is the text "1" in this reply, and the reader has to accept it as success.
  const auto got = Exchange<data_wapi_signal::GetLhbLastestOnListStockInfoRsp>(
      data_wapi_signal::GetLhbSignals().sigGetLhbLastestOnListStockInfo,
      "/IDR_URL_GET_LHB_ZXSB_KLINE", Envelope("1", List({entry, no_seats})), [wapi] {
        HttpRequestInfo request;
        EXPECT_TRUE(wapi->MakeLhbLastestOnListStockInfoRequest(20261218, L"600000", &request));
        wapi->PostGetLhbLastestOnListStockInfo(request);
        return request.requestId;
      });
  ASSERT_EQ(1, got.flag);
  EXPECT_EQ("TRADEDATE=20261218&ONLISTCODE=600000", Query(got.log));
  ASSERT_EQ(2u, got.rsp.items.size());
  ASSERT_EQ(1u, got.rsp.items[0].buyBranch.size());
  EXPECT_EQ(Gbk("中信证券上海溧阳路"), got.rsp.items[0].buyBranch[0].branchName);
  EXPECT_EQ(0.62, got.rsp.items[0].buyBranch[0].successRateNext);
  EXPECT_EQ(0.0, got.rsp.items[0].fiveHighChg);  // Not in this reply.
  EXPECT_TRUE(got.rsp.items[1].buyBranch.empty());
  EXPECT_TRUE(got.rsp.items[1].sellBranch.empty());

  // The builder refuses any code that is not digits only, the empty one included, and reports it
  // by its return value. Otherwise "600000&x=1" would put a parameter x into the query.
  HttpRequestInfo refused;
  EXPECT_FALSE(wapi->MakeLhbLastestOnListStockInfoRequest(20261218, L"600000&x=1", &refused));
  EXPECT_FALSE(wapi->MakeLhbLastestOnListStockInfoRequest(20261218, L"", &refused));
}

TEST_F(LhbTasksTest, SeatStatisticsAndSummaries) {
  DataWapi* wapi = DataWapi::GetInstance();
  // Status 1 without "data": success with nothing.
  const auto hero = Exchange<data_wapi_signal::GetLhbHeroBranchStatRsp>(
      data_wapi_signal::GetLhbSignals().sigGetLhbHeroBranchStat,
      "/IDR_URL_GET_LHB_HERO_BRANCH_STAT", Envelope(1, Json::Value()),
      [wapi] { return wapi->GetLhbHeroBranchStat(0, 20, true, 5, false, L"a b", L"中信 证券&#"); });
  // The request's free text holds "&" and "#", which would end the value or the whole query if
  // sent as they are; the golden below has them as %26 and %23.
  EXPECT_EQ(1, hero.flag);
  EXPECT_EQ(0, hero.rsp.total);
  EXPECT_TRUE(hero.rsp.items.empty());
  // Free text as UTF-8 in upper-case escapes, a blank as "+".
  EXPECT_EQ(
      "LIMITSTART=0&LIMITEND=20&SORTFILED=a+b&SORTDIRECTION=true&"
      "BRANCHNAME=%E4%B8%AD%E4%BF%A1+%E8%AF%81%E5%88%B8%26%23&DAYTYPE=5&ATTENTIONFLAG=false",
      Query(hero.log));
  // The whole request travels in the query, so the body must be empty.
  EXPECT_EQ("GET", hero.log[0]["method"].asString());
  EXPECT_EQ("", Body(hero.log));

  // One page for two readers that treat it differently. Its list is empty although the total says
  // 2, and "isLastPage" is the text "true" rather than a JSON boolean.
  const Json::Value page = Parse(R"({"total":2,"pages":1,"pageNum":1,"pageSize":50,"size":2,
      "isFirstPage":true,"isLastPage":"true","hasNextPage":false,"list":[]})");
  const auto seat_empty = Exchange<data_wapi_signal::GetLhbBranchSeatStockRsp>(
      data_wapi_signal::GetLhbSignals().sigGetLhbSeatToStocksSummary,
      "/IDR_URL_LHB_BRANCH_STOCK_LIST", Envelope("1", page), [wapi] {
        const HttpRequestInfo r = wapi->MakeLhbSeatToStocksSummaryRequest(3, 2, L"8003 6281");
        wapi->PostGetLhbSeatToStocksSummary(r);
        return r.requestId;
      });
  EXPECT_EQ(1, seat_empty.flag);
  // The page does say total 2. This reader leaves the paging at its defaults when there are no
  // rows, so a caller cannot take the 0 as the server's figure.
  EXPECT_EQ(0, seat_empty.rsp.page.total);  // An empty list reads no paging.
  EXPECT_FALSE(seat_empty.rsp.page.isFirstPage);
  // The page size of 50 is not an argument; the request builder adds it. The blank in the branch
  // code becomes "+".
  EXPECT_EQ("DAYTYPE=3&PAGENO=2&PAGESIZE=50&BRANCHCODE=8003+6281", Query(seat_empty.log));

  // The same page through the stock-to-seats reader, which takes the paging even when the list has
  // no rows.
  const auto stock_empty = Exchange<data_wapi_signal::GetLhbStockSeatStockRsp>(
      data_wapi_signal::GetLhbSignals().sigGetLhbStockToStocksSummary,
      "/IDR_URL_LHB_STOCK_SUMMARY_LIST", Envelope("1", page), [wapi] {
        HttpRequestInfo r;
        EXPECT_TRUE(wapi->MakeLhbStockToStocksSummaryRequest(3, 1, L"600000", &r));
        wapi->GetLhbStockToStocksSummary(r);
        return r.requestId;
      });
  EXPECT_EQ(1, stock_empty.flag);
  EXPECT_EQ(2, stock_empty.rsp.page.total);  // Read whenever "list" is an array.
  EXPECT_EQ(50, stock_empty.rsp.page.pageSize);
  EXPECT_TRUE(stock_empty.rsp.page.isFirstPage);
  EXPECT_FALSE(stock_empty.rsp.page.isLastPage);  // Only JSON true counts.

  // A copy of the page with rows in it, so that both readers can be compared on the same data. The
  // middle row has market type 3 and is dropped by both, which leaves two.
  Json::Value rows = page;
  rows["list"] = Parse(R"([{"marketType":2,"stockCode":"600000","stockName":"浦发银行",
      "tradeMoney":1.5,"waveValue":7.1},{"marketType":3,"stockCode":"00700"},
      {"marketType":1,"stockCode":"000001","waveValue":2.5}])");
  const auto seat_rows = Exchange<data_wapi_signal::GetLhbBranchSeatStockRsp>(
      data_wapi_signal::GetLhbSignals().sigGetLhbSeatToStocksSummary,
      "/IDR_URL_LHB_BRANCH_STOCK_LIST", Envelope("1", rows), [wapi] {
        const HttpRequestInfo r = wapi->MakeLhbSeatToStocksSummaryRequest(1, 1, L"80036281");
        wapi->PostGetLhbSeatToStocksSummary(r);
        return r.requestId;
      });
  ASSERT_EQ(2u, seat_rows.rsp.items.size());
  // The latest-list reader turns the same 1.5 into 15000.0, so the two tradeMoney fields are not
  // in the same unit and must not be mixed.
  EXPECT_EQ(1.5, seat_rows.rsp.items[0].tradeMoney);  // Summaries keep the reply's value.
  EXPECT_EQ(7.1, seat_rows.rsp.items[0].waveValue);
  EXPECT_EQ(1, seat_rows.rsp.items[0].market);
  EXPECT_EQ(0, seat_rows.rsp.items[1].market);
  // With rows in the list this reader does take the paging; the 2 is the reply's "total", not a
  // count of the rows kept.
  EXPECT_EQ(2, seat_rows.rsp.page.total);
  const auto stock_rows = Exchange<data_wapi_signal::GetLhbStockSeatStockRsp>(
      data_wapi_signal::GetLhbSignals().sigGetLhbStockToStocksSummary,
      "/IDR_URL_LHB_STOCK_SUMMARY_LIST", Envelope(1, rows), [wapi] {
        HttpRequestInfo r;
        EXPECT_TRUE(wapi->MakeLhbStockToStocksSummaryRequest(1, 1, L"600000", &r));
        wapi->GetLhbStockToStocksSummary(r);
        return r.requestId;
      });
  ASSERT_EQ(2u, stock_rows.rsp.items.size());
  // The row does carry a waveValue of 7.1, but this reader leaves the field at 0.0.
  EXPECT_EQ(0.0, stock_rows.rsp.items[0].waveValue);  // Seat-to-stocks rows only.
  // Without "list" the stock-to-seats summary fails.
  const auto no_list = Exchange<data_wapi_signal::GetLhbStockSeatStockRsp>(
      data_wapi_signal::GetLhbSignals().sigGetLhbStockToStocksSummary,
      "/IDR_URL_LHB_STOCK_SUMMARY_LIST", Envelope(1, Parse(R"({"total":3})")), [wapi] {
        HttpRequestInfo r;
        EXPECT_TRUE(wapi->MakeLhbStockToStocksSummaryRequest(1, 1, L"600000", &r));
        wapi->GetLhbStockToStocksSummary(r);
        return r.requestId;
      });
  // The status is 1 and a total of 3 is there, but without the array the reader fails before it
  // takes any paging.
  EXPECT_EQ(0, no_list.flag);
  EXPECT_EQ(0, no_list.rsp.page.total);
}

TEST_F(LhbTasksTest, CapitalSeatsTakeTheirDefaults) {
  DataWapi* wapi = DataWapi::GetInstance();
  // A seat needs four figures: branchCode, seatType, onlistCount and strengthType. The first two
  // seats have them, the third lacks strengthType and the fourth has it as null, which counts as
  // missing.
  const auto got = Exchange<data_wapi_signal::GetCapSeatListRsp>(
      data_wapi_signal::GetCommonSignals().sigGetCapSeatList, "/IDR_URL_CAP_SEAT_LIST",
      Envelope(1, Parse(R"({"refCapDec":"擅长打板","list":[
          {"branchName":"甲","branchCode":80012345,"seatType":"1","onlistCount":128,
           "strengthType":"强","followFlag":true,"followId":301},
          {"branchName":"乙","branchCode":1,"seatType":"2","onlistCount":3,"strengthType":"弱"},
          {"branchName":"丙","branchCode":2,"seatType":"2","onlistCount":3,"followId":9},
          {"branchName":"丁","branchCode":3,"seatType":"2","onlistCount":3,"strengthType":null}]})")),
      [wapi] { return wapi->GetCapSeatList(7); });
  ASSERT_EQ(1, got.flag);
  EXPECT_EQ("REFCAPINFOID=7", Query(got.log));
  EXPECT_EQ(L"擅长打板", got.rsp.refCapDec);
  ASSERT_EQ(4u, got.rsp.items.size());
  EXPECT_EQ(80012345, got.rsp.items[0].branchCode);
  EXPECT_TRUE(got.rsp.items[0].followFlag);
  EXPECT_EQ(301, got.rsp.items[0].followId);
  // With the four figures present, a missing follow id is -1; in an incomplete seat it stays 0.
  EXPECT_EQ(-1, got.rsp.items[1].followId);  // All four figures but no follow id.
  // An incomplete seat is kept in its place, but its four figures are reset together, even the
  // three that were sent. The third seat's followId of 9 is not read either.
  for (size_t i : {2u, 3u}) {
    SCOPED_TRACE(i);
    const auto& seat = got.rsp.items[i];
    EXPECT_EQ(-1, seat.branchCode);
    EXPECT_EQ(L"-1", seat.seatType);
    EXPECT_EQ(-1, seat.onlistCount);
    EXPECT_EQ(L"-1", seat.strengthType);
    EXPECT_EQ(0, seat.followId);
    EXPECT_FALSE(seat.followFlag);
  }
  // "data" without "list" still succeeds.
  const auto bare = Exchange<data_wapi_signal::GetCapSeatListRsp>(
      data_wapi_signal::GetCommonSignals().sigGetCapSeatList, "/IDR_URL_CAP_SEAT_LIST",
      Envelope(1, Parse(R"({"refCapDec":"x"})")), [wapi] { return wapi->GetCapSeatList(7); });
  // Success with an empty list, so a caller has to look at the items and not at the flag to know
  // whether there are seats.
  EXPECT_EQ(1, bare.flag);
  EXPECT_TRUE(bare.rsp.items.empty());
}

TEST_F(LhbTasksTest, FollowFormsCarryTheTokenAndTheEncodedName) {
  // Must be set before the first request, as the four form bodies checked below end with this
  // token.
  SignedInUser::GetInstance()->SetCentralToken(L"tok-123");
  DataWapi* wapi = DataWapi::GetInstance();
  const auto add = Exchange<data_wapi_signal::AddFollowCapSeatRsp>(
      data_wapi_signal::GetCommonSignals().sigAddFollowCapSeat, "/IDR_URL_UPDATE_FOLLOW_CAP_SEAT",
      Envelope(1, 302), [wapi] {
        return wapi->AddFollowCapSeat(80012345, market_test::MarketTest::Gbk("国泰 君安&"));
      });
  // The number in "data" is itself the new follow id, 302; the caller needs it later to cancel.
  EXPECT_EQ(1, add.flag);
  EXPECT_EQ(302, add.rsp.followId);
  EXPECT_EQ("POST", add.log[0]["method"].asString());
  // The name is handed over in GBK but sent as UTF-8 escapes, with the blank as "+" and "&" as
  // %26, so that it cannot split the form.
  EXPECT_EQ(
      "branchCode=80012345&branchName=%E5%9B%BD%E6%B3%B0+%E5%90%9B%E5%AE%89%26&dr=0&"
      "centralToken=tok-123",
      Body(add.log));
  // Status 1 alone is not enough for adding: with null data there is no follow id to return, so
  // the flag is 0. The cancel below gets no data either and succeeds.
  const auto null_data = Exchange<data_wapi_signal::AddFollowCapSeatRsp>(
      data_wapi_signal::GetCommonSignals().sigAddFollowCapSeat, "/IDR_URL_UPDATE_FOLLOW_CAP_SEAT",
      wapi_test::Answer(200, Parse(R"({"status":1,"data":null})")),
      [wapi] { return wapi->AddFollowCapSeat(1, "x"); });
  EXPECT_EQ(0, null_data.flag);
  const auto cancel = Exchange<data_wapi_signal::CancelFollowCapSeatRsp>(
      data_wapi_signal::GetCommonSignals().sigCancelFollowCapSeat,
      "/IDR_URL_UPDATE_FOLLOW_CAP_SEAT", Envelope(1, Json::Value()),
      [wapi] { return wapi->CancelFollowCapSeat(301); });
  EXPECT_EQ(1, cancel.flag);
  // Adding and cancelling share one route. The body tells them apart: dr=0 with the branch code
  // and name adds, dr=1 with the follow id cancels.
  EXPECT_EQ("id=301&dr=1&centralToken=tok-123", Body(cancel.log));
  const auto follow = Exchange<data_wapi_signal::AddFollowCapRsp>(
      data_wapi_signal::GetCommonSignals().sigAddFollowCap, "/IDR_URL_ADD_FOLLOW_CAP",
      Envelope("1", Json::Value()), [wapi] { return wapi->AddFollowCap(7); });
  EXPECT_EQ(1, follow.flag);  // Text status.
  // Following and unfollowing a capital send the same body, module code 400 included; just the
  // route differs.
  EXPECT_EQ("content=7&moduleCode=400&centralToken=tok-123", Body(follow.log));
  const auto unfollow = Exchange<data_wapi_signal::CancelFollowCapRsp>(
      data_wapi_signal::GetCommonSignals().sigCancelFollowCap, "/IDR_URL_CANCEL_FOLLOW_CAP",
      Envelope("1", Json::Value()), [wapi] { return wapi->CancelFollowCap(7); });
  EXPECT_EQ(1, unfollow.flag);
  EXPECT_EQ("content=7&moduleCode=400&centralToken=tok-123", Body(unfollow.log));
}

// A code with other characters used to go into the URL as it was: "&"
// added a parameter of its own.
TEST_F(LhbTasksTest, CodeWithOtherCharactersIsRefusedUnsent) {
  DataWapi* wapi = DataWapi::GetInstance();
  // The code tries to bring in a WAVETYPE of its own ahead of the real one. The call still has to
  // deliver an answer, so that a waiting caller is released.
  const auto got = Exchange<data_wapi_signal::GetLhbLastestOnListStockBranchRsp>(
      data_wapi_signal::GetLhbSignals().sigGetLhbLastestOnListStockBranch,
      "/IDR_URL_GET_LHB_ZXSB_STOCK_BRANCH", Envelope(1, Json::Value()),
      [wapi] { return wapi->GetLhbLastestOnListStockBranch(20261218, L"600000&WAVETYPE=9", 1); });
  ASSERT_TRUE(got.arrived);
  EXPECT_EQ(0, got.flag);
  // Nothing reached the server, so the flag of 0 was produced on the client's side and not by the
  // reply.
  EXPECT_EQ(0u, got.log.size());
  // The counterpart with a digits-only code: the same call is sent and succeeds, so the refusal
  // above was due to the code.
  const auto sent = Exchange<data_wapi_signal::GetLhbLastestOnListStockBranchRsp>(
      data_wapi_signal::GetLhbSignals().sigGetLhbLastestOnListStockBranch,
      "/IDR_URL_GET_LHB_ZXSB_STOCK_BRANCH",
      Envelope(1, Parse(R"({"buyHeroBranch":[{"branchName":"甲"}],"sellHeroBranch":{}})")),
      [wapi] { return wapi->GetLhbLastestOnListStockBranch(20261218, L"600000", 1); });
  EXPECT_EQ(1, sent.flag);
  EXPECT_EQ("TRADEDATE=20261218&STOCKCODE=600000&WAVETYPE=1", Query(sent.log));
  EXPECT_EQ(1u, sent.rsp.buyHeroBranch.size());
  // An object where an array is expected reads as an empty list; it fails neither the reply nor
  // the buy side next to it.
  EXPECT_TRUE(sent.rsp.sellHeroBranch.empty());
}

}  // namespace
}  // namespace market_test
