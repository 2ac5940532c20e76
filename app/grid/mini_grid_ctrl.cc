/*
 * Adapts GridCtrl to a grid that sits inside a scrolling container and shows just a band of
 * itself. BandTop and BandBottom derive that band from the clip; CalcRows turns it into a row
 * range, Layout places buttons against it and PaintBand draws it through a buffer. Input runs as a
 * sequence: a press records pressed_cell and press_point, the first move may turn it into a row or
 * column drag, and the release finishes a resize or drag, sorts, or selects. These steps share
 * mode, hot_cell and resize_column, so the order of the resets matters.
 */
#include "app/grid/mini_grid_ctrl.h"

#include <algorithm>

#include "app/grid/grid_paint.h"
#include "platform/gfx/paint.h"
#include "platform/winc/cursor.h"

namespace {
// The compact grids' own timer-id counter (UI thread).
int g_next_mini_timer_id = 3699;
}  // namespace

MiniGridCtrl::MiniGridCtrl() : GridCtrl(&g_next_mini_timer_id) {
  // Both heights are set, since the compact grid has no scaling step to derive one from the other.
  base_row_height = row_height = 35;
  color_normal = RGB(28, 29, 33);
  header_color = RGB(37, 40, 49);
  selected_color = RGB(47, 51, 56);
  hover_color = RGB(50, 51, 55);
  even_row_color = RGB(32, 36, 41);
  odd_row_color = RGB(28, 29, 33);
  look_.scaled_fonts = false;
  look_.header_font = 14;
  look_.body_font = 16;
  look_.scroll_bars = false;
  look_.empty_text_and_pager = false;
  look_.row_lines = false;
  look_.header_lines_always = true;
  look_.header_line = header_line_color;
  look_.multi_band = false;
  look_.page_requests = false;
}

MiniGridCtrl::~MiniGridCtrl() = default;

// ---- The visible band -------------------------------------------------------------

int MiniGridCtrl::BandTop() const {
  // With the grid at 100..900 and the clip at 300..600 the band is 300..600. A clip that misses
  // the grid gives a bottom above the top, so callers must expect a height of zero or less.
  return clip_set ? std::max(rect.top, clip_rect.top) : rect.top;
}

int MiniGridCtrl::BandBottom() const {
  return clip_set ? std::min(rect.bottom, clip_rect.bottom) : rect.bottom;
}

void MiniGridCtrl::PaintBand(HDC hdc) {
  // GetTextColor fails with CLR_INVALID on a bad handle, which makes it a cheap test of the DC.
  if (!hdc || GetTextColor(hdc) == CLR_INVALID || !visible)
    return;
  if (host_window && !IsWindowVisible(host_window))
    return;
  const int top = BandTop(), bottom = BandBottom();
  const int w = Width(), h = bottom - top;
  if (w <= 0 || h <= 0)
    return;
  HDC band = band_buffer_.Ensure(hdc, w, h);
  if (!band)
    return;
  // Gives a defined colour to the pixels that Draw leaves untouched.
  grid_paint::FillSolid(band, RECT{0, 0, w, h}, RGB(1, 1, 1));
  // The origin is the band's top, not the grid's, so the first visible pixel row lands at y 0 of
  // the buffer.
  Draw(band, rect.left, top);
  // The buffer spans the full grid width, and the copy is cut to the clip. With the grid's left at
  // 50 and the clip's at 80, copying starts 30 pixels into the buffer.
  const int left = clip_set ? std::max(rect.left, clip_rect.left) : rect.left;
  const int right = clip_set ? std::min(rect.right, clip_rect.right) : rect.right;
  if (right > left)
    BitBlt(hdc, left, top, right - left, h, band, left - rect.left, 0, SRCCOPY);
}

// ---- Layout -------------------------------------------------------------------------

void MiniGridCtrl::CalcRows() {
  const int band_top = BandTop(), band_bottom = BandBottom();
  if (!fixed_page_rows) {
    // Counts whole rows under the header. A 300 pixel band with a 35 pixel header leaves 265
    // pixels, which hold 7 rows of 35.
    const int avail = band_bottom - header_height - band_top;
    rows_per_page = avail > 0 && row_height > 0 ? avail / row_height : 0;
  }
  if (!tips_text.empty())
    --rows_per_page;
  rows_per_page = std::max(0, rows_per_page);
  const int rows = GetRowCount();
  // Saved before being overwritten, because SettleCurrentRow needs the old view to compare with
  // the new one.
  const int old_top = top_row, old_last = last_visible_row, old_current = current_row;
  // The top row follows from how far the container has scrolled the grid, not from its previous
  // value. A band starting 210 pixels below the grid's top gives row 6 at 35 pixels a row.
  top_row = row_height > 0 ? (band_top - rect.top) / row_height : 0;
  if (top_row + rows_per_page > rows)
    top_row = rows - rows_per_page;
  top_row = std::max(0, top_row);
  if (band_bottom < rect.bottom) {
    last_visible_row = std::max(0, std::min(rows, top_row + rows_per_page) - 1);
  } else {
    // The band reaches the grid's end, so the last page is shown whatever the division gave. With
    // 50 rows and 10 a page that is rows 40 to 49. An empty grid gets 0 for both fields, so 0 does
    // not prove that a row exists.
    top_row = std::max(0, rows - rows_per_page);
    last_visible_row = std::max(0, rows - 1);
  }
  SettleCurrentRow(rows, old_top, old_last, old_current);
}

void MiniGridCtrl::Layout() {
  if (!layout_dirty)
    return;
  // Rows and columns come first; the strip buttons then return the x from which the recover button
  // is placed.
  CalcRows();
  CalcColumns();
  const int x = LayoutStripButtons();
  if (show_recover_button && recover_button) {
    recover_button->Move(x + 12, BandTop() + 7, recover_button->preferred_width,
                         recover_button->preferred_height);
  }
  LayoutEmptyWidget();
}

// ---- Model --------------------------------------------------------------------------

void MiniGridCtrl::setDataModel(GridListDataModel* model, bool rebuildColumns, int) {
  // Takes ownership at once, so the model is freed on every path. The caller must not pass the
  // model the grid already holds, which would then have two owners.
  std::unique_ptr<GridListDataModel> incoming(model);
  sort_column = default_sort_column;
  ResetState();
  // The old model goes while its listener still exists; the listener is replaced further down, so
  // the old model's views list never outlives what it points to.
  model_.reset();
  model_ = std::move(incoming);
  if (!model_) {
    Invalidate();
    return;
  }
  if (rebuildColumns) {
    column_widths.clear();
    unscaled_widths_.clear();
    column_records_.clear();
    column_order_.clear();
    unscaled_total_ = 0;
    const int n = model_->GetColumnCount();
    for (int i = 0; i < n; ++i)
      AddColumn(i, model_->GetColumnWidth(i));
    // Widths are unscaled pixels in this grid, so the unscaled total serves as the real one.
    total_column_width = unscaled_total_;
    // The first two columns become fixed and scrolling starts at the third. With a single column
    // both fields keep the values they had.
    if (n >= 2)
      last_fixed_column = 1;
    if (n >= 3)
      first_scroll_column = 2;
  }
  // The pointer names the base method, but the method is virtual, so the call arrives at the
  // override below.
  model_listener_ = std::make_unique<MemHandler<GridCtrl>>(this, &GridCtrl::OnModelChanged);
  model_->views.push_back(model_listener_.get());
  model_->SetVisible(visible != 0);
  Invalidate();
}

void MiniGridCtrl::OnModelChanged(WPARAM, LPARAM) {
  if (!model_)
    return;
  // New data arrives in the model's own order, so the current sort is applied again. The sort
  // column is a display index and must be mapped to the model's column first.
  if (sort_column >= 0) {
    const int m = ModelColumn(sort_column);
    model_->SetSortColumn(m, sort_ascending != 0);
    // The current row and the selection go in by address, which lets the model move them along
    // with their rows.
    model_->SortRows(m, sort_ascending != 0, &current_row, &multi_selection);
  }
  Invalidate();
}

// ---- Input ---------------------------------------------------------------------------

int MiniGridCtrl::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT && mode != kModeResize) {
    if (!paint_enabled || !visible || !host_window || !IsWindowVisible(host_window))
      return 0;
    HDC dc = GetDC(host_window);
    if (!dc)
      return 1;
    PaintBand(dc);
    ReleaseDC(host_window, dc);
    return 0;
  }
  if (msg == WM_LBUTTONDBLCLK) {
    POINT pt = PointOf(lParam);
    const GridCell cell = HitTest(pt.x, pt.y);
    if (!visible || !IsValidCell(cell))
      return 0;
    // The row is made current and selected before the model and the handlers hear of the double
    // click, so both see the new state.
    OnCurrentRowChanged(cell.row);
    AddSelectedRow(cell.row);
    Invalidate();
    if (model_)
      model_->OnRowDoubleClicked(cell.row, 0);
    GridEventHandlers::Fire(dbclick_handlers, static_cast<WPARAM>(cell.row), 0);
    return 1;
  }
  return GridCtrl::WndProc(msg, wParam, lParam);
}

int MiniGridCtrl::OnLButtonDown(int keys, int x, int y) {
  if (mode == kModeOverBorder)
    return GridCtrl::OnLButtonDown(keys, x, y);
  if (x >= rect.left && x < rect.right && y >= BandTop() && y < BandBottom()) {
    press_point = POINT{x, y};
    button_down = 1;
  }
  const GridCell cell = HitTest(x, y);
  if ((mode == kModeIdle || mode == kModeMultiSelect) && IsValidCell(cell)) {
    const bool ctrl = (keys & MK_CONTROL) || GetKeyState(VK_CONTROL) < 0;
    const bool shift = (keys & MK_SHIFT) || GetKeyState(VK_SHIFT) < 0;
    if ((interaction_flags & kMultiSelect) && ctrl) {
      mode = kModeMultiSelect;
      AddSelectedRow(current_row);
      AddSelectedRow(cell.row);
    } else if ((interaction_flags & kMultiSelect) && shift) {
      mode = kModeMultiSelect;
      AddSelectedRow(current_row);
      // pressed_cell still holds the previous press here. After a press on row 3, a Shift press on
      // row 7 adds rows 3 to 7, and one on row 9 then adds 7 to 9. The range check covers a row
      // that has gone since.
      const int anchor =
          pressed_cell.row >= 0 && pressed_cell.row < GetRowCount() ? pressed_cell.row : cell.row;
      for (int r = std::min(anchor, cell.row); r <= std::max(anchor, cell.row); ++r)
        AddSelectedRow(r);
    } else {
      multi_selection.clear();
      mode = kModeIdle;
    }
    Invalidate();
  }
  // Updated last, because the Shift branch above needs the earlier value.
  pressed_cell = cell;
  return 0;
}

int MiniGridCtrl::OnMouseMove(int keys, int x, int y) {
  if (button_down && (mode == kModeIdle || mode == kModeMultiSelect)) {
    // The press ends at its first move: a drag starts on that move or not
    // at all.
    button_down = 0;
    // Tests where the button went down, as the pointer may have left the header by the first move.
    if ((interaction_flags & kColumnSwap) && HitColumnForDrag(press_point.x, press_point.y)) {
      drag_source_cell = pressed_cell;
      BeginColumnDrag(x, y);
    } else if ((interaction_flags & kRowSwap) && IsValidCell(pressed_cell)) {
      drag_source_cell = pressed_cell;
      BeginRowDrag(x, y);
    }
  }
  return GridCtrl::OnMouseMove(keys, x, y);
}

void MiniGridCtrl::HeaderSort(int x) {
  const int column = HeaderColumnAt(x);
  if (column < 0 || !model_)
    return;
  // A repeated click reverses the direction; another column keeps the direction in force, so after
  // a descending sort it is sorted descending too.
  if (column == sort_column)
    sort_ascending = !sort_ascending;
  sort_column = column;
  const int m = ModelColumn(column);
  model_->SetSortColumn(m, sort_ascending != 0);
  model_->SortRows(m, sort_ascending != 0, &current_row, &multi_selection);
  SelectRow(0, -1, false);
  ScrollToRow(0, 1);
  Invalidate();
}

int MiniGridCtrl::OnLButtonUp(int keys, int x, int y) {
  button_down = 0;
  press_point = POINT{-1, -1};
  if (mode == kModeResize) {
    ClipCursor(nullptr);
    if (resize_captured_) {
      // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED before it returns.
      resize_captured_ = false;
      if (GetCapture() == host_window)
        ReleaseCapture();
    }
    // With the column's left edge at 200, a release at 230 gives 30, raised to 50, and one at 800
    // gives 600, cut to 500.
    const int width =
        std::max(std::min(x - resize_column_left, kMaxMiniColumnWidth), kMinColumnWidth);
    if (resize_column >= 0 && resize_column < ColumnCount()) {
      column_widths[static_cast<size_t>(resize_column)] = width;
      if (resize_column < static_cast<int>(unscaled_widths_.size()))
        unscaled_widths_[static_cast<size_t>(resize_column)] = width;
    }
    mode = kModeIdle;
    resize_line_shown_ = false;
    resize_column = -1;
    layout_dirty = 1;
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    Invalidate();
    return 0;
  }
  if (mode == kModeDragRows) {
    // Refreshed first, because EndRowDrag and EndColumnDrag take the drop target from hot_cell and
    // ignore the coordinates.
    hot_cell = HitTest(x, y);
    EndRowDrag(x, y);
    return 0;
  }
  if (mode == kModeDragColumn) {
    hot_cell = HitTest(x, y);
    EndColumnDrag(x, y);
    return 0;
  }
  // Also ends a release after a Ctrl or Shift press, so the multi-selection made by that press
  // stays.
  if (mode != kModeIdle)
    return 0;
  const GridCell cell = HitTest(x, y);
  // The header is drawn at the band's top, so the test starts there and not at rect.top.
  if (header_height > 0 && y - BandTop() <= header_height && x > rect.left && x < rect.right) {
    if (cell == pressed_cell && header_sorting)
      HeaderSort(x);
    return 0;
  }
  if (IsValidCell(cell)) {
    // Press and release must hit the same cell; sliding to another one selects nothing.
    if (cell == pressed_cell)
      SelectRow(cell.row, ModelColumn(cell.col), false);
  } else {
    OnCurrentRowChanged(-1);
    Invalidate();
  }
  return 0;
}

int MiniGridCtrl::OnKeyDown(UINT vk, UINT repeat, UINT flags) {
  const int rows = GetRowCount();
  switch (vk) {
    case VK_PRIOR:
    case VK_NEXT:
      if (vk == VK_PRIOR ? top_row == 0 : last_visible_row >= rows - 1)
        break;
      top_row += vk == VK_PRIOR ? -rows_per_page : rows_per_page;
      current_row += vk == VK_PRIOR ? -rows_per_page : rows_per_page;
      layout_dirty = 1;
      Layout();
      Invalidate();
      break;
    case VK_UP:
    case VK_DOWN: {
      const bool up = vk == VK_UP;
      // With no current row (-1), Down goes to row 0 and Up does nothing.
      const int next = current_row + (up ? -1 : 1);
      if (next < 0 || next >= rows)
        break;
      current_row = next;
      // Scrolls by one row when the new row lies just outside the view. With rows 5 to 14 shown,
      // Down from 14 makes row 15 current and asks for top row 6.
      if (up && next == top_row - 1)
        ScrollToRow(top_row - 1, 1);
      else if (!up && next == last_visible_row + 1)
        ScrollToRow(top_row + 1, 1);
      Invalidate();
      break;
    }
    case VK_LEFT:
    case VK_RIGHT:
    case VK_RETURN:
    case VK_F1:
    case VK_F10:
      return GridCtrl::OnKeyDown(vk, repeat, flags);
    default:
      break;  // F5 and Ctrl+A do nothing here.
  }
  return 1;
}

int MiniGridCtrl::OnMouseWheel(int keys, int delta, int x, int y) {
  // Goes straight to CMFGridBase, bypassing any wheel handling in GridCtrl.
  return CMFGridBase::OnMouseWheel(keys, delta, x, y);
}

// ---- Dragging --------------------------------------------------------------------------

void MiniGridCtrl::BeginRowDrag(int x, int y) {
  if (!IsValidCell(pressed_cell))
    return;
  drag_rows.assign(1, pressed_cell.row);
  mode = kModeDragRows;
  MakeRowDragImage(x, y);
}

void MiniGridCtrl::EndRowDrag(int, int) {
  DropDragImage();
  mode = kModeIdle;
  multi_selection.clear();
  const int drop = hot_cell.row;
  if (!drag_rows.empty() && IsValidCell(drag_source_cell) &&
      (IsValidCell(hot_cell) || drop == -2)) {
    drag_rows.resize(1);
    // Only the target is passed, so drag_rows has to stay filled until this call returns.
    FireMoveRows(drop);
    // A drop row of -2 is accepted although it is no valid cell, and row 0 is then selected.
    SelectRow(drop == -2 ? 0 : drop, -1, true);
  }
  drag_rows.clear();
  Invalidate();
}

void MiniGridCtrl::EndColumnDrag(int, int) {
  DropDragImage();
  // During a column drag resize_column holds the dragged column.
  const int s = resize_column, t = hot_cell.col;
  const int n = ColumnCount();
  // Fixed columns can be neither dragged nor dropped on, and the bounds protect the vector
  // accesses below.
  if (s > last_fixed_column && t > last_fixed_column && s < n && t < n && s != t) {
    std::swap(column_order_[static_cast<size_t>(s)], column_order_[static_cast<size_t>(t)]);
    std::swap(column_widths[static_cast<size_t>(s)], column_widths[static_cast<size_t>(t)]);
    if (std::max(s, t) < static_cast<int>(unscaled_widths_.size()))
      std::swap(unscaled_widths_[static_cast<size_t>(s)], unscaled_widths_[static_cast<size_t>(t)]);
    // The sort mark follows its column: sorted by 3, a swap of 3 and 5 makes it 5.
    if (sort_column == s)
      sort_column = t;
    else if (sort_column == t)
      sort_column = s;
  }
  resize_column = -1;
  layout_dirty = 1;
  mode = kModeIdle;
  Invalidate();
}
