// Signal filters, the date reference and the empty value: FILTER and
// FILTERX in both directions and both modes (a negative N used to loop for
// ever or walk out of the series; it now counts as 0), TFILTER's state
// table row by row, REFDATE's date scan, and DRAWNULL/NODRAW.

#include <gtest/gtest.h>

#include <limits>

#include "calc_plugin/tests/test_util.h"

namespace extcalc::testing {
namespace {

using harness::HarnessKernel;

const float kNan = std::numeric_limits<float>::quiet_NaN();

class FiltersTest : public ::testing::Test {
 protected:
  HarnessKernel kernel_;
};

TEST_F(FiltersTest, FilterKeepsASignalAndDropsTheBarsAfterIt) {
  const std::vector<float> x = OnesAt(10, {0, 3, 7});
  RunSeriesCases(
      kernel_,
      {
          {"FILTER(X,5)", "FILTER", {S(x), K(5)}, {1, 0, 0, 0, 0, 0, 0, 1, 0, 0}},
          {"FILTER(X,0)", "FILTER", {S(x), K(0)}, {1, 0, 0, 1, 0, 0, 0, 1, 0, 0}},
          {"FILTER(X,2)", "FILTER", {S({1, 1, 1, 1, 1, 1}), K(2)}, {1, 0, 0, 1, 0, 0}},
          {"N at the last bar",
           "FILTER",
           {S(x), S({0, 0, 0, 0, 0, 0, 0, 0, 0, 5})},
           {1, 0, 0, 0, 0, 0, 0, 1, 0, 0}},
          {"leading no-value bars are skipped",
           "FILTER",
           {S({NV, NV, 1, NV, 0}), K(0)},
           {0, 0, 1, 1, 0}},
          {"NaN holds", "FILTER", {S({0, kNan, 1}), K(0)}, {0, 1, 1}},
          {"FILTERX(X,5)", "FILTERX", {S(x), K(5)}, {1, 0, 0, 0, 0, 0, 0, 1, 0, 0}},
          {"FILTERX(X,3)", "FILTERX", {S(x), K(3)}, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0}},
          {"FILTERX marks no-value bars", "FILTERX", {S({NV, NV, 0, 0, 1}), K(1)}, {0, 1, 0, 0, 1}},
          {"FILTERX(X,1)", "FILTERX", {S({1, 1, 1, 1, 1}), K(1)}, {1, 0, 1, 0, 1}},
      });
}

TEST_F(FiltersTest, FilterSingleBarRecomputesThePrefix) {
  const std::vector<float> x = OnesAt(10, {0, 3, 7});
  RunSeriesCases(
      kernel_,
      {
          {"FILTER at bar 5", "FILTER", {S(x), K(2)}, {1, 0, 0, 1, 0, 0, 0, 0, 0, 0}, 5},
          {"FILTER at bar 2", "FILTER", {S(x), K(2)}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2},
          {"FILTERX from bar 5", "FILTERX", {S(x), K(2)}, {1, 0, 0, 1, 0, 0, 0, 0, 0, 0}, 5},
          {"FILTERX from bar 4", "FILTERX", {S(OnesAt(6, {1, 2, 3})), K(1)}, {0, 1, 0, 1, 0, 0}, 4},
      });
  // The prefix up to the bar equals the all-bars result there.
  kernel_.SetBars(FlatBars(x.size()));
  ExpectSingleBarsMatchAllBars(kernel_, "FILTER", {S(x), K(2)});
}

// A negative N used to keep the walk on one bar for ever (N = -1) or move it
// out of the series; it drops nothing now.
TEST_F(FiltersTest, NegativeNCountsAsZero) {
  const std::vector<float> x = OnesAt(6, {1, 2, 4});
  const std::vector<double> each = {0, 1, 1, 0, 1, 0};
  RunSeriesCases(kernel_,
                 {
                     {"FILTER(X,-1)", "FILTER", {S(x), K(-1)}, each},
                     {"FILTER(X,-2)", "FILTER", {S(x), K(-2)}, each},
                     {"FILTER(X,-1e9)", "FILTER", {S(x), K(-1e9f)}, each},
                     {"FILTER(X,NaN)", "FILTER", {S(x), K(kNan)}, each},
                     {"FILTERX(X,-1)", "FILTERX", {S(x), K(-1)}, each},
                     {"FILTERX(X,-3)", "FILTERX", {S(x), K(-3)}, each},
                     {"FILTER(X,-1) single bar", "FILTER", {S(x), K(-1)}, {0, 1, 1, 0, 0, 0}, 3},
                     {"FILTERX(X,-1) single bar", "FILTERX", {S(x), K(-1)}, {0, 1, 1, 0, 0, 0}, 3},
                 });
}

TEST_F(FiltersTest, FilterOfAHugeNDropsTheRest) {
  RunSeriesCases(kernel_, {
                              {"FILTER(X,1e9)", "FILTER", {S({1, 1, 1}), K(1e9f)}, {1, 0, 0}},
                              {"FILTERX(X,1e9)", "FILTERX", {S({1, 1, 1}), K(1e9f)}, {0, 0, 1}},
                          });
}

// TFILTER's table: in mode |m| and state |from|, a bar with the signals
// |open| and |close| gives |result| and moves to |next|.
struct TFilterRow {
  int m;
  const char* from;  // "none", "opened" or "closed"
  bool open, close;
  double result;
  const char* next;
};

const TFilterRow kTFilterTable[] = {
    {1, "none", true, false, 1, "opened"},   {1, "opened", false, true, 0, "closed"},
    {1, "closed", true, false, 1, "opened"}, {2, "none", false, true, 1, "closed"},
    {2, "closed", true, false, 0, "opened"}, {2, "opened", false, true, 1, "closed"},
    {0, "none", true, false, 1, "opened"},   {0, "none", false, true, 1, "closed"},
    {0, "none", true, true, 1, "none"},      {0, "opened", false, true, 2, "closed"},
    {0, "closed", true, false, 1, "opened"},
};

// The results of the table over a run of bars: every combination the table
// does not list gives 0 and keeps the state.
std::vector<double> ByTheTable(int m,
                               const std::vector<float>& open,
                               const std::vector<float>& close) {
  std::string state = "none";
  std::vector<double> out;
  for (size_t i = 0; i < open.size(); ++i) {
    double result = 0;
    for (const TFilterRow& row : kTFilterTable) {
      if (row.m == m && state == row.from && row.open == (open[i] != 0) &&
          row.close == (close[i] != 0)) {
        result = row.result;
        state = row.next;
        break;
      }
    }
    out.push_back(result);
  }
  return out;
}

// Each row of the table, reached from the start by the bars that lead to
// its state, then followed by bars that tell the state it left: the bar of
// the row gets the row's result and every bar follows the table.
TEST_F(FiltersTest, TFilterStateTableRowByRow) {
  for (const TFilterRow& row : kTFilterTable) {
    const std::string from = row.from;
    SCOPED_TRACE(std::to_string(row.m) + " " + from + " " + (row.open ? "o" : "-") +
                 (row.close ? "c" : "-"));
    std::vector<float> open, close;
    auto bar = [&](bool o, bool c) {
      open.push_back(o ? 1.0f : 0.0f);
      close.push_back(c ? 1.0f : 0.0f);
    };
    if (from == "opened") {
      if (row.m == 2)
        bar(false, true);
      bar(true, false);
    } else if (from == "closed") {
      if (row.m == 1)
        bar(true, false);
      bar(false, true);
    }
    const size_t at = open.size();
    bar(row.open, row.close);
    bar(true, false);
    bar(false, true);
    bar(true, true);
    bar(false, true);
    bar(true, false);
    kernel_.SetBars(FlatBars(open.size()));
    const harness::CallOutcome o =
        CallBothWays(kernel_, "TFILTER", {S(open), S(close), K(static_cast<float>(row.m))});
    ASSERT_EQ(o.out.size(), open.size());
    EXPECT_EQ(o.out[at], row.result);
    ExpectSeries(o, ByTheTable(row.m, open, close));
  }
}

// Both signals on one bar keep neither and keep the state, but in the
// starting state with m = 0.
TEST_F(FiltersTest, TFilterBothSignalsOnOneBar) {
  RunSeriesCases(
      kernel_, {
                   {"m = 0 from the start", "TFILTER", {S({1, 0}), S({1, 1}), K(0)}, {1, 1}},
                   {"m = 0 once opened", "TFILTER", {S({1, 1, 0}), S({0, 1, 1}), K(0)}, {1, 0, 2}},
                   {"m = 1", "TFILTER", {S({1, 1, 0, 1}), S({1, 0, 1, 1}), K(1)}, {0, 1, 0, 0}},
                   {"m = 2", "TFILTER", {S({1, 0, 1}), S({1, 1, 1}), K(2)}, {0, 1, 0}},
               });
}

TEST_F(FiltersTest, TFilterCases) {
  RunSeriesCases(
      kernel_,
      {
          {"open 1, 3; close 2, 4",
           "TFILTER",
           {S({0, 1, 0, 1, 0}), S({0, 0, 1, 0, 1}), K(0)},
           {0, 1, 2, 1, 2}},
          {"close first, then open", "TFILTER", {S({0, 0, 1}), S({0, 1, 0}), K(0)}, {0, 1, 1}},
          {"repeated opens, m = 1",
           "TFILTER",
           {S({1, 1, 0, 1}), S({0, 0, 1, 0}), K(1)},
           {1, 0, 0, 1}},
          {"repeated closes, m = 2",
           "TFILTER",
           {S({0, 0, 1, 0}), S({1, 1, 0, 1}), K(2)},
           {1, 0, 0, 1}},
          {"any other m", "TFILTER", {S({1, 0}), S({0, 1}), K(3)}, {0, 0}},
          // Magnitudes above 0.000001 are signals; NaN is none; NO_VALUE is one.
          {"small values and NaN",
           "TFILTER",
           {S({0.000001f, kNan, -2}), S({0, 0, 0}), K(1)},
           {0, 0, 1}},
          {"NO_VALUE signals", "TFILTER", {S({NV, 0}), S({0, NV}), K(0)}, {1, 2}},
          {"single bar: all 0", "TFILTER", {S({0, 1, 0}), S({0, 0, 1}), K(0)}, {0, 0, 0}, 2},
      });
}

BarRecord DatedBar(int year, int month, int day) {
  BarRecord b{};
  b.year = static_cast<uint16_t>(year);
  b.month = static_cast<uint8_t>(month);
  b.day = static_cast<uint8_t>(day);
  return b;
}

TEST_F(FiltersTest, RefDatePicksTheNewestBarNotAfterTheDate) {
  kernel_.SetBars({DatedBar(2001, 12, 5), DatedBar(2001, 12, 7), DatedBar(2001, 12, 10),
                   DatedBar(2001, 12, 11)});
  const std::vector<float> x = {1, 2, 3, 4};
  struct Case {
    float a;
    std::vector<double> want;
  };
  const Case cases[] = {
      {1011208, {2, 2, 2, 2}},  // 8 December 2001: the bar of the 7th
      {1011207, {2, 2, 2, 2}},
      {1011205, {1, 1, 1, 1}},
      {1011204, {U, U, U, U}},  // before the first bar
      {1020101, {4, 4, 4, 4}},  // after the last bar
      {1011210.7f, {3, 3, 3, 3}},
      // A target below 0 wraps as an unsigned number: every bar is before it.
      {-20000000, {4, 4, 4, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a);
    ExpectSeries(CallBothWays(kernel_, "REFDATE", {S(x), K(c.a)}), c.want);
    harness::CallOptions single;
    single.all_bars = false;
    single.current_bar = 0;
    ExpectSeries(CallBothWays(kernel_, "REFDATE", {S(x), K(c.a)}, single), c.want);
  }
}

TEST_F(FiltersTest, DrawNullAndNoDrawFillNoValue) {
  kernel_.SetBars(FlatBars(3));
  for (const char* name : {"DRAWNULL", "NODRAW"}) {
    SCOPED_TRACE(name);
    ExpectSeries(CallBothWays(kernel_, name, {}), {NV, NV, NV});
  }
}

}  // namespace
}  // namespace extcalc::testing
