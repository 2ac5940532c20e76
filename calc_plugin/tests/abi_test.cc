// The shared records and the integer truncation every handler uses. The
// record sizes and offsets are pinned by the header's static_asserts; these
// check what they cannot: the no-value mark's value and the truncation.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "calc_plugin/internal/series.h"
#include "platform/quantcore/calc_abi.h"

namespace extcalc {
namespace {

static_assert(sizeof(ICalcKernel) == 1104);
static_assert(sizeof(ExternFuncDesc) == 1720);
static_assert(sizeof(BarRecord) == 39);
// Request counts are 32-bit, as barCount is: a 16-bit count would make the
// host fill fewer records than a handler reads past 65,535 bars.
static_assert(std::is_same_v<HostDataRequest,
                             int (*)(const char*,
                                     uint16_t,
                                     uint16_t,
                                     void*,
                                     uint32_t,
                                     RequestMark,
                                     RequestMark,
                                     uint8_t,
                                     void*)>);
static_assert(
    std::is_same_v<ExternFuncHandler, void* (*)(ICalcKernel*, void*, void* const*, uint32_t)>);

TEST(AbiTest, NoValueIsFourBytesF8) {
  float filled;
  std::memset(&filled, 0xF8, sizeof filled);
  EXPECT_TRUE(IsNoValue(filled));
  EXPECT_TRUE(IsNoValue(kNoValue));
  EXPECT_NEAR(kNoValue, -4.0398e34f, 0.0001e34f);
  EXPECT_FALSE(IsNoValue(-4.0398e34f * 1.001f));
}

TEST(AbiTest, BarRecordIsPackedLittleEndian) {
  BarRecord bar{};
  bar.year = 2012;
  bar.month = 12;
  bar.day = 12;
  bar.advancing = 0x1234;
  bar.declining = 0x5678;
  const auto* bytes = reinterpret_cast<const unsigned char*>(&bar);
  EXPECT_EQ(bytes[0], 2012 & 0xFF);
  EXPECT_EQ(bytes[1], 2012 >> 8);
  EXPECT_EQ(bytes[35], 0x34);
  EXPECT_EQ(bytes[37], 0x78);
  uint32_t date;
  std::memcpy(&date, &bar, 4);
  EXPECT_EQ(date, (12u << 24) | (12u << 16) | 2012u);
}

TEST(AbiTest, OneTruncationForIntegerParameters) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float v;
    int32_t trunc;
    int16_t period;
  } cases[] = {
      {5.9f, 5, 5},
      {-5.9f, -5, -5},
      {0.99f, 0, 0},
      {nan, INT32_MIN, 0},
      {inf, INT32_MIN, 0},
      {-inf, INT32_MIN, 0},
      {3e9f, INT32_MIN, 0},
      {-3e9f, INT32_MIN, 0},
      {1e38f, INT32_MIN, 0},
      {kNoValue, INT32_MIN, 0},
      {70000.0f, 70000, 4464},
      {32768.0f, 32768, -32768},
      {2147483520.0f, 2147483520, -128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(TruncInt(c.v), c.trunc);
    EXPECT_EQ(Period16(c.v), c.period);
  }
}

}  // namespace
}  // namespace extcalc
