#include "platform/gfx/cell_grid_painter.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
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
  copied_cells_ = 0;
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
  if (owner.CanCopyCells()) {
    PaintMovedRows(keys, per_row, owner);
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

void CellGridPainter::PaintMovedRows(std::span<const std::wstring> keys,
                                     size_t per_row,
                                     OwnerDrawnCells& owner) {
  const size_t rows = keys.size() / per_row;
  const size_t cells = per_row - 1;
  enum Plan : uint8_t { kKeep, kPaint, kCopy };
  // Per cell key (the band's slot unused): what this frame does with it.
  std::vector<uint8_t> plan(keys.size(), kKeep);
  std::vector<char> whole_rows(rows, 0);
  struct Move {
    size_t to = 0;
    size_t from = 0;
    int cells = 0;  // Copied cells.
    bool pending = true;
  };
  std::vector<Move> moves;
  std::vector<size_t> changed;
  ptrdiff_t hint = 0;  // The last row's distance to its source: runs share it.
  for (size_t r = 0; r < rows; ++r) {
    const size_t first = r * per_row;
    changed.clear();
    for (size_t k = 1; k < per_row; ++k)
      if (keys[first + k] != owner_keys_[first + k])
        changed.push_back(k);
    const bool band = keys[first] != owner_keys_[first];
    if (!band && changed.empty())
      continue;
    // The last frame's row that showed most of the changed cells' keys.
    size_t best = 0, best_from = r;
    if (!band) {
      auto count_from = [&](size_t s) {
        const size_t from = s * per_row;
        if (owner_keys_[from + changed[0]] != keys[first + changed[0]])
          return size_t{0};
        size_t n = 0;
        for (size_t k : changed)
          n += owner_keys_[from + k] == keys[first + k] ? 1 : 0;
        return n;
      };
      auto consider = [&](ptrdiff_t s) {
        if (s < 0 || s >= static_cast<ptrdiff_t>(rows) || static_cast<size_t>(s) == r)
          return false;
        const size_t n = count_from(static_cast<size_t>(s));
        if (n > best) {
          best = n;
          best_from = static_cast<size_t>(s);
        }
        return best == changed.size();
      };
      const ptrdiff_t at = static_cast<ptrdiff_t>(r);
      bool found = hint != 0 && consider(at - hint);
      for (ptrdiff_t d = 1; !found && d < static_cast<ptrdiff_t>(rows); ++d)
        found = consider(at - d) || consider(at + d);
    }
    const size_t painted = changed.size() - best;
    if (best > 0 && painted * 2 <= cells) {
      hint = static_cast<ptrdiff_t>(r) - static_cast<ptrdiff_t>(best_from);
      const size_t from = best_from * per_row;
      for (size_t k : changed)
        plan[first + k] = owner_keys_[from + k] == keys[first + k] ? kCopy : kPaint;
      moves.push_back(Move{r, best_from, static_cast<int>(best)});
      continue;
    }
    // A row with most of its cells changed is painted whole: one band fill
    // and one line instead of one for each cell.
    if (band || changed.size() * 2 > cells) {
      whole_rows[r] = 1;
      continue;
    }
    for (size_t k : changed)
      plan[first + k] = kPaint;
  }

  // The copies: a row is written only when no copy still to come reads it.
  // Rows moved round in a ring (a row moved up past the others) wait for
  // each other; the ring is broken by painting the copy of fewest cells.
  std::vector<int> readers(rows, 0);
  for (const Move& m : moves)
    ++readers[m.from];
  size_t left = moves.size();
  while (left > 0) {
    bool progress = false;
    for (Move& m : moves) {
      if (!m.pending || readers[m.to] != 0)
        continue;
      const size_t first = m.to * per_row;
      for (size_t k = 1; k < per_row;) {
        if (plan[first + k] != kCopy) {
          ++k;
          continue;
        }
        size_t end = k + 1;
        while (end < per_row && plan[first + end] == kCopy)
          ++end;
        owner.CopyCells(static_cast<int>(m.to), static_cast<int>(m.from), static_cast<int>(k - 1),
                        static_cast<int>(end - 1));
        k = end;
      }
      copied_cells_ += m.cells;
      m.pending = false;
      --readers[m.from];
      --left;
      progress = true;
    }
    if (progress)
      continue;
    Move* cheapest = nullptr;
    for (Move& m : moves)
      if (m.pending && (!cheapest || m.cells < cheapest->cells))
        cheapest = &m;
    const size_t first = cheapest->to * per_row;
    size_t painted = 0;
    for (size_t k = 1; k < per_row; ++k) {
      if (plan[first + k] == kCopy)
        plan[first + k] = kPaint;
      painted += plan[first + k] == kPaint ? 1 : 0;
    }
    if (painted * 2 > cells) {
      whole_rows[cheapest->to] = 1;
      std::fill(plan.begin() + static_cast<ptrdiff_t>(first),
                plan.begin() + static_cast<ptrdiff_t>(first + per_row), kKeep);
    }
    cheapest->pending = false;
    --readers[cheapest->from];
    --left;
  }

  // Then what no copy gave: whole rows and single cells.
  for (size_t r = 0; r < rows; ++r) {
    const size_t first = r * per_row;
    if (whole_rows[r]) {
      owner.PaintRow(static_cast<int>(r));
      repainted_cells_ += static_cast<int>(cells);
      continue;
    }
    for (size_t k = 1; k < per_row; ++k) {
      if (plan[first + k] != kPaint)
        continue;
      owner.PaintCell(static_cast<int>(r), static_cast<int>(k - 1));
      ++repainted_cells_;
    }
  }
  for (size_t i = 0; i < keys.size(); ++i)
    if (owner_keys_[i] != keys[i])
      owner_keys_[i] = keys[i];
}

}  // namespace gfx
