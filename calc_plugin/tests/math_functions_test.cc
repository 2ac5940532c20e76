// Element-wise mathematical functions: values, the NO_VALUE and NaN/infinity
// rules of the two modes, and the unchecked second argument. POW and FMOD,
// which compute most bars in their own loops, against the library over
// hundreds of thousands of pairs: FMOD bit for bit, POW too but for its
// correctly rounded squares and square roots.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "calc_plugin/tests/test_util.h"

namespace extcalc::testing {
namespace {

using harness::HarnessKernel;

const float kInf = std::numeric_limits<float>::infinity();
const float kNan = std::numeric_limits<float>::quiet_NaN();

TEST(MathFunctionsTest, ValuesAtEveryBar) {
  HarnessKernel kernel;
  kernel.SetBars(FlatBars(3));
  const std::vector<float> x = {0.5f, 4.0f, -4.0f};
  struct Case {
    const char* name;
    double (*f)(double);
  };
  const Case cases[] = {
      {"SQRT", [](double v) { return std::sqrt(v); }},
      {"EXP", [](double v) { return std::exp(v); }},
      {"LOG", [](double v) { return std::log(v); }},
      {"LN", [](double v) { return std::log(v); }},
      {"LOG10", [](double v) { return std::log10(v); }},
      {"ABS", [](double v) { return std::fabs(v); }},
      {"ACOS", [](double v) { return std::acos(v); }},
      {"ASIN", [](double v) { return std::asin(v); }},
      {"ATAN", [](double v) { return std::atan(v); }},
      {"COS", [](double v) { return std::cos(v); }},
      {"COSH", [](double v) { return std::cosh(v); }},
      {"SIN", [](double v) { return std::sin(v); }},
      {"SINH", [](double v) { return std::sinh(v); }},
      {"TAN", [](double v) { return std::tan(v); }},
      {"TANH", [](double v) { return std::tanh(v); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> want;
    for (float v : x)
      want.push_back(c.f(v));  // out of the domain: what the library gives (NaN)
    ExpectSeries(CallBothWays(kernel, c.name, {S(x)}), want);
  }
}

TEST(MathFunctionsTest, EdgeCases) {
  HarnessKernel kernel;
  kernel.SetBars(FlatBars(4));
  // SQRT of -4 is NaN; of NO_VALUE and of an infinity, NO_VALUE.
  ExpectSeries(CallBothWays(kernel, "SQRT", {S({-4, NV, kInf, kNan})}), {NAN, NV, NV, NV});
  ExpectSeries(CallBothWays(kernel, "POW", {S({2, 2, NV, 3}), S({0.5f, 10, 1, NV})}),
               {std::sqrt(2.0), 1024, NV, std::pow(3.0, static_cast<double>(NV))});
  ExpectSeries(CallBothWays(kernel, "FMOD", {S({-7, 7, 5.5f, 1}), K(3)}), {-1, 1, 2.5, 1});
  ExpectSeries(CallBothWays(kernel, "MOD", {S({-7, 7, 5.5f, 1}), K(3)}), {-1, 1, 2.5, 1});
  ExpectSeries(CallBothWays(kernel, "EXP", {S({0, 1, NV, -kInf})}), {1, std::exp(1.0), NV, NV});
}

TEST(MathFunctionsTest, SingleBarSkipsOnlyNoValue) {
  HarnessKernel kernel;
  kernel.SetBars(FlatBars(3));
  harness::CallOptions single;
  single.all_bars = false;
  single.current_bar = 1;
  ExpectSeries(CallBothWays(kernel, "SQRT", {S({4, 9, 16})}, single), {U, 3, U});
  ExpectSeries(CallBothWays(kernel, "SQRT", {S({4, NV, 16})}, single), {U, U, U});
  // No NaN or infinity test in the single-bar mode.
  ExpectSeries(CallBothWays(kernel, "SQRT", {S({4, kInf, 16})}, single), {U, INFINITY, U});
}

int64_t UlpDistance(float a, float b) {
  auto ordered = [](float v) {
    const int32_t i = std::bit_cast<int32_t>(v);
    return i < 0 ? static_cast<int64_t>(INT32_MIN) - i : static_cast<int64_t>(i);
  };
  return std::llabs(ordered(a) - ordered(b));
}

// Pairs over the whole float range: many binades of both signs, zeros,
// subnormals, infinities, NaN, NO_VALUE, whole and half exponents, and the
// exponents 2 and 1/2 in long runs (their blocks take their own loops) and
// scattered among the others.
void Pairs(size_t n, bool pow, std::vector<float>* x, std::vector<float>* y) {
  std::mt19937 rng(pow ? 11 : 12);
  std::uniform_real_distribution<double> binade(-40, 40), exponent(-12, 12);
  std::uniform_int_distribution<int> pick(0, 19);
  const float specials[] = {0.0f, -0.0f, 1.0f,   -1.0f,   kInf, -kInf,
                            kNan, NV,    1e-40f, -1e-40f, 3e38f};
  x->resize(n);
  y->resize(n);
  for (size_t k = 0; k < n; ++k) {
    const int p = pick(rng);
    float a = static_cast<float>(std::exp2(binade(rng)));
    if (p < 3)
      a = -a;
    else if (p == 3)
      a = specials[k % std::size(specials)];
    else if (p == 4)
      a = static_cast<float>(static_cast<int>(k % 2000) - 1000);
    float b;
    if (pow) {
      const double e = exponent(rng);
      b = p < 8 ? static_cast<float>(e)
                : (p < 12 ? std::round(static_cast<float>(e))
                          : 0.5f * std::round(static_cast<float>(2 * e)));
      if (p == 12)
        b = specials[(k / 7) % std::size(specials)];
    } else {
      b = static_cast<float>(std::exp2(binade(rng) / 2)) * (p % 2 ? 1.0f : -1.0f);
      if (p == 12)
        b = specials[(k / 7) % std::size(specials)];
      else if (p == 13)
        b = std::fabs(a) / 1e9f;  // quotients beyond 2^24
    }
    (*x)[k] = a;
    (*y)[k] = b;
  }
  // Runs of the exponents with loops of their own, and a run of divisor 3.
  for (size_t k = n / 4; k < n / 4 + 5000; ++k)
    (*y)[k] = pow ? 2.0f : 3.0f;
  for (size_t k = n / 2; k < n / 2 + 5000; ++k)
    (*y)[k] = pow ? 0.5f : -0.25f;
}

// At every 997th bar with a valid X, the single-bar value of |name| is the
// all-bars one |all| gave (NaN being any NaN).
void ExpectSingleBarAsAllBars(const char* name,
                              const std::vector<float>& x,
                              const std::vector<float>& y,
                              const harness::CallOutcome& all) {
  HarnessKernel one;
  one.SetBars(FlatBars(1));
  harness::CallOptions single;
  single.all_bars = false;
  for (size_t k = 0; k < x.size(); k += 997) {
    if (std::bit_cast<uint32_t>(x[k]) == std::bit_cast<uint32_t>(NV) || !std::isfinite(x[k]))
      continue;
    SCOPED_TRACE(k);
    const harness::CallOutcome s = one.Call(LinkedRegistry(), name, {S({x[k]}), S({y[k]})}, single);
    EXPECT_TRUE(s.words[0] == all.words[k] || (std::isnan(s.out[0]) && std::isnan(all.out[k])));
  }
}

TEST(MathFunctionsTest, FmodIsTheLibrarysBitForBit) {
  const size_t n = 300000;
  std::vector<float> x, y;
  Pairs(n, false, &x, &y);
  HarnessKernel kernel;
  kernel.SetBars(FlatBars(n));
  const harness::CallOutcome o = CallBothWays(kernel, "FMOD", {S(x), S(y)});
  size_t differing = 0, first = n;
  for (size_t k = 0; k < n; ++k) {
    const bool takes =
        std::bit_cast<uint32_t>(x[k]) != std::bit_cast<uint32_t>(NV) && std::isfinite(x[k]);
    const float want = takes ? std::fmod(x[k], y[k]) : NV;
    const bool same =
        std::isnan(want) ? std::isnan(o.out[k]) : o.words[k] == std::bit_cast<uint32_t>(want);
    if (!same && differing++ == 0)
      first = k;
  }
  EXPECT_EQ(differing, 0u) << "first at bar " << first << ": fmod(" << x[first] << ", " << y[first]
                           << ")";
  ExpectSingleBarAsAllBars("FMOD", x, y, o);
}

TEST(MathFunctionsTest, PowIsTheLibrarysWithExactSquaresAndRoots) {
  const size_t n = 300000;
  std::vector<float> x, y;
  Pairs(n, true, &x, &y);
  HarnessKernel kernel;
  kernel.SetBars(FlatBars(n));
  const harness::CallOutcome o = CallBothWays(kernel, "POW", {S(x), S(y)});
  size_t differing = 0, first = n, off_powf = 0;
  for (size_t k = 0; k < n; ++k) {
    float want = NV;
    if (std::bit_cast<uint32_t>(x[k]) != std::bit_cast<uint32_t>(NV) && std::isfinite(x[k])) {
      // Squares and roots correctly rounded, within a unit in the last place
      // of the library's; every other power the library's.
      const bool square = y[k] == 2.0f, root = y[k] == 0.5f && x[k] > 0.0f;
      want = square ? x[k] * x[k] : (root ? std::sqrt(x[k]) : std::pow(x[k], y[k]));
      if (square || root)
        off_powf += UlpDistance(want, std::pow(x[k], y[k])) > 1;
    }
    const bool same =
        std::isnan(want) ? std::isnan(o.out[k]) : o.words[k] == std::bit_cast<uint32_t>(want);
    if (!same && differing++ == 0)
      first = k;
  }
  EXPECT_EQ(differing, 0u) << "first at bar " << first << ": pow(" << x[first] << ", " << y[first]
                           << ")";
  EXPECT_EQ(off_powf, 0u);
  // Exact powers stay exact; negative bases are the library's.
  kernel.SetBars(FlatBars(8));
  ExpectSeries(
      CallBothWays(kernel, "POW",
                   {S({4, 2, 9, 1, 7, -2, 0, -8}), S({0.5f, 10, 2, 1e30f, 0, 3, -1, 1.0f / 3})}),
      {2, 1024, 81, 1, 1, -8, INFINITY, NAN});
  ExpectSingleBarAsAllBars("POW", x, y, o);
}

}  // namespace
}  // namespace extcalc::testing
