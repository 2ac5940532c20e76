// CellGridPainter: paints a grid of single-line text cells (a quote list)
// into a DC and, on the next frame of the same grid, fills and draws only
// the cells whose text or colour changed.
//
// A quote grid redraws a whole screen of numbers while a live market
// changes a tenth of them per frame. Painting the background, the row bands
// and every text again costs the same at 0 % and at 100 % change; here an
// unchanged cell is not touched at all, a changed one gets its row's fill
// over its own box and its text (the text layer keeps the laid-out texts,
// keyed by text, font and box width, ellipsis included), and the grid lines,
// which no cell box covers, stay as the first frame drew them. Of a changed
// cell only the span its old text covered (its logical box and two columns
// either side, within the text box) is filled again.
//
// Grids whose owner paints the cells itself (the quote grid, whose model
// draws texts, images and arrows) use PaintOwnerDrawn: the owner hands a
// key of everything the picture depends on beyond the cells (geometry,
// colours, scroll place) and, per row, the key of the row's band followed
// by the key of each cell (its text, colours, format, image); the painter
// compares them with the last frame's and asks the owner to paint only
// what changed.
//
// UI thread: one painter per grid.
#ifndef PLATFORM_GFX_CELL_GRID_PAINTER_H_
#define PLATFORM_GFX_CELL_GRID_PAINTER_H_

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/gdi.h"

namespace gfx {

struct CellGridCell {
  std::wstring_view text;
  COLORREF color = RGB(255, 255, 255);
};

struct CellGridLayout {
  int rows = 0;
  int columns = 0;
  int row_height = 0;
  int column_width = 0;
  COLORREF background = RGB(0, 0, 0);  // Even rows.
  COLORREF band = RGB(0, 0, 0);        // Odd rows.
  COLORREF line = RGB(64, 64, 64);     // The last row and column of each cell.
  HFONT font = nullptr;                // Not owned; outlives the painter's use.
  // DrawTextW flags of the texts; the text box is the cell less |pad_left|
  // and |pad_right| columns.
  UINT format = DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_END_ELLIPSIS | DT_NOPREFIX;
  int pad_left = 2;
  int pad_right = 6;
  bool operator==(const CellGridLayout&) const = default;
};

// What PaintOwnerDrawn asks the owner to paint.
class OwnerDrawnCells {
 public:
  virtual ~OwnerDrawnCells() = default;
  // Everything: the first frame, another DC or layout, another row count.
  virtual void PaintAll() = 0;
  // A row whose band changed, with all its cells.
  virtual void PaintRow(int row) = 0;
  // One cell of an unchanged band (|column| counts the row's cell keys).
  virtual void PaintCell(int row, int column) = 0;
  // Whether CopyCells can move pictures: a cell's picture then depends on
  // its key alone, wherever its row lies.
  virtual bool CanCopyCells() const { return false; }
  // Copies the pictures of cells [first, last) of row |from| as the last
  // frame drew them onto the same cells of row |to|.
  virtual void CopyCells(int to, int from, int first, int last) {}
};

class CellGridPainter {
 public:
  // Paints |cells| (row after row, rows x columns of them) at the DC's
  // origin. When the last Paint drew the same layout into the same DC (and
  // Invalidate was not called), only changed cells are painted.
  void Paint(HDC dc, const CellGridLayout& layout, std::span<const CellGridCell> cells);
  // |keys| holds, row after row, |keys_per_row| keys: the band's, then
  // each cell's. On the DC and layout of the last frame only changed rows
  // and cells are handed to |owner| (a row with more than half of its
  // cells changed as a row); otherwise PaintAll. Rows and cells
  // whose keys the owner makes differ each frame (cells under a scroll
  // bar) are repainted each frame. An owner that can copy cells gets the
  // changed cells of an unchanged band that another row of the last frame
  // showed with the same keys (a re-sorted list moves its rows) copied
  // from there before anything is painted, in an order that reads every
  // source before it is written over; only the rest is painted.
  void PaintOwnerDrawn(HDC dc,
                       std::wstring_view layout,
                       int keys_per_row,
                       std::span<const std::wstring> keys,
                       OwnerDrawnCells& owner);
  void Invalidate() {
    last_dc_ = nullptr;
    owner_dc_ = nullptr;
  }
  int repainted_cells() const { return repainted_cells_; }
  // The cells of the last frame copied from another row instead.
  int copied_cells() const { return copied_cells_; }

 private:
  struct Drawn {
    std::wstring text;
    COLORREF color = 0;
    RECT used{};  // What the text may have drawn on: filled before the next text.
  };
  void PaintCell(HDC dc, int index, const CellGridCell& cell, bool fill);
  // PaintOwnerDrawn on the last frame's DC and layout for an owner that
  // copies cells.
  void PaintMovedRows(std::span<const std::wstring> keys, size_t per_row, OwnerDrawnCells& owner);

  HDC last_dc_ = nullptr;   // Not owned; only compared.
  HDC owner_dc_ = nullptr;  // The same for PaintOwnerDrawn.
  std::wstring owner_layout_;
  int owner_keys_per_row_ = 0;
  std::vector<std::wstring> owner_keys_;
  CellGridLayout layout_;
  std::vector<Drawn> drawn_;
  int repainted_cells_ = 0;
  int copied_cells_ = 0;
};

}  // namespace gfx

#endif  // PLATFORM_GFX_CELL_GRID_PAINTER_H_
