/*
 * Checks the conversions between GBK, UTF-8, UTF-16LE and wide text by comparing exact bytes in
 * both directions. Valid text has to survive a round trip, while malformed or unmappable input has
 * to come out as a replacement: "?" on the GBK side, U+FFFD for UTF-8 and UTF-16LE. The last test
 * runs the GBK converters from several threads at once.
 */
#include "platform/sysapi/encoding.h"

#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"

namespace sysapi {
namespace {

struct GbkCase {
  const char* label;
  std::string gbk;
  std::wstring wide;
};

// A hex escape swallows each hex digit after it, so the mixed literal is split around "A"; joined
// up, "\xFAA" would be read as one escape.
const GbkCase kGbkCases[] = {
    {"empty", "", L""},
    {"ascii code", "600000", L"600000"},
    {"cjk", "\xC6\xBD\xB0\xB2", L"平安"},
    {"mixed",
     "\xD6\xD0\xB9\xFA"
     "A"
     "\xB9\xC9",
     L"中国A股"},
    {"full width A", "\xA3\xC1", L"Ａ"},
    {"units", "\xCD\xF2\xD2\xDA", L"万亿"},
};

TEST(EncodingTest, GbkRoundTrips) {
  for (const GbkCase& c : kGbkCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.wide, GbkToWide(c.gbk));
    EXPECT_EQ(c.gbk, WideToGbk(c.wide));
    EXPECT_EQ(c.wide, MultiByteToWide(CP_ACP, c.gbk));
    EXPECT_EQ(c.gbk, WideToMultiByte(CP_GBK, c.wide));
  }
}

TEST(EncodingTest, UnmappableBecomesQuestionMark) {
  // U+1F600 and U+0E01 (Thai) have no GBK form; "€" (U+20AC) is 0x80 in
  // Microsoft's code page 936 but glibc's GBK may or may not hold it, so it is
  // left out.
  EXPECT_EQ("a?b?c", WideToGbk(L"a\U0001F600b\u0E01c"));
  // A lone trail byte and a cut-off lead byte decode as "?".
  EXPECT_EQ(L"?x", GbkToWide("\xFFx"));
  EXPECT_EQ(L"A?", GbkToWide("A\xC6"));
}

TEST(EncodingTest, Utf8RoundTripsAndMalformedInput) {
  const std::wstring wide = L"平安银行 €1 \U0001F600";
  std::string utf8 = WideToUtf8(wide);
  EXPECT_EQ(
      "\xE5\xB9\xB3\xE5\xAE\x89\xE9\x93\xB6\xE8\xA1\x8C \xE2\x82\xAC"
      "1 \xF0\x9F\x98\x80",
      utf8);
  EXPECT_EQ(wide, Utf8ToWide(utf8));
  struct Case {
    const char* label;
    std::string in;
    std::wstring out;
  };
  // The count of U+FFFD matters: the two overlong bytes give two, but the three-byte surrogate and
  // the four-byte value above the maximum give one each.
  const Case kBad[] = {
      {"lone continuation", "a\x80z", L"a\uFFFDz"}, {"overlong slash", "\xC0\xAF", L"\uFFFD\uFFFD"},
      {"truncated", "\xE5\xB9", L"\uFFFD"},         {"surrogate", "\xED\xA0\x80", L"\uFFFD"},
      {"above max", "\xF4\x90\x80\x80", L"\uFFFD"},
  };
  for (const Case& c : kBad) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.out, Utf8ToWide(c.in));
  }
}

TEST(EncodingTest, GbkUtf8Bridge) {
  EXPECT_EQ("\xE5\xB9\xB3\xE5\xAE\x89", GbkToUtf8("\xC6\xBD\xB0\xB2"));
  EXPECT_EQ("\xC6\xBD\xB0\xB2", Utf8ToGbk("\xE5\xB9\xB3\xE5\xAE\x89"));
}

TEST(EncodingTest, Utf16LeWithSurrogates) {
  std::wstring wide = L"A平\U0001F600";
  std::string bytes = WideToUtf16Le(wide);
  // The explicit length keeps the embedded NUL bytes. U+1F600 less 0x10000 is 0xF600, which splits
  // into D83D and DE00, stored low byte first.
  EXPECT_EQ(std::string("A\0\x73\x5E\x3D\xD8\x00\xDE", 8), bytes);
  EXPECT_EQ(wide, Utf16LeToWide(bytes));
  // A lone high surrogate and an odd trailing byte.
  EXPECT_EQ(L"\uFFFDA", Utf16LeToWide(std::string("\x3D\xD8"
                                                  "A\0"
                                                  "x",
                                                  5)));
}

TEST(EncodingTest, ConvertersArePerThread) {
  std::vector<std::thread> threads;
  // Each thread adds only to its own slot, so no lock is needed, and the slots are read after the
  // joins.
  std::vector<int> failures(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < 2000; ++i) {
        if (GbkToWide("\xC6\xBD\xB0\xB2") != L"平安" || WideToGbk(L"中国") != "\xD6\xD0\xB9\xFA")
          ++failures[t];
      }
    });
  }
  for (auto& th : threads)
    th.join();
  for (int f : failures)
    EXPECT_EQ(0, f);
}

}  // namespace
}  // namespace sysapi
