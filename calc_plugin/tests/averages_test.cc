// Moving averages and deviation: the edge cases of each function, the
// single-bar quirks kept on purpose, and the two reads before bar 0 that the
// plug-in refuses (WMA with a per-bar period above j + 1, single-bar Std with
// fewer than n bars before it). Every call runs on one and on eight threads.
// The recursive averages, which step many stretches of bars at once, are
// compared bit for bit with plain loops in bar order over a million bars.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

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

// Plain loops in bar order of the recursive averages (all-bars mode), as
// their rules read; untouched bars hold the canary word.
constexpr uint32_t kUntouched = harness::kCanaryWord;

uint32_t Word(float v) {
  return std::bit_cast<uint32_t>(v);
}
bool Valid(float v) {
  return Word(v) != Word(NV);
}

std::vector<uint32_t> EmaLoop(const std::vector<float>& x, const std::vector<float>& m) {
  const size_t n = x.size();
  std::vector<uint32_t> y(n, kUntouched);
  auto minus_one = [](float p) { return std::fabs(p + 1.0f) < 0.000001; };
  size_t i = 0, j = 0;
  while (i < n && !Valid(m[i]))
    ++i;
  while (j < n && !Valid(x[j]))
    ++j;
  if (i >= n || minus_one(m[i]) || j >= n)
    return y;
  float p = m[i];
  float prev = x[j];
  y[j] = Word(prev);
  for (size_t k = j + 1; k < n; ++k) {
    if (Valid(m[k]) && !minus_one(m[k]))
      p = m[k];
    float v;
    if (std::fabs(prev) < 0.000001 && p > static_cast<double>(k))
      v = x[k];
    else if (Valid(x[k]) && Valid(prev))
      v = ((p - 1.0f) * prev + 2.0f * x[k]) / (p + 1.0f);
    else if (Valid(prev))
      v = prev;
    else
      v = NV;
    y[k] = Word(v);
    prev = v;
  }
  return y;
}

std::vector<uint32_t> SmaLoop(const std::vector<float>& x,
                              const std::vector<float>& np,
                              const std::vector<float>& mp) {
  const size_t n = x.size();
  std::vector<uint32_t> y(n, kUntouched);
  size_t ni = 0, mi = 0, k0 = 0;
  while (ni < n && !Valid(np[ni]))
    ++ni;
  while (mi < n && !Valid(mp[mi]))
    ++mi;
  while (k0 < n && !Valid(x[k0]))
    ++k0;
  if (ni >= n || mi >= n || k0 >= n)
    return y;
  float cn = np[ni], cm = mp[mi];
  if (!(cn > cm) || cn < 0.000001)
    return y;
  float prev = x[k0];
  y[k0] = Word(prev);
  for (size_t k = k0 + 1; k < n; ++k) {
    if (Valid(np[k]) && Valid(mp[k]) && np[k] > mp[k] && np[k] > 0.0f) {
      cn = np[k];
      cm = mp[k];
    }
    prev = ((cn - cm) * prev + x[k] * cm) / cn;
    y[k] = Word(prev);
  }
  return y;
}

std::vector<uint32_t> DmaLoop(const std::vector<float>& x, const std::vector<float>& a) {
  const size_t n = x.size();
  std::vector<uint32_t> y(n, kUntouched);
  size_t i = 0;
  while (i < n && (!Valid(x[i]) || !Valid(a[i])))
    ++i;
  if (i >= n)
    return y;
  float prev = x[i];
  y[i] = Word(prev);
  for (size_t k = i + 1; k < n; ++k) {
    prev = a[k] < 1.0f ? (1.0f - a[k]) * prev + a[k] * x[k] : x[k];
    y[k] = Word(prev);
  }
  return y;
}

// MEMA and EXPMEMA after their opening window: the recursion in bar order
// from the plug-in's own seed (the first bar it writes).
std::vector<uint32_t> SmoothedLoop(const std::vector<float>& x,
                                   const std::vector<float>& m,
                                   const std::vector<uint32_t>& got,
                                   bool mema) {
  const size_t n = x.size();
  std::vector<uint32_t> y(n, kUntouched);
  size_t i = 0, last = 0;
  while (i < n && !Valid(m[i]))
    ++i;
  while (last < n && got[last] == kUntouched)
    ++last;
  if (i >= n || last >= n)
    return y;
  auto period = [&](size_t k) -> int16_t {
    return Valid(m[k]) ? static_cast<int16_t>(static_cast<int32_t>(m[k])) : 0;
  };
  // The period in force at the seed: the one the plug-in read at the end of
  // the opening window, which is the seed bar itself.
  int16_t p = period(i);
  if (period(last) > 0)
    p = period(last);
  float prev = std::bit_cast<float>(got[last]);
  y[last] = got[last];
  for (size_t k = last + 1; k < n; ++k) {
    if (period(k) > 0)
      p = period(k);
    const float pf = static_cast<float>(p);
    if (Valid(prev) && Valid(x[k]))
      prev = mema ? ((pf - 1.0f) * prev + x[k]) / pf
                  : ((pf - 1.0f) * prev + 2.0f * x[k]) / (pf + 1.0f);
    y[k] = Word(prev);
  }
  return y;
}

int64_t UlpDistance(uint32_t a, uint32_t b) {
  auto ordered = [](uint32_t w) {
    const int32_t i = static_cast<int32_t>(w);
    return i < 0 ? static_cast<int64_t>(INT32_MIN) - i : static_cast<int64_t>(i);
  };
  return std::llabs(ordered(a) - ordered(b));
}

// Bars that differ and their largest distance in units in the last place.
void ExpectSameWords(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want) {
  ASSERT_EQ(got.size(), want.size());
  size_t differing = 0, first = got.size();
  int64_t worst = 0;
  for (size_t k = 0; k < got.size(); ++k) {
    if (got[k] == want[k])
      continue;
    if (differing++ == 0)
      first = k;
    worst = std::max(worst, UlpDistance(got[k], want[k]));
  }
  EXPECT_EQ(differing, 0u) << "first at bar " << first << ", largest distance " << worst
                           << " units in the last place";
}

// A million bars of a random walk; |rough| adds what keeps the stretches of
// a recursion from meeting or breaks it: gaps of NO_VALUE, flat stretches of
// hundreds of bars, spikes of 1e30, runs of zeros and one NaN.
std::vector<float> LongSeries(uint32_t seed, bool rough) {
  const size_t n = 1000000;
  std::mt19937 rng(seed);
  std::normal_distribution<float> step(0.0f, 0.01f);
  std::uniform_int_distribution<size_t> bar(0, n - 1);
  std::vector<float> x(n);
  float price = 10.0f;
  for (float& v : x) {
    price *= 1.0f + step(rng);
    v = price;
  }
  if (!rough)
    return x;
  for (int g = 0; g < 20000; ++g)
    x[bar(rng)] = NV;
  for (int f = 0; f < 40; ++f) {
    const size_t from = bar(rng);
    std::fill(x.begin() + static_cast<ptrdiff_t>(from),
              x.begin() + static_cast<ptrdiff_t>(std::min(n, from + 300 + from % 3000)), x[from]);
  }
  for (int s = 0; s < 50; ++s)
    x[bar(rng)] = (s % 2 ? 1e30f : -1e30f);
  std::fill(x.begin() + 600000, x.begin() + 601000, 0.0f);
  x[900000] = std::numeric_limits<float>::quiet_NaN();
  return x;
}

// A parameter in pieces: |a| for the first third, gaps and |b| in the
// second, |c| after.
std::vector<float> Pieces(float a, float b, float c) {
  const size_t n = 1000000;
  std::vector<float> p(n, a);
  for (size_t k = n / 3; k < 2 * n / 3; ++k)
    p[k] = k % 1000 < 10 ? NV : b;
  std::fill(p.begin() + 2 * n / 3, p.end(), c);
  return p;
}

// One call with an untouched-marking output (the handlers are sequential,
// so one thread tells all).
harness::CallOutcome CallOnce(HarnessKernel& kernel,
                              const std::string& name,
                              const std::vector<Arg>& args) {
  CallOptions o;
  o.canary_output = true;
  harness::CallOutcome out = kernel.Call(LinkedRegistry(), name, args, o);
  EXPECT_TRUE(out.found) << name;
  return out;
}

TEST(RecursiveAveragesTest, LongSeriesMatchTheLoopInBarOrder) {
  const size_t n = 1000000;
  HarnessKernel kernel;
  kernel.SetBars(FlatBars(n));
  for (bool rough : {false, true}) {
    SCOPED_TRACE(rough ? "rough series" : "random walk");
    const std::vector<float> x = LongSeries(rough ? 7 : 42, rough);
    for (float p : {rough ? 26.0f : 12.0f, 250.0f}) {
      SCOPED_TRACE("EMA with P " + std::to_string(p));
      const std::vector<float> m(n, p);
      ExpectSameWords(CallOnce(kernel, "EMA", {S(x), S(m)}).words, EmaLoop(x, m));
    }
    if (rough) {
      SCOPED_TRACE("EMA with P in pieces, -1 among them");
      const std::vector<float> m = Pieces(12, -1, 5.5f);
      ExpectSameWords(CallOnce(kernel, "EMA", {S(x), S(m)}).words, EmaLoop(x, m));
    }
    {
      SCOPED_TRACE("SMA");
      const std::vector<float> np = rough ? Pieces(6, 20, 3) : std::vector<float>(n, 6.0f);
      const std::vector<float> mp = rough ? Pieces(1, 3, 0) : std::vector<float>(n, 1.0f);
      ExpectSameWords(CallOnce(kernel, "SMA", {S(x), S(np), S(mp)}).words, SmaLoop(x, np, mp));
    }
    {
      SCOPED_TRACE("DMA");
      const std::vector<float> a = rough ? Pieces(0.05f, 1.5f, 0.3f) : std::vector<float>(n, 0.2f);
      ExpectSameWords(CallOnce(kernel, "DMA", {S(x), S(a)}).words, DmaLoop(x, a));
    }
    {
      const bool mema = !rough;
      SCOPED_TRACE(mema ? "MEMA" : "EXPMEMA");
      const std::vector<float> m = Pieces(20, 9, 60);
      harness::CallOutcome o = CallOnce(kernel, mema ? "MEMA" : "EXPMEMA", {S(x), S(m)});
      // Fill-forward rewrites the argument: the loop reads what the plug-in
      // left in it.
      std::vector<float> filled = x;
      for (const harness::Mutation& mu : o.mutations)
        if (mu.arg == 0)
          filled[mu.element] = std::bit_cast<float>(mu.after);
      ExpectSameWords(o.words, SmoothedLoop(filled, m, o.words, mema));
    }
  }
}

}  // namespace
}  // namespace extcalc::testing

namespace extcalc::testing {
namespace {

// MA's rule in bar order: fill-forward from the first valid bar, the window
// sum carried in double, the quotient rounded to a float.
std::vector<uint32_t> MaLoop(std::vector<float> x, const std::vector<float>& m) {
  const int64_t n = static_cast<int64_t>(x.size());
  std::vector<uint32_t> y(x.size(), kUntouched);
  int64_t i = 0;
  while (i < n && !Valid(m[i]))
    ++i;
  int64_t p = Period16(m[i]);
  int64_t j = 0;
  while (j < n && !Valid(x[j]))
    ++j;
  auto period_at = [&](int64_t k) { return Valid(m[k]) ? Period16(m[k]) : 0; };
  if (j + p - 1 < n && period_at(j + p - 1) > 0)
    p = period_at(j + p - 1);
  const int64_t last = std::min(j + p - 1, n - 1);
  auto fill = [&](int64_t l) {
    if (l > 0 && !Valid(x[l]))
      x[l] = x[l - 1];
    return x[l];
  };
  double s = 0.0;
  for (int64_t l = j; l <= last; ++l)
    s += fill(l);
  y[last] = Word(static_cast<float>(s / static_cast<double>(p)));
  int64_t lo = j;
  for (int64_t k = last + 1; k < n; ++k) {
    if (period_at(k) > 0)
      p = period_at(k);
    const double entering = fill(k);
    const int64_t want = std::max(j, k - p + 1);
    if (want == lo + 1) {
      s += entering - static_cast<double>(x[lo]);
      lo = want;
    } else {
      s += entering;
      while (lo < want)
        s -= x[lo++];
      while (lo > want)
        s += x[--lo];
    }
    y[k] = Word(static_cast<float>(s / static_cast<double>(p)));
  }
  return y;
}

// The window means MA writes, the sums divided by the period through
// DivideBlock (four or two divisions an instruction): the bits of the
// division rounded to float, also at quotients that lie exactly half-way
// between two floats (which must round to even) or a unit of a double off
// it, for negative sums, quotients too small for a normal float or too
// large for any, infinities, NaN and zero, at periods from 1 to 65,535 and
// beyond.
TEST(WindowSumsTest, QuotientsHaveTheBitsOfTheDivision) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> mantissa(1.0f, 2.0f);
  const float scales[] = {1e-3f, 0.37f, 10.0f, 4096.0f, 1e6f, 3e38f, 1e-38f, 1e-44f};
  for (int64_t den : {1, 2, 3, 5, 10, 20, 60, 250, 3000, 32767, 65535, 65536, 1000003}) {
    SCOPED_TRACE(den);
    const double d = static_cast<double>(den);
    std::vector<double> num;
    for (float scale : scales) {
      for (int i = 0; i < 64; ++i) {
        const float f = mantissa(rng) * scale;
        const float g = std::nextafter(f, std::numeric_limits<float>::infinity());
        // The point half-way between f and the float after it, exact in
        // double, times den: its quotient is that point (for den below 2^28).
        const double tie = (static_cast<double>(f) + static_cast<double>(g)) / 2.0;
        for (double q : {static_cast<double>(f), tie}) {
          const double x = q * d;
          for (double v : {x, std::nextafter(x, 0.0), std::nextafter(x, 1e300)}) {
            num.push_back(v);
            num.push_back(-v);
          }
        }
        num.push_back(static_cast<double>(mantissa(rng)) * scale * d * 1.2345);
      }
    }
    for (double v :
         {0.0, -0.0, 1e300, -1e300, 5e-324, std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
      num.push_back(v);
    // FLT_MAX and the point half-way to the next power of two times den.
    const double top = static_cast<double>(std::numeric_limits<float>::max());
    for (double q : {top, top + std::ldexp(1.0, 103)})
      for (double v : {q * d, std::nextafter(q * d, 0.0), std::nextafter(q * d, 1e308)})
        num.push_back(v);
    // Every length, so that the blocks of four and the tail both see each.
    num.resize(num.size() + 3, 7.0 * d);
    std::vector<float> y(num.size());
    DivideBlock(num.data(), den, y.data(), static_cast<int64_t>(num.size()));
    int wrong = 0;
    for (size_t i = 0; i < num.size() && wrong < 5; ++i) {
      const float want = static_cast<float>(num[i] / d);
      if (std::bit_cast<uint32_t>(y[i]) != std::bit_cast<uint32_t>(want)) {
        ADD_FAILURE() << "num " << num[i] << ": " << y[i] << " instead of " << want;
        ++wrong;
      }
    }
  }
}

// Where the window sums are exact, MA sums blocks of bars four runs at a
// time; the words are those of the loop in bar order, on smooth prices, on
// prices spanning many binades (no block exact), with gaps, spikes and
// flat stretches, and with the period changing.
TEST(WindowSumsTest, MaMatchesTheLoopInBarOrder) {
  const size_t n = 1000000;
  HarnessKernel kernel;
  kernel.SetBars(FlatBars(n));
  std::vector<float> cents(n);
  for (size_t k = 0; k < n; ++k)
    cents[k] = static_cast<float>(1000 + (k * 7919) % 9000) / 100.0f;
  struct Series {
    const char* label;
    std::vector<float> x;
  };
  const Series series[] = {
      {"prices in cents", cents},
      {"a random walk", LongSeries(42, false)},
      {"a rough series", LongSeries(7, true)},
  };
  for (const Series& s : series) {
    SCOPED_TRACE(s.label);
    for (float p : {5.0f, 60.0f, 250.0f, 3000.0f}) {
      SCOPED_TRACE(p);
      const std::vector<float> m(n, p);
      ExpectSameWords(CallOnce(kernel, "MA", {S(s.x), S(m)}).words, MaLoop(s.x, m));
    }
    SCOPED_TRACE("the period in pieces");
    const std::vector<float> m = Pieces(20, 7, 60);
    ExpectSameWords(CallOnce(kernel, "MA", {S(s.x), S(m)}).words, MaLoop(s.x, m));
  }
}

// Over 100,000 bars of a random walk and of a fall from 100 to 5, MA, SUM,
// Std and AVEDEV stay within a relative 1e-6 of each window summed afresh
// in double, and MA's three-decimal text equals the reference's on every
// bar (a float sum carried from bar to bar drifts by 3e-5).
TEST(WindowSumsTest, LongSeriesStayWithFloatRoundingOfEachWindow) {
  const size_t n = 100000;
  std::vector<float> walk(n), fall(n);
  std::mt19937 rng(3);
  std::normal_distribution<float> step(0.0f, 0.01f);
  float price = 10.0f;
  for (size_t k = 0; k < n; ++k) {
    price = std::min(200.0f, std::max(2.0f, price * (1.0f + step(rng))));
    walk[k] = price;
    const double t = static_cast<double>(k) / static_cast<double>(n - 1);
    fall[k] = static_cast<float>(
        std::round(100.0 * std::pow(0.05, t) * (1.0 + step(rng) * 0.4) * 100.0) / 100.0);
  }
  HarnessKernel kernel;
  kernel.SetBars(FlatBars(n));
  for (const std::vector<float>* x : {&walk, &fall}) {
    SCOPED_TRACE(x == &walk ? "random walk" : "fall from 100 to 5");
    auto window = [&](size_t lo, size_t len, int kind) {
      double s = 0.0;
      for (size_t l = lo; l < lo + len; ++l)
        s += (*x)[l];
      const double mean = s / static_cast<double>(len);
      double dev = 0.0;
      for (size_t l = lo; l < lo + len; ++l)
        dev += kind == 2 ? ((*x)[l] - mean) * ((*x)[l] - mean) : std::fabs((*x)[l] - mean);
      switch (kind) {
        case 0:
          return static_cast<float>(mean);
        case 1:
          return static_cast<float>(s);
        case 2:
          return static_cast<float>(std::sqrt(dev / static_cast<double>(len - 1)));
        default:
          return static_cast<float>(dev / static_cast<double>(len));
      }
    };
    struct Call {
      const char* name;
      size_t len;
      int kind;  // 0 mean, 1 sum, 2 sample deviation, 3 mean deviation
    };
    for (const Call& c : {Call{"MA", 60, 0}, Call{"MA", 5, 0}, Call{"SUM", 20, 1},
                          Call{"Std", 20, 2}, Call{"AVEDEV", 14, 3}}) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.len));
      const harness::CallOutcome o =
          CallOnce(kernel, c.name, {S(*x), K(static_cast<float>(c.len))});
      int reported = 0;
      for (size_t k = c.len - 1; k < n && reported < 5; ++k) {
        const float got = std::bit_cast<float>(o.words[k]);
        const float want = window(k + 1 - c.len, c.len, c.kind);
        char a[32], b[32];
        std::snprintf(a, sizeof a, "%.3f", static_cast<double>(got));
        std::snprintf(b, sizeof b, "%.3f", static_cast<double>(want));
        const bool close = std::fabs(static_cast<double>(got) - want) <= 1e-6 * std::fabs(want);
        if (!close || (c.kind == 0 && std::string(a) != b)) {
          ADD_FAILURE() << "bar " << k << ": " << got << ", reference " << want;
          ++reported;
        }
      }
    }
  }
}

}  // namespace
}  // namespace extcalc::testing
