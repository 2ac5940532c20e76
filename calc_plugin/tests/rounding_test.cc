// Rounding functions: truncation toward zero to a 32-bit integer, the
// whole-number steps of CEILING and FLOOR, the bars they leave at 0 and NaN,
// and -2147483648 for NaN, NO_VALUE and values out of range.

#include <gtest/gtest.h>

#include <limits>

#include "calc_plugin/tests/test_util.h"

namespace extcalc::testing {
namespace {

const float kNan = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
constexpr double kIntMin = -2147483648.0;

TEST(RoundingTest, Tables) {
  harness::HarnessKernel kernel;
  const std::vector<float> a = {12.3f, -3.5f, 12, -4, 0, kNan, 0.5f, -0.5f, NV, 1e10f, kInf, -0.0f};
  RunSeriesCases(
      kernel,
      {
          {"CEILING",
           "CEILING",
           {S(a)},
           {13, -3, 13, -4, U, U, 1, 0, kIntMin, kIntMin, kIntMin, U}},
          {"FLOOR", "FLOOR", {S(a)}, {12, -4, 12, -5, U, U, 0, -1, kIntMin, kIntMin, kIntMin, U}},
          {"INTPART",
           "INTPART",
           {S(a)},
           {12, -3, 12, -4, 0, kIntMin, 0, 0, kIntMin, kIntMin, kIntMin, 0}},
          {"CEILING at bar 1", "CEILING", {S(a)}, {U, -3, U, U, U, U, U, U, U, U, U, U}, 1},
          {"FLOOR at bar 4", "FLOOR", {S(a)}, {U, U, U, U, U, U, U, U, U, U, U, U}, 4},
          {"INTPART at bar 5", "INTPART", {S(a)}, {U, U, U, U, U, kIntMin, U, U, U, U, U, U}, 5},
      });
}

// A truncation to 0 is stored as +0, whatever the sign of A.
TEST(RoundingTest, ZeroIsPositive) {
  harness::HarnessKernel kernel;
  kernel.SetBars(FlatBars(2));
  EXPECT_EQ(CallBothWays(kernel, "CEILING", {S({-0.5f, -0.9f})}).words,
            (std::vector<uint32_t>{0, 0}));
  EXPECT_EQ(CallBothWays(kernel, "INTPART", {S({-0.5f, -0.0f})}).words,
            (std::vector<uint32_t>{0, 0}));
}

// The float sum A + 1 of CEILING rounds as single precision: 16777216 + 1
// is 16777216 again.
TEST(RoundingTest, SinglePrecisionSteps) {
  harness::HarnessKernel kernel;
  RunSeriesCases(kernel,
                 {
                     {"CEILING(16777216)", "CEILING", {S({16777216.0f})}, {16777216}},
                     {"FLOOR(-16777216)", "FLOOR", {S({-16777216.0f})}, {-16777216}},
                     {"CEILING(2147483520)", "CEILING", {S({2147483520.0f})}, {2147483520.0}},
                     {"CEILING(2147483648)", "CEILING", {S({2147483648.0f})}, {kIntMin}},
                 });
}

}  // namespace
}  // namespace extcalc::testing
