#include "app/grid/grid_ctrl.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>

#include "app/grid/grid_paint.h"
#include "base/log.h"
#include "platform/duikit/control_ui.h"
#include "platform/duikit/paint_manager_ui.h"
#include "platform/duikit/resource_manager.h"
#include "platform/gfx/gdiplus.h"
#include "platform/gfx/paint.h"
#include "platform/sysapi/format.h"
#include "platform/winc/cursor.h"

namespace {

// Each grid takes four consecutive timer ids from here (UI thread).
int g_next_timer_id = 3699;

constexpr COLORREF kGridLineColor = RGB(50, 51, 55);
constexpr COLORREF kCellLineColor = RGB(41, 41, 41);
constexpr COLORREF kDropMarkerColor = RGB(59, 91, 143);

uint64_t Address(const void* p) {
  return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
}

bool HasRow(const std::vector<int>& rows, int row) {
  return std::find(rows.begin(), rows.end(), row) != rows.end();
}

}  // namespace

GridCtrl::GridCtrl() : GridCtrl(&g_next_timer_id) {}

GridCtrl::GridCtrl(int* timer_counter) {
  base_header_height = header_height;
  base_row_height = row_height;
  base_hbar_height = hbar_height;
  base_vbar_width = vbar_width;
  for (int& id : timer_ids_)
    id = (*timer_counter)++;
  color_normal = RGB(9, 9, 16);
  sort_column = default_sort_column;

  recover_button = std::make_unique<GridButton>();
  recover_button->owner = this;
  recover_button->SetText(
      DuiLib::CResourceManager::GetInstance()->GetText(L"IDR_TEXT_ZXG_RECOVER_BTN").GetData());
  recover_button->id = kRecoverButtonId;
  recover_button->checkable = 1;
  recover_button->enabled = 0;
  recover_button->grid_text_normal = RGB(166, 166, 166);
  recover_button->grid_text_hover = RGB(204, 204, 204);
  recover_button->grid_text_pressed = RGB(204, 204, 204);
  recover_button->face_normal = RGB(64, 70, 79);
  recover_button->face_hover = RGB(74, 81, 92);
  recover_button->face_pressed = RGB(74, 81, 92);
  recover_button->preferred_width = 35;
  recover_button->preferred_height = 15;
  AddHandler(recover_button->click_handlers, &GridCtrl::OnButtonClick, this);
}

GridCtrl::~GridCtrl() {
  if (resize_captured_ && GetCapture() == host_window)
    ReleaseCapture();
  if (mode == kModeResize)
    ClipCursor(nullptr);
  model_.reset();
}

int GridCtrl::Scale(int value) const {
  return host_manager ? host_manager->GetDPIObj()->Scale(value) : value;
}

int GridCtrl::ScaleBack(int value) const {
  return host_manager ? host_manager->GetDPIObj()->ScaleBack(value) : value;
}

int GridCtrl::Create(int x, int y, int width, int height, HWND host, int withHorizontalBar) {
  row_number_width = 55;
  const int ok = CMFGridBase::Create(x, y, width, height, host, withHorizontalBar);
  first_scroll_column = last_fixed_column + 1;
  recover_button->host_window = host;
  return ok;
}

int GridCtrl::GetRowCount() {
  return model_ ? model_->GetRowCount() : 0;
}

int GridCtrl::ButtonStripHeight() {
  return strip_buttons.empty() ? 0 : strip_height;
}

void GridCtrl::SetVisible(int v) {
  visible = v;
  if (empty_widget)
    empty_widget->SetVisible(v);
  if (model_)
    model_->SetVisible(v != 0);
}

// ---- Model and columns --------------------------------------------------------

void GridCtrl::setDataModel(GridListDataModel* model, bool rebuildColumns, int lastFixedColumn) {
  std::unique_ptr<GridListDataModel> incoming(model);
  if (model_) {
    fw::log::LogInfo(L"GridCtrl::setDataModel|***delete old model :%I64x", Address(model_.get()));
    ResetState();
    model_.reset();
  }
  model_ = std::move(incoming);
  fw::log::LogInfo(L"GridCtrl::setDataModel|***set new model :%I64x", Address(model_.get()));
  if (rebuildColumns && model_) {
    column_widths.clear();
    unscaled_widths_.clear();
    column_records_.clear();
    column_order_.clear();
    unscaled_total_ = 0;
    current_row = -1;
    const int n = model_->GetColumnCount();
    for (int i = 0; i < n; ++i)
      AddColumn(i, model_->GetColumnWidth(i));
    total_column_width = Scale(unscaled_total_);
    if (lastFixedColumn >= -1 && lastFixedColumn < ColumnCount()) {
      last_fixed_column = lastFixedColumn;
      if (lastFixedColumn + 1 < ColumnCount())
        first_scroll_column = lastFixedColumn + 1;
    }
    model_listener_ = std::make_unique<MemHandler<GridCtrl>>(this, &GridCtrl::OnModelChanged);
    model_->views.push_back(model_listener_.get());
    model_->SetVisible(visible != 0);
  }
  if (sort_column >= 0)
    ApplySort(sort_column, sort_ascending != 0, false);
  SelectRow(0, -1, false);
  Invalidate();
}

int GridCtrl::AddColumn(int index, int width) {
  if (index < 0 || index > ColumnCount())
    return 1;
  unscaled_widths_.insert(unscaled_widths_.begin() + index, width);
  column_widths.insert(column_widths.begin() + index, Scale(width));
  unscaled_total_ += width;
  layout_dirty = 1;
  column_records_.push_back(GridColumnRecord{L"", width, nullptr});
  column_order_.push_back(index);
  return 1;
}

int GridCtrl::ModelColumn(int displayColumn) const {
  if (displayColumn < 0 || displayColumn >= static_cast<int>(column_order_.size()))
    return -1;
  return column_order_[static_cast<size_t>(displayColumn)];
}

void GridCtrl::GetColumnTitle(int column, std::wstring* out, COLORREF*, UINT*) {
  const int m = ModelColumn(column);
  if (out)
    *out = m >= 0 && m < static_cast<int>(column_records_.size())
               ? column_records_[static_cast<size_t>(m)].title
               : L"";
}

void GridCtrl::ResetState() {
  first_scroll_column = last_visible_column = last_fixed_column + 1;
  mode = kModeIdle;
  button_down = 0;
  resize_line = POINT{-1, -1};
  drag_source_cell = hot_cell = pressed_cell = GridCell{};
  last_hot_cell_ = prev_hot_cell = GridCell{};
  top_row = last_visible_row = current_row = 0;
  user_chose_row_ = false;
  h_offset = 0;
  // The bar starts at its first position (a negative one would hide its
  // thumb while the view starts at column 0).
  if (hbar) {
    hbar->position = 0;
    hbar->layout_dirty = 1;
  }
  column_order_.clear();
  column_records_.clear();
  column_widths.clear();
  unscaled_widths_.clear();
  total_column_width = 0;
  unscaled_total_ = 0;
  if (model_ && model_->GetRowCount() > 0) {
    row_count = 0;
    layout_dirty = 1;
    Layout();
  }
}

// ---- Layout ---------------------------------------------------------------------

void GridCtrl::CalcRows() {
  header_height = Scale(base_header_height);
  row_height = Scale(base_row_height);
  hbar_height = Scale(base_hbar_height);
  vbar_width = Scale(base_vbar_width);
  total_column_width = 0;
  if (!unscaled_widths_.empty() && column_widths.size() == unscaled_widths_.size()) {
    for (size_t i = 0; i < column_widths.size(); ++i) {
      column_widths[i] = Scale(unscaled_widths_[i]);
      total_column_width += column_widths[i];
    }
  }
  // The rows end above the bottom strip (horizontal bar and button strip),
  // so that the last row of a page is never hidden behind them.
  const int avail = BodyBottom() - rect.top - header_height;
  if (!fixed_page_rows) {
    rows_per_page =
        avail < 1 || row_height <= 0
            ? 0
            : static_cast<int>(static_cast<float>(avail) / static_cast<float>(row_height));
  }
  if (!tips_text.empty())
    --rows_per_page;
  rows_per_page = std::max(0, rows_per_page);

  const int rows = GetRowCount();
  const int old_top = top_row, old_last = last_visible_row, old_current = current_row;
  if (top_row + rows_per_page > rows)
    top_row = rows - rows_per_page;
  top_row = std::max(0, top_row);
  last_visible_row = std::max(0, std::min(rows, top_row + rows_per_page) - 1);

  SettleCurrentRow(rows, old_top, old_last, old_current);
}

void GridCtrl::SettleCurrentRow(int rows, int old_top, int old_last, int old_current) {
  current_row = keep_current_in_view ? std::clamp(current_row, top_row, last_visible_row)
                                     : std::clamp(current_row, -1, rows - 1);
  const bool changed = current_row != old_current;
  if (!(painting && top_row == old_top && last_visible_row == old_last)) {
    if (rows == 0 && current_row != -1)
      OnCurrentRowChanged(-1);
    else if (changed && current_row == old_top)
      OnCurrentRowChanged(top_row);
  }
  if (rows == 0 && current_row != -1)
    OnCurrentRowChanged(-1);
}

void GridCtrl::CalcColumns() {
  // Everything is measured from the row-number column's right edge.
  const int avail = rect.right - (vbar_width + rect.left + row_number_width);
  int sum = 0;
  for (int w : column_widths)
    sum += w;
  const int n = ColumnCount();
  if (avail >= sum) {
    first_scroll_column = last_fixed_column + 1;
    last_visible_column = n - 1;
    return;
  }
  int fixed_end = 0;
  for (int c = 0; c <= last_fixed_column && c < n; ++c)
    fixed_end += GetColumnWidth(c);
  first_scroll_column = std::max(first_scroll_column, last_fixed_column + 1);
  int right_end = fixed_end;
  last_visible_column = n - 1;
  bool overflowed = false;
  for (int c = first_scroll_column; c < n; ++c) {
    right_end += GetColumnWidth(c);
    if (right_end > avail) {
      last_visible_column = c;
      overflowed = true;
      break;
    }
  }
  if (overflowed || right_end >= avail)
    return;
  // Scrolled too far right: pull the view back so the last column ends at
  // the right edge.
  int back = 0;
  int k = last_fixed_column;
  for (int c = n - 1; c > last_fixed_column; --c) {
    back += GetColumnWidth(c);
    if (back > avail - fixed_end) {
      k = c;
      break;
    }
  }
  first_scroll_column = k + 1;
  int offset = 0;
  for (int c = last_fixed_column + 1; c <= k; ++c)
    offset += GetColumnWidth(c);
  h_offset = offset;
  if (hbar) {
    const int pos = std::clamp(offset, 0, hbar->MaxPos());
    if (pos != hbar->position) {
      hbar->position = pos;
      hbar->layout_dirty = 1;
    }
  }
  layout_dirty = 1;
}

int GridCtrl::LayoutStripButtons() {
  int x = rect.left;
  for (auto& b : strip_buttons) {
    b->Move(x, rect.bottom - strip_height, b->preferred_width, strip_height);
    x += b->preferred_width + 1;
  }
  return show_strip_buttons ? x : rect.left;
}

void GridCtrl::LayoutEmptyWidget() {
  if (!empty_widget)
    return;
  empty_widget->SetVisible(GetRowCount() == 0 ? 1 : 0);
  RECT r{rect.left, rect.top, rect.right, rect.bottom - GetBottomStripHeight()};
  empty_widget->SetRect(&r);
}

void GridCtrl::Layout() {
  if (!layout_dirty)
    return;
  CalcRows();
  CalcColumns();
  const int x = LayoutStripButtons();
  if (show_recover_button && recover_button) {
    const int w = Scale(recover_button->preferred_width);
    const int h = Scale(recover_button->preferred_height);
    recover_button->Move((row_number_width - w) / 2 + x, rect.top + (header_height - h) / 2, w, h);
  }
  const int rows = GetRowCount();
  auto place_vbar = [&](int height) {
    if (!vbar)
      return;
    if (rows > rows_per_page)
      vbar->Move(rect.right - vbar_width, rect.top + header_height, vbar_width, height);
    else
      vbar->Move(0, 0, 0, 0);
    vbar->range = rows;
    vbar->page = rows_per_page;
    if (top_row != -1)
      vbar->position = std::clamp(std::min(top_row, rows - rows_per_page), 0, vbar->MaxPos());
    vbar->layout_dirty = 1;
  };
  if (hbar) {
    place_vbar(rect.bottom - hbar_height - rect.top - header_height);
    hbar->Move(x, rect.bottom - hbar_height, rect.right - x, hbar_height);
    int sum = 0;
    for (int w : column_widths)
      sum += w;
    hbar->range = row_number_width + sum;
    hbar->page = rect.right - hbar_height - rect.left;
    hbar->position = std::clamp(hbar->position, 0, hbar->MaxPos());
    hbar->layout_dirty = 1;
  } else {
    place_vbar(rect.bottom - rect.top - header_height);
  }
  LayoutEmptyWidget();
}

int GridCtrl::OnSize(int width, int height) {
  if (size_handler)
    size_handler->Invoke(static_cast<WPARAM>(width), static_cast<LPARAM>(height));
  return CMFGridBase::OnSize(width, height);
}

// ---- Scrolling ------------------------------------------------------------------

void GridCtrl::ScrollToRow(int row, int updateBar) {
  const int rows = GetRowCount();
  if (row > rows - rows_per_page)
    return;
  if (rows == 0 || row < 0)
    row = 0;
  if (row == top_row)
    return;
  if (updateBar && vbar)
    vbar->SetPos(row);
  top_row = row;
  CalcRows();
  layout_dirty = 1;
  GridEventHandlers::Fire(scroll_listeners, 0, 0);
  if (model_) {
    model_->OnScrolled();
    if (top_row > 0 && look_.page_requests)
      model_->OnPageChanged(sort_column, top_row, rows_per_page);
  }
  Invalidate();
}

void GridCtrl::ScrollToX(int pixels, int updateBar) {
  if (!MoveHorizontalOffset(pixels, updateBar))
    return;
  first_scroll_column = last_fixed_column + 1;
  if (h_offset > 1) {
    int sum = 0;
    while (first_scroll_column < ColumnCount() - 1 && sum < h_offset) {
      sum += GetColumnWidth(first_scroll_column);
      ++first_scroll_column;
    }
  }
  layout_dirty = 1;
  Invalidate();
}

void GridCtrl::ScrollPage(bool down) {
  const int rows = GetRowCount();
  if (down) {
    if (last_visible_row >= rows - 1)
      return;
    top_row += rows_per_page;
    current_row += rows_per_page;
  } else {
    if (top_row == 0)
      return;
    top_row -= rows_per_page;
    current_row -= rows_per_page;
  }
  layout_dirty = 1;
  Layout();
  SelectRow(current_row, 0, true);
  Invalidate();
}

void GridCtrl::ResetScroll() {
  top_row = 0;
  current_row = -1;
}

// ---- Sorting --------------------------------------------------------------------

void GridCtrl::ApplySort(int displayColumn, bool ascending, bool force) {
  if (!model_ || displayColumn >= static_cast<int>(column_order_.size()))
    return;
  if (model_->IsKeepSelectionOnSort() && !force && multi_selection.size() >= 2)
    return;
  const int m = ModelColumn(displayColumn);
  model_->SetSortColumn(m, ascending);
  model_->SortRows(m, ascending, &current_row, &multi_selection);
  Invalidate();
}

void GridCtrl::RestoreDefaultSort() {
  if (!model_ || sort_column < 0)
    return;
  sort_column = default_sort_column;
  sort_ascending = 1;
  model_->SortRows(default_sort_column, true, &current_row, &multi_selection);
  SelectRow(0, -1, true);
  Invalidate();
}

GridCtrl::PaintHold::~PaintHold() {
  if (--grid_->paint_holds_ == 0 && grid_->paint_held_) {
    grid_->paint_held_ = false;
    grid_->Invalidate();
  }
}

void GridCtrl::Invalidate() {
  if (paint_holds_ > 0) {
    paint_held_ = true;
    return;
  }
  CMFBase::Invalidate();
}

void GridCtrl::OnModelChanged(WPARAM flag, LPARAM what) {
  if (!model_)
    return;
  if (flag == 0 && (what == kModelCellsChanged || what == kModelSortKeysChanged)) {
    OnQuoteTick(what == kModelSortKeysChanged);
    return;
  }
  // A quote answer re-sorts and may select: one paint for all of it.
  PaintHold hold(this);
  if (sort_column >= 0)
    ApplySort(sort_column, sort_ascending != 0, false);
  if (flag != 0 && !user_chose_row_)
    SelectRow(0, -1, false);
  Invalidate();
}

void GridCtrl::OnQuoteTick(bool sort_keys_changed) {
  if (!model_)
    return;
  if (sort_keys_changed && sort_column >= 0 &&
      !(model_->IsKeepSelectionOnSort() && multi_selection.size() >= 2))
    model_->SortRows(ModelColumn(sort_column), sort_ascending != 0, &current_row, &multi_selection);
  if (!visible)
    return;
  const std::vector<int>* changed = model_->ChangedRows();
  if (changed == nullptr) {
    InvalidateArea(rect);
    return;
  }
  const int last = std::min(last_visible_row, GetRowCount() - 1);
  RECT area{0, 0, 0, 0};
  bool any = false;
  for (int row : *changed) {
    if (row < top_row || row > last)
      continue;
    const RECT band = RowBandRect(row);
    if (!any) {
      area = band;
      any = true;
    } else {
      area.top = std::min(area.top, band.top);
      area.bottom = std::max(area.bottom, band.bottom);
    }
  }
  if (any)
    InvalidateArea(area);
}

RECT GridCtrl::RowBandRect(int row) {
  const bool header_lines = look_.header_lines_always || grid_lines > 0;
  const int top = ViewTop() + header_height + (header_lines ? 1 : 0) + (row - top_row) * row_height;
  return RECT{rect.left, top, rect.right, std::min<int>(top + row_height, ViewBottom())};
}

void GridCtrl::InvalidateArea(const RECT& area) {
  if (area.right <= area.left || area.bottom <= area.top)
    return;
  if (!has_damage_) {
    damage_ = area;
    has_damage_ = true;
  } else {
    damage_.left = std::min(damage_.left, area.left);
    damage_.top = std::min(damage_.top, area.top);
    damage_.right = std::max(damage_.right, area.right);
    damage_.bottom = std::max(damage_.bottom, area.bottom);
  }
  if (invalidate_hook)
    invalidate_hook(area);
  else if (host_window)
    ::InvalidateRect(host_window, &area, FALSE);
}

void GridCtrl::PaintDamage(HDC hdc) {
  if (!has_damage_)
    return;
  const bool was_set = clip_set;
  const RECT was = clip_rect;
  RECT clip = damage_;
  if (was_set) {
    clip.left = std::max(clip.left, was.left);
    clip.top = std::max(clip.top, was.top);
    clip.right = std::min(clip.right, was.right);
    clip.bottom = std::min(clip.bottom, was.bottom);
  }
  has_damage_ = false;
  if (clip.right > clip.left && clip.bottom > clip.top) {
    SetClipRect(clip);
    PaintToDC(hdc);
  }
  if (was_set)
    SetClipRect(was);
  else
    clip_set = false;
}

void GridCtrl::RefreshData() {
  if (!model_)
    return;
  model_->ClearCache();
  Invalidate();
}

// ---- Selection -------------------------------------------------------------------

void GridCtrl::OnCurrentRowChanged(int row) {
  if (mode != kModeMultiSelect)
    multi_selection.clear();
  current_row = row;
}

int GridCtrl::SelectRow(int row, int column, bool force) {
  if (!model_ || row < 0 || row >= GetRowCount())
    row = -1;
  if (!force && row == current_row)
    return current_row;
  OnCurrentRowChanged(row);
  Invalidate();
  if (model_) {
    model_->OnRowSelected(row, column);
    GridEventHandlers::Fire(select_handlers, static_cast<WPARAM>(row), static_cast<LPARAM>(column));
  }
  return current_row;
}

bool GridCtrl::IsRowMultiSelected(int row) {
  if (model_ && model_->IsKeepSelectionOnSort())
    return HasRow(multi_selection, row);
  return mode == kModeMultiSelect && HasRow(multi_selection, row);
}

bool GridCtrl::AddSelectedRow(int row) {
  if (row < 0 || row >= GetRowCount() || HasRow(multi_selection, row))
    return false;
  multi_selection.push_back(row);
  return true;
}

int GridCtrl::GetSelectRows(std::vector<int>* out) {
  if (current_row >= 0 && !HasRow(multi_selection, current_row))
    multi_selection.push_back(current_row);
  if (out && out != &multi_selection)
    *out = multi_selection;
  return static_cast<int>(multi_selection.size());
}

// ---- Buttons ---------------------------------------------------------------------

void GridCtrl::ClickButton(int id) {
  OnButtonClick(static_cast<WPARAM>(id), 0);
}

void GridCtrl::OnButtonClick(WPARAM wid, LPARAM) {
  if (!model_)
    return;
  const int id = static_cast<int>(wid);
  if (id == kRecoverButtonId) {
    RestoreDefaultSort();
    return;
  }
  model_->OnButtonClicked(id);
  GridEventHandlers::Fire(click_tab_handlers, static_cast<WPARAM>(id), 0);
  int checkable = 1;
  for (auto& b : strip_buttons) {
    if (b->id == id)
      checkable = b->checkable;
  }
  for (auto& b : strip_buttons) {
    const int was = b->checked;
    if (b->id == id) {
      if (b->checkable && !b->checked)
        b->checked = 1;
    } else if (checkable == 1 && b->checked) {
      b->checked = 0;
    }
    if (b->checked != was)
      b->Invalidate();
  }
}

// ---- Painting -------------------------------------------------------------------

std::vector<std::pair<int, int>> GridCtrl::ShownColumns(int left) const {
  std::vector<std::pair<int, int>> out;
  const int n = ColumnCount();
  int x = left + row_number_width;
  for (int c = 0; c <= last_fixed_column && c < n; ++c) {
    out.emplace_back(c, x);
    x += GetColumnWidth(c);
  }
  for (int c = std::max(first_scroll_column, last_fixed_column + 1);
       c <= last_visible_column && c < n; ++c) {
    out.emplace_back(c, x);
    x += GetColumnWidth(c);
  }
  return out;
}

bool GridCtrl::DrawCell(HDC hdc, int row, int displayColumn, RECT* cell, bool forceSelected) {
  if (!model_)
    return false;
  Gdiplus::Image* arrow = nullptr;
  RECT* source = nullptr;
  int direction = 0;
  if (displayColumn == sort_column && displayColumn >= 0) {
    if (sort_ascending) {
      arrow = ascending_arrow, source = &ascending_arrow_source, direction = -1;
    } else {
      arrow = descending_arrow, source = &descending_arrow_source, direction = 1;
    }
  }
  bool selected =
      (row >= 0 && (row == current_row || IsRowMultiSelected(row)) && mode != kModeDragRows) ||
      forceSelected;
  if (!(display_flags & kShowSelection))
    selected = false;
  const bool hot_row = row == hot_cell.row && mode != kModeDragRows;
  const bool hot_column = displayColumn == hot_cell.col && mode != kModeDragRows;
  const int m = displayColumn == -1 ? -1 : ModelColumn(displayColumn);
  model_->DrawCell(row, m, hdc, cell, selected, 0, hot_row, hot_column, direction, arrow, source,
                   host_manager);
  if (displayColumn != -1 && row >= 0 && layout_dirty && painting)
    RecordCellRect(row, displayColumn,
                   RECT{cell->left - draw_rect.left, cell->top - draw_rect.top,
                        cell->right - draw_rect.left, cell->bottom - draw_rect.top});
  if (display_flags & kShowCellLine)
    grid_paint::Line(hdc, cell->left, cell->bottom - 1, cell->right, cell->bottom - 1,
                     kCellLineColor);
  return true;
}

void GridCtrl::RecordCellRect(int row, int displayColumn, const RECT& box) {
  const int i = row - shown_cells_top_;
  if (i >= 0 && i < shown_cells_rows_ && displayColumn < shown_cells_columns_) {
    ShownCell& cell = shown_cells_[static_cast<size_t>(i * shown_cells_columns_ + displayColumn)];
    cell.box = box;
    cell.set = true;
    return;
  }
  cell_rects_[{row, displayColumn}] = box;
}

bool GridCtrl::GetCellRect(const GridCell& cell, RECT* out) const {
  const int i = cell.row - shown_cells_top_;
  if (i >= 0 && i < shown_cells_rows_ && cell.col >= 0 && cell.col < shown_cells_columns_) {
    const ShownCell& shown = shown_cells_[static_cast<size_t>(i * shown_cells_columns_ + cell.col)];
    if (shown.set) {
      if (out)
        *out = shown.box;
      return true;
    }
  }
  auto it = cell_rects_.find({cell.row, cell.col});
  if (it == cell_rects_.end())
    return false;
  if (out)
    *out = it->second;
  return true;
}

void GridCtrl::InvertResizeLine(HDC hdc, int x, int originX, int originY) {
  RECT line{x - originX, ViewTop() - originY, x + 2 - originX,
            rect.bottom - vbar_width - 5 - originY};
  InvertRect(hdc, &line);
}

COLORREF GridCtrl::RowBand(int row, bool* hot_out) {
  const bool shown = (display_flags & kShowSelection) && mode != kModeDragRows;
  bool selected, hot = row == hot_cell.row && mode != kModeDragRows;
  if (look_.multi_band) {
    selected = shown && (row == current_row || IsRowMultiSelected(row));
    // The current row outside a multi-selection of two or more rows is
    // drawn as an ordinary row.
    if (selected && multi_selection.size() >= 2 && !IsRowMultiSelected(row))
      selected = hot = false;
  } else {
    selected = shown && row == current_row;
  }
  *hot_out = hot;
  return selected ? selected_color : hot ? hover_color : (row % 2) ? odd_row_color : even_row_color;
}

void GridCtrl::Draw(HDC hdc, int originX, int originY) {
  if (!hdc || !model_)
    return;
  model_->SetPainting(true);
  painting = 1;
  layout_dirty = 1;
  Layout();
  cell_rects_.clear();
  shown_cells_rows_ = 0;
  const RECT r{rect.left - originX, ViewTop() - originY, rect.right - originX,
               ViewBottom() - originY};
  draw_rect = r;
  auto font_height = [&](int px) { return -(look_.scaled_fonts ? Scale(px) : px); };
  grid_paint::ScopedTextState saved(hdc);
  SetTextColor(hdc, RGB(102, 102, 102));
  SelectObject(hdc, grid_paint::Font(L"微软雅黑", font_height(look_.header_font), FW_NORMAL,
                                     GB2312_CHARSET));
  const bool header_lines = look_.header_lines_always || grid_lines > 0;

  // Header band.
  int y = r.top;
  const auto columns = ShownColumns(r.left);
  grid_paint::FillSolid(hdc, RECT{r.left, y, r.right, y + header_height}, header_color);
  RECT corner{r.left, y, r.left + row_number_width - 1, y + header_height};
  DrawCell(hdc, -1, -1, &corner, false);
  remembered_drop_x_ = -1;
  for (const auto& [c, x] : columns) {
    const int w = GetColumnWidth(c);
    RECT cell{x, y, x + w - 1, y + header_height};
    DrawCell(hdc, -1, c, &cell, false);
    if (header_lines)
      grid_paint::Line(hdc, x + w - 1, y, x + w - 1, y + header_height, look_.header_line);
    if (mode == kModeDragColumn && c == hot_cell.col)
      remembered_drop_x_ = x + w;
  }

  // Rows.
  SelectObject(
      hdc, grid_paint::Font(L"微软雅黑", font_height(look_.body_font), FW_NORMAL, GB2312_CHARSET));
  y += header_height;
  if (header_lines) {
    grid_paint::Line(hdc, r.left, y, r.right, y, look_.header_line);
    ++y;
  }
  const int rows = GetRowCount();
  // The header and the row bands cover the full width; the grid's own
  // colour fills what lies below the last row (every pixel is painted once).
  const int shown_rows =
      rows > 0 ? std::max(0, std::min(last_visible_row, rows - 1) - top_row + 1) : 0;
  grid_paint::FillSolid(hdc, RECT{r.left, y + shown_rows * row_height, r.right, r.bottom},
                        color_normal);
  if (rows == 0 && empty_widget)
    empty_widget->Draw(hdc, originX, originY);
  PaintRows(hdc, r, y, shown_rows, columns, originX, originY);

  // The drop place of a dragged column.
  if (mode == kModeDragColumn && hot_cell.col >= last_fixed_column) {
    int x = remembered_drop_x_;
    if (hot_cell.col == last_fixed_column && x < 0) {
      x = r.left + row_number_width;
      for (int c = 0; c <= last_fixed_column; ++c)
        x += GetColumnWidth(c);
    }
    if (x >= 0)
      grid_paint::Line(hdc, x, r.top, x, r.bottom, kDropMarkerColor);
  }

  if (!tips_text.empty()) {
    const int b = ViewBottom() - GetBottomStripHeight() - originY;
    RECT tips{r.left + 15, b - row_height, r.right, b};
    SetTextColor(hdc, RGB(255, 255, 255));
    SetBkMode(hdc, TRANSPARENT);
    DrawTextW(hdc, tips_text.c_str(), -1, &tips, DT_SINGLELINE | DT_VCENTER);
  }
  if (look_.empty_text_and_pager && rows == 0 && !empty_text.empty()) {
    RECT all = r;
    SetTextColor(hdc, RGB(255, 255, 255));
    SetBkMode(hdc, TRANSPARENT);
    DrawTextW(hdc, empty_text.c_str(), -1, &all, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  }

  if (vbar && look_.scroll_bars)
    vbar->Draw(hdc, originX, originY);
  if (hbar && look_.scroll_bars)
    hbar->Draw(hdc, originX, originY);
  for (auto& b : strip_buttons)
    b->Draw(hdc, originX, originY);
  if (recover_button) {
    const bool on = show_recover_button && sort_column >= 0;
    recover_button->enabled = on ? 1 : 0;
    if (on)
      recover_button->Draw(hdc, originX, originY);
  }

  if ((mode == kModeDragRows || mode == kModeDragColumn) && drag_image_.dc() && host_window) {
    POINT cursor;
    GetCursorPos(&cursor);
    ScreenToClient(host_window, &cursor);
    if (IsPointIn(cursor.x, cursor.y)) {
      BLENDFUNCTION blend{AC_SRC_OVER, 0, 230, 0};
      int dx, dy;
      if (mode == kModeDragRows) {
        dx = cursor.x - grab_point.x;
        dy = cursor.y - ViewTop() - drag_image_.height() / 2;
      } else {
        dx = cursor.x - drag_image_.width() / 2 - rect.left;
        dy = cursor.y - grab_point.y;
      }
      const int w = drag_image_.width(), h = drag_image_.height();
      AlphaBlend(hdc, r.left + dx, r.top + dy, w, h, drag_image_.dc(), 0, 0, w, h, blend);
    }
  }
  // A repaint during a resize keeps the resize line on the screen.
  if (mode == kModeResize && resize_line_shown_)
    InvertResizeLine(hdc, resize_line.x, originX, originY);

  GridEventHandlers::Fire(after_paint_handlers, reinterpret_cast<WPARAM>(hdc),
                          MAKELONG(originX, originY));
  layout_dirty = 0;
  painting = 0;
  model_->SetPainting(false);
  if (look_.empty_text_and_pager)
    UpdatePager();
}

namespace {

// The grid's side of the painter: whole paints, rows and cells, and the
// copies of cells between rows (a cell's key holds its band's colour, so
// equal keys mean equal pictures in any row).
class RowsPainter : public gfx::OwnerDrawnCells {
 public:
  using PaintRowFn = std::function<void(int)>;
  using PaintCellFn = std::function<void(int, int)>;
  using CopyCellsFn = std::function<void(int, int, int, int)>;
  RowsPainter(int rows, PaintRowFn row, PaintCellFn cell, CopyCellsFn copy)
      : rows_(rows), row_(std::move(row)), cell_(std::move(cell)), copy_(std::move(copy)) {}
  void PaintAll() override {
    for (int i = 0; i < rows_; ++i)
      row_(i);
  }
  void PaintRow(int row) override { row_(row); }
  void PaintCell(int row, int column) override { cell_(row, column); }
  bool CanCopyCells() const override { return true; }
  void CopyCells(int to, int from, int first, int last) override { copy_(to, from, first, last); }

 private:
  int rows_;
  PaintRowFn row_;
  PaintCellFn cell_;
  CopyCellsFn copy_;
};

void AppendNumber(std::wstring* key, uint32_t n) {
  key->push_back(static_cast<wchar_t>(n));
}

bool Overlaps(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

void GridCtrl::AppendCellKey(int row,
                             int displayColumn,
                             bool selected,
                             bool hot_row,
                             std::wstring* key) {
  key_text_.clear();
  key_image_.clear();
  COLORREF color = 0, tint = 0, column_color = 0;
  UINT format = 0;
  bool markup = false;
  const int m = displayColumn == -1 ? -1 : ModelColumn(displayColumn);
  if (displayColumn == -1)
    model_->GetRowHeader(row, selected, &key_text_, &color, &tint, &format);
  else
    model_->GetDrawCellData(row, m, selected, &key_text_, &color, &tint, &format, &key_image_,
                            &markup);
  model_->GetColumnTextColor(m, &column_color);
  const bool hot_column = displayColumn == hot_cell.col && mode != kModeDragRows;
  key->append(key_text_);
  key->push_back(L'\0');
  key->append(key_image_);
  key->push_back(L'\0');
  AppendNumber(key, static_cast<uint32_t>(color));
  AppendNumber(key, static_cast<uint32_t>(tint));
  AppendNumber(key, static_cast<uint32_t>(column_color));
  AppendNumber(key, format);
  AppendNumber(key, (markup ? 1u : 0u) | (selected ? 2u : 0u) | (hot_row ? 4u : 0u) |
                        (hot_column ? 8u : 0u));
}

void GridCtrl::PaintRows(HDC hdc,
                         const RECT& r,
                         int top,
                         int shown_rows,
                         const std::vector<std::pair<int, int>>& columns,
                         int originX,
                         int originY) {
  ++paint_serial_;
  // A host that clears the picture before each paint gets it whole.
  if (!PaintsWholeRect())
    cell_painter_.Invalidate();
  // What lies over the rows and is drawn after them each frame: the cells
  // under it are painted each frame too, so it is never drawn over itself.
  std::vector<RECT> overlays;
  auto add_overlay = [&](const CMFBase* w) {
    if (w != nullptr && w->visible)
      overlays.push_back(RECT{w->rect.left - originX, w->rect.top - originY,
                              w->rect.right - originX, w->rect.bottom - originY});
  };
  if (look_.scroll_bars) {
    add_overlay(vbar.get());
    add_overlay(hbar.get());
  }
  for (auto& b : strip_buttons)
    add_overlay(b.get());
  if (recover_button && show_recover_button && sort_column >= 0)
    add_overlay(recover_button.get());
  const size_t per_row = columns.size() + 3;  // band, row number, columns, the rest
  paint_keys_.resize(static_cast<size_t>(shown_rows) * per_row);
  // The boxes of the shown cells, one slot per row and display column.
  shown_cells_top_ = top_row;
  shown_cells_rows_ = shown_rows;
  shown_cells_columns_ = ColumnCount();
  shown_cells_.assign(static_cast<size_t>(shown_rows) * static_cast<size_t>(shown_cells_columns_),
                      ShownCell{});
  for (int i = 0; i < shown_rows; ++i) {
    const int row = top_row + i;
    const int y = top + i * row_height;
    std::wstring* keys = &paint_keys_[static_cast<size_t>(i) * per_row];
    bool hot = false;
    const COLORREF band = RowBand(row, &hot);
    bool selected = row == current_row || IsRowMultiSelected(row);
    selected = selected && mode != kModeDragRows && (display_flags & kShowSelection);
    keys[0].clear();
    AppendNumber(&keys[0], static_cast<uint32_t>(row));
    AppendNumber(&keys[0], static_cast<uint32_t>(band));
    auto finish = [&](std::wstring* key, const RECT& box) {
      for (const RECT& o : overlays)
        if (Overlaps(o, box)) {
          AppendNumber(key, paint_serial_);
          break;
        }
    };
    keys[1].clear();
    AppendCellKey(row, -1, selected, hot, &keys[1]);
    AppendNumber(&keys[1], static_cast<uint32_t>(band));
    finish(&keys[1], RECT{r.left, y, r.left + row_number_width, y + row_height});
    int right = r.left + row_number_width;
    for (size_t k = 0; k < columns.size(); ++k) {
      const auto& [c, x] = columns[k];
      const int w = GetColumnWidth(c);
      const RECT cell{x, y, x + w, y + row_height};
      RecordCellRect(
          row, c,
          RECT{cell.left - r.left, cell.top - r.top, cell.right - r.left, cell.bottom - r.top});
      std::wstring* key = &keys[k + 2];
      key->clear();
      AppendCellKey(row, c, selected, hot, key);
      AppendNumber(key, static_cast<uint32_t>(band));
      finish(key, cell);
      right = x + w;
    }
    std::wstring* rest = &keys[per_row - 1];
    rest->clear();
    AppendNumber(rest, static_cast<uint32_t>(band));
    finish(rest, RECT{right, y, r.right, y + row_height});
  }
  // Everything again while the picture carries what moves over the rows
  // (a dragged row or column, the resize line, the tips line).
  const bool whole =
      mode == kModeDragRows || mode == kModeDragColumn || mode == kModeResize || !tips_text.empty();
  paint_layout_ = sysapi::FormatW(
      L"%ld,%ld,%ld,%ld,%d,%d,%d,%d,%d,%d,%d,%lx,%lx,%d,%d", static_cast<long>(r.left),
      static_cast<long>(r.top), static_cast<long>(r.right), static_cast<long>(r.bottom), top,
      row_height, row_number_width, grid_lines, display_flags, look_.row_lines ? 1 : 0,
      look_.body_font, static_cast<unsigned long>(kGridLineColor),
      static_cast<unsigned long>(kCellLineColor), whole ? static_cast<int>(paint_serial_) : 0,
      static_cast<int>(look_.scaled_fonts ? Scale(look_.body_font) : look_.body_font));
  for (const auto& [c, x] : columns) {
    paint_layout_.push_back(static_cast<wchar_t>(c));
    paint_layout_.push_back(static_cast<wchar_t>(x));
    paint_layout_.push_back(static_cast<wchar_t>(GetColumnWidth(c)));
  }
  RowsPainter painter(
      shown_rows, [&](int i) { PaintBodyRow(hdc, r, top, i, columns); },
      [&](int i, int cell) { PaintBodyCell(hdc, r, top, i, cell, columns); },
      [&](int to, int from, int first, int last) {
        const int left = BodyCellLeft(r, first, columns);
        const int right = BodyCellRight(r, last - 1, columns);
        if (right > left)
          BitBlt(hdc, left, top + to * row_height, right - left, row_height, hdc, left,
                 top + from * row_height, SRCCOPY);
      });
  cell_painter_.PaintOwnerDrawn(
      hdc, paint_layout_, static_cast<int>(per_row),
      std::span<const std::wstring>(paint_keys_.data(), paint_keys_.size()), painter);
}

void GridCtrl::PaintBodyRow(HDC hdc,
                            const RECT& r,
                            int top,
                            int index,
                            const std::vector<std::pair<int, int>>& columns) {
  const int row = top_row + index;
  const int y = top + index * row_height;
  bool hot = false;
  const COLORREF band = RowBand(row, &hot);
  grid_paint::FillSolid(hdc, RECT{r.left, y, r.right, y + row_height}, band);
  if (grid_lines > 0 && look_.row_lines)
    grid_paint::Line(hdc, r.left, y + row_height - 1, r.right, y + row_height - 1, kGridLineColor);
  RECT number{r.left, y, r.left + row_number_width - 1, y + row_height};
  DrawCell(hdc, row, -1, &number, false);
  for (const auto& [c, x] : columns) {
    const int w = GetColumnWidth(c);
    RECT cell{x, y, x + w, y + row_height};
    DrawCell(hdc, row, c, &cell, false);
    if (grid_lines > 0 && look_.row_lines)
      grid_paint::Line(hdc, x + w - 1, y, x + w - 1, y + row_height, kGridLineColor);
  }
  if (mode == kModeDragRows && row == hot_cell.row)
    grid_paint::Line(hdc, r.left, y + row_height - 1, r.right, y + row_height - 1,
                     kDropMarkerColor);
}

int GridCtrl::BodyCellLeft(const RECT& r,
                           int cell,
                           const std::vector<std::pair<int, int>>& columns) const {
  if (cell == 0)
    return r.left;
  if (cell <= static_cast<int>(columns.size()))
    return columns[static_cast<size_t>(cell - 1)].second;
  return columns.empty() ? r.left + row_number_width
                         : columns.back().second + GetColumnWidth(columns.back().first);
}

int GridCtrl::BodyCellRight(const RECT& r,
                            int cell,
                            const std::vector<std::pair<int, int>>& columns) const {
  if (cell == 0)
    return r.left + row_number_width - 1;
  if (cell <= static_cast<int>(columns.size()))
    return columns[static_cast<size_t>(cell - 1)].second +
           GetColumnWidth(columns[static_cast<size_t>(cell - 1)].first);
  return r.right;
}

void GridCtrl::PaintBodyCell(HDC hdc,
                             const RECT& r,
                             int top,
                             int index,
                             int cell,
                             const std::vector<std::pair<int, int>>& columns) {
  const int row = top_row + index;
  const int y = top + index * row_height;
  bool hot = false;
  const COLORREF band = RowBand(row, &hot);
  const bool lines = grid_lines > 0 && look_.row_lines;
  // The cell's box as the row paints it, then its pieces of the lines.
  const int left = BodyCellLeft(r, cell, columns);
  const int right = BodyCellRight(r, cell, columns);
  if (right <= left)
    return;
  grid_paint::FillSolid(hdc, RECT{left, y, right, y + row_height}, band);
  if (lines)
    grid_paint::Line(hdc, left, y + row_height - 1, right, y + row_height - 1, kGridLineColor);
  if (cell == 0) {
    RECT number{left, y, right, y + row_height};
    DrawCell(hdc, row, -1, &number, false);
  } else if (cell <= static_cast<int>(columns.size())) {
    RECT box{left, y, right, y + row_height};
    DrawCell(hdc, row, columns[static_cast<size_t>(cell - 1)].first, &box, false);
    if (lines)
      grid_paint::Line(hdc, right - 1, y, right - 1, y + row_height, kGridLineColor);
  }
}

void GridCtrl::UpdatePager() {
  const int rows = GetRowCount();
  if (!pager_label || rows_per_page <= 0 || rows <= 0)
    return;
  const int total = (rows - 1 + rows_per_page) / rows_per_page;
  int current = (last_visible_row + 1) / rows_per_page;
  if ((last_visible_row + 1) % rows_per_page)
    ++current;
  std::wstring text = sysapi::FormatW(L"%d/%d", current, total);
  if (pager_label->GetText().str() != text)
    pager_label->SetText(text.c_str());
}
