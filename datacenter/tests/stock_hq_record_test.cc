#include "datacenter/stock_hq_record.h"

#include <gtest/gtest.h>

#include <utility>

#include "datacenter/stock_quote_data.h"

namespace data_center {
namespace {

TEST(SecurityIdTest, EncodesEveryMarketWithAPrefix) {
  struct Case {
    const char* label;
    int market;
    const char* code;
    int32_t id;
  };
  const Case kCases[] = {
      {"sz", 0, "000001", 200000001},      {"sh", 1, "600000", 100600000},
      {"bj", 3, "830799", 300830799},      {"block", 8, "880301", 800880301},
      {"pseudo", 9, "888001", 900888001},  {"market 2", 2, "000001", 0},
      {"market 4", 4, "600000", 0},        {"market 5", 5, "1", 0},
      {"letters", 8, "BK0001", 800000000}, {"empty", 1, "", 100000000},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.id, SecurityIdFromMarketCode(c.code, c.market));
    EXPECT_EQ(c.id, SecurityIdFromCodeString(c.market, c.code));
  }
}

TEST(SecurityIdTest, DecodesMarketAndSixDigitCode) {
  struct Case {
    int32_t id;
    int16_t market;
    const char* code;
  };
  const Case kCases[] = {
      {200000001, 0, "000001"}, {100600000, 1, "600000"}, {300830799, 3, "830799"},
      {800880301, 8, "880301"}, {900888001, 9, "888001"}, {123, 0, "000123"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    MarketCode mc = MarketCodeFromSecurityId(c.id);
    EXPECT_EQ(c.market, mc.market);
    EXPECT_EQ(c.code, mc.code);
  }
  StockQuoteData item;
  MarketCodeFromSecurityIdInto(item, 200000002);
  EXPECT_EQ(0, item.market);
  EXPECT_EQ("000002", item.code);
}

TEST(SecurityIdTest, RoundTripsEveryMarket) {
  for (int market : {0, 1, 3, 8, 9}) {
    SCOPED_TRACE(market);
    MarketCode mc = MarketCodeFromSecurityId(SecurityIdFromMarketCode("001234", market));
    EXPECT_EQ(market, mc.market);
    EXPECT_EQ("001234", mc.code);
  }
}

TEST(StockCodeHashTest, IgnoresLetterCase) {
  EXPECT_EQ(StockCodeHash(1, "bk0001"), StockCodeHash(1, "BK0001"));
  EXPECT_NE(StockCodeHash(0, "BK0001"), StockCodeHash(1, "BK0001"));
  // djb2 over "1A": (5381 * 33 + '1') * 33 + 'A'.
  EXPECT_EQ(static_cast<int32_t>((5381u * 33 + '1') * 33 + 'A'), StockCodeHash(1, "a"));
}

TEST(StockHqRecordTest, NewRecordHoldsTheNoValueSentinels) {
  StockHqRecord r;
  EXPECT_EQ(2, r.kind);
  EXPECT_EQ(-1, r.market);
  EXPECT_EQ(7654321.0, r.lastPrice);
  EXPECT_EQ(87654321, r.volume);
  EXPECT_EQ(32689, r.statusCode);
  EXPECT_EQ(' ', r.tradeStatus);
  EXPECT_EQ(0, r.extTotal);
  EXPECT_EQ(100, r.periodBase);
  EXPECT_EQ(0, r.periodExtra);
  EXPECT_EQ(7654321.0, r.flowValues[22]);
  EXPECT_EQ(87654321, r.periodBlocks[9].date);
  EXPECT_EQ(0, r.periodBlocks[9].code);
  EXPECT_EQ(7654321.0, r.periodBlocks[9].values[21]);
  EXPECT_EQ(87654321, r.stat.fallCount);
  EXPECT_EQ(0, r.stat.kind8Second);
  EXPECT_EQ(7654321.0, r.tailValues[7]);
  EXPECT_EQ(87654321, r.tailCount);
  EXPECT_EQ(static_cast<int16_t>(kNoValueInt & 0xffff), kNoValueShort);
}

TEST(StockHqRecordTest, TodayBlockRoundTrips) {
  StockHqRecord r;
  MFlowStatBlock b;
  b.date = 20240102;
  b.market = 1;
  b.code = 0x303030303036;
  b.values[MFlowStatBlock::kCombinedNet] = 5.5;
  r.SetTodayBlock(b);
  EXPECT_EQ(b, r.TodayBlock());
  EXPECT_EQ(7654321.0, r.todayExtra());
}

TEST(StockHqRecordTest, PeriodBlocksTakeMemoryOnlyWhenWritten) {
  StockHqRecord r;
  const StockHqRecord& read = r;
  // A record without money-flow data reads the no-value block everywhere
  // and holds none.
  for (size_t i = 0; i < MFlowPeriodBlocks::size(); ++i) {
    EXPECT_EQ(MFlowStatBlock(), read.periodBlocks[i]) << i;
    EXPECT_EQ(kNoValueDouble, read.periodBlocks[i].values[MFlowStatBlock::kPeriodChange]);
  }
  EXPECT_EQ(0, r.periodBlocks.held_count());
  EXPECT_EQ(StockHqRecord(), r);

  // A write makes that block alone; the others still read as no value.
  r.periodBlocks[7].values[MFlowStatBlock::kCombinedNet] = 12.5;
  r.periodBlocks[2].date = 20240105;
  r.periodBlocks[9].code = 0x303030303036;
  EXPECT_EQ(3, r.periodBlocks.held_count());
  for (size_t i : {0, 1, 3, 4, 5, 6, 8})
    EXPECT_FALSE(read.periodBlocks.held(i)) << i;
  EXPECT_EQ(12.5, read.periodBlocks[7].values[MFlowStatBlock::kCombinedNet]);
  EXPECT_EQ(20240105, read.periodBlocks[2].date);
  EXPECT_EQ(0x303030303036, read.periodBlocks[9].code);
  EXPECT_EQ(kNoValueDouble, read.periodBlocks[2].values[0]);
  EXPECT_EQ(kNoValueInt, read.periodBlocks[7].date);
  EXPECT_EQ(MFlowStatBlock(), read.periodBlocks[8]);
  // A later block made in front keeps the values of the ones behind it.
  r.periodBlocks[0].values[3] = 1;
  EXPECT_EQ(12.5, read.periodBlocks[7].values[MFlowStatBlock::kCombinedNet]);
  EXPECT_EQ(20240105, read.periodBlocks[2].date);
  EXPECT_EQ(1, read.periodBlocks[0].values[3]);
  EXPECT_EQ(4, r.periodBlocks.held_count());
}

TEST(StockHqRecordTest, PeriodBlockCopiesAreDeepAndCompareContents) {
  StockHqRecord a;
  a.code = "600000";
  a.periodBlocks[4].values[MFlowStatBlock::kPeriodChange] = 1.5;

  StockHqRecord b = a;
  EXPECT_EQ(a, b);
  b.periodBlocks[4].values[MFlowStatBlock::kPeriodChange] = 2.5;
  EXPECT_EQ(1.5, std::as_const(a).periodBlocks[4].values[MFlowStatBlock::kPeriodChange]);
  EXPECT_NE(a, b);
  b.periodBlocks[1].date = 1;  // a block |a| does not hold
  EXPECT_FALSE(std::as_const(a).periodBlocks.held(1));

  StockHqRecord c;
  c = a;
  EXPECT_EQ(a, c);
  c.periodBlocks[4].values[0] = 3;
  EXPECT_NE(a, c);
  c = a;  // assignment replaces every block
  EXPECT_EQ(a, c);
  StockHqRecord moved = std::move(c);
  EXPECT_EQ(a, moved);

  // Blocks made but left with no value equal blocks never made.
  StockHqRecord d = a;
  (void)d.periodBlocks[6];
  (void)d.periodBlocks[0];
  EXPECT_EQ(3, d.periodBlocks.held_count());
  EXPECT_EQ(a, d);
  EXPECT_EQ(d, a);
  // ... but a value in any of them makes the records differ, either way.
  d.periodBlocks[6].values[21] = 0;
  EXPECT_NE(a, d);
  EXPECT_NE(d, a);
}

}  // namespace
}  // namespace data_center
