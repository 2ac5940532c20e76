// GridCtrl: the window-less quote grid behind every quote list (market
// lists, watchlists, rankings, stock pools). It draws a header row, a
// row-number column, fixed and horizontally scrolling columns and the rows
// in view; every cell is painted by its data model (GridListDataModel),
// while the grid keeps geometry, colours, selection, sorting state, column
// order and widths, scrolling, the pager text and the events it raises. It
// lives in the kit control CGridCtrlUI, which creates it, forwards window
// messages, paints it and turns its events into notifications.
//
// Input (grid_ctrl_input.cc): hit tests, the current row and the
// multi-selection (Ctrl, Shift, Ctrl+A), header sorting and the recover
// button, column resizing at header borders, column and row dragging, the
// button strip, single-cell hover repaints, the four grid timers and keys.
//
// Modes: 0 idle, 1 dragging rows, 2 several rows selected, 3 the mouse over
// a header column border, 4 resizing a column, 5 dragging a column. A
// resize holds the mouse capture and a confined cursor; it ends on the
// button-up, and is abandoned (width unchanged) when the capture or the
// focus is lost or Esc is pressed.
//
// Sizes are given at 96 dpi and scaled by the host paint manager's DPI.
// Painting makes no fonts, pens or images once the grid has painted once
// at a scale (they come from shared caches). The rows go through
// gfx::CellGridPainter: each frame the grid takes every shown cell's data
// from the model as a key, and on the DC and layout of the last frame only
// the rows whose band changed and the cells whose data changed are painted
// again (a quote round changes a tenth of a page), and the cells a re-sort
// moved to another row are copied from where the last frame showed them;
// the header, the space below the rows and every cell under a scroll bar
// or a strip button are painted each frame. Dragging, resizing, the tips line and an empty grid
// paint everything.
//
// UI thread only. The grid owns its model, strip buttons, recover button
// and scroll bars; the pager label and host paint manager are back
// references.
#ifndef APP_GRID_GRID_CTRL_H_
#define APP_GRID_GRID_CTRL_H_

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/grid/grid_list_data_model.h"
#include "app/grid/mf_button.h"
#include "app/grid/mf_grid_base.h"
#include "platform/gfx/cell_grid_painter.h"

namespace DuiLib {
class CControlUI;
class CPaintManagerUI;
}  // namespace DuiLib

struct GridColumnRecord {
  std::wstring title;
  int width = 0;  // Unscaled.
  void* data = nullptr;
};

class GridCtrl : public CMFGridBase {
 public:
  // Interaction flags.
  static constexpr int kMultiSelect = 1;
  static constexpr int kRowSwap = 2;
  static constexpr int kColumnSwap = 4;
  static constexpr int kColumnResize = 0x10;
  // Display flags.
  static constexpr int kShowCellLine = 4;
  static constexpr int kShowSelection = 8;
  enum Mode {
    kModeIdle = 0,
    kModeDragRows = 1,
    kModeMultiSelect = 2,
    kModeOverBorder = 3,
    kModeResize = 4,
    kModeDragColumn = 5,
  };
  static constexpr int kRecoverButtonId = 10001;
  static constexpr int kMinColumnWidth = 50;
  static constexpr int kMaxColumnWidth = 2000;

  GridCtrl();
  ~GridCtrl() override;

  // ---- Overrides of the base ----
  void SetVisible(int visible) override;
  int WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void Draw(HDC hdc, int originX, int originY) override;
  // With a model the header, the row bands and the grid's colour below the
  // rows cover the whole rectangle.
  bool PaintsWholeRect() const override { return model_ != nullptr; }
  int OnSize(int width, int height) override;
  int OnMouseWheel(int keys, int delta, int x, int y) override;
  int OnLButtonDown(int keys, int x, int y) override;
  int OnLButtonUp(int keys, int x, int y) override;
  int OnMouseMove(int keys, int x, int y) override;
  int OnTimer(UINT_PTR timerId) override;
  int OnKeyDown(UINT virtualKey, UINT repeatCount, UINT flags) override;
  POINT* GetTrackPoint(POINT* out) override;
  using CMFGridBase::Create;
  // The row-number column becomes 55 wide first.
  int Create(int x, int y, int width, int height, HWND host, int withHorizontalBar) override;
  int GetRowCount() override;
  void Layout() override;
  void CalcRows() override;
  void CalcColumns() override;
  void ScrollToRow(int row, int updateBar) override;
  void ScrollToX(int pixels, int updateBar) override;
  void OnCurrentRowChanged(int row) override;
  void OnRowDoubleClick(int row) override;
  void GetColumnTitle(int column, std::wstring* out, COLORREF* color, UINT* format) override;

  // ---- The grid's own operations ----
  // Takes ownership of |model| (deleting the one before); with
  // |rebuildColumns| the columns come from the model, the columns up to
  // |lastFixedColumn| do not scroll.
  virtual void setDataModel(GridListDataModel* model, bool rebuildColumns, int lastFixedColumn);
  // OnButtonClick(id, 0).
  virtual void ClickButton(int id);
  virtual int AddColumn(int index, int width);
  // Paints one cell through the model; false without a model.
  virtual bool DrawCell(HDC hdc, int row, int displayColumn, RECT* cell, bool forceSelected);
  virtual int OnRButtonUp(int keys, int x, int y);
  virtual int OnKeyUp(UINT virtualKey, UINT repeatCount, UINT flags);
  // The click handler of the strip buttons and the recover button.
  virtual void OnButtonClick(WPARAM id, LPARAM lParam);
  virtual void BeginRowDrag(int x, int y);
  // Follows the mouse while rows or a column are dragged (repaints).
  virtual void DragMove(int x, int y);
  virtual void EndRowDrag(int x, int y);
  virtual void BeginColumnDrag(int x, int y);
  virtual void EndColumnDrag(int x, int y);
  virtual int HitColumnBorder(int x, int y);
  virtual int HitColumnForDrag(int x, int y);
  virtual void ResetScroll();

  // Makes |row| current (-1 outside the rows); with |force| also when it
  // already is. Tells the model and fires the select event. Returns the
  // current row; never scrolls.
  int SelectRow(int row, int column, bool force);
  // The multi-selection with the current row added; returns the count.
  int GetSelectRows(std::vector<int>* out);
  bool IsRowMultiSelected(int row);
  bool AddSelectedRow(int row);
  void ScrollPage(bool down);
  void ApplySort(int displayColumn, bool ascending, bool force);
  // The recover button: back to the default sort column, ascending.
  void RestoreDefaultSort();
  void RefreshData();
  // Before a model is replaced.
  void ResetState();
  // The model column shown in |displayColumn|; -1 outside the columns.
  int ModelColumn(int displayColumn) const;
  GridCell HitTest(int x, int y);
  // The rectangle (relative to the grid) of a data cell of the last paint.
  bool GetCellRect(const GridCell& cell, RECT* out) const;
  // The listener on the model: re-sorts, repaints; |flag| also selects row 0.
  // The steps' own repaints are held and the grid paints once at the end.
  virtual void OnModelChanged(WPARAM flag, LPARAM unused);
  // Repaints at once, unless repaints are being held (then once they end).
  void Invalidate() override;
  // A tick of quote changes (kModelCellsChanged, kModelSortKeysChanged):
  // re-sorts over the model's kept keys when a sort key changed, then asks
  // the host to repaint the bands of the shown rows the model names, once,
  // at its next paint; nothing is painted here.
  void OnQuoteTick(bool sort_keys_changed);
  // Asks for |area| (host coordinates) to be painted at the host's next
  // paint: through |invalidate_hook| when the kit host set one, else the
  // host window's update region. The area is kept until PaintDamage.
  void InvalidateArea(const RECT& area);
  // Paints what InvalidateArea asked for (nothing when nothing) into |hdc|
  // and forgets it; for hosts that paint the grid themselves.
  void PaintDamage(HDC hdc);
  // The band of |row| (host coordinates) as the paint lays it out.
  RECT RowBandRect(int row);
  bool has_damage() const { return has_damage_; }
  void ClearDamage() { has_damage_ = false; }
  const RECT& damage() const { return damage_; }
  // Set by a kit host: how an area of the grid is invalidated.
  std::function<void(const RECT&)> invalidate_hook;
  // Abandons a column resize (width unchanged): capture or focus lost, Esc.
  void CancelColumnResize();
  // Column widths at 96 dpi scaled by the host's DPI, and back.
  int Scale(int value) const;
  int ScaleBack(int value) const;
  GridListDataModel* model() const { return model_.get(); }
  const std::vector<int>& column_order() const { return column_order_; }
  const std::vector<int>& unscaled_widths() const { return unscaled_widths_; }
  const std::vector<GridColumnRecord>& column_records() const { return column_records_; }
  const int* timer_ids() const { return timer_ids_; }

  // ---- State written by the host and the panels ----
  std::vector<std::unique_ptr<EvntButton>> strip_buttons;
  int strip_height = 20;
  GridCell hot_cell;
  GridCell prev_hot_cell;
  GridCell pressed_cell;
  GridCell drag_source_cell;
  GridCell tipped_cell;
  POINT press_point{-1, -1};
  POINT resize_line{-1, -1};
  int mode = kModeIdle;
  int button_down = 0;
  std::vector<int> multi_selection;
  std::vector<int> drag_rows;
  CMFBase* empty_widget = nullptr;  // Not owned; no host sets one.
  int interaction_flags = 0;
  int display_flags = 11;
  int resize_column = -1;  // Being resized or dragged.
  int resize_column_left = -1;
  GridCell hover_cell;
  POINT hover_point{-1, -1};
  RECT hover_rect{0, 0, 0, 0};
  int mouse_moved = 0;
  int painting = 0;
  int show_strip_buttons = 1;
  COLORREF header_color = RGB(37, 38, 42);
  COLORREF selected_color = RGB(45, 50, 69);
  COLORREF hover_color = RGB(29, 32, 44);
  COLORREF even_row_color = RGB(9, 9, 16);
  COLORREF odd_row_color = RGB(9, 9, 16);
  int default_sort_column = -1;
  std::wstring tips_text;
  std::wstring empty_text;
  std::unique_ptr<GridButton> recover_button;
  unsigned char show_recover_button = 0;
  DuiLib::CControlUI* pager_label = nullptr;        // Not owned.
  DuiLib::CPaintManagerUI* host_manager = nullptr;  // Not owned.
  unsigned char header_sorting = 1;
  GridEventList select_handlers;
  GridEventList dbclick_handlers;
  GridEventList after_paint_handlers;
  GridEventList right_click_handlers;
  GridEventList return_handlers;
  GridEventList f10_handlers;
  GridEventList f1_handlers;
  GridEventList swap_row_handlers;
  GridEventList click_tab_handlers;
  GridEventList insert_handlers;
  GridEventList delete_handlers;
  GridEventList f5_handlers;
  std::unique_ptr<IHandler> size_handler;
  POINT grab_point{-1, -1};
  Gdiplus::Image* ascending_arrow = nullptr;  // Not owned (skin image cache).
  Gdiplus::Image* descending_arrow = nullptr;
  RECT ascending_arrow_source{0, 0, 7, 9};
  RECT descending_arrow_source{7, 0, 14, 9};
  int base_header_height = 28;
  int base_row_height = 28;
  int base_hbar_height = 8;
  int base_vbar_width = 8;

 protected:
  // Holds the repaints of a multi-step change; the last release paints once
  // when any was asked for.
  class PaintHold {
   public:
    explicit PaintHold(GridCtrl* grid) : grid_(grid) { ++grid_->paint_holds_; }
    ~PaintHold();
    PaintHold(const PaintHold&) = delete;
    PaintHold& operator=(const PaintHold&) = delete;

   private:
    GridCtrl* grid_;
  };

  // Takes the grid's timer ids from |timer_counter| (advanced by 4).
  explicit GridCtrl(int* timer_counter);
  // The top of the grid's view: the header's top (the compact grid draws
  // its header at the top of its visible band).
  virtual int ViewTop() { return rect.top; }
  // The bottom of the view.
  virtual int ViewBottom() { return rect.bottom; }

  // How the two grids differ in painting and scrolling.
  struct Look {
    bool scaled_fonts = true;  // Header and body fonts scaled by the DPI.
    int header_font = 15;      // Heights of the fonts (pixels, negative lfHeight).
    int body_font = 16;
    bool scroll_bars = true;           // Laid out and drawn.
    bool empty_text_and_pager = true;  // The empty text and the pager label.
    bool row_lines = true;             // Lines between rows (with grid lines on).
    bool header_lines_always = false;  // Header separators even without grid lines.
    COLORREF header_line = RGB(50, 51, 55);
    bool multi_band = true;     // Multi-selected rows get the selected band.
    bool page_requests = true;  // Vertical scrolls ask the model for the page.
  };
  // Lays the strip buttons out from the left; the x after them (the left
  // edge when the strip is hidden).
  int LayoutStripButtons();
  // Shown over the whole grid but the bottom strip while there are no rows.
  void LayoutEmptyWidget();
  // The display column whose header lies under |x| (host coordinates);
  // -1 for none.
  int HeaderColumnAt(int x);
  // After the rows were laid out: the current row kept in the view (or in
  // the rows) and the model told when it changed, as CalcRows does.
  void SettleCurrentRow(int rows, int old_top, int old_last, int old_current);
  // The band colour of a row and whether it counts as hot.
  COLORREF RowBand(int row, bool* hot);
  // Builds the drag image of |drag_rows| and remembers the grab point.
  void MakeRowDragImage(int x, int y);

  Look look_;
  int ButtonStripHeight() override;
  // The left edge of every shown column (fixed, then scrolling), in order.
  std::vector<std::pair<int, int>> ShownColumns(int left) const;
  void DropDragImage();
  // Paints the hover or tip drawing of one cell through the model.
  bool PaintCellThroughModel(const GridCell& cell,
                             const RECT& local,
                             int kind,
                             int keys,
                             int x,
                             int y);
  HDC HoverDc();
  // The rows of a paint (Draw's coordinates |r|, rows from |top|): the
  // keys, then the painter.
  void PaintRows(HDC hdc,
                 const RECT& r,
                 int top,
                 int shown_rows,
                 const std::vector<std::pair<int, int>>& columns,
                 int originX,
                 int originY);
  // One shown row (|index| from the top row) with all its cells; one of
  // its cells: 0 the row number, 1.. the shown columns, then the part right
  // of the last column.
  void PaintBodyRow(HDC hdc,
                    const RECT& r,
                    int top,
                    int index,
                    const std::vector<std::pair<int, int>>& columns);
  void PaintBodyCell(HDC hdc,
                     const RECT& r,
                     int top,
                     int index,
                     int cell,
                     const std::vector<std::pair<int, int>>& columns);
  // The left and right edges of a body cell's box (PaintBodyCell's cell
  // numbers) in Draw's coordinates |r|.
  int BodyCellLeft(const RECT& r, int cell, const std::vector<std::pair<int, int>>& columns) const;
  int BodyCellRight(const RECT& r, int cell, const std::vector<std::pair<int, int>>& columns) const;
  // Appends the key of a cell's picture (what the model draws it from).
  void AppendCellKey(int row, int displayColumn, bool selected, bool hot_row, std::wstring* key);
  // The resize line on the window (invert), the x given in host coordinates.
  void InvertResizeLine(HDC hdc, int x, int originX, int originY);
  void EndColumnResize(int x);
  void FireMoveRows(int target);
  void UpdatePager();

  std::unique_ptr<GridListDataModel> model_;
  std::unique_ptr<IHandler> model_listener_;
  // The user picked a row of the current model (a click or a key): the
  // model's first refresh then keeps that row instead of selecting row 0.
  bool user_chose_row_ = false;
  std::vector<GridColumnRecord> column_records_;
  std::vector<int> column_order_;
  std::vector<int> unscaled_widths_;
  int unscaled_total_ = 0;
  // The boxes of the last paint's data cells (GetCellRect): those of the
  // shown rows in |shown_cells_| (row shown_cells_top_ + i, display column
  // c at i * shown_cells_columns_ + c), any other in |cell_rects_|.
  struct ShownCell {
    RECT box{0, 0, 0, 0};
    bool set = false;
  };
  void RecordCellRect(int row, int displayColumn, const RECT& box);
  std::vector<ShownCell> shown_cells_;
  int shown_cells_top_ = 0;
  int shown_cells_rows_ = 0;
  int shown_cells_columns_ = 0;
  std::map<std::pair<int, int>, RECT> cell_rects_;
  int timer_ids_[4] = {0, 0, 0, 0};
  // The hot cell this grid saw last (one per grid, so that a hover repaint
  // never asks this grid's model for a cell of another grid).
  GridCell last_hot_cell_;
  grid_paint::Canvas drag_image_;
  int remembered_drop_x_ = -1;  // Right edge of the hot column while dragging one.
  bool resize_line_shown_ = false;
  bool resize_captured_ = false;
  grid_paint::Canvas hover_scratch_;  // Grid-sized, of the single-cell repaints.
  int paint_holds_ = 0;
  bool paint_held_ = false;  // A repaint was asked for while held.
  gfx::CellGridPainter cell_painter_;
  std::vector<std::wstring> paint_keys_;  // Reused: a page's keys.
  std::wstring paint_layout_;
  std::wstring key_text_, key_image_;
  uint32_t paint_serial_ = 0;  // Marks the cells repainted every frame.
  RECT damage_{0, 0, 0, 0};    // Union of the areas asked for since the last paint.
  bool has_damage_ = false;

 public:
  // The cells the last paint painted (all of them on a whole paint).
  int repainted_cells() const { return cell_painter_.repainted_cells(); }
  // The cells of the last paint copied from another row.
  int copied_cells() const { return cell_painter_.copied_cells(); }
};

#endif  // APP_GRID_GRID_CTRL_H_
