// The decision and strategy pool operations against the local web-API
// server: codes with their market suffixes, block codes, publish dates in
// the local zone, the strategy article's tags, the risk radar's body, the
// leading blocks' hot values (0 beyond the int range) and the request
// goldens.
#include <cstdlib>
#include <ctime>
#include <string>

#include "app/webapi/tests/market_test_util.h"
#include "qnet/signed_in_user.h"

namespace market_test {
namespace {

using wapi_test::Envelope;

// The local zone for one test, restored after it.
class ScopedZone {
 public:
  // Copies the old value before setenv, which may invalidate getenv's pointer. tzset is needed
  // after the change so that the C library's local-time functions pick up the new zone.
  explicit ScopedZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) {
      had_ = true;
      old_ = old;
    }
    setenv("TZ", zone, 1);
    tzset();
  }
  // An unset TZ is removed again rather than set to an empty text, which the C library would read
  // as a zone setting of its own. The second tzset puts the process back on the restored zone for
  // the tests that follow.
  ~ScopedZone() {
    if (had_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

class JueceTasksTest : public MarketTest {
 protected:
  // Runs one hot-spot search against a canned answer. Building and sending are separate calls, so
  // the lambda first checks that the request was accepted, then posts it and hands its id to
  // Exchange. The arguments 3 and 600000 are the ones the query golden expects.
  Exchanged<data_wapi_signal::GetJueceStockSearchResultRsp> Jrfk(const Json::Value& answer) {
    DataWapi* wapi = DataWapi::GetInstance();
    return Exchange<data_wapi_signal::GetJueceStockSearchResultRsp>(
        data_wapi_signal::GetJueceSignals().sigGetJrfkStockSearchResult,
        "/IDR_URL_GET_JC_JRFK_SEARCH_RESULT", answer, [wapi] {
          HttpRequestInfo r;
          EXPECT_TRUE(wapi->MakeJrfkStockSearchResultRequest(3, L"600000", &r));
          wapi->PostGetJrfkStockSearchResult(r);
          return r.requestId;
        });
  }
};

TEST_F(JueceTasksTest, HotSpotSearchSuffixesBlockCodesAndLocalDates) {
  // Midnight of 2026-12-18 in UTC is the same day east of UTC.
  ScopedZone zone("Asia/Shanghai");
  // Six stocks go in and three are kept. "600002" has no suffix, "600003.HK" has one that is not
  // accepted here, and "1.2.SH" has a dot too many. The time is in milliseconds: 1797552000
  // seconds are 20805 whole days, which is 08:00 on 2026-12-18 in Shanghai. A zone west of UTC
  // would show the 17th, hence the fixed zone.
  const auto got = Jrfk(Envelope("1", Parse(R"([{"relationStock":[
      {"stockCode":"600000.SH","blockCode":"BK08857","publishTime":"1797552000000"},
      {"stockCode":"600001.SS","blockCode":"BK0"},
      {"stockCode":"000001.SZ","publishTime":""},
      {"stockCode":"600002"},
      {"stockCode":"600003.HK"},
      {"stockCode":"1.2.SH"}]}])")));
  ASSERT_EQ(1, got.flag);
  EXPECT_EQ("ARTICLETYPE=3&STOCKCODE=600000&CID=", Query(got.log));
  // ASSERT rather than EXPECT, since the lines below index the first three stocks.
  ASSERT_EQ(3u, got.rsp.stocks.size());
  const auto& a = got.rsp.stocks[0];
  EXPECT_EQ("600000", a.stockCode);
  EXPECT_EQ(1, a.market);
  EXPECT_EQ("8857", a.blockCode);  // Seven characters keep their last four.
  EXPECT_EQ("2026-12-18", a.publishDate);
  // A text the reply does not send reads as "--", not as an empty string.
  EXPECT_EQ("--", a.themeName);
  EXPECT_EQ(1, got.rsp.stocks[1].market);  // "SS" is Shanghai too.
  // "BK0" is three characters long, too short for a block code, so the field ends up empty while
  // the stock itself is kept.
  EXPECT_EQ("", got.rsp.stocks[1].blockCode);
  EXPECT_EQ("--", got.rsp.stocks[1].publishDate);
  EXPECT_EQ(0, got.rsp.stocks[2].market);
  EXPECT_EQ("--", got.rsp.stocks[2].publishDate);  // An empty text stays unread.
}

// The first element of "data" decides the flag. A relation list that is there but empty is a
// success with no stocks; a missing list, or no first element at all, is a failure. Status 0 fails
// even with a valid list.
TEST_F(JueceTasksTest, HotSpotSearchNeedsItsFirstRelationList) {
  struct Case {
    const char* name;
    Json::Value answer;
    int flag;
  } const cases[] = {
      {"empty data", Envelope(1, Json::Value(Json::arrayValue)), 0},
      {"empty relation list", Envelope(1, Parse(R"([{"relationStock":[]}])")), 1},
      {"no relation list", Envelope(1, Parse(R"([{"x":1}])")), 0},
      {"status 0", Envelope(0, Parse(R"([{"relationStock":[]}])")), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = Jrfk(c.answer);
    ASSERT_TRUE(got.arrived);
    EXPECT_EQ(c.flag, got.flag);
    EXPECT_TRUE(got.rsp.stocks.empty());
  }
}

TEST_F(JueceTasksTest, StrategyArticleTags) {
  DataWapi* wapi = DataWapi::GetInstance();
  // Tag 3 comes twice and the second entry has no stock list. The four stocks expected below show
  // that the repeat neither renames the tag nor clears what the first entry gave.
  const auto got = Exchange<data_wapi_signal::GetKestrixclArticleTagStockRsp>(
      data_wapi_signal::GetJueceSignals().sigGetKestrixclArticleTagStock,
      "/IDR_URL_KESTRIXCL_GETTAGDATA", Envelope("1", Parse(R"([
      {"tagId":3,"tagName":"低估值","stockVOList":[
        {"id":51,"stockCode":"600000.SH","stockName":"浦发银行","price":8.12,"status":1,
         "outPrice":8.95,"outDate":20261210,"yieldRate":0.102,"sortno":1},
        {"id":52,"stockCode":"000001.SZ","status":0,"sortno":2},
        {"id":53,"stockCode":"600519"},
        {"id":54,"stockCode":"00700.HK"}]},
      {"tagId":4,"tagName":"高股息"},
      {"tagId":3,"tagName":"重复"}])")),
      [wapi] {
        const HttpRequestInfo r = wapi->MakeKestrixclArticleTagStockRequest(1001);
        wapi->PostGetKestrixclArticleTagStock(r);
        return r.requestId;
      });
  ASSERT_EQ(1, got.flag);
  EXPECT_EQ("ARTICLEID=1001", Query(got.log));
  EXPECT_EQ(L"低估值", got.rsp.tagNames.at(3));  // The first of a tag id seen twice.
  EXPECT_TRUE(got.rsp.tagStocks.at(4).empty());  // No stock list: an empty one.
  // Unlike the two stock searches, this reader keeps a stock whose suffix it cannot use and marks
  // it with market -1, so all four entries are present.
  const auto& stocks = got.rsp.tagStocks.at(3);
  ASSERT_EQ(4u, stocks.size());
  EXPECT_EQ(1, stocks[0].market);
  EXPECT_EQ(L"600000", stocks[0].stockCode);
  EXPECT_EQ(20261210, stocks[0].outDate);
  EXPECT_EQ(0, stocks[1].market);
  // The defaults differ by field: a missing outDate is -1, a missing price is 0.0.
  EXPECT_EQ(-1, stocks[1].outDate);  // Missing.
  EXPECT_EQ(0.0, stocks[1].price);
  // Without a dot there is nothing to split, so the code is left empty as well. "00700.HK" further
  // down does split: its code is kept and just the market stays unknown.
  EXPECT_EQ(-1, stocks[2].market);  // No suffix at all.
  EXPECT_EQ(L"", stocks[2].stockCode);
  EXPECT_EQ(-1, stocks[3].market);  // Another suffix.
  EXPECT_EQ(L"00700", stocks[3].stockCode);
}

TEST_F(JueceTasksTest, StrategyStockPoolSearch) {
  DataWapi* wapi = DataWapi::GetInstance();
  // Read from the signed-in account rather than written as a number, so the query goldens hold
  // whatever product the account has.
  const int product = SignedInUser::GetInstance()->GetAccount().productId;
  const auto got = Exchange<data_wapi_signal::GetJueceStockSearchResultRsp>(
      data_wapi_signal::GetJueceSignals().sigGetStrategyStockPoolStockSearchResult,
      "/IDR_URL_GET_JC_STOCK_POOL_SEARCH_RESULT", Envelope("1", Parse(R"([
      {"stockCode":"600000.SH","themeName":"银行估值修复","themeType":null,
       "publishTime":"2021-06-01 09:30:00","id":88},
      {"stockCode":"000001.SZ","publishTime":"2021-06-01","id":89},
      {"stockCode":"00700.HK","id":90}])")),
      [wapi] {
        HttpRequestInfo r;
        EXPECT_TRUE(wapi->MakeStrategyStockPoolStockSearchResultRequest(L"600000", 12, 5, &r));
        wapi->GetStrategyStockPoolStockSearchResult(r);
        return r.requestId;
      });
  ASSERT_EQ(1, got.flag);
  EXPECT_EQ("STOCKCODE=600000&PRODUCTID=" + std::to_string(product) + "&PRODUCTCOLUMNID=12&CID=5",
            Query(got.log));
  // The third stock, "00700.HK", is dropped for its suffix; the two kept ones stay in the reply's
  // order.
  ASSERT_EQ(2u, got.rsp.stocks.size());
  EXPECT_EQ(Gbk("银行估值修复"), got.rsp.stocks[0].themeName);
  EXPECT_EQ("--", got.rsp.stocks[0].themeType);  // Null: ignored.
  // The time of day is cut off: "2021-06-01 09:30:00" and the plain "2021-06-01" give the same
  // text.
  EXPECT_EQ("2021-06-01", got.rsp.stocks[0].publishTime);
  EXPECT_EQ("2021-06-01", got.rsp.stocks[1].publishTime);
  EXPECT_EQ(89, got.rsp.stocks[1].id);
  // The other panel sends no "CID"; a data that is no array fails.
  const auto object = Exchange<data_wapi_signal::GetJueceStockSearchResultRsp>(
      data_wapi_signal::GetJueceSignals().sigGetStrategyStockPoolStockSearchResult,
      "/IDR_URL_GET_JC_STOCK_POOL_SEARCH_RESULT", Envelope(1, Parse(R"({"x":1})")), [wapi] {
        HttpRequestInfo r;
        // A column id of -1 leaves the value after "CID=" empty; the key itself stays in the
        // query.
        EXPECT_TRUE(wapi->MakeStrategyStockPoolStockSearchResultRequest(L"600000", 12, -1, &r));
        wapi->GetStrategyStockPoolStockSearchResult(r);
        return r.requestId;
      });
  // The status is 1, so the failure comes from the shape of "data" alone.
  EXPECT_EQ(0, object.flag);
  EXPECT_EQ("STOCKCODE=600000&PRODUCTID=" + std::to_string(product) + "&PRODUCTCOLUMNID=12&CID=",
            Query(object.log));
}

TEST_F(JueceTasksTest, RiskRadarBodyAndPage) {
  // Set before both requests. The first one, outside the watchlist's scope, must still leave the
  // token out of its body, which the golden below checks.
  SignedInUser::GetInstance()->SetCentralToken(L"tok-radar");
  DataWapi* wapi = DataWapi::GetInstance();
  const Json::Value page = Parse(R"({"totalCount":2,"pageList":[
      {"stockId":100600000,"riskItemCount":2,"riskItemList":"商誉减值,股权质押"},
      {"stockId":200000001,"riskItemCount":1,"riskItemList":"业绩预亏"}]})");
  const auto all = Exchange<data_wapi_signal::GetStockRadarRsp>(
      data_wapi_signal::GetCommonSignals().sigGetStockRadar, "/IDR_URL_STOCK_RADAR",
      Envelope(1, page), [wapi] {
        const HttpRequestInfo r =
            wapi->MakeStockRadarRequest(L"商誉", false, 1, 20, L"浦发 600000");
        wapi->PostGetStockRadar(r);
        return r.requestId;
      });
  ASSERT_EQ(1, all.flag);
  EXPECT_EQ("POST", all.log[0]["method"].asString());
  EXPECT_EQ("application/json", Header(all.log, "Content-Type"));
  // The body is compared as text, so key order and the final newline count; jsoncpp writes an
  // object's keys in sorted order. The risk item goes out as plain UTF-8, while the search text is
  // percent-encoded inside the JSON, with a blank as %20 and not "+".
  EXPECT_EQ(
      "{\"pageNum\":1,\"pageSize\":20,\"riskItem\":\"商誉\","
      "\"searchItem\":\"%E6%B5%A6%E5%8F%91%20600000\"}\n",
      Body(all.log));
  EXPECT_EQ(2, all.rsp.totalCount);
  ASSERT_EQ(2u, all.rsp.pageList.size());
  // Market and code both come from stockId, as the reply has no other field for them: 100600000
  // gives market 1 and "600000", 200000001 gives market 0 and "000001" with its leading zeros.
  EXPECT_EQ(1, all.rsp.pageList[0].market);
  EXPECT_EQ("600000", all.rsp.pageList[0].stockCode);
  EXPECT_EQ(Gbk("商誉减值,股权质押"), all.rsp.pageList[0].riskItemList);
  EXPECT_EQ(0, all.rsp.pageList[1].market);
  EXPECT_EQ("000001", all.rsp.pageList[1].stockCode);
  // The watchlist's scope sends the token; no search sends no "searchItem".
  const auto mine = Exchange<data_wapi_signal::GetStockRadarRsp>(
      data_wapi_signal::GetCommonSignals().sigGetStockRadar, "/IDR_URL_STOCK_RADAR",
      Envelope(1, page), [wapi] {
        const HttpRequestInfo r = wapi->MakeStockRadarRequest(L"all", true, 2, 50, L"");
        wapi->PostGetStockRadar(r);
        return r.requestId;
      });
  // With the watchlist flag set the token joins the body, and the empty search text drops its key
  // instead of sending an empty value.
  EXPECT_EQ("{\"pageNum\":2,\"pageSize\":50,\"riskItem\":\"all\",\"token\":\"tok-radar\"}\n",
            Body(mine.log));
}

TEST_F(JueceTasksTest, LeadingBlocksAndBullStyles) {
  DataWapi* wapi = DataWapi::GetInstance();
  const auto blocks = Exchange<data_wapi_signal::GetLeadingBlockRsp>(
      data_wapi_signal::GetCommonSignals().sigGetLeadingBlock, "/IDR_URL_GET_LEADING_STOCK",
      Envelope(1, Parse(R"([{"blockCode":"885728","blockHotValue":87.9},
          {"blockCode":"885431","blockHotValue":-3.5},{"blockCode":"885338"},
          {"blockCode":"885001","blockHotValue":1e12},
          {"blockCode":"885002","blockHotValue":-3000000000}])")),
      [wapi] {
        const HttpRequestInfo r = wapi->MakeLeadingBlockRequest(L"概念板块");
        wapi->GetLeadingBlock(r);
        return r.requestId;
      });
  ASSERT_EQ(1, blocks.flag);
  // The caller passes just the block type; the limit of 20 is added by the request builder. The
  // type travels as percent-encoded UTF-8.
  EXPECT_EQ("LIMIT=20&BLOCKTYPE=%E6%A6%82%E5%BF%B5%E6%9D%BF%E5%9D%97", Query(blocks.log));
  ASSERT_EQ(5u, blocks.rsp.blocks.size());
  // The fraction is cut toward zero: 87.9 gives 87 and -3.5 gives -3, not -4. A block without a
  // value gives 0. 1e12 and -3000000000 do not fit an int, and C++ leaves such a conversion
  // undefined, so the 0 cannot come from a bare cast.
  const int want[] = {87, -3, 0, 0, 0};  // Beyond the int range: 0.
  for (size_t i = 0; i < 5; ++i)
    EXPECT_EQ(want[i], blocks.rsp.blocks[i].blockHotValue) << i;
  EXPECT_EQ("885728", blocks.rsp.blocks[0].blockCode);
  // Status 0 with a list: the frame's rule, a failure.
  const auto refused = Exchange<data_wapi_signal::GetLeadingBlockRsp>(
      data_wapi_signal::GetCommonSignals().sigGetLeadingBlock, "/IDR_URL_GET_LEADING_STOCK",
      Envelope(0, Parse(R"([{"blockCode":"885728"}])")), [wapi] {
        const HttpRequestInfo r = wapi->MakeLeadingBlockRequest(L"行业板块");
        wapi->GetLeadingBlock(r);
        return r.requestId;
      });
  // The list in the refused reply is well formed, so an empty result here shows that it was not
  // read at all.
  EXPECT_EQ(0, refused.flag);
  EXPECT_TRUE(refused.rsp.blocks.empty());

  const auto styles = Exchange<data_wapi_signal::GetBullStockStyleRsp>(
      data_wapi_signal::GetCommonSignals().sigGetBullStockStyle, "/IDR_URL_GET_BULL_STOCK_STYLE",
      Envelope("1", Parse(R"([{"stockId":100600000,"styleName":"稳健","stockName":"浦发银行",
          "stockCode":"600000","description":"低波动","calculateDate":"2026-12-18"},
          {"stockId":200000001,"stockCode":"000001","styleValue":0.5}])")),
      [wapi] {
        const HttpRequestInfo r = wapi->MakeBullStockStyleRequest();
        wapi->GetBullStockStyle(r);
        return r.requestId;
      });
  ASSERT_EQ(1, styles.flag);
  EXPECT_EQ("LIMIT=10", Query(styles.log));
  ASSERT_EQ(2u, styles.rsp.styles.size());
  // The codes carry no suffix and the reply has no market field, so the market follows from
  // stockId: 100600000 is market 1, 200000001 is market 0.
  EXPECT_EQ(1, styles.rsp.styles[0].market);
  EXPECT_EQ(Gbk("稳健"), styles.rsp.styles[0].styleName);
  // The first style has no styleValue and reads as 0.0, the same as a real zero.
  EXPECT_EQ(0.0, styles.rsp.styles[0].styleValue);
  EXPECT_EQ(0, styles.rsp.styles[1].market);
  EXPECT_EQ("000001", styles.rsp.styles[1].stockCode);
  EXPECT_EQ(0.5, styles.rsp.styles[1].styleValue);
}

}  // namespace
}  // namespace market_test
