/*
 * Draws time lines and rulers from two anchors, using their pixel distance as the step or span.
 * The cycle and golden-time shapes record what the last Draw produced, along with the pane's top
 * and bottom, and HitTest checks positions against that record. Draw clears the line count before
 * its early returns, so a shape that has become too narrow to draw has no line left to hit.
 */
#include "app/charts/drawing/draw_time_lines.h"

#include <cmath>
#include <cstdlib>

#include "app/charts/drawing/draw_canvas.h"
#include "app/charts/drawing/draw_tools.h"
#include "platform/sysapi/format.h"

namespace {

constexpr int kFibonacci = 15;
constexpr int kGoldenTimeEx = 14;
constexpr int kPriceRuler = 9;
// Fibonacci offsets F_0 .. F_(kMaxFib - 1) fit a 64-bit integer.
constexpr int kMaxFib = 90;
constexpr int kLabelY = 40;
// Equal cycles of a pane far wider than any screen stop here.
constexpr long long kMaxCycleLines = 10000;

// The sequence starts 0, 1, 2, 3, 5, 8, with the usual second 1 left out, so that no line is drawn
// twice.
long long Fib(int i) {
  long long a = 1;  // F_1
  long long b = 2;  // F_2
  if (i == 0)
    return 0;
  if (i == 1)
    return 1;
  for (int k = 3; k <= i; ++k) {
    long long c = a + b;
    a = b;
    b = c;
  }
  return b;
}

}  // namespace

// ---- CDrawCycle ----

CDrawCycle::CDrawCycle() {
  free_y_ = 1;
}

bool CDrawCycle::ImplementsType(int type) const {
  return ToolClass(type) == DrawClass::kCycle;
}

// Draw and HitTest both get their positions here. HitTest can rebuild line i from its index alone
// because Draw numbers the lines from 0 without gaps.
long long CDrawCycle::LineX(int i, int x0, int step) const {
  long long offset = type_ == kFibonacci ? Fib(i) : i;
  return x0 + offset * step;
}

void CDrawCycle::Draw(HDC dc, const RECT& pane, IDrawCanvas* canvas) {
  line_count_ = 0;
  top_ = pane.top;
  bottom_ = pane.bottom;
  if (count_ < 1)
    return;
  const int x0 = PixelOf(0, canvas).x;
  const int x1 = PixelOf(count_ > 1 ? 1 : 0, canvas).x;
  const int s = x1 - x0;
  if (std::abs(s) < 3)
    return;
  auto line = [&](long long x, const std::wstring* label) {
    int xi = static_cast<int>(x);
    DrawSegment(dc, POINT{xi, pane.top}, POINT{xi, pane.bottom}, PS_SOLID);
    if (label)
      DrawLabel(dc, POINT{xi + 2, kLabelY}, *label);
    ++line_count_;
  };
  if (type_ == kFibonacci) {
    for (int i = 0; i < kMaxFib; ++i) {
      long long x = LineX(i, x0, s);
      // The side tested follows the sign of s. With x0 = 100, s = 10 and a right edge of 400,
      // lines stand at 100, 110, 120, 130, 150, 180, 230 and 310; the next, 440, ends the loop.
      if (s >= 1 ? x > pane.right : x < pane.left)
        break;
      std::wstring label = sysapi::FormatW(L"%I64d", Fib(i));
      line(x, &label);
    }
    return;
  }
  const int bars = canvas->host()->BarsBetween(x0, x0 + s);
  const long long d =
      s < 0 ? static_cast<long long>(x0) - pane.left : static_cast<long long>(pane.right) - x0;
  if (d <= 20)
    return;
  // Lines stop 20 pixels short of the edge. With d = 300 and s = 50, k * 50 must stay below 280,
  // which gives k = 0 to 5. The anchor's own line has no label.
  for (long long k = 0; k < kMaxCycleLines && (k == 0 || k * std::abs(s) < d - 20); ++k) {
    if (k == 0) {
      line(x0, nullptr);
      continue;
    }
    // The absolute value keeps labels positive when the cycle runs to the left.
    std::wstring label = sysapi::FormatW(L"%I64d", std::llabs(k * bars));
    line(LineX(static_cast<int>(k), x0, s), &label);
  }
}

bool CDrawCycle::HitTest(POINT pt, int* handle, IDrawCanvas* canvas) {
  if (HitHandleFirst(pt, handle, canvas))
    return true;
  if (pt.y < top_ || pt.y > bottom_ || count_ < 1)
    return false;
  const int x0 = PixelOf(0, canvas).x;
  // The step comes from the current points but the number of lines from the last paint.
  const int s = PixelOf(count_ > 1 ? 1 : 0, canvas).x - x0;
  for (int i = 0; i < line_count_; ++i) {
    if (std::llabs(pt.x - LineX(i, x0, s)) < 6)
      return true;
  }
  return false;
}

// ---- CDrawGoldenTime ----

CDrawGoldenTime::CDrawGoldenTime() {
  free_y_ = 1;
}

bool CDrawGoldenTime::ImplementsType(int type) const {
  return ToolClass(type) == DrawClass::kGoldenTime;
}

// Appends to the lines already stored, so the caller resets line_count_ first. Origin 100 and step
// 200 give 100, 176, 200, 223 and 300, the fractions being cut off.
void CDrawGoldenTime::DrawTimeSet(HDC dc, const RECT& pane, int origin, int step) {
  static constexpr double kFactors[5] = {0, 0.382, 0.5, 0.618, 1};
  for (double f : kFactors) {
    if (line_count_ >= kMaxLines)
      return;
    int x = static_cast<int>(std::trunc(f * step + origin));
    DrawSegment(dc, POINT{x, pane.top}, POINT{x, pane.bottom},
                f == 0 || f == 1 ? PS_SOLID : PS_DOT);
    lines_[line_count_++] = x;
  }
}

void CDrawGoldenTime::Draw(HDC dc, const RECT& pane, IDrawCanvas* canvas) {
  top_ = pane.top;
  bottom_ = pane.bottom;
  line_count_ = 0;
  if (count_ < 1)
    return;
  const int x0 = PixelOf(0, canvas).x;
  const int s = PixelOf(count_ > 1 ? 1 : 0, canvas).x - x0;
  // This test also keeps s from being zero, which the division and remainder below need.
  if (std::abs(s) < 30)
    return;
  if (type_ != kGoldenTimeEx) {
    DrawTimeSet(dc, pane, x0, s);
    return;
  }
  // A negative s makes n zero or negative, so the loop does not run. For a pane from 0 to 1000, x0
  // = 450 and s = 200, n is 5 and first is 50, which keeps the sets aligned with the anchor.
  // Neighbouring sets share a border line, stored once by each, and 200 slots hold 40 sets.
  const int n = (pane.right - pane.left) / s;
  const int first = pane.left + (x0 - pane.left) % s;
  for (int k = 0; k < n && line_count_ < kMaxLines; ++k)
    DrawTimeSet(dc, pane, first + k * s, s);
}

bool CDrawGoldenTime::HitTest(POINT pt, int* handle, IDrawCanvas* canvas) {
  if (HitHandleFirst(pt, handle, canvas))
    return true;
  if (pt.y < top_ || pt.y > bottom_)
    return false;
  for (int i = 0; i < line_count_; ++i) {
    if (std::abs(lines_[i] - pt.x) < 6)
      return true;
  }
  return false;
}

// ---- CDrawRuler ----

bool CDrawRuler::ImplementsType(int type) const {
  return ToolClass(type) == DrawClass::kRuler;
}

void CDrawRuler::Draw(HDC dc, const RECT& pane, IDrawCanvas* canvas) {
  if (count_ < 1)
    return;
  POINT p0 = PixelOf(0, canvas);
  POINT p1 = PixelOf(count_ > 1 ? 1 : 0, canvas);
  if (type_ == kPriceRuler) {
    DrawSegment(dc, POINT{p0.x, p0.y}, POINT{p1.x, p0.y}, PS_SOLID);
    DrawSegment(dc, POINT{p0.x, p1.y}, POINT{p1.x, p1.y}, PS_SOLID);
    // The dotted joint stands halfway between the anchors, whichever of them is further left.
    int mid = (p0.x + p1.x) / 2;
    DrawSegment(dc, POINT{mid, p0.y}, POINT{mid, p1.y}, PS_DOT);
  } else {
    DrawSegment(dc, POINT{p0.x, p0.y}, POINT{p0.x, p1.y}, PS_SOLID);
    DrawSegment(dc, POINT{p1.x, p0.y}, POINT{p1.x, p1.y}, PS_SOLID);
    int mid = (p0.y + p1.y) / 2;
    DrawSegment(dc, POINT{p0.x, mid}, POINT{p1.x, mid}, PS_DOT);
  }
}

bool CDrawRuler::HitTest(POINT pt, int* handle, IDrawCanvas* canvas) {
  return false;
}
