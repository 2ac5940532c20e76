#include "base/text_collation.h"

#include <string>

#include "gtest/gtest.h"
#include "platform/sysapi/encoding.h"

namespace {

using miscutil::CompareTextGbk;

TEST(TextCollationTest, OrderTable) {
  struct Case {
    const wchar_t* a;
    const wchar_t* b;
    int result;
  };
  const Case kCases[] = {
      {L"a", L"b", -1},
      {L"b", L"a", 1},
      {L"abc", L"abc", 0},
      {L"", L"", 0},
      {L"ab", L"abc", -1},  // A start of the other comes first.
      {L"B", L"a", -1},     // Byte order, not letter case.
      {L"z", L"平安", -1},  // ASCII before every double-byte code.
      {L"安", L"平", -1},   // GBK B0B2 before C6BD.
      {L"平安", L"平安银行", -1},
      {L"\U0001F600", L"齄", 1},       // Outside GBK after GBK's last hanzi.
      {L"\u20AC", L"\U0001F600", -1},  // Both outside GBK: by code point.
      {L"\U0001F600", L"\U0001F601", -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << sysapi::WideToUtf8(c.a) << " / " << sysapi::WideToUtf8(c.b));
    EXPECT_EQ(c.result, CompareTextGbk(c.a, c.b));
    EXPECT_EQ(-c.result, CompareTextGbk(c.b, c.a));
  }
}

// For texts that GBK holds the order is the order of their GBK bytes.
TEST(TextCollationTest, AgreesWithGbkBytes) {
  const wchar_t* kTexts[] = {L"浦发银行", L"万科A",  L"ST华仪", L"*ST海润", L"中国平安",
                             L"平安银行", L"000001", L"600000", L"a",       L"Ａ",
                             L"中",       L"中国",   L"",       L"贵州茅台"};
  for (const wchar_t* a : kTexts) {
    for (const wchar_t* b : kTexts) {
      const std::string ga = sysapi::WideToGbk(a);
      const std::string gb = sysapi::WideToGbk(b);
      const int bytes = ga == gb ? 0 : (ga < gb ? -1 : 1);  // std::string compares unsigned.
      EXPECT_EQ(bytes, CompareTextGbk(a, b))
          << sysapi::WideToUtf8(a) << " / " << sysapi::WideToUtf8(b);
    }
  }
}

TEST(TextCollationTest, KeysOfSingleCharacters) {
  EXPECT_EQ(0x41u, miscutil::GbkCollationKey(L'A'));
  EXPECT_EQ(0xB0B2u, miscutil::GbkCollationKey(L'安'));
  EXPECT_EQ(0x10000u + 0x1F600u, miscutil::GbkCollationKey(static_cast<wchar_t>(0x1F600)));
  EXPECT_EQ(0u, miscutil::GbkCollationKey(L'\0'));
}

}  // namespace
