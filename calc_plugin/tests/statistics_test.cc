// Window statistics and regression: DEVSQ, STD, STDP, VAR and VARP at the
// current bar only (their all-bar sums, the start at bar n with few bars,
// the 16-bit and 32-bit products of the window length, the untouched bar
// for a value of exactly 0, the division by 0 of N = 1), and FORCAST and
// SLOPE over straight lines and their first written bar.

#include <gtest/gtest.h>

#include <cmath>

#include "calc_plugin/tests/test_util.h"

namespace extcalc::testing {
namespace {

using harness::HarnessKernel;

class StatisticsTest : public ::testing::Test {
 protected:
  HarnessKernel kernel_;
};

// Only bar |c| of |count| bars holds |v|.
std::vector<double> AtBar(size_t count, size_t c, double v) {
  std::vector<double> want(count, U);
  want[c] = v;
  return want;
}

TEST_F(StatisticsTest, DevSqLeavesTheCurrentBarOutOfTheMean) {
  const std::vector<float> x = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  const double mean = (8.0 + 9.0) / 3;  // bars 7 and 8 over n = 3
  RunSeriesCases(kernel_,
                 {
                     {"DEVSQ(X,3)",
                      "DEVSQ",
                      {S(x), K(3)},
                      AtBar(10, 9, (8 - mean) * (8 - mean) + (9 - mean) * (9 - mean))},
                     {"DEVSQ(X,3) at bar 9",
                      "DEVSQ",
                      {S(x), K(3)},
                      AtBar(10, 9, (10 - mean) * (10 - mean)),
                      9},
                     {"DEVSQ(X,3) at bar 5",
                      "DEVSQ",
                      {S(x), K(3)},
                      AtBar(10, 5, (6 - 9.0 / 3) * (6 - 9.0 / 3)),
                      5},
                     // Fewer than n bars before the bar: the window starts at bar n, after it.
                     {"DEVSQ(X,3) at bar 1", "DEVSQ", {S(x), K(3)}, AtBar(10, 1, 4), 1},
                     // The mean divides n - 1 bars by n: only a series of zeros gives 0.
                     {"a series of zeros", "DEVSQ", {S({0, 0, 0, 0}), K(3)}, {U, U, U, U}},
                     {"N = 0 divides by 0", "DEVSQ", {S({1, 2, 3}), K(0)}, {U, U, U}},
                     {"N = 0, single bar", "DEVSQ", {S({1, 2, 3}), K(0)}, {U, U, NAN}, 2},
                 });
}

TEST_F(StatisticsTest, VarianceFamilySumsEveryBarInTheAllBarsMode) {
  const std::vector<float> x = {1, 2, 3, 4};  // S1 = 10, S2 = 30 over all bars
  RunSeriesCases(kernel_, {
                              {"STD(X,4)", "STD", {S(x), K(4)}, {U, U, U, std::sqrt(20.0 / 12)}},
                              {"STDP(X,4)", "STDP", {S(x), K(4)}, {U, U, U, std::sqrt(20.0 / 16)}},
                              {"VAR(X,4)", "VAR", {S(x), K(4)}, {U, U, U, 20.0 / 12}},
                              {"VARP(X,4)", "VARP", {S(x), K(4)}, {U, U, U, 20.0 / 16}},
                              // n = 2 with the sums of all four bars: 2 x 30 - 100 < 0.
                              {"STD(X,2)", "STD", {S(x), K(2)}, {U, U, U, NAN}},
                              {"VAR(X,2)", "VAR", {S(x), K(2)}, {U, U, U, -20}},
                              {"VARP(X,2)", "VARP", {S(x), K(2)}, {U, U, U, -10}},
                          });
}

TEST_F(StatisticsTest, VarianceFamilyOfTheWindowInTheSingleBarMode) {
  const std::vector<float> x = {1, 2, 3, 4};
  RunSeriesCases(kernel_,
                 {
                     {"STD(X,2)", "STD", {S(x), K(2)}, {U, U, U, std::sqrt(0.5)}, 3},
                     {"STDP(X,2)", "STDP", {S(x), K(2)}, {U, U, U, 0.5}, 3},
                     {"VAR(X,2)", "VAR", {S(x), K(2)}, {U, U, U, 0.5}, 3},
                     {"VARP(X,2)", "VARP", {S(x), K(2)}, {U, U, U, 0.25}, 3},
                     {"VAR(X,2) at bar 2", "VAR", {S(x), K(2)}, {U, U, 0.5, U}, 2},
                     // The window's no-value bars at its start are skipped.
                     {"VAR over a gap", "VAR", {S({1, NV, 3, 4}), K(3)}, {U, U, U, 26.0 / 6}, 3},
                     // Fewer than n bars before the bar: (0 - 0) / d = 0, not written.
                     {"VAR(X,3) at bar 1", "VAR", {S(x), K(3)}, {U, U, U, U}, 1},
                     {"STD(X,3) at bar 1", "STD", {S(x), K(3)}, {U, U, U, U}, 1},
                     {"a constant series", "STDP", {S({5, 5, 5}), K(2)}, {U, U, U}, 2},
                 });
}

// N = 1 divides by n x (n - 1) = 0.
TEST_F(StatisticsTest, VarOfOneDividesByZero) {
  const std::vector<float> x = {1, 2, 3, 4};
  RunSeriesCases(kernel_, {
                              {"VAR(X,1)", "VAR", {S(x), K(1)}, {U, U, U, -INFINITY}},
                              {"VAR(X,1) single", "VAR", {S(x), K(1)}, {U, U, U, NAN}, 3},
                              {"STD(X,1)", "STD", {S(x), K(1)}, {U, U, U, NAN}},
                              {"STD(X,1) single", "STD", {S(x), K(1)}, {U, U, U, NAN}, 3},
                          });
}

TEST_F(StatisticsTest, WindowLengthProducts) {
  const std::vector<float> x = {1, 2, 3, 4};
  // STD: N is a 16-bit number, 65537 acts as 1; n x (n - 1) too: for n = 300
  // it is 89700 - 65536 = 24164.
  kernel_.SetBars(FlatBars(4));
  EXPECT_EQ(CallBothWays(kernel_, "STD", {S(x), K(65537)}).bytes,
            CallBothWays(kernel_, "STD", {S(x), K(1)}).bytes);
  const double var32 =
      (50000.0 * 30 - 100) /
      static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(50000u * 49999u)));
  RunSeriesCases(kernel_,
                 {
                     {"STD(X,300)", "STD", {S(x), K(300)}, {U, U, U, std::sqrt(8900.0 / 24164)}},
                     // VAR and VARP take n x (n - 1) and n x n as 32-bit integers.
                     {"VAR(X,50000)", "VAR", {S(x), K(50000)}, {U, U, U, var32}},
                     {"VARP(X,50000)",
                      "VARP",
                      {S(x), K(50000)},
                      {U, U, U, (50000.0 * 30 - 100) / -1794967296.0}},
                     {"STDP(X,50000)", "STDP", {S(x), K(50000)}, {U, U, U, NAN}},
                 });
}

TEST_F(StatisticsTest, OnlyTheCurrentBarIsWritten) {
  const std::vector<float> x = {3, 1, 4, 1, 5, 9, 2, 6};
  kernel_.SetBars(FlatBars(x.size()));
  for (const char* name : {"DEVSQ", "STD", "STDP", "VAR", "VARP"}) {
    SCOPED_TRACE(name);
    for (int64_t c = 0; c < 8; ++c) {
      harness::CallOptions single;
      single.all_bars = false;
      single.current_bar = c;
      const harness::CallOutcome o = CallBothWays(kernel_, name, {S(x), K(3)}, single);
      for (int64_t i = 0; i < 8; ++i) {
        if (i != c) {
          EXPECT_TRUE(o.Untouched(i)) << "bar " << i << " at " << c;
        }
      }
    }
  }
}

TEST_F(StatisticsTest, RegressionOfAStraightLine) {
  std::vector<float> line;
  for (int t = 0; t < 8; ++t)
    line.push_back(2.0f + 3.0f * static_cast<float>(t));
  std::vector<double> slope = {U, U, U, 3, 3, 3, 3, 3};
  std::vector<double> fitted = {U, U, U};
  for (int t = 3; t < 8; ++t)
    fitted.push_back(2.0 + 3.0 * t);
  RunSeriesCases(kernel_,
                 {
                     {"SLOPE(X,4)", "SLOPE", {S(line), K(4)}, slope},
                     {"FORCAST(X,4)", "FORCAST", {S(line), K(4)}, fitted},
                     // No mode test: the single-bar mode writes every bar too.
                     {"SLOPE(X,4) single", "SLOPE", {S(line), K(4)}, slope, 5},
                     {"FORCAST(X,4) single", "FORCAST", {S(line), K(4)}, fitted, 5},
                     {"N at the last bar", "SLOPE", {S(line), S({1, 1, 1, 1, 1, 1, 1, 4})}, slope},
                     {"SLOPE(X,7)", "SLOPE", {S(line), K(7)}, {U, U, U, U, U, U, 3, 3}},
                     {"N = count", "SLOPE", {S(line), K(8)}, std::vector<double>(8, U)},
                     {"N = 0", "FORCAST", {S(line), K(0)}, std::vector<double>(8, U)},
                     {"N = -3", "FORCAST", {S(line), K(-3)}, std::vector<double>(8, U)},
                     // One bar: Sxx = 0.
                     {"SLOPE(X,1)", "SLOPE", {S({1, 2, 3}), K(1)}, {NAN, NAN, NAN}},
                 });
}

TEST_F(StatisticsTest, LeadingNoValueBarsDelayTheRegression) {
  std::vector<float> x = {NV, NV};
  for (int t = 2; t < 8; ++t)
    x.push_back(10.0f - static_cast<float>(t));
  RunSeriesCases(
      kernel_,
      {
          {"SLOPE after two no-value bars", "SLOPE", {S(x), K(3)}, {U, U, U, U, -1, -1, -1, -1}},
          {"FORCAST after two no-value bars", "FORCAST", {S(x), K(3)}, {U, U, U, U, 6, 5, 4, 3}},
      });
  // A gap inside a window is summed like any number.
  x[5] = NV;
  kernel_.SetBars(FlatBars(x.size()));
  const harness::CallOutcome o = CallBothWays(kernel_, "SLOPE", {S(x), K(3)});
  EXPECT_GT(std::fabs(o.out[5]), 1e30f);
}

}  // namespace
}  // namespace extcalc::testing
