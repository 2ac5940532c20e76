// The stock-picking list operations against the local web-API server: the
// texts of security ids split as the server packs them, the lists that need
// "data" to be an array, the pioneer lists without the token check, and the
// requests the panels prepare (dates, bodies, search texts, the ticked
// conditions in the server's order).
#include <json/reader.h>

#include <memory>
#include <string>
#include <vector>

#include "app/webapi/reply_texts.h"
#include "app/webapi/tests/market_test_util.h"

namespace market_test {
namespace {

using data_wapi_signal::GetCommonSignals;
using wapi_test::Envelope;

// Parses the logged request body for the checks that look at single members; where the whole text
// matters, the tests compare Body directly. A body that isn't JSON records a failure with its
// text, but the test goes on with whatever was read.
Json::Value BodyJson(const Json::Value& log) {
  Json::Value out;
  Json::CharReaderBuilder builder;
  std::string errors;
  // Held in a named string because parse takes a begin and an end pointer, and both must point
  // into the same living text.
  const std::string text = Body(log);
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &out, &errors)) << text;
  return out;
}

// Calls the text readers directly, without server or fixture. The three readers treat odd entries
// differently: shapes and blocks drop an entry with the wrong number of pieces, while plain ids
// keep it.
TEST(PickTextsTest, SecurityIdListsSplitAsTheServerPacksThem) {
  // Entries split at "," and then at "-". "100600000-5-~1" gives the pieces "100600000", "5" and
  // "~1", and "100600519--9" gives "100600519", "" and "9"; both have the needed three.
  const auto shapes = data_wapi::ReadShapeStockIds("100600000-5-~1,200000001-7,100600519--9,");
  ASSERT_EQ(2u, shapes.size());  // "id-v1" has two pieces; the trailing empty entry one.
  EXPECT_EQ(1, shapes[0].market);
  EXPECT_EQ("600000", shapes[0].code);
  EXPECT_EQ(5, shapes[0].value1);
  EXPECT_EQ(0, shapes[0].value2);  // No number.
  EXPECT_EQ("600519", shapes[1].code);
  EXPECT_EQ(0, shapes[1].value1);  // An empty piece.
  EXPECT_EQ(9, shapes[1].value2);  // "-" separates: no minus sign.

  // An empty text gives no entries at all, although an empty piece between commas does count as
  // one.
  EXPECT_TRUE(data_wapi::ReadSecurityIds("").empty());
  const auto ids = data_wapi::ReadSecurityIds("200000001,,x,99999999999");
  ASSERT_EQ(4u, ids.size());  // Every piece is an entry.
  // The leading digit isn't copied blindly: 200000001 reads as market 0, while 100600000 above
  // reads as market 1 and 800885728 below as market 8.
  EXPECT_EQ(0, ids[0].market);
  EXPECT_EQ("000001", ids[0].code);
  EXPECT_EQ("000000", ids[1].code);  // Id 0.
  EXPECT_EQ("000000", ids[3].code);  // Beyond the int range: 0.

  EXPECT_TRUE(data_wapi::ReadPoineerBlockIds("").empty());
  // Exactly two pieces are needed here: "800885431" has one and "800885432-1-2" has three, so only
  // the first entry stays.
  const auto blocks = data_wapi::ReadPoineerBlockIds("800885728-86,800885431,800885432-1-2");
  ASSERT_EQ(1u, blocks.size());
  EXPECT_EQ(8, blocks[0].market);
  EXPECT_EQ("885728", blocks[0].code);
  EXPECT_EQ(86, blocks[0].value);
}

// Adds nothing to MarketTest; it gives the tests that send requests a group name of their own.
class PickTasksTest : public MarketTest {};

// Each exchange gives the server's answer and a lambda that builds and posts a request. The lambda
// returns the request id, and the result holds the flag, the record and the log of what was sent.
TEST_F(PickTasksTest, PatternListsAndTheirDates) {
  DataWapi* wapi = DataWapi::GetInstance();
  HttpRequestInfo refused;
  // The date must be three numbers joined by "-". These three have one piece, four pieces and a
  // month that is no number; each is refused by the builder, so nothing is posted.
  EXPECT_FALSE(wapi->MakeShapeGroupStatRequest(L"20261218", &refused));
  EXPECT_FALSE(wapi->MakeShapeGroupStatRequest(L"2026-12-18-1", &refused));
  EXPECT_FALSE(wapi->MakeShapeStockListRequest(L"2026-1x-18", 3, &refused));
  const auto groups = Exchange<data_wapi_signal::GetShapeGroupStatRsp>(
      GetCommonSignals().sigGetShapeGroupStat, "/IDR_URL_GET_SHAPE_GROUP_STAT",
      Envelope(1, Parse(R"({"dataList":[{"patternName":"早晨之星","patternCount":42},
          {"patternName":"乌云盖顶","patternCount":18},{"patternName":"早晨之星","patternCount":7}]})")),
      [wapi] {
        HttpRequestInfo r;
        EXPECT_TRUE(wapi->MakeShapeGroupStatRequest(L"2026-12-18", &r));
        wapi->PostGetShapeGroupStat(r);
        return r.requestId;
      });
  ASSERT_EQ(1, groups.flag);
  // The dashes are gone: the panel's "2026-12-18" travels as 20261218.
  EXPECT_EQ("TRADEDATE=20261218", Query(groups.log));
  EXPECT_EQ("GET", groups.log[0]["method"].asString());
  // Three elements give two entries because the list is keyed by pattern name; the second "早晨之星"
  // replaces the count 42 with 7.
  ASSERT_EQ(2u, groups.rsp.dataList.size());
  EXPECT_EQ(7, groups.rsp.dataList.at(Gbk("早晨之星")).patternCount);  // The later one.

  // Sends the same request each time, so the checks below differ only in the server's answer.
  auto shape_stocks = [&](const Json::Value& answer) {
    return Exchange<data_wapi_signal::GetShapeStockListRsp>(
        GetCommonSignals().sigGetShapeStockList, "/IDR_URL_GET_SHAPE_STOCK_LIST", answer, [wapi] {
          HttpRequestInfo r;
          EXPECT_TRUE(wapi->MakeShapeStockListRequest(L"2026-12-18", 3, &r));
          wapi->PostGetShapeStockList(r);
          return r.requestId;
        });
  };
  // An entry of three pieces and one of two: one item.
  const auto stocks =
      shape_stocks(Envelope(1, Parse(R"({"stockIds":"100600000-20261218-3,200000001-3"})")));
  ASSERT_EQ(1, stocks.flag);
  EXPECT_EQ("TRADEDATE=20261218&FORMTYPE=3", Query(stocks.log));
  // "200000001-3" lacks the third piece and is dropped without failing the reply.
  ASSERT_EQ(1u, stocks.rsp.stockIds.size());
  EXPECT_EQ(1, stocks.rsp.stockIds[0].market);
  EXPECT_EQ(20261218, stocks.rsp.stockIds[0].value1);
  // A null "data" is a failure, but an object without "stockIds" is still a success.
  EXPECT_EQ(0, shape_stocks(Envelope(1, Json::Value())).flag);
  EXPECT_EQ(1, shape_stocks(Envelope(1, Parse("{}"))).flag);

  const auto multi = Exchange<data_wapi_signal::GetMultiSignalStockListRsp>(
      GetCommonSignals().sigGetMultiSignalStockList, "/IDR_URL_GET_MUTIL_SIGNAL_STOCK_LIST",
      Envelope(1, Parse(R"({"dataList":[{"stockId":100600000,"patternNames":""},
          {"stockId":200000001,"patternNames":"早晨之星 红三兵"}]})")),
      [wapi] {
        const HttpRequestInfo r = wapi->MakeMultiSignalStockListRequest(20261218, 1, L"均线", 5);
        wapi->PostGetMultiSignalStockList(r);
        return r.requestId;
      });
  ASSERT_EQ(1, multi.flag);
  // Compared as exact text, so the member order and the closing line feed count too. The wide "均线"
  // must come out equal to this narrow literal.
  EXPECT_EQ(
      "{\"shapeDatePeriod\":5,\"techType\":\"均线\",\"tradeDate\":20261218,\"tradeType\":1}\n",
      Body(multi.log));
  ASSERT_EQ(2u, multi.rsp.dataList.size());
  EXPECT_EQ(100600000, multi.rsp.dataList[0].stockId);
  // An empty text of names splits into one empty name, not into an empty list; code that counts
  // names must allow for that.
  EXPECT_EQ((std::vector<std::string>{""}), multi.rsp.dataList[0].patternNames);
  // Names are split at the blank, and the record holds them in GBK, hence the converted literals.
  EXPECT_EQ((std::vector<std::string>{Gbk("早晨之星"), Gbk("红三兵")}),
            multi.rsp.dataList[1].patternNames);
}

// Covers replies whose id text is empty, which succeed with an empty list, and the replies that
// fail.
TEST_F(PickTasksTest, EmptyIdTextsAndThePioneerListsWithoutTheTokenCheck) {
  DataWapi* wapi = DataWapi::GetInstance();
  const auto mass = Exchange<data_wapi_signal::GetMassStrategyStockRsp>(
      GetCommonSignals().sigGetMassStrategyStock, "/IDR_URL_GET_MASS_STOCK",
      Envelope(1, Parse(R"({"stockIds":""})")), [wapi] {
        const HttpRequestInfo r = wapi->MakeMassStrategyStockRequest(20261218, Gbk("金叉"));
        wapi->PostGetMassStrategyStock(r);
        return r.requestId;
      });
  EXPECT_EQ(1, mass.flag);
  EXPECT_TRUE(mass.rsp.stockIds.empty());
  // The type is handed over in GBK but compares equal to the plain literal here, so it is
  // converted on the way.
  EXPECT_EQ("{\"tradeDate\":20261218,\"type\":\"金叉\"}\n", Body(mass.log));

  const auto flowers = Exchange<data_wapi_signal::GetThreeFlowersStockRsp>(
      GetCommonSignals().sigGetThreeFlowersStock, "/IDR_URL_GET_FLOWSER",
      Envelope(1, Parse(R"({"stockIds":"","tradeDate":"20261218"})")), [wapi] {
        const HttpRequestInfo r = wapi->MakeThreeFlowersStockRequest(
            0, {"blockTradeFlat", "managerAdd", "unknown", "newPriFundAdd"});
        wapi->GetThreeFlowersStock(r);
        return r.requestId;
      });
  EXPECT_EQ(1, flowers.flag);
  EXPECT_TRUE(flowers.rsp.stockIds.empty());
  EXPECT_EQ(0, flowers.rsp.tradeDate);  // Read only beside stocks.
  const Json::Value body = BodyJson(flowers.log);
  // Date 0 is sent as an empty text; a real date is sent as its digits, as the dated request below
  // shows.
  EXPECT_EQ("", body["tradeDate"].asString());
  EXPECT_EQ(5000, body["pageSize"].asInt());
  ASSERT_EQ(3u, body["itemJsonArr"].size());  // In the server's order, the unknown left out.
  EXPECT_EQ("newPriFundAdd", body["itemJsonArr"][0]["key"].asString());
  EXPECT_EQ("managerAdd", body["itemJsonArr"][1]["key"].asString());
  EXPECT_EQ("blockTradeFlat", body["itemJsonArr"][2]["key"].asString());
  EXPECT_EQ("1", body["itemJsonArr"][2]["value"].asString());
  const auto dated = Exchange<data_wapi_signal::GetThreeFlowersStockRsp>(
      GetCommonSignals().sigGetThreeFlowersStock, "/IDR_URL_GET_FLOWSER",
      Envelope(1, Parse(R"({"stockIds":"100600000","tradeDate":"20261218x"})")), [wapi] {
        const HttpRequestInfo r = wapi->MakeThreeFlowersStockRequest(20261218, {});
        wapi->GetThreeFlowersStock(r);
        return r.requestId;
      });
  // The digits at the start are read and the trailing "x" is ignored.
  EXPECT_EQ(20261218, dated.rsp.tradeDate);
  EXPECT_EQ("20261218", BodyJson(dated.log)["tradeDate"].asString());

  auto pioneer_stocks = [&](const Json::Value& answer) {
    return Exchange<data_wapi_signal::GetPoineerStockRsp>(
        GetCommonSignals().sigGetPoineerStock, "/IDR_URL_GET_POINTEER_STOCK", answer, [wapi] {
          const HttpRequestInfo r = wapi->MakePoineerStockRequest(20261218, 800885728);
          wapi->PostGetPoineerStock(r);
          return r.requestId;
        });
  };
  const auto none = pioneer_stocks(Envelope(1, Parse(R"({"stockIds":""})")));
  EXPECT_EQ(1, none.flag);
  EXPECT_TRUE(none.rsp.stockIds.empty());
  EXPECT_EQ("{\"scope_blockIds\":800885728,\"tradeDate\":20261218}\n", Body(none.log));
  // No token check: an expired token is a failure like another status.
  const auto expired = pioneer_stocks(Envelope(200001, Parse(R"({"stockIds":"100600000"})")));
  // Checked first, so that the flag 0 below is known to come from a delivered result and not from
  // silence.
  ASSERT_TRUE(expired.arrived);
  EXPECT_EQ(0, expired.flag);
  EXPECT_EQ(0, expired.token_notices);
  // "stockIds" as a number instead of a text fails the reply, unlike the empty text above.
  EXPECT_EQ(0, pioneer_stocks(Envelope(1, Parse(R"({"stockIds":5})"))).flag);

  // Only |just_chosen| changes between the two calls, so the difference between the bodies comes
  // from it alone.
  auto pioneer_blocks = [&](bool just_chosen) {
    return Exchange<data_wapi_signal::GetPoineerBlockRsp>(
        GetCommonSignals().sigGetPoineerBlock, "/IDR_URL_GET_POINTEER_BLOCK",
        Envelope(1, Parse(R"({"blockIds":"800885728-86,800885431-71"})")), [wapi, just_chosen] {
          const HttpRequestInfo r =
              wapi->MakePoineerBlockRequest(2, just_chosen, {3, 5}, 20261218, 0, 5);
          wapi->PostGetPoineerBlock(r);
          return r.requestId;
        });
  };
  const auto chosen = pioneer_blocks(true);
  // With |just_chosen| set, only the type is sent; the patterns, date and period passed in are
  // left out.
  EXPECT_EQ("{\"pioneerType\":2}\n", Body(chosen.log));
  ASSERT_EQ(2u, chosen.rsp.blockIds.size());
  EXPECT_EQ(71, chosen.rsp.blockIds[1].value);
  // The patterns {3, 5} are joined into the text "3,5". The argument 0 after the date appears in
  // neither body.
  EXPECT_EQ(
      "{\"datePeriod\":5,\"patternTypes\":\"3,5\",\"pioneerType\":2,\"tradeDate\":20261218}\n",
      Body(pioneer_blocks(false).log));
}

// Sends one set of elements to three operations with different rules for a usable element, then
// checks the bodies their builders make.
TEST_F(PickTasksTest, ListsThatNeedAnArrayAndTheTacticBodies) {
  DataWapi* wapi = DataWapi::GetInstance();
  const auto counts = Exchange<data_wapi_signal::GetMassStrategyCountRsp>(
      GetCommonSignals().sigGetMassStrategyCount, "/IDR_URL_GET_MASS_COUNT",
      Envelope(1, Parse(R"({"name":"金叉共振","count":36})")), [wapi] {
        const HttpRequestInfo r = wapi->MakeMassStrategyCountRequest(20261218);
        wapi->PostGetMassStrategyCount(r);
        return r.requestId;
      });
  EXPECT_EQ(0, counts.flag);  // "data" an object.
  EXPECT_TRUE(counts.rsp.data.empty());

  // Index tactics need both ids present, null allowed: the first, second and fourth stay. The
  // search needs the stock id and "desc": the first and fourth stay. The signal pool needs both
  // ids present and not null: the first and second stay.
  const Json::Value elements =
      Parse(R"([{"stockId":100600000,"tradeDate":20261218,"desc":"主力流入,均线多头"},
      {"stockId":200000001,"tradeDate":20261217},{"tradeDate":20261217,"desc":"x"},
      {"stockId":100600519,"tradeDate":null,"desc":""}])");
  const auto tactics = Exchange<data_wapi_signal::GetIndexTacticsRsp>(
      GetCommonSignals().sigGetIndexTactics, "/IDR_URL_GET_INDEX_TACTICS", Envelope(1, elements),
      [wapi] {
        const HttpRequestInfo r =
            wapi->MakeIndexTacticsRequest(0, 2, 20261218, 1, true, L"浦发 a&b");
        wapi->PostGetIndexTactics(r);
        return r.requestId;
      });
  ASSERT_EQ(1, tactics.flag);
  ASSERT_EQ(3u, tactics.rsp.data.size());  // No "desc" needed; both ids are.
  // The first element does have a "desc", but this operation doesn't fill the descriptions from
  // it; the search below does.
  EXPECT_TRUE(tactics.rsp.data[0].descriptions.empty());
  // This is the fourth element, whose null date reads as 0.
  EXPECT_EQ(0, tactics.rsp.data[2].tradeDate);
  const Json::Value tb = BodyJson(tactics.log);
  EXPECT_EQ("NEW_THREEDRAGON_M", tb["tacticType"].asString());
  // The text is percent-escaped as UTF-8, three bytes for each Chinese character, and "&" becomes
  // "%26".
  EXPECT_EQ("%E6%B5%A6%E5%8F%91%20a%26b", tb["searchItem"].asString());  // A blank as "%20".
  EXPECT_EQ(1, tb["pageNum"].asInt());
  // The caller passes only the page number; the builder sets the page size.
  EXPECT_EQ(5000, tb["pageSize"].asInt());

  const auto search = Exchange<data_wapi_signal::GetIndexTacticsRsp>(
      GetCommonSignals().sigGetTacticsSearch, "/IDR_URL_GET_TACTICS_SEARCH", Envelope(1, elements),
      [wapi] {
        const HttpRequestInfo r = wapi->MakeTacticsSearchRequest(3, 20261218, 1, false, L"x");
        wapi->PostGetTacticsSearch(r);
        return r.requestId;
      });
  ASSERT_EQ(2u, search.rsp.data.size());  // Elements without "desc" are skipped.
  EXPECT_EQ((std::vector<std::string>{Gbk("主力流入"), Gbk("均线多头")}),
            search.rsp.data[0].descriptions);
  // An empty "desc" is present, so the element stays, with one empty description.
  EXPECT_EQ((std::vector<std::string>{""}), search.rsp.data[1].descriptions);
  const Json::Value sb = BodyJson(search.log);
  EXPECT_EQ("TIANJIXING", sb["tacticType"].asString());
  // The text "x" was passed along with false, and isn't sent.
  EXPECT_FALSE(sb.isMember("searchItem"));

  HttpRequestInfo none;
  EXPECT_FALSE(wapi->MakeIndexSignalPoolRequest("", 20261218, 1, false, L"", &none));
  // For "mainFundSign" the number becomes part of the name: 3 gives "Day3Signal", while 4 gives an
  // empty text, which the pool builder refuses as shown above. "macd" stays as it is whatever 4
  // means elsewhere.
  EXPECT_EQ("mainFundSignDay3Signal", DataWapi::IndexSignalTechType("mainFundSign", 3));
  EXPECT_EQ("", DataWapi::IndexSignalTechType("mainFundSign", 4));
  EXPECT_EQ("macd", DataWapi::IndexSignalTechType("macd", 4));
  const auto pool = Exchange<data_wapi_signal::GetIndexSignalPoolRsp>(
      GetCommonSignals().sigGetIndexSignalPool, "/IDR_URL_GET_INDEX_SIGNAL_POOL",
      Envelope(1, elements), [wapi] {
        HttpRequestInfo r;
        EXPECT_TRUE(wapi->MakeIndexSignalPoolRequest("macd,kdj", 20261218, 2, false, L"", &r));
        wapi->GetIndexSignalPool(r);
        return r.requestId;
      });
  ASSERT_EQ(2u, pool.rsp.data.size());  // Both ids present and not null.
  EXPECT_EQ("macd,kdj", BodyJson(pool.log)["techType"].asString());

  const auto dynamic = Exchange<data_wapi_signal::GetDynamicStockRsp>(
      GetCommonSignals().sigGetDynamicStock, "/IDR_URL_GET_DYNAMIC_STOCK",
      Envelope(
          1,
          Parse(
              R"({"total":3,"totalPage":1,"page":2,"resultList":[{"securityId":100600000},{}]})")),
      [wapi] {
        HttpRequestInfo r;
        EXPECT_TRUE(wapi->MakeDynamicStockRequest(
            R"({"showField":["pe"],"page":3,"pageSize":9,"conditions":[{"k":"pe<20"}]})", 2, 50,
            &r));
        wapi->PostGetDynamicStock(r);
        return r.requestId;
      });
  ASSERT_EQ(1, dynamic.flag);
  EXPECT_EQ(2, dynamic.rsp.page);
  ASSERT_EQ(2u, dynamic.rsp.resultList.size());
  // The empty element isn't skipped: it is kept as id 0, so positions in the list match the reply.
  EXPECT_EQ("000000", dynamic.rsp.resultList[1].code);
  const Json::Value db = BodyJson(dynamic.log);
  // The page and size passed as arguments replace those in the text, 3 by 2 and 9 by 50, while the
  // conditions are carried over.
  EXPECT_EQ(2, db["page"].asInt());
  EXPECT_EQ(50, db["pageSize"].asInt());
  EXPECT_EQ("pe<20", db["conditions"][0]["k"].asString());
  // An empty text, an array and a cut-off object are all refused: the conditions must parse as a
  // JSON object.
  for (const char* bad : {"", "[1]", "{\"page\":"}) {
    HttpRequestInfo r;
    EXPECT_FALSE(wapi->MakeDynamicStockRequest(bad, 1, 50, &r)) << bad;
  }
}

// The server's generated reply of 5,000 stocks is read whole.
TEST_F(PickTasksTest, AGeneratedReplyOfFiveThousandStocksIsReadWhole) {
  // Routes the path to a reply the server generates itself, instead of passing an envelope through
  // Exchange.
  ASSERT_TRUE(wapi_test::Peers().sim->Reset());
  ASSERT_TRUE(
      wapi_test::Peers().sim->Route("/IDR_URL_GET_INDEX_SIGNAL_POOL", "GetIndexSignalPool/large"));
  // Must exist before the request is sent, or the result could be fired with nobody listening.
  Receiver<data_wapi_signal::GetIndexSignalPoolRsp> receiver(
      GetCommonSignals().sigGetIndexSignalPool);
  DataWapi* wapi = DataWapi::GetInstance();
  HttpRequestInfo r;
  ASSERT_TRUE(wapi->MakeIndexSignalPoolRequest("macd", 20261218, 1, false, L"", &r));
  wapi->GetIndexSignalPool(r);
  int flag = 0;
  data_wapi_signal::GetIndexSignalPoolRsp rsp;
  // Runs the loops until the result with this request id is taken, which also fills |flag| and
  // |rsp|.
  ASSERT_TRUE(loops_.RunUntil([&] { return receiver.Take(r.requestId, &flag, &rsp); }));
  EXPECT_EQ(1, flag);
  // Stops the test on a wrong count, since back() on an empty list is undefined.
  ASSERT_EQ(5000u, rsp.data.size());
  // The last element is checked as well as the count, to show that the end of the long reply was
  // read properly.
  EXPECT_EQ("604999", rsp.data.back().code);
  EXPECT_EQ(1, rsp.data.back().market);
}

}  // namespace
}  // namespace market_test
