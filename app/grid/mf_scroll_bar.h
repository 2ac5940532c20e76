// MFScrollBarEx: the window-less scroll bar of the grids: a dark track with
// a capsule-shaped thumb, optional arrow buttons with auto-repeat (the grids
// use none), thumb dragging and click-to-jump. It scrolls nothing itself:
// it reports positions to its owner grid (ScrollToRow for a vertical bar,
// ScrollToX for a horizontal one) and the grid writes range, page and
// position back.
//
// Positions always lie in [0, max(0, range - page)]; a track too short for
// the smallest thumb (20 pixels) shows the thumb over the whole track.
//
// States: 0 the mouse is away from the owner grid, 1 over the grid, 2 over
// the bar, 3 pressed on the bar; moves do not change state 3.
//
// UI thread only. The owner is a back reference. One bar at a time runs
// the arrow repeat timers (the process-wide active bar).
#ifndef APP_GRID_MF_SCROLL_BAR_H_
#define APP_GRID_MF_SCROLL_BAR_H_

#include "app/grid/mf_base.h"

class CMFGridBase;

class CMFScrollBar : public CMFBase {
 public:
  CMFScrollBar() = default;
  ~CMFScrollBar() override = default;
  virtual int GetState() = 0;
  virtual void SetState(int state) = 0;
  virtual void DrawThumb(HDC hdc, int left, int top, int right, int bottom) = 0;
  virtual void DrawTrack(HDC hdc, int left, int top, int right, int bottom) = 0;
  // |direction|: 0 left, 1 right, 2 up, 3 down.
  virtual void DrawArrow(HDC hdc, int left, int top, int right, int bottom, int direction) = 0;
};

class MFScrollBarEx : public CMFScrollBar {
 public:
  static constexpr UINT_PTR kTimerUp = 1017;
  static constexpr UINT_PTR kTimerDown = 1018;
  static constexpr UINT_PTR kTimerLeft = 1019;
  static constexpr UINT_PTR kTimerRight = 1020;
  static constexpr int kMinThumb = 20;

  MFScrollBarEx();
  ~MFScrollBarEx() override;

  int GetState() override { return state; }
  void SetState(int s) override { state = s; }
  void DrawThumb(HDC hdc, int left, int top, int right, int bottom) override;
  void DrawTrack(HDC hdc, int left, int top, int right, int bottom) override;
  void DrawArrow(HDC hdc, int left, int top, int right, int bottom, int direction) override;

  int WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void Draw(HDC hdc, int originX, int originY) override;
  int OnLButtonDown(int keys, int x, int y) override;
  int OnLButtonUp(int keys, int x, int y) override;
  int OnMouseMove(int keys, int x, int y) override;
  int OnLButtonDblClk(int keys, int x, int y) override;

  // Clamps |pos| into [0, max(0, range - page)]; 0 when that is the
  // current position, else stores it, marks the layout dirty and returns 1.
  int SetPos(int pos);
  // Recomputes the arrow and thumb rectangles (Draw does it when dirty).
  void UpdateLayout();
  // The largest position: max(0, range - page).
  int MaxPos() const { return range > page ? range - page : 0; }
  // Called by the repeat timers of the active bar.
  static void ScrollBarTimerProc(HWND hwnd, UINT msg, UINT_PTR id, DWORD time);
  static MFScrollBarEx* ActiveBar();

  CMFGridBase* owner_grid = nullptr;  // Not owned.
  RECT arrow1{0, 0, 0, 0};
  RECT arrow2{0, 0, 0, 0};
  RECT thumb{0, 0, 0, 0};
  int range = 100;
  int page = 50;
  int position = 0;
  int layout_dirty = 1;
  int horizontal = 0;
  int dragging = 0;
  int drag_offset_x = 0;
  int drag_offset_y = 0;
  int arrow1_repeating = 0;
  int arrow2_repeating = 0;
  int arrow_size = 0;
  int state = 0;

 private:
  // The track length between the arrows.
  int Track() const;
  // The thumb length for the current range and page (before the minimum).
  double RawThumbLength() const;
  // The position of a thumb that starts |start| pixels along the bar.
  int PositionFromThumbStart(int start) const;
  // Moves the thumb to |start| along the bar, keeping its length.
  void PlaceThumb(int start, int length);
  // The press or drag coordinate along the bar.
  int Along(int x, int y) const { return horizontal ? x : y; }
  int TrackStart() const { return (horizontal ? rect.left : rect.top) + arrow_size; }
  int TrackEnd() const { return (horizontal ? rect.right : rect.bottom) - arrow_size; }
  int ThumbStart() const { return horizontal ? thumb.left : thumb.top; }
  int ThumbLength() const {
    return horizontal ? thumb.right - thumb.left : thumb.bottom - thumb.top;
  }
  void TellOwner(int pos, int update_bar);
  // The state for a point: 2 in the bar, 1 in the owner grid, 0 elsewhere.
  int StateFor(int x, int y) const;
  int OnPress(int x, int y);
  int OnDrag(int x, int y);
  void StopTimers();
};

// Paints the capsule-shaped thumb with GDI+ (anti-aliased, outlined and
// filled). Colour types: 0 RGB(21,22,28), 1 RGB(67,68,72), 2 and 4
// RGB(72,76,84), 3 RGB(48,51,56). Orientation 2 vertical, 3 horizontal.
// -1 for a null DC, else 1.
int DrawScrollThumb(HDC hdc,
                    int colorType,
                    int orientation,
                    int left,
                    int top,
                    int right,
                    int bottom);

#endif  // APP_GRID_MF_SCROLL_BAR_H_
