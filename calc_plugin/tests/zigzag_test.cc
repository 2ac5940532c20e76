// Zigzag line and its turning points: ZIG's segments (with the double step
// next to a segment's fixed end), its thresholds measured against the
// earlier extreme, plateaus, the end rule and the tail, the bar fields K
// selects; PEAK, PEAKBARS, TROUGH and TROUGHBARS with the M-th most recent
// turning point. Faults mended: ZIG without a valid bar used to write past
// the end; the turning-point scans ran past the last bar of a series rising
// to its end; M allocated M entries (M = 1e9 asked for gigabytes).

#include <gtest/gtest.h>

#include "calc_plugin/tests/test_util.h"

namespace extcalc::testing {
namespace {

using harness::HarnessKernel;

class ZigzagTest : public ::testing::Test {
 protected:
  harness::CallOutcome Call(const std::vector<float>& closes,
                            const std::string& name,
                            std::vector<harness::Arg> args,
                            bool all_bars = true) {
    kernel_.SetBars(BarsWithCloses(closes));
    harness::CallOptions options;
    options.all_bars = all_bars;
    return CallBothWays(kernel_, name, args, options);
  }
  HarnessKernel kernel_;
};

struct ZigCase {
  const char* label;
  std::vector<float> closes;
  float n;
  std::vector<double> want;
};

TEST_F(ZigzagTest, ZigOnCloses) {
  const ZigCase cases[] = {
      {"10, 11, 10, 12", {10, 11, 10, 12}, 10, {10, 11, 11.666667, 12}},
      // A fall from 11 to 10 is 9.09 percent: no turn; the tail runs to the end.
      {"a fall below N percent", {10, 11, 10, 10}, 10, {10, 11, 10.666667, 10}},
      {"a fall of N percent", {10, 11, 9.9f, 9.9f}, 10, {10, 11, 10.633333, 9.9}},
      // Never N percent: one line from the first bar, two steps at its start.
      {"no move", {10, 10.1f, 10.2f, 10.1f, 10.3f}, 10, {10, 10.12, 10.18, 10.24, 10.3}},
      {"a trough then the tail", {10, 11, 9, 9.5f}, 10, {10, 11, 9, 9.5}},
      {"a peak kept at the end",
       {10, 10.2f, 10.4f, 11.5f, 11.2f},
       10,
       {10, 10.75, 11.125, 11.5, 11.2}},
      // The last bar becomes the final extreme without an N percent move.
      {"the last bar takes the peak",
       {10, 10.2f, 10.4f, 11.5f, 11.8f},
       10,
       {10, 10.72, 11.08, 11.44, 11.8}},
      {"zigzag", {10, 12, 10, 12, 10, 12, 10}, 10, {10, 12, 10, 12, 10, 12, 10}},
      // A bar equal to its next neighbour counts as a top: bar 2 confirms the
      // trough at bar 1.
      {"plateau", {10, 8, 9, 9, 9}, 10, {10, 8, 9, 9, 9}},
      {"one bar", {7}, 10, {7}},
      {"two bars", {7, 8}, 10, {7, 8}},
      {"N = 0", {10, 11, 10, 12}, 0, {0, 0, 0, 0}},
      {"N = -5", {10, 11, 10, 12}, -5, {0, 0, 0, 0}},
      {"N = 0.9 truncates to 0", {10, 11, 10, 12}, 0.9f, {0, 0, 0, 0}},
  };
  for (const ZigCase& c : cases) {
    SCOPED_TRACE(c.label);
    ExpectSeries(Call(c.closes, "ZIG", {K(3), K(c.n)}), c.want);
    // ZIG does not look at computeAll.
    ExpectSeries(Call(c.closes, "ZIG", {K(3), K(c.n)}, false), c.want);
  }
}

TEST_F(ZigzagTest, ZigOfASeriesStartsAtItsFirstValidBar) {
  const std::vector<float> closes(6, 1.0f);
  ExpectSeries(Call(closes, "ZIG", {S({NV, NV, 10, 11, 10, 12}), K(10)}),
               {0, 0, 10, 11, 11.666667, 12});
  // K is read at the last bar: 0 to 3 pick a field of the bars.
  ExpectSeries(Call(closes, "ZIG", {S({NV, NV, 10, 11, 10, 3}), K(10)}), {1, 1, 1, 1, 1, 1});
}

// Without a valid bar the end rule used to read and write past the series.
TEST_F(ZigzagTest, ZigWithoutAValidBarIsZero) {
  const std::vector<float> closes(3, 10.0f);
  ExpectSeries(Call(closes, "ZIG", {S({NV, NV, NV}), K(10)}), {0, 0, 0});
  ExpectSeries(Call(closes, "PEAK", {S({NV, NV, NV}), K(10), K(1)}), {0, 0, 0});
  ExpectSeries(Call(closes, "TROUGHBARS", {S({NV, NV, NV}), K(10), K(2)}), {0, 0, 0});
}

TEST_F(ZigzagTest, ZigPicksTheBarField) {
  std::vector<BarRecord> bars = BarsWithCloses({10, 10, 10});
  for (size_t i = 0; i < bars.size(); ++i) {
    bars[i].open = 1 + static_cast<float>(i);
    bars[i].high = 11 + static_cast<float>(i);
    bars[i].low = 21 + static_cast<float>(i);
    bars[i].close = 31 + static_cast<float>(i);
  }
  kernel_.SetBars(bars);
  // No N percent move of 1000 percent: the line from the first bar to the
  // last, two steps at its start.
  const double firsts[] = {1, 11, 21, 31};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const double f = firsts[k];
    ExpectSeries(CallBothWays(kernel_, "ZIG", {K(static_cast<float>(k)), K(1000)}),
                 {f, f + 2 * 2.0 / 3, f + 2});
  }
}

TEST_F(ZigzagTest, TurningPoints) {
  const std::vector<float> z = {10, 12, 10, 12, 10, 12, 10};
  struct Case {
    const char* name;
    float m;
    std::vector<double> want;
  };
  const Case cases[] = {
      {"PEAK", 1, {10, 12, 12, 12, 12, 12, 12}},
      {"PEAKBARS", 1, {10, 0, 1, 0, 1, 0, 1}},
      // The second most recent peak once two exist; the zigzag before.
      {"PEAK", 2, {10, 12, 10, 12, 12, 12, 12}},
      {"PEAKBARS", 2, {10, 12, 10, 2, 3, 2, 3}},
      {"TROUGH", 1, {10, 12, 10, 10, 10, 10, 10}},
      {"TROUGHBARS", 1, {10, 12, 0, 1, 0, 1, 2}},
      {"TROUGHBARS", 2, {10, 12, 10, 12, 2, 3, 4}},
      // More turning points asked for than exist: the zigzag itself.
      {"PEAK", 4, {10, 12, 10, 12, 10, 12, 10}},
      {"PEAK", 0, {U, U, U, U, U, U, U}},
      {"TROUGH", -1, {U, U, U, U, U, U, U}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.m));
    ExpectSeries(Call(z, c.name, {K(3), K(10), K(c.m)}), c.want);
  }
}

// Before its first valid bar the zigzag is 0 and its first peak is found at
// bar 0: an entry of bar 0 is no turning point, so the bars keep the zigzag
// until the peak at bar 3.
TEST_F(ZigzagTest, ATurningPointAtBarZeroIsNeverReported) {
  const std::vector<float> closes(7, 1.0f);
  ExpectSeries(Call(closes, "PEAK", {S({NV, NV, 10, 12, 10, 12, 10}), K(10), K(1)}),
               {0, 0, 10, 12, 12, 12, 12});
  ExpectSeries(Call(closes, "PEAKBARS", {S({NV, NV, 10, 12, 10, 12, 10}), K(10), K(1)}),
               {0, 0, 10, 0, 1, 0, 1});
}

// M is kept to barCount: the same results as any M above it, without
// entries for M.
TEST_F(ZigzagTest, HugeMIsLimitedToTheBars) {
  const std::vector<float> z = {10, 12, 10, 12, 10, 12, 10};
  for (const char* name : {"PEAK", "PEAKBARS", "TROUGH", "TROUGHBARS"}) {
    SCOPED_TRACE(name);
    const harness::CallOutcome huge = Call(z, name, {K(3), K(10), K(1e9f)});
    EXPECT_EQ(huge.bytes, Call(z, name, {K(3), K(10), K(7)}).bytes);
    EXPECT_EQ(huge.bytes, Call(z, name, {K(3), K(10), K(8)}).bytes);
    EXPECT_EQ(huge.bytes, Call(z, "ZIG", {K(3), K(10)}).bytes);
  }
}

// A zigzag rising to its last bar: the scan for the first peak stops there
// (it used to read past the end).
TEST_F(ZigzagTest, FirstTurningPointAtTheLastBar) {
  ExpectSeries(Call({10, 11, 12, 13}, "PEAK", {K(3), K(5), K(1)}), {10, 11, 12.333333, 13});
  ExpectSeries(Call({10, 11, 12, 13}, "PEAKBARS", {K(3), K(5), K(1)}), {10, 11, 12.333333, 0});
  ExpectSeries(Call({13, 12, 11, 10}, "TROUGHBARS", {K(3), K(5), K(1)}), {13, 12, 11.333333, 0});
}

TEST_F(ZigzagTest, TurningPointsInTheSingleBarModeAreTheZigzag) {
  const std::vector<float> z = {10, 12, 10, 12, 10, 12, 10};
  for (const char* name : {"PEAK", "PEAKBARS", "TROUGH", "TROUGHBARS"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Call(z, name, {K(3), K(10), K(1)}, false).bytes, Call(z, "ZIG", {K(3), K(10)}).bytes);
  }
}

}  // namespace
}  // namespace extcalc::testing
