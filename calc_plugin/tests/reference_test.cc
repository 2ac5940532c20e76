// Reference, window and logic functions: the edge cases of each, the quirks
// kept on purpose (REF repeating when short, HHV/LLV over all bars, the
// SUMBARS marker, LONGCROSS ignoring N), and single-bar results equal to the
// all-bars ones where the two modes are meant to agree. HHV and LLV, which
// choose among three methods, are compared bit for bit with the plain scan
// of every window over long series full of ties.

#include <gtest/gtest.h>

#include <random>

#include "calc_plugin/tests/test_util.h"

namespace extcalc::testing {
namespace {

using harness::Arg;
using harness::CallOptions;
using harness::HarnessKernel;

struct Case {
  const char* label;
  const char* name;
  std::vector<Arg> args;
  std::vector<double> want;
};

class ReferenceTest : public ::testing::Test {
 protected:
  void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.label);
      kernel_.SetBars(FlatBars(c.want.size()));
      harness::CallOutcome o = CallBothWays(kernel_, c.name, c.args);
      ExpectSeries(o, c.want);
      EXPECT_TRUE(o.mutations.empty());
    }
  }
  HarnessKernel kernel_;
};

const std::vector<float> kTen = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

TEST_F(ReferenceTest, ReferencesAndSums) {
  RunCases({
      // Fewer bars than A: the previous output repeats (X itself at bar 0).
      {"REF(X,2)", "REF", {S({5, 6, 7, 8}), K(2)}, {5, 5, 5, 6}},
      {"REF(X,0) is X", "REF", {S({5, 6, 7}), K(0)}, {5, 6, 7}},
      {"REF with a per-bar A", "REF", {S({5, 6, 7, 8}), S({0, 1, 1, 3})}, {5, 5, 6, 5}},
      // At the first valid bar the previous output is what the kernel put there.
      {"REF after leading NV", "REF", {S({NV, 6, 7, 8}), K(2)}, {U, U, NV, 6}},
      {"SUM(X,3)", "SUM", {S({1, 2, 3, 4}), K(3)}, {1, 3, 6, 9}},
      {"SUM(X,0) is the running total", "SUM", {S({1, 2, 3, 4}), K(0)}, {1, 3, 6, 10}},
      {"SUM(X,1) is X", "SUM", {S({NV, 2, 3}), K(1)}, {U, 2, 3}},
      {"SUM(X,N) with N above the count", "SUM", {S({1, 2, 3}), K(9)}, {1, 3, 6}},
      // Bar 4 reaches 5 only with bar 0 itself: the marker, which becomes
      // NO_VALUE at bar 0 and repeats it afterwards.
      {"SUMBARS(X,5)", "SUMBARS", {S({1, 1, 1, 1, 1, 1}), K(5)}, {NV, NV, NV, NV, NV, 5}},
      {"SUMBARS(X,3)", "SUMBARS", {S({1, 2, 1, 3, 1}), K(3)}, {NV, NV, 2, 1, 2}},
      {"SUMBARS(X,0)", "SUMBARS", {S({1, 2}), K(0)}, {0, 0}},
  });
}

TEST_F(ReferenceTest, CountsAndExtremes) {
  RunCases({
      {"COUNT(X,3)", "COUNT", {S({1, 0, 1, 1}), K(3)}, {1, 1, 2, 2}},
      {"COUNT(X,0) from the first valid bar", "COUNT", {S({1, 0, 1, 1}), K(0)}, {1, 1, 2, 3}},
      {"Count is COUNT", "Count", {S({1, 0, 1, 1}), K(3)}, {1, 1, 2, 2}},
      {"COUNT leaves 0 at NV bars", "COUNT", {S({NV, 1, NV, 1}), K(0)}, {0, 1, 0, 3}},
      {"COUNT within 0.00001 of zero is false", "COUNT", {S({0.000001f, 1}), K(2)}, {0, 1}},
      {"HHV(X,2)", "HHV", {S({1, 5, 2, 2, 6}), K(2)}, {1, 5, 5, 2, 6}},
      {"Hhv is HHV", "Hhv", {S({1, 5, 2, 2, 6}), K(2)}, {1, 5, 5, 2, 6}},
      // N above the bars so far (N - l above 1.9): every bar from the first.
      {"HHV with a long N", "HHV", {S({3, 1, 2, 0}), K(10)}, {3, 3, 3, 3}},
      {"HHV(X,0) over every bar", "HHV", {S({NV, 3, 1, 4}), K(0)}, {U, 3, 3, 4}},
      {"LLV(X,2)", "LLV", {S({4, 1, 3, 5, 2}), K(2)}, {4, 1, 1, 3, 2}},
      {"HHVBARS(X,3)", "HHVBARS", {S({1, 5, 2, 2, 6}), K(3)}, {U, U, 1, 2, 0}},
      {"HHVBARS(X,0)", "HHVBARS", {S({1, 5, 2}), K(0)}, {U, 0, 1}},
      {"HHVBARS ties go to the later bar", "HHVBARS", {S({2, 2, 2, 2}), K(2)}, {U, 0, 0, 0}},
      {"LLVBARS(X,3)", "LLVBARS", {S({5, 1, 3, 3, 0}), K(3)}, {U, U, 1, 2, 0}},
  });
}

TEST_F(ReferenceTest, BarCounts) {
  RunCases({
      {"BARSCOUNT", "BARSCOUNT", {S({NV, NV, 1, 0})}, {U, U, 0, 1}},
      {"CURRBARSCOUNT", "CURRBARSCOUNT", {S({NV, NV, NV, NV})}, {4, 3, 2, 1}},
      {"BARSLAST", "BARSLAST", {S({0, 1, 0, 0, 1, 0})}, {U, 0, 1, 2, 0, 1}},
      {"BARSSINCE", "BARSSINCE", {S({NV, 0, 2, 0, 1})}, {U, U, 0, 1, 2}},
      {"BACKSET(X,3) true at bar 1",
       "BACKSET",
       {S({0, 1, 0, 0, 0, 0, 0, 0, 0, 0}), K(3)},
       {1, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"BACKSET(X,2) twice", "BACKSET", {S({NV, 0, 0, 1, 0, 1}), K(2)}, {U, 0, 1, 1, 1, 1}},
      {"BACKSET(X,0) marks the bar itself", "BACKSET", {S({0, 1, 0}), K(0)}, {0, 1, 0}},
  });
}

TEST_F(ReferenceTest, CrossingsAndChoices) {
  RunCases({
      // Equal at bar 1: bar 0 is looked at.
      {"CROSS through an equal bar", "CROSS", {S({1, 1, 3}), S({2, 1, 2})}, {U, 0, 1}},
      {"CROSS", "CROSS", {S({1, 3, 4}), S({2, 2, 2})}, {U, 1, 0}},
      {"CROSS with a constant", "CROSS", {S({NV, 1, 3}), K(2)}, {U, U, 1}},
      // The table lists LONGCROSS with two arguments ("220"): N never arrives and
      // the run below B must always last three bars.
      {"LONGCROSS after three bars below",
       "LONGCROSS",
       {S({5, 1, 1, 1, 2}), S({5, 2, 2, 2, 2})},
       {0, 0, 0, 0, 1}},
      {"LONGCROSS after two bars below",
       "LONGCROSS",
       {S({5, 5, 1, 1, 2}), S({5, 5, 2, 2, 2})},
       {0, 0, 0, 0, 0}},
      {"IFF", "IFF", {S({NV, 0, 1, 0}), S({1, 2, 3, 4}), S({5, 6, 7, 8})}, {U, 6, 3, 8}},
      {"IFN", "IFN", {S({NV, 0, 1, 0}), S({1, 2, 3, 4}), S({5, 6, 7, 8})}, {U, 2, 7, 4}},
      {"MAX", "MAX", {S({1, 5, NV, 2}), S({NV, 3, 4, 2})}, {U, 5, 4, 2}},
      {"MIN", "MIN", {S({1, 5, 3, 2}), S({NV, 3, 4, 2})}, {U, 3, 3, 2}},
      {"SGN", "SGN", {S({NV, 2, -3, 0})}, {U, 1, -1, 0}},
      {"REVERSE", "REVERSE", {S({NV, 2, NV, -3})}, {U, -2, U, 3}},
  });
}

TEST_F(ReferenceTest, NanCountsAsTrue) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  RunCases({
      {"IFF with NaN", "IFF", {S({nan}), K(1), K(2)}, {1}},
      {"SGN of NaN",
       "SGN",
       {
           S({nan}),
       },
       {0}},
      {"BARSLAST with NaN", "BARSLAST", {S({0, nan, 0})}, {U, 0, 1}},
  });
}

// IFF, IFN, MAX, MIN, SGN and REVERSE give the same value at a bar in either
// mode (when their leading argument is valid there).
TEST_F(ReferenceTest, SingleBarEqualsAllBars) {
  const std::vector<float> x = {NV, 0, 2, -1, 0, 3};
  const std::vector<float> a = {1, 2, 3, 4, 5, 6};
  const std::vector<float> b = {6, 5, 4, 3, 2, 1};
  struct Fn {
    const char* name;
    std::vector<Arg> args;
  };
  const Fn fns[] = {{"IFF", {S(x), S(a), S(b)}},
                    {"IFN", {S(x), S(a), S(b)}},
                    {"MAX", {S(x), S(b)}},
                    {"MIN", {S(x), S(b)}},
                    {"SGN", {S(x)}},
                    {"REVERSE", {S(x)}}};
  kernel_.SetBars(FlatBars(x.size()));
  for (const Fn& f : fns) {
    SCOPED_TRACE(f.name);
    harness::CallOutcome all = CallBothWays(kernel_, f.name, f.args);
    for (int64_t k = 0; k < static_cast<int64_t>(x.size()); ++k) {
      CallOptions single;
      single.all_bars = false;
      single.current_bar = k;
      harness::CallOutcome one = CallBothWays(kernel_, f.name, f.args, single);
      for (int64_t i = 0; i < static_cast<int64_t>(x.size()); ++i)
        EXPECT_EQ(one.words[i], i == k ? all.words[i] : harness::kCanaryWord) << k << " " << i;
    }
  }
}

// The functions without a single-bar mode write nothing there; COUNT,
// BACKSET and LONGCROSS compute every bar in it.
TEST_F(ReferenceTest, SingleBarModes) {
  kernel_.SetBars(FlatBars(kTen.size()));
  CallOptions single;
  single.all_bars = false;
  single.current_bar = 9;
  const std::vector<Case> none = {
      {"REF", "REF", {S(kTen), K(1)}, {}},
      {"SUM", "SUM", {S(kTen), K(2)}, {}},
      {"SUMBARS", "SUMBARS", {S(kTen), K(3)}, {}},
      {"HHV", "HHV", {S(kTen), K(2)}, {}},
      {"LLV", "LLV", {S(kTen), K(2)}, {}},
      {"HHVBARS", "HHVBARS", {S(kTen), K(2)}, {}},
      {"LLVBARS", "LLVBARS", {S(kTen), K(2)}, {}},
      {"BARSCOUNT", "BARSCOUNT", {S(kTen)}, {}},
      {"CURRBARSCOUNT", "CURRBARSCOUNT", {S(kTen)}, {}},
      {"BARSLAST", "BARSLAST", {S(kTen)}, {}},
      {"BARSSINCE", "BARSSINCE", {S(kTen)}, {}},
      {"CROSS", "CROSS", {S(kTen), K(3)}, {}},
  };
  for (const Case& c : none) {
    SCOPED_TRACE(c.label);
    ExpectSeries(CallBothWays(kernel_, c.name, c.args, single), std::vector<double>(10, U));
  }
  const std::vector<Case> every = {
      {"COUNT", "COUNT", {S(kTen), K(2)}, {}},
      {"BACKSET", "BACKSET", {S(kTen), K(2)}, {}},
      {"LONGCROSS", "LONGCROSS", {S(kTen), K(5)}, {}},
  };
  for (const Case& c : every) {
    SCOPED_TRACE(c.label);
    harness::CallOutcome all = CallBothWays(kernel_, c.name, c.args);
    EXPECT_EQ(CallBothWays(kernel_, c.name, c.args, single).bytes, all.bytes);
  }
}

// The integer truncation: NaN and values out of the 32-bit range become
// -2147483648, so REF reads X itself and no index leaves the series.
TEST_F(ReferenceTest, HostileParametersStayInside) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float params[] = {nan, inf, -inf, 1e38f, -1e38f, 3e9f, -3e9f, NV};
  const char* names[] = {"REF", "SUM",     "SUMBARS", "COUNT",   "HHV",
                         "LLV", "HHVBARS", "LLVBARS", "BACKSET", "MA",
                         "WMA", "EMA",     "Std",     "AVEDEV",  "XMA"};
  kernel_.SetBars(FlatBars(5));
  for (const char* name : names) {
    for (float p : params) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(p));
      harness::CallOutcome o = CallBothWays(kernel_, name, {S({1, 2, 3, 4, 5}), K(p)});
      EXPECT_TRUE(o.returned_out);
    }
  }
  // REF with such a distance is X (a NO_VALUE distance is no valid bar).
  kernel_.SetBars(FlatBars(3));
  for (float p : params) {
    SCOPED_TRACE(p);
    if (p == NV)
      continue;
    ExpectSeries(CallBothWays(kernel_, "REF", {S({1, 2, 3}), K(p)}), {1, 2, 3});
  }
}

// The scan of every window as the rule reads: the earliest of equal
// extremes, untouched bars holding the canary word. A window with the same
// start as the one before continues that one's scan by its new bar.
std::vector<uint32_t> ExtremeScan(const std::vector<float>& x,
                                  const std::vector<float>& np,
                                  bool high) {
  const int64_t n = static_cast<int64_t>(x.size());
  std::vector<uint32_t> y(x.size(), harness::kCanaryWord);
  int64_t i = 0;
  while (i < n && std::bit_cast<uint32_t>(x[i]) == std::bit_cast<uint32_t>(NV))
    ++i;
  if (i >= n)
    return y;
  y[i] = std::bit_cast<uint32_t>(x[i]);
  int64_t prev_lo = i;
  float prev_best = x[i];
  for (int64_t j = i + 1; j < n; ++j) {
    const float w = np[j];
    int64_t lo = i;
    if (!(w < 1.0f || static_cast<double>(w) - static_cast<double>(j) > 1.9)) {
      const double from = static_cast<double>(j) - w + 1.0;
      lo = std::max<int64_t>(i, (from > -2147483649.0 && from < 2147483648.0)
                                    ? static_cast<int64_t>(from)
                                    : INT32_MIN);
    }
    float best = lo == prev_lo ? prev_best : x[lo];
    for (int64_t l = lo == prev_lo ? j : lo + 1; l <= j; ++l)
      if (high ? x[l] > best : x[l] < best)
        best = x[l];
    y[j] = std::bit_cast<uint32_t>(best);
    prev_lo = lo;
    prev_best = best;
  }
  return y;
}

TEST(ExtremesTest, LongSeriesMatchTheScanOfEveryWindow) {
  const size_t n = 200000;
  std::mt19937 rng(5);
  // Prices in steps of 0.25 around 0 (many ties, +0 and -0 among them),
  // after 10 leading NO_VALUE bars and with gaps whose NO_VALUE compares as
  // a float like any other value.
  std::vector<float> x(n);
  std::uniform_int_distribution<int> step(-2, 2), gap(0, 99);
  int level = 0;
  for (size_t k = 0; k < n; ++k) {
    level = std::clamp(level + step(rng), -40, 40);
    x[k] = level == 0 ? (k % 2 ? -0.0f : 0.0f) : 0.25f * static_cast<float>(level);
    if (k < 10 || gap(rng) == 0)
      x[k] = NV;
  }
  std::vector<float> with_nan = x;
  with_nan[n / 2] = std::numeric_limits<float>::quiet_NaN();
  std::vector<float> pieces(n, 20.0f);
  for (size_t k = n / 3; k < n; ++k)
    pieces[k] = k < 2 * n / 3 ? 7.0f : (k % 500 == 0 ? 300.0f : 60.0f);
  struct Window {
    const char* label;
    std::vector<float> np;
  };
  const Window windows[] = {
      {"N 1", std::vector<float>(n, 1.0f)},   {"N 2", std::vector<float>(n, 2.0f)},
      {"N 20", std::vector<float>(n, 20.0f)}, {"N 250", std::vector<float>(n, 250.0f)},
      {"N 0", std::vector<float>(n, 0.0f)},   {"N 20.5", std::vector<float>(n, 20.5f)},
      {"N 1e9", std::vector<float>(n, 1e9f)}, {"N in pieces", pieces},
  };
  HarnessKernel kernel;
  kernel.SetBars(FlatBars(n));
  CallOptions once;
  once.canary_output = true;
  for (const Window& w : windows) {
    for (const std::vector<float>* series : {&x, &with_nan}) {
      if (series == &with_nan && w.np[0] != 20.0f)
        continue;
      for (bool high : {true, false}) {
        SCOPED_TRACE(std::string(high ? "HHV " : "LLV ") + w.label +
                     (series == &with_nan ? " with a NaN" : ""));
        harness::CallOutcome o =
            kernel.Call(LinkedRegistry(), high ? "HHV" : "LLV", {S(*series), S(w.np)}, once);
        const std::vector<uint32_t> want = ExtremeScan(*series, w.np, high);
        size_t differing = 0, first = n;
        for (size_t k = 0; k < n; ++k)
          if (o.words[k] != want[k] && differing++ == 0)
            first = k;
        EXPECT_EQ(differing, 0u) << "first at bar " << first;
      }
    }
  }
}

}  // namespace
}  // namespace extcalc::testing
