// Pixel geometry the shapes share: distances to points and segments, the
// clipping of an infinite line to the pane with the crossings truncated to
// whole pixels, and the end of a ray in the pane (RayEndInRect).
#ifndef APP_CHARTS_DRAWING_INTERNAL_SHAPE_GEOMETRY_H_
#define APP_CHARTS_DRAWING_INTERNAL_SHAPE_GEOMETRY_H_

#include "app/charts/draw_geom.h"
#include "platform/winc/types.h"

namespace drawing::internal {

// A stored line: four pixel values.
struct Seg {
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
};

inline DrawGeom::Point ToGeom(POINT p) {
  return DrawGeom::Point{static_cast<double>(p.x), static_cast<double>(p.y)};
}
inline DrawGeom::Rect ToGeom(const RECT& r) {
  return DrawGeom::Rect{static_cast<double>(r.left), static_cast<double>(r.top),
                        static_cast<double>(r.right), static_cast<double>(r.bottom)};
}

double Distance(POINT a, POINT b);
// Distance from |p| to the segment a-b (to the nearer end beyond it).
double SegmentDistance(POINT p, POINT a, POINT b);
inline double SegmentDistance(POINT p, const Seg& s) {
  return SegmentDistance(p, POINT{s.x1, s.y1}, POINT{s.x2, s.y2});
}
// Within |limit| pixels of the segment, inclusive.
inline bool NearSegment(POINT p, const Seg& s, double limit) {
  return SegmentDistance(p, s) <= limit;
}

// The two crossings of the infinite line through a and b with |pane|, both
// truncated to whole pixels; false when the line does not cross it in two
// distinct points (DrawGeom::ClipLineToRect).
bool ClipLine(POINT a, POINT b, const RECT& pane, POINT* first, POINT* second);
bool ClipLine(POINT a, POINT b, const RECT& pane, Seg* out);
// The same for a line through points in double precision (translated copies
// of a line may lie far outside the pixel range).
bool ClipLine(DrawGeom::Point a, DrawGeom::Point b, const RECT& pane, Seg* out);

// The end of the ray from |origin| through |target| on the pane border: of
// the two crossings the first when it is farther from |origin| than from
// |target|, else the second. |target| itself when the line does not cross
// the pane.
POINT RayEndInRect(POINT origin, POINT target, const RECT& pane);

}  // namespace drawing::internal

#endif  // APP_CHARTS_DRAWING_INTERNAL_SHAPE_GEOMETRY_H_
