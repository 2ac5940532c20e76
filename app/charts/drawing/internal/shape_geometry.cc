/*
 * Computes pixel distances and cuts infinite lines to the pane, with DrawGeom working in doubles.
 * The ClipLine overloads differ in their input and output types and end in ClipGeom, which
 * truncates the crossings; RayEndInRect then picks the one ahead of the ray.
 */
#include "app/charts/drawing/internal/shape_geometry.h"

#include <cmath>

namespace drawing::internal {

double Distance(POINT a, POINT b) {
  return std::hypot(static_cast<double>(a.x - b.x), static_cast<double>(a.y - b.y));
}

double SegmentDistance(POINT p, POINT a, POINT b) {
  DrawGeom::Point q;
  return DrawGeom::ProjectPointOnSegment(
      ToGeom(p), DrawGeom::Segment{ToGeom(a).x, ToGeom(a).y, ToGeom(b).x, ToGeom(b).y}, &q);
}

namespace {

bool ClipGeom(DrawGeom::Point a, DrawGeom::Point b, const RECT& pane, POINT* first, POINT* second) {
  DrawGeom::Point p1;
  DrawGeom::Point p2;
  DrawGeom::Segment line{a.x, a.y, b.x, b.y};
  // The outputs are written only on success, so callers must check the result before reading them.
  if (DrawGeom::ClipLineToRect(line, ToGeom(pane), &p1, &p2) != 1)
    return false;
  *first = POINT{static_cast<LONG>(std::trunc(p1.x)), static_cast<LONG>(std::trunc(p1.y))};
  *second = POINT{static_cast<LONG>(std::trunc(p2.x)), static_cast<LONG>(std::trunc(p2.y))};
  return true;
}

}  // namespace

bool ClipLine(POINT a, POINT b, const RECT& pane, POINT* first, POINT* second) {
  return ClipGeom(ToGeom(a), ToGeom(b), pane, first, second);
}

bool ClipLine(DrawGeom::Point a, DrawGeom::Point b, const RECT& pane, Seg* out) {
  POINT p1;
  POINT p2;
  if (!ClipGeom(a, b, pane, &p1, &p2))
    return false;
  *out = Seg{p1.x, p1.y, p2.x, p2.y};
  return true;
}

bool ClipLine(POINT a, POINT b, const RECT& pane, Seg* out) {
  return ClipLine(ToGeom(a), ToGeom(b), pane, out);
}

POINT RayEndInRect(POINT origin, POINT target, const RECT& pane) {
  POINT first;
  POINT second;
  if (!ClipLine(origin, target, pane, &first, &second))
    return target;
  // With origin x 10, target x 20 and crossings at 0 and 100 on a level line, the first is 10 from
  // the origin and 20 from the target, so the second, 100, is returned.
  return Distance(first, origin) > Distance(first, target) ? first : second;
}

}  // namespace drawing::internal
