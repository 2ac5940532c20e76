/*
 * Turns a range, a page and a position into arrow and thumb rectangles, and turns presses and
 * drags back into positions for the owner grid. UpdateLayout maps position to pixels and
 * PositionFromThumbStart maps pixels to position, so the two must agree on when the minimum thumb
 * applies. Geometry changes are deferred through layout_dirty, which Draw and OnPress settle
 * before using the rectangles. Arrow repeat runs in a static timer callback that finds its bar
 * through g_active_bar, set by OnPress and cleared on release or destruction.
 */
#include "app/grid/mf_scroll_bar.h"

#include <algorithm>
#include <cmath>

#include "app/grid/grid_paint.h"
#include "app/grid/mf_grid_base.h"
#include "platform/gfx/gdiplus.h"

namespace {
MFScrollBarEx* g_active_bar = nullptr;  // UI thread; the bar whose arrow timer runs.
}  // namespace

MFScrollBarEx::MFScrollBarEx() = default;

MFScrollBarEx::~MFScrollBarEx() {
  // The timer callback reaches the bar through this pointer, so the timers stop and the pointer is
  // cleared before the object goes away.
  if (g_active_bar == this) {
    StopTimers();
    g_active_bar = nullptr;
  }
}

MFScrollBarEx* MFScrollBarEx::ActiveBar() {
  return g_active_bar;
}

int MFScrollBarEx::SetPos(int pos) {
  pos = std::clamp(pos, 0, MaxPos());
  if (pos == position)
    return 0;
  position = pos;
  // The thumb rectangle keeps its old place until the next UpdateLayout.
  layout_dirty = 1;
  return 1;
}

int MFScrollBarEx::Track() const {
  return TrackEnd() - TrackStart();
}

double MFScrollBarEx::RawThumbLength() const {
  return range > 0 ? static_cast<double>(page) / range * Track() : 0;
}

void MFScrollBarEx::UpdateLayout() {
  layout_dirty = 0;
  const int s = arrow_size;
  const RECT& r = rect;
  if (horizontal) {
    arrow1 = RECT{r.left, r.top, r.left + s, r.bottom};
    arrow2 = RECT{r.right - s, r.top, r.right, r.bottom};
  } else {
    arrow1 = RECT{r.left, r.top, r.right, r.top + s};
    arrow2 = RECT{r.left, r.bottom - s, r.right, r.bottom};
  }
  // Everything fits, so the thumb is empty: Draw skips it and no press can hit it.
  if (range <= page) {
    thumb = RECT{0, 0, 0, 0};
    return;
  }
  // The fields are public and the range may have shrunk since the position was set, so it is
  // clamped again here.
  position = std::clamp(position, 0, MaxPos());
  const int track = Track();
  // With range 100, page 50 and a 200 pixel track the thumb is 100 pixels long, and position 25
  // puts it 50 pixels into the track.
  int length = static_cast<int>(RawThumbLength());
  double offset = 0;
  if (length < kMinThumb) {
    // A track too short for the smallest thumb: the thumb covers it.
    length = std::min(kMinThumb, std::max(0, track));
    // An enlarged thumb leaves less room to travel, so positions are spread over the free pixels.
    // With range 1000, page 10 and a 200 pixel track, 180 pixels are free and position 495 of 990
    // lands at 90.
    const int usable = track - length;
    offset = usable > 0 ? static_cast<double>(position) / (range - page) * usable : 0;
  } else {
    offset = static_cast<double>(position) / range * track;
  }
  int start;
  // Rounding could leave a gap at the last position, so the far end is used directly.
  if (position == MaxPos()) {
    start = TrackEnd() - length;  // Flush with the far end.
  } else if (horizontal) {
    // Rounding up offsets the truncation in PositionFromThumbStart. With range 100 on a 150 pixel
    // track, position 1 gives 1.5, placed at 2, which maps back to 1; a start of 1 would map to 0.
    start = TrackStart() + static_cast<int>(std::ceil(offset));
  } else {
    start = TrackStart() + static_cast<int>(offset);
  }
  PlaceThumb(start, length);
}

void MFScrollBarEx::PlaceThumb(int start, int length) {
  if (horizontal)
    thumb = RECT{start, rect.top, start + length, rect.bottom};
  else
    thumb = RECT{rect.left, start, rect.right, start + length};
}

int MFScrollBarEx::PositionFromThumbStart(int start) const {
  const int track = Track();
  const int offset_px = start - TrackStart();
  double pos;
  // The same threshold as in UpdateLayout, where the truncated length is below kMinThumb exactly
  // when the raw one is.
  if (RawThumbLength() < kMinThumb) {
    const int usable = track - std::min(kMinThumb, std::max(0, track));
    pos = usable > 0 ? static_cast<double>(offset_px) / usable * (range - page) : 0;
  } else {
    pos = track > 0 ? static_cast<double>(offset_px) / track * range : 0;
  }
  return std::clamp(static_cast<int>(pos), 0, MaxPos());
}

void MFScrollBarEx::Draw(HDC hdc, int originX, int originY) {
  if (Width() < 1 || Height() < 1)
    return;
  // Done before the null check, so a call without a DC still refreshes the layout.
  if (layout_dirty)
    UpdateLayout();
  if (!hdc)
    return;
  auto shift = [&](const RECT& r) {
    return RECT{r.left - originX, r.top - originY, r.right - originX, r.bottom - originY};
  };
  RECT bar = shift(rect);
  draw_rect = bar;
  if (!owner_grid)
    return;
  if (horizontal ? owner_grid->total_column_width <= 0 : owner_grid->GetRowCount() <= 0)
    return;
  RECT a1 = shift(arrow1), a2 = shift(arrow2), t = shift(thumb);
  DrawTrack(hdc, bar.left, bar.top, bar.right, bar.bottom);
  if (horizontal) {
    DrawArrow(hdc, a1.left, a1.top, a1.right - 1, a1.bottom, 0);
    DrawArrow(hdc, a2.left + 1, a2.top, a2.right, a2.bottom, 1);
    if (t.right > t.left)
      DrawThumb(hdc, t.left, t.top, t.right, t.bottom - 1);
  } else {
    DrawArrow(hdc, a1.left, a1.top, a1.right, a1.bottom - 1, 2);
    DrawArrow(hdc, a2.left, a2.top + 1, a2.right, a2.bottom, 3);
    if (t.bottom > t.top)
      DrawThumb(hdc, t.left, t.top, t.right - 1, t.bottom);
  }
}

void MFScrollBarEx::DrawTrack(HDC hdc, int left, int top, int right, int bottom) {
  if (state >= 0 && state <= 3)
    grid_paint::FillSolid(hdc, RECT{left, top, right, bottom}, RGB(21, 22, 28));
}

void MFScrollBarEx::DrawArrow(HDC, int, int, int, int, int) {}

void MFScrollBarEx::DrawThumb(HDC hdc, int left, int top, int right, int bottom) {
  // States 0 and 1 share one colour; hovering and pressing each have their own.
  const int type = state == 2 ? 2 : state == 3 ? 3 : 1;
  DrawScrollThumb(hdc, type, horizontal ? 3 : 2, left, top, right, bottom);
}

int DrawScrollThumb(HDC hdc,
                    int colorType,
                    int orientation,
                    int left,
                    int top,
                    int right,
                    int bottom) {
  if (!hdc)
    return -1;
  COLORREF c;
  switch (colorType) {
    case 0:
      c = RGB(21, 22, 28);
      break;
    case 1:
      c = RGB(67, 68, 72);
      break;
    case 3:
      c = RGB(48, 51, 56);
      break;
    default:
      c = RGB(72, 76, 84);
      break;
  }
  using Gdiplus::REAL;
  Gdiplus::GraphicsPath path;
  if (orientation == 2) {
    const REAL w = static_cast<REAL>(right - left);
    // The two half circles have the bar's thickness as diameter. GDI+ joins an arc to the end of
    // the one before it with a straight line, which forms the left side.
    path.AddArc(static_cast<REAL>(left), static_cast<REAL>(top), w, w, 0, -180);
    path.AddArc(static_cast<REAL>(left), static_cast<REAL>(bottom) - w, w, w, -180, -180);
    path.AddLine(left + w, top + w / 2, left + w, top + w / 2 + (bottom - top) - w);
  } else {
    const REAL h = static_cast<REAL>(bottom - top);
    path.AddArc(static_cast<REAL>(left), static_cast<REAL>(top), h, h, -90, -180);
    path.AddArc(static_cast<REAL>(right) - h, static_cast<REAL>(top), h, h, -270, -180);
    path.AddLine(left + h / 2 + (right - left) - h, static_cast<REAL>(top), left + h / 2,
                 static_cast<REAL>(top));
  }
  path.CloseFigure();
  Gdiplus::Graphics g(hdc);
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  const Gdiplus::Color color(255, GetRValue(c), GetGValue(c), GetBValue(c));
  Gdiplus::Pen pen(color, 1);
  Gdiplus::SolidBrush brush(color);
  g.DrawPath(&pen, &path);
  g.FillPath(&brush, &path);
  return 1;
}

int MFScrollBarEx::StateFor(int x, int y) const {
  // The bar is tested before the grid, so a point inside both counts as the bar.
  if (IsPointIn(x, y))
    return 2;
  if (owner_grid && owner_grid->IsPointIn(x, y))
    return 1;
  return 0;
}

int MFScrollBarEx::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (state == 0 && owner_grid && msg != WM_PAINT && msg != WM_TIMER) {
    POINT pt = PointOf(lParam);
    if (owner_grid->IsPointIn(pt.x - 1, pt.y - 1)) {
      state = 1;
      Invalidate();
    }
  }
  return CMFBase::WndProc(msg, wParam, lParam);
}

int MFScrollBarEx::OnMouseMove(int, int x, int y) {
  // A press keeps its colour while the pointer strays off the bar; OnLButtonUp works out the state
  // again.
  if (state != 3) {
    const int s = StateFor(x, y);
    // Only a change repaints: the bar looks the same for every point of
    // one state.
    if (s != state) {
      state = s;
      Invalidate();
    }
  }
  return OnDrag(x, y);
}

int MFScrollBarEx::OnLButtonDown(int, int x, int y) {
  if (IsPointIn(x, y)) {
    state = 3;
    Invalidate();
  }
  return OnPress(x, y);
}

int MFScrollBarEx::OnLButtonDblClk(int keys, int x, int y) {
  // Windows sends a double-click message in place of the second press, so without this a quick
  // second click would be lost.
  return OnLButtonDown(keys, x, y);
}

// Leaves g_active_bar alone; the callers clear it.
void MFScrollBarEx::StopTimers() {
  if (arrow1_repeating && host_window)
    KillTimer(host_window, horizontal ? kTimerLeft : kTimerUp);
  if (arrow2_repeating && host_window)
    KillTimer(host_window, horizontal ? kTimerRight : kTimerDown);
  arrow1_repeating = arrow2_repeating = 0;
}

int MFScrollBarEx::OnLButtonUp(int, int x, int y) {
  if (state == 3) {
    state = StateFor(x, y);
    Invalidate();
  }
  if (arrow1_repeating || arrow2_repeating) {
    StopTimers();
    if (g_active_bar == this)
      g_active_bar = nullptr;
  }
  if (dragging) {
    dragging = 0;
    // Only the end of a thumb drag is reported as 1; ending an arrow repeat returns 0.
    return 1;
  }
  return 0;
}

void MFScrollBarEx::TellOwner(int pos, int update_bar) {
  if (!owner_grid)
    return;
  if (horizontal)
    owner_grid->ScrollToX(pos, update_bar);
  else
    owner_grid->ScrollToRow(pos, update_bar);
}

int MFScrollBarEx::OnPress(int x, int y) {
  if (!IsPointIn(x, y))
    return 0;
  if (layout_dirty)
    UpdateLayout();
  auto in = [x, y](const RECT& r) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
  };
  if (arrow_size > 0 && (in(arrow1) || in(arrow2))) {
    const bool first = in(arrow1);
    (first ? arrow1_repeating : arrow2_repeating) = 1;
    // Must be set for the callback to work, since a timer procedure receives no object pointer.
    g_active_bar = this;
    UINT_PTR timer =
        first ? (horizontal ? kTimerLeft : kTimerUp) : (horizontal ? kTimerRight : kTimerDown);
    SetTimer(host_window, timer, 100, &MFScrollBarEx::ScrollBarTimerProc);
    return 1;
  }
  if (in(thumb)) {
    dragging = 1;
    // Remembers where the thumb was grabbed. Pressed at 130 on a thumb starting at 100, the offset
    // is 30, and a move to 150 puts the start at 120.
    drag_offset_x = x - thumb.left;
    drag_offset_y = y - thumb.top;
    return 1;
  }
  if (range <= page)
    return 1;  // No thumb: nothing to jump to.
  const int length = ThumbLength();
  // Centres the thumb on the press: at 120 with a 40 pixel thumb it starts at 100.
  int start = Along(x, y) - length / 2;
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow.
  start = std::clamp(start, TrackStart(), std::max(TrackStart(), TrackEnd() - length));
  if (start == ThumbStart())
    return 1;
  PlaceThumb(start, length);
  const int pos = PositionFromThumbStart(start);
  if (pos == position) {
    Invalidate();
    return 1;
  }
  if (horizontal && length <= 0)
    return 1;
  // Stored before the grid is told, so the bar already holds the new position when the grid
  // scrolls.
  position = pos;
  TellOwner(pos, 0);
  return 1;
}

int MFScrollBarEx::OnDrag(int x, int y) {
  if (!dragging)
    return 0;
  const int length = ThumbLength();
  int start = Along(x, y) - (horizontal ? drag_offset_x : drag_offset_y);
  start = std::clamp(start, TrackStart(), std::max(TrackStart(), TrackEnd() - length));
  if (start == ThumbStart())
    return 1;
  PlaceThumb(start, length);
  const int pos = std::min(PositionFromThumbStart(start), MaxPos());
  if (pos != position) {
    position = pos;
    TellOwner(pos, 0);
  } else {
    // Several pixels can map to one position. The grid is not told then, so the bar asks for its
    // own repaint.
    Invalidate();
  }
  return 1;
}

void MFScrollBarEx::ScrollBarTimerProc(HWND, UINT, UINT_PTR id, DWORD) {
  MFScrollBarEx* bar = g_active_bar;
  if (!bar || !bar->owner_grid)
    return;
  switch (id) {
    case kTimerUp:
      // Unlike a press or drag, a step leaves position untouched and relies on the grid to write
      // it back. The target is not clamped here: at position 0 this asks for row -1.
      bar->owner_grid->ScrollToRow(bar->position - 1, 1);
      break;
    case kTimerDown:
      bar->owner_grid->ScrollToRow(bar->position + 1, 1);
      break;
    case kTimerLeft:
      bar->owner_grid->ScrollToX(bar->position - 10, 1);
      break;
    case kTimerRight:
      bar->owner_grid->ScrollToX(bar->position + 10, 1);
      break;
    default:
      break;
  }
}
