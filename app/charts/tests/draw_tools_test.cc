/*
 * Checks the drawing tool table, the lookups between ids, names and classes, and the buttons that
 * lead to the tools. Sample rows go through the lookups in both directions, and inputs outside the
 * table pin down what a miss gives. The buttons are then followed to their tools through
 * FindDrawTool.
 */
#include "app/charts/drawing/draw_tools.h"

#include <set>

#include <gtest/gtest.h>

namespace {

TEST(DrawToolsTest, TheTableHasSixtyRowsInIdOrderWithUniqueNames) {
  auto table = DrawToolTable();
  ASSERT_EQ(60u, table.size());
  std::set<std::wstring> names;
  // Ids start at 1, so row 0 must hold id 1 and row 59 id 60. A repeated name makes insert()
  // report false.
  for (size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(static_cast<int>(i + 1), table[i].id);
    EXPECT_TRUE(names.insert(table[i].name).second) << table[i].id;
  }
}

TEST(DrawToolsTest, NamesAndClassesOfSampleRows) {
  struct Case {
    int id;
    const wchar_t* name;
    DrawClass cls;
  };
  const Case kCases[] = {
      {1, L"ot1_hline", DrawClass::kHVLine},
      {3, L"ot1_goldenEx", DrawClass::kGoldenRatioEx},
      {7, L"ot1_box", DrawClass::kNone},
      {15, L"ot2_fibonacci", DrawClass::kCycle},
      {24, L"ot3_palisades", DrawClass::kParallel},
      {27, L"ot3_goldenArc", DrawClass::kNone},
      {34, L"ot5_gann", DrawClass::kGannLine},
      {42, L"ot7_parallelogram", DrawClass::kTriangle},
      {54, L"ot9_text", DrawClass::kText},
      {56, L"ot9_arrowDown", DrawClass::kImage},
      {58, L"ot9_arrowDouble", DrawClass::kLine},
      {59, L"ot9_polygonal", DrawClass::kPolygonal},
      {60, L"ot9_priceLable", DrawClass::kNone},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    std::wstring name;
    EXPECT_TRUE(ToolIdToName(c.id, &name));
    EXPECT_EQ(c.name, name);
    EXPECT_EQ(c.cls, ToolClass(c.id));
    EXPECT_EQ(c.id, ToolNameToId(c.name));
  }
}

TEST(DrawToolsTest, LookupsIgnoreCaseAndMissOutsideTheTable) {
  EXPECT_EQ(3, ToolNameToId(L"OT1_GOLDENEX"));
  // A miss by name gives 0, which is no row's id. One extra letter is enough, so a prefix does not
  // match.
  EXPECT_EQ(0, ToolNameToId(L"ot1_goldenExx"));
  EXPECT_EQ(0, ToolNameToId(L""));
  std::wstring name = L"kept";
  EXPECT_TRUE(ToolIdToName(61, &name));  // Writes nothing, still succeeds.
  EXPECT_EQ(L"kept", name);
  EXPECT_TRUE(ToolIdToName(0, &name));
  EXPECT_EQ(DrawClass::kNone, ToolClass(-5));
}

TEST(DrawToolsTest, ToolButtonsNameTheirGroupAndLeadToTools) {
  auto buttons = DrawToolButtons();
  ASSERT_EQ(39u, buttons.size());
  for (const DrawToolButton& b : buttons) {
    SCOPED_TRACE(std::wstring(b.name));
    // The third character of a name is its group digit: "tb7_yx" gives '7' - '0' = 7, and its
    // tool's name must give 7 too.
    EXPECT_EQ(b.group, b.name[2] - L'0');
    ASSERT_NE(nullptr, FindDrawTool(b.tool_id));
    EXPECT_EQ(b.group, FindDrawTool(b.tool_id)->name[2] - L'0');
  }
  EXPECT_EQ(44, FindDrawToolButton(L"TB7_YX")->tool_id);
  EXPECT_EQ(nullptr, FindDrawToolButton(L"tb4_x"));
  const wchar_t* kDefaults[10] = {nullptr,    L"tb1_spx",  L"tb2_czx", L"tb3_zx", nullptr,
                                  L"tb5_sdx", L"tb6_wtmd", L"tb7_jx",  nullptr,   L"tb9_wzgj"};
  for (int g = 0; g <= 10; ++g) {
    // Groups 0 and 10 lie outside 1 to 9. The range test comes before the indexing because
    // kDefaults has no element 10.
    const wchar_t* expected = g >= 1 && g <= 9 ? kDefaults[g] : nullptr;
    if (expected)
      EXPECT_STREQ(expected, DefaultGroupButton(g));
    else
      EXPECT_EQ(nullptr, DefaultGroupButton(g));
  }
}

}  // namespace
