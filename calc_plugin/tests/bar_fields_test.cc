// Bar fields and chart state: each function's value at every bar, the
// special first and last bars, and the fields of the kernel record.

#include <gtest/gtest.h>

#include "calc_plugin/tests/test_util.h"

namespace extcalc::testing {
namespace {

using harness::HarnessKernel;

// Checks the bar-field and chart-state functions against a fixed set of three bars, whose prices,
// volumes and settlement values differ from bar to bar so that a wrong field or index shows up. A
// test loads bars into a kernel, sets the code or period where the result depends on it, then
// compares the series a function returns with a literal list. Kernel state carries over between
// calls within a test, so setters must run before the call that reads them.
std::vector<BarRecord> ThreeBars() {
  std::vector<BarRecord> bars(3);
  // Against the closes, bar 0 rises by 0.009, bar 1 by 0.02 and bar 2 falls by 0.3, so bar 0
  // counts as both ISUP and ISEQUAL.
  const float open[] = {10.0f, 10.0f, 10.5f};
  const float close[] = {10.009f, 10.02f, 10.2f};
  const int64_t volume[] = {199, -150, 1234567};
  for (int i = 0; i < 3; ++i) {
    bars[i].open = open[i];
    bars[i].high = 11.0f + i;
    bars[i].low = 9.0f - i;
    bars[i].close = close[i];
    bars[i].amount = 1000.0f * (i + 1);
    bars[i].volume = volume[i];
    bars[i].settle = 20.0f + i;
  }
  return bars;
}

TEST(BarFieldsTest, ValuesAtEveryBar) {
  HarnessKernel kernel;
  kernel.SetBars(ThreeBars());
  // Market 2 matters here: on markets 0 and 1 VOLINSTK would give zeros instead of 1000, 2000,
  // 3000.
  kernel.SetCode(2, "IF2312");
  kernel.SetFirstVisibleBar(1);
  kernel.SetPeriod(kPeriodWeek);
  struct Case {
    const char* name;
    std::vector<double> want;
  };
  const Case cases[] = {
      {"OPEN", {10, 10, 10.5}},
      {"O", {10, 10, 10.5}},
      {"HIGH", {11, 12, 13}},
      {"H", {11, 12, 13}},
      {"LOW", {9, 8, 7}},
      {"L", {9, 8, 7}},
      {"CLOSE", {10.009, 10.02, 10.2}},
      {"C", {10.009, 10.02, 10.2}},
      {"ZST_PRICE", {10.009, 10.02, 10.2}},
      {"Amount", {1000, 2000, 3000}},
      // Hundreds of shares, truncated toward zero: 199 gives 1, -150 gives -1.
      {"VOL", {1, -1, 12345}},
      {"V", {1, -1, 12345}},
      {"ZST_VOLUME", {1, -1, 12345}},
      {"SYS_CLEARP", {20, 21, 22}},
      {"BHTRADEAVE", {20, 21, 22}},
      {"VOLINSTK", {1000, 2000, 3000}},
      {"ISUP", {1, 1, 0}},
      {"ISDOWN", {0, 0, 1}},
      // Open 10.00 and close 10.009 differ by less than 0.01; 10.02 does not.
      {"ISEQUAL", {1, 0, 0}},
      {"BARPOS", {1, 2, 3}},
      {"DATACOUNT", {3, 3, 3}},
      {"TOTALBARSCOUNT", {3, 3, 3}},
      {"SYSPARAM", {1, 1, 1}},
      {"PERIOD", {5, 5, 5}},
      {"DATATYPE", {7, 7, 7}},
      {"ISBUYORDER", {NV, NV, NV}},
      {"BARSTATUS", {1, 0, 2}},
      {"ISLASTBAR", {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const harness::RegisteredFunction* f = LinkedRegistry().FindFirst(c.name);
    // A missing name ends the whole test here, before f is dereferenced; later cases then don't
    // run.
    ASSERT_NE(f, nullptr);
    // One constant 5 per listed argument, so functions without parameters get an empty list.
    std::vector<harness::Arg> args(f->listed_args(), K(5));
    ExpectSeries(CallBothWays(kernel, c.name, args), c.want);
    // All but BARPOS fill every bar in the single-bar mode too.
    if (c.name != std::string("BARPOS")) {
      harness::CallOptions single;
      single.all_bars = false;
      single.current_bar = 1;
      ExpectSeries(CallBothWays(kernel, c.name, args, single), c.want);
    }
  }
}

// The bars carry non-zero amounts, so the zeros can only come from the market number.
TEST(BarFieldsTest, VolinstkIsZeroOnMarketsZeroAndOne) {
  HarnessKernel kernel;
  kernel.SetBars(ThreeBars());
  for (uint16_t market : {0, 1}) {
    kernel.SetCode(market, "600000");
    ExpectSeries(CallBothWays(kernel, "VOLINSTK", {}), {0, 0, 0});
  }
}

// Positions count from one, so index 1 holds 2, and U marks the neighbours as unwritten.
TEST(BarFieldsTest, BarposSingleBarWritesTheCurrentBar) {
  HarnessKernel kernel;
  kernel.SetBars(ThreeBars());
  harness::CallOptions single;
  single.all_bars = false;
  single.current_bar = 1;
  ExpectSeries(CallBothWays(kernel, "BARPOS", {}, single), {U, 2, U});
}

TEST(BarFieldsTest, SpecialBarsOfASingleBar) {
  HarnessKernel kernel;
  kernel.SetBars(ThreeBars());
  std::vector<BarRecord> one = ThreeBars();
  one.resize(1);
  // Replaces the three bars. The one left is both first and last, and BARSTATUS reports 2, so last
  // wins over first.
  kernel.SetBars(one);
  ExpectSeries(CallBothWays(kernel, "BARSTATUS", {}), {2});
  ExpectSeries(CallBothWays(kernel, "ISLASTBAR", {}), {1});
}

TEST(BarFieldsTest, DataTypeTranslatesThePeriod) {
  HarnessKernel kernel;
  kernel.SetBars(ThreeBars());
  // Pairs of period set and DATATYPE expected; 12 and 65535 both give 1, as 7 and 10 do.
  const int table[][2] = {{0, 2},   {1, 3},   {2, 4},  {3, 5},    {4, 6},  {5, 7},
                          {6, 8},   {7, 1},   {8, 11}, {9, 10},   {10, 1}, {11, 9},
                          {21, -1}, {100, 0}, {12, 1}, {65535, 1}};
  for (const auto& row : table) {
    SCOPED_TRACE(row[0]);
    kernel.SetPeriod(static_cast<uint16_t>(row[0]));
    ExpectSeries(CallBothWays(kernel, "DATATYPE", {}),
                 {double(row[1]), double(row[1]), double(row[1])});
  }
  // PERIOD reads the field as a signed 16-bit number.
  kernel.SetPeriod(65535);
  // 65535 is 0xFFFF, which reads as -1 in signed 16 bits.
  ExpectSeries(CallBothWays(kernel, "PERIOD", {}), {-1, -1, -1});
}

// With zero bars the output must stay empty, yet the handler must still return its output pointer.
TEST(BarFieldsTest, NoBarsWriteNothing) {
  HarnessKernel kernel;
  kernel.SetBars({});
  const char* names[] = {"OPEN",   "VOL",       "BARSTATUS", "ISLASTBAR",
                         "BARPOS", "DATACOUNT", "VOLINSTK",  "SYS_CLEARP"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    harness::CallOutcome o = CallBothWays(kernel, name, {});
    EXPECT_TRUE(o.bytes.empty());
    EXPECT_TRUE(o.returned_out);
  }
}

}  // namespace
}  // namespace extcalc::testing
