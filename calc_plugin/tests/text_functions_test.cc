// Text and message functions: NUMTOSTR with its decimals limited to 0-20
// (large and negative M used to overflow the text or make an invalid
// format), VAR2STR's decimals, VARCAT's cut at 255 characters, TOCONST's
// single element, and MESSAGEBOX through the host's box.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "calc_plugin/tests/harness/host_services.h"
#include "calc_plugin/tests/test_util.h"

namespace extcalc::testing {
namespace {

using harness::Arg;
using harness::CallOptions;
using harness::HarnessKernel;

// The NUL-ended text at the start of |bytes|.
std::string TextAt(const std::string& bytes, size_t offset = 0) {
  return std::string(bytes.c_str() + offset);
}

class TextFunctionsTest : public ::testing::Test {
 protected:
  std::string NumToStr(std::vector<float> n, float m) {
    kernel_.SetBars(FlatBars(n.size()));
    const harness::CallOutcome o = CallBothWays(kernel_, "NUMTOSTR", {S(std::move(n)), K(m)});
    EXPECT_EQ(o.bytes.size(), kCalcTextSlotSize);
    EXPECT_EQ(o.bytes.back(), '\0');
    return TextAt(o.bytes);
  }
  HarnessKernel kernel_;
};

TEST_F(TextFunctionsTest, NumToStrFormatsTheLastBar) {
  EXPECT_EQ(NumToStr({9, 0.12345f}, 2), "0.12");
  EXPECT_EQ(NumToStr({0.12345f}, 0), "0");
  EXPECT_EQ(NumToStr({2.5f}, 0), "2");  // round half to even, as the C library does
  EXPECT_EQ(NumToStr({-3.25f}, 1.9f), "-3.2");
  EXPECT_EQ(NumToStr({1, NV}, 3), "0");
  EXPECT_EQ(NumToStr({std::numeric_limits<float>::quiet_NaN()}, 2), "nan");
  EXPECT_EQ(NumToStr({-std::numeric_limits<float>::infinity()}, 2), "-inf");
}

// M above 20 formats with 20 decimals and M below 0 with none; both used to
// reach the C library unlimited.
TEST_F(TextFunctionsTest, NumToStrLimitsTheDecimals) {
  EXPECT_EQ(NumToStr({0.5f}, 40), "0.50000000000000000000");
  EXPECT_EQ(NumToStr({0.5f}, 20), "0.50000000000000000000");
  EXPECT_EQ(NumToStr({1.5f}, -1), "2");
  EXPECT_EQ(NumToStr({1.5f}, 1e9f), "1.50000000000000000000");
  EXPECT_EQ(NumToStr({1.5f}, std::numeric_limits<float>::quiet_NaN()), "2");
  // The widest value with the most decimals still fits, NUL-ended.
  const std::string widest = NumToStr({std::numeric_limits<float>::max()}, 1e9f);
  EXPECT_EQ(widest.size(), 39u + 1 + 20);
  EXPECT_EQ(widest.substr(0, 6), "340282");
}

TEST_F(TextFunctionsTest, NumToStrWithoutBarsWritesNothing) {
  kernel_.SetBars({});
  CallOptions canary;
  canary.canary_output = true;
  const harness::CallOutcome o = kernel_.Call(LinkedRegistry(), "NUMTOSTR", {S({}), K(2)}, canary);
  EXPECT_EQ(o.words, std::vector<uint32_t>(64, harness::kCanaryWord));
}

TEST_F(TextFunctionsTest, ToConstWritesElementZeroOnly) {
  kernel_.SetBars(FlatBars(3));
  ExpectSeries(CallBothWays(kernel_, "TOCONST", {S({1, 2, 7})}), {7, U, U});
  ExpectSeries(CallBothWays(kernel_, "TOCONST", {S({1, 2, NV})}), {0, U, U});
  CallOptions single;
  single.all_bars = false;
  single.current_bar = 1;
  ExpectSeries(CallBothWays(kernel_, "TOCONST", {S({1, 2, 7})}, single), {7, U, U});
}

TEST_F(TextFunctionsTest, Var2StrFormatsEveryBar) {
  kernel_.SetBars(FlatBars(4));
  const std::vector<float> c = {10.256f, NV, -1.5f, 3};
  struct Case {
    float n;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {2, {"10.26", "0", "-1.50", "3.00"}},
      {6, {"10.256000", "0", "-1.500000", "3.000000"}},
      {0, {"10", "0", "-2", "3"}},
      {9, {"10", "0", "-2", "3"}},   // above 6: no decimals
      {-1, {"10", "0", "-2", "3"}},  // below 0: no decimals
      {2.9f, {"10.26", "0", "-1.50", "3.00"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.n);
    const harness::CallOutcome o = CallBothWays(kernel_, "VAR2STR", {S(c), K(k.n)});
    ASSERT_EQ(o.bytes.size(), 4 * kCalcTextSlotSize);
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(TextAt(o.bytes, i * kCalcTextSlotSize), k.want[i]) << "bar " << i;
      // The rest of each slot is NUL.
      const size_t end = (i + 1) * kCalcTextSlotSize;
      const size_t text_end = i * kCalcTextSlotSize + k.want[i].size();
      EXPECT_EQ(o.bytes.substr(text_end, end - text_end), std::string(end - text_end, '\0'));
    }
  }
}

TEST_F(TextFunctionsTest, VarCatJoinsAndCuts) {
  kernel_.SetBars(FlatBars(3));
  const std::string a200(200, 'a');
  const std::string b200(200, 'b');
  const harness::CallOutcome o = CallBothWays(
      kernel_, "VARCAT", {Arg::TextPerBar({"MA", a200, ""}), Arg::TextPerBar({"5", b200, "x"})});
  ASSERT_EQ(o.bytes.size(), 3 * kCalcTextSlotSize);
  EXPECT_EQ(TextAt(o.bytes, 0), "MA5");
  EXPECT_EQ(TextAt(o.bytes, kCalcTextSlotSize), a200 + std::string(55, 'b'));
  EXPECT_EQ(TextAt(o.bytes, 2 * kCalcTextSlotSize), "x");
  EXPECT_EQ(o.bytes[2 * kCalcTextSlotSize - 1], '\0');
}

TEST_F(TextFunctionsTest, MessageBoxShowsTheTextInTheHostsBox) {
  harness::HostServices services;
  kernel_.SetHostServices(services.block());
  kernel_.SetBars(FlatBars(2));
  const harness::CallOutcome o =
      kernel_.Call(LinkedRegistry(), "MESSAGEBOX", {Arg::Text("\xCD\xBB\xC6\xC6")});  // 突破
  ASSERT_TRUE(o.found);
  EXPECT_TRUE(o.returned_out);
  const std::vector<harness::MessageBoxCall> boxes = services.message_boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\xCD\xBB\xC6\xC6");
  EXPECT_EQ(boxes[0].caption, "\xB3\xCC\xCA\xBD\xBD\xBB\xD2\xD7");  // 程式交易
  // In the single-bar mode too, and once per call.
  CallOptions single;
  single.all_bars = false;
  kernel_.Call(LinkedRegistry(), "MESSAGEBOX", {Arg::Text("x")}, single);
  EXPECT_EQ(services.message_boxes().size(), 2u);
  // Without a host box nothing is shown and nothing breaks.
  kernel_.SetHostServices(nullptr);
  EXPECT_TRUE(kernel_.Call(LinkedRegistry(), "MESSAGEBOX", {Arg::Text("x")}).found);
  EXPECT_EQ(services.message_boxes().size(), 2u);
}

}  // namespace
}  // namespace extcalc::testing
