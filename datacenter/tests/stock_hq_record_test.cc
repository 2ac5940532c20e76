#include "datacenter/stock_hq_record.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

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
      {"pseudo", 9, "888001", 900888001},  {"market 2 unlisted", 2, "000001", 0},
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

// A foreign market's codes take their ids from the published code table:
// the row, from 1, after the market's prefix; a code or row the table does
// not hold has none, and a new table renumbers.
TEST(SecurityIdTest, ForeignMarketsNumberTheirCodesByTableRow) {
  SetForeignMarketCodes(2, {"00001", "00700", "09988"});
  SetForeignMarketCodes(15, {"AAPL", "BRK.B"});
  SetForeignMarketCodes(49, {"Au99.99", "mAu(T+D)"});
  struct Case {
    int market;
    const char* code;
    int32_t id;
  };
  const Case kCases[] = {
      {2, "00700", 1020000002},
      {2, "09988", 1020000003},
      {15, "BRK.B", 1150000002},
      {49, "mAu(T+D)", 1490000002},
      {2, "700", 0},
      {15, "MSFT", 0},
      {39, "USDCNY", 0},  // no table published
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(c.id, SecurityIdFromMarketCode(c.code, c.market));
    if (c.id == 0)
      continue;
    const MarketCode mc = MarketCodeFromSecurityId(c.id);
    EXPECT_EQ(c.market, mc.market);
    EXPECT_EQ(c.code, mc.code);
    EXPECT_EQ(c.market, MarketOfSecurityId(c.id));
  }
  EXPECT_EQ((MarketCode{2, ""}), MarketCodeFromSecurityId(1020000004));  // past the table
  EXPECT_EQ((MarketCode{39, ""}), MarketCodeFromSecurityId(1390000001));
  EXPECT_EQ(0, MarketOfSecurityId(200000001));

  // Market 9: its listed contracts by row, its pseudo-securities as before.
  SetForeignMarketCodes(9, {"XAUUSD", "5125"});
  EXPECT_EQ(1090000002, SecurityIdFromMarketCode("5125", 9));
  EXPECT_EQ((MarketCode{9, "5125"}), MarketCodeFromSecurityId(1090000002));
  EXPECT_EQ(900888001, SecurityIdFromMarketCode("888001", 9));
  EXPECT_EQ((MarketCode{9, "888001"}), MarketCodeFromSecurityId(900888001));
  SetForeignMarketCodes(9, {});
  EXPECT_EQ(900005125, SecurityIdFromMarketCode("5125", 9));

  SetForeignMarketCodes(2, {"00700"});
  EXPECT_EQ(1020000001, SecurityIdFromMarketCode("00700", 2));
  EXPECT_EQ("00700", MarketCodeFromSecurityId(1020000001).code);
  SetForeignMarketCodes(2, {});
  EXPECT_EQ(0, SecurityIdFromMarketCode("00700", 2));
  SetForeignMarketCodes(15, {});
  SetForeignMarketCodes(49, {});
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
  EXPECT_EQ(0, r.stat.extra->kind8Second);
  EXPECT_EQ(7654321.0, r.tailValues[7]);
  EXPECT_EQ(87654321, r.tailCount);
  EXPECT_EQ(static_cast<int16_t>(kNoValueInt & 0xffff), kNoValueShort);
}

// The order-book levels and the statistic block's extra members are held
// out of line: a record without them reads the default group and holds
// none; a write makes the group; copies are deep; == compares contents.
TEST(StockHqRecordTest, HeldGroupsTakeMemoryOnlyWhenWritten) {
  StockHqRecord r;
  EXPECT_FALSE(r.book.held());
  EXPECT_FALSE(r.stat.extra.held());
  EXPECT_TRUE(r.book->bidPrices.empty());
  EXPECT_TRUE(r.stat.extra->statText2.empty());
  EXPECT_EQ(87654321, r.stat.extra->kind3Second);
  EXPECT_EQ(0, r.stat.extra->kind7First);
  EXPECT_TRUE(r.stat.extra->kind2Pairs.empty());
  // A group made but left default equals one never made, both ways.
  StockHqRecord made;
  made.book.Edit();
  made.stat.extra.Edit();
  EXPECT_TRUE(made.book.held());
  EXPECT_EQ(r, made);
  EXPECT_EQ(made, r);

  StockHqRecord a;
  a.book.Edit().askPrices = {10.01, 10.02};
  a.stat.extra.Edit().kind2Pairs.push_back({3, -1});
  a.stat.extra.Edit().kind5Second = 7;
  EXPECT_NE(r, a);
  EXPECT_NE(a, r);
  StockHqRecord b = a;  // deep: b's groups are its own
  EXPECT_EQ(a, b);
  b.book.Edit().askPrices[0] = 9.0;
  b.stat.extra.Edit().kind2Pairs.clear();
  EXPECT_EQ(10.01, a.book->askPrices[0]);
  EXPECT_EQ(1u, a.stat.extra->kind2Pairs.size());
  EXPECT_NE(a, b);
  // Assignment over a held group, from a record without one, and a move.
  b = a;
  EXPECT_EQ(a, b);
  b = r;
  EXPECT_FALSE(b.book.held());
  EXPECT_FALSE(b.stat.extra.held());
  EXPECT_EQ(r, b);
  StockHqRecord moved = std::move(a);
  EXPECT_EQ(7, moved.stat.extra->kind5Second);
  EXPECT_EQ((std::vector<double>{10.01, 10.02}), moved.book->askPrices);
  moved.book.Reset();
  EXPECT_FALSE(moved.book.held());
  EXPECT_TRUE(moved.book->askPrices.empty());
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

// A block filled in full the way the store filled it before blocks were
// held compactly: the reference the compact blocks must read as, bit for
// bit.
void ReferenceFill(MFlowStatBlock::Flow flow,
                   int32_t date,
                   int32_t market,
                   const std::string& code,
                   const double* amounts,
                   double net,
                   MFlowStatBlock* block) {
  block->date = date;
  block->market = market;
  char bytes[8];
  std::memcpy(bytes, &block->code, sizeof(bytes));
  size_t n = std::min<size_t>(code.size(), 6);
  std::memcpy(bytes, code.data(), n);
  std::memcpy(&block->code, bytes, sizeof(bytes));
  for (int i = 0; i < 8; ++i)
    block->values[MFlowStatBlock::kAmountFirst + i] = amounts[i];
  for (int k = 0; k < 4; ++k)
    block->values[MFlowStatBlock::kNetFirst + k] = amounts[2 * k] - amounts[2 * k + 1];
  double base_sum = 0;
  if (flow == MFlowStatBlock::Flow::kStandard) {
    block->values[MFlowStatBlock::kCombinedNet] =
        block->values[MFlowStatBlock::kNetFirst] + block->values[MFlowStatBlock::kNetFirst + 1];
    for (int i = 0; i < 8; ++i)
      base_sum += amounts[i];
  } else {
    block->values[MFlowStatBlock::kCombinedNet] = net;
    for (int k = 0; k < 4; ++k)
      base_sum += amounts[2 * k];
  }
  for (int k = 0; k < 4; ++k) {
    block->values[MFlowStatBlock::kShareFirst + k] =
        base_sum == 0 ? 0 : block->values[MFlowStatBlock::kNetFirst + k] * 100 / base_sum;
  }
  block->values[MFlowStatBlock::kCombinedShare] =
      base_sum == 0 ? 0 : block->values[MFlowStatBlock::kCombinedNet] * 100 / base_sum;
}

// Header and every value the same, bit for bit (NaN and -0 included).
::testing::AssertionResult SameBits(const MFlowStatBlock& want, const MFlowStatBlock& got) {
  if (want.date != got.date || want.market != got.market || want.code != got.code)
    return ::testing::AssertionFailure() << "header differs";
  for (int k = 0; k < MFlowStatBlock::kValueCount; ++k) {
    if (std::bit_cast<uint64_t>(want.values[k]) != std::bit_cast<uint64_t>(got.values[k]))
      return ::testing::AssertionFailure()
             << "value " << k << ": want " << want.values[k] << " got " << got.values[k];
  }
  return ::testing::AssertionSuccess();
}

// Amounts that reach the corner cases: zero and cancelling base sums,
// signed zeros, the no-value sentinel, NaN, infinities, mixed magnitudes.
std::array<double, 8> RandomAmounts(std::mt19937_64& rng) {
  std::uniform_int_distribution<int> pick(0, 11);
  std::uniform_real_distribution<double> real(-1e9, 1e9);
  std::array<double, 8> a;
  for (double& v : a) {
    switch (pick(rng)) {
      case 0:
        v = 0;
        break;
      case 1:
        v = -0.0;
        break;
      case 2:
        v = kNoValueDouble;
        break;
      case 3:
        v = std::ldexp(real(rng), -1060);  // subnormal
        break;
      default:
        v = real(rng) / (1 + pick(rng));
        break;
    }
  }
  switch (pick(rng)) {
    case 0:
      a.fill(0);  // every base sum 0
      break;
    case 1:
      a[2] = -a[0];  // the inflows cancel: the extended base sum is 0
      a[4] = -a[6];
      break;
    case 2:
      for (int i = 1; i < 8; i += 2)
        a[i] = -a[i - 1];  // all eight cancel: the standard base sum is 0
      break;
    case 3:
      a[pick(rng) % 8] = std::numeric_limits<double>::quiet_NaN();
      break;
    case 4:
      a[pick(rng) % 8] = -std::numeric_limits<double>::infinity();
      break;
    default:
      break;
  }
  return a;
}

TEST(StockHqRecordTest, CompactPeriodBlocksReadAsBlocksFilledInFull) {
  const char* const kCodes[] = {"600000", "600000", "600000", "60", "6000001", ""};
  std::mt19937_64 rng(20240105);
  std::uniform_int_distribution<int> pick(0, 99);
  std::uniform_real_distribution<double> price(0, 50);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    // Round by round the code and market either stay or change per write:
    // blocks whose header differs from the holder's are held in full.
    const bool one_header = round % 3 != 2;
    MFlowPeriodBlocks blocks;
    std::array<MFlowStatBlock, MFlowPeriodBlocks::kCount> want;
    if (round % 2 == 0)
      blocks.Hold(0x273);  // as the loader makes them
    bool set_at_will = false;
    for (int step = 0; step < 40; ++step) {
      const size_t i = pick(rng) % MFlowPeriodBlocks::kCount;
      const int op = pick(rng);
      if (op < 50) {
        const auto flow =
            pick(rng) % 2 ? MFlowStatBlock::Flow::kStandard : MFlowStatBlock::Flow::kExtended;
        const std::array<double, 8> amounts = RandomAmounts(rng);
        const double net = pick(rng) < 10 ? -0.0 : price(rng) - 25;
        const int32_t date = 19700101 + pick(rng);
        const int32_t market = one_header ? 1 : pick(rng) % 2;
        const std::string code = one_header ? "600000" : kCodes[pick(rng) % 6];
        blocks.Fill(i, flow, date, market, code, amounts.data(), net);
        ReferenceFill(flow, date, market, code, amounts.data(), net, &want[i]);
      } else if (op < 70) {
        const double base = pick(rng) < 20 ? 0 : pick(rng) < 10 ? kNoValueDouble : price(rng);
        blocks.SetValue(i, MFlowStatBlock::kBasePrice, base);
        want[i].values[MFlowStatBlock::kBasePrice] = base;
      } else if (op < 90) {
        const double change = price(rng) - 25;
        blocks.SetValue(i, MFlowStatBlock::kPeriodChange, change);
        want[i].values[MFlowStatBlock::kPeriodChange] = change;
      } else if (op < 95) {
        // Any value, through SetValue or the non-const block: that block is
        // held in full from then on.
        const int k = pick(rng) % MFlowStatBlock::kValueCount;
        const double v = price(rng);
        if (op % 2)
          blocks.SetValue(i, k, v);
        else
          blocks[i].values[k] = v;
        want[i].values[k] = v;
        set_at_will = true;
      } else {
        MFlowPeriodBlocks copy = blocks;  // copies and moves keep every block
        blocks = std::move(copy);
      }
    }
    const MFlowPeriodBlocks& read = blocks;
    const MFlowPeriodBlocks copy = blocks;
    for (size_t i = 0; i < MFlowPeriodBlocks::kCount; ++i) {
      SCOPED_TRACE(i);
      EXPECT_TRUE(SameBits(want[i], read[i]));
      EXPECT_TRUE(SameBits(want[i], copy[i]));
      for (int k = 0; k < MFlowStatBlock::kValueCount; ++k) {
        EXPECT_EQ(std::bit_cast<uint64_t>(want[i].values[k]),
                  std::bit_cast<uint64_t>(read.value(i, k)))
            << k;
      }
      if (one_header && !set_at_will) {
        EXPECT_FALSE(read.held_full(i));
      }
    }
    // The holder's contents do not depend on how its blocks are held.
    MFlowPeriodBlocks full = blocks;
    for (size_t i = 0; i < MFlowPeriodBlocks::kCount; ++i) {
      if (blocks.held(i))
        (void)full[i];
    }
    bool comparable = true;  // NaN never compares equal
    for (const MFlowStatBlock& b : want) {
      for (double v : b.values)
        comparable = comparable && !std::isnan(v);
    }
    if (comparable) {
      EXPECT_EQ(blocks, full);
      EXPECT_EQ(full, blocks);
    }
  }
}

TEST(StockHqRecordTest, PeriodBlocksOfOneCodeShareTheirHeader) {
  const double amounts[8] = {10, 4, 8, 2, 6, 3, 1, 5};
  MFlowPeriodBlocks blocks;
  blocks.Hold(0x273);
  for (size_t i : {0, 1, 4})
    blocks.Fill(i, MFlowStatBlock::Flow::kExtended, 19700101, 1, "600000", amounts, 42);
  for (size_t i : {5, 6, 9})
    blocks.Fill(i, MFlowStatBlock::Flow::kStandard, 19700101, 1, "600000", amounts, 0);
  EXPECT_EQ(6, blocks.held_count());
  for (size_t i = 0; i < MFlowPeriodBlocks::kCount; ++i)
    EXPECT_FALSE(blocks.held_full(i)) << i;
  const MFlowPeriodBlocks& read = blocks;
  EXPECT_EQ(1, read[4].market);
  EXPECT_EQ(0x303030303036, read[4].code);
  EXPECT_EQ(42, read[0].values[MFlowStatBlock::kCombinedNet]);
  EXPECT_EQ(12, read[9].values[MFlowStatBlock::kCombinedNet]);  // (10 - 4) + (8 - 2)
  EXPECT_EQ(42 * 100.0 / 25, read[1].values[MFlowStatBlock::kCombinedShare]);
  EXPECT_EQ(12 * 100.0 / 39, read[6].values[MFlowStatBlock::kCombinedShare]);
  EXPECT_EQ(kNoValueDouble, read[5].values[MFlowStatBlock::kBasePrice]);
  EXPECT_EQ(kNoValueDouble, read[5].values[MFlowStatBlock::kSpareFirst]);
  EXPECT_EQ(MFlowStatBlock(), read[2]);

  // Another code in one block: that block alone is held in full, with its
  // own header; the others keep theirs.
  blocks.Fill(4, MFlowStatBlock::Flow::kExtended, 20240102, 0, "000001", amounts, 7);
  EXPECT_TRUE(read.held_full(4));
  EXPECT_FALSE(read.held_full(5));
  EXPECT_EQ(0, read[4].market);
  EXPECT_EQ(0x313030303030, read[4].code);
  EXPECT_EQ(7, read[4].values[MFlowStatBlock::kCombinedNet]);
  EXPECT_EQ(1, read[5].market);
  EXPECT_EQ(0x303030303036, read[5].code);
  // A block that is the only one written may change its header and stay
  // compact.
  MFlowPeriodBlocks single;
  single.Fill(3, MFlowStatBlock::Flow::kExtended, 1, 1, "600000", amounts, 1);
  single.Fill(3, MFlowStatBlock::Flow::kExtended, 1, 0, "000001", amounts, 1);
  EXPECT_FALSE(single.held_full(3));
  EXPECT_EQ(0x313030303030, std::as_const(single)[3].code);
}

}  // namespace
}  // namespace data_center
