// The circulating-holder period statistics against the local web-API
// server, and the change series' text on its own: records of five fields
// with "~" for a minus sign, the quarter end before each reported date, a
// zero point there (dated that day) unless the text reported it.
#include <limits>
#include <map>
#include <string>

#include "app/webapi/reply_texts.h"
#include "app/webapi/tests/market_test_util.h"

namespace market_test {
namespace {

using data_wapi_signal::CirHolderChangeZbPoint;
using data_wapi_signal::GetCommonSignals;
using wapi_test::Envelope;

using Points = std::map<int, CirHolderChangeZbPoint>;

// Arguments follow the order of the fields in a record's text: date, then the four values. Zero
// points are written with 0 for all four.
CirHolderChangeZbPoint P(int date, int64_t v1, int64_t v2, double v3, int v4) {
  return {date, v1, v2, v3, v4};
}

// Equal points, field by field.
testing::AssertionResult Same(const Points& want, const Points& got) {
  // With equal sizes, finding every wanted date is enough: the other map has no room for an extra
  // one.
  if (want.size() != got.size())
    return testing::AssertionFailure() << want.size() << " points wanted, " << got.size() << " got";
  for (const auto& [date, w] : want) {
    auto it = got.find(date);
    if (it == got.end())
      return testing::AssertionFailure() << "no point at " << date;
    const CirHolderChangeZbPoint& g = it->second;
    // The point's own date is compared besides its key, so a zero point that was added but left
    // undated is caught. The values are compared exactly, which suits fractions such as 1.5 and
    // 2.5.
    if (g.date != w.date || g.value1 != w.value1 || g.value2 != w.value2 || g.value3 != w.value3 ||
        g.value4 != w.value4)
      return testing::AssertionFailure()
             << "at " << date << ": (" << g.date << ", " << g.value1 << ", " << g.value2 << ", "
             << g.value3 << ", " << g.value4 << ")";
  }
  return testing::AssertionSuccess();
}

TEST(ChangeTextTest, RecordsAndQuarterEnds) {
  // A comma ends a record and "-" ends a field, so a minus sign has to be written "~".
  // "20260515-100-~20-~1.5-3" gives 100, -20, -1.5 and 3, and as May lies in the second quarter, a
  // zero point is added at 20260331. When 20260331 is reported itself, its values stay and a zero
  // point is added at 20251231 instead. A field that is no number or is too large reads 0, as
  // 3000000000 does for the int value4, but the record still counts.
  struct Case {
    const char* name;
    const char* text;
    Points points;
  } const cases[] = {
      {"a second-quarter record and 31 March",
       "20260515-100-~20-~1.5-3",
       {{20260515, P(20260515, 100, -20, -1.5, 3)}, {20260331, P(20260331, 0, 0, 0, 0)}}},
      {"31 March reported: its point, and 31 December before it",
       "20260515-100-~20-~1.5-3,20260331-90-10-2.5-1",
       {{20260515, P(20260515, 100, -20, -1.5, 3)},
        {20260331, P(20260331, 90, 10, 2.5, 1)},
        {20251231, P(20251231, 0, 0, 0, 0)}}},
      {"a lone tilde is 0; a record of four fields is skipped",
       "20261115-5-~-1-0,20260101-1-2-3",
       {{20261115, P(20261115, 5, 0, 1, 0)}, {20260930, P(20260930, 0, 0, 0, 0)}}},
      {"third and first quarters",
       "20260815-1-2-3-4,20260210-1-2-3-4",
       {{20260815, P(20260815, 1, 2, 3, 4)},
        {20260630, P(20260630, 0, 0, 0, 0)},
        {20260210, P(20260210, 1, 2, 3, 4)},
        {20251231, P(20251231, 0, 0, 0, 0)}}},
      {"empty pieces count; fields after the fifth are ignored",
       "20260630--5-1.5-2-99-x",
       {{20260630, P(20260630, 0, 5, 1.5, 2)}, {20260331, P(20260331, 0, 0, 0, 0)}}},
      {"a later record of a date replaces the earlier",
       "20260630-1-1-1-1,20260630-2-2-2-2",
       {{20260630, P(20260630, 2, 2, 2, 2)}, {20260331, P(20260331, 0, 0, 0, 0)}}},
      {"numbers that fail read 0",
       "20260630-99999999999999999999-~abc-x1-3000000000",
       {{20260630, P(20260630, 0, 0, 0, 0)}, {20260331, P(20260331, 0, 0, 0, 0)}}},
      {"blanks and a sign before a number; text after it stops it",
       " 20260630- +7-~ 3x-~+0.25e1-12z",
       {{20260630, P(20260630, 7, -3, -2.5, 12)}, {20260331, P(20260331, 0, 0, 0, 0)}}},
      {"no record of five fields", "", {}},
      {"only separators", ",,,-,--", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Points got;
    got[1] = P(1, 1, 1, 1, 1);  // Replaced, not added to.
    // The old point at date 1 has to be gone afterwards, even for the texts that yield no record
    // at all.
    data_wapi::ReadCirHolderChangeText(c.text, &got);
    EXPECT_TRUE(Same(c.points, got));
  }
}

TEST(ChangeTextTest, QuarterEndsOfEveryMonthAndTheExtremes) {
  EXPECT_EQ(20251231, data_wapi::PrecedingQuarterEnd(20260101));
  // The quarter end is strictly before the date: 31 March gives 31 December of the year before,
  // not itself. The pairs below test the last and first day around each change of quarter.
  EXPECT_EQ(20251231, data_wapi::PrecedingQuarterEnd(20260331));
  EXPECT_EQ(20260331, data_wapi::PrecedingQuarterEnd(20260401));
  EXPECT_EQ(20260331, data_wapi::PrecedingQuarterEnd(20260630));
  EXPECT_EQ(20260630, data_wapi::PrecedingQuarterEnd(20260701));
  EXPECT_EQ(20260630, data_wapi::PrecedingQuarterEnd(20260930));
  EXPECT_EQ(20260930, data_wapi::PrecedingQuarterEnd(20261001));
  EXPECT_EQ(20260930, data_wapi::PrecedingQuarterEnd(20261231));
  // Month 0 is handled like months 10 to 12 and gives 30 September of the same year.
  EXPECT_EQ(20260930, data_wapi::PrecedingQuarterEnd(20260015));  // Month 0.
  // Year 0 and month 0 give 0930, which is 930 as a number.
  EXPECT_EQ(930, data_wapi::PrecedingQuarterEnd(0));
  // The extreme dates stay defined (the arithmetic runs in 64 bits).
  data_wapi::PrecedingQuarterEnd(std::numeric_limits<int>::min());
  data_wapi::PrecedingQuarterEnd(std::numeric_limits<int>::max());
  // The date is the low 32 bits of its 64-bit value.
  Points got;
  // 2147483648 is 2^31, whose low 32 bits are the lowest int, and 4294967295 becomes -1. The
  // digits are read before the sign is applied, so "~9223372036854775808" is already too large and
  // reads 0, although its negative would fit in 64 bits.
  data_wapi::ReadCirHolderChangeText(
      "2147483648-9223372036854775807-~9223372036854775807-1-1,"
      "4294967295-1-~9223372036854775808-1-1",
      &got);
  const int lowest = std::numeric_limits<int>::min();
  // Checked before at(), which throws for a missing key and would end the test with an exception
  // rather than a clear failure.
  ASSERT_EQ(1u, got.count(lowest));
  EXPECT_EQ(9223372036854775807, got.at(lowest).value1);
  EXPECT_EQ(-9223372036854775807, got.at(lowest).value2);
  ASSERT_EQ(1u, got.count(-1));
  EXPECT_EQ(0, got.at(-1).value2);  // Beyond 64 bits.
}

class HolderPeriodTasksTest : public MarketTest {};

TEST_F(HolderPeriodTasksTest, ChangeSeriesNeedsAText) {
  DataWapi* wapi = DataWapi::GetInstance();
  // The operation takes its arguments directly and returns the request id, so there is no separate
  // request to build first.
  auto series = [&](const Json::Value& answer) {
    return Exchange<data_wapi_signal::GetCirHolderChangeZbDataRsp>(
        GetCommonSignals().sigGetCirHolderChangeZbData, "/IDR_URL_GET_CIR_CHANGE_ZB_DATA", answer,
        [wapi] { return wapi->GetCirHolderChangeZbData(100600000, 7); });
  };
  const auto got = series(Envelope(1, "20260515-100-~20-~1.5-3"));
  ASSERT_EQ(1, got.flag);
  EXPECT_EQ("STOCKID=100600000&HOLDERID=7", Query(got.log));
  EXPECT_TRUE(
      Same({{20260515, P(20260515, 100, -20, -1.5, 3)}, {20260331, P(20260331, 0, 0, 0, 0)}},
           got.rsp.points));
  // This text has a record of four fields only. It is still a text, so the request succeeds, just
  // without points.
  const auto empty = series(Envelope(1, "20260101-1-2-3"));
  EXPECT_EQ(1, empty.flag);
  EXPECT_TRUE(empty.rsp.points.empty());
  // Each answer breaks one condition: data null, no data, a number, an array, status 0, and the
  // status as the text "1". This operation wants the number 1, unlike those that accept the text
  // status.
  for (const Json::Value& answer :
       {wapi_test::Answer(200, Parse(R"({"status":1,"data":null})")), Envelope(1, Json::Value()),
        Envelope(1, 20260515), Envelope(1, List({"20260515-1-2-3-4"})),
        Envelope(0, "20260515-1-2-3-4"), Envelope("1", "20260515-1-2-3-4")}) {
    const auto refused = series(answer);
    EXPECT_EQ(0, refused.flag);
    EXPECT_TRUE(refused.rsp.points.empty());
  }
}

TEST_F(HolderPeriodTasksTest, PeriodListsTakeTheirDefaults) {
  DataWapi* wapi = DataWapi::GetInstance();
  // The text "20260331" is dropped and not converted, while the numbers around it keep their
  // order.
  const auto dates = Exchange<data_wapi_signal::GetCirHolderEndDateIntListRsp>(
      GetCommonSignals().sigGetCirHolderEndDateIntList, "/IDR_URL_GET_CIR_HOLDER_END_DATE",
      Envelope(1, Parse(R"([20260930,20260630,"20260331",20251231])")),
      [wapi] { return wapi->GetCirHolderEndDateIntList(); });
  ASSERT_EQ(1, dates.flag);
  EXPECT_EQ((std::vector<int>{20260930, 20260630, 20251231}), dates.rsp.endDates);

  // The second record leaves out the holder's name and the attention id and sends a null cost, so
  // all of its defaults can be checked beside a filled record.
  const auto stats = Exchange<data_wapi_signal::GetCirHolderStockPeriodStatsListRsp>(
      GetCommonSignals().sigGetCirHolderStockPeriodStatsList,
      "/IDR_URL_GET_CIR_HOLDER_STOCK_PERIOD_STATS_LIST",
      Envelope(1, Parse(R"([{"stockId":100600000,"holdVolume":17400000,"blockName":"银行",
          "maxBullHolderName":"高毅","attentionId":301},{"stockId":200000001,"holdingCost":null}])")),
      [wapi] { return wapi->GetCirHolderStockPeriodStatsList(20260930, 2); });
  EXPECT_EQ("ENDDATE=20260930&SERVICETYPE=2", Query(stats.log));
  ASSERT_EQ(2u, stats.rsp.items.size());
  // This name is a wide string, so it is compared with a wide literal and not in GBK.
  EXPECT_EQ(L"高毅", stats.rsp.items[0].maxBullHolderName);
  EXPECT_EQ(301, stats.rsp.items[0].attentionId);
  EXPECT_EQ(L"", stats.rsp.items[1].maxBullHolderName);
  // A missing attention id reads -1, whereas missing or null amounts read 0.
  EXPECT_EQ(-1, stats.rsp.items[1].attentionId);
  EXPECT_EQ(0.0, stats.rsp.items[1].holdingCost);

  // Used three times, with rows, with an object that has no "list", and with status 0.
  auto robbery = [&](const Json::Value& answer) {
    return Exchange<data_wapi_signal::GetCirHolderRobberyRsp>(
        GetCommonSignals().sigGetCirHolderRobbery, "/IDR_URL_GET_CIR_HOLDER_ROBBERY", answer,
        [wapi] { return wapi->GetCirHolderRobbery(20260930); });
  };
  const auto listed =
      robbery(Envelope(1, Parse(R"({"list":[{"stockId":100600000,"changeVolume":2600000}]})")));
  ASSERT_EQ(1u, listed.rsp.list.size());
  EXPECT_EQ(2600000, listed.rsp.list[0].changeVolume);
  EXPECT_EQ(-1, listed.rsp.list[0].attentionId);
  // An object without "list" is a success with no rows. Status 0 fails even though its "list" is
  // there.
  const auto no_list = robbery(Envelope(1, Parse(R"({"total":3})")));
  EXPECT_EQ(1, no_list.flag);
  EXPECT_TRUE(no_list.rsp.list.empty());
  EXPECT_EQ(0, robbery(Envelope(0, Parse(R"({"list":[]})"))).flag);

  const auto holders = Exchange<data_wapi_signal::GetCirHolderStockHoldStatsLatListRsp>(
      GetCommonSignals().sigGetCirHolderStockHoldStatsLatList,
      "/IDR_URL_GET_CIR_HOLDER_STOCK_HOLD_STATS_LIST",
      Envelope(1, Parse(R"([{"holderId":7,"holderName":"高毅","bullFlag":1,"attentionId":null}])")),
      [wapi] { return wapi->GetCirHolderStockHoldStatsLatList(100600000, 20260930); });
  EXPECT_EQ("STOCKID=100600000&ENDDATE=20260930", Query(holders.log));
  ASSERT_EQ(1u, holders.rsp.items.size());
  EXPECT_EQ(1, holders.rsp.items[0].bullFlag);
  // Here the id was sent as null, and it gives the same -1 as a missing one.
  EXPECT_EQ(-1, holders.rsp.items[0].attentionId);
}

}  // namespace
}  // namespace market_test
