/*
 * Pins the contents and order of the text tables, so that a changed, moved or missing entry fails.
 * Two table sizes are checked at compile time; the tests then compare the entries as strings, with
 * ToVector turning a pointer table and its count into one comparable value. The seat names are GBK
 * bytes, so they are converted in both directions instead.
 */
#include "constants/name_tables.h"

#include <iterator>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/sysapi/encoding.h"

static_assert(std::size(BlockCategoryNames) == 10);
static_assert(std::size(LhbSeatTypeNames) == 6);

namespace {

// Builds strings so that EXPECT_EQ compares texts, not addresses. |count| must not exceed the
// table's length, as nothing here checks it.
std::vector<std::wstring> ToVector(const wchar_t* const* items, int count) {
  return std::vector<std::wstring>(items, items + count);
}

TEST(NameTablesTest, BlockCategoryNamesByIndex) {
  EXPECT_EQ((std::vector<std::wstring>{L"未定义", L"地域板块", L"行业板块", L"概念板块",
                                       L"风格板块", L"申万一级", L"申万二级", L"证监会一级",
                                       L"证监会二级", L"产业板块"}),
            ToVector(BlockCategoryNames, kBlockCategoryCount));
}

TEST(NameTablesTest, BlockCategoryDisplayNameShowsOnlyOneToNine) {
  struct Case {
    int category;
    const wchar_t* shown;
  };
  // Covers both edges of the shown range: 1 and 9 give names, 0 and 10 give empty text, although
  // the table has an entry at index 0.
  const Case kCases[] = {{-1, L""},        {0, L""},  {1, L"地域板块"}, {5, L"申万一级"},
                         {9, L"产业板块"}, {10, L""}, {1000, L""}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.category);
    EXPECT_EQ(std::wstring(c.shown), BlockCategoryDisplayName(c.category));
  }
}

TEST(NameTablesTest, LhbSeatTypeNamesAreGbkInRankOrder) {
  const std::vector<std::wstring> expected = {L"龙头席位", L"机构",   L"特殊席位",
                                              L"新股专家", L"敢死队", L"普通席位"};
  // Fatal, because the loop below indexes the table by the size of |expected|.
  ASSERT_EQ(expected.size(), std::size(LhbSeatTypeNames));
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(sysapi::IsAscii(LhbSeatTypeNames[i]));
    EXPECT_EQ(expected[i], sysapi::GbkToWide(LhbSeatTypeNames[i]));
    // Round trip: the bytes are exactly the GBK form of the name.
    EXPECT_EQ(sysapi::WideToGbk(expected[i]), std::string(LhbSeatTypeNames[i]));
  }
}

TEST(NameTablesTest, ListsInDisplayOrder) {
  EXPECT_EQ((std::vector<std::wstring>{L"周线", L"月线", L"季线", L"年线"}),
            ToVector(KLinePeriodNames, kKLinePeriodCount));
  EXPECT_EQ((std::vector<std::wstring>{L"4图", L"6图", L"9图", L"12图"}),
            ToVector(MultiChartLayoutNames, kMultiChartLayoutCount));
  EXPECT_EQ((std::vector<std::wstring>{L"VOL", L"潜伏", L"控盘"}),
            ToVector(TimeShareIndicatorNames, kTimeShareIndicatorCount));
  EXPECT_EQ((std::vector<std::wstring>{L"关闭当前页面", L"全部关闭"}),
            ToVector(TabCloseMenuTexts, kTabCloseMenuTextCount));
}

TEST(NameTablesTest, SingleTexts) {
  EXPECT_EQ(std::wstring(L"Auto"), kAutoServerKey);
  EXPECT_EQ(std::wstring(L"自动选择"), kAutoServerTitle);
  EXPECT_EQ(std::string("all"), kAllFilter);
  EXPECT_EQ(std::wstring(L"1"), kFlagTrue);
}

}  // namespace
