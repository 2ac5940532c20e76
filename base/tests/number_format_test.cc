#include "base/number_format.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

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

}  // namespace
