// MiniGridCtrl: the compact grid, a simpler grid on the same model
// interface as GridCtrl, hosted by CMiniGridCtrlUI. It keeps GridCtrl's
// behaviour except where this header says otherwise: fixed pixel sizes (no
// DPI scaling), rows 35 pixels high, its own palette, no scroll bars of its
// own (a scrolling container scrolls it), and it paints only the part of
// itself that its container shows: the header sits at the top of that
// visible band and the rows that fall inside it follow.
//
// Differences in input: presses select without asking the model whether a
// cell is selectable; Ctrl and Shift only add to the multi-selection; a
// drag starts on the first move after a press; a row drag moves one row;
// a column drag swaps two columns; resized columns are 50..500 pixels;
// clicks do no modifier logic on release; F5 and Ctrl+A do nothing.
//
// UI thread only.
#ifndef APP_GRID_MINI_GRID_CTRL_H_
#define APP_GRID_MINI_GRID_CTRL_H_

#include "app/grid/grid_ctrl.h"

class MiniGridCtrl : public GridCtrl {
 public:
  static constexpr int kMaxMiniColumnWidth = 500;

  MiniGridCtrl();
  ~MiniGridCtrl() override;

  int WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void Layout() override;
  // Only the visible band is painted.
  bool PaintsWholeRect() const override { return false; }
  void CalcRows() override;
  int OnLButtonDown(int keys, int x, int y) override;
  int OnLButtonUp(int keys, int x, int y) override;
  int OnMouseMove(int keys, int x, int y) override;
  int OnKeyDown(UINT virtualKey, UINT repeatCount, UINT flags) override;
  int OnMouseWheel(int keys, int delta, int x, int y) override;
  void setDataModel(GridListDataModel* model, bool rebuildColumns, int lastFixedColumn) override;
  void setDataModel(GridListDataModel* model, bool rebuildColumns) {
    setDataModel(model, rebuildColumns, -1);
  }
  void OnModelChanged(WPARAM flag, LPARAM unused) override;
  void BeginRowDrag(int x, int y) override;
  void EndRowDrag(int x, int y) override;
  void EndColumnDrag(int x, int y) override;

  // The host's paint: draws the visible band of the grid through a band
  // sized buffer into |hdc| (host coordinates). Nothing when |hdc| is
  // unusable or the grid or its window is invisible.
  void PaintBand(HDC hdc);
  // The visible band: the grid's rows between max(grid top, clip top) and
  // min(grid bottom, clip bottom), the clip being the part of the host its
  // container shows (the whole grid without a clip).
  int BandTop() const;
  int BandBottom() const;

  COLORREF header_line_color = RGB(23, 23, 23);

 protected:
  int ViewTop() override { return BandTop(); }

 private:
  void HeaderSort(int x);

  grid_paint::Canvas band_buffer_;  // Of PaintBand.
};

#endif  // APP_GRID_MINI_GRID_CTRL_H_
