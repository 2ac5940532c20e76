/*
 * Draws and hit-tests the shapes that two opposite corners define: a rectangle, a circle or an
 * ellipse. Draw converts the anchors to pixels and leaves the box, and for a circle the radius, in
 * members that HitTest measures against. Hit tests after the handle check therefore follow the
 * last paint, not the current anchors.
 */
#include "app/charts/drawing/draw_rect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/charts/draw_geom.h"
#include "app/charts/drawing/draw_canvas.h"
#include "app/charts/drawing/draw_tools.h"
#include "app/charts/drawing/internal/shape_geometry.h"

using drawing::internal::Distance;
using drawing::internal::NearSegment;
using drawing::internal::Seg;

bool CDrawRect::ImplementsType(int type) const {
  return ToolClass(type) == DrawClass::kRect;
}

void CDrawRect::Draw(HDC dc, const RECT& pane, IDrawCanvas* canvas) {
  if (count_ < 1)
    return;
  POINT p0 = PixelOf(0, canvas);
  POINT p1 = count_ > 1 ? PixelOf(1, canvas) : p0;
  // The longer side shrinks to the shorter one, with p0 fixed and the drag direction kept. From
  // (100, 100) to (180, 150), w is 80 and h is 50, so p1.x becomes 150 and the radius 25. Only the
  // local p1 moves; the stored anchor stays where the user put it.
  if (type_ == 44) {
    int w = std::abs(p1.x - p0.x);
    int h = std::abs(p1.y - p0.y);
    if (w < h)
      p1.y = p0.y < p1.y ? p0.y + w : p0.y - w;
    else
      p1.x = p0.x < p1.x ? p0.x + h : p0.x - h;
    radius_ = static_cast<double>(std::min(w, h) / 2);
  }
  box_ = RECT{p0.x, p0.y, p1.x, p1.y};
  HGDIOBJ old_pen = SelectObject(dc, Pen(PS_SOLID));
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  // GDI gets ordered corners. HitTest can use box_ unordered because it works with midpoints,
  // squares and whole edges.
  int l = std::min(box_.left, box_.right);
  int r = std::max(box_.left, box_.right);
  int t = std::min(box_.top, box_.bottom);
  int b = std::max(box_.top, box_.bottom);
  if (type_ == 41)
    Rectangle(dc, l, t, r, b);
  else
    Ellipse(dc, l, t, r, b);
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
}

bool CDrawRect::HitTest(POINT pt, int* handle, IDrawCanvas* canvas) {
  if (HitHandleFirst(pt, handle, canvas))
    return true;
  const int x0 = box_.left, y0 = box_.top, x1 = box_.right, y1 = box_.bottom;
  if (type_ == 41) {
    const Seg edges[4] = {{x0, y0, x1, y0}, {x1, y0, x1, y1}, {x1, y1, x0, y1}, {x0, y1, x0, y0}};
    return std::any_of(std::begin(edges), std::end(edges),
                       [&](const Seg& e) { return NearSegment(pt, e, kHitDistance); });
  }
  if (type_ == 44) {
    POINT c{(x0 + x1) / 2, (y0 + y1) / 2};
    return std::fabs(Distance(pt, c) - radius_) <= kHitDistance;
  }
  double cx = (x0 + x1) * 0.5;
  double cy = (y0 + y1) * 0.5;
  double a = (x1 - x0) * 0.5;
  double b = (y1 - y0) * 0.5;
  if (a == 0 || b == 0) {
    // A flat ellipse is the segment across its box.
    Seg flat = a == 0 ? Seg{static_cast<int>(cx), y0, static_cast<int>(cx), y1}
                      : Seg{x0, static_cast<int>(cy), x1, static_cast<int>(cy)};
    return NearSegment(pt, flat, kHitDistance);
  }
  DrawGeom::Point centre{cx, cy};
  double t =
      DrawGeom::AngleBetween(centre, DrawGeom::Point{cx + 1, cy},
                             DrawGeom::Point{static_cast<double>(pt.x), static_cast<double>(pt.y)});
  double s = std::sin(t);
  double c = std::cos(t);
  // This is the ellipse's radius in direction t: with a = 50 and b = 30 it is 50 along x and 30
  // along y. The flat case has to return earlier, since a zero half-axis would divide by zero
  // here.
  double r = 1 / std::sqrt(s * s / (b * b) + c * c / (a * a));
  double ex = cx + std::trunc(r * c);
  // Pixel y grows downwards, so the vertical offset is subtracted.
  double ey = cy - std::trunc(r * s);
  return std::hypot(pt.x - ex, pt.y - ey) <= kHitDistance;
}
