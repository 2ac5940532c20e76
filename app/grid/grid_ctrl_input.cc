// GridCtrl's input: hit tests, header sorting, column resizing and
// dragging, row dragging, hover repaints, timers and keys. It works on the
// state that grid_ctrl.cc keeps (the selection and the button strip among
// it), which knows nothing of this file.
#include <algorithm>

#include "app/grid/grid_ctrl.h"
#include "app/grid/grid_paint.h"
#include "platform/gfx/gdiplus.h"
#include "platform/gfx/paint.h"
#include "platform/winc/cursor.h"

namespace {

// Either source is enough: the key bits that came with the mouse message, or the live key state,
// which GetKeyState reports as a negative value while the key is down.
bool Held(int keys, WPARAM flag, int vk) {
  return (keys & static_cast<int>(flag)) != 0 || GetKeyState(vk) < 0;
}

bool Contains(const std::vector<int>& v, int x) {
  return std::find(v.begin(), v.end(), x) != v.end();
}

// Selects the model callback in PaintCellThroughModel: leaving comes from a mouse move, the tip
// and the hover drawing from the grid timers.
enum CellPaintKind { kPaintLeave, kPaintTip, kPaintHover };

}  // namespace

// ---- Hit tests ----------------------------------------------------------------

GridCell GridCtrl::HitTest(int x, int y) {
  // A point outside the view returns this cell untouched. Row and column are found independently,
  // so the result can hold a row without a column, for instance over the row-number column.
  GridCell cell;
  const int top = ViewTop();
  if (x < rect.left || x >= rect.right - vbar_width || y < top || y >= BodyBottom())
    return cell;
  // Row -2 stands for the header. The test is strict at both ends, so a point exactly at top +
  // header_height belongs to the first shown row.
  if (y > top && y < top + header_height) {
    cell.row = -2;
  } else {
    for (int r = top_row; r <= last_visible_row && r < GetRowCount(); ++r) {
      const int row_top = top + header_height + (r - top_row) * row_height;
      // Neighbouring bands share their edge pixel and the loop stops at the first match, so the
      // upper row wins. With the top at 0 and header and rows 28 high, y = 56 ends the first row's
      // band and starts the second's, and gives the first.
      if (y >= row_top && y <= row_top + row_height) {
        cell.row = r;
        break;
      }
    }
  }
  for (const auto& [c, start] : ShownColumns(rect.left)) {
    // Strict at both ends: the pixel on a column's left edge belongs to no column.
    if (x > start && x < start + GetColumnWidth(c)) {
      cell.col = c;
      break;
    }
  }
  return cell;
}

int GridCtrl::HitColumnBorder(int x, int y) {
  // A resize in progress depends on resize_column and resize_column_left, which a hit here would
  // overwrite.
  if (mode == kModeResize)
    return 0;
  const int top = ViewTop();
  if (x < rect.left || x >= rect.right || y < top || y >= top + row_height)
    return 0;
  // The border can be grabbed from a little to either side. If Scale(5) is 5, a column ending at x
  // = 200 reacts from 195 to 204. Where the zones of narrow columns overlap, the first column in
  // shown order wins.
  const int half = Scale(5);
  for (const auto& [c, start] : ShownColumns(rect.left)) {
    const int e = start + GetColumnWidth(c);
    if (x >= e - half && x < e + half) {
      // A hit has side effects: it stores the column and its left edge for the resize that may
      // follow, and sets the mode to idle. OnMouseMove relies on this and sets kModeOverBorder
      // itself right afterwards. A miss leaves all three as they were.
      resize_column = c;
      resize_column_left = start;
      mode = kModeIdle;
      return 1;
    }
  }
  return 0;
}

int GridCtrl::HitColumnForDrag(int x, int y) {
  POINT p{x, y};
  ToLocal(&p);
  // The header is measured from the top of the view, which a derived grid may place below
  // rect.top.
  p.y -= ViewTop() - rect.top;
  if (p.x <= row_number_width || p.y <= 0 || p.y > header_height)
    return 0;
  for (const auto& [c, start] : ShownColumns(0)) {
    // Fixed columns cannot be dragged, so the search passes over them.
    if (c <= last_fixed_column)
      continue;
    if (p.x > start && p.x < start + GetColumnWidth(c) - 1) {
      // Leaves the column for BeginColumnDrag, which takes it from resize_column and not from its
      // arguments.
      resize_column = c;
      mode = kModeIdle;
      return 1;
    }
  }
  return 0;
}

// ---- Messages -------------------------------------------------------------------

int GridCtrl::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // These messages are dealt with ahead of the base while a resize runs; mouse moves, the
  // button-up and other keys still go on to it.
  if (mode == kModeResize) {
    switch (msg) {
      case WM_PAINT:
        return 1;  // The grid does not repaint itself while a column is resized.
      case WM_CAPTURECHANGED:
        // The kit releases the capture right before it hands on the
        // button-up; only a capture taken away while the button is still
        // down ends the resize here.
        if (reinterpret_cast<HWND>(lParam) != host_window && GetKeyState(VK_LBUTTON) < 0)
          CancelColumnResize();
        return 0;
      case WM_KILLFOCUS:
        CancelColumnResize();
        return 0;
      case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
          CancelColumnResize();
          return 1;
        }
        break;
      default:
        break;
    }
  }
  if (msg == WM_RBUTTONUP) {
    POINT pt = PointOf(lParam);
    if (visible && IsPointIn(pt.x, pt.y)) {
      OnRButtonUp(static_cast<int>(wParam), pt.x, pt.y);
      return 1;
    }
    // A right button-up outside the grid, or on a hidden one, is reported as not handled, and the
    // strip buttons do not see it.
    return 0;
  }
  if (msg == WM_KEYUP)
    return OnKeyUp(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
  // Outside a resize, a lost capture or focus stops here and reaches neither the base nor the
  // child controls.
  if (msg == WM_CAPTURECHANGED || msg == WM_KILLFOCUS)
    return 0;
  // The base handles the message first and its result is the one returned; what the buttons and
  // the empty widget return is dropped.
  const int result = CMFGridBase::WndProc(msg, wParam, lParam);
  if (show_strip_buttons) {
    for (auto& b : strip_buttons)
      b->WndProc(msg, wParam, lParam);
  }
  if (empty_widget && empty_widget->visible && msg != WM_PAINT)
    empty_widget->WndProc(msg, wParam, lParam);
  if (show_recover_button && recover_button)
    recover_button->WndProc(msg, wParam, lParam);
  return result;
}

POINT* GridCtrl::GetTrackPoint(POINT* out) {
  if (out)
    *out = resize_line;
  return out;
}

// ---- Mouse -----------------------------------------------------------------------

int GridCtrl::OnLButtonDown(int keys, int x, int y) {
  // A press on the vertical bar's strip or below the body leaves button_down alone, so the moves
  // after it cannot start a row or column drag.
  if (x >= rect.left && x < rect.right - vbar_width && y >= ViewTop() && y < BodyBottom()) {
    press_point = POINT{x, y};
    button_down = 1;
  }
  const GridCell cell = HitTest(x, y);
  // The mode was set by an earlier mouse move, whose HitColumnBorder call also stored the column
  // and its left edge used below.
  if (mode == kModeOverBorder) {
    resize_line = POINT{x, y};
    mode = kModeResize;
    // The left limit is the column's own left edge, so the line cannot be pulled to where the
    // width would be negative.
    RECT clip{resize_column_left, ViewTop(), rect.right, BodyBottom()};
    POINT tl{clip.left, clip.top}, br{clip.right, clip.bottom};
    if (host_window) {
      ClientToScreen(host_window, &tl);
      ClientToScreen(host_window, &br);
      // In a mirrored window client x grows towards the left of the screen, so the converted
      // corners come back in reverse. ClipCursor needs left below right, which the min and max
      // below also ensure.
      if (GetWindowLongW(host_window, GWL_EXSTYLE) & WS_EX_LAYOUTRTL)
        std::swap(tl.x, br.x);
      // The capture keeps the button-up (and every move) coming to this
      // window wherever the pointer goes; the clip keeps the line inside.
      if (GetCapture() != host_window) {
        SetCapture(host_window);
        // Remembers that the grid took the capture itself, so the end of the resize does not
        // release one that was already held.
        resize_captured_ = true;
      }
    }
    RECT screen{std::min(tl.x, br.x), tl.y, std::max(tl.x, br.x), br.y};
    ClipCursor(&screen);
    SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
    if (host_window) {
      HDC dc = GetDC(host_window);
      // The line is drawn by inverting pixels, so drawing it again at the same x removes it.
      // resize_line_shown_ says whether there is a line to remove before the next is drawn.
      InvertResizeLine(dc, resize_line.x, 0, 0);
      ReleaseDC(host_window, dc);
      resize_line_shown_ = true;
    }
    return 1;
  }
  if ((interaction_flags & kMultiSelect) && (mode == kModeIdle || mode == kModeMultiSelect)) {
    const int m = ModelColumn(cell.col);
    // With a model, a cell without a model column is not selectable; without one, the model's veto
    // falls away.
    const bool selectable = !model_ || (m >= 0 && model_->IsCellSelectable(cell.row, m));
    const int rows = GetRowCount();
    if (IsValidCell(cell) && selectable) {
      // Ctrl toggles the clicked row. The first Ctrl+click also takes in the current row: with row
      // 3 current and nothing multi-selected, Ctrl+click on row 7 selects 3 and 7.
      if (Held(keys, MK_CONTROL, VK_CONTROL)) {
        mode = kModeMultiSelect;
        auto it = std::find(multi_selection.begin(), multi_selection.end(), cell.row);
        if (it != multi_selection.end()) {
          multi_selection.erase(it);
        } else {
          if (multi_selection.empty())
            AddSelectedRow(current_row);
          AddSelectedRow(cell.row);
        }
      } else if (Held(keys, MK_SHIFT, VK_SHIFT)) {
        mode = kModeMultiSelect;
        int from, to;
        if (multi_selection.empty()) {
          // Without an earlier press on a row the range is the clicked row.
          const int anchor =
              pressed_cell.row >= 0 && pressed_cell.row < rows ? pressed_cell.row : cell.row;
          from = std::min(anchor, cell.row);
          to = std::max(anchor, cell.row);
        } else {
          // The range grows from the lowest selected row downwards, or up from the highest. With
          // rows 4 and 9 selected, a Shift+click on 6 gives 4 to 6, and one on 2 gives 2 to 9.
          const auto [lo, hi] = std::minmax_element(multi_selection.begin(), multi_selection.end());
          if (cell.row > *lo) {
            from = *lo;
            to = cell.row;
          } else {
            from = cell.row;
            to = *hi;
          }
        }
        from = std::clamp(from, 0, rows - 1);
        to = std::clamp(to, 0, rows - 1);
        multi_selection.clear();
        for (int r = from; r <= to; ++r)
          multi_selection.push_back(r);
      } else {
        // A plain press leaves multi_selection filled, because the press may turn into a drag of
        // those rows. The button-up decides whether the selection is dropped.
        mode = kModeIdle;
      }
    }
    // When the model keeps the selection through a sort, pressing the header keeps the grid in
    // multi-selection mode.
    if (model_ && model_->IsKeepSelectionOnSort() && cell.row == -2 && !multi_selection.empty())
      mode = kModeMultiSelect;
  }
  // The vertical bar is asked first, and a bar that takes the press ends the method with
  // pressed_cell unchanged.
  for (MFScrollBarEx* bar : {vbar.get(), hbar.get()}) {
    if (bar && bar->WndProc(WM_LBUTTONDOWN, static_cast<WPARAM>(keys), MAKELPARAM(x, y)))
      return 1;
  }
  // OnLButtonUp treats a release as a click on a cell or header only when it hits this same cell.
  // The row also serves as the anchor of a later Shift+click.
  pressed_cell = cell;
  return 0;
}

HDC GridCtrl::HoverDc() {
  // The canvas spans the whole grid, so a cell's rectangle relative to the grid serves unchanged
  // both as the place to draw and as the source of the copy.
  return hover_scratch_.Ensure(nullptr, Width(), Height());
}

bool GridCtrl::PaintCellThroughModel(const GridCell& cell,
                                     const RECT& local,
                                     int kind,
                                     int keys,
                                     int x,
                                     int y) {
  if (!model_)
    return false;
  HDC dc = HoverDc();
  if (!dc)
    return false;
  // The canvas is reused between cells, so the area is wiped before the model draws on it.
  grid_paint::FillSolid(dc, local, RGB(0, 0, 0));
  SetBkColor(dc, color_normal);
  // The model is given a copy through a pointer; the copy to the window below still goes by
  // |local|.
  RECT r = local;
  // The model receives the mouse twice, in host coordinates and relative to the grid's corner.
  POINT mouse{x, y};
  POINT grid{x - rect.left, y - rect.top};
  const int m = ModelColumn(cell.col);
  bool drawn = false;
  switch (kind) {
    case kPaintLeave:
      drawn = model_->OnCellLeave(cell.row, m, dc, keys, &r, &mouse, &grid);
      break;
    case kPaintTip:
      drawn = model_->OnHoverTipDraw(cell.row, m, dc, &r, &mouse, &grid);
      break;
    default:
      drawn = model_->OnHoverCellDraw(cell.row, m, dc, 0, &r, &mouse, &grid);
      break;
  }
  // The return value says whether the model drew, not whether anything reached the screen: a
  // hidden grid still returns true here.
  if (!drawn || !visible || !host_window || !IsWindowVisible(host_window))
    return drawn;
  HDC window = GetDC(host_window);
  // Goes straight to the window without a paint message. |local| is relative to the grid, so the
  // grid's left edge and the view's top are added back.
  BitBlt(window, rect.left + local.left, ViewTop() + local.top, local.right - local.left,
         local.bottom - local.top, dc, local.left, local.top, SRCCOPY);
  ReleaseDC(host_window, window);
  return true;
}

int GridCtrl::OnMouseMove(int keys, int x, int y) {
  hot_cell = HitTest(x, y);
  // prev_hot_cell is the last different cell, not the cell of the last move; it stays the same
  // while the mouse moves within one cell.
  if (!(hot_cell == last_hot_cell_)) {
    prev_hot_cell = last_hot_cell_;
    last_hot_cell_ = hot_cell;
  }
  switch (mode) {
    case kModeResize:
      SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
      if (host_window) {
        HDC dc = GetDC(host_window);
        // The old line is inverted away at the x stored by the last move before the new one is
        // drawn, so resize_line must not be updated until afterwards.
        if (resize_line_shown_)
          InvertResizeLine(dc, resize_line.x, 0, 0);
        InvertResizeLine(dc, x, 0, 0);
        ReleaseDC(host_window, dc);
        resize_line_shown_ = true;
      }
      resize_line = POINT{x, y};
      break;
    case kModeDragColumn:
    case kModeDragRows:
      DragMove(x, y);
      break;
    default:
      if (button_down) {
        // Small movements still count as a click: after a press at x = 100, 104 starts nothing and
        // 105 can start a drag.
        const bool moved = std::abs(x - press_point.x) > 4 || std::abs(y - press_point.y) > 4;
        // HitColumnForDrag stands before the distance test, so it stores its column and sets the
        // mode to idle even for a move that is too short.
        if ((interaction_flags & kColumnSwap) && HitColumnForDrag(x, y) && moved &&
            hot_cell == pressed_cell) {
          drag_source_cell = pressed_cell;
          BeginColumnDrag(x, y);
        } else if ((interaction_flags & kRowSwap) && IsValidCell(pressed_cell) && moved &&
                   hot_cell == pressed_cell && sort_column < 0 &&
                   (multi_selection.empty() || Contains(multi_selection, hot_cell.row))) {
          // Rows can be dragged only while no sort column is set, as a sorted order would not keep
          // the new places. If there is a multi-selection, the drag must start on one of its rows.
          drag_source_cell = pressed_cell;
          BeginRowDrag(x, y);
        }
      } else {
        if (interaction_flags & kColumnResize) {
          if (HitColumnBorder(x, y)) {
            // A hit has just set the mode to idle, so the mode and the cursor are set again on
            // each move along the border.
            if (mode != kModeOverBorder) {
              mode = kModeOverBorder;
              SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
            }
          } else if (mode == kModeOverBorder) {
            mode = kModeIdle;
            SetCursor(LoadCursorW(nullptr, IDC_ARROW));
          }
        }
        if ((mode == kModeIdle || mode == kModeMultiSelect) && hot_cell.row != prev_hot_cell.row &&
            IsValidCell(hot_cell))
          Invalidate();
      }
      break;
  }
  // The leave drawing and the saved hover data belong to idle mode; with several rows selected the
  // model gets no such calls from here.
  if (IsValidCell(hot_cell) && mode == kModeIdle) {
    RECT local;
    // The cell the mouse left, when it is a cell of this grid's rows.
    if (IsValidCell(prev_hot_cell) && !(prev_hot_cell == hot_cell) &&
        GetCellRect(prev_hot_cell, &local))
      PaintCellThroughModel(prev_hot_cell, local, kPaintLeave, keys, x, y);
    // Saved for the hover timer, which draws later and does not ask for the mouse position again.
    hover_cell = hot_cell;
    hover_point = POINT{x, y};
    // A cell the last paint did not record gets an empty rectangle, so the hover timer then copies
    // nothing to the window.
    if (!GetCellRect(hot_cell, &hover_rect))
      hover_rect = RECT{0, 0, 0, 0};
  }
  mouse_moved = 1;
  int taken = 0;
  for (MFScrollBarEx* bar : {vbar.get(), hbar.get()}) {
    if (!taken && bar && bar->WndProc(WM_MOUSEMOVE, static_cast<WPARAM>(keys), MAKELPARAM(x, y)))
      taken = 1;
  }
  return taken;
}

void GridCtrl::EndColumnResize(int x) {
  int width = x - resize_column_left;
  // The limits apply to the width on screen, before it is scaled back. A line dropped 30 pixels
  // right of the column's left edge gives 50.
  width = std::max(std::min(width, kMaxColumnWidth), kMinColumnWidth);
  if (resize_column >= 0 && resize_column < static_cast<int>(unscaled_widths_.size()))
    unscaled_widths_[static_cast<size_t>(resize_column)] = ScaleBack(width);
  CalcRows();
  mode = kModeIdle;
  resize_line_shown_ = false;
  // HitColumnBorder reports nothing during a resize, so the mode must be idle by now. A hit also
  // writes resize_column, which is why that is reset only after this call.
  if (!HitColumnBorder(x, ViewTop() + 1))
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  layout_dirty = 1;
  resize_column = -1;
  Invalidate();
}

void GridCtrl::CancelColumnResize() {
  if (mode != kModeResize)
    return;
  // The mode changes before the capture is released: ReleaseCapture sends WM_CAPTURECHANGED back
  // to the window, and with the mode already idle that message cannot start a second cancel.
  mode = kModeIdle;
  button_down = 0;
  press_point = POINT{-1, -1};
  resize_line_shown_ = false;
  resize_column = -1;
  ClipCursor(nullptr);
  if (resize_captured_) {
    resize_captured_ = false;
    // Another window may have taken the capture meanwhile; it is released only if the host still
    // holds it.
    if (GetCapture() == host_window)
      ReleaseCapture();
  }
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  layout_dirty = 1;
  // The inverted line is not drawn a second time to remove it; the full repaint covers it.
  Invalidate();
}

// Works on all columns laid side by side. With 55 for row numbers, one fixed column of 100,
// scrolling columns of 80 and column 1 scrolled out, an offset of 170 lies past the fixed 155 and
// becomes 250, inside column 2 (235 to 315). A point exactly on an edge gives -1.
int GridCtrl::HeaderColumnAt(int x) {
  // From the left edge: the fixed columns as they stand, then the
  // scrolling columns with those scrolled out of view counted in.
  int v = x - rect.left;
  int fixed_block = row_number_width;
  for (int c = 0; c <= last_fixed_column && c < ColumnCount(); ++c)
    fixed_block += GetColumnWidth(c);
  if (v > fixed_block) {
    for (int c = last_fixed_column + 1; c < first_scroll_column && c < ColumnCount(); ++c)
      v += GetColumnWidth(c);
  }
  for (int c = 0, edge = row_number_width; c < ColumnCount(); edge += GetColumnWidth(c), ++c) {
    if (v > edge && v < edge + GetColumnWidth(c))
      return c;
  }
  return -1;
}

int GridCtrl::OnLButtonUp(int keys, int x, int y) {
  button_down = 0;
  press_point = POINT{-1, -1};
  // Noted before the capture is released, because ReleaseCapture sends a message back through
  // WndProc, which looks at the mode.
  const bool resizing = mode == kModeResize;
  if (resizing) {
    ClipCursor(nullptr);
    if (resize_captured_) {
      resize_captured_ = false;
      if (GetCapture() == host_window)
        ReleaseCapture();
    }
  }
  if (mode == kModeDragRows) {
    // The end of a drag takes its drop target from hot_cell, so it is brought up to the release
    // point first.
    hot_cell = HitTest(x, y);
    EndRowDrag(x, y);
  } else if (mode == kModeDragColumn) {
    hot_cell = HitTest(x, y);
    EndColumnDrag(x, y);
  } else if (resizing) {
    EndColumnResize(x);
  } else if (mode == kModeIdle || mode == kModeMultiSelect) {
    const bool header =
        header_height > 0 && y - ViewTop() <= header_height && x > rect.left && x < rect.right;
    if (header) {
      if (HitTest(x, y) == pressed_cell && header_sorting) {
        const int column = HeaderColumnAt(x);
        if (column >= 0) {
          // Clicking the sorted column turns the direction round; another column takes over the
          // present one. After a descending sort on column 2, a click on column 5 sorts it
          // descending.
          if (column == sort_column)
            sort_ascending = !sort_ascending;
          sort_column = column;
          ApplySort(column, sort_ascending != 0, true);
          if (model_ && model_->IsKeepSelectionOnSort()) {
            // Two or more selected rows survive the sort when the model keeps them; otherwise the
            // first row becomes current.
            if (multi_selection.size() < 2)
              SelectRow(0, -1, false);
          } else {
            if (mode == kModeMultiSelect)
              mode = kModeIdle;
            SelectRow(0, -1, false);
          }
          ScrollToRow(0, 1);
          Invalidate();
          if (model_)
            model_->OnSortColumnChanged(sort_column);
        }
      }
    } else {
      const int rows = GetRowCount();
      RECT body{rect.left, ViewTop() + header_height,
                rect.right - (rows > rows_per_page ? vbar_width : 0),
                hbar ? BodyBottom() : rect.bottom};
      const GridCell cell = HitTest(x, y);
      const bool in_body = x >= body.left && x < body.right && y >= body.top && y < body.bottom;
      // A release away from the pressed cell is no click. The press may have set the mode to idle
      // with rows still selected, so multi-selection mode is restored.
      if (!in_body || !(cell == pressed_cell)) {
        if (mode == kModeIdle && !multi_selection.empty()) {
          mode = kModeMultiSelect;
          Invalidate();
        }
      } else if (!IsValidCell(cell)) {
        return 0;
      } else {
        const int m = ModelColumn(cell.col);
        if (!model_ || model_->IsCellSelectable(cell.row, m)) {
          user_chose_row_ = true;
          const bool modifier =
              Held(keys, MK_CONTROL, VK_CONTROL) || Held(keys, MK_SHIFT, VK_SHIFT);
          if (modifier) {
            // The press has already changed multi_selection; what is left is to choose the current
            // row. It stays if it is still selected and another row was clicked.
            if (multi_selection.empty()) {
              SelectRow(cell.row, m, false);
            } else if (cell.row != current_row && IsRowMultiSelected(current_row)) {
              Invalidate();
            } else {
              // The current row was clicked or is no longer selected, so another selected row
              // takes over. With 3 and 7 selected and 7 current, Ctrl+click on 7 leaves 3, which
              // becomes current and the anchor for Shift.
              int target = -1;
              for (int r : multi_selection) {
                if (r != cell.row) {
                  target = r;
                  break;
                }
              }
              if (target >= 0) {
                pressed_cell.row = target;
                SelectRow(target, m, false);
              } else {
                SelectRow(cell.row, m, false);
              }
            }
          } else if (cell.row == current_row) {
            // The row is already current, so no selection change is needed; a plain click on it
            // just drops the other selected rows.
            multi_selection.clear();
            Invalidate();
          } else {
            SelectRow(cell.row, m, false);
          }
        }
        // The model hears of the click even when the cell is not selectable.
        if (model_ && cell == hot_cell)
          model_->OnCellClicked(cell.row, m);
        if (model_ && m > 0 && m < ColumnCount()) {
          // The popup point is level with the bottom of the clicked row: with top_row 10 and row
          // 12 it lies three row heights below the header. It is converted to screen coordinates
          // when there is a host window.
          POINT at{rect.left + 360,
                   ViewTop() + header_height + (cell.row - top_row + 1) * row_height};
          if (host_window)
            ClientToScreen(host_window, &at);
          model_->OnCellClickPopup(cell.row, m, at.x, at.y);
        }
      }
    }
  }
  int taken = 0;
  // Both bars get the release even if the first one takes it, unlike presses and moves, which stop
  // at the first.
  for (MFScrollBarEx* bar : {vbar.get(), hbar.get()}) {
    if (bar && bar->WndProc(WM_LBUTTONUP, static_cast<WPARAM>(keys), MAKELPARAM(x, y)))
      taken = 1;
  }
  return taken;
}

int GridCtrl::OnRButtonUp(int, int x, int y) {
  const GridCell cell = HitTest(x, y);
  if (!IsValidCell(cell))
    return 1;
  // Called while current_row still holds the old row. The clicked row then joins the
  // multi-selection, which is not cleared first.
  OnCurrentRowChanged(cell.row);
  current_row = cell.row;
  AddSelectedRow(cell.row);
  Invalidate();
  POINT pt{x, y};
  // The handlers receive a pointer to a local point, valid only during the call.
  GridEventHandlers::Fire(right_click_handlers, static_cast<WPARAM>(cell.row),
                          reinterpret_cast<LPARAM>(&pt));
  if (model_)
    model_->OnRightClick(cell.row, cell.col, x, y);
  return 1;
}

void GridCtrl::OnRowDoubleClick(int row) {
  if (model_)
    model_->OnRowDoubleClicked(row, 0);
  GridEventHandlers::Fire(dbclick_handlers, static_cast<WPARAM>(row), 0);
}

int GridCtrl::OnMouseWheel(int, int delta, int, int) {
  // One notch is 120, and the cast restores the sign: 240 scrolls two rows up, while 60 divides to
  // 0 and moves nothing. With a pager label set the wheel is swallowed without scrolling.
  if (!pager_label)
    ScrollToRow(top_row - static_cast<SHORT>(delta) / 120, 1);
  return 1;
}

// ---- Keys -------------------------------------------------------------------------

int GridCtrl::OnKeyDown(UINT vk, UINT, UINT) {
  const int rows = GetRowCount();
  // Paging writes top_row directly instead of calling ScrollToRow, so this does the follow-up
  // itself. The layout comes first, so the listeners and the model see the rows as laid out.
  // Landing on row 0 makes no page request.
  auto after_page = [&] {
    layout_dirty = 1;
    Layout();
    GridEventHandlers::Fire(scroll_listeners, 0, 0);
    if (model_) {
      model_->OnScrolled();
      if (top_row > 0)
        model_->OnPageChanged(sort_column, top_row, rows_per_page);
    }
    Invalidate();
  };
  // The paging and arrow keys only move and repaint here; the selection is reported on the key-up,
  // so holding a key down does not report each row passed.
  switch (vk) {
    case VK_PRIOR:
      if (top_row == 0)
        break;
      current_row -= rows_per_page;
      // No lower limit is applied here: with 20 rows a page and top_row 10, Layout starts from
      // -10.
      top_row -= rows_per_page;
      after_page();
      break;
    case VK_NEXT:
      if (last_visible_row >= rows - 1)
        break;
      current_row += rows_per_page;
      top_row += rows_per_page;
      after_page();
      break;
    case VK_UP:
    case VK_DOWN: {
      const bool up = vk == VK_UP;
      const int next = current_row + (up ? -1 : 1);
      if (next < 0 || next >= rows)
        break;
      // A step just past the edge of the view scrolls by one row. If the current row is out of
      // view, the key jumps to the view's edge instead: with rows 10 to 29 shown and row 50
      // current, Down goes to 29 and Up to 10.
      if (up && next == top_row - 1) {
        current_row = next;
        ScrollToRow(top_row - 1, 1);
      } else if (!up && next == last_visible_row + 1) {
        current_row = next;
        ScrollToRow(top_row + 1, 1);
      } else if (next > top_row - 1 && next < last_visible_row + 1) {
        current_row = next;
      } else {
        current_row = up ? top_row : last_visible_row;
      }
      Invalidate();
      break;
    }
    case VK_LEFT:
    case VK_RIGHT: {
      if (!hbar)
        break;
      const int visible_w = rect.right - vbar_width - row_number_width - rect.left;
      // Counts the last columns that fit together in the view. With 100-wide columns and 350
      // pixels, three fit; of ten columns, Right then stops once first_scroll_column is above 8.
      int n = 0, sum = 0;
      for (int c = ColumnCount() - 1; c >= 0; --c) {
        if (sum + GetColumnWidth(c) >= visible_w)
          break;
        sum += GetColumnWidth(c);
        ++n;
      }
      const int old = h_offset;
      if (vk == VK_LEFT) {
        if (first_scroll_column == 0 || first_scroll_column == last_fixed_column + 1)
          break;
        // Going left, the index moves first, so the width taken off is that of the column coming
        // back; going right, the width of the column leaving is added before the index moves.
        --first_scroll_column;
        h_offset -= GetColumnWidth(first_scroll_column);
      } else {
        if (first_scroll_column > ColumnCount() - n + 1)
          break;
        h_offset += GetColumnWidth(first_scroll_column);
        ++first_scroll_column;
      }
      h_offset = std::max(0, h_offset);
      if (h_offset != old) {
        hbar->SetPos(h_offset);
        layout_dirty = 1;
        Invalidate();
      }
      break;
    }
    case VK_RETURN:
      if (current_row >= 0) {
        GridEventHandlers::Fire(return_handlers, static_cast<WPARAM>(current_row), 0);
        if (model_)
          model_->OnKeyReturn(current_row);
      }
      break;
    case VK_F1:
      if (current_row >= 0)
        GridEventHandlers::Fire(f1_handlers, static_cast<WPARAM>(current_row), 0);
      break;
    case VK_F5:
      if (current_row >= 0) {
        GridEventHandlers::Fire(f5_handlers, static_cast<WPARAM>(current_row), 0);
        if (model_)
          model_->OnKeyF5(current_row);
      }
      break;
    case VK_F10:
      if (current_row >= 0) {
        GridEventHandlers::Fire(f10_handlers, static_cast<WPARAM>(current_row), 0);
        if (model_)
          model_->OnKeyF10(current_row);
      }
      break;
    case 'A':
      if ((interaction_flags & kMultiSelect) && GetKeyState(VK_CONTROL) < 0) {
        // The current row stays as it is, and no select event is raised.
        multi_selection.clear();
        for (int r = 0; r < rows; ++r)
          multi_selection.push_back(r);
        mode = kModeMultiSelect;
        Invalidate();
      }
      break;
    default:
      break;
  }
  return 1;
}

int GridCtrl::OnKeyUp(UINT vk, UINT, UINT) {
  switch (vk) {
    case VK_PRIOR:
    case VK_NEXT:
      user_chose_row_ = true;
      // Forced, because the key-down has already moved current_row; without it SelectRow would see
      // no change and report nothing.
      SelectRow(current_row, 0, true);
      Invalidate();
      break;
    case VK_UP:
    case VK_DOWN:
      user_chose_row_ = true;
      SelectRow(current_row, -1, true);
      Invalidate();
      break;
    case VK_INSERT:
      if (current_row >= 0)
        GridEventHandlers::Fire(insert_handlers, static_cast<WPARAM>(current_row), 0);
      break;
    case VK_DELETE:
      if (current_row >= 0)
        GridEventHandlers::Fire(delete_handlers, static_cast<WPARAM>(current_row), 0);
      break;
    default:
      break;
  }
  return 1;
}

// ---- Timers ----------------------------------------------------------------------

int GridCtrl::OnTimer(UINT_PTR id) {
  // An id that is not one of the grid's four gives index 4 and is left alone.
  const int which =
      static_cast<int>(std::find(timer_ids_, timer_ids_ + 4, static_cast<int>(id)) - timer_ids_);
  if (which >= 4)
    return 0;
  // Windows timers repeat, so stopping the timer here makes each one fire once per start.
  if (host_window)
    KillTimer(host_window, id);
  switch (which) {
    case 0:
      return 1;
    case 1: {
      mouse_moved = 0;
      POINT pt;
      GetCursorPos(&pt);
      if (host_window)
        ScreenToClient(host_window, &pt);
      // The pointer may have moved since the last mouse message, so the tip is drawn only if it is
      // still over the hot cell. tipped_cell then prevents a repeat on that cell, even when the
      // model drew nothing.
      const GridCell cell = HitTest(pt.x, pt.y);
      RECT local;
      if (IsValidCell(cell) && cell == hot_cell && !(cell == tipped_cell) &&
          GetCellRect(cell, &local)) {
        PaintCellThroughModel(cell, local, kPaintTip, 0, pt.x, pt.y);
        tipped_cell = cell;
      }
      return 1;
    }
    case 2:
      // Reports the row that is current when the timer fires, so several changes before it lead to
      // a single event.
      GridEventHandlers::Fire(select_handlers, static_cast<WPARAM>(current_row), 0);
      return 0;
    default:
      if (IsValidCell(hover_cell))
        PaintCellThroughModel(hover_cell, hover_rect, kPaintHover, 0, hover_point.x, hover_point.y);
      return 1;
  }
}

// ---- Dragging --------------------------------------------------------------------

void GridCtrl::DropDragImage() {
  drag_image_.Drop();
}

void GridCtrl::BeginRowDrag(int x, int y) {
  DropDragImage();
  drag_rows = multi_selection;
  if (drag_rows.empty()) {
    const GridCell cell = HitTest(x, y);
    if (cell.row < 0)
      return;
    drag_rows.push_back(cell.row);
  }
  // EndRowDrag needs ascending order: it takes the first and last entries as the lowest and
  // highest dragged rows.
  std::sort(drag_rows.begin(), drag_rows.end());
  mode = kModeDragRows;
  MakeRowDragImage(x, y);
}

void GridCtrl::MakeRowDragImage(int x, int y) {
  DropDragImage();
  const int k = static_cast<int>(drag_rows.size());
  // If there is no canvas the method returns and the drag goes on without a picture, as the mode
  // is already set.
  HDC drag_dc = drag_image_.Ensure(nullptr, std::max(1, Width()), std::max(1, row_height * k));
  if (!drag_dc)
    return;
  const int drag_w = drag_image_.width();
  grid_paint::FillSolid(drag_dc, RECT{0, 0, drag_w, drag_image_.height()}, selected_color);
  HGDIOBJ old_font =
      SelectObject(drag_dc, grid_paint::Font(L"微软雅黑", -14, FW_NORMAL, GB2312_CHARSET));
  for (int i = 0; i < k; ++i) {
    const int top = i * row_height;
    RECT number{0, top, row_number_width, top + row_height};
    // Display column -1 stands for the row-number cell.
    DrawCell(drag_dc, drag_rows[static_cast<size_t>(i)], -1, &number, true);
    int cx = row_number_width;
    for (const auto& [c, start] : ShownColumns(0)) {
      const int w = c < static_cast<int>(unscaled_widths_.size())
                        ? unscaled_widths_[static_cast<size_t>(c)]
                        : GetColumnWidth(c);
      RECT cell{cx, top, cx + w, top + row_height};
      DrawCell(drag_dc, drag_rows[static_cast<size_t>(i)], c, &cell, true);
      cx += w;
    }
    // Each frame starts at the top and reaches one row further, so the bottom edges (28, 56, 84
    // for 28-high rows) become the lines between the rows.
    grid_paint::FrameSolid(drag_dc, RECT{0, 0, drag_w, (i + 1) * row_height}, RGB(77, 92, 117));
  }
  // The font comes from a shared cache, so it is taken out of the DC and not deleted.
  SelectObject(drag_dc, old_font);
  grab_point = POINT{x, y};
}

void GridCtrl::DragMove(int, int) {
  Invalidate();
}

void GridCtrl::FireMoveRows(int target) {
  if (model_)
    model_->MoveRows(drag_rows, target);
  // The handlers get the address of the vector's data without a count, so drag_rows must stay
  // untouched until they return; the caller clears it later.
  if (!drag_rows.empty())
    GridEventHandlers::Fire(swap_row_handlers, reinterpret_cast<WPARAM>(drag_rows.data()),
                            static_cast<LPARAM>(target));
  Invalidate();
}

void GridCtrl::EndRowDrag(int, int) {
  DropDragImage();
  mode = kModeIdle;
  multi_selection.clear();
  const int drop = hot_cell.row;
  const int k = static_cast<int>(drag_rows.size());
  const bool source_ok = IsValidCell(drag_source_cell);
  bool keep_drag_rows = false;
  auto rank_of = [&](int row) {
    auto it = std::find(drag_rows.begin(), drag_rows.end(), row);
    return it == drag_rows.end() ? -1 : static_cast<int>(it - drag_rows.begin());
  };
  if (IsValidCell(hot_cell) && source_ok && k == 1) {
    const int r = drag_rows[0];
    FireMoveRows(drop);
    // The row lands just below the drop row. Moving 5 onto 2 gives 3; moving 2 onto 5 gives 5,
    // because taking row 2 out shifts the rows after it up by one.
    const int now = drop < r ? drop + 1 : drop;
    current_row = now;
    pressed_cell.row = now;
    SelectRow(now, -1, true);
  } else if (IsValidCell(hot_cell) && source_ok && k > 1) {
    const bool contiguous = drag_rows.back() - drag_rows.front() == k - 1;
    // A solid block dropped on itself moves nothing; it simply stays selected.
    if (contiguous && Contains(drag_rows, drop)) {
      multi_selection = drag_rows;
      mode = kModeMultiSelect;
      keep_drag_rows = true;
      Invalidate();
    } else {
      const int below = static_cast<int>(
          std::count_if(drag_rows.begin(), drag_rows.end(), [drop](int r) { return r < drop; }));
      int first;
      // Below the whole block, its rows end at the drop row: rows 2 and 4 dropped on 6 become 5
      // and 6. Otherwise only the dragged rows above the drop row shift it: rows 2 and 6 dropped
      // on 4 become 4 and 5, and the list is handed over in reverse.
      if (drop >= k && drop >= drag_rows.back()) {
        first = drop - k + 1;
      } else {
        first = drop - below + 1;
        std::reverse(drag_rows.begin(), drag_rows.end());
      }
      const int rank = rank_of(current_row);
      // A dragged current row keeps its rank within the moved block; any other current row gives
      // way to the row right after the block.
      current_row = rank >= 0 ? first + rank : first + k;
      FireMoveRows(drop);
      for (int i = 0; i < k; ++i)
        AddSelectedRow(first + i);
      mode = kModeMultiSelect;
    }
  } else if (drop == -2 && source_ok) {
    if (k == 1) {
      FireMoveRows(-2);
      SelectRow(0, -1, true);
    } else if (k > 1) {
      for (int i = 0; i < k; ++i)
        AddSelectedRow(i);
      std::reverse(drag_rows.begin(), drag_rows.end());
      const int rank = rank_of(current_row);
      FireMoveRows(-2);
      current_row = rank >= 0 ? rank : k;
      mode = kModeMultiSelect;
    }
  } else {
    // Dropped where no row can go: nothing moves, and the current row is selected again.
    pressed_cell = GridCell{current_row, hot_cell.col};
    SelectRow(current_row, -1, true);
  }
  if (!keep_drag_rows)
    drag_rows.clear();
  Invalidate();
}

void GridCtrl::BeginColumnDrag(int x, int y) {
  DropDragImage();
  const int col = resize_column;
  // Returning here leaves the mode alone, so no column drag begins.
  if (!model_ || GetRowCount() <= 0 || col < last_fixed_column || col < 0)
    return;
  mode = kModeDragColumn;
  const int m = ModelColumn(col);
  HDC drag_dc =
      drag_image_.Ensure(nullptr, std::max(1, model_->GetColumnWidth(m)), std::max(1, Height()));
  if (!drag_dc)
    return;
  const int drag_w = drag_image_.width(), drag_h = drag_image_.height();
  grid_paint::FillSolid(drag_dc, RECT{0, 0, drag_w, drag_h}, selected_color);
  HGDIOBJ old_font =
      SelectObject(drag_dc, grid_paint::Font(L"微软雅黑", -14, FW_NORMAL, GB2312_CHARSET));
  RECT header{0, 0, drag_w, header_height};
  // Row -1 asks for the column's header cell.
  DrawCell(drag_dc, -1, col, &header, false);
  for (int row = top_row, k = 0; row <= last_visible_row && row < GetRowCount(); ++row, ++k) {
    RECT cell{0, header_height + 1 + k * row_height, drag_w,
              header_height + 1 + (k + 1) * row_height};
    DrawCell(drag_dc, row, col, &cell, false);
  }
  grid_paint::FrameSolid(drag_dc, RECT{0, 0, drag_w, drag_h}, RGB(77, 92, 117));
  SelectObject(drag_dc, old_font);
  grab_point = POINT{x, y};
}

void GridCtrl::EndColumnDrag(int, int) {
  DropDragImage();
  const int s = resize_column;
  const int t = hot_cell.col;
  const int n = ColumnCount();
  // The column lands right after the one it is dropped on, so dropping it on its left neighbour
  // changes nothing. The last fixed column is a valid target and makes it the first scrolling
  // column.
  if (s >= 0 && s < n && t >= 0 && t < n && s != t && s > last_fixed_column &&
      t >= last_fixed_column && s != t + 1) {
    const bool left = t < s;
    // Moving column 5 onto 2 puts it at 3. Moving 2 onto 5 puts it at 5, since its removal shifts
    // columns 3 to 5 left.
    const int to = left ? t + 1 : t;
    // The sort stays with its column: for 5 moved onto 2, a sort on 4 becomes 5; for 2 moved onto
    // 5, a sort on 4 becomes 3.
    if (sort_column == s) {
      sort_column = to;
    } else if (left && sort_column > t && sort_column < s) {
      ++sort_column;
    } else if (!left && sort_column > s && sort_column <= t) {
      --sort_column;
    }
    // The order and both width lists share one index and must be moved alike. The target index
    // counts places after the removal, so erasing comes before inserting.
    auto move = [&](auto& v) {
      if (s >= static_cast<int>(v.size()) || to >= static_cast<int>(v.size()))
        return;
      auto value = v[static_cast<size_t>(s)];
      v.erase(v.begin() + s);
      v.insert(v.begin() + to, value);
    };
    move(column_order_);
    move(column_widths);
    move(unscaled_widths_);
    if (model_)
      model_->MoveColumn(s, t);
  }
  resize_column = -1;
  layout_dirty = 1;
  mode = kModeIdle;
  Invalidate();
}
