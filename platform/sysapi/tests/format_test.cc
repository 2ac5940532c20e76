/*
 * Pins down a printf dialect that follows Microsoft's rules, with FormatA for narrow and FormatW
 * for wide text. The tables pair a formatted result with the expected text; the arguments are
 * formatted while a table is built, and the loops only compare. Separate tests cover %n, output
 * longer than a fixed buffer and the zero flag on text.
 */
#include "platform/sysapi/format.h"

#include <cstdint>
#include <string>

#include "gtest/gtest.h"

namespace sysapi {
namespace {

TEST(FormatTest, NarrowDialect) {
  struct Case {
    const char* label;
    std::string got;
    std::string want;
  };
  // Some results depend on argument size or rounding. %hd keeps the low 16 bits, so 70000 gives
  // 70000 - 65536 = 4464. %lu and %ld take 32-bit arguments here, even where long has 64 bits. 2.5
  // rounds to the even 2, and 1.005 prints as 1.00 because its nearest double lies just below it.
  const Case kCases[] = {
      {"plain", FormatA("abc"), "abc"},
      {"percent", FormatA("100%%"), "100%"},
      {"int", FormatA("%d|%5d|%-5d|%05d", -7, 42, 42, 42), "-7|   42|42   |00042"},
      {"code", FormatA("%06d", 1), "000001"},
      {"I64", FormatA("%I64d %I64u", INT64_C(-9000000000), UINT64_C(18000000000000000000)),
       "-9000000000 18000000000000000000"},
      {"I64x", FormatA("%I64X", UINT64_C(0xABCDEF0123)), "ABCDEF0123"},
      {"lu 32-bit", FormatA("%lu %ld", 4000000000u, -5), "4000000000 -5"},
      {"ll", FormatA("%lld", -1234567890123LL), "-1234567890123"},
      {"hd", FormatA("%hd", 70000), "4464"},
      {"zu", FormatA("%zu", static_cast<size_t>(1) << 40), "1099511627776"},
      {"hex", FormatA("%x %#x %08X", 255, 255, 0xBEEFu), "ff 0xff 0000BEEF"},
      {"float", FormatA("%.2f %.0f %g", 3.14159, 2.5, 0.0001), "3.14 2 0.0001"},
      {"star", FormatA("[%*d][%-*d][%.*f]", 4, 7, 3, 1, 2, 1.005), "[   7][1  ][1.00]"},
      {"narrow s", FormatA("%s|%hs|%.2s|%4s", "ab", "cd", "xyz", "q"), "ab|cd|xy|   q"},
      {"wide S in narrow", FormatA("%S %ls %ws", L"平安", L"x", L"y"), "\xC6\xBD\xB0\xB2 x y"},
      {"null", FormatA("%s", static_cast<const char*>(nullptr)), "(null)"},
      {"char", FormatA("%c%C", 'a', L'b'), "ab"},
      {"dangling", FormatA("50%"), "50%"},
      {"unknown", FormatA("%y"), "%y"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.want, c.got);
  }
}

TEST(FormatTest, WideDialect) {
  struct Case {
    const char* label;
    std::wstring got;
    std::wstring want;
  };
  // Meanings swap with the function: %s takes wide text here and %S narrow GBK text. Width and
  // precision count characters, so "平" in a width of 4 gets three blanks.
  const Case kCases[] = {
      {"wide s", FormatW(L"%s=%d", L"市场", 1), L"市场=1"},
      {"narrow S is GBK", FormatW(L"%S", "\xC6\xBD\xB0\xB2"), L"平安"},
      {"hs", FormatW(L"%hs/%ls", "ab", L"cd"), L"ab/cd"},
      {"I64", FormatW(L"%I64d", INT64_C(1) << 40), L"1099511627776"},
      {"width on wide", FormatW(L"[%4s][%-3s]", L"平", L"a"), L"[   平][a  ]"},
      {"precision on wide", FormatW(L"%.1s", L"平安"), L"平"},
      {"wide char", FormatW(L"%c%C", L'平', 'x'), L"平x"},
      {"null", FormatW(L"%s", static_cast<const wchar_t*>(nullptr)), L"(null)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.want, c.got);
  }
}

TEST(FormatTest, NPrintsNothingAndConsumesItsArgument) {
  int n = 123;
  // The pointer must still be taken from the argument list though nothing is stored through it; if
  // it were skipped, %d would read the pointer instead of 7.
  EXPECT_EQ("a-b7", FormatA("a%n-b%d", &n, 7));
  EXPECT_EQ(123, n);
}

TEST(FormatTest, LongTextIsNotCut) {
  std::string big(5000, 'x');
  EXPECT_EQ(big + "!", FormatA("%s!", big.c_str()));
  // 1e300 printed in full has 301 digits before the point.
  EXPECT_EQ(301u + 3u, FormatA("%.2f", 1e300).size());
  // Integers padded beyond the stack buffer keep every character.
  EXPECT_EQ(std::string(599, '0') + "7", FormatA("%0600d", 7));
  EXPECT_EQ(std::string(1199, ' ') + "5", FormatA("%1200I64d", INT64_C(5)));
  EXPECT_EQ(std::wstring(999, L'0') + L"F", FormatW(L"%01000X", 15u));
}

TEST(FormatTest, ZeroFlagFillsTextsWithZeros) {
  struct Case {
    std::string got;
    std::string want;
  };
  // Standard C leaves the zero flag undefined for strings, whereas here it pads on the left. With
  // "-" the padding moves to the right and is made of blanks again.
  const Case kCases[] = {
      {FormatA("%05s", "12"), "00012"},
      {FormatA("%-05s|", "12"), "12   |"},
      {FormatA("%03c", 'a'), "00a"},
      {FormatA("%06S", L"ab"), "0000ab"},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(c.want, c.got);
  EXPECT_EQ(L"000平", FormatW(L"%04s", L"平"));
}

}  // namespace
}  // namespace sysapi
