#include "base/miscutil_text.h"

#include <string>
#include <vector>

#include "base/time_format.h"
#include "gtest/gtest.h"

namespace {

using Pieces = std::vector<std::string>;

TEST(MiscutilTextTest, GbkRoundTrips) {
  struct Case {
    const char* label;
    std::string gbk;
    std::wstring wide;
  };
  const Case kCases[] = {
      {"ascii", "600000", L"600000"},
      {"cjk", "\xC6\xBD\xB0\xB2\xD2\xF8\xD0\xD0", L"平安银行"},
      {"mixed", "ST\xD6\xD0\xB9\xFA 01", L"ST中国 01"},
      {"full-width", "\xA3\xC1\xA3\xB1", L"Ａ１"},
      {"empty", "", L""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.wide, miscutil::AnsiToWide(c.gbk.c_str()));
    EXPECT_EQ(c.gbk, miscutil::WideToAnsi(c.wide.c_str()));
    const std::string utf8 = miscutil::WideToUtf8(c.wide.c_str());
    EXPECT_EQ(c.wide, miscutil::Utf8ToWide(utf8));
    EXPECT_EQ(utf8, miscutil::GbkToUtf8(c.gbk));
    EXPECT_EQ(c.gbk, miscutil::Utf8ToGbk(utf8));
  }
}

TEST(MiscutilTextTest, UnmappableCharactersBecomeQuestionMarks) {
  // An emoji and a Hangul syllable have no GBK form.
  EXPECT_EQ("a?b", miscutil::WideToAnsi(L"a\U0001F600b"));
  EXPECT_EQ("?\xD6\xD0", miscutil::Utf8ToGbk("\xEA\xB0\x80\xE4\xB8\xAD"));
  // A lead byte without its trail byte cannot be decoded.
  const std::wstring cut = miscutil::AnsiToWide("A\xD6");
  EXPECT_EQ(L"A?", cut);
}

TEST(MiscutilTextTest, NullAndNulHandling) {
  EXPECT_EQ("", miscutil::WideToUtf8(nullptr));
  EXPECT_EQ(L"", miscutil::AnsiToWide(nullptr));
  EXPECT_EQ("", miscutil::WideToAnsi(nullptr));
  // String forms convert up to their first NUL.
  EXPECT_EQ(L"ab", miscutil::Utf8ToWide(std::string("ab\0cd", 5)));
  EXPECT_EQ("ab", miscutil::GbkToUtf8(std::string("ab\0cd", 5)));
  EXPECT_EQ("ab", miscutil::Utf8ToGbk(std::string("ab\0cd", 5)));
  EXPECT_TRUE(miscutil::IsEmptyText(nullptr));
  EXPECT_TRUE(miscutil::IsEmptyText(""));
  EXPECT_FALSE(miscutil::IsEmptyText(" "));
}

TEST(MiscutilTextTest, SplitTable) {
  struct Case {
    const char* text;
    const char* delimiter;
    bool skip_empty;
    Pieces pieces;
  };
  const Case kCases[] = {
      {"a,,b", ",", true, {"a", "b"}}, {"a,,b", ",", false, {"a", "", "b"}},
      {"a,", ",", false, {"a", ""}},   {"a,", ",", true, {"a"}},
      {"", ",", false, {""}},          {"", ",", true, {}},
      {",a", ",", false, {"", "a"}},   {"a||b|c", "||", false, {"a", "b|c"}},
      {"abc", ",", false, {"abc"}},    {"abc", "", false, {"abc"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.text << " / " << c.delimiter << " / " << c.skip_empty);
    EXPECT_EQ(c.pieces, miscutil::SplitString(c.text, c.delimiter, c.skip_empty));
    // The wide twin splits the same way.
    std::vector<std::wstring> wide_expected;
    for (const std::string& p : c.pieces)
      wide_expected.emplace_back(p.begin(), p.end());
    const std::string text = c.text, delim = c.delimiter;
    EXPECT_EQ(wide_expected,
              miscutil::SplitWString(std::wstring(text.begin(), text.end()),
                                     std::wstring(delim.begin(), delim.end()), c.skip_empty));
  }
}

TEST(MiscutilTextTest, SplitToArrayAppendsNonEmptyPieces) {
  std::vector<std::wstring> pieces = {L"keep"};
  miscutil::SplitToArray(L"600000;;000001;", L";", &pieces);
  EXPECT_EQ((std::vector<std::wstring>{L"keep", L"600000", L"000001"}), pieces);
  // The delimiter is read up to its first NUL.
  pieces.clear();
  miscutil::SplitToArray(L"a;b", std::wstring(L";\0x", 3), &pieces);
  EXPECT_EQ((std::vector<std::wstring>{L"a", L"b"}), pieces);
}

TEST(MiscutilTextTest, ReplaceAndEraseTable) {
  struct Case {
    const char* text;
    const char* pattern;
    const char* replacement;
    const char* replaced;
    const char* erased;
  };
  const Case kCases[] = {
      {"aa", "a", "aa", "aaaa", ""},  // Replacements are not scanned again.
      {"aabb", "ab", "", "ab", ""},   // Erasing repeats from the start.
      {"xabcabx", "ab", "-", "x-c-x", "xcx"},
      {"abc", "zz", "y", "abc", "abc"},
      {"", "a", "b", "", ""},
      {"abc", "", "y", "abc", "abc"},
      {"aaab", "aab", "", "a", "a"},
      {"aaabbb", "ab", "X", "aaXbb", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.text << " / " << c.pattern);
    EXPECT_EQ(c.replaced, miscutil::ReplaceAllText(c.text, c.pattern, c.replacement));
    EXPECT_EQ(c.erased, miscutil::EraseAll(c.text, c.pattern));
    const std::string t = c.text, p = c.pattern, r = c.replacement, rep = c.replaced, er = c.erased;
    const std::wstring wt(t.begin(), t.end()), wp(p.begin(), p.end()), wr(r.begin(), r.end());
    EXPECT_EQ(std::wstring(rep.begin(), rep.end()), miscutil::ReplaceAllTextW(wt, wp, wr));
    EXPECT_EQ(std::wstring(er.begin(), er.end()), miscutil::EraseAllW(wt, wp));
  }
  EXPECT_EQ("abc", miscutil::RemoveLineBreaks("a\r\nb\nc\r"));
}

TEST(MiscutilTextTest, DigitFilters) {
  EXPECT_EQ(L"MA", miscutil::FilterWString(L"MA10"));
  EXPECT_EQ(L"KDJ", miscutil::FilterWString(L"KDJ9"));
  EXPECT_EQ(L"均线", miscutil::FilterWString(L"均线5"));
  EXPECT_TRUE(miscutil::ContainsDigit(L"MA5"));
  EXPECT_FALSE(miscutil::ContainsDigit(L"平安"));
  EXPECT_FALSE(miscutil::ContainsDigit(L"１"));  // Full-width digits are not digits here.
}

TEST(MiscutilTextTest, ToHalfWidthMapsFullWidthForms) {
  std::wstring text = L"ＡＢｃ１２３　＋－（）平安，￥";
  EXPECT_TRUE(miscutil::ToHalfWidth(&text));
  EXPECT_EQ(L"ABc123 +-()平安,\x00A5", text);
  std::wstring plain = L"600000 平安";
  EXPECT_TRUE(miscutil::ToHalfWidth(&plain));
  EXPECT_EQ(L"600000 平安", plain);
  EXPECT_FALSE(miscutil::ToHalfWidth(nullptr));
}

TEST(AppendDateParamTest, AddsTodayOnce) {
  const std::wstring today = std::to_wstring(miscutil::TodayYmd());
  struct Case {
    std::wstring url;
    std::wstring expected;
  };
  const Case kCases[] = {
      {L"http://h/p", L"http://h/p?date=" + today},
      {L"http://h/p?a=1", L"http://h/p?a=1&date=" + today},
      {L"http://h/p?date=20200101", L"http://h/p?date=20200101"},
      {L"about:blank", L"about:blank"},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(c.expected, miscutil::AppendDateParam(c.url));
}

}  // namespace
