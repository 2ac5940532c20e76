/*
 * Lays out, paints and scrolls a grid of text cells and turns mouse and key input into row, sort
 * and tab changes. Layout derives the rows and columns in view from rect, the row count and the
 * column widths; Draw and the hit tests read those results. Mouse button and move messages go to
 * the scroll bars before the grid looks at them. Many steps are virtual, so a derived grid can
 * replace one while the others still call it. Code that changes the geometry has to set
 * layout_dirty, or Layout does nothing.
 */
#include "app/grid/mf_grid_base.h"

#include <algorithm>

#include "app/grid/grid_paint.h"

CMFGridBase::CMFGridBase() {
  font1 = CreateFontW(21, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0,
                      DEFAULT_PITCH, L"微软雅黑");
}

CMFGridBase::~CMFGridBase() = default;

int CMFGridBase::Create(int x, int y, int width, int height, HWND host, int withHorizontalBar) {
  if (!host)
    return 0;
  host_window = host;
  rect = RECT{x, y, x + width, y + height};
  vbar = std::make_unique<MFScrollBarEx>();
  vbar->CMFBase::Create(0, 0, 0, 0, host);
  // A plain pointer back to the grid, which owns the bar. A second Create replaces the vertical
  // bar, so a pointer to it must not be kept across the call.
  vbar->owner_grid = this;
  vbar->arrow_size = 0;
  if (withHorizontalBar) {
    hbar = std::make_unique<MFScrollBarEx>();
    hbar->CMFBase::Create(0, 0, 0, 0, host);
    hbar->owner_grid = this;
    hbar->arrow_size = 0;
    hbar->horizontal = 1;
  }
  last_fixed_column = -1;
  return 1;
}

int CMFGridBase::GetRowCount() {
  return row_count;
}

int CMFGridBase::GetColumnWidth(int displayColumn) const {
  // Columns outside the range count as zero wide, so callers can add up widths without checking.
  if (displayColumn < 0 || displayColumn >= ColumnCount())
    return 0;
  return column_widths[static_cast<size_t>(displayColumn)];
}

int CMFGridBase::GetBottomStripHeight() {
  // The bar and the buttons share one strip, so the taller one decides: a bar of 8 with buttons of
  // 24 gives 24, not 32.
  return std::max(hbar ? hbar_height : 0, ButtonStripHeight());
}

int CMFGridBase::BodyBottom() {
  return rect.bottom - GetBottomStripHeight();
}

bool CMFGridBase::IsValidCell(const GridCell& cell) {
  return cell.row >= 0 && cell.row < GetRowCount() && cell.col >= 0 && cell.col < ColumnCount();
}

// ---- The base's own layout and scrolling (replaced by both grids) ----------

void CMFGridBase::CalcRows() {
  const int rows = GetRowCount();
  // Only whole rows count. A grid 400 high with a header of 28 and a strip of 8 leaves 364, which
  // is 13 rows of 28.
  const int body = BodyBottom() - rect.top - header_height;
  if (!fixed_page_rows)
    rows_per_page = row_height > 0 && body > 0 ? body / row_height : 0;
  // Depends on rows_per_page from the step above. With 100 rows and 13 to a page the top row is at
  // most 87, so the last page stays full.
  top_row = std::clamp(top_row, 0, std::max(0, rows - rows_per_page));
  // This is 0 for an empty grid as well, so loops up to it must also test the row count, as Draw
  // does.
  last_visible_row = std::max(0, std::min(rows, top_row + rows_per_page) - 1);
  current_row = std::clamp(current_row, -1, rows - 1);
}

void CMFGridBase::CalcColumns() {
  int x = rect.left + row_number_width;
  for (int c = 0; c <= last_fixed_column && c < ColumnCount(); ++c)
    x += GetColumnWidth(c);
  // Scrolling columns start after the fixed ones at the earliest, so no column is shown twice.
  first_scroll_column = std::max(first_scroll_column, last_fixed_column + 1);
  last_visible_column = first_scroll_column;
  // The last visible column is the first to reach the right edge and may be cut off. From x = 40
  // with widths of 100 and an edge at 300, the columns end at 140, 240 and 340, so the third is
  // the last.
  for (int c = first_scroll_column; c < ColumnCount(); ++c) {
    last_visible_column = c;
    x += GetColumnWidth(c);
    if (x >= rect.right)
      break;
  }
}

void CMFGridBase::Layout() {
  if (!layout_dirty)
    return;
  CalcRows();
  CalcColumns();
  layout_dirty = 0;
}

void CMFGridBase::ScrollToRow(int row, int updateBar) {
  const int rows = GetRowCount();
  // Limited with the page size of the last layout. A request that lands on the present top row
  // ends below without an event or a repaint.
  row = std::clamp(row, 0, std::max(0, rows - rows_per_page));
  if (row == top_row)
    return;
  if (updateBar && vbar)
    vbar->SetPos(row);
  top_row = row;
  layout_dirty = 1;
  Layout();
  // Fired after Layout, so listeners find top_row and last_visible_row already up to date.
  GridEventHandlers::Fire(scroll_listeners, 0, 0);
  Invalidate();
}

bool CMFGridBase::MoveHorizontalOffset(int pixels, int updateBar) {
  if (pixels == h_offset)
    return false;
  if (hbar) {
    if (updateBar)
      hbar->SetPos(pixels);
    // The offset is taken from the bar, not from pixels, so the two cannot differ here. With
    // updateBar 0 the bar must therefore already stand at the new position.
    h_offset = hbar->position;
  } else {
    h_offset = std::max(0, pixels);
  }
  return true;
}

void CMFGridBase::ScrollToX(int pixels, int updateBar) {
  if (!MoveHorizontalOffset(pixels, updateBar))
    return;
  // Only marked here; the layout itself runs with the next Draw. Unlike ScrollToRow, this fires no
  // scroll_listeners.
  layout_dirty = 1;
  Invalidate();
}

void CMFGridBase::OnCurrentRowChanged(int row) {
  current_row = row;
}

void CMFGridBase::OnRowDoubleClick(int) {}

void CMFGridBase::OnSortChanged(int column, int ascending) {
  // Records the choice for the header arrow and the next toggle; the rows are not reordered here.
  sort_column = column;
  sort_ascending = ascending;
}

void CMFGridBase::GetCellText(int, int, std::wstring* out, COLORREF*, UINT*) {
  if (out)
    *out = L"没有内容";
}

void CMFGridBase::GetColumnTitle(int, std::wstring* out, COLORREF*, UINT*) {
  if (out)
    *out = L"列";
}

void CMFGridBase::OnTabSelected(int tabId) {
  // Selects by id and clears the rest, so an unknown id leaves no tab selected.
  for (GridTab& t : tabs)
    t.selected = t.id == tabId;
  Invalidate();
}

// ---- The base's own painting (replaced by both grids) ----------------------

void CMFGridBase::DrawRowHeader(HDC hdc, int row, int, RECT* cell) {
  grid_paint::ScopedTextState saved(hdc);
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, RGB(188, 191, 196));
  std::wstring text = std::to_wstring(row + 1);
  DrawTextW(hdc, text.c_str(), -1, cell, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
}

void CMFGridBase::DrawColumnHeader(HDC hdc, int column, RECT* cell) {
  std::wstring title;
  COLORREF color = RGB(188, 191, 196);
  UINT format = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
  GetColumnTitle(column, &title, &color, &format);
  // The arrow and the highlight colour are applied after GetColumnTitle, so the sorted column
  // overrides the colour that method chose.
  if (column == sort_column)
    title += sort_ascending ? L"↑" : L"↓";
  grid_paint::ScopedTextState saved(hdc);
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, column == sort_column ? RGB(239, 239, 132) : color);
  DrawTextW(hdc, title.c_str(), -1, cell, format);
}

void CMFGridBase::Draw(HDC hdc, int originX, int originY) {
  if (!hdc)
    return;
  // Forces a fresh layout on each paint, so changed row counts or widths show even if nobody set
  // the flag.
  layout_dirty = 1;
  Layout();
  RECT r{rect.left - originX, rect.top - originY, rect.right - originX, rect.bottom - originY};
  draw_rect = r;
  grid_paint::FillSolid(hdc, r, color_normal);
  // Walks the fixed columns, then the scrolling ones, passing each its left edge. Header and rows
  // share this walk, which keeps them aligned: with a row-number width of 40, one fixed column of
  // 60 and first_scroll_column 3, column 3 starts at 100.
  auto columns = [&](auto&& fn) {
    int x = r.left + row_number_width;
    for (int c = 0; c <= last_fixed_column && c < ColumnCount(); ++c) {
      fn(c, x);
      x += GetColumnWidth(c);
    }
    for (int c = first_scroll_column; c <= last_visible_column && c < ColumnCount(); ++c) {
      fn(c, x);
      x += GetColumnWidth(c);
    }
  };
  columns([&](int c, int x) {
    RECT cell{x, r.top, x + GetColumnWidth(c), r.top + header_height};
    DrawColumnHeader(hdc, c, &cell);
  });
  int y = r.top + header_height;
  for (int row = top_row; row <= last_visible_row && row < GetRowCount(); ++row) {
    RECT num{r.left, y, r.left + row_number_width, y + row_height};
    DrawRowHeader(hdc, row, -1, &num);
    columns([&](int c, int x) {
      std::wstring text;
      // Colour and format are preset because GetCellText may leave them untouched, as the version
      // here does.
      COLORREF color = RGB(230, 230, 230);
      UINT format = DT_SINGLELINE | DT_VCENTER | DT_RIGHT;
      GetCellText(row, c, &text, &color, &format);
      RECT cell{x, y, x + GetColumnWidth(c), y + row_height};
      grid_paint::ScopedTextState saved(hdc);
      SetBkMode(hdc, TRANSPARENT);
      SetTextColor(hdc, color);
      DrawTextW(hdc, text.c_str(), -1, &cell, format);
    });
    y += row_height;
  }
  // Tabs: trapezoids at the bottom-left beside the horizontal bar.
  int x = r.left;
  for (const GridTab& t : tabs) {
    // Tabs are 80 wide and 82 apart. TabAt repeats these numbers in host coordinates, so both must
    // change together.
    RECT tab{x, r.bottom - hbar_height - 20, x + 80, r.bottom};
    grid_paint::FillSolid(hdc, tab, t.selected ? RGB(45, 50, 69) : RGB(37, 38, 42));
    grid_paint::ScopedTextState saved(hdc);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, RGB(230, 230, 230));
    DrawTextW(hdc, t.text.c_str(), -1, &tab, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    x += 82;
  }
  if (vbar)
    vbar->Draw(hdc, originX, originY);
  if (hbar)
    hbar->Draw(hdc, originX, originY);
}

int CMFGridBase::TabAt(int x, int y) {
  int left = rect.left;
  for (const GridTab& t : tabs) {
    if (x >= left && x < left + 80 && y >= rect.bottom - hbar_height - 20 && y < rect.bottom)
      return t.id;
    left += 82;
  }
  // OnLButtonDown takes a negative result as no tab, so tab ids have to be zero or more. An x in
  // the gap of 2 between tabs also ends here.
  return -1;
}

// ---- Input ------------------------------------------------------------------

RECT CMFGridBase::DoubleClickBody() {
  const int rows = GetRowCount();
  return RECT{rect.left, rect.top + header_height,
              rect.right - (rows > rows_per_page ? vbar_width : 0),
              rect.bottom - (hbar ? hbar_height : 0)};
}

int CMFGridBase::OnLButtonDblClk(int keys, int x, int y) {
  for (MFScrollBarEx* bar : {vbar.get(), hbar.get()}) {
    if (bar && bar->WndProc(WM_LBUTTONDBLCLK, static_cast<WPARAM>(keys), MAKELPARAM(x, y)))
      return 1;
  }
  RECT body = DoubleClickBody();
  if (x < body.left || x >= body.right || y < body.top || y >= body.bottom)
    return 0;
  if (row_height <= 0)
    return 1;
  // With the grid's top at 0, header and rows of 28 and top_row 10, y = 90 gives 62 / 28 = 2,
  // hence row 12.
  const int row = (y - rect.top - header_height) / row_height + top_row;
  if (row > last_visible_row || row >= GetRowCount())
    return 1;
  if (row == current_row) {
    OnRowDoubleClick(row);
  } else {
    // Set before the call, so OnRowDoubleClick already finds the new current row.
    current_row = row;
    OnRowDoubleClick(row);
    Invalidate();
  }
  return 0;
}

int CMFGridBase::OnMouseWheel(int, int delta, int, int) {
  // One notch is 120 and scrolls one row; a positive delta moves up. The cast restores the sign of
  // a delta passed as an unsigned word: 65416 becomes -120, one row down.
  ScrollToRow(top_row - static_cast<SHORT>(delta) / 120, 1);
  return 1;
}

int CMFGridBase::OnSize(int, int) {
  // The size arguments are not used. Layout works from rect, which has to be current before this
  // runs.
  layout_dirty = 1;
  Layout();
  return 0;
}

int CMFGridBase::OnLButtonDown(int keys, int x, int y) {
  for (MFScrollBarEx* bar : {vbar.get(), hbar.get()}) {
    if (bar && bar->WndProc(WM_LBUTTONDOWN, static_cast<WPARAM>(keys), MAKELPARAM(x, y)))
      return 1;
  }
  const int tab = TabAt(x, y);
  if (tab >= 0) {
    OnTabSelected(tab);
    return 1;
  }
  if (y >= rect.top && y < rect.top + header_height) {
    int left = rect.left + row_number_width;
    // Each call also moves left past the column. The visibility test stands before hit(c), so
    // hidden columns add no width.
    auto hit = [&](int c) {
      const bool in = x >= left && x < left + GetColumnWidth(c);
      left += GetColumnWidth(c);
      return in;
    };
    for (int c = 0; c < ColumnCount(); ++c) {
      if ((c <= last_fixed_column || (c >= first_scroll_column && c <= last_visible_column)) &&
          hit(c)) {
        // A click on the sorted column flips the direction; another column takes over the present
        // one.
        OnSortChanged(c, c == sort_column ? !sort_ascending : sort_ascending);
        Invalidate();
        return 1;
      }
    }
    return 0;
  }
  if (row_height > 0 && y >= rect.top + header_height) {
    const int row = (y - rect.top - header_height) / row_height + top_row;
    if (row < GetRowCount()) {
      OnCurrentRowChanged(row);
      Invalidate();
    }
  }
  return 0;
}

int CMFGridBase::OnLButtonUp(int keys, int x, int y) {
  int taken = 0;
  // Both bars get the release even if the first takes it, so neither misses the end of a press.
  for (MFScrollBarEx* bar : {vbar.get(), hbar.get()}) {
    if (bar && bar->WndProc(WM_LBUTTONUP, static_cast<WPARAM>(keys), MAKELPARAM(x, y)))
      taken = 1;
  }
  return taken;
}

int CMFGridBase::OnMouseMove(int keys, int x, int y) {
  int taken = 0;
  for (MFScrollBarEx* bar : {vbar.get(), hbar.get()}) {
    if (bar && bar->WndProc(WM_MOUSEMOVE, static_cast<WPARAM>(keys), MAKELPARAM(x, y)))
      taken = 1;
  }
  return taken;
}

int CMFGridBase::OnKeyDown(UINT vk, UINT, UINT) {
  const int rows = GetRowCount();
  if (vk == VK_UP && current_row > 0)
    OnCurrentRowChanged(current_row - 1);
  else if (vk == VK_DOWN && current_row + 1 < rows)
    OnCurrentRowChanged(current_row + 1);
  else
    return 1;
  // Relies on OnCurrentRowChanged having stored current_row. Moving down scrolls just far enough:
  // with 13 rows to a page and rows 0 to 12 in view, going to row 13 makes row 1 the top.
  if (current_row < top_row)
    ScrollToRow(current_row, 1);
  else if (current_row > last_visible_row)
    ScrollToRow(current_row - rows_per_page + 1, 1);
  Invalidate();
  return 1;
}
