/*
 * Holds two constant tables and the lookups over them. The first ties a tool id to its name and
 * shape class; the second ties a tool bar button to its group and tool id. A button click can thus
 * go from button name to tool id through FindDrawToolButton and on to a class through ToolClass,
 * while names and ids convert both ways through ToolIdToName and ToolNameToId. Nothing here
 * changes at run time, so the spans and row pointers handed out stay valid for the whole program.
 */
#include "app/charts/drawing/draw_tools.h"

#include <cwctype>

namespace {

using C = DrawClass;

// FindDrawTool indexes this table by id - 1, so a row's position must match its id; a row inserted
// in the middle would shift every later lookup. Rows with kNone still convert between name and id.
constexpr DrawToolInfo kTools[] = {
    {1, L"ot1_hline", C::kHVLine},
    {2, L"ot1_golden", C::kGoldenRatio},
    {3, L"ot1_goldenEx", C::kGoldenRatioEx},
    {4, L"ot1_forecast", C::kForecast},
    {5, L"ot1_percent", C::kGoldenRatio},
    {6, L"ot1_scales", C::kScale},
    {7, L"ot1_box", C::kNone},
    {8, L"ot1_grid", C::kGrid},
    {9, L"ot1_ruler", C::kRuler},
    {10, L"ot2_vline", C::kHVLine},
    {11, L"ot2_cycle", C::kCycle},
    {12, L"ot2_cycleHand", C::kNone},
    {13, L"ot2_goldenTime", C::kGoldenTime},
    {14, L"ot2_goldenTimeEx", C::kGoldenTime},
    {15, L"ot2_fibonacci", C::kCycle},
    {16, L"ot2_spirals", C::kNone},
    {17, L"ot2_gann24", C::kNone},
    {18, L"ot2_gann60", C::kNone},
    {19, L"ot2_ruler", C::kRuler},
    {20, L"ot3_line", C::kLine},
    {21, L"ot3_segment", C::kLine},
    {22, L"ot3_ray", C::kLine},
    {23, L"ot3_parallel", C::kParallel},
    {24, L"ot3_palisades", C::kParallel},
    {25, L"ot3_channelRegress", C::kNone},
    {26, L"ot3_gannGrid", C::kGrid},
    {27, L"ot3_goldenArc", C::kNone},
    {28, L"ot4_speedUp", C::kNone},
    {29, L"ot4_index", C::kNone},
    {30, L"ot4_parabola", C::kNone},
    {31, L"ot4_sin", C::kNone},
    {32, L"ot5_resistance", C::kGannLine},
    {33, L"ot5_goldenSector", C::kGannLine},
    {34, L"ot5_gann", C::kGannLine},
    {35, L"ot6_mw", C::kPolygonal},
    {36, L"ot6_shoulder", C::kPolygonal},
    {37, L"ot6_polygonal3", C::kPolygonal},
    {38, L"ot6_polygonal5", C::kPolygonal},
    {39, L"ot6_polygonal8", C::kPolygonal},
    {40, L"ot6_arc", C::kNone},
    {41, L"ot7_rect", C::kRect},
    {42, L"ot7_parallelogram", C::kTriangle},
    {43, L"ot7_triangle", C::kTriangle},
    {44, L"ot7_circle", C::kRect},
    {45, L"ot7_ellipses", C::kRect},
    {46, L"ot8_channel", C::kNone},
    {47, L"ot8_costsTrend", C::kNone},
    {48, L"ot8_fit30", C::kNone},
    {49, L"ot8_fit60", C::kNone},
    {50, L"ot8_fit", C::kNone},
    {51, L"ot8_2fit30", C::kNone},
    {52, L"ot8_2fit60", C::kNone},
    {53, L"ot8_2fit", C::kNone},
    {54, L"ot9_text", C::kText},
    {55, L"ot9_arrowUp", C::kImage},
    {56, L"ot9_arrowDown", C::kImage},
    {57, L"ot9_arrow", C::kLine},
    {58, L"ot9_arrowDouble", C::kLine},
    {59, L"ot9_polygonal", C::kPolygonal},
    {60, L"ot9_priceLable", C::kNone},
};
// Catches a lost or extra row, but not two rows that changed places.
static_assert(std::size(kTools) == 60);

// The last number of a row is an id in kTools: "tb7_pxsbx" gives 42, which is "ot7_parallelogram"
// of class kTriangle.
constexpr DrawToolButton kButtons[] = {
    {L"tb1_spx", 1, 1},    {L"tb1_hjfgx", 1, 2},    {L"tb1_kzhjfgx", 1, 3},
    {L"tb1_hjycx", 1, 4},  {L"tb1_bfbx", 1, 5},     {L"tb1_yjx", 1, 6},
    {L"tb1_skwg", 1, 8},   {L"tb1_fdc", 1, 9},      {L"tb2_czx", 2, 10},
    {L"tb2_zqx", 2, 11},   {L"tb2_sjhjfgx", 2, 13}, {L"tb2_kzsjhjfgx", 2, 14},
    {L"tb2_smszx", 2, 15}, {L"tb3_zx", 3, 20},      {L"tb3_zxd", 3, 21},
    {L"tb3_sx", 3, 22},    {L"tb3_pxx", 3, 23},     {L"tb3_sxx", 3, 24},
    {L"tb3_jewg", 3, 26},  {L"tb3_hxhjfgx", 3, 27}, {L"tb5_sdx", 5, 32},
    {L"tb5_hjsxx", 5, 33}, {L"tb5_jex", 5, 34},     {L"tb6_wtmd", 6, 35},
    {L"tb6_tjx", 6, 36},   {L"tb6_slx", 6, 37},     {L"tb6_wlx", 6, 38},
    {L"tb6_blx", 6, 39},   {L"tb7_jx", 7, 41},      {L"tb7_pxsbx", 7, 42},
    {L"tb7_sjx", 7, 43},   {L"tb7_yx", 7, 44},      {L"tb7_ty", 7, 45},
    {L"tb9_wzgj", 9, 54},  {L"tb9_sjt", 9, 55},     {L"tb9_xjt", 9, 56},
    {L"tb9_dxjt", 9, 57},  {L"tb9_sxjt", 9, 58},    {L"tb9_lxzx", 9, 59},
};
static_assert(std::size(kButtons) == 39);

// Indexed by the group number itself, so slot 0 is a filler. Each name must also stand in kButtons
// under the same group.
constexpr const wchar_t* kDefaultButtons[10] = {
    nullptr,    L"tb1_spx",  L"tb2_czx", L"tb3_zx", nullptr,
    L"tb5_sdx", L"tb6_wtmd", L"tb7_jx",  nullptr,   L"tb9_wzgj",
};

// Compares one character at a time after the lengths match, so a prefix such as "ot8_fit" does not
// match "ot8_fit30".
bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

std::span<const DrawToolInfo> DrawToolTable() {
  return kTools;
}

const DrawToolInfo* FindDrawTool(int id) {
  if (id < 1 || id > static_cast<int>(std::size(kTools)))
    return nullptr;
  // Ids start at 1 and the array at 0: id 60 reads element 59, the last one.
  return &kTools[id - 1];
}

// The result is true for an unknown id too, so a caller can notice a miss only by emptying |name|
// beforehand or by asking FindDrawTool.
bool ToolIdToName(int id, std::wstring* name) {
  if (const DrawToolInfo* tool = FindDrawTool(id))
    *name = tool->name;
  return true;
}

int ToolNameToId(std::wstring_view name) {
  for (const DrawToolInfo& tool : kTools) {
    if (EqualsNoCase(name, tool.name))
      return tool.id;
  }
  // 0 is free to mean a miss because ids start at 1; passed on to ToolClass it gives kNone.
  return 0;
}

DrawClass ToolClass(int id) {
  const DrawToolInfo* tool = FindDrawTool(id);
  return tool ? tool->cls : DrawClass::kNone;
}

std::span<const DrawToolButton> DrawToolButtons() {
  return kButtons;
}

const DrawToolButton* FindDrawToolButton(std::wstring_view name) {
  for (const DrawToolButton& button : kButtons) {
    if (EqualsNoCase(name, button.name))
      return &button;
  }
  return nullptr;
}

const wchar_t* DefaultGroupButton(int group) {
  // Guards the array read only; groups 4 and 8 pass and get their null from the table.
  if (group < 1 || group > 9)
    return nullptr;
  return kDefaultButtons[group];
}
