/*
 * Draws, hit-tests and edits a closed outline through three points, or through a fourth, derived
 * corner for the parallelogram. Corners turns the stored points into pixels for drawing,
 * hit-testing and the fourth-corner check. The fourth corner is not stored, so SetPoint and MoveBy
 * test it on the chart before an edit stands.
 */
#include "app/charts/drawing/draw_triangle.h"

#include <cmath>

#include "app/charts/draw_geom.h"
#include "app/charts/drawing/draw_canvas.h"
#include "app/charts/drawing/draw_tools.h"
#include "app/charts/drawing/internal/shape_geometry.h"

using drawing::internal::NearSegment;
using drawing::internal::Seg;
using drawing::internal::ToGeom;

namespace {
constexpr int kParallelogram = 42;
}  // namespace

bool CDrawTriangle::ImplementsType(int type) const {
  return ToolClass(type) == DrawClass::kTriangle;
}

POINT CDrawTriangle::FourthCorner(POINT p0, POINT p1, POINT p2) {
  DrawGeom::Point q;
  DrawGeom::RotateScalePoint(&q, ToGeom(p0), ToGeom(p1), ToGeom(p2));
  // Truncation goes toward zero, so 20.9 becomes 20 and -0.5 becomes 0.
  return POINT{static_cast<LONG>(std::trunc(q.x)), static_cast<LONG>(std::trunc(q.y))};
}

int CDrawTriangle::Corners(IDrawCanvas* canvas, POINT out[4]) const {
  for (int i = 0; i < 3; ++i)
    out[i] = PixelOf(i < count_ ? i : 0, canvas);
  if (type_ != kParallelogram)
    return 3;
  // For corners (10,10), (50,10) and (60,40) the fourth is (20,40).
  out[3] = FourthCorner(out[0], out[1], out[2]);
  return 4;
}

void CDrawTriangle::Draw(HDC dc, const RECT& pane, IDrawCanvas* canvas) {
  if (count_ < 1)
    return;
  POINT c[4];
  int n = Corners(canvas, c);
  // The modulo joins the last corner back to the first: with n = 3 the edges are 0-1, 1-2 and 2-0.
  for (int i = 0; i < n; ++i)
    DrawSegment(dc, c[i], c[(i + 1) % n], PS_SOLID);
}

bool CDrawTriangle::HitTest(POINT pt, int* handle, IDrawCanvas* canvas) {
  if (count_ < 1)
    return false;
  POINT c[4];
  int n = Corners(canvas, c);
  for (int i = 0; i < n; ++i) {
    POINT a = c[i];
    POINT b = c[(i + 1) % n];
    if (NearSegment(pt, Seg{a.x, a.y, b.x, b.y}, kHitDistance)) {
      *handle = HitHandle(pt, canvas);
      return true;
    }
  }
  return false;
}

bool CDrawTriangle::CompletePoints(IDrawCanvas* canvas) {
  if (type_ != kParallelogram || count_ < 3)
    return true;
  POINT c[4];
  Corners(canvas, c);
  return canvas->PixelToPoint(c[3].x, c[3].y).IsValidKey();
}

void CDrawTriangle::SetPoint(POINT pt, int index, IDrawCanvas* canvas) {
  if (type_ != kParallelogram) {
    CDrawBase::SetPoint(pt, index, canvas);
    return;
  }
  if (index < 0 || index >= GetPointCount())
    return;
  // The check reads the stored points, so the new one has to be written first and the old one kept
  // for putting back.
  DrawPoint before = points_[index];
  CDrawBase::SetPoint(pt, index, canvas);
  if (!CompletePoints(canvas))
    points_[index] = before;
}

void CDrawTriangle::MoveBy(int dx, int dy, IDrawCanvas* canvas) {
  if (type_ != kParallelogram || count_ < 3) {
    CDrawBase::MoveBy(dx, dy, canvas);
    return;
  }
  POINT c[4];
  Corners(canvas, c);
  // Tests the shifted corners before anything moves, so a refused move leaves all points
  // untouched.
  POINT d = FourthCorner(POINT{c[0].x + dx, c[0].y + dy}, POINT{c[1].x + dx, c[1].y + dy},
                         POINT{c[2].x + dx, c[2].y + dy});
  if (!canvas->PixelToPoint(d.x, d.y).IsValidKey())
    return;
  CDrawBase::MoveBy(dx, dy, canvas);
}
