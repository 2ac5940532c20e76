// Run, window and range tests: the edge cases of UPNDAY, DOWNNDAY, NDAY,
// EVERY, LAST, EXIST, RANGE and BETWEEN, single-bar results equal to the
// all-bars ones where the two modes agree (RANGE, BETWEEN, NDAY, EVERY),
// and the quirks kept on purpose: `currentBar` read in the all-bars mode,
// LAST leaving the newest B bars, EXIST skipping bar 0 and testing only the
// current bar in the single-bar mode. LAST with a negative A or B used to
// write and read past the series; it now writes nothing.

#include <gtest/gtest.h>

#include <limits>

#include "calc_plugin/tests/test_util.h"

namespace extcalc::testing {
namespace {

using harness::HarnessKernel;

const float kNan = std::numeric_limits<float>::quiet_NaN();

class LogicTestsTest : public ::testing::Test {
 protected:
  HarnessKernel kernel_;
};

TEST_F(LogicTestsTest, RunsOfRisesAndFalls) {
  RunSeriesCases(
      kernel_,
      {
          {"UPNDAY(X,0) writes nothing", "UPNDAY", {S({1, 2, 3, 4, 5}), K(0)}, {U, U, U, U, U}},
          {"UPNDAY(X,2)", "UPNDAY", {S({1, 2, 3, 4, 5}), K(2)}, {U, 0, 1, 1, 1}},
          {"equal neighbours break a run", "UPNDAY", {S({1, 2, 2, 3}), K(2)}, {U, 0, 0, 0}},
          {"leading no-value bars", "UPNDAY", {S({NV, NV, 1, 2, 3}), K(2)}, {U, U, U, 0, 1}},
          {"a run longer than the bars", "UPNDAY", {S({1, 2}), K(3)}, {U, U}},
          {"a NaN breaks a run", "UPNDAY", {S({1, 2, kNan, 3, 4}), K(2)}, {U, 0, 0, 0, 0}},
          {"UPNDAY(X,1)", "UPNDAY", {S({3, 1, 2, 2, 5}), K(1)}, {0, 0, 1, 0, 1}},
          {"M at the last bar",
           "UPNDAY",
           {S({1, 2, 3, 4, 5}), S({9, 9, 9, 9, 2})},
           {U, 0, 1, 1, 1}},
          {"DOWNNDAY(X,2)", "DOWNNDAY", {S({5, 4, 3, 3, 2}), K(2)}, {U, 0, 1, 0, 0}},
          // Always all bars.
          {"UPNDAY ignores the single-bar mode",
           "UPNDAY",
           {S({1, 2, 3, 4, 5}), K(2)},
           {U, 0, 1, 1, 1},
           2},
      });
}

TEST_F(LogicTestsTest, WindowsOfNBars) {
  RunSeriesCases(
      kernel_,
      {
          {"NDAY(X,0,3)", "NDAY", {S({1, 2, 3, 4, 5}), K(0), K(3)}, {1, 1, 1, 1, 1}},
          {"NDAY(X,0.5,2)", "NDAY", {S({1, 2, 0, 4, 5, 6}), K(0.5f), K(2)}, {1, 1, 0, 0, 1, 1}},
          {"NDAY: NaN fails the test", "NDAY", {S({1, kNan, 1, 1}), K(0), K(2)}, {1, 0, 0, 1}},
          {"NDAY(X,Y,0)", "NDAY", {S({1, 2}), K(0), K(0)}, {U, U}},
          {"NDAY with N above the bars", "NDAY", {S({1, 2, 3}), K(0), K(4)}, {U, U, U}},
          // The early bars use the shorter window from bar 0.
          {"EVERY(X,3)", "EVERY", {S({1, 1, 1, 0, 1}), K(3)}, {1, 1, 1, 0, 0}},
          {"EVERY: NaN holds", "EVERY", {S({kNan, 1, kNan, 1}), K(2)}, {1, 1, 1, 1}},
          {"EVERY: no value fails", "EVERY", {S({NV, 1, 1, 1}), K(2)}, {0, 0, 1, 1}},
          {"EVERY(X,1)", "EVERY", {S({1, 0, 2, 0}), K(1)}, {1, 0, 1, 0}},
          // The single-bar mode writes the current bar and zeroes the bars after it.
          {"EVERY at bar 1", "EVERY", {S({1, 1, 1, 0, 1}), K(2)}, {U, 1, 0, 0, 0}, 1},
          {"NDAY at bar 2", "NDAY", {S({1, 2, 0, 4, 5}), K(0.5f), K(2)}, {U, U, 0, 0, 0}, 2},
      });
}

// The all-bars mode finds its first usable bar from `currentBar` (the last
// bar here): a missing value where that scan starts writes nothing at all.
TEST_F(LogicTestsTest, WindowTestsReadTheCurrentBarInTheAllBarsMode) {
  RunSeriesCases(kernel_, {
                              {"NDAY", "NDAY", {S({1, 2, 3, NV, 5}), K(0), K(2)}, {U, U, U, U, U}},
                              {"NDAY, Y missing",
                               "NDAY",
                               {S({1, 2, 3, 4, 5}), S({0, 0, 0, NV, 0}), K(2)},
                               {U, U, U, U, U}},
                              {"EVERY", "EVERY", {S({1, 1, 1, NV, 1}), K(2)}, {U, U, U, U, U}},
                              {"EVERY, the missing bar one earlier",
                               "EVERY",
                               {S({1, 1, NV, 1, 1}), K(2)},
                               {1, 1, 0, 0, 1}},
                          });
}

TEST_F(LogicTestsTest, LastChecksAWindowOfPastBars) {
  // X = 1 on bars 1 to 6. LAST(X,10,5) at bar 11 sees bars 1 to 6; the
  // newest five bars keep their values.
  std::vector<double> want(20, 0.0);
  want[11] = 1;
  for (size_t t = 15; t < 20; ++t)
    want[t] = U;
  RunSeriesCases(
      kernel_,
      {
          {"LAST(X,10,5)", "LAST", {S(OnesAt(20, {1, 2, 3, 4, 5, 6})), K(10), K(5)}, want},
          {"LAST(X,10,5) one bar short",
           "LAST",
           {S(OnesAt(20, {2, 3, 4, 5, 6})), K(10), K(5)},
           {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, U, U, U, U, U}},
          {"LAST(X,2,0) reaches the bar itself",
           "LAST",
           {S({1, 1, 1, 0, 1, 1, 1}), K(2), K(0)},
           {0, 0, 1, 0, 0, 0, 1}},
          {"a value of 2 does not count",
           "LAST",
           {S({1, 2, 1, 1, 1}), K(2), K(0)},
           {0, 0, 0, 0, 1}},
          {"within 0.000001 of 1 counts", "LAST", {S({1.0000005f, 1, 1}), K(2), K(0)}, {0, 0, 1}},
          {"A below B: an empty window", "LAST", {S({1, 1, 1, 1, 1}), K(1), K(3)}, {0, 0, U, U, U}},
          {"B above the bars", "LAST", {S({1, 1, 1, 1, 1}), K(10), K(8)}, {U, U, U, U, U}},
          {"A equal to B", "LAST", {S({1, 1, 1}), K(1), K(1)}, {U, U, U}},
          {"LAST at bar 11",
           "LAST",
           {S(OnesAt(20, {1, 2, 3, 4, 5, 6})), K(10), K(5)},
           {U, U, U, U, U, U, U, U, U, U, U, 1, U, U, U, U, U, U, U, U},
           11},
      });
}

// A negative A or B used to write past the series' end; it writes nothing.
TEST_F(LogicTestsTest, LastWithANegativeBoundWritesNothing) {
  RunSeriesCases(
      kernel_, {
                   {"B = -2", "LAST", {S({1, 1, 1, 1}), K(3), K(-2)}, {U, U, U, U}},
                   {"A = -1", "LAST", {S({1, 1, 1, 1}), K(-1), K(2)}, {U, U, U, U}},
                   {"B = -2, single bar", "LAST", {S({1, 1, 1, 1}), K(3), K(-2)}, {U, U, U, U}, 3},
                   {"A = NaN", "LAST", {S({1, 1, 1, 1}), K(kNan), K(0)}, {U, U, U, U}},
               });
}

TEST_F(LogicTestsTest, ExistLooksBackFromBarOne) {
  RunSeriesCases(
      kernel_,
      {
          {"bar 0 never counts", "EXIST", {S({1, 0, 0, 0, 0}), K(3)}, {0, 0, 0, 0, 0}},
          {"EXIST(X,2)", "EXIST", {S({0, 1, 0, 0, 0, 0}), K(2)}, {0, 1, 1, 0, 0, 0}},
          {"N read at every bar",
           "EXIST",
           {S({0, 1, 0, 0, 0, 0}), S({2, 2, 2, 9, 1, 9})},
           {0, 1, 1, 1, 0, 1}},
          {"a no-value N stays no-value",
           "EXIST",
           {S({0, 1, 0, 0}), S({2, NV, 2, 2})},
           {0, NV, 1, 0}},
          {"leading no-value X", "EXIST", {S({NV, NV, 1, 0}), K(5)}, {NV, NV, 1, 1}},
          {"a no-value X does not count, NaN does",
           "EXIST",
           {S({0, NV, 0, kNan, 0}), K(1)},
           {0, 0, 0, 1, 0}},
          {"N = 0: an empty window", "EXIST", {S({1, 1, 1}), K(0)}, {0, 0, 0}},
          {"single bar: X at the bar", "EXIST", {S({0, 0, 0, 0, 1}), K(3)}, {U, U, U, U, 1}, 4},
          {"single bar, N = 0", "EXIST", {S({1, 1, 1}), K(0)}, {U, U, U}, 2},
      });
}

// The single-bar mode tests X at the current bar, not the window.
TEST_F(LogicTestsTest, ExistInTheSingleBarModeTestsTheBarOnly) {
  kernel_.SetBars(FlatBars(5));
  const std::vector<harness::Arg> args = {S({0, 0, 1, 0, 0}), K(3)};
  ExpectSeries(CallBothWays(kernel_, "EXIST", args), {0, 0, 1, 1, 1});
  harness::CallOptions single;
  single.all_bars = false;
  single.current_bar = 4;
  ExpectSeries(CallBothWays(kernel_, "EXIST", args, single), {U, U, U, U, 0});
}

TEST_F(LogicTestsTest, RangesAndBetween) {
  RunSeriesCases(kernel_,
                 {
                     {"RANGE excludes the ends", "RANGE", {S({1, 2, 3}), K(1), K(3)}, {0, 1, 0}},
                     {"RANGE from the first valid B or C",
                      "RANGE",
                      {K(3), S({NV, NV, 1, 1}), S({NV, 5, 5, 5})},
                      {U, 1, 1, 1}},
                     {"RANGE with NaN", "RANGE", {S({kNan, 2}), K(1), S({3, kNan})}, {0, 0}},
                     {"RANGE with B above C", "RANGE", {K(2), K(3), K(1)}, {0, 0}},
                     {"BETWEEN includes the ends, either order",
                      "BETWEEN",
                      {S({1, 2, 3, 4}), K(3), K(1)},
                      {1, 1, 1, 0}},
                     {"BETWEEN(A,B,B)", "BETWEEN", {S({1, 2}), K(2), K(2)}, {0, 1}},
                     {"BETWEEN with NaN",
                      "BETWEEN",
                      {S({kNan, 2, 2}), S({1, kNan, 1}), S({3, 3, kNan})},
                      {0, 0, 0}},
                     {"BETWEEN with no value", "BETWEEN", {S({NV, 2}), K(1), K(3)}, {0, 1}},
                 });
}

TEST_F(LogicTestsTest, SingleBarEqualsAllBars) {
  const std::vector<float> a = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3};
  const std::vector<float> b = {2, 2, 2, 2, 6, 6, 6, 1, 1, 1};
  const std::vector<float> c = {5, 5, 3, 3, 3, 8, 8, 8, 4, 4};
  kernel_.SetBars(FlatBars(a.size()));
  ExpectSingleBarsMatchAllBars(kernel_, "RANGE", {S(a), S(b), S(c)});
  ExpectSingleBarsMatchAllBars(kernel_, "BETWEEN", {S(a), S(b), S(c)});
  ExpectSingleBarsMatchAllBars(kernel_, "BETWEEN", {S(a), S(c), S(b)});
  for (float n : {1.0f, 2.0f, 3.0f, 5.0f}) {
    SCOPED_TRACE(n);
    ExpectSingleBarsMatchAllBars(kernel_, "NDAY", {S(a), S(b), K(n)});
    ExpectSingleBarsMatchAllBars(kernel_, "EVERY", {S({1, 1, 0, 1, 1, 1, 2, 0, 1, 1}), K(n)});
  }
}

}  // namespace
}  // namespace extcalc::testing
