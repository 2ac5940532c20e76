// The three-star condition and four-dimension operations against the local
// web-API server: the detail's body groups in order, its sections (the
// seats' net buy, the holders' flag text, the block trades' volume
// truncated, the fund section only when whole), the saved sets' bodies in
// UTF-8 with the user's token, and the four dimensions' days, sectors and
// picks.
#include <json/reader.h>

#include <memory>
#include <string>

#include "app/webapi/tests/market_test_util.h"
#include "platform/sysapi/encoding.h"
#include "qnet/signed_in_user.h"

namespace market_test {
namespace {

using data_wapi_signal::GetCommonSignals;
using wapi_test::Envelope;

// Parses a request body and hands back the JSON tree. It uses EXPECT because gtest's ASSERT macros
// need a function returning void; after a failed parse the caller goes on with whatever was read,
// and its own checks then fail too.
Json::Value BodyJson(const std::string& text) {
  Json::Value out;
  Json::CharReaderBuilder builder;
  std::string errors;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &out, &errors)) << text;
  return out;
}

// Six ticked keys make five groups, since the two holder keys share "cirholdernew". The order
// belongs to the groups and not to the ticks: "blockTradeDown" is ticked first, yet its
// "blocktrade" group comes last.
TEST(ThreeStarBodyTest, OneGroupPerTickedConditionGroupInOrder) {
  const Json::Value all = BodyJson(sysapi::WideToUtf8(DataWapi::ThreeStarDetailBody(
      100600000, "600000", 20260930,
      {"blockTradeDown", "seatPreDay10Add", "pubFundAdd", "managerAdd", "newIndividualCirHolder",
       "newInstitutionCirHolder"})));
  // Fatal on a mismatch, because the indexed checks below rely on five groups being there.
  ASSERT_EQ(5u, all.size());
  const char* methods[] = {"cirholdernew", "manage", "fundFight", "herostock", "blocktrade"};
  for (Json::ArrayIndex i = 0; i < 5; ++i)
    EXPECT_EQ(methods[i], all[i]["executeMethod"].asString()) << i;
  EXPECT_EQ(100600000, all[0]["reqParam"]["stockId"].asInt());
  // The day goes in as the integer 20260930 and leaves as text, while stockId stays a number.
  EXPECT_EQ("20260930", all[0]["reqParam"]["endDate"].asString());
  EXPECT_EQ(1, all[0]["reqParam"]["holderType"].asInt());  // Institutions before individuals.
  EXPECT_EQ(4, all[1]["reqParam"]["dayType"].asInt());
  EXPECT_EQ(2, all[1]["reqParam"]["statType"].asInt());
  EXPECT_EQ("600000", all[2]["reqParam"]["stockCode"].asString());
  EXPECT_EQ(10, all[3]["reqParam"]["pageSize"].asInt());
  EXPECT_EQ(6, all[4]["reqParam"]["dateType"].asInt());
  // The direction in the key sets this member: "blockTradeDown" gives 2, and the plain
  // "blockTrade" further down leaves the member out.
  EXPECT_EQ(2, all[4]["reqParam"]["premiunRatioType"].asInt());
  EXPECT_EQ(100, all[4]["reqParam"]["pageSize"].asInt());

  const Json::Value few = BodyJson(sysapi::WideToUtf8(DataWapi::ThreeStarDetailBody(
      100600000, "600000", 20260930, {"newPriFundAdd", "blockTrade"})));
  ASSERT_EQ(2u, few.size());
  // Checked with isMember because reading an absent member of a const value yields null, which
  // would not tell a left-out member from one sent as null.
  EXPECT_FALSE(few[0]["reqParam"].isMember("holderType"));
  EXPECT_FALSE(few[1]["reqParam"].isMember("premiunRatioType"));
  // With nothing ticked the body is still a JSON array with its closing newline, not an empty
  // text.
  EXPECT_EQ("[]\n", sysapi::WideToUtf8(DataWapi::ThreeStarDetailBody(1, "1", 1, {})));
}

class ThreeStarTasksTest : public MarketTest {};

TEST_F(ThreeStarTasksTest, DetailSections) {
  DataWapi* wapi = DataWapi::GetInstance();
  // The request is the same in each call and only the answer changes, so differences between the
  // results below come from reading the reply.
  auto detail = [&](const Json::Value& answer) {
    return Exchange<data_wapi_signal::GetThreeStarDetailRsp>(
        GetCommonSignals().sigGetThreeStarDetail, "/IDR_URL_THREE_STAR_DETAIL", answer, [wapi] {
          return wapi->GetThreeStarDetail(
              DataWapi::ThreeStarDetailBody(100600000, "600000", 20260930, {"managerAdd"}));
        });
  };
  // One reply with an edge case in nearly every section: null amounts, an absent and an integer
  // flag, volumes with a fraction or out of range, a null name, and a fund section lacking one
  // member.
  const auto got = detail(Envelope(1, Parse(R"({
      "herostock":{"list":[{"tradeDate":20261210,"waveName":"涨幅偏离","priceChg":9.98,
                            "buyAllMoney":10,"sellAllMoney":null}]},
      "cirholdernew":[{"holderName":"高毅","changeVolume":null,"holdVolume":12000000000},
                      {"holderName":"淡水泉","bullFlag":1}],
      "manage":{"list":[{"chngDay":20261215,"holder":"张明","chngVol":50000,"endVol":null}]},
      "blocktrade":{"records":[{"tradeDate":"2026-12-16","dealVolume":1234.9,"buyerName":"机构专用",
                                "sellerName":null},{"dealVolume":1e12}]},
      "fundFight":{"endDate":"2026-09-30","secAmt":326500000,"mktSec":2.85e9}})")));
  ASSERT_EQ(1, got.flag);
  EXPECT_EQ("application/json", Header(got.log, "Content-Type"));
  ASSERT_EQ(1u, got.rsp.herostock.size());
  EXPECT_EQ(10.0, got.rsp.herostock[0].netBuyMoney);  // A null sell is 0.
  ASSERT_EQ(2u, got.rsp.cirholdernew.size());
  EXPECT_EQ("0", got.rsp.cirholdernew[0].bullFlag);  // Absent.
  // Above the 32-bit range, so the held volume must stay a 64-bit number, unlike the block trades'
  // dealVolume.
  EXPECT_EQ(12000000000, got.rsp.cirholdernew[0].holdVolume);
  // The reply's integer 1 is stored as the text "1", matching the "0" that stands for an absent
  // flag.
  EXPECT_EQ("1", got.rsp.cirholdernew[1].bullFlag);
  ASSERT_EQ(1u, got.rsp.manage.size());
  // This name is compared as GBK bytes, whereas the block trades' names below are wide strings. A
  // plain UTF-8 literal would not match here.
  EXPECT_EQ(Gbk("张明"), got.rsp.manage[0].holder);
  ASSERT_EQ(2u, got.rsp.blocktrade.size());
  // The fraction is cut off, since rounding 1234.9 would give 1235. The next record's 1e12 is
  // neither wrapped nor clamped but read as 0.
  EXPECT_EQ(1234, got.rsp.blocktrade[0].dealVolume);
  EXPECT_EQ(0, got.rsp.blocktrade[1].dealVolume);  // Beyond the int range.
  EXPECT_EQ(L"机构专用", got.rsp.blocktrade[0].buyerName);
  EXPECT_EQ(L"", got.rsp.blocktrade[0].sellerName);
  // A fund section without "stkPct" is not read.
  EXPECT_EQ("", got.rsp.endDate);
  // The reply does carry 326500000 here, but one missing member drops the whole section, leaving
  // these fields at their defaults while the flag remains 1.
  EXPECT_EQ(0, got.rsp.secAmt);
  EXPECT_EQ(0.0, got.rsp.mktSec);

  // Now "stkPct" is present though null, and that is enough: presence of the key decides whether
  // the section is read, and the null itself becomes 0.0. "cirholdernew" is an object instead of
  // an array, which does not fail the reply either.
  const auto whole = detail(Envelope(1, Parse(R"({"herostock":{"list":[]},"cirholdernew":{},
      "fundFight":{"endDate":"2026-09-30","secAmt":326500000,"mktSec":2.85e9,"stkPct":null}})")));
  EXPECT_EQ(1, whole.flag);
  EXPECT_TRUE(whole.rsp.herostock.empty());
  EXPECT_EQ("2026-09-30", whole.rsp.endDate);
  EXPECT_EQ(326500000, whole.rsp.secAmt);
  EXPECT_EQ(0.0, whole.rsp.stkPct);
  // Null data still succeeds for this operation, so flag 1 does not promise that any section has
  // entries.
  const auto bare = detail(Envelope(1, Json::Value()));
  EXPECT_EQ(1, bare.flag);  // Status 1 alone.
  EXPECT_TRUE(bare.rsp.manage.empty());
  EXPECT_EQ(0, detail(Envelope(0, Json::Value())).flag);
}

TEST_F(ThreeStarTasksTest, SavedSetsCarryTheTokenAndUtf8Names) {
  // The signed-in user is a singleton that outlives this test. The token must be set before the
  // first exchange, as the bodies below carry it, and it is emptied again at the end.
  SignedInUser::GetInstance()->SetCentralToken(L"tok-star");
  DataWapi* wapi = DataWapi::GetInstance();
  const auto saved = Exchange<data_wapi_signal::SaveThreeStarConditionRsp>(
      GetCommonSignals().sigSaveThreeStarCondition, "/IDR_URL_SAVE_THREE_STAR_CONDITION",
      Envelope(1, Json::Value()), [wapi] {
        return wapi->SaveThreeStarCondition(L"我的条件", 20261218, {"managerAdd", "newPriFundAdd"});
      });
  EXPECT_EQ(1, saved.flag);
  EXPECT_EQ(
      "{\"centralToken\":\"tok-star\",\"conditionName\":\"我的条件\",\"conditionParam\":{"
      "\"itemJsonArr\":[{\"key\":\"newPriFundAdd\",\"value\":\"1\"},{\"key\":\"managerAdd\","
      "\"value\":\"1\"}],\"pageNum\":1,\"pageSize\":5000,\"tradeDate\":\"20261218\"}}\n",
      Body(saved.log));
  // The data is null as in the successful save above, so only the status makes the difference.
  EXPECT_EQ(0, Exchange<data_wapi_signal::SaveThreeStarConditionRsp>(
                   GetCommonSignals().sigSaveThreeStarCondition,
                   "/IDR_URL_SAVE_THREE_STAR_CONDITION", Envelope(0, Json::Value()),
                   [wapi] { return wapi->SaveThreeStarCondition(L"x", 0, {}); })
                   .flag);

  // "conditionParam" is itself JSON packed into a string. The raw literal keeps its backslashes,
  // so the parser sees escaped quotes and yields the inner text.
  const auto listed = Exchange<data_wapi_signal::GetThreeStarConditionRsp>(
      GetCommonSignals().sigGetThreeStarCondition, "/IDR_URL_GET_THREE_STAR_CONDITION",
      Envelope(
          1,
          Parse(
              R"([{"conditionName":"我的条件","conditionParam":"{\"pageNum\":1}","delItem":"17"}])")),
      [wapi] { return wapi->GetThreeStarCondition(); });
  ASSERT_EQ(1, listed.flag);
  EXPECT_EQ("GET", listed.log[0]["method"].asString());
  EXPECT_FALSE(HasHeader(listed.log, "Content-Type"));
  ASSERT_EQ(1u, listed.rsp.conditions.size());
  EXPECT_EQ(L"我的条件", listed.rsp.conditions[0].conditionName);
  EXPECT_EQ("17", listed.rsp.conditions[0].delItem);

  const auto deleted = Exchange<data_wapi_signal::DeleteThreeStarConditionRsp>(
      GetCommonSignals().sigDeleteThreeStarCondition, "/IDR_URL_DELETE_THREE_STAR_CONDITION",
      Envelope(1, Json::Value()), [wapi] { return wapi->DeleteThreeStarCondition("17"); });
  EXPECT_EQ(1, deleted.flag);
  // The delItem read from the list is text, and it goes back as text: "17" with quotes, not the
  // number 17.
  EXPECT_EQ("{\"centralToken\":\"tok-star\",\"delItem\":\"17\"}\n", Body(deleted.log));
  SignedInUser::GetInstance()->SetCentralToken(L"");
}

TEST_F(ThreeStarTasksTest, FourDimensions) {
  DataWapi* wapi = DataWapi::GetInstance();
  const auto blocks = Exchange<data_wapi_signal::GetBlockListRsp>(
      GetCommonSignals().sigGetBlockList, "/IDR_URL_GET_BLOCK_LIST",
      Envelope(
          1,
          Parse(
              R"({"data":[{"stockName":"半导体","stockId":800885728,"sectorColor":"#E63946"}]})")),
      [wapi] { return wapi->GetBlockList(20261218); });
  ASSERT_EQ(1, blocks.flag);
  // The caller gives only the day; blockType is added by the client.
  EXPECT_EQ("{\"blockType\":1021,\"tradeDate\":20261218}\n", Body(blocks.log));
  ASSERT_EQ(1u, blocks.rsp.data.size());
  EXPECT_EQ(L"半导体", blocks.rsp.data[0].stockName);

  auto days = [&](const Json::Value& answer) {
    return Exchange<data_wapi_signal::GetDayListRsp>(
        GetCommonSignals().sigGetFourDimensionsDateList, "/IDR_URL_GET_FOUR_DIMENSIONS_DATE_LIST",
        answer, [wapi] { return wapi->GetFourDimensionsDateList(500); });
  };
  const auto three = days(Envelope(1, Parse(R"({"dateList":[20261218,20261216,20261217]})")));
  ASSERT_EQ(1, three.flag);
  EXPECT_EQ("{\"size\":500}\n", Body(three.log));
  EXPECT_EQ((std::vector<int>{20261218, 20261216, 20261217}), three.rsp.days);  // Reply order.
  // Null data is a failure here, unlike in the detail operation, while an empty "dateList"
  // succeeds. The flag therefore tells a reply without days from an unreadable one.
  EXPECT_EQ(0, days(Envelope(1, Json::Value())).flag);
  const auto empty = days(Envelope(1, Parse(R"({"dateList":[]})")));
  EXPECT_EQ(1, empty.flag);
  EXPECT_TRUE(empty.rsp.days.empty());

  const auto lit = Exchange<data_wapi_signal::GetFourDimensionsLightDaysRsp>(
      GetCommonSignals().sigGetFourDimensionsLightDays, "/IDR_URL_GET_FOUR_DIMENSIONS_LIGHT_DAYS",
      Envelope(1, Parse(R"({"fourDimensionsLightDays":[{"label":"短线全亮","value":12}]})")),
      [wapi] { return wapi->GetFourDimensionsLightDays(); });
  ASSERT_EQ(1, lit.flag);
  EXPECT_EQ("POST", lit.log[0]["method"].asString());
  // A POST without any body, which is why the JSON content type must not be announced, although
  // the other POSTs here send it.
  EXPECT_EQ("", Body(lit.log));
  EXPECT_NE("application/json", Header(lit.log, "Content-Type"));
  ASSERT_EQ(1u, lit.rsp.fourDimensionsLightDays.size());
  EXPECT_EQ(12, lit.rsp.fourDimensionsLightDays[0].value);

  const auto picked = Exchange<data_wapi_signal::GetFourDimensionsStockPickRsp>(
      GetCommonSignals().sigGetFourDimensionsStockPick, "/IDR_URL_GET_FOUR_DIMENSIONS_STOCK_PICK",
      Envelope(
          1,
          Parse(
              R"({"indices_status":[{"name":"上证指数","stockId":100000001,"trend":["up","flat"]}],
          "pool_statistics":{"all_bright_count":6,"mid_line_count":14,"short_line_count":23},
          "stocks":[{"stockId":100600000,"sectorId":"800885431","concept_block_ids":null},
                    {"stockId":200000001,"sectorId":"x"}]})")),
      [wapi] { return wapi->GetFourDimensionsStockPick(20261218, 1, 2, 800885431, 1, 0, 3, 7); });
  ASSERT_EQ(1, picked.flag);
  // The sorted keys do not follow the argument order. Matched by value, the call's 2 is scope, 0
  // is excludeChinext, 3 is resonanceCondition and the final 7 is conceptBlockId.
  EXPECT_EQ(
      "{\"conceptBlockId\":7,\"excludeChinext\":0,\"excludeStarMarket\":1,\"poolType\":1,"
      "\"resonanceCondition\":3,\"scope\":2,\"sectorId\":800885431,\"tradeDate\":20261218}\n",
      Body(picked.log));
  ASSERT_EQ(1u, picked.rsp.indices_status.size());
  EXPECT_EQ((std::vector<std::wstring>{L"up", L"flat"}), picked.rsp.indices_status[0].trend);
  // The counts sit in a nested "pool_statistics" object in the reply but directly in the record.
  EXPECT_EQ(23, picked.rsp.short_line_count);
  EXPECT_EQ(6, picked.rsp.all_bright_count);
  ASSERT_EQ(2u, picked.rsp.stocks.size());
  // The text "800885431" is read as a number and then split: 800885431 = 8 * 100000000 + 885431,
  // giving market 8 and code 885431.
  EXPECT_EQ(8, picked.rsp.stocks[0].market);
  EXPECT_EQ(L"885431", picked.rsp.stocks[0].code);
  EXPECT_EQ(L"", picked.rsp.stocks[0].concept_block_ids);
  // An unreadable sector does not drop the stock: "x" becomes 0, which splits into market 0 and a
  // code padded with zeros to six digits, and the entry keeps its place in the list.
  EXPECT_EQ(0, picked.rsp.stocks[1].sectorId);  // Not a number.
  EXPECT_EQ(0, picked.rsp.stocks[1].market);
  EXPECT_EQ(L"000000", picked.rsp.stocks[1].code);
}

}  // namespace
}  // namespace market_test
