// GridListDataModel: the data source of the window-less quote grids
// (GridCtrl and MiniGridCtrl). A grid owns exactly one model; it asks it
// for the rows, columns, widths and every cell, lets it paint each cell
// (DrawCell), and reports every user action to it through operations that
// do nothing by default. Models tell their grids that their data changed
// through NotifyViews.
//
// Row and column indexes are the model's own unless marked "display
// column" (the position as shown, after the grid's reordering). Colours
// are COLORREF (0x00BBGGRR).
//
// Some panels know these operations by other names; those names are kept
// as forwarders to the operation they mean (CanSelectCell is
// IsCellSelectable, OnColumnMoved is MoveColumn, ...). Override the
// operation, not the forwarder.
//
// UI thread only. The views list does not own its handlers.
#ifndef APP_GRID_GRID_LIST_DATA_MODEL_H_
#define APP_GRID_GRID_LIST_DATA_MODEL_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/grid/grid_cell_data.h"
#include "app/grid/grid_handler.h"
#include "platform/gfx/gdi.h"

namespace DuiLib {
class CPaintManagerUI;
}
namespace Gdiplus {
class Image;
}

// A grid row's security as the grid hands it to panels; texts are GBK.
struct HQRowIndex {
  int market = 0;
  std::string code;
  std::string name;
};

struct StockKey {
  int16_t market = 0;
  std::wstring code;
  bool operator==(const StockKey&) const = default;
};

// Cell tints: a background fill for the flash colours (grid_cell_data.h),
// rose when the price went up, fell when it went down, and a brown one
// (#200e05) that the row under the mouse drops.
inline constexpr COLORREF kTintRose = kGridRiseTint;
inline constexpr COLORREF kTintFell = kGridFallTint;
inline constexpr COLORREF kTintBrown = 0x050E20;

// The second word of NotifyViews after a tick of quote changes: only the
// cells of the changed rows are new (kModelCellsChanged), or a sort key of
// the grid's sort column changed as well, so the grid re-sorts first
// (kModelSortKeysChanged). ChangedRows names the rows. Any other word: the
// whole list may have changed.
inline constexpr int kModelCellsChanged = 2;
inline constexpr int kModelSortKeysChanged = 3;

class GridListDataModel {
 public:
  GridListDataModel();
  virtual ~GridListDataModel();
  GridListDataModel(const GridListDataModel&) = delete;
  GridListDataModel& operator=(const GridListDataModel&) = delete;

  virtual int GetColumnCount() = 0;
  virtual int GetRowCount() = 0;
  // Width at 96 dpi.
  virtual int GetColumnWidth(int column) = 0;
  // The header cell of |column| (-1: the row-number column's header).
  virtual int GetColumnHeader(int column,
                              std::wstring* title,
                              COLORREF* textColor,
                              COLORREF* backColor,
                              UINT* format) = 0;
  // The text colour of the cell under the mouse; 0 leaves it. Returns 0.
  virtual int GetColumnTextColor(int column, COLORREF* color);
  virtual int GetRowHeader(int row,
                           bool selected,
                           std::wstring* text,
                           COLORREF* textColor,
                           COLORREF* backColor,
                           UINT* format) = 0;
  virtual int GetCellData(int row,
                          int column,
                          bool selected,
                          std::wstring* text,
                          COLORREF* textColor,
                          COLORREF* tint,
                          UINT* format,
                          bool* markup) = 0;
  // GetCellData with an image path for the cell; the base leaves the path
  // as it is.
  virtual int GetDrawCellData(int row,
                              int column,
                              bool selected,
                              std::wstring* text,
                              COLORREF* textColor,
                              COLORREF* tint,
                              UINT* format,
                              std::wstring* imagePath,
                              bool* markup);
  // Empty by default.
  virtual std::shared_ptr<HQRowIndex> GetRowUserData(int row);
  virtual void StartGetData();
  virtual void StopGetData();
  // Paints one cell: |row| -1 is the header row, |column| -1 the
  // row-number column. See the .cc for the colour rules.
  virtual int DrawCell(int row,
                       int column,
                       HDC hdc,
                       RECT* cell,
                       bool selected,
                       int unused,
                       bool hotRow,
                       bool hotColumn,
                       int sortDirection,
                       Gdiplus::Image* arrowImage,
                       RECT* arrowSource,
                       DuiLib::CPaintManagerUI* paintManager);
  virtual int SetSortColumn(int column, bool ascending);
  // Sorts the rows by |column|; |currentRow| and |multiSelection| may be
  // rewritten so that they follow their records.
  virtual int SortRows(int column, bool order, int* currentRow, std::vector<int>* multiSelection);
  virtual bool IsKeepSelectionOnSort();
  virtual void OnRowSelected(int row, int column);
  virtual void OnRowDoubleClicked(int row, int unused);
  virtual void OnKeyReturn(int currentRow);
  virtual void OnKeyF10(int currentRow);
  virtual void OnKeyF5(int currentRow);
  virtual void OnRightClick(int row, int displayColumn, int x, int y);
  // Rows dragged to |targetRow| (-2: before the first row); |rows| in the
  // order the grid gives them.
  virtual void MoveRows(std::vector<int> rows, int targetRow);
  virtual void MoveColumn(int fromDisplayColumn, int toDisplayColumn);
  virtual void OnButtonClicked(int buttonId);
  virtual void SetVisible(bool visible);
  virtual void OnActive(bool active);
  // The quote connection came up (true) or went down (false). Models with
  // subscriptions keep them only while visible, active and connected.
  virtual void OnConnectionChanged(bool connected);
  virtual void SetPainting(bool painting);
  // Hover drawing of one cell into |hdc|; true makes the grid copy the
  // cell to the screen.
  virtual bool OnHoverCellDraw(int row,
                               int column,
                               HDC hdc,
                               int unused,
                               RECT* cell,
                               POINT* mouse,
                               POINT* gridPoint);
  virtual bool
  OnCellLeave(int row, int column, HDC hdc, int keys, RECT* cell, POINT* mouse, POINT* gridPoint);
  virtual bool OnHoverTipDraw(int row,
                              int column,
                              HDC hdc,
                              RECT* cell,
                              POINT* mouse,
                              POINT* gridPoint);
  // Told of the mouse over a cell; tool-tip models override it (no grid of
  // this module calls it).
  virtual void OnCellHover(int row, int column, int x, int y);
  virtual void ClearCache();
  virtual void GetStockList(std::vector<StockKey>* out, int count);
  virtual void OnScrolled();
  virtual void OnPageChanged(int sortDisplayColumn, int topRow, int rowsPerPage);
  virtual void OnCellClicked(int row, int column);
  virtual bool IsCellSelectable(int row, int column);
  virtual bool OnCellClickPopup(int row, int column, int screenX, int screenY);
  virtual bool OnSortColumnChanged(int sortDisplayColumn);
  virtual void ResetPage();
  // Calls every listener in list order with (flag, b).
  virtual void NotifyViews(int flag, int b);
  // After NotifyViews with kModelCellsChanged or kModelSortKeysChanged (and a
  // re-sort): the rows, in display order, whose cells are new; null when the
  // model does not know (every row may have changed).
  virtual const std::vector<int>* ChangedRows() const { return nullptr; }

  // Other names of the operations above.
  int OnSortColumn(int column, bool ascending) { return SetSortColumn(column, ascending); }
  void OnRowDoubleClick(int row, int unused) { OnRowDoubleClicked(row, unused); }
  void OnColumnMoved(int from, int to) { MoveColumn(from, to); }
  void OnCurrentCellClick(int row, int column) { OnCellClicked(row, column); }
  bool CanSelectCell(int row, int column) { return IsCellSelectable(row, column); }
  bool OnCellClickAt(int row, int column, int x, int y) {
    return OnCellClickPopup(row, column, x, y);
  }

  std::vector<IHandler*> views;  // Listeners; not owned.
  bool visible = false;
  bool active = true;
  bool connected = true;
};

#endif  // APP_GRID_GRID_LIST_DATA_MODEL_H_
