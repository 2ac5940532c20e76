// KLineInput: the mouse's drags over the K-line chart's display window: the
// right drag that selects an interval, the left drag's box zoom, the drag
// scroll along the date axis, and the selection's handles and band dragged.
#include <algorithm>
#include <cstdlib>

#include "app/charts/kline/kline_data.h"
#include "app/charts/kline/kline_input.h"
#include "app/charts/kline/kline_interaction.h"
#include "app/charts/kline/kline_window.h"

namespace kline {
namespace {

// A drag scroll to a window starting this near the oldest bar asks for
// older bars.
constexpr int kDragOlderBarsEdge = 100;

bool ValidPoint(const POINT& p) {
  return p.x != kNoneIndex && p.y != kNoneIndex;
}

}  // namespace

int KLineInput::PlotBarCentre(int x) const {
  const RECT& p = window_.rcPlot;
  const int cx = std::clamp(x, static_cast<int>(p.left), static_cast<int>(p.right));
  // Clamping first lets a drag that leaves the plot keep to the bar at its edge.
  const int index = XToIndex(window_, cx);
  return index == kNoneIndex ? kNoneIndex : IndexToCenterX(window_, index);
}

void KLineInput::OnRightDown(int x, int y) {
  pointer_.right_drag = true;
  const int cx = PlotBarCentre(x);
  const RECT& p = window_.rcPlot;
  // Both points start equal, so a press released on the same bar spans nothing and EndRightDrag
  // rejects it.
  pointer_.right_drag_start = pointer_.cross = {
      cx == kNoneIndex ? std::clamp(x, static_cast<int>(p.left), static_cast<int>(p.right)) : cx,
      y};
}

bool KLineInput::EndRightDrag(int x, int y) {
  if (!pointer_.right_drag)
    return false;
  pointer_.right_drag = false;
  // The drag's current point follows the mouse from bar to bar.
  const int cx = PlotBarCentre(x);
  // Where no bar is found, the crosshair keeps its earlier point.
  if (cx != kNoneIndex)
    pointer_.cross = {cx, y};
  // Both points normally sit on bar centres, so comparing x tells whether the drag reached another
  // bar; a purely vertical drag doesn't select.
  if (ValidPoint(pointer_.right_drag_start) && pointer_.right_drag_start.x != pointer_.cross.x &&
      ValidPoint(pointer_.cross)) {
    const bool start_left = pointer_.right_drag_start.x < pointer_.cross.x;
    pointer_.sel_start = start_left ? pointer_.right_drag_start : pointer_.cross;
    pointer_.sel_end = start_left ? pointer_.cross : pointer_.right_drag_start;
    pointer_.sel_begin_bar = XToIndex(window_, pointer_.sel_start.x);
    pointer_.sel_end_bar = XToIndex(window_, pointer_.sel_end.x);
    // Four zero coordinates are the empty selection that ResetSelection leaves, so they don't
    // count as one.
    pointer_.selection = pointer_.sel_start.x != 0 || pointer_.sel_start.y != 0 ||
                         pointer_.sel_end.x != 0 || pointer_.sel_end.y != 0;
    return true;
  }
  pointer_.right_drag_start = {kNoneIndex, kNoneIndex};
  return false;
}

bool KLineInput::BoxZoom(int x, int y) {
  const POINT down = pointer_.left_down_at;
  if (!pointer_.left_down || !ValidPoint(down) || (down.x == x && down.y == y))
    return false;
  RECT box{down.x, down.y, x, y};
  if (box.left > box.right)
    std::swap(box.left, box.right);
  if (box.top > box.bottom)
    std::swap(box.top, box.bottom);
  // The fraction of the bar width is cut before 1 is added: at 8.6 pixels a bar, the box must be
  // wider than 9.
  if (box.right - box.left <= static_cast<int>(window_.dItemWidth) + 1 ||
      box.bottom - box.top <= 15)
    return false;
  // From here on the selection is gone, even if the checks below refuse the zoom.
  host_.ResetSelection();
  int e = XToIndex(window_, box.left), d = XToIndex(window_, box.right);
  if (e != kNoneIndex && d != kNoneIndex && e > d)
    std::swap(e, d);
  const int first = window_.nShowBegin, last = window_.nShowEnd;
  if (e == kNoneIndex || d == kNoneIndex || e < first || d > last || last - first <= 34 ||
      (e == first && d == last))
    return false;
  const int n = d - e + 1;
  if (n < kMinZoomBars) {
    // last + n - d is the number of bars from the box's left bar to the window's last. If that is
    // too few, the window's last kMinZoomBars bars are taken, else the box grows to the right.
    // Were the minimum 20, in a window of 0 to 99 a box of 90 to 94 would become 80 to 99, and one
    // of 50 to 54 would become 50 to 69.
    if (last + n - d < kMinZoomBars) {
      e = last - (kMinZoomBars - 1);
      d = last;
    } else {
      d += kMinZoomBars - n;
    }
  }
  window_.nShowEnd = std::min(last, d);
  window_.nShowBegin = std::max(first, e);
  host_.ViewMoved();
  return true;
}

void KLineInput::DragScroll(int dx) {
  const BarMap* shown = data_.Series().m_pShowData;
  pointer_.drag_accum += dx;
  const double pitch = window_.dItemWidth;
  // Returning here keeps the gathered distance, so slow drags add up. The pitch test also guards
  // the division below.
  if (std::abs(pointer_.drag_accum) <= pitch || pitch <= 1e-6 || !shown || shown->empty())
    return;
  const int count = static_cast<int>(shown->size());
  const bool at_newest = window_.nShowEnd >= count - 1;
  if (!(at_newest && pointer_.drag_accum > 0)) {
    int n = static_cast<int>(pointer_.drag_accum / pitch);
    if (n < 0 && window_.nShowBegin <= kDragOlderBarsEdge)
      host_.RequestOlderBars(KLStruct::eDragLeft);
    // The shift is cut so that the window neither starts before bar 0 nor ends past the last bar;
    // both ends move by the same n, which keeps the bar count.
    n = std::max(n, -window_.nShowBegin);
    n = std::min(n, count - 1 - window_.nShowEnd);
    if (n != 0) {
      window_.nShowBegin += n;
      window_.nShowEnd += n;
      host_.ViewMoved();
    }
  }
  // The part of a bar left over is dropped: at a pitch of 8, a distance of 20 scrolls 2 bars and
  // the other 4 pixels are lost. A push against the newest end is cleared as well.
  pointer_.drag_accum = 0;
}

// Any drag not marked as the start handle moves the end edge, so this is for use while a handle is
// held. The pixel position changes here, while sel_begin_bar and sel_end_bar keep their values.
void KLineInput::DragSelectionEdge(int x) {
  const int cx = IndexToCenterX(window_, XToIndex(window_, x));
  (pointer_.drag_start_handle ? pointer_.sel_start : pointer_.sel_end).x = cx;
  pointer_.sel_reanchor = false;
}

bool KLineInput::DragSelectionBand(int x, const RECT& strip) {
  int bar = XToIndex(window_, x);
  if (x < strip.left)
    bar = window_.nShowBegin;
  else if (x > strip.right)
    bar = window_.nShowEnd;
  if (bar == kNoneIndex)
    return false;
  // Movement is counted from the bar of the last call: from 50 to 47 is -3, so a start edge on bar
  // 40 goes to 37.
  const int delta = bar - pointer_.drag_sel_bar;
  if (delta == 0)
    return false;
  pointer_.drag_sel_bar = bar;
  // The edge on the side of the movement leads and is held to the window; the other follows at the
  // same pixel width, so the band doesn't shrink when it meets an end.
  const int width = pointer_.sel_end.x - pointer_.sel_start.x;
  if (delta < 0) {
    const int start = XToIndex(window_, pointer_.sel_start.x);
    int target = start == kNoneIndex ? window_.nShowBegin : start + delta;
    if (target < window_.nShowBegin)
      target = window_.nShowBegin;
    pointer_.sel_start.x = IndexToCenterX(window_, target);
    pointer_.sel_end.x = pointer_.sel_start.x + width;
  } else {
    const int end = XToIndex(window_, pointer_.sel_end.x);
    int target = end == kNoneIndex ? window_.nShowEnd : end + delta;
    if (target > window_.nShowEnd)
      target = XToIndex(window_, window_.rcPlot.right);
    pointer_.sel_end.x = IndexToCenterX(window_, target);
    pointer_.sel_start.x = pointer_.sel_end.x - width;
  }
  pointer_.sel_reanchor = false;
  return true;
}

}  // namespace kline
