// Plane geometry of the chart drawing tools (trend lines, parallel
// channels, rays, hit tests) in double precision. Points and segments are in
// window pixels, y growing downward. Stateless; any thread.
#ifndef APP_CHARTS_DRAW_GEOM_H_
#define APP_CHARTS_DRAW_GEOM_H_

namespace DrawGeom {

struct Point {
  double x = 0;
  double y = 0;
};

struct Segment {
  double x1 = 0;
  double y1 = 0;
  double x2 = 0;
  double y2 = 0;
};

struct Rect {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

// The angle in radians from the direction C→P2 to the direction C→P1, in
// [0, 2π]. π and its multiples are taken at single precision.
double AngleBetween(Point c, Point p1, Point p2);

// -1 for parallel lines (X is not written). Otherwise X receives the
// intersection of the two infinite lines; bit 0 of the result is set when X
// lies on L1, bit 1 when it lies on L2. A segment's box narrower than 0.2
// along an axis is widened by 0.1 on both sides, so a point 0.05 beside a
// vertical segment counts as on it.
int IntersectLines(const Segment& l1, const Segment& l2, Point* x);

// The on-segment test of IntersectLines: |p| lies in L's bounding box, the
// box widened by 0.1 on both sides along an axis on which it is narrower
// than 0.2.
bool InSegmentBox(const Segment& l, Point p);

// Q receives the point of L nearest to P (an end when P projects beyond
// it; the segment's point itself when L has zero length); the result is the
// distance |P − Q|.
double ProjectPointOnSegment(Point p, const Segment& l, Point* q);

// 1 when the infinite line through L crosses R's border in two points more
// than 0.1 apart: the first found (edges left, top, right, bottom) goes to
// |first| as it is, the second to |second| with both coordinates truncated
// toward zero. 0 otherwise (|first| may have been written).
int ClipLineToRect(const Segment& l, const Rect& r, Point* first, Point* second);

// Q = P + v', v' being the vector from P toward C scaled to the length
// |A − C| and turned by the angle between C→P and C→A. Q = P when P or A
// lies within one pixel of C. Returns Q.
Point RotateScalePoint(Point* q, Point p, Point a, Point c);

}  // namespace DrawGeom

#endif  // APP_CHARTS_DRAW_GEOM_H_
