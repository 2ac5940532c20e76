#include "base/number_format.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace {

TEST(NumberFormatTest, PaddedIntegers) {
  struct Case {
    int32_t value;
    int width;
    const char* text;
  };
  const Case kCases[] = {
      {5, 2, "05"},  {93000, 6, "093000"},          {123, 2, "123"}, {7, 0, "7"}, {-5, 4, "00-5"},
      {0, 3, "000"}, {INT32_MIN, 0, "-2147483648"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.text, miscutil::IntToPaddedString(c.value, c.width));
    const std::string t = c.text;
    EXPECT_EQ(std::wstring(t.begin(), t.end()), miscutil::IntToPaddedWString(c.value, c.width));
  }
}

TEST(NumberFormatTest, FormatNumberAndNegativeZero) {
  struct Case {
    int decimals;
    double value;
    const wchar_t* formatted;
    const wchar_t* stripped;
  };
  const Case kCases[] = {
      {2, -0.001, L"-0.00", L"0.00"},
      {2, -0.05, L"-0.05", L"-0.05"},
      {2, 12.345678, L"12.35", L"12.35"},
      {3, 1.5, L"1.500", L"1.500"},
      {0, 2.9, L"2", L"2"},
      {0, -2.9, L"-2", L"-2"},
      {-1, 123456789012.7, L"123456789012", L"123456789012"},
      {0, 1e30, L"9223372036854775807", L"9223372036854775807"},
      {0, std::nan(""), L"0", L"0"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.decimals << " " << c.value);
    std::wstring text;
    miscutil::FormatNumber(&text, c.decimals, c.value);
    EXPECT_EQ(c.formatted, text);
    miscutil::StripNegativeZeroSign(&text);
    EXPECT_EQ(c.stripped, text);
  }
  struct Strip {
    const wchar_t* in;
    const wchar_t* out;
  };
  const Strip kStrips[] = {{L"-0.00%", L"0.00%"}, {L"-", L""},  {L"", L""},
                           {L"-0.01", L"-0.01"},  {L"5", L"5"}, {L"-0.00万", L"0.00万"}};
  for (const Strip& s : kStrips) {
    std::wstring text = s.in;
    miscutil::StripNegativeZeroSign(&text);
    EXPECT_EQ(s.out, text);
  }
}

// The fixed-decimal texts are written without printf; they must read as
// printf's "%.<n>f" for every value, halfway cases and huge ones included.
TEST(NumberFormatTest, FixedDecimalsReadAsPrintf) {
  std::vector<double> values = {0.0,
                                -0.0,
                                0.005,
                                0.015,
                                0.025,
                                1.005,
                                2.675,
                                -2.675,
                                1e-9,
                                -1e-9,
                                99.995,
                                1e15 + 0.5,
                                1e22,
                                -7654321.0,
                                123.456,
                                0.1,
                                1.0 / 3,
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::infinity(),
                                std::nan("")};
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> any(-1e6, 1e6);
  for (int i = 0; i < 2000; ++i)
    values.push_back(std::round(any(rng) * 1000) / 1000);
  for (double v : values) {
    for (int decimals : {1, 2, 3, 4}) {
      char buf[512];
      std::snprintf(buf, sizeof(buf), "%.*f", decimals, v);
      const std::string expected = buf;
      std::wstring text;
      miscutil::FormatNumber(&text, decimals, v);
      ASSERT_EQ(std::wstring(expected.begin(), expected.end()), text) << v << " " << decimals;
      if (decimals == 2) {
        ASSERT_EQ(text, miscutil::FormatFixed2(v)) << v;
      }
    }
  }
}

TEST(NumberFormatTest, TrimWStringTable) {
  struct Case {
    const wchar_t* in;
    const wchar_t* out;
  };
  const Case kCases[] = {{L"12.50", L"12.5"}, {L"12.00", L"12"}, {L"0.00", L"0"},
                         {L"100", L"100"},    {L"", L""},        {L".00", L"."},
                         {L"1.5%", L"1.5%"},  {L"-3.0", L"-3"}};
  for (const Case& c : kCases)
    EXPECT_EQ(c.out, miscutil::TrimWString(c.in));
}

TEST(NumberFormatTest, StringToDouble) {
  double v = -1;
  EXPECT_TRUE(miscutil::StringToDouble("12abc", &v));
  EXPECT_EQ(12.0, v);
  EXPECT_TRUE(miscutil::StringToDouble("  -3.25", &v));
  EXPECT_EQ(-3.25, v);
  v = 99;
  EXPECT_FALSE(miscutil::StringToDouble("1e400", &v));
  EXPECT_FALSE(miscutil::StringToDouble("1e-400", &v));
  EXPECT_FALSE(miscutil::StringToDouble("abc", &v));
  EXPECT_FALSE(miscutil::StringToDouble("", &v));
  EXPECT_EQ(99, v);
}

TEST(NumberFormatTest, SmallHelpers) {
  EXPECT_EQ(L"3.14", miscutil::FormatFixed2(3.14159));
  EXPECT_EQ(L"-0.50", miscutil::FormatFixed2(-0.5));
  EXPECT_EQ("-9223372036854775808", miscutil::Int64ToText(INT64_MIN));
  EXPECT_TRUE(miscutil::IsInvalidValue(87654321));
  EXPECT_FALSE(miscutil::IsInvalidValue(87654321LL + (1LL << 32)));
  EXPECT_TRUE(miscutil::IsZero(1e-6));
  EXPECT_TRUE(miscutil::IsZero(-1e-7));
  EXPECT_FALSE(miscutil::IsZero(2e-6));
  EXPECT_DOUBLE_EQ(0.13, miscutil::Round2(0.125));
  EXPECT_DOUBLE_EQ(-0.13, miscutil::Round2(-0.125));
  EXPECT_DOUBLE_EQ(2.0, miscutil::Round2(1.999));
}

TEST(NumberFormatTest, AmountTextTable) {
  struct Case {
    double value;
    const wchar_t* text;
  };
  const Case kCases[] = {
      {700000, L"70万"},       {15000, L"1.5万"},   {12345678, L"1234.57万"},
      {10000, L"1万"},         {9999, L"9999"},     {9999.5, L"9999.5"},
      {123.456, L"123.46"},    {100000000, L"1亿"}, {250000000, L"2.5亿"},
      {-250000000, L"-2.5亿"}, {1e12, L"1万亿"},    {3.456e12, L"3.46万亿"},
      {-12345, L"-1.23万"},    {0, L"0"},           {0.004, L"0"},
      {7654321.0, L""},  // The no-value marker shows empty.
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(c.text, miscutil::FormatAmountText(c.value));
  }
}

TEST(NumberFormatTest, Int64AmountTextTable) {
  struct Case {
    int64_t value;
    const wchar_t* text;
  };
  const Case kCases[] = {
      {1234500, L"123.45万"},
      {150000000, L"1.5亿"},
      {3000000000000LL, L"3万亿"},
      {9999, L"9999"},
      {-25000, L"-2.5万"},
      {20000, L"2万"},
      {0, L"0"},
      {INT64_MIN, L"-9223372.04万亿"},
      {87654321, L""},  // The no-value marker shows empty.
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(c.text, miscutil::FormatInt64AmountText(c.value));
  }
  EXPECT_EQ(L"8765.43万", miscutil::FormatInt64AmountText(87654322));
}

TEST(NumberFormatTest, AmountTextNotANumberIsEmpty) {
  EXPECT_EQ(L"", miscutil::FormatAmountText(std::nan("")));
  EXPECT_EQ(L"", miscutil::FormatAmountText(std::numeric_limits<double>::infinity()));
}

// The names other lists call are the same rule, the no-value marker
// included.
TEST(NumberFormatTest, Int64AmountAliasesAreTheSameRule) {
  const int64_t kValues[] = {0,        9999,      -25000,          1234500,  150000000,
                             87654321, INT64_MIN, 3000000000000LL, INT64_MAX};
  for (int64_t v : kValues) {
    SCOPED_TRACE(v);
    const std::wstring text = miscutil::FormatInt64AmountText(v);
    EXPECT_EQ(text, miscutil::FormatInt64AmountCompact(v));
    EXPECT_EQ(text, miscutil::FormatInt64WithUnit(v));
    EXPECT_EQ(text, miscutil::FormatVolumeText(v));
  }
}

TEST(NumberFormatTest, AmountWithUnitTable) {
  struct Case {
    double value;
    const wchar_t* text;
  };
  const Case kCases[] = {
      {12345, L"1.23万"},
      {2500000, L"250万"},
      {-2500000, L"-250万"},
      {150000000, L"1.50亿"},
      {25000000000.0, L"250亿"},
      {9999.999, L"10000.00"},
      {0, L"0.00"},
      {15000, L"1.50万"},
      {10000, L"1.00万"},
      {9999.99, L"9999.99"},
      {999999.99, L"100.00万"},  // Still below 10^6: two decimals.
      {1000000, L"100万"},
      {99999999, L"9999万"},  // Truncated, not rounded.
      {-99999999, L"-9999万"},
      {100000000, L"1.00亿"},
      {9999999999.0, L"100.00亿"},
      {10000000000.0, L"100亿"},
      {-10000000000.0, L"-100亿"},
      {-12345, L"-1.23万"},
      {-0.5, L"-0.50"},
      {1e30, L"10000000000000000000000亿"},  // No integer overflow.
      {std::nan(""), L""},
      {-std::numeric_limits<double>::infinity(), L""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(c.text, miscutil::FormatAmountWithUnit(c.value));
    std::wstring out = L"old";
    EXPECT_EQ(&out, &miscutil::FormatAmountWithUnit(c.value, out));
    EXPECT_EQ(c.text, out);
  }
}

TEST(NumberFormatTest, Int64AmountWithUnitTable) {
  struct Case {
    int64_t value;
    const wchar_t* text;
  };
  const Case kCases[] = {
      {9999, L"9999"},
      {12345, L"1.23万"},
      {1234567, L"123万"},
      {123456789, L"1.23亿"},
      {12345678901LL, L"123亿"},
      {-12345, L"-1.23万"},
      {0, L"0"},
      {-9999, L"-9999"},
      {10000, L"1.00万"},
      {999999, L"100.00万"},
      {1000000, L"100万"},
      {99999999, L"9999万"},
      {100000000, L"1.00亿"},
      {9999999999LL, L"100.00亿"},
      {10000000000LL, L"100亿"},
      {-10000000000LL, L"-100亿"},
      {87654321, L"8765万"},  // No marker rule here: callers test for it.
      {INT64_MIN, L"-92233720368亿"},
      {INT64_MAX, L"92233720368亿"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(c.text, miscutil::FormatInt64AmountWithUnit(c.value));
  }
}

TEST(NumberFormatTest, LargeNumberTables) {
  struct Case64 {
    int64_t value;
    const wchar_t* text;
  };
  const Case64 kInt64[] = {
      {9999, L"9999"},
      {10000, L"1.00万"},
      {-123456789, L"-1.23亿"},
      {1234567890123LL, L"1.23万亿"},
      {15000, L"1.50万"},
      {300000000, L"3.00亿"},
      {-235000000, L"-2.35亿"},
      {0, L"0"},
      {-9999, L"-9999"},
      {99999999, L"10000.00万"},  // Below 10^8: rounds up within the unit.
      {100000000, L"1.00亿"},
      {999999999999LL, L"10000.00亿"},
      {1000000000000LL, L"1.00万亿"},
      {INT64_MIN, L"-9223372.04万亿"},
  };
  for (const Case64& c : kInt64) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(c.text, miscutil::FormatLargeInt64W(c.value));
  }
  struct Case32 {
    int32_t value;
    const wchar_t* text;
  };
  const Case32 kInt32[] = {
      {123456, L"12.35万"},
      {-250000000, L"-2.50亿"},
      {9999, L"9999"},
      {10000, L"1.00万"},
      {0, L"0"},
      {-10000, L"-1.00万"},
      {INT32_MIN, L"-21.47亿"},
      {INT32_MAX, L"21.47亿"},
  };
  for (const Case32& c : kInt32) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(c.text, miscutil::FormatLargeNumberW(c.value));
  }
  struct CaseD {
    double value;
    const wchar_t* text;
  };
  const CaseD kDouble[] = {
      {12.5, L"12.50"},       {15000, L"1.50万"},
      {0.0, L"0.00"},         {12.3, L"12.30"},
      {9999.994, L"9999.99"}, {-1e8, L"-1.00亿"},
      {1e12, L"1.00万亿"},    {-3.456e12, L"-3.46万亿"},
      {std::nan(""), L""},    {std::numeric_limits<double>::infinity(), L""},
  };
  for (const CaseD& c : kDouble) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(c.text, miscutil::FormatLargeNumberW64(c.value));
  }
}

TEST(NumberFormatTest, WStrToIntTable) {
  struct Case {
    const wchar_t* text;
    int value;
  };
  const Case kCases[] = {
      {L"20240105", 20240105},
      {L"2024-01", 2024},
      {L"abc", 0},
      {L"", 0},
      {L"99999999999", 0},  // Beyond the int range.
      {L"-99999999999", 0},
      {L"2147483647", INT_MAX},
      {L"-2147483648", INT_MIN},
      {L"2147483648", 0},
      {L"  -42x", -42},
      {L"+7", 7},
      {L"-", 0},
      {L"0x1A", 0},
      {L"\t12", 12},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.value);
    EXPECT_EQ(c.value, miscutil::WStrToInt(c.text));
    EXPECT_EQ(c.value, miscutil::WStringToInt(c.text));
  }
  EXPECT_EQ(0, miscutil::WStrToInt(nullptr));
}

}  // namespace
