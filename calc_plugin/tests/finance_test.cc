// Finance, share capital, the dynamic quote and the trading-day functions
// against a scripted host: the items of FINANCE and DYNAINFO, what an index
// and an undelivered record write (nothing), the requests made, TRADEDATE,
// the after-hours flag and the sell-short order's arguments.

#include <gtest/gtest.h>

#include <cstring>

#include "calc_plugin/tests/harness/order_recorder.h"
#include "calc_plugin/tests/test_util.h"

namespace extcalc::testing {
namespace {

using harness::HostCall;

// Builds the reply served for kind 105. The values differ from field to field, so a handler
// reading the wrong one shows up in the result.
BaseFinanceRecord Base() {
  BaseFinanceRecord r;
  std::memset(&r, 0, sizeof r);
  r.tradingUnit = 100;
  r.ratioVolume = 50;
  r.sideFlag = 1;
  r.sideBalance = 1.5f;
  r.sideStop = 9.0f;
  r.sideTarget = 12.0f;
  r.floatShares = 2e8f;
  // Past 2^24 = 16777216 a float holds only even integers. This date is even, so it passes through
  // a float series unchanged; an odd one would be rounded.
  r.listingDate = 19991110;
  r.totalShares = 4e8f;
  // k = 3 gives 111, k = 27 gives 207 and k = 30, the last, gives 219. The expected values in the
  // tests below are these numbers.
  for (int k = 0; k < 31; ++k)
    r.items[k] = static_cast<float>(99 + 4 * k);  // each item holds its offset
  return r;
}

QuoteSnapshot Snapshot() {
  QuoteSnapshot q;
  std::memset(&q, 0, sizeof q);
  q.samples = 42;
  q.preClose = 10.0f;
  q.open = 10.2f;
  q.high = 11.5f;
  q.low = 9.5f;
  q.lastPrice = 11.0f;
  // Fits an unsigned 32-bit word but not a signed one, so reading it as signed would turn it
  // negative.
  q.totalVolume = 3000000000u;
  q.lastVolume = 700;
  q.amount = 6e9f;
  q.innerVolume = 600;
  q.outerVolume = 400;
  q.lastChange = 0.02f;
  q.latestBid = 10.99f;
  q.latestAsk = 11.01f;
  // Level k = 0 repeats latestBid and latestAsk. Bids fall to 10.90 and asks rise to 11.10 at k =
  // 9; the volumes run 10 to 19 and 20 to 29.
  for (int k = 0; k < 10; ++k) {
    q.bidPrice[k] = 10.99f - 0.01f * static_cast<float>(k);
    q.bidVolume[k] = 10u + static_cast<uint32_t>(k);
    q.askPrice[k] = 11.01f + 0.01f * static_cast<float>(k);
    q.askVolume[k] = 20u + static_cast<uint32_t>(k);
  }
  q.flags = 0x16;
  return q;
}

// Starts each test with share code 600000 in market 1 and three day bars. Tests that need another
// code or period change the kernel afterwards.
class FinanceTest : public ScriptedHostTest {
 protected:
  void SetUp() override {
    ScriptedHostTest::SetUp();
    kernel.SetCode(1, "600000");
    kernel.SetBars(DayBars({10, 11, 12}, 1000));
  }
  // One value for each of the three bars set in SetUp; the two must change together.
  std::vector<double> Every(double v) { return {v, v, v}; }
  harness::HarnessKernel kernel;
};

// FINANCE(n): one item on every bar; 2, 3, 4 and the unlisted write nothing.
TEST_F(FinanceTest, FinanceItems) {
  struct Case {
    float n;
    double want;  // U: nothing written
  };
  // Most wanted values are entries of Base().items. 37 is computed: 187 (k = 22) / 4e8 total
  // shares / 207 (k = 27) x 4, about 9.03e-9.
  const std::vector<Case> cases = {
      {5, 99},   {6, 103},  {8, 107},  {10, 111},      {17, 139},
      {18, 211}, {19, 143}, {31, 191}, {32, 203},      {33, 207},
      {34, 215}, {35, 195}, {36, 219}, {42, 19991110}, {37, 187.0f / 4e8f / 207.0f * 4.0f},
      {60, 1},   {61, 0},   {62, 1},   {64, 1},        {2, U},
      {3, U},    {4, U},    {9, U},    {38, U},        {0, U},
      {65, U},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("FINANCE(" + std::to_string(c.n) + ")");
    Serve(script, 105, BytesOf(Base()), 1);
    ExpectSeries(CallBothWays(kernel, "FINANCE(5)", {K(c.n)}), Every(c.want));
    // The rows that want U go through these checks too: an item that writes nothing is still
    // expected to leave a one-record request as the last call logged.
    const HostCall call = script.calls().back();
    EXPECT_EQ(call.kind, 105);
    EXPECT_EQ(call.count, 1u);
    EXPECT_EQ(call.kernel, nullptr);
  }
  // Shanghai 9xxxxx (type 17) is not a share type; a type-1 code takes the
  // offsets of 60 to 64.
  kernel.SetCode(0, "030001");  // Shenzhen type 1
  Serve(script, 105, BytesOf(Base()), 1);
  // 123 is items[6] (99 + 4 x 6), so the result is 0.0123; the type 17 code in the table above
  // gets 1 for the same item.
  ExpectSeries(CallBothWays(kernel, "FINANCE(5)", {K(60)}), Every(123.0 / 10000.0));
  Serve(script, 105, BytesOf(Base()), 1);
  ExpectSeries(CallBothWays(kernel, "FINANCE(5)", {K(63)}), Every(207));
}

// 40 and 41 take the snapshot's last price; 1 and 7 the per-bar capital.
TEST_F(FinanceTest, FinanceFromSnapshotAndCapital) {
  // Both replies are needed because the item multiplies a price from one record by shares from the
  // other: 11 x 2e8 = 2.2e9 here and 11 x 4e8 = 4.4e9 for item 41. Both products are exact in a
  // float.
  Serve(script, 105, BytesOf(Base()), 1);
  Serve(script, 104, BytesOf(Snapshot()), 1);
  ExpectSeries(CallBothWays(kernel, "FINANCE(5)", {K(40)}), Every(11.0f * 2e8f));
  Serve(script, 105, BytesOf(Base()), 1);
  Serve(script, 104, BytesOf(Snapshot()), 1);
  ExpectSeries(CallBothWays(kernel, "FINANCE(5)", {K(41)}), Every(4e8f * 11.0f));
  // The snapshot is expected to be the last request, after the base record.
  EXPECT_EQ(script.calls().back().kind, 104);
  // One record a bar. Item 1 returns the first field of each and item 7 the second, so swapped
  // fields would fail.
  const std::vector<CapitalRecord> capital = {{100, 10}, {200, 20}, {300, 30}};
  for (float n : {1.0f, 7.0f}) {
    Serve(script, 105, BytesOf(Base()), 1);
    Serve(script, 103, BytesOf(capital), 3);
    ExpectSeries(CallBothWays(kernel, "FINANCE(5)", {K(n)}),
                 n == 1 ? std::vector<double>{100, 200, 300} : std::vector<double>{10, 20, 30});
  }
  // This is the request of the n = 7 round; it carries the date of each bar as yyyymmdd, in bar
  // order.
  const HostCall call = script.calls().back();
  EXPECT_EQ(call.kind, 103);
  EXPECT_EQ(call.dates, (std::vector<uint32_t>{20240102, 20240103, 20240104}));
}

// An index writes nothing; a record not delivered writes nothing;
// BHTRADEUNIT keeps its zeros and works for an index.
TEST_F(FinanceTest, IndexAndNothingDelivered) {
  kernel.SetCode(1, "000016");
  ExpectSeries(CallBothWays(kernel, "FINANCE(5)", {K(5)}), Every(U));
  ExpectSeries(CallBothWays(kernel, "CAPITAL", {}), Every(U));
  Serve(script, 105, BytesOf(Base()), 1);
  ExpectSeries(CallBothWays(kernel, "BHTRADEUNIT", {}), Every(100));
  kernel.SetCode(0, "399001");
  Serve(script, 104, BytesOf(Snapshot()), 1);
  // Item 51 gives 1.5 for the share code in DynainfoItems, so the untouched output here is due to
  // the index code and not to the item.
  ExpectSeries(CallBothWays(kernel, "DYNAINFO(3)", {K(51)}), Every(U));
  // Back to a share code, so that the untouched outputs below come from the reply's return value
  // alone.
  kernel.SetCode(1, "600000");
  // The reply carries a full record but returns 0, and -1 further down. A handler that ignored the
  // return value would write 99 here.
  Serve(script, 105, BytesOf(Base()), 0);
  ExpectSeries(CallBothWays(kernel, "FINANCE(5)", {K(5)}), Every(U));
  Serve(script, 105, BytesOf(Base()), -1);
  ExpectSeries(CallBothWays(kernel, "BHTRADEUNIT", {}), Every(0));
  Serve(script, 104, BytesOf(Snapshot()), 0);
  ExpectSeries(CallBothWays(kernel, "DYNAINFO(3)", {K(7)}), Every(U));
  Serve(script, 104, BytesOf(Snapshot()), -1);
  ExpectSeries(CallBothWays(kernel, "L2_BIDPRICE", {K(1)}), Every(U));
}

// CAPITAL and CAPITALNOW: the last bar's floating shares / 100 on every bar.
TEST_F(FinanceTest, Capital) {
  // Only the last floating value reaches the result: 3000 / 100 = 30 on all three bars; the 10 and
  // 20 before it do not show.
  const std::vector<CapitalRecord> capital = {{100, 10}, {200, 20}, {300, 3000}};
  Serve(script, 103, BytesOf(capital), 3);
  ExpectSeries(CallBothWays(kernel, "CAPITAL", {}), Every(30));
  Serve(script, 820, BytesOf(capital), 3);
  ExpectSeries(CallBothWays(kernel, "CAPITALNOW", {}), Every(30));
  EXPECT_EQ(script.calls().back().dates.size(), 3u);
  // The last floating value is above zero, yet 0.05 / 100 = 0.0005 is expected to write nothing.
  const std::vector<CapitalRecord> small = {{100, 10}, {200, 20}, {300, 0.05f}};
  Serve(script, 103, BytesOf(small), 3);
  ExpectSeries(CallBothWays(kernel, "CAPITAL", {}), Every(U));
  // Differs from the records that gave 30 only in the first total, so a zero there alone leaves
  // all three bars unwritten.
  const std::vector<CapitalRecord> no_first = {{0, 10}, {200, 20}, {300, 3000}};
  Serve(script, 103, BytesOf(no_first), 3);
  ExpectSeries(CallBothWays(kernel, "CAPITAL", {}), Every(U));
}

TEST_F(FinanceTest, DynainfoItems) {
  const QuoteSnapshot q = Snapshot();
  struct Case {
    float n;
    double want;
    // Set it on a row whose item uses the base record; the loop serves kind 105 only then.
    bool base = false;  // the base record is asked for too
  };
  // 13 wants (11.5 - 9.5) / 10 = 0.2 and 14 wants (11 - 10) / 10 = 0.1. 39 divides the last price
  // by 207, which is items[27]. 52, 53 and 55 return the side fields of Base().
  const std::vector<Case> cases = {
      {3, 10},        {4, 10.2f},    {5, 11.5f},    {6, 9.5f},
      {7, 11},        {8, 3e9},      {9, 700},      {10, 6e9},
      {12, 1},        {13, 0.2},     {14, 0.1},     {20, 10.99f},
      {21, 11.01f},   {22, 600},     {23, 400},     {39, 11.0f / 207.0f, true},
      {40, 2},        {50, 42},      {51, 1.5},     {52, 1.5, true},
      {53, 12, true}, {55, 9, true}, {54, U, true}, {56, U, true},
      {57, 0.02f},    {15, U},       {16, U},       {25, U},
      {36, U},        {41, U},       {2, U},        {58, U},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("DYNAINFO(" + std::to_string(c.n) + ")");
    Serve(script, 104, BytesOf(q), 1);
    if (c.base)
      Serve(script, 105, BytesOf(Base()), 1);
    ExpectSeries(CallBothWays(kernel, "DYNAINFO(3)", {K(c.n)}), Every(c.want));
    // The snapshot has to be the first request, also on rows that use the base record, and it
    // carries the kernel's own request flag.
    EXPECT_EQ(script.calls().front().kind, 104);
    EXPECT_EQ(script.calls().front().flag, kernel.record()->requestFlag);
  }
}

// DYNAINFO(11): amount / (volume x unit) in double (3e9 x 100 is past 2^32);
// unit 0 gives the previous close; an index and a lettered code read the
// f32 at byte 143; codes "18" (market 0) take the last price.
TEST_F(FinanceTest, DynainfoAveragePrice) {
  QuoteSnapshot q = Snapshot();
  BaseFinanceRecord base = Base();
  // Captures q and base by reference, so each run serves them as the lines before it left them.
  // The changes add up, and reordering the runs changes what they test.
  auto run = [&](double want) {
    Serve(script, 104, BytesOf(q), 1);
    Serve(script, 105, BytesOf(base), 1);
    ExpectSeries(CallBothWays(kernel, "DYNAINFO(3)", {K(11)}), Every(want));
  };
  // 6e9 / 3e11 = 0.02.
  run(6e9 / (3e9 * 100));
  base.tradingUnit = 0;
  run(10);
  base.tradingUnit = 100;
  kernel.SetCode(0, "399001");
  run(11.01f);  // index: the latest ask
  // With the latest ask at zero the result moves to the third ask level, 11.01 + 0.02 = 11.03.
  q.latestAsk = 0;
  run(q.askPrice[2]);
  kernel.SetCode(2, "A00001");
  // latestAsk is still 0 from the index case, which is why the third ask level is expected again.
  q.totalVolume = 0;
  run(q.askPrice[2]);
  kernel.SetCode(0, "180001");
  // Volume and latest ask are both still 0 here, and the result is the last price all the same.
  run(11);
}

// Volume ratio (kinds 104, 105, 130) and turnover per bar.
TEST_F(FinanceTest, DynainfoRatioAndTurnover) {
  const QuoteSnapshot q = Snapshot();
  MinutesRecord minutes{120, 0};
  Serve(script, 104, BytesOf(q), 1);
  Serve(script, 105, BytesOf(Base()), 1);
  Serve(script, 130, BytesOf(minutes), 1);
  // 3e9 / 120 minutes / ratioVolume 50 = 500000.
  ExpectSeries(CallBothWays(kernel, "DYNAINFO(3)", {K(17)}), Every(3e9f / 120.0f / 50.0f));
  // Zero minutes would be a zero divisor; the bars must stay untouched rather than become
  // infinite.
  minutes.minutes = 0;
  Serve(script, 104, BytesOf(q), 1);
  Serve(script, 105, BytesOf(Base()), 1);
  Serve(script, 130, BytesOf(minutes), 1);
  ExpectSeries(CallBothWays(kernel, "DYNAINFO(3)", {K(17)}), Every(U));
  Serve(script, 104, BytesOf(q), 1);
  Serve(script, 105, BytesOf(Base()), 1);
  // 100000 / 2e8 floating shares = 0.0005. No kind 130 reply is served for this item.
  ExpectSeries(CallBothWays(kernel, "DYNAINFO(3)", {K(37)}), Every(100000.0f / 2e8f));
}

// Levels count from 1 and are clamped to 1 to 10: 12 reads index 9, 0 and -4 read index 0, and 3
// reads index 2, whose bid volume is 10 + 2 = 12.
TEST_F(FinanceTest, TenLevelBook) {
  const QuoteSnapshot q = Snapshot();
  struct Case {
    const char* name;
    float n;
    double want;
  };
  for (const Case& c : std::vector<Case>{{"L2_BIDPRICE", 12, q.bidPrice[9]},
                                         {"L2_BIDPRICE", 0, q.bidPrice[0]},
                                         {"L2_BIDVOLUME", 3, 12},
                                         {"L2_SELLPRICE", 10, q.askPrice[9]},
                                         {"L2_SELLVOLUME", -4, 20}}) {
    SCOPED_TRACE(c.name);
    Serve(script, 104, BytesOf(q), 1);
    ExpectSeries(CallBothWays(kernel, c.name, {K(c.n)}), Every(static_cast<float>(c.want)));
    EXPECT_FALSE(script.calls().back().quote);
  }
}

TEST_F(FinanceTest, TradingDayFlags) {
  kernel.SetPeriod(kPeriodMin5);
  // The reply returns 0 and its value is still used, unlike kinds 104 and 105, where 0 means that
  // nothing was delivered.
  Serve(script, 114, BytesOf(int32_t{20121212}), 0);
  ExpectSeries(CallBothWays(kernel, "TRADEDATE", {}), Every(20121212));
  Serve(script, 113, BytesOf(int32_t{1}), 0);
  ExpectSeries(CallBothWays(kernel, "ISYESTERDAY", {}), Every(1));
  const HostCall call = script.calls().back();
  EXPECT_EQ(call.count, 1u);
  EXPECT_EQ(call.kernel, nullptr);
}

TEST_F(FinanceTest, AfterHoursPricesSetTheFlag) {
  // Cleared first, so the 1 checked below must have been set by PHCLOSE. It is not cleared again,
  // so the last check shows that the other three leave it at 1.
  kernel.record()->afterHoursFlag = 0;
  ExpectSeries(CallBothWays(kernel, "PHCLOSE", {}), {10, 11, 12});
  EXPECT_EQ(kernel.record()->afterHoursFlag, 1);
  for (const char* name : {"PHOPEN", "PHHIGH", "PHLOW"})
    ExpectSeries(CallBothWays(kernel, name, {}), {10, 11, 12});
  EXPECT_EQ(kernel.record()->afterHoursFlag, 1);
}

// Calls the handler directly, since the test needs the returned pointer and the kernel's order
// fields, not a series.
TEST_F(FinanceTest, SellShortHandsTheOrder) {
  ICalcKernel* k = kernel.record();
  const harness::RegisteredFunction* f = LinkedRegistry().FindFirst("SELLSHORT");
  ASSERT_NE(f, nullptr);
  harness::OrderRecorder orders;
  char text[] = "open short";
  void* args[] = {text};
  // Sentinel values: the last check finds 1 still in out[0], so the handler passes the buffer on
  // without writing that element.
  float out[3] = {1, 2, 3};
  EXPECT_EQ(f->handler(k, out, args, 1), out);  // no order entry: nothing happens
  EXPECT_TRUE(orders.calls().empty());
  k->orderCallback = &harness::OrderRecorder::Entry;
  k->orderValue588 = 588;
  k->orderValue840 = 840;
  EXPECT_EQ(f->handler(k, out, args, 1), out);
  // Detached before the assertions, because a failing ASSERT returns at once and would leave the
  // callback set on the kernel.
  k->orderCallback = nullptr;
  const std::vector<harness::OrderCall> calls = orders.calls();
  ASSERT_EQ(calls.size(), 1u);
  const harness::OrderCall& c = calls[0];
  EXPECT_EQ(c.value588, 588);
  for (int b = 0; b < 5; ++b)
    EXPECT_EQ(c.blocks[b], k->orderBlocks[b]);
  // Pins the record layout: the first block lies at byte 592 and the fifth at 752, which is 160
  // bytes for four blocks, or 40 each.
  EXPECT_EQ(reinterpret_cast<char*>(c.blocks[0]) - reinterpret_cast<char*>(k), 592);
  EXPECT_EQ(reinterpret_cast<char*>(c.blocks[4]) - reinterpret_cast<char*>(k), 752);
  EXPECT_EQ(c.argument, text);
  EXPECT_EQ(c.code, "600000");
  EXPECT_EQ(c.market, 1);
  EXPECT_EQ(c.kind, 135);
  EXPECT_EQ(c.result, out);
  EXPECT_EQ(c.count, 1u);
  // The OR of the six fields is zero only if each of them is zero.
  EXPECT_EQ(c.from.value | c.from.part | c.from.flag | c.to.value | c.to.part | c.to.flag, 0);
  EXPECT_EQ(c.number, 2);
  EXPECT_EQ(c.value840, 840);
  EXPECT_EQ(out[0], 1.0f);
}

}  // namespace
}  // namespace extcalc::testing
