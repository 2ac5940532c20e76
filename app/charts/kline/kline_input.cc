// KLineInput: the keys' cursor, zoom and scrolling over the K-line chart's
// display window.
#include "app/charts/kline/kline_input.h"

#include <algorithm>
#include <cstdlib>

#include "app/charts/base_line.h"
#include "app/charts/kline/kline_data.h"
#include "app/charts/kline/kline_interaction.h"
#include "app/charts/kline/kline_window.h"
#include "platform/winc/constants.h"

namespace kline {
namespace {

// A step of the cursor to a bar this near the oldest asks for older bars.
constexpr int kKeyOlderBarsEdge = 25;

// The right and bottom edges lie outside, so a point exactly on them doesn't count as in the plot.
bool In(const RECT& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

bool ValidPoint(const POINT& p) {
  return p.x != kNoneIndex && p.y != kNoneIndex;
}

}  // namespace

KLineInput::KLineInput(const KLineData& data, KLineWindow& window, IKLineInputHost& host)
    : data_(data), window_(window), host_(host) {}

void KLineInput::OnKeyDown(int key) {
  if (key == VK_UP) {
    ZoomIn();
    return;
  }
  if (key == VK_DOWN) {
    ZoomOut();
    return;
  }
  if (key != VK_LEFT && key != VK_RIGHT)
    return;
  const BarMap* shown = data_.Series().m_pShowData;
  if (shown == nullptr || shown->empty())
    return;
  const int count = static_cast<int>(shown->size());
  const RECT& plot = window_.rcPlot;
  const POINT mouse = pointer_.mouse;
  const bool mouse_in_plot = ValidPoint(mouse) && In(plot, mouse.x, mouse.y);
  const int begin = window_.nShowBegin, end = window_.nShowEnd;
  bool moved_view = false;
  if (key == VK_LEFT) {
    // Starting one past the window makes the step below land on its last bar: with nShowEnd 99 the
    // cursor goes from 100 to 99. With the crosshair on and the mouse in the plot, the bar under
    // the mouse is taken instead, without a step.
    if (window_.nCursorIndex == kNoneIndex && (!g_bShowCross || !mouse_in_plot))
      window_.nCursorIndex = window_.nShowEnd + 1;
    if (window_.nCursorIndex == kNoneIndex) {
      const int under = XToIndex(window_, mouse.x);
      if (under == kNoneIndex)
        return;
      window_.nCursorIndex = under;
    } else {
      window_.nCursorIndex = std::max(0, window_.nCursorIndex - 1);
      if (window_.nCursorIndex < window_.nShowBegin) {
        window_.nShowBegin -= 1;
        window_.nShowEnd -= 1;
      }
    }
  } else {
    bool had_cursor = window_.nCursorIndex != kNoneIndex;
    if (window_.nCursorIndex == kNoneIndex && (!g_bShowCross || !mouse_in_plot)) {
      // The mirror of the left key: one before the window, so the step lands on its first bar.
      window_.nCursorIndex = window_.nShowBegin - 1;
      had_cursor = true;
    }
    int c = window_.nCursorIndex;
    if (c == kNoneIndex) {
      c = XToIndex(window_, mouse.x);
      if (c == kNoneIndex)
        return;
    }
    window_.nCursorIndex = std::min(count - 1, c + 1);
    if (had_cursor && window_.nCursorIndex > window_.nShowEnd) {
      window_.nShowBegin += 1;
      window_.nShowEnd += 1;
    }
  }
  pointer_.key_cursor = true;
  g_bShowCross = true;
  // The host learns of the new bar before older bars are requested and the information box is
  // filled.
  host_.CursorStepped(window_.nCursorIndex);
  if (key == VK_LEFT && window_.nCursorIndex <= kKeyOlderBarsEdge)
    host_.RequestOlderBars(KLStruct::eShiftLeft);
  host_.ShowCursorInfo();
  // Only a scrolled window needs its bars taken again; a step inside it just repaints. The
  // selection goes with a scroll because its edges are kept as pixels.
  moved_view = window_.nShowBegin != begin || window_.nShowEnd != end;
  if (moved_view) {
    host_.ViewMoved();
    host_.ResetSelection();
  } else {
    host_.Repaint();
  }
}

void KLineInput::ZoomIn() {
  host_.ResetSelection();
  const BarMap* shown = data_.Series().m_pShowData;
  const int first = window_.nShowBegin, last = window_.nShowEnd;
  const int n = last - first + 1;
  if (n <= kMinZoomBars || shown == nullptr)
    return;
  const int c = std::max(kMinZoomBars, NextZoomCount(n, true));
  const int k = window_.nCursorIndex;
  if (k == kNoneIndex || k < first || k > last) {
    // With no cursor in view the newest shown bar stays fixed and bars leave on the left.
    window_.nShowBegin = last - c + 1;
  } else {
    // f is how far the cursor is off centre and g the bars to drop, rounded down to even. The
    // longer side loses bars first; once both sides are level, the rest is shared. For 0 to 99,
    // cursor 45 and a next count of 80, f is 9 and g 20, so h becomes 5 and g 14: the window is 5
    // to 85, with 40 bars on each side.
    const int f = std::abs(2 * k - first - last);
    int g = (n - c) / 2 * 2;
    int h = 0;
    if (f < g) {
      h = (g - f) / 2;
      g = f + h;
    }
    if (k - first < last - k) {
      window_.nShowEnd -= g;
      window_.nShowBegin += h;
    } else {
      window_.nShowEnd -= h;
      window_.nShowBegin += g;
    }
  }
  host_.ViewMoved();
}

void KLineInput::ZoomOut() {
  host_.ResetSelection();
  const BarMap* shown = data_.Series().m_pShowData;
  if (shown == nullptr || shown->empty())
    return;
  const int first = window_.nShowBegin, last = window_.nShowEnd;
  const int n = last - first + 1;
  const int N = static_cast<int>(shown->size());
  if (n >= N) {
    if (!data_.Series().m_bNoMoreHis)
      host_.RequestOlderBars(KLStruct::eZoomOut);
    return;
  }
  int d = NextZoomCount(n, false) - n;
  const int g = N - last - 1;
  int add_left = 0, add_right = 0;
  const int k = window_.nCursorIndex;
  if (k == kNoneIndex || k < first || k > last) {
    // Hidden newer bars are used up first, then older ones. With 200 bars, a window of 100 to 189
    // and d of 30, 10 go to the right and 20 to the left, giving 80 to 199.
    if (d < N - last) {
      add_right = d;
    } else if (d < N + first - last) {
      add_right = g;
      add_left = d - g;
    } else {
      if (!data_.Series().m_bNoMoreHis)
        host_.RequestOlderBars(KLStruct::eZoomOut);
      add_right = g;
      add_left = first;
    }
  } else {
    // The shorter side grows first, the reverse of ZoomIn. For 100 to 199, cursor 140 and d of 40,
    // l is 19 and m 10, so 29 bars join the left and 10 the right: 71 to 209, with 69 on each
    // side.
    const int l = std::abs(2 * k - first - last);
    int m = 0;
    if (l < d) {
      m = (d - l) / 2;
      d = l + m;
    }
    if (last - k < k - first) {
      add_right = d;
      add_left = m;
    } else {
      add_right = m;
      add_left = d;
    }
    // What one side can't supply passes to the other. The right is settled first, and a left
    // overflow goes back only as far as hidden newer bars remain.
    if (add_right > g) {
      add_left += add_right - g;
      add_right = g;
    }
    if (add_left > first) {
      add_right += add_left - first;
      add_right = std::min(add_right, g);
      if (!data_.Series().m_bNoMoreHis)
        host_.RequestOlderBars(KLStruct::eZoomOut);
      add_left = first;
    }
  }
  window_.nShowBegin = std::max(0, first - add_left);
  window_.nShowEnd = std::min(N - 1, last + add_right);
  host_.ViewMoved();
}

void KLineInput::ShowNewest(bool repaint) {
  const BarMap* shown = data_.Series().m_pShowData;
  const int count = shown ? static_cast<int>(shown->size()) : 0;
  // The qualifier is needed: inside the class the plain name finds this member, not the free
  // function. Without |repaint| the window moves but the host isn't told, so the caller has to
  // rebuild the view.
  kline::ShowNewest(static_cast<size_t>(count), data_.Series().VisibleCount(), &window_);
  if (repaint)
    host_.ViewMoved();
}

}  // namespace kline
