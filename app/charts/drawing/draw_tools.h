// The drawing tools: the 60-row table of tool ids, the tool names that the
// drawing files store and the shape class each id builds, and the tool bar's
// table of tool buttons (button name, group, tool id).
//
// Constant tables; any thread.
#ifndef APP_CHARTS_DRAWING_DRAW_TOOLS_H_
#define APP_CHARTS_DRAWING_DRAW_TOOLS_H_

#include <span>
#include <string>
#include <string_view>

// The shape class a tool id builds; kNone: the factory builds nothing.
enum class DrawClass {
  kNone,
  kHVLine,
  kGoldenRatio,
  kGoldenRatioEx,
  kForecast,
  kScale,
  kGrid,
  kRuler,
  kCycle,
  kGoldenTime,
  kLine,
  kParallel,
  kGannLine,
  kPolygonal,
  kRect,
  kTriangle,
  kText,
  kImage,
};

struct DrawToolInfo {
  int id;
  const wchar_t* name;
  DrawClass cls;
};

// Tool ids the code itself names.
constexpr int kToolHLine = 1;
constexpr int kToolVLine = 10;
constexpr int kToolFreePolyline = 59;
constexpr int kToolText = 54;
constexpr int kToolArrowUp = 55;
constexpr int kToolArrowDown = 56;

// The 60 rows, ids 1 to 60 in order.
std::span<const DrawToolInfo> DrawToolTable();
// The row of |id|; null for an id outside the table.
const DrawToolInfo* FindDrawTool(int id);
// Writes the tool name of |id| into |name|; an id missing from the table
// writes nothing. Always true.
bool ToolIdToName(int id, std::wstring* name);
// The id of a tool name, compared without regard to case; 0 when missing.
int ToolNameToId(std::wstring_view name);
// The class of |id|; kNone for ids without a class or outside the table.
DrawClass ToolClass(int id);

// One tool button of the tool bar: "tb", the group digit, "_" and an
// abbreviation.
struct DrawToolButton {
  const wchar_t* name;
  int group;
  int tool_id;
};
// The 39 buttons in tool bar order.
std::span<const DrawToolButton> DrawToolButtons();
// The button named |name| (compared without regard to case); null when the
// name is not listed.
const DrawToolButton* FindDrawToolButton(std::wstring_view name);
// The button each group shows first; null for groups 4 and 8, which have no
// button, and for numbers outside 1 to 9.
const wchar_t* DefaultGroupButton(int group);

#endif  // APP_CHARTS_DRAWING_DRAW_TOOLS_H_
