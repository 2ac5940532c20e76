#include "app/grid/grid_cell_data.h"

GridCellPaint GridCellPaintColors(const GridCellData& cell,
                                  bool selected_row,
                                  bool use_column_color,
                                  COLORREF column_color) {
  GridCellPaint paint;
  const bool tinted = cell.backColor == kGridRiseTint || cell.backColor == kGridFallTint;
  if (selected_row)
    paint.back = tinted ? cell.backColor : kGridSelectedRowBackColor;
  else
    paint.back = cell.backColor == 0 ? kGridRowBackColor : cell.backColor;
  if (cell.backColor == kGridRiseTint)
    paint.text = kGridRiseTintTextColor;
  else if (cell.backColor == kGridFallTint)
    paint.text = kGridFallColor;
  else if (use_column_color && column_color != 0)
    paint.text = column_color;
  else
    paint.text = cell.textColor;
  return paint;
}
