/*
 * Checks how security names become pinyin initials and full spellings, and checks the tables
 * behind them. The first tests run PyNameMgrImpl on small fixture tables or on resources supplied
 * by a lambda, and follow a name through the table look-up, the combining of readings and the
 * caches. Tables load on the first name that needs them, and Save and Load carry cached spellings
 * through data/py.map. The later tests parse the linked tables line by line, use them on real
 * names and compare them with the generated files.
 */
#include "app/keyboard/py_name_mgr.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "app/keyboard/pinyin_resources.h"
#include "app/keyboard/tests/test_util.h"
#include "gtest/gtest.h"
#include "platform/sysapi/encoding.h"

namespace {

using keyboard_test::MakeFixtureNames;

// The telling names of the pinyin tables, over the tables' telling rows.
TEST(PyNameMgrTest, SpellingsOfTellingNames) {
  // drop asks for a leading mark such as XD, XR, DR or N to be left out of the spelling. Both
  // expected texts are lists joined by single spaces, one item per combination of readings.
  struct Case {
    const wchar_t* name;
    bool drop;
    const wchar_t* initials;
    const wchar_t* full;
  };
  // With several readings the last character varies fastest: 行 (H X) and 长 (C Z) give HC HZ XC XZ.
  // A character without initials ends that spelling, so X丆Y gives X, while the full form goes on
  // to XmoY. U+9FA5 is merely skipped in both. Spaces vanish and full-width capitals become plain
  // ones.
  const Case kCases[] = {
      {L"行长", false, L"HC HZ XC XZ",
       L"xingzhang xingchang hangzhang hangchang hengzhang hengchang"},
      {L"长城汽车", false, L"CCQC ZCQC",
       L"zhangchengqiche zhangchengqiju changchengqiche changchengqiju"},
      {L"*ST康美", false, L"*STKM", L"*STkangmei"},
      {L"ＡＢＣ银行", false, L"ABCYH ABCYX", L"ABCyinxing ABCyinhang ABCyinheng"},
      {L"万 科Ａ", false, L"WKA", L"wankeA"},
      {L"XD招商银", true, L"ZSY", L"zhaoshangyin"},
      {L"XD招商银", false, L"XDZSY", L"XDzhaoshangyin"},
      {L"X丆Y", false, L"X", L"XmoY"},
      {L"\u9FA5A", false, L"A", L"A"},
      {L"濔", false, L"L M N Z", L"mi ni"},
      {L"N", true, L"", L""},
      {L"N中国", true, L"ZG", L"zhongguo"},
      {L"DR中国", true, L"ZG", L"zhongguo"},
      {L"XR平安", true, L"PA", L"pingan"},
      {L"中国平安", false, L"ZGPA", L"zhongguopingan"},
      {L"ｂ中", false, L"Z", L"zhong"},  // Full-width lower case is skipped.
      {L"a-b", false, L"A-B", L"A-B"},
      {L"", false, L"", L""},
  };
  auto names = MakeFixtureNames();
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << sysapi::WideToUtf8(c.name) << " drop=" << c.drop);
    EXPECT_EQ(names->GetPyName(c.name, c.drop), c.initials);
    EXPECT_EQ(names->GetFullPyName(c.name, c.drop), c.full);
  }
  // A null name is accepted and gives an empty text, with or without drop.
  EXPECT_EQ(names->GetPyName(nullptr, false), L"");
  EXPECT_EQ(names->GetFullPyName(nullptr, true), L"");
}

TEST(PyNameMgrTest, TablesFillOnFirstMissAndEmptyTextsAreNotCached) {
  auto names = MakeFixtureNames();
  EXPECT_FALSE(names->initials_loaded());
  EXPECT_EQ(names->GetPyName(L"", false), L"");
  // Dropping the N leaves nothing to spell, so like the empty name it needs no table and takes no
  // place in the cache.
  EXPECT_EQ(names->GetPyName(L"N", true), L"");
  EXPECT_FALSE(names->initials_loaded());
  EXPECT_EQ(names->initials_cache_size(), 0u);
  EXPECT_EQ(names->GetPyName(L"一", false), L"Y");
  EXPECT_TRUE(names->initials_loaded());
  // The two tables load separately; asking for initials does not load the full readings.
  EXPECT_FALSE(names->full_loaded());
  EXPECT_EQ(names->initials_cache_size(), 1u);
  EXPECT_EQ(names->GetPyName(L"一", false), L"Y");
  // The repeated name is answered without a second entry.
  EXPECT_EQ(names->initials_cache_size(), 1u);
}

TEST(PyNameMgrTest, MissingResourcesLeaveOnlyLatinSpellings) {
  PyNameMgrImpl names([](int) { return std::string_view(); }, L"/nonexistent/");
  // Without a row for 中 the initials stop there and lose the C, while the full spelling skips both
  // characters and keeps it.
  EXPECT_EQ(names.GetPyName(L"AB中国C", false), L"AB");
  EXPECT_EQ(names.GetFullPyName(L"AB中国C", false), L"ABC");
  // A table counts as loaded even when its resource held nothing.
  EXPECT_TRUE(names.initials_loaded());
  EXPECT_TRUE(names.full_loaded());
}

TEST(PyNameMgrTest, LettersBeyondTheFourthAndReadingsBeyondTheFifthAreDropped) {
  PyNameMgrImpl names(
      [](int id) -> std::string_view {
        // Static, because the returned string_view only points at the bytes and they must outlive
        // the call.
        static const std::string i = keyboard_test::Utf16Resource({L"一ABCDE"});
        static const std::string f = keyboard_test::Utf16Resource({L"一a b c d e f"});
        return id == PyNameMgrImpl::kInitialsResource ? i : f;
      },
      L"/nonexistent/");
  // Of the letters ABCDE four remain, and of the six readings a to f the first five.
  EXPECT_EQ(names.GetPyName(L"一", false), L"A B C D");
  EXPECT_EQ(names.GetFullPyName(L"一", false), L"a b c d e");
}

// A name of many multi-reading characters used to multiply its spellings
// without bound; the list stops at 256, the first ones in table order.
TEST(PyNameMgrTest, SpellingsStopAt256InTableOrder) {
  auto names = MakeFixtureNames();
  // Unlimited, these nine characters would give 512 initials and 19683 full spellings, both well
  // over the limit.
  const std::wstring name = L"行行行行行行行行行";  // 2^9 initials, 3^9 full spellings.
  std::wstringstream in(names->GetPyName(name.c_str(), false));
  std::vector<std::wstring> initials;
  for (std::wstring w; in >> w;)
    initials.push_back(w);
  ASSERT_EQ(initials.size(), PyNameMgr::kMaxSpellings);
  // Every spelling of the full order begins with H for the first 256.
  for (size_t i = 0; i < initials.size(); ++i) {
    // The index written in nine binary digits is the spelling, with 0 for H and 1 for X. Index 5
    // is 000000101, which gives HHHHHHXHX. Below 256 the top digit is 0, hence the leading H.
    std::wstring expect;
    for (int bit = 8; bit >= 0; --bit)
      expect.push_back((i >> bit) & 1 ? L'X' : L'H');
    ASSERT_EQ(initials[i], expect) << i;
  }
  std::wstringstream fin(names->GetFullPyName(name.c_str(), false));
  std::vector<std::wstring> full;
  for (std::wstring w; fin >> w;)
    full.push_back(w);
  ASSERT_EQ(full.size(), PyNameMgr::kMaxSpellings);
  // The full readings keep the table's order, xing hang heng, so index 0 is xing throughout.
  EXPECT_EQ(full.front(), L"xingxingxingxingxingxingxingxingxing");
  // Index 255 in base 3 over nine places: 000100110 → xing×3, hang, xing×2,
  // hang, hang, xing.
  EXPECT_EQ(full.back(), L"xingxingxinghangxingxinghanghangxing");
}

TEST(PyNameMgrTest, NoSpaceNameCachesOnlyChangedForms) {
  auto names = MakeFixtureNames();
  const std::wstring plain = L"平安银行";
  // For a name that needs no change, false gives null and true gives back the caller's own
  // characters. That pointer is valid only as long as plain is.
  EXPECT_EQ(names->GetNoSpaceName(plain, false), nullptr);
  EXPECT_EQ(names->GetNoSpaceName(plain, true), plain.c_str());
  EXPECT_EQ(names->no_space_cache_size(), 0u);
  EXPECT_EQ(names->GetNoSpaceName(plain, false), nullptr);

  const std::wstring spaced = L"万 科Ａ";
  const wchar_t* form = names->GetNoSpaceName(spaced, true);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(std::wstring(form), L"万科A");
  EXPECT_EQ(names->no_space_cache_size(), 1u);
  // A form that differs from the name is returned with false as well.
  EXPECT_EQ(std::wstring(names->GetNoSpaceName(spaced, false)), L"万科A");

  std::wstring wide = L"ＴＣＬ　科技";
  // Converts in place. The wide space becomes an ordinary one and is not removed, unlike in
  // GetNoSpaceName.
  EXPECT_EQ(names->MakeHalfWidth(&wide), 1);
  EXPECT_EQ(wide, L"TCL 科技");
}

TEST(PyNameMgrTest, SaveWritesGbkPairsInKeyOrderAndLoadReadsThem) {
  keyboard_test::TempDir dir;
  std::filesystem::create_directories(dir.path() + "/data");
  {
    auto names = MakeFixtureNames(dir.wpath() + L"/");
    // Asked for in the opposite order to the one expected in the file, so the check below proves
    // that Save sorts.
    names->GetPyName(L"平安", false);
    names->GetPyName(L"中国", false);
    names->GetNoSpaceName(L"万 科", true);
    names->Save();
  }
  std::ifstream in(dir.path() + "/data/py.map", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Key order of the wide names: 中 (U+4E2D) before 平 (U+5E73).
  EXPECT_EQ(bytes, sysapi::WideToGbk(L"中国\r\nZG\r\n平安\r\nPA\r\n"));

  // A lone trailing line is ignored; entries of the file replace cached ones.
  {
    std::ofstream out(dir.path() + "/data/py.map", std::ios::binary | std::ios::trunc);
    out << sysapi::WideToGbk(L"中国\r\nQQ\r\n孤单\r\n");
  }
  auto names = MakeFixtureNames(dir.wpath() + L"/");
  // Asked before Load so that ZG from the table is already cached and the file's QQ has something
  // to replace.
  EXPECT_EQ(names->GetPyName(L"中国", false), L"ZG");
  names->Load();
  EXPECT_EQ(names->GetPyName(L"中国", false), L"QQ");
  // Still one entry: QQ took the place of ZG, and the lone last line added nothing.
  EXPECT_EQ(names->initials_cache_size(), 1u);
  EXPECT_EQ(std::wstring(names->GetNoSpaceName(L"万 科", false)), L"万科");
}

// ---- The generated tables ----

struct ResourceLines {
  std::vector<std::wstring> lines;
};

// Splits a table into lines and checks the framing: a byte order mark first, LF only, and a line
// end after the last row. It uses EXPECT because the ASSERT macros cannot be used in a function
// that returns a value.
ResourceLines Parse(std::string_view bytes) {
  ResourceLines r;
  std::wstring text = sysapi::Utf16LeToWide(bytes);
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(text.front(), 0xFEFF);
  EXPECT_EQ(text.find(L'\r'), std::wstring::npos);
  EXPECT_EQ(text.back(), L'\n');
  // Skips the byte order mark. The closing LF is what guarantees that each find below succeeds.
  size_t start = 1;
  while (start < text.size()) {
    size_t lf = text.find(L'\n', start);
    r.lines.push_back(text.substr(start, lf - start));
    start = lf + 1;
  }
  return r;
}

TEST(PinyinResourcesTest, InitialsTableFormat) {
  ResourceLines r = Parse(keyboard::PinyinResource(105));
  ASSERT_GT(r.lines.size(), 18000u);
  wchar_t last = 0;
  std::map<std::wstring, std::wstring> rows;
  for (const std::wstring& line : r.lines) {
    ASSERT_GE(line.size(), 2u);
    ASSERT_GE(line[0], 0x4E00);
    ASSERT_LE(line[0], 0x9FA5);
    // Strictly rising characters mean that the rows are sorted and no character has two.
    ASSERT_GT(line[0], last);
    last = line[0];
    std::wstring letters = line.substr(1);
    ASSERT_LE(letters.size(), 4u);
    for (size_t i = 0; i < letters.size(); ++i) {
      ASSERT_TRUE(letters[i] >= L'A' && letters[i] <= L'Z');
      if (i) {
        ASSERT_LT(letters[i - 1], letters[i]);  // Distinct, sorted.
      }
    }
    rows[line.substr(0, 1)] = letters;
  }
  EXPECT_EQ(rows[L"一"], L"Y");
  EXPECT_EQ(rows[L"丁"], L"DZ");
  EXPECT_EQ(rows[L"乐"], L"LY");
  EXPECT_EQ(rows[L"会"], L"HK");
  EXPECT_EQ(rows[L"行"], L"HX");
  EXPECT_EQ(rows[L"长"], L"CZ");
  // The id between the two tables has no resource and gives an empty view.
  EXPECT_EQ(keyboard::PinyinResource(106), std::string_view());
}

TEST(PinyinResourcesTest, FullPinyinTableFormat) {
  ResourceLines r = Parse(keyboard::PinyinResource(107));
  ASSERT_EQ(r.lines.size(), 20902u);  // U+4E00 to U+9FA5, no gaps.
  std::map<std::wstring, std::wstring> rows;
  size_t multi = 0;
  for (size_t i = 0; i < r.lines.size(); ++i) {
    const std::wstring& line = r.lines[i];
    // Row i belongs to U+4E00 + i, so a row's position alone tells its character.
    ASSERT_EQ(line[0], static_cast<wchar_t>(0x4E00 + i));
    std::wstring readings = line.substr(1);
    ASSERT_EQ(readings.find(L"  "), std::wstring::npos);
    std::wstringstream in(readings);
    std::set<std::wstring> seen;
    size_t count = 0;
    for (std::wstring w; in >> w; ++count) {
      for (wchar_t c : w)
        ASSERT_TRUE(c >= L'a' && c <= L'z') << sysapi::WideToUtf8(line);
      // A repeated reading would produce the same spelling twice when names are combined.
      ASSERT_TRUE(seen.insert(w).second) << "repeated reading in " << sysapi::WideToUtf8(line);
    }
    // Only characters with two or more readings count; the total is held to a range below, not to
    // an exact number.
    if (count >= 2)
      ++multi;
    rows[line.substr(0, 1)] = readings;
  }
  EXPECT_EQ(rows[L"一"], L"yi");
  EXPECT_EQ(rows[L"乐"], L"le yue");
  EXPECT_EQ(rows[L"行"], L"xing hang heng");
  EXPECT_EQ(rows[L"长"], L"zhang chang");
  EXPECT_EQ(rows[L"参"], L"can cen shen");
  EXPECT_EQ(rows[L"绿"], L"lv lu");  // ü is written v.
  EXPECT_GT(multi, 700u);
  EXPECT_LT(multi, 950u);
}

TEST(PinyinResourcesTest, LinkedTablesSpellSecurityNames) {
  PyNameMgrImpl names(&keyboard::PinyinResource, L"/nonexistent/");
  EXPECT_EQ(names.GetPyName(L"中国平安", false), L"ZGPA");
  EXPECT_EQ(names.GetFullPyName(L"中国平安", false), L"zhongguopingan");
  EXPECT_EQ(names.GetPyName(L"自选股", false), L"ZXG");
  EXPECT_EQ(names.GetPyName(L"上证分时图", false), L"SZFST");
  // 上 and 深 both begin with S, so two different names share the same initials.
  EXPECT_EQ(names.GetPyName(L"深证分时图", false), L"SZFST");
}

// The generated files are written the same by every run of the generator.
TEST(PinyinResourcesTest, LinkedTablesEqualTheGeneratedFiles) {
  // Read in binary so that the bytes compare exactly. A file that cannot be opened reads as empty
  // and fails the comparison, since the linked tables have content.
  auto read = [](const char* name) {
    std::ifstream in(std::string(VSKA_PINYIN_DIR) + "/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  EXPECT_EQ(read("pinyin_initials.bin"), keyboard::PinyinResource(105));
  EXPECT_EQ(read("pinyin_full.bin"), keyboard::PinyinResource(107));
}

}  // namespace
