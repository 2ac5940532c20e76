/*
 * Lets a host's self-painting data model drive the program grid. GridCtrl wraps the host's model
 * in a Bridge and hands that to the base ::GridCtrl, whose calls for counts, sorting, selection
 * and keys pass through it to the host. Painting takes a shorter way: DrawCell works out
 * highlight, hover and sort mark and calls the host's model directly through host_model_. That
 * pointer does not own the model; the Bridge does, so it is good for as long as the Bridge lives.
 */
#include "grid_dll/grid_widget.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace gridkit_widget {
namespace {

// The program grid's model interface over the host's model. The grid keys
// its cell pictures by the model's cell data; the host's model only
// paints, so every paint gets keys of its own and every cell is painted by
// the host's DrawCell each time.
class Bridge : public ::GridListDataModel {
 public:
  // Takes ownership: the host's model is deleted with the bridge, so the host must not delete it
  // as well.
  explicit Bridge(Gridkit::GridListDataModel* host) : host_(host) {}

  int GetColumnCount() override { return host_->GetColumnCount(); }
  int GetRowCount() override { return host_->GetRowCount(); }
  int GetColumnWidth(int column) override { return host_->GetColumnWidth(column); }
  int GetColumnHeader(int, std::wstring* title, COLORREF*, COLORREF*, UINT*) override {
    title->clear();
    return 0;
  }
  int GetRowHeader(int, bool, std::wstring* text, COLORREF*, COLORREF*, UINT*) override {
    *text = std::to_wstring(generation_);
    return 0;
  }
  // Row and column are ignored: after the third SetPainting(true) every cell reports "3", so a
  // picture keyed under "2" no longer matches.
  int GetCellData(int, int, bool, std::wstring* text, COLORREF*, COLORREF*, UINT*, bool*) override {
    *text = std::to_wstring(generation_);
    return 0;
  }
  int GetDrawCellData(int row,
                      int column,
                      bool selected,
                      std::wstring* text,
                      COLORREF* textColor,
                      COLORREF* tint,
                      UINT* format,
                      std::wstring*,
                      bool* markup) override {
    return GetCellData(row, column, selected, text, textColor, tint, format, markup);
  }
  int SetSortColumn(int column, bool ascending) override {
    host_->SetSortColumn(column, ascending);
    return 0;
  }
  // The host can adjust the current row through the pointer; the list of selected rows is not
  // passed on.
  int SortRows(int column, bool order, int* currentRow, std::vector<int>*) override {
    host_->SortRows(column, order, currentRow);
    return 0;
  }
  void OnRowSelected(int row, int column) override {
    if (!quiet)
      host_->OnRowSelected(row, column);
  }
  void OnRowDoubleClicked(int row, int unused) override { host_->OnRowDoubleClick(row, unused); }
  void OnKeyReturn(int row) override { host_->OnRowReturn(row); }
  void OnKeyF10(int row) override { host_->OnRowF10(row); }
  void OnRightClick(int row, int displayColumn, int x, int y) override {
    host_->OnRowRightClick(row, displayColumn, x, y);
  }
  // The host's interface moves a single row, so the first of the dragged rows stands for them all.
  void MoveRows(std::vector<int> rows, int target) override {
    if (!rows.empty())
      host_->SwapRows(rows.front(), target);
  }
  void OnButtonClicked(int id) override { host_->OnButtonClick(id); }
  void SetVisible(bool v) override {
    visible = v;
    host_->SetVisible(v);
  }
  // Counts on the start of a paint alone, and before the host hears of it, so one start and end
  // pair uses one key.
  void SetPainting(bool painting) override {
    if (painting)
      ++generation_;
    host_->SetPainting(painting);
  }
  bool OnCellLeave(int row,
                   int column,
                   HDC hdc,
                   int keys,
                   RECT* cell,
                   POINT* mouse,
                   POINT* gridPoint) override {
    return host_->DrawCellLeave(row, column, hdc, static_cast<WPARAM>(keys), cell, mouse,
                                gridPoint);
  }
  void ClearCache() override { host_->ClearCache(); }

  bool quiet = false;  // The selection's notices are held back.

 private:
  std::unique_ptr<Gridkit::GridListDataModel> host_;
  unsigned generation_ = 0;
};

// The scroll bars of this build: the track in the widget's background, the
// thumb a flat bar of its state's colour.
class ScrollBar : public MFScrollBarEx {
 public:
  // A COLORREF is laid out as 0x00BBGGRR, so this is red 1E, green 21, blue 26.
  static constexpr COLORREF kTrack = 0x26211E;
  static constexpr COLORREF kThumb = 0x403A37;
  static constexpr COLORREF kThumbOver = 0x5C4C48;
  static constexpr COLORREF kThumbPressed = 0x383330;

  void DrawTrack(HDC hdc, int left, int top, int right, int bottom) override {
    grid_paint::FillSolid(hdc, RECT{left, top, right, bottom}, kTrack);
  }
  void DrawThumb(HDC hdc, int left, int top, int right, int bottom) override {
    const COLORREF c = state == 2 ? kThumbOver : state == 3 ? kThumbPressed : kThumb;
    grid_paint::FillSolid(hdc, RECT{left, top, right, bottom}, c);
  }
};

// A bar of this build in place of |bar|, set up as the grid base sets up
// its own.
void ReplaceBar(std::unique_ptr<MFScrollBarEx>* bar, CMFGridBase* grid, HWND host) {
  // A grid created without this bar does not gain one here.
  if (!*bar)
    return;
  auto replacement = std::make_unique<ScrollBar>();
  replacement->CMFBase::Create(0, 0, 0, 0, host);
  replacement->owner_grid = grid;
  // These are read from the old bar, which the assignment at the end destroys.
  replacement->arrow_size = (*bar)->arrow_size;
  replacement->horizontal = (*bar)->horizontal;
  *bar = std::move(replacement);
}

}  // namespace

GridCtrl::GridCtrl() {
  color_normal = kBackColor;
  header_color = kHeaderColor;
  selected_color = kCurrentRowColor;
  hover_color = kHoverRowColor;
  // Even and odd rows get the same colour, so no banding shows.
  even_row_color = kRowColor;
  odd_row_color = kRowColor;
  look_.header_line = kHeaderLineColor;
  look_.header_lines_always = true;
  look_.empty_text_and_pager = false;
  look_.row_lines = false;
  look_.multi_band = false;
  look_.page_requests = false;
  grid_lines = 0;
  row_number_width = 40;
  strip_height = kButtonHeight;
  interaction_flags = 0;
  recover_button->SetText(L"恢复");
}

GridCtrl::~GridCtrl() = default;

int GridCtrl::Create(int x, int y, int width, int height, HWND host, int withHorizontalBar) {
  // Runs first because the bars to be replaced must exist, and so that the column settings below
  // stand whatever the base call leaves in them.
  const int ok = ::GridCtrl::Create(x, y, width, height, host, withHorizontalBar);
  ReplaceBar(&vbar, this, host);
  ReplaceBar(&hbar, this, host);
  row_number_width = 40;
  last_fixed_column = -1;
  first_scroll_column = 0;
  return ok;
}

void GridCtrl::SetBackColor(COLORREF color) {
  color_normal = color;
}

void GridCtrl::setDataModel(Gridkit::GridListDataModel* model, bool setUpColumns) {
  if (model == nullptr) {
    ::GridCtrl::setDataModel(nullptr, false, -1);
    host_model_ = nullptr;
    return;
  }
  const int columns = model->GetColumnCount();
  // Read before the attach below changes model_. A replacement model starts unsorted, while the
  // first one keeps a sort column set before it came.
  const bool replacing = model_ != nullptr;
  host_model_ = model;
  // This build neither re-sorts nor selects row 0 when a model comes: the
  // program grid's attach runs with no sort column and without the
  // selection's notices, which are put back after it.
  const int sort = replacing ? -1 : sort_column;
  sort_column = -1;
  // Moved out for the attach and put back after it; the clear() is there because a moved-from list
  // need not be empty.
  GridEventList select = std::move(select_handlers);
  select_handlers.clear();
  auto* bridge = new Bridge(model);
  // Silences the host's model itself, which hears of selections through the bridge and not through
  // select_handlers.
  bridge->quiet = true;
  ::GridCtrl::setDataModel(bridge, setUpColumns, columns > 1 ? 1 : -1);
  bridge->quiet = false;
  select_handlers = std::move(select);
  sort_column = sort;
  if (setUpColumns)
    current_row = -1;
  if (setUpColumns) {
    // With three or more columns scrolling starts at column 2; with one or two it starts at 0.
    first_scroll_column = columns > 2 ? 2 : 0;
    // The host's model tells its listeners of changes: the widget re-sorts
    // and repaints.
    model->views.push_back(model_listener_.get());
  }
}

bool GridCtrl::DrawCell(HDC hdc, int row, int displayColumn, RECT* cell, bool forceSelected) {
  if (host_model_ == nullptr)
    return false;
  // A row drag hides the current row's highlight but not a forced one; a cleared kShowSelection
  // flag, tested next, removes both.
  bool highlight = (row >= 0 && row == current_row && mode != kModeDragRows) || forceSelected;
  if (!(display_flags & kShowSelection))
    highlight = false;
  const bool hover = row >= 0 && row == hot_cell.row && mode != kModeDragRows;
  // The host gets -1 for an ascending sort, 1 for a descending one and 0 for columns that are not
  // sorted.
  const int mark = displayColumn == sort_column ? (sort_ascending ? -1 : 1) : 0;
  RECT no_image{0, 0, 0, 0};
  // Display column -1 is no data column and passes through unmapped; the others are translated to
  // the model's numbering.
  host_model_->DrawCell(row, displayColumn == -1 ? -1 : ModelColumn(displayColumn), hdc, cell,
                        highlight, 0, hover, mark, nullptr, &no_image);
  return true;
}

void GridCtrl::OnButtonClick(WPARAM id, LPARAM lParam) {
  if (static_cast<int>(id) == kRecoverButtonId) {
    ResetSort();
    return;
  }
  ::GridCtrl::OnButtonClick(id, lParam);
}

// Does nothing when no sort is active, so a repeated press of the recover button leaves the
// selection alone.
void GridCtrl::ResetSort() {
  if (model_ == nullptr || sort_column < 0)
    return;
  sort_column = -1;
  sort_ascending = 1;
  // Column -1 asks the host for its unsorted order; sort_column is already -1 by then, matching
  // what the host is told.
  model_->SortRows(-1, true, &current_row, &multi_selection);
  SelectRow(0, -1, true);
  Invalidate();
}

void GridCtrl::SwapRows(int source, int target) {
  if (host_model_ == nullptr)
    return;
  // The model changes before the handlers fire, so a handler that reads it sees the rows in their
  // new order.
  host_model_->SwapRows(source, target);
  GridEventHandlers::Fire(swap_row_handlers, static_cast<WPARAM>(source),
                          static_cast<LPARAM>(target));
  Invalidate();
}

void GridCtrl::EndRowDrag(int, int) {
  DropDragImage();
  mode = kModeIdle;
  multi_selection.clear();
  // Must be read before drag_rows is cleared. With rows 4 and 5 dragged, row 4 is the source.
  const int source = drag_rows.empty() ? drag_source_cell.row : drag_rows.front();
  drag_rows.clear();
  if (IsValidCell(drag_source_cell) && IsValidCell(hot_cell)) {
    const int drop = hot_cell.row;
    SwapRows(source, drop);
    current_row = drop;
    SelectRow(drop, -1, true);
  } else if (IsValidCell(drag_source_cell) && hot_cell.row == -2) {
    // Row -2 is not a valid cell, so it is handed on as the target unchanged and the selection
    // goes to row 0 instead of the drop row.
    SwapRows(source, -2);
    SelectRow(0, -1, true);
  }
  Invalidate();
}

int GridCtrl::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // These four keys count only while the mouse is over the widget; they are also dropped when the
  // cursor position cannot be read.
  if (msg == WM_KEYDOWN &&
      (wParam == VK_RETURN || wParam == VK_F1 || wParam == VK_F5 || wParam == VK_F10)) {
    POINT cursor{};
    if (host_window == nullptr || !GetCursorPos(&cursor) || !ScreenToClient(host_window, &cursor) ||
        !IsPointIn(cursor.x, cursor.y))
      return 0;
  }
  return ::GridCtrl::WndProc(msg, wParam, lParam);
}

int GridCtrl::OnLButtonUp(int keys, int x, int y) {
  // Limits the release point so that its distance from the column's left edge stays within the
  // allowed widths before the base handles it.
  if (mode == kModeResize)
    x = std::clamp(x, resize_column_left + kMinColumnWidth, resize_column_left + kMaxResizedWidth);
  return ::GridCtrl::OnLButtonUp(keys, x, y);
}

void GridCtrl::InsertColumn(int position, int width) {
  // A position equal to ColumnCount() is refused too, so this cannot append a column.
  if (position < 0 || position >= ColumnCount())
    return;
  AddColumn(position, width);
}

int GridCtrl::AddButton(const std::wstring& text, int selectable, int width) {
  const int w = width == -1 ? kDefaultButtonWidth : width;
  auto button = std::make_unique<GridButton>();
  const int id = ++button_counter_;
  button->Create(host_window, 0, 0, 0, 0, "");
  button->owner = this;
  button->SetText(text.c_str());
  button->id = id;
  button->checkable = selectable;
  // Tested before the new button joins the strip, so the first one added starts out checked and
  // pressed.
  if (strip_buttons.empty()) {
    button->checked = 1;
    button->state = CMFButton::kPressed;
    button->Invalidate();
  }
  AddHandler(button->click_handlers, &::GridCtrl::OnButtonClick, static_cast<::GridCtrl*>(this));
  button->preferred_width = w;
  button->preferred_height = strip_height;
  // The strip owns the button from here on and the local pointer is null, so all set-up has to
  // come before this.
  strip_buttons.push_back(std::move(button));
  layout_dirty = 1;
  return id;
}

}  // namespace gridkit_widget
