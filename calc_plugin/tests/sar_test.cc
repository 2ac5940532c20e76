// Parabolic stop and reverse: SAR's first steps by hand, the acceleration
// factor (growing by S only on a new extreme, never above M), the stop held
// below the last two lows in a rise and above the last two highs in a fall,
// and SARTURN's marks. N below 1 used to write before bar 0 and read lows
// before it; it writes nothing now, as N of barCount or more does.

#include <gtest/gtest.h>

#include <cmath>

#include "calc_plugin/tests/harness/fixture.h"
#include "calc_plugin/tests/test_util.h"

namespace extcalc::testing {
namespace {

using harness::HarnessKernel;

std::vector<BarRecord> HighLow(const std::vector<float>& high, const std::vector<float>& low) {
  std::vector<BarRecord> bars = BarsWithCloses(low);
  for (size_t i = 0; i < bars.size(); ++i) {
    bars[i].high = high[i];
    bars[i].close = (high[i] + low[i]) / 2;
  }
  return bars;
}

class SarTest : public ::testing::Test {
 protected:
  harness::CallOutcome Sar(float n,
                           float s,
                           float m,
                           bool all_bars = true,
                           const char* name = "SAR") {
    harness::CallOptions options;
    options.all_bars = all_bars;
    return CallBothWays(kernel_, name, {K(n), K(s), K(m)}, options);
  }
  HarnessKernel kernel_;
};

TEST_F(SarTest, FirstStepsByHand) {
  kernel_.SetBars(HighLow({10, 11, 12}, {9, 10, 11}));
  ExpectSeries(Sar(1, 2, 20), {9, 9, 9.18});
  // The stop at bar N - 1 is the lowest low of the first N bars; the
  // extreme starts at the high of bar 0 (10), so bar 2's high of 12 is a new
  // one: 9 + 0.04 x (12 - 9).
  ExpectSeries(Sar(2, 2, 20), {U, 9, 9.12});
  // The single-bar mode writes that bar only.
  ExpectSeries(Sar(2, 2, 20, false), {U, 9, U});
}

// N of barCount or more, and N below 1, write nothing (N = 0 used to write
// element -1).
TEST_F(SarTest, PeriodOutOfRangeWritesNothing) {
  kernel_.SetBars(HighLow({10, 11, 12}, {9, 10, 11}));
  for (float n : {3.0f, 4.0f, 0.0f, 0.9f, -1.0f, -1e9f, NAN}) {
    SCOPED_TRACE(n);
    ExpectSeries(Sar(n, 2, 20), {U, U, U});
    ExpectSeries(Sar(n, 2, 20, false), {U, U, U});
    ExpectSeries(Sar(n, 2, 20, true, "SARTURN"), {U, U, U});
  }
}

// A steady rise: the factor grows by S on each new high up to M, so the
// stop moves by f x (extreme - stop) with f = 0.02 x (bars so far), then
// 0.2.
TEST_F(SarTest, FactorGrowsOnNewExtremesUpToTheLimit) {
  std::vector<float> high, low;
  for (int i = 0; i < 30; ++i) {
    high.push_back(10.0f + static_cast<float>(i));
    low.push_back(9.0f + static_cast<float>(i));
  }
  kernel_.SetBars(HighLow(high, low));
  const std::vector<float> y = Sar(1, 2, 20).out;
  for (int i = 3; i < 30; ++i) {
    SCOPED_TRACE(i);
    const double f = (y[i] - y[i - 1]) / static_cast<double>(high[i] - y[i - 1]);
    EXPECT_NEAR(f, std::min(0.02 * (i + 1), 0.2), 1e-5);
  }
}

// Flat highs set no new extreme: the factor stays.
TEST_F(SarTest, FactorStaysWithoutANewExtreme) {
  std::vector<float> high = {10, 11, 12, 13, 14, 14, 14, 14};
  std::vector<float> low = {9, 10, 11, 12, 13, 13, 13, 13};
  kernel_.SetBars(HighLow(high, low));
  const std::vector<float> y = Sar(1, 2, 20).out;
  for (int i = 5; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR((y[i] - y[i - 1]) / (14.0 - y[i - 1]), 0.10, 1e-5);
  }
}

// Over the day fixture: each stop lies at or below the last two lows (a
// rise) or at or above the last two highs (a fall).
TEST_F(SarTest, StopStaysOutsideTheLastTwoBars) {
  harness::Fixture fixture;
  std::string error;
  ASSERT_TRUE(harness::ReadFixture(DataPath("golden/day500.csv"), &fixture, &error)) << error;
  kernel_.SetBars(fixture.bars);
  const std::vector<float> y = Sar(4, 2, 20).out;
  const std::vector<BarRecord>& b = fixture.bars;
  int reversals = 0;
  for (size_t i = 4; i < b.size(); ++i) {
    // Copies: the packed fields take no references.
    const float low = b[i].low, low_before = b[i - 1].low;
    const float high = b[i].high, high_before = b[i - 1].high;
    const bool below = y[i] <= std::min(low, low_before);
    const bool above = y[i] >= std::max(high, high_before);
    EXPECT_TRUE(below || above) << "bar " << i;
    reversals += (i > 4 && below != (y[i - 1] <= low_before)) ? 1 : 0;
  }
  EXPECT_GT(reversals, 10);
}

// SARTURN from the stop line: -1 where the close rises above a stop that was
// above the price, 1 where the stop rises above a close it was below, 0
// elsewhere; bar 0 keeps its stop.
TEST_F(SarTest, TurnMarksFollowTheStopLine) {
  harness::Fixture fixture;
  std::string error;
  ASSERT_TRUE(harness::ReadFixture(DataPath("golden/day500.csv"), &fixture, &error)) << error;
  kernel_.SetBars(fixture.bars);
  for (float n : {1.0f, 4.0f}) {
    SCOPED_TRACE(n);
    harness::CallOptions kernel_like;  // NO_VALUE before the call, as the kernel fills it
    const harness::CallOutcome stop =
        kernel_.Call(LinkedRegistry(), "SAR", {K(n), K(2), K(20)}, kernel_like);
    const harness::CallOutcome turn =
        kernel_.Call(LinkedRegistry(), "SARTURN", {K(n), K(2), K(20)}, kernel_like);
    const std::vector<float>& t = stop.out;
    size_t s = 0;
    while (s < t.size() && IsNoValue(t[s]))
      ++s;
    bool above = t[s] > fixture.bars[s].close;
    EXPECT_EQ(turn.words[0], stop.words[0]);
    int marks = 0;
    for (size_t j = 1; j < t.size(); ++j) {
      const float close = fixture.bars[j].close;
      const float want = (close > t[j] && above) ? -1.0f : (t[j] > close && !above) ? 1.0f : 0.0f;
      EXPECT_EQ(turn.out[j], want) << "bar " << j;
      marks += want != 0.0f ? 1 : 0;
      above = t[j] > close;
    }
    EXPECT_GT(marks, 10);
  }
  // The single-bar mode leaves the stop line (its one bar) in the result.
  EXPECT_EQ(Sar(4, 2, 20, false, "SARTURN").bytes, Sar(4, 2, 20, false).bytes);
}

TEST_F(SarTest, TurnMarksByHand) {
  // Up, then a fall through the stop at bar 3, then back up at bar 6.
  kernel_.SetBars(HighLow({10, 11, 12, 9, 8, 7, 12, 13}, {9, 10, 11, 8, 7, 6, 11, 12}));
  const std::vector<float> stop = Sar(1, 2, 20).out;
  ASSERT_LT(stop[2], 11.0f);
  ASSERT_GT(stop[3], 9.0f);   // the reversal
  ASSERT_LT(stop[6], 11.0f);  // and back
  ExpectSeries(Sar(1, 2, 20, true, "SARTURN"), {9, 0, 0, 1, 0, 0, -1, 0});
}

}  // namespace
}  // namespace extcalc::testing
