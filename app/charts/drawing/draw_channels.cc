/*
 * Turns two or three anchor points into rays or full lines cut to the pane, paints them and
 * records what was painted. Each Draw empties its record first and converts the anchors to pixels
 * again; HitTest later searches that record, so it answers for the last paint. The fans record
 * only ray ends, with P0 as the common start, while grids and channels record whole segments
 * through StoreAndDraw.
 */
#include "app/charts/drawing/draw_channels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/charts/draw_geom.h"
#include "app/charts/drawing/draw_canvas.h"
#include "app/charts/drawing/draw_tools.h"

using drawing::internal::ClipLine;
using drawing::internal::NearSegment;
using drawing::internal::RayEndInRect;
using drawing::internal::Seg;
using drawing::internal::ToGeom;

namespace {

constexpr int kGannFan = 34;
constexpr int kGoldenSector = 33;
constexpr int kRectGrid = 8;
constexpr int kParallelLine = 23;
constexpr int kGridMinDrag = 30;

// Stores |seg| in |store| and draws it with the solid pen while there is
// room; false when the store is full.
template <int kCapacity>
bool StoreAndDraw(CDrawBase* shape,
                  HDC dc,
                  drawing::internal::SegmentStore<kCapacity>* store,
                  const Seg& seg) {
  bool repeat = false;
  if (!store->Add(seg, &repeat))
    return false;
  if (!repeat)  // A copy on the line before it paints the same pixels.
    shape->DrawSegment(dc, POINT{seg.x1, seg.y1}, POINT{seg.x2, seg.y2}, PS_SOLID);
  return true;
}

// At least |minimum| in size, keeping the sign (0 counts as |zero_sign|).
double AtLeast(double v, double minimum, double zero_sign) {
  // AtLeast(-3, 8, 1) gives -8 and AtLeast(0, 2, -1) gives -2. With a positive minimum the result
  // is never 0, so a step built from it has a size on its axis.
  if (std::fabs(v) >= minimum)
    return v;
  if (v == 0)
    return minimum * zero_sign;
  return v < 0 ? -minimum : minimum;
}

}  // namespace

// ---- CDrawGannLine ----

bool CDrawGannLine::ImplementsType(int type) const {
  return ToolClass(type) == DrawClass::kGannLine;
}

void CDrawGannLine::DrawRay(HDC dc, const RECT& pane, POINT p0, POINT target, int style) {
  POINT end = RayEndInRect(p0, target, pane);
  DrawSegment(dc, p0, end, style);
  // The Gann fan fills the store exactly: 4 rays, the diagonal and 4 more make kMaxEnds = 9. A
  // further ray would be painted but could not be hit.
  if (end_count_ < kMaxEnds)
    ends_[end_count_++] = end;
}

void CDrawGannLine::Draw(HDC dc, const RECT& pane, IDrawCanvas* canvas) {
  end_count_ = 0;
  if (count_ < 1)
    return;
  const POINT p0 = PixelOf(0, canvas);
  const POINT p1 = PixelOf(count_ > 1 ? 1 : 0, canvas);
  const double dy = p1.y - p0.y;
  const double dx = p1.x - p0.x;
  // Target on the vertical through P1, at fraction f of the height from P0. With P0 (100, 300) and
  // P1 (200, 100), f = 0.382 gives 300 - 76.4 = 223.6, cut to y = 223.
  auto on_right = [&](double f) {
    return POINT{p1.x, static_cast<LONG>(std::trunc(p0.y + f * dy))};
  };
  auto on_bottom = [&](double f) {
    return POINT{static_cast<LONG>(std::trunc(p0.x + f * dx)), p1.y};
  };
  if (type_ == kGoldenSector) {
    for (double f : {0.382, 0.5, 0.618})
      DrawRay(dc, pane, p0, on_right(f), PS_SOLID);
    DrawSegment(dc, p0, p1, PS_SOLID);
    ends_[end_count_++] = p1;
    return;
  }
  if (type_ == kGannFan) {
    static constexpr double kFan[4] = {0.125, 0.25, 0.333333, 0.5};
    for (double f : kFan)
      DrawRay(dc, pane, p0, on_right(f), PS_DOT);
    DrawRay(dc, pane, p0, p1, PS_SOLID);
    for (double f : kFan)
      DrawRay(dc, pane, p0, on_bottom(f), PS_DOT);
    return;
  }
  for (double f : {0.33333333, 0.666666666})
    DrawRay(dc, pane, p0, on_right(f), PS_DOT);
  DrawRay(dc, pane, p0, p1, PS_SOLID);
}

bool CDrawGannLine::HitTest(POINT pt, int* handle, IDrawCanvas* canvas) {
  if (count_ < 1)
    return false;
  const POINT p0 = PixelOf(0, canvas);
  // The ends are pixels of the last paint, while P0 is converted afresh. *handle is written only
  // on a hit.
  for (int i = 0; i < end_count_; ++i) {
    if (NearSegment(pt, Seg{p0.x, p0.y, ends_[i].x, ends_[i].y}, kHitDistance)) {
      *handle = HitHandle(pt, canvas);
      return true;
    }
  }
  return false;
}

// ---- CDrawGrid ----

bool CDrawGrid::ImplementsType(int type) const {
  return ToolClass(type) == DrawClass::kGrid;
}

void CDrawGrid::Draw(HDC dc, const RECT& pane, IDrawCanvas* canvas) {
  segs_.Clear();
  if (count_ < 1)
    return;
  const POINT p0 = PixelOf(0, canvas);
  const POINT p1 = PixelOf(count_ > 1 ? 1 : 0, canvas);
  if (type_ == kRectGrid) {
    // The minimum of 4 keeps the divisions and remainders below from dividing by 0 when the points
    // share a column or row.
    const int w = std::max(std::abs(p0.x - p1.x), 4);
    const int h = std::max(std::abs(p0.y - p1.y), 4);
    const int n = (pane.right - pane.left) / w;
    // Steps back from P0 to the first column: with pane.left 0, P0 at x = 230 and w = 100 the
    // columns are 30, 130, 230 and so on, one of them through P0.
    const int first_x = pane.left + (p0.x - pane.left) % w;
    for (int k = 0; k < n; ++k) {
      int x = first_x + k * w;
      if (!StoreAndDraw(this, dc, &segs_, Seg{x, pane.top, x, pane.bottom}))
        return;
    }
    const int m = (pane.bottom - pane.top) / h;
    const int first_y = pane.top + (p0.y - pane.top) % h;
    for (int k = 0; k < m; ++k) {
      int y = first_y + k * h;
      if (!StoreAndDraw(this, dc, &segs_, Seg{pane.left, y, pane.right, y}))
        return;
    }
    return;
  }
  const double u = AtLeast(2.0 * (p0.x - p1.x), 8, 1);
  const double v = AtLeast(2.0 * (p0.y - p1.y), 8, 1);
  const DrawGeom::Point a = ToGeom(p0);
  const DrawGeom::Point b = ToGeom(p1);
  // Family one through (x0 + k u, y0) and (x1 + k u, y1); family two through
  // (x0 + k u, y0 - v) and (x1 + k u, y1), the mirrored slope.
  const double start_y[2] = {a.y, a.y - v};
  // With y0 = 300 and y1 = 200, v is 200 and the second family starts at y = 100, which mirrors y0
  // about y1.
  for (double sy : start_y) {
    for (int dir : {1, -1}) {
      // k = 0 is tried in both directions, so a base line that misses the pane ends both at once.
      // If y0 equals y1, the first family's shift runs along the line itself and only the full
      // store ends the loop.
      for (long long k = 0;; k += dir) {
        Seg seg;
        if (!ClipLine(DrawGeom::Point{a.x + k * u, sy}, DrawGeom::Point{b.x + k * u, b.y}, pane,
                      &seg))
          break;
        if (!StoreAndDraw(this, dc, &segs_, seg))
          return;
      }
    }
  }
}

bool CDrawGrid::HitTest(POINT pt, int* handle, IDrawCanvas* canvas) {
  return HitHandleFirst(pt, handle, canvas) || segs_.Near(pt, kHitDistance);
}

void CDrawGrid::SetPoint(POINT pt, int index, IDrawCanvas* canvas) {
  if (index < 0 || index > 1)
    return;
  POINT other = PixelOf(1 - index, canvas);
  // One axis too close refuses the whole move: with the other point at (200, 200), a drag to (260,
  // 220) is ignored because 20 is below 30.
  if (std::abs(pt.x - other.x) < kGridMinDrag || std::abs(pt.y - other.y) < kGridMinDrag)
    return;
  CDrawBase::SetPoint(pt, index, canvas);
}

// ---- CDrawParallel ----

bool CDrawParallel::ImplementsType(int type) const {
  return ToolClass(type) == DrawClass::kParallel;
}

void CDrawParallel::Draw(HDC dc, const RECT& pane, IDrawCanvas* canvas) {
  segs_.Clear();
  if (count_ < 1)
    return;
  const POINT p0 = PixelOf(0, canvas);
  const POINT p1 = PixelOf(count_ > 1 ? 1 : 0, canvas);
  const POINT p2 = PixelOf(count_ > 2 ? 2 : count_ - 1, canvas);
  Seg ab;
  if (!ClipLine(p0, p1, pane, &ab))
    return;
  const DrawGeom::Point a{static_cast<double>(ab.x1), static_cast<double>(ab.y1)};
  const DrawGeom::Point b{static_cast<double>(ab.x2), static_cast<double>(ab.y2)};
  if (type_ == kParallelLine) {
    DrawGeom::Point d;
    DrawGeom::RotateScalePoint(&d, a, b, ToGeom(p2));
    StoreAndDraw(this, dc, &segs_, ab);
    Seg second;
    if (ClipLine(ToGeom(p2), d, pane, &second))
      StoreAndDraw(this, dc, &segs_, second);
    return;
  }
  // Palisades: the line copied every t = P2 - A, both ways, until a copy no
  // longer crosses the pane; one store for both directions.
  const double tx = AtLeast(p2.x - a.x, 2, -1);
  // The step is measured from A, the clipped end of the line, not from P0. With A (0, 100) and P2
  // (40, 100), tx is 40 and ty becomes -2.
  const double ty = AtLeast(p2.y - a.y, 2, -1);
  // Cross product test for parallel vectors. Exact equality works because the values are whole
  // pixel numbers: line (100, 50) and step (20, 10) give 100 * 10 = 50 * 20.
  if ((b.x - a.x) * ty == (b.y - a.y) * tx) {
    // A translation along the line itself: every copy is the line, in both
    // directions, until the store is full.
    while (StoreAndDraw(this, dc, &segs_, ab)) {
    }
    return;
  }
  for (int dir : {1, -1}) {
    for (long long k = 0;; k += dir) {
      Seg seg;
      if (!ClipLine(DrawGeom::Point{a.x + k * tx, a.y + k * ty},
                    DrawGeom::Point{b.x + k * tx, b.y + k * ty}, pane, &seg))
        break;
      if (!StoreAndDraw(this, dc, &segs_, seg))
        return;
    }
  }
}

bool CDrawParallel::HitTest(POINT pt, int* handle, IDrawCanvas* canvas) {
  return HitHandleFirst(pt, handle, canvas) || segs_.Near(pt, kHitDistance);
}
