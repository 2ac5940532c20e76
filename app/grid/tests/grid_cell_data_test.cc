/*
 * Checks the grid's cell record and the colours derived from it. The first test covers default
 * values and the sharing of texts between copies; the second runs a table of cells through
 * GridCellPaintColors and compares background and text colour.
 */
#include "app/grid/grid_cell_data.h"

#include <type_traits>

#include "gtest/gtest.h"

namespace {

static_assert(std::is_copy_constructible_v<GridCellData>);

TEST(GridCellDataTest, DefaultsAndSharedCopies) {
  GridCellData cell;
  EXPECT_TRUE(cell.text.empty());
  EXPECT_TRUE(cell.extraText.empty());
  EXPECT_EQ(0u, cell.textColor);
  EXPECT_EQ(0u, cell.backColor);
  EXPECT_EQ(0u, cell.format);
  EXPECT_FALSE(cell.isMarkup);

  cell.text = L"12.50";
  cell.extraText = L"600000";
  cell.textColor = kGridRiseColor;
  cell.format = 0x26;
  cell.isMarkup = true;
  GridCellData copy = cell;
  EXPECT_TRUE(copy.text.SharesWith(cell.text));  // No characters copied.
  EXPECT_TRUE(copy.extraText.SharesWith(cell.extraText));
  EXPECT_EQ(kGridRiseColor, copy.textColor);
  EXPECT_EQ(0x26u, copy.format);
  EXPECT_TRUE(copy.isMarkup);
  // Giving the copy a new text must leave the source cell's text alone, although both shared one
  // until here.
  copy.text = L"13.00";
  EXPECT_EQ(L"12.50", cell.text.str());
  EXPECT_EQ(L"13.00", copy.text.str());
}

TEST(GridCellDataTest, PaintColorTable) {
  struct Case {
    const char* label;
    COLORREF back;
    COLORREF text;
    bool selected;
    bool use_column;
    COLORREF column;
    COLORREF want_back;
    COLORREF want_text;
  };
  // Background 0 becomes 0x211D1C on a plain row and 0x373332 on the selected one. 0x123456 stays
  // on a plain row but gives way to the selection, while the two tints stay and set their own text
  // colour: 0x080B39 gives 0x0001FF even over a column colour.
  const Case kCases[] = {
      {"default cell on a plain row", 0, 0, false, false, 0, 0x211D1C, 0},
      {"default cell on the selected row", 0, 0x2728EA, true, false, 0, 0x373332, 0x2728EA},
      {"rise tint stays when selected", 0x080B39, 0x2728EA, true, false, 0, 0x080B39, 0x0001FF},
      {"fall tint stays when selected", 0x152D13, 0, true, false, 0, 0x152D13, 0x24ED31},
      {"other background on the selected row", 0x123456, 5, true, false, 0, 0x373332, 5},
      {"other background on a plain row", 0x123456, 5, false, false, 0, 0x123456, 5},
      {"column colour when asked", 0, 5, false, true, 0xABCDEF, 0x211D1C, 0xABCDEF},
      {"zero column colour falls back", 0, 5, false, true, 0, 0x211D1C, 5},
      {"column colour not asked", 0, 5, false, false, 0xABCDEF, 0x211D1C, 5},
      {"tint beats the column colour", 0x080B39, 5, false, true, 0xABCDEF, 0x080B39, 0x0001FF},
  };
  for (const Case& c : kCases) {
    // Adds the row's label to a failure message, since all cases share the same two checks.
    SCOPED_TRACE(c.label);
    GridCellData cell;
    cell.backColor = c.back;
    cell.textColor = c.text;
    const GridCellPaint p = GridCellPaintColors(cell, c.selected, c.use_column, c.column);
    EXPECT_EQ(c.want_back, p.back);
    EXPECT_EQ(c.want_text, p.text);
  }
}

}  // namespace
