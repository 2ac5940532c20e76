#include "constants/grid_column_table.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <type_traits>
#include <vector>

#include "gtest/gtest.h"

static_assert(std::size(GridColumnTable) == 219);
static_assert(std::is_copy_constructible_v<GridColumnDef>);

namespace {

constexpr uint32_t kL = 0x24;
constexpr uint32_t kR = 0x26;
constexpr uint32_t kC = 0x25;
constexpr uint32_t kE = 0x8024;
constexpr uint32_t kW = 0x2010;

TEST(GridColumnTableTest, EveryEntryIsIndexedByItsIdWithEmptyKeyAndDefaultColour) {
  for (int i = 0; i < kGridColumnCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(i, GridColumnTable[i].id);
    EXPECT_GT(GridColumnTable[i].width, 0);
    EXPECT_TRUE(GridColumnTable[i].key.empty());
    EXPECT_EQ(0u, GridColumnTable[i].text_color);
  }
}

TEST(GridColumnTableTest, FullRows) {
  struct Case {
    int id;
    int width;
    uint32_t format;
    const wchar_t* title;
  };
  const Case kCases[] = {
      {0, 90, kL, L"代码"},
      {1, 90, kL, L"名称"},
      {2, 85, kR, L"涨幅"},
      {11, 130, kR, L"10日主力净买"},
      {15, 150, kR, L"10日主力净买占比"},
      {20, 85, kR, L"市盈率(动)"},
      {71, 185, kR, L"几天几板"},
      {92, 110, kL, L"日期"},
      {93, 400, kL, L"上榜类型"},
      {97, 210, kE, L"行业分类"},
      // A full-width bracket pair in the title.
      {98, 240, kE, L"概念分类（右键查看全部）"},
      {127, 900, kL, L"风险项"},
      {137, 238, kE, L"股东名称"},
      {138, 160, kC, L"近两年操作股票数"},
      {143, 100, kW, L"披露后90日平均涨跌"},
      {144, 100, kW, L"披露后90日上涨成功率"},
      {170, 93, kC, L"开始日期"},
      {172, 110, kC, L"3日最高收益%"},
      {191, 200, kL, L"所属题材(右键查看全部)"},
      {203, 110, kR, L"营业总收入同比增长率"},
      {211, 90, kR, L"板块"},
      {215, 180, kR, L"最近加入时间"},
      {217, 50, kC, L""},
      {218, 44, kC, L"序号"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    const GridColumnDef& def = GridColumnTable[c.id];
    EXPECT_EQ(c.id, def.id);
    EXPECT_EQ(c.width, def.width);
    EXPECT_EQ(c.format, def.format);
    EXPECT_EQ(std::wstring(c.title), def.title);
    EXPECT_TRUE(def.key.empty());
    EXPECT_EQ(0u, def.text_color);
  }
}

TEST(GridColumnTableTest, FormatAndWidthCounts) {
  std::map<uint32_t, int> count_by_format;
  std::map<uint32_t, int> width_by_format;
  std::map<uint32_t, std::vector<int>> ids_by_format;
  std::map<int, int> count_by_width;
  std::set<std::wstring> titles;
  int total_width = 0;
  for (const GridColumnDef& def : GridColumnTable) {
    ++count_by_format[def.format];
    width_by_format[def.format] += def.width;
    ids_by_format[def.format].push_back(def.id);
    ++count_by_width[def.width];
    titles.insert(def.title);
    total_width += def.width;
  }
  EXPECT_EQ((std::map<uint32_t, int>{{kL, 52}, {kR, 142}, {kC, 20}, {kE, 3}, {kW, 2}}),
            count_by_format);
  // Width sums per format catch a single mistyped width.
  EXPECT_EQ((std::map<uint32_t, int>{{kL, 7779}, {kR, 14620}, {kC, 2170}, {kE, 688}, {kW, 200}}),
            width_by_format);
  EXPECT_EQ(25457, total_width);
  EXPECT_EQ((std::vector<int>{138, 139, 142, 145, 169, 170, 171, 172, 173, 174,
                              175, 176, 177, 192, 193, 194, 195, 196, 217, 218}),
            ids_by_format[kC]);
  EXPECT_EQ((std::vector<int>{97, 98, 137}), ids_by_format[kE]);
  EXPECT_EQ((std::vector<int>{143, 144}), ids_by_format[kW]);

  const auto most_common =
      std::max_element(count_by_width.begin(), count_by_width.end(),
                       [](const auto& a, const auto& b) { return a.second < b.second; });
  EXPECT_EQ(110, most_common->first);
  EXPECT_EQ(88, most_common->second);
  // No two columns share a title.
  EXPECT_EQ(219u, titles.size());
}

TEST(GridColumnDefTest, ConstructionLeavesKeyEmptyAndCopiesAreIndependent) {
  const GridColumnDef made(5, 120, kR, L"成交量");
  EXPECT_EQ(5, made.id);
  EXPECT_EQ(120, made.width);
  EXPECT_EQ(kR, made.format);
  EXPECT_EQ(L"成交量", made.title);
  EXPECT_TRUE(made.key.empty());
  EXPECT_EQ(0u, made.text_color);

  // Grid models copy an entry and set their own key and title.
  GridColumnDef copy = GridColumnTable[2];
  copy.key = L"HS02-ZDF";
  copy.title = L"changed";
  EXPECT_TRUE(GridColumnTable[2].key.empty());
  EXPECT_EQ(L"涨幅", GridColumnTable[2].title);
}

}  // namespace
