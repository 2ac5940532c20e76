/*
 * Turns anchor points kept in data coordinates into an open polyline, for freely clicked lines as
 * well as fixed patterns. For a pattern, CompletePoints works out the points after the first two
 * in pixels and stores them back as data points, so Draw and HitTest then treat patterns and free
 * lines alike. Those two convert the points to pixels afresh on each call and keep nothing between
 * paints.
 */
#include "app/charts/drawing/draw_polygonal.h"

#include "app/charts/drawing/draw_canvas.h"
#include "app/charts/drawing/draw_tools.h"
#include "app/charts/drawing/internal/draw_record.h"
#include "app/charts/drawing/internal/shape_geometry.h"

using drawing::internal::NearSegment;
using drawing::internal::Seg;

bool CDrawPolygonal::ImplementsType(int type) const {
  return ToolClass(type) == DrawClass::kPolygonal;
}

int CDrawPolygonal::GetPointCount() {
  // A pattern's total is its two clicked points plus those CompletePoints adds, so the two
  // switches must change together: type 35 is 2 + 3 = 5.
  switch (type_) {
    case 35:
      return 5;
    case 36:
      return 7;
    case 37:
      return 4;
    case 38:
      return 6;
    case 39:
      return 9;
    default:
      return kMaxPoints;
  }
}

int CDrawPolygonal::GetClickCount() {
  return type_ == kToolFreePolyline ? kMaxPoints : 2;
}

void CDrawPolygonal::Draw(HDC dc, const RECT& pane, IDrawCanvas* canvas) {
  if (count_ < 2)
    return;
  POINT pts[kMaxPoints];
  for (int i = 0; i < count_; ++i)
    pts[i] = PixelOf(i, canvas);
  HGDIOBJ old = SelectObject(dc, Pen(PS_SOLID));
  Polyline(dc, pts, count_);
  SelectObject(dc, old);
}

bool CDrawPolygonal::HitTest(POINT pt, int* handle, IDrawCanvas* canvas) {
  POINT prev = count_ > 0 ? PixelOf(0, canvas) : POINT{0, 0};
  // With fewer than two points there is no segment, so the answer is false and the handle is left
  // unwritten.
  for (int i = 1; i < count_; ++i) {
    POINT next = PixelOf(i, canvas);
    if (NearSegment(pt, Seg{prev.x, prev.y, next.x, next.y}, kHitDistance)) {
      *handle = HitHandle(pt, canvas);
      return true;
    }
    prev = next;
  }
  return false;
}

bool CDrawPolygonal::CompletePoints(IDrawCanvas* canvas) {
  if (type_ < 35 || type_ > 39 || count_ < 1)
    return true;
  POINT p0 = PixelOf(0, canvas);
  POINT p1 = PixelOf(count_ > 1 ? 1 : 0, canvas);
  const int x0 = p0.x, y0 = p0.y, x1 = p1.x, y1 = p1.y;
  const int w = x1 - x0;
  const int v = y1 - y0;
  // Types 38 and 39 step by b, so a vertical drag still spreads their points one pixel apart;
  // types 35 to 37 use w as it is.
  const int b = w == 0 ? 1 : w;
  auto f = [v](double factor) { return static_cast<int>(v * factor); };
  POINT computed[7];
  int n = 0;
  switch (type_) {
    case 35:
      // With P0 = (100, 200) and P1 = (120, 150), w is 20 and the new points are (140, 200), (160,
      // 150) and (180, 200).
      computed[n++] = {x1 + w, y0};
      computed[n++] = {x1 + 2 * w, y1};
      computed[n++] = {x1 + 3 * w, y0};
      break;
    case 36:
      computed[n++] = {x1 + w, y0};
      computed[n++] = {x1 + 2 * w, 2 * y1 - y0};
      computed[n++] = {x1 + 3 * w, y0};
      computed[n++] = {x1 + 4 * w, y1};
      computed[n++] = {x1 + 5 * w, y0};
      break;
    case 37:
      computed[n++] = {x1 + w, y0 + v / 3};
      computed[n++] = {x1 + 2 * w, y0 + v / 3 + v};
      break;
    case 38:
      // With v = -40 the four offsets from y0 are -30, -115, -105 and -145.
      computed[n++] = {x1 + b, y0 + 3 * v / 4};
      computed[n++] = {x1 + 2 * b, y0 + f(11.5 * 0.25)};
      computed[n++] = {x1 + 3 * b, y0 + f(10.5 * 0.25)};
      computed[n++] = {x1 + 4 * b, y0 + f(14.5 * 0.25)};
      break;
    case 39:
      computed[n++] = {x1 + b, y0 + 2 * v / 3};
      computed[n++] = {x1 + 2 * b, y0 + 8 * v / 3};
      computed[n++] = {x1 + 3 * b, y0 + static_cast<int>(v * 3.5 / 3)};
      computed[n++] = {x1 + 4 * b, y0 + static_cast<int>(v * 10.25 / 3)};
      computed[n++] = {x1 + 5 * b, y0 + static_cast<int>(v * 6.88 / 3)};
      computed[n++] = {x1 + 6 * b, y0 + static_cast<int>(v * 8.55 / 3)};
      computed[n++] = {x1 + 7 * b, y0 + static_cast<int>(v * 5.2 / 3)};
      break;
  }
  bool ok = true;
  for (int i = 0; i < n; ++i) {
    // A point that misses the data is stored all the same; only the result reports it, and count_
    // becomes the full total either way.
    points_[2 + i] = canvas->PixelToPoint(computed[i].x, computed[i].y);
    ok = ok && points_[2 + i].IsValidKey() &&
         drawing::internal::IsStorablePrice(points_[2 + i].price);
  }
  count_ = 2 + n;
  return ok;
}
