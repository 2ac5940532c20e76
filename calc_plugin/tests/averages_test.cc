// Moving averages and deviation: the edge cases of each function, the
// single-bar quirks kept on purpose, and the two reads before bar 0 that the
// plug-in refuses (WMA with a per-bar period above j + 1, single-bar Std with
// fewer than n bars before it). Every call runs on one and on eight threads.

#include <gtest/gtest.h>

#include <cmath>

#include "calc_plugin/tests/test_util.h"

namespace extcalc::testing {
namespace {

using harness::Arg;
using harness::CallOptions;
using harness::HarnessKernel;

std::vector<float> Iota(size_t n, float from = 1.0f) {
  std::vector<float> v(n);
  for (size_t i = 0; i < n; ++i)
    v[i] = from + static_cast<float>(i);
  return v;
}

CallOptions SingleBar(int64_t k) {
  CallOptions o;
  o.all_bars = false;
  o.current_bar = k;
  return o;
}

struct Case {
  const char* label;
  const char* name;
  std::vector<Arg> args;
  std::vector<double> want;
};

class AveragesTest : public ::testing::Test {
 protected:
  // Runs each case over as many bars as it expects values.
  void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.label);
      kernel_.SetBars(FlatBars(c.want.size()));
      ExpectSeries(CallBothWays(kernel_, c.name, c.args), c.want);
    }
  }
  HarnessKernel kernel_;
};

TEST_F(AveragesTest, AllBarsTables) {
  RunCases({
      {"MA(X,5) on 1..10", "MA", {S(Iota(10)), K(5)}, {U, U, U, U, 3, 4, 5, 6, 7, 8}},
      {"MA(X,2) with a gap", "MA", {S({1, NV, 3, 4}), K(2)}, {U, 1, 2, 3.5}},
      {"MA period longer than the bars", "MA", {S(Iota(3)), K(4)}, {U, U, U}},
      {"MA period 0", "MA", {S(Iota(3)), K(0)}, {U, U, U}},
      {"MA after leading NV", "MA", {S({NV, NV, 2, 4, 6}), K(2)}, {U, U, U, 3, 5}},
      {"EMA(X,3) on 1..5", "EMA", {S(Iota(5)), K(3)}, {1, 1.5, 2.25, 3.125, 4.0625}},
      {"EXPMA is EMA", "EXPMA", {S(Iota(5)), K(3)}, {1, 1.5, 2.25, 3.125, 4.0625}},
      {"EXPMA(X,-1) writes nothing", "EXPMA", {S(Iota(4)), K(-1)}, {U, U, U, U}},
      {"EMA holds the last value over a gap", "EMA", {S({2, NV, 4}), K(3)}, {2, 2, 3}},
      // Y' of about 0 restarts from X while P exceeds the bar index.
      {"EMA restarts at Y' 0", "EMA", {S({0, 0, 5, 6}), K(10)}, {0, 0, 5, 57.0 / 11.0}},
      {"SMA(X,3,1)", "SMA", {S({3, 6, 9}), K(3), K(1)}, {3, 4, 17.0 / 3.0}},
      {"SMA with N not above M", "SMA", {S({3, 6, 9}), K(2), K(2)}, {U, U, U}},
      {"MEMA(X,3) on 1..6",
       "MEMA",
       {S(Iota(6)), K(3)},
       {U, U, 2, 8.0 / 3.0, (16.0 / 3.0 + 5) / 3, ((16.0 / 3.0 + 5) / 3 * 2 + 6) / 3}},
      {"MEMA needs i + P below the count", "MEMA", {S(Iota(3)), K(3)}, {U, U, U}},
      {"EXPMEMA(X,3) on 1..6", "EXPMEMA", {S(Iota(6)), K(3)}, {U, U, 2, 3, 4, 5}},
      {"EXPMEMA allows i + P equal to the count", "EXPMEMA", {S(Iota(3)), K(3)}, {U, U, 2}},
      {"DMA(X,0.5)", "DMA", {S({1, 2, 3}), K(0.5f)}, {1, 1.5, 2.25}},
      {"DMA(X,1.5) copies X", "DMA", {S({1, 2, 3}), K(1.5f)}, {1, 2, 3}},
      {"WMA(X,3) on 1..10",
       "WMA",
       {S(Iota(10)), K(3)},
       {U, U, U, (1 * 2 + 2 * 3 + 3 * 4) / 6.0, (1 * 3 + 2 * 4 + 3 * 5) / 6.0,
        (1 * 4 + 2 * 5 + 3 * 6) / 6.0, (1 * 5 + 2 * 6 + 3 * 7) / 6.0, (1 * 6 + 2 * 7 + 3 * 8) / 6.0,
        (1 * 7 + 2 * 8 + 3 * 9) / 6.0, (1 * 8 + 2 * 9 + 3 * 10) / 6.0}},
      {"XMA(X,3)", "XMA", {S(Iota(7)), K(3)}, {1.5, 2, 3, 4, 5, 6, 6.5}},
      {"XMA(X,4) centres five bars", "XMA", {S(Iota(5)), K(4)}, {2, 2.5, 3, 3.5, 4}},
      {"XMA(X,1) is X", "XMA", {S(Iota(3)), K(1)}, {1, 2, 3}},
      {"DJRJ is XMA of its third argument",
       "DJRJ",
       {K(9), K(9), S(Iota(7)), K(3)},
       {1.5, 2, 3, 4, 5, 6, 6.5}},
      {"Std(X,1) writes nothing", "Std", {S({1, 3}), K(1)}, {U, U}},
      {"Std(X,2) on 1, 3", "Std", {S({1, 3}), K(2)}, {U, std::sqrt(2.0)}},
      {"Std(X,2) slides",
       "Std",
       {S({1, 2, 3, 4}), K(2)},
       {U, std::sqrt(0.5), std::sqrt(0.5), std::sqrt(0.5)}},
      {"AVEDEV(X,1) is 0", "AVEDEV", {S({NV, 2, 5, 7}), K(1)}, {U, 0, 0, 0}},
      {"AVEDEV(X,2)", "AVEDEV", {S({1, 2, 3, 4}), K(2)}, {U, 0.5, 0.5, 0.5}},
      {"Avedev is AVEDEV", "Avedev", {S({1, 2, 3, 4}), K(2)}, {U, 0.5, 0.5, 0.5}},
  });
}

// A missing value inside an MA window is the previous bar's value, and it is
// written back into the argument.
TEST_F(AveragesTest, MaFillsForwardIntoItsArgument) {
  kernel_.SetBars(FlatBars(4));
  harness::CallOutcome o = CallBothWays(kernel_, "MA", {S({1, NV, 3, 4}), K(2)});
  ExpectSeries(o, {U, 1, 2, 3.5});
  ASSERT_EQ(o.mutations.size(), 1u);
  EXPECT_EQ(o.mutations[0].arg, 0u);
  EXPECT_EQ(o.mutations[0].element, 1u);
  EXPECT_EQ(o.mutations[0].after, std::bit_cast<uint32_t>(1.0f));
}

// SMA adds X without looking at it: a NO_VALUE counts as its (huge negative)
// float value.
TEST_F(AveragesTest, SmaTakesNoValueUnchecked) {
  kernel_.SetBars(FlatBars(3));
  harness::CallOutcome o = CallBothWays(kernel_, "SMA", {S({1, NV, 3}), K(3), K(1)});
  EXPECT_FLOAT_EQ(o.out[1], (2.0f * 1.0f + NV) / 3.0f);
  EXPECT_LT(o.out[1], -1e33f);
}

TEST_F(AveragesTest, SingleBarModes) {
  const std::vector<float> x = Iota(10);
  kernel_.SetBars(FlatBars(10));
  struct Single {
    const char* label;
    const char* name;
    std::vector<Arg> args;
    int64_t bar;
    double want;
  };
  const Single cases[] = {
      // MA writes nothing where k + P exceeds the bar count: never at the
      // newest bar for P above 1.
      {"MA at the last bar", "MA", {S(x), K(5)}, 9, U},
      {"MA at bar 3 of 10", "MA", {S(x), K(5)}, 3, (1 + 2 + 3 + 4) / 5.0},
      {"MA(X,1) at the last bar", "MA", {S(x), K(1)}, 9, 10},
      // MEMA and EXPMEMA give the window mean, not the recursion's step.
      {"MEMA at bar 5", "MEMA", {S(x), K(3)}, 5, (4 + 5 + 6) / 3.0},
      {"EXPMEMA at bar 5", "EXPMEMA", {S(x), K(3)}, 5, (4 + 5 + 6) / 3.0},
      {"MEMA at bar 7 (k + P reaches the count)", "MEMA", {S(x), K(3)}, 7, U},
      {"EXPMEMA at bar 7", "EXPMEMA", {S(x), K(3)}, 7, (6 + 7 + 8) / 3.0},
      {"MEMA at bar 0", "MEMA", {S(x), K(3)}, 0, 1},
      // Std leaves the current bar out and divides by n.
      {"Std at bar 4",
       "Std",
       {S(x), K(3)},
       4,
       std::sqrt((std::pow(2 - 7 / 3.0, 2) + std::pow(3 - 7 / 3.0, 2) + std::pow(4 - 7 / 3.0, 2)) /
                 3)},
      // Fewer than n bars before k would read before bar 0: nothing.
      {"Std at bar 2 with n 3", "Std", {S(x), K(3)}, 2, U},
      {"AVEDEV has no single-bar mode", "AVEDEV", {S(x), K(3)}, 5, U},
      {"WMA at bar 5", "WMA", {S(x), K(3)}, 5, (1 * 4 + 2 * 5 + 3 * 6) / 6.0},
      {"WMA at bar 0 is X", "WMA", {S(x), K(3)}, 0, 1},
      {"WMA whose period reaches before bar 0", "WMA", {S(x), K(5)}, 2, U},
      {"DMA at bar 0 is X", "DMA", {S(x), K(0.5f)}, 0, 1},
      {"SMA at bar 0 is X", "SMA", {S(x), K(3), K(1)}, 0, 1},
      {"EMA at bar 0 is X", "EMA", {S(x), K(3)}, 0, 1},
  };
  for (const Single& c : cases) {
    SCOPED_TRACE(c.label);
    harness::CallOutcome o = CallBothWays(kernel_, c.name, c.args, SingleBar(c.bar));
    std::vector<double> want(10, U);
    want[c.bar] = c.want;
    ExpectSeries(o, want);
  }
}

// XMA computes every bar whatever computeAll says.
TEST_F(AveragesTest, XmaIgnoresTheSingleBarMode) {
  kernel_.SetBars(FlatBars(4));
  ExpectSeries(CallBothWays(kernel_, "XMA", {S(Iota(4)), K(3)}, SingleBar(2)), {1.5, 2, 3, 3.5});
}

// The recursive averages continue from the output's previous element.
TEST_F(AveragesTest, SingleBarContinuesThePreviousOutput) {
  kernel_.SetBars(FlatBars(5));
  const std::vector<float> x = Iota(5);
  const char* names[] = {"EMA", "DMA", "SMA"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    std::vector<Arg> args = {S(x), K(name == std::string("DMA") ? 0.5f : 3.0f)};
    if (name == std::string("SMA"))
      args.push_back(K(1));
    harness::CallOutcome all = CallBothWays(kernel_, name, args);
    std::vector<float> previous = all.out;
    previous[4] = NV;
    CallOptions o = SingleBar(4);
    o.previous_output = &previous;
    harness::CallOutcome one = CallBothWays(kernel_, name, args, o);
    EXPECT_EQ(one.words[4], all.words[4]);
  }
}

// A bar whose own period would reach before bar 0 is left unwritten; bars
// around it keep their weighted averages.
TEST_F(AveragesTest, WmaSkipsPeriodsReachingBeforeBarZero) {
  kernel_.SetBars(FlatBars(6));
  harness::CallOutcome o = CallBothWays(kernel_, "WMA", {S(Iota(6)), S({3, 3, 3, 5, 3, 3})});
  ExpectSeries(o, {U, U, U, U, (1 * 3 + 2 * 4 + 3 * 5) / 6.0, (1 * 4 + 2 * 5 + 3 * 6) / 6.0});
}

// WMA fills X forward over its first window only.
TEST_F(AveragesTest, WmaFillsForwardItsFirstWindow) {
  kernel_.SetBars(FlatBars(4));
  harness::CallOutcome o = CallBothWays(kernel_, "WMA", {S({2, NV, 4, 6}), K(3)});
  ExpectSeries(o, {U, U, U, (1 * 2 + 2 * 4 + 3 * 6) / 6.0});
  ASSERT_EQ(o.mutations.size(), 1u);
  EXPECT_EQ(o.mutations[0].after, std::bit_cast<uint32_t>(2.0f));
}

TEST_F(AveragesTest, NothingWithoutAValidBarOrArguments) {
  kernel_.SetBars(FlatBars(3));
  const char* names[] = {"MA", "EMA", "MEMA", "EXPMEMA", "DMA", "WMA", "XMA", "Std", "AVEDEV"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    ExpectSeries(CallBothWays(kernel_, name, {S({NV, NV, NV}), K(2)}), {U, U, U});
    harness::CallOutcome left_out =
        kernel_.CallHandler(LinkedRegistry().Find(name, 2)->handler, '2', "",
                            {S({1, 2, 3}), Arg::LeftOut()}, CallOptions{true, -1, true});
    ExpectSeries(left_out, {U, U, U});
  }
}

}  // namespace
}  // namespace extcalc::testing
