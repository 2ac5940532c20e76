// Chip distribution: WINNER's invariants (within [0, 1] and monotone in P
// while every turnover is below 1) and its pinned quirks (two bars needed,
// cells leave out the exact low and high, turnover above 1 turns chips
// negative), the environment arrays WINNER (re)allocates, the windows of
// LWINNER and PWINNER (N < 1 writes nothing), COSTEX, PPART and COST over
// host chip lists with hostile counts.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <unistd.h>
#include <cmath>
#include <cstring>
#include <random>

#include "calc_plugin/tests/harness/env_probe.h"
#include "calc_plugin/tests/test_util.h"

namespace extcalc::testing {
namespace {

using harness::HostCall;

// Bars of one price each (the whole volume in one cell).
std::vector<BarRecord> OnePriceBars(const std::vector<float>& prices,
                                    const std::vector<int64_t>& volumes) {
  std::vector<BarRecord> bars = DayBars(prices);
  for (size_t i = 0; i < bars.size(); ++i)
    bars[i].volume = volumes[i];
  return bars;
}

// Bars with a range: low, high, close around a walk, multiples of 0.25.
std::vector<BarRecord> WalkBars(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> step(-3, 3), spread(1, 6), vol(1000, 9000);
  std::vector<BarRecord> bars = DayBars(std::vector<float>(n, 10.0f));
  int price = 80;  // in quarters
  for (BarRecord& b : bars) {
    price = std::max(8, price + step(rng));
    const int lo = price - spread(rng), hi = price + spread(rng);
    b.low = static_cast<float>(std::max(1, lo)) * 0.25f;
    b.high = static_cast<float>(hi) * 0.25f;
    b.open = b.close = static_cast<float>(price) * 0.25f;
    b.volume = vol(rng);
  }
  return bars;
}

bool AllCanary(const std::string& bytes) {
  for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    uint32_t w;
    std::memcpy(&w, bytes.data() + i, 4);
    if (w != harness::kCanaryWord)
      return false;
  }
  return !bytes.empty();
}

std::vector<CapitalRecord> Capital(size_t n, float floating) {
  return std::vector<CapitalRecord>(n, CapitalRecord{floating * 2, floating});
}

class ChipsTest : public ScriptedHostTest {
 protected:
  void SetUp() override {
    ScriptedHostTest::SetUp();
    kernel.SetCode(1, "600000");
  }
  harness::CallOutcome Winner(const std::vector<float>& p) {
    harness::CallOutcome o = CallBothWays(kernel, "WINNER", {S(p)});
    return o;
  }
  harness::HarnessKernel kernel;
};

// Hand-worked: lo = 1001, hi = 1099; both bars land in the end cells; the
// second bar's turnover of 3 makes the first bar's chips -200.
TEST_F(ChipsTest, WinnerPinnedSteps) {
  kernel.SetBars(OnePriceBars({10, 11}, {100, 3000}));
  Serve(script, 103, BytesOf(Capital(2, 1000)), 2);
  const harness::CallOutcome o = Winner({10.5f, 10.5f});
  ASSERT_EQ(o.slots.size(), 4u);
  std::vector<float> first(2);
  std::memcpy(first.data(), o.slots[0].data(), 8);
  ExpectSeries(first, {1, -200.0 / 2800.0});
  for (size_t s = 1; s < 4; ++s)  // only the first slot is written
    EXPECT_TRUE(AllCanary(o.slots[s])) << "slot " << s;
  const harness::EnvSnapshot env = harness::ProbeEnvironment(kernel.name());
  EXPECT_EQ(env.low_cell, 1001.0f);
  EXPECT_EQ(env.high_cell, 1099.0f);
  EXPECT_EQ(env.float_shares[1], 1000.0f);
  const std::vector<HostCall> calls = script.calls();
  EXPECT_EQ(calls.back().dates, (std::vector<uint32_t>{20240102, 20240103}));
  EXPECT_EQ(calls.back().count, 2u);
}

// P below the lowest cell gives 0, at or above the highest 1; the ratio
// stays in [0, 1] and never falls as P rises.
TEST_F(ChipsTest, WinnerInvariants) {
  const std::vector<BarRecord> bars = WalkBars(300, 7);
  kernel.SetBars(bars);
  float lowest = 1e9f, highest = 0;
  for (const BarRecord& b : bars) {
    const float low = b.low, high = b.high;
    lowest = std::min(lowest, low);
    highest = std::max(highest, high);
  }
  std::vector<std::vector<float>> results;
  for (float p = lowest - 1; p <= highest + 1; p += 0.5f) {
    Serve(script, 103, BytesOf(Capital(bars.size(), 50000)), 300);
    const harness::CallOutcome o = Winner(std::vector<float>(bars.size(), p));
    std::vector<float> r(bars.size());
    std::memcpy(r.data(), o.slots[0].data(), r.size() * 4);
    for (float v : r) {
      EXPECT_GE(v, 0.0f);
      EXPECT_LE(v, 1.0f);
      if (p < lowest) {
        EXPECT_EQ(v, 0.0f);
      }
      if (p > highest) {
        EXPECT_EQ(v, 1.0f);
      }
    }
    if (!results.empty()) {
      for (size_t i = 0; i < r.size(); ++i)
        EXPECT_GE(r[i], results.back()[i]) << "bar " << i << " at P " << p;
    }
    results.push_back(r);
  }
}

// One bar, or floating shares 0 at bar 0: no result. Without capital the
// arrays as they stand are used.
TEST_F(ChipsTest, WinnerWritesNothing) {
  kernel.SetBars(OnePriceBars({10}, {100}));
  EXPECT_TRUE(AllCanary(Winner({10}).slots[0]));
  kernel.SetBars(OnePriceBars({10, 11, 12}, {100, 100, 100}));
  std::vector<CapitalRecord> cap = Capital(3, 1000);
  cap[0].floatShares = 0;
  Serve(script, 103, BytesOf(cap), 3);  // fails the success test: arrays as they stand
  EXPECT_TRUE(AllCanary(Winner({11, 11, 11}).slots[0]));
}

// Without an event of phase 3 the environment has no arrays, and bars
// added after one leave them short: WINNER allocates what it needs.
TEST_F(ChipsTest, WinnerAllocatesTheEnvironment) {
  ICalcKernel k{};
  std::snprintf(k.kernelName, sizeof k.kernelName, "chips-env-%d", getpid());
  std::memcpy(k.code, "600000", 7);
  k.market = 1;
  k.computeAll = 1;
  std::vector<BarRecord> bars = WalkBars(400, 3);
  k.bars = bars.data();
  k.barCount = 400;
  NotifyDelICalcKernel(&k, kNotifyCreate, 0, 0);
  EXPECT_EQ(harness::ProbeEnvironment(k.kernelName).float_shares, nullptr);
  const harness::RegisteredFunction* f = LinkedRegistry().FindFirst("WINNER");
  ASSERT_NE(f, nullptr);
  std::vector<float> out(400, NV), p(400, 20.0f);
  void* record[4] = {out.data(), nullptr, nullptr, nullptr};
  void* args[] = {p.data()};
  Serve(script, 103, BytesOf(Capital(400, 1e6f)), 400, false, 1);
  f->handler(&k, record, args, 1);
  EXPECT_GE(harness::ProbeEnvironment(k.kernelName).array_size, 400);
  EXPECT_TRUE(IsValid(out[399]));
  // 100 bars more without an event.
  std::vector<BarRecord> more = WalkBars(500, 3);
  k.bars = more.data();
  k.barCount = 500;
  std::vector<float> out2(500, NV), p2(500, 20.0f);
  void* record2[4] = {out2.data(), nullptr, nullptr, nullptr};
  void* args2[] = {p2.data()};
  Serve(script, 103, BytesOf(Capital(500, 1e6f)), 500, false, 1);
  f->handler(&k, record2, args2, 1);
  EXPECT_GE(harness::ProbeEnvironment(k.kernelName).array_size, 500);
  EXPECT_TRUE(IsValid(out2[499]));
  NotifyDelICalcKernel(&k, kNotifyDelete, 0, 0);
}

// LWINNER and PWINNER: windows from bar n - 1; N < 1 and N > barCount write
// nothing; a window of one price repeats the previous bar; an index writes
// nothing and asks nothing.
TEST_F(ChipsTest, WindowWinners) {
  kernel.SetBars(WalkBars(40, 11));
  for (const char* name : {"LWINNER", "PWINNER"}) {
    SCOPED_TRACE(name);
    for (float n : {0.0f, -3.0f, 41.0f})
      ExpectSeries(CallBothWays(kernel, name, {K(n), K(20)}), std::vector<double>(40, U));
    Serve(script, 103, BytesOf(Capital(40, 1e5f)), 40);
    const harness::CallOutcome o = CallBothWays(kernel, name, {K(5), K(20)});
    for (size_t i = 0; i < 4; ++i)
      EXPECT_TRUE(o.Untouched(i)) << i;
    for (size_t i = 4; i < 40; ++i) {
      EXPECT_GE(o.out[i], 0.0f) << i;
      EXPECT_LE(o.out[i], 1.0f) << i;
    }
  }
  kernel.SetBars(OnePriceBars({10, 10, 10, 12}, {100, 100, 100, 100}));
  Serve(script, 103, BytesOf(Capital(4, 1000)), 4);
  ExpectSeries(CallBothWays(kernel, "LWINNER", {K(2), K(11)}), {U, U, U, 90.0 / 190.0});
  kernel.SetCode(0, "399006");
  ExpectSeries(CallBothWays(kernel, "LWINNER", {K(2), K(11)}), {U, U, U, U});
  ExpectSeries(CallBothWays(kernel, "PPART", {K(2)}), {U, U, U, U});
  ExpectSeries(CallBothWays(kernel, "COSTEX", {K(12), K(10)}), {U, U, U, U});
}

// PWINNER continues the distribution of the window before, also where a
// new bar widens the cells (from the distribution saved before the first
// bar that lay beyond them): at every bar it gives the bits of a fresh
// distribution over its window, which LWINNER builds for a window as long
// as the bars so far. Over rises and falls to new extremes, widening
// swings, prices in cents and in quarters, bars without capital and one
// without a price.
TEST_F(ChipsTest, PwinnerGivesTheBitsOfAFreshDistribution) {
  const size_t count = 90;
  const int32_t n = 7;
  struct Shape {
    const char* label;
    std::vector<BarRecord> bars;
  };
  std::vector<Shape> shapes;
  auto shaped = [&](const char* label, auto price) {
    std::vector<BarRecord> bars = DayBars(std::vector<float>(count, 10.0f));
    for (size_t i = 0; i < count; ++i) {
      const float c = price(i);
      bars[i].open = bars[i].close = c;
      bars[i].low = c - 0.03f * static_cast<float>(i % 3);
      bars[i].high = c + 0.02f * static_cast<float>(i % 4);
      bars[i].volume = 2000 + static_cast<int64_t>(i % 7) * 500;
    }
    shapes.push_back({label, bars});
  };
  shaped("a rise, a new high most bars", [](size_t i) { return 10.0f + 0.0095f * i; });
  shaped("a fall, a new low most bars", [](size_t i) { return 12.0f - 0.013f * i; });
  shaped("swings widening both ways",
         [](size_t i) { return 11.0f + 0.004f * i * std::sin(0.7f * i); });
  shapes.push_back({"a walk in quarters", WalkBars(count, 5)});
  {
    std::vector<BarRecord> bars = shapes[0].bars;
    bars[40].low = std::numeric_limits<float>::quiet_NaN();
    shapes.push_back({"a rise with a price not a number", bars});
  }
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.label);
    kernel.SetBars(shape.bars);
    std::vector<CapitalRecord> cap = Capital(count, 4e4f);
    cap[17].floatShares = 0.0f;  // a bar without capital adds nothing
    // A price within the range of every window from bar 30 on.
    const harness::Arg price = K(shape.bars[30].close);
    harness::CallOptions once;
    once.canary_output = true;
    Serve(script, 103, BytesOf(cap), static_cast<int>(count), false, 1);
    const harness::CallOutcome past = kernel.Call(LinkedRegistry(), "PWINNER", {K(n), price}, once);
    int written = 0;
    for (size_t last = 0; last + n <= count; last += 6) {
      SCOPED_TRACE(last);
      Serve(script, 103, BytesOf(cap), static_cast<int>(count), false, 1);
      const harness::CallOutcome fresh =
          kernel.Call(LinkedRegistry(), "LWINNER", {K(static_cast<float>(last + 1)), price}, once);
      EXPECT_EQ(past.words[last + n - 1], fresh.words[last]);
      written += fresh.words[last] != harness::kCanaryWord ? 1 : 0;
    }
    EXPECT_GE(written, 8);
  }
}

// COSTEX: the average cost between B and A; A = B repeats the previous bar.
// PPART: 1 - (volume of the N bars before) / floating shares.
TEST_F(ChipsTest, CostexAndPpart) {
  kernel.SetBars(OnePriceBars({10, 12, 14}, {100, 200, 300}));
  Serve(script, 103, BytesOf(Capital(3, 1000)), 3);
  // lo 1001, hi 1399: bar 0 at cell 0 (price 10.01), bar 2 at cell 398.
  const harness::CallOutcome c = CallBothWays(kernel, "COSTEX", {K(20), K(1)});
  EXPECT_FLOAT_EQ(c.out[0], 10.01f);
  EXPECT_NEAR(c.out[2], (10.01 * 56 + 12 * 140 + 13.99 * 300) / (56 + 140 + 300), 1e-3);
  Serve(script, 103, BytesOf(Capital(3, 1000)), 3);
  ExpectSeries(CallBothWays(kernel, "COSTEX", {K(12), K(12)}), {U, U, U});
  Serve(script, 103, BytesOf(Capital(3, 1000)), 3);
  ExpectSeries(CallBothWays(kernel, "PPART", {K(1)}), {U, 0.9, 0.8});
  Serve(script, 103, BytesOf(Capital(3, 1000)), 3);
  ExpectSeries(CallBothWays(kernel, "PPART", {K(2)}), {U, U, 0.7});
  for (float n : {0.0f, 3.0f, 4.0f})
    ExpectSeries(CallBothWays(kernel, "PPART", {K(n)}), {U, U, U});
}

// COSTEX with chips gone negative: a turnover of 2 on bar 1 turns bar 0's
// 100 chips at 10.01 into -100, bar 1 adds 100 at 11.99, and the chips
// between the prices sum to 0 while their cost does not. Those bars repeat
// the previous bar's value instead of dividing by 0.
TEST_F(ChipsTest, CostexWithAZeroDivisorRepeatsThePreviousBar) {
  kernel.SetBars(OnePriceBars({10, 12, 12}, {100, 100, 100}));
  Serve(script, 103, BytesOf(Capital(3, 50)), 3);
  const harness::CallOutcome c = CallBothWays(kernel, "COSTEX", {K(20), K(1)});
  ASSERT_EQ(c.out.size(), 3u);
  EXPECT_FLOAT_EQ(c.out[0], 10.01f);
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_TRUE(std::isfinite(c.out[i])) << i;
    EXPECT_FLOAT_EQ(c.out[i], 10.01f) << i;
  }
}

// COST over host chip lists: the first price whose cumulative share reaches
// N percent; counts above the ring's length stop at the head; null lists,
// empty lists and zero totals keep the bar.
TEST_F(ChipsTest, CostFromChipLists) {
  kernel.SetBars(FlatBars(4));
  ChipNode nodes[3];
  const double prices[3] = {9.5, 10, 10.5};
  const double cumulative[3] = {100, 300, 400};
  for (int i = 0; i < 3; ++i) {
    nodes[i].next = &nodes[(i + 1) % 3];
    nodes[i].prev = &nodes[(i + 2) % 3];
    nodes[i].price = prices[i];
    nodes[i].unused = 0;
    nodes[i].cumulative = cumulative[i];
  }
  ChipNode zero = {&zero, &zero, 7, 0, 0};
  ChipList ring{&nodes[0], 3}, longer{&nodes[0], 1u << 30}, empty{&nodes[0], 0},
      zero_total{&zero, 1};
  const ChipList* lists[4] = {&ring, &longer, nullptr, &zero_total};
  Serve(script, 400, std::string(reinterpret_cast<const char*>(lists), sizeof lists), 4);
  ExpectSeries(CallBothWays(kernel, "COST", {K(50)}), {10, 10, U, U});
  const HostCall call = script.calls().back();
  EXPECT_EQ(call.kernel, kernel.record());
  EXPECT_EQ(call.count, 4u);
  const ChipList* second[4] = {&empty, &ring, &ring, &ring};
  Serve(script, 400, std::string(reinterpret_cast<const char*>(second), sizeof second), 4);
  ExpectSeries(CallBothWays(kernel, "COST", {S({0, 0, 0, 100})}), {U, 10.5, 10.5, 10.5});
  for (float n : {0.0f, 100.5f})
    ExpectSeries(CallBothWays(kernel, "COST", {K(n)}), {U, U, U, U});
}

}  // namespace
}  // namespace extcalc::testing
