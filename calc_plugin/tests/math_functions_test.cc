// Element-wise mathematical functions: values, the NO_VALUE and NaN/infinity
// rules of the two modes, and the unchecked second argument.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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

}  // namespace
}  // namespace extcalc::testing
