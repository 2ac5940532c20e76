#include "platform/gfx/cell_grid_painter.h"

#include <algorithm>
#include <utility>

namespace gfx {

namespace {

// Brushes of the grids' colours, made once per colour (a grid has a
// handful) and kept for the process; UI thread only.
HBRUSH Brush(COLORREF color) {
  static auto* brushes = new std::vector<std::pair<COLORREF, HBRUSH>>();
  for (const auto& [c, b] : *brushes)
    if (c == color)
      return b;
  brushes->emplace_back(color, CreateSolidBrush(color));
  return brushes->back().second;
}

}  // namespace

void CellGridPainter::PaintCell(HDC dc, int index, const CellGridCell& cell, bool fill) {
  const CellGridLayout& l = layout_;
  const int r = index / l.columns, c = index % l.columns;
  const int x = c * l.column_width, y = r * l.row_height;
  Drawn& d = drawn_[static_cast<size_t>(index)];
  if (fill && d.used.right > d.used.left)
    FillRect(dc, &d.used, Brush(r % 2 ? l.band : l.background));
  const RECT text_box{x + l.pad_left, y, x + l.column_width - l.pad_right, y + l.row_height};
  RECT draw_box = text_box;
  SetTextColor(dc, cell.color);
  DrawTextW(dc, cell.text.data(), static_cast<int>(cell.text.size()), &draw_box, l.format);
  // Where the text went: its measured width placed as DrawTextW places a
  // single line, widened by two columns for glyphs that overhang, within
  // the text box (DrawTextW clips there) and the cell's rows less the line.
  RECT measured = text_box;
  DrawTextW(dc, cell.text.data(), static_cast<int>(cell.text.size()), &measured,
            l.format | DT_CALCRECT);
  const int w = measured.right - measured.left;
  const int box_w = text_box.right - text_box.left;
  int left = text_box.left;
  if (l.format & DT_CENTER)
    left = text_box.left + (box_w - w) / 2;
  else if (l.format & DT_RIGHT)
    left = text_box.right - w;
  d.used = RECT{std::max(text_box.left, left - 2), y, std::min(text_box.right, left + w + 2),
                y + l.row_height - 1};
  if (!(l.format & DT_SINGLELINE) || w > box_w)
    d.used = RECT{text_box.left, y, text_box.right, y + l.row_height - 1};
  d.text.assign(cell.text);
  d.color = cell.color;
  ++repainted_cells_;
}

void CellGridPainter::Paint(HDC dc,
                            const CellGridLayout& layout,
                            std::span<const CellGridCell> cells) {
  repainted_cells_ = 0;
  const size_t count = static_cast<size_t>(layout.rows) * static_cast<size_t>(layout.columns);
  if (!dc || layout.rows <= 0 || layout.columns <= 0 || cells.size() < count)
    return;
  const bool same = last_dc_ == dc && layout == layout_ && drawn_.size() == count;
  layout_ = layout;
  HGDIOBJ old_font = layout.font ? SelectObject(dc, layout.font) : nullptr;
  const int old_mode = SetBkMode(dc, TRANSPARENT);
  const COLORREF old_color = GetTextColor(dc);
  if (same) {
    for (size_t i = 0; i < count; ++i) {
      const Drawn& d = drawn_[i];
      if (d.color == cells[i].color && d.text == cells[i].text)
        continue;
      PaintCell(dc, static_cast<int>(i), cells[i], true);
      // The cell's own pieces of the grid lines again, over any glyph of
      // the new text that reached them (the whole paint draws the lines
      // last).
      const int r = static_cast<int>(i) / layout.columns, c = static_cast<int>(i) % layout.columns;
      const int x = c * layout.column_width, y = r * layout.row_height;
      const RECT bottom{x, y + layout.row_height - 1, x + layout.column_width,
                        y + layout.row_height};
      const RECT right{x + layout.column_width - 1, y, x + layout.column_width,
                       y + layout.row_height};
      FillRect(dc, &bottom, Brush(layout.line));
      FillRect(dc, &right, Brush(layout.line));
    }
  } else {
    drawn_.assign(count, Drawn{});
    const int width = layout.columns * layout.column_width;
    const int height = layout.rows * layout.row_height;
    const RECT all{0, 0, width, height};
    FillRect(dc, &all, Brush(layout.background));
    for (int r = 1; r < layout.rows; r += 2) {
      const RECT band{0, r * layout.row_height, width, (r + 1) * layout.row_height};
      FillRect(dc, &band, Brush(layout.band));
    }
    for (size_t i = 0; i < count; ++i)
      PaintCell(dc, static_cast<int>(i), cells[i], false);
    HBRUSH line = Brush(layout.line);
    for (int r = 0; r < layout.rows; ++r) {
      const RECT row{0, (r + 1) * layout.row_height - 1, width, (r + 1) * layout.row_height};
      FillRect(dc, &row, line);
    }
    for (int c = 0; c < layout.columns; ++c) {
      const RECT col{(c + 1) * layout.column_width - 1, 0, (c + 1) * layout.column_width, height};
      FillRect(dc, &col, line);
    }
  }
  SetTextColor(dc, old_color);
  SetBkMode(dc, old_mode);
  if (old_font)
    SelectObject(dc, old_font);
  last_dc_ = dc;
}

void CellGridPainter::PaintOwnerDrawn(HDC dc,
                                      std::wstring_view layout,
                                      int keys_per_row,
                                      std::span<const std::wstring> keys,
                                      OwnerDrawnCells& owner) {
  repainted_cells_ = 0;
  if (!dc)
    return;
  const size_t per_row = keys_per_row > 0 ? static_cast<size_t>(keys_per_row) : 0;
  const size_t rows = per_row ? keys.size() / per_row : 0;
  const bool same = owner_dc_ == dc && layout == owner_layout_ &&
                    keys_per_row == owner_keys_per_row_ && keys.size() == owner_keys_.size();
  if (!same || per_row == 0) {
    owner.PaintAll();
    owner_dc_ = dc;
    owner_layout_.assign(layout);
    owner_keys_per_row_ = keys_per_row;
    owner_keys_.assign(keys.begin(), keys.end());
    repainted_cells_ = static_cast<int>(rows * (per_row ? per_row - 1 : 0));
    return;
  }
  for (size_t r = 0; r < rows; ++r) {
    const size_t first = r * per_row;
    // A row with most of its cells changed is painted whole: one band fill
    // and one line instead of one for each cell.
    size_t changed = 0;
    for (size_t i = first + 1; i < first + per_row; ++i)
      changed += keys[i] != owner_keys_[i] ? 1 : 0;
    if (keys[first] != owner_keys_[first] || changed * 2 > per_row - 1) {
      owner.PaintRow(static_cast<int>(r));
      for (size_t i = first; i < first + per_row; ++i)
        if (owner_keys_[i] != keys[i])
          owner_keys_[i] = keys[i];
      repainted_cells_ += static_cast<int>(per_row - 1);
      continue;
    }
    for (size_t i = first + 1; i < first + per_row; ++i) {
      if (keys[i] == owner_keys_[i])
        continue;
      owner.PaintCell(static_cast<int>(r), static_cast<int>(i - first - 1));
      owner_keys_[i] = keys[i];
      ++repainted_cells_;
    }
  }
}

}  // namespace gfx
