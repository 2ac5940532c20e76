// CMFGridBase: the shared base of the two window-less grids, the quote grid
// GridCtrl and the compact grid MiniGridCtrl. It holds the geometry both
// share (header and row heights, the row-number column, fixed and scrolling
// columns, the rows and columns in view, the horizontal pixel offset, the
// sort column), owns the two scroll bars and declares the operations
// through which layout, scrolling, selection and painting are specialised.
//
// Geometry, in client coordinates of the host window, rect = the grid:
// the header band runs from top to top + header height; row k of the view
// (k = row - top row) from top + header height + k * row height; the
// row-number column from left to left + its width, followed by the fixed
// columns 0 .. last fixed column and the scrolling columns from the first
// scrolling to the last visible column; the bottom strip (horizontal bar,
// and in GridCtrl the button strip) along the bottom edge; the vertical bar
// along the right edge below the header.
//
// Both grids replace almost every default here; the base's own layout,
// scrolling and painting are simple stand-ins no grid of the program uses.
//
// UI thread only.
#ifndef APP_GRID_MF_GRID_BASE_H_
#define APP_GRID_MF_GRID_BASE_H_

#include <memory>
#include <string>
#include <vector>

#include "app/grid/grid_handler.h"
#include "app/grid/mf_base.h"
#include "app/grid/mf_scroll_bar.h"

// A cell: (row, display column). Row -2 stands for the header band, -1 for
// nothing.
struct GridCell {
  int row = -1;
  int col = -1;
  bool operator==(const GridCell&) const = default;
};

struct GridTab {
  int id = 0;
  bool selected = false;
  std::wstring text;
};

class CMFGridBase : public CMFBase {
 public:
  CMFGridBase();
  ~CMFGridBase() override;

  using CMFBase::Create;
  // Places the grid and makes its vertical bar (and the horizontal bar when
  // |withHorizontalBar|); returns 1, or 0 without a window.
  virtual int Create(int x, int y, int width, int height, HWND host, int withHorizontalBar);
  virtual int GetRowCount();
  virtual void Layout();
  virtual void CalcRows();
  virtual void CalcColumns();
  virtual void ScrollToRow(int row, int updateBar);
  virtual void ScrollToX(int pixels, int updateBar);
  // A new current row chosen by the grid itself.
  virtual void OnCurrentRowChanged(int row);
  virtual void OnRowDoubleClick(int row);
  // The header of |column| was clicked.
  virtual void OnSortChanged(int column, int ascending);
  virtual void DrawRowHeader(HDC hdc, int row, int column, RECT* cell);
  virtual void DrawColumnHeader(HDC hdc, int column, RECT* cell);
  virtual void GetCellText(int row, int column, std::wstring* out, COLORREF* color, UINT* format);
  virtual void GetColumnTitle(int column, std::wstring* out, COLORREF* color, UINT* format);
  // A tab of the bottom tab bar was chosen.
  virtual void OnTabSelected(int tabId);

  void Draw(HDC hdc, int originX, int originY) override;
  int OnSize(int width, int height) override;
  int OnMouseWheel(int keys, int delta, int x, int y) override;
  int OnLButtonDown(int keys, int x, int y) override;
  int OnLButtonUp(int keys, int x, int y) override;
  int OnMouseMove(int keys, int x, int y) override;
  int OnLButtonDblClk(int keys, int x, int y) override;
  int OnKeyDown(UINT virtualKey, UINT repeatCount, UINT flags) override;

  // The width of a display column; 0 outside the widths.
  int GetColumnWidth(int displayColumn) const;
  // The larger of the horizontal bar's height (when there is one) and the
  // button strip's (when the grid has strip buttons).
  int GetBottomStripHeight();
  bool IsValidCell(const GridCell& cell);
  static bool CellEquals(const GridCell& a, const GridCell& b) { return a == b; }
  int ColumnCount() const { return static_cast<int>(column_widths.size()); }
  // The bottom of the rows' area: the grid's bottom less the bottom strip.
  int BodyBottom();

  int row_count = 0;
  int current_row = -1;
  int top_row = 0;
  int last_visible_row = 0;
  int rows_per_page = 0;
  int first_scroll_column = 0;
  int last_visible_column = 0;
  int header_height = 28;
  int row_height = 28;
  int grid_lines = 1;
  int row_number_width = 40;
  int hbar_height = 8;
  int vbar_width = 8;
  int last_fixed_column = -1;
  int sort_column = -1;
  int sort_ascending = 0;
  int layout_dirty = 0;
  int keep_current_in_view = 0;
  int total_column_width = 50;
  int h_offset = 0;
  std::vector<int> column_widths;
  std::unique_ptr<MFScrollBarEx> vbar;
  std::unique_ptr<MFScrollBarEx> hbar;
  std::vector<GridTab> tabs;
  GridEventList scroll_listeners;  // Fired with (0, 0) after each vertical scroll.
  unsigned char fixed_page_rows = 0;

 protected:
  // Moves the horizontal offset to |pixels| (through the bar when there is
  // one, which keeps it in range); false when it is there already.
  bool MoveHorizontalOffset(int pixels, int updateBar);
  // The height of the button strip when the grid has strip buttons, else 0.
  virtual int ButtonStripHeight() { return 0; }
  // The body rectangle used by double clicks: below the header, left of
  // the vertical bar when it shows, above the horizontal bar.
  RECT DoubleClickBody();
  int TabAt(int x, int y);
};

#endif  // APP_GRID_MF_GRID_BASE_H_
