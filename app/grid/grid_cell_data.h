// GridCellData: one formatted cell that a grid model hands to the grid
// control. A model's row cache keeps one record per model column, in model
// column order; the grid paints it by the rules of GridCellPaintColors.
//
// Colours are Windows COLORREF values (0x00BBGGRR). Cell texts put into
// textColor: 0x2728EA (#EA2827) above zero, 0x24ED31 (#31ED24) below zero,
// 0xC4BFBC (#BCBFC4) for zero, no value and placeholders, 0xE6E6E6 for
// neutral texts such as dates.
//
// A plain value type: copying shares both texts (SharedWString).
#ifndef APP_GRID_GRID_CELL_DATA_H_
#define APP_GRID_GRID_CELL_DATA_H_

#include <cstdint>

#include "app/grid/shared_wstring.h"
#include "platform/sysapi/win_types.h"

inline constexpr COLORREF kGridRiseColor = 0x2728EA;
inline constexpr COLORREF kGridFallColor = 0x24ED31;
inline constexpr COLORREF kGridEqualColor = 0xC4BFBC;
inline constexpr COLORREF kGridNeutralColor = 0xE6E6E6;
// Cell backgrounds that stay on the selected row: the rise and fall tints.
inline constexpr COLORREF kGridRiseTint = 0x080B39;
inline constexpr COLORREF kGridFallTint = 0x152D13;
inline constexpr COLORREF kGridRowBackColor = 0x211D1C;
inline constexpr COLORREF kGridSelectedRowBackColor = 0x373332;
inline constexpr COLORREF kGridRiseTintTextColor = 0x0001FF;

struct GridCellData {
  SharedWString text;  // Drawn in the cell.
  COLORREF textColor = 0;
  COLORREF backColor = 0;   // 0: the row's normal background.
  uint32_t format = 0;      // DrawText flags, from the column's GridColumnDef.
  SharedWString extraText;  // Carried with the cell; the grid does not draw it.
  bool isMarkup = false;    // text is window-kit markup.
};

// The colours the grid paints a data cell with.
struct GridCellPaint {
  COLORREF back = 0;
  COLORREF text = 0;
};

// On the selected row a background other than the two tints becomes
// 0x373332; on other rows 0 becomes the row colour 0x211D1C. The rise tint
// draws its text in 0x0001FF, the fall tint in 0x24ED31; other cells in the
// column's own colour when |use_column_color| and that colour is non-zero,
// else in textColor.
GridCellPaint GridCellPaintColors(const GridCellData& cell,
                                  bool selected_row,
                                  bool use_column_color,
                                  COLORREF column_color);

#endif  // APP_GRID_GRID_CELL_DATA_H_
