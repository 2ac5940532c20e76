#include "app/charts/draw_geom.h"

#include <cmath>

namespace DrawGeom {
namespace {

// π and its multiples at single precision, as the drawing tools' angles
// have always used them.
constexpr double kPi = static_cast<double>(3.14159265358979323846f);
constexpr double kTwoPi = static_cast<double>(6.28318530717958647692f);
constexpr double kHalfPi = static_cast<double>(1.57079632679489661923f);
constexpr double kThreeHalfPi = static_cast<double>(4.71238898038468985769f);

double DirectionAngle(double dx, double dy) {
  if (dx != 0) {
    double a = std::atan(dy / dx);
    if (dx < 0)
      a += kPi;
    else if (dy < 0)
      a += kTwoPi;
    return a;
  }
  if (dy > 0)
    return kHalfPi;
  if (dy < 0)
    return kThreeHalfPi;
  return 0;
}

double Distance(Point a, Point b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

// A·x + B·y + K = 0 through the segment's ends, with A ≥ 0.
struct Line {
  double a;
  double b;
  double k;
};

Line LineOf(const Segment& l) {
  const double s = l.y2 < l.y1 ? -1.0 : 1.0;
  return {std::fabs(l.y2 - l.y1), (l.x1 - l.x2) * s, (l.x2 * l.y1 - l.x1 * l.y2) * s};
}

}  // namespace

bool InSegmentBox(const Segment& l, Point p) {
  double left = std::fmin(l.x1, l.x2);
  double right = std::fmax(l.x1, l.x2);
  double top = std::fmin(l.y1, l.y2);
  double bottom = std::fmax(l.y1, l.y2);
  if (right - left < 0.2) {
    left -= 0.1;
    right += 0.1;
  }
  if (bottom - top < 0.2) {
    top -= 0.1;
    bottom += 0.1;
  }
  return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
}

double AngleBetween(Point c, Point p1, Point p2) {
  double a = DirectionAngle(p1.x - c.x, p1.y - c.y) - DirectionAngle(p2.x - c.x, p2.y - c.y);
  if (a < 0)
    a += kTwoPi;
  else if (a > kTwoPi)
    a -= kTwoPi;
  return a;
}

int IntersectLines(const Segment& l1, const Segment& l2, Point* x) {
  const Line a = LineOf(l1);
  const Line b = LineOf(l2);
  const double det = a.a * b.b - b.a * a.b;
  if (std::fabs(det) < 1e-5)
    return -1;
  const Point p{(a.b * b.k - b.b * a.k) / det, (a.k * b.a - b.k * a.a) / det};
  *x = p;
  return (InSegmentBox(l1, p) ? 1 : 0) | (InSegmentBox(l2, p) ? 2 : 0);
}

double ProjectPointOnSegment(Point p, const Segment& l, Point* q) {
  const double dx = l.x2 - l.x1;
  const double dy = l.y2 - l.y1;
  const double len2 = dx * dx + dy * dy;
  if (len2 == 0) {
    *q = {l.x1, l.y1};
    return Distance(p, *q);
  }
  const double t = ((p.x - l.x1) * dx + (p.y - l.y1) * dy) / len2;
  if (t < 0)
    *q = {l.x1, l.y1};
  else if (t > 1)
    *q = {l.x2, l.y2};
  else
    *q = {l.x1 + t * dx, l.y1 + t * dy};
  return Distance(p, *q);
}

int ClipLineToRect(const Segment& l, const Rect& r, Point* first, Point* second) {
  const Segment edges[] = {
      {r.left, r.top, r.left, r.bottom},
      {r.left, r.top, r.right, r.top},
      {r.right, r.bottom, r.right, r.top},
      {r.right, r.bottom, r.left, r.bottom},
  };
  bool have_first = false;
  for (const Segment& edge : edges) {
    Point p;
    const int where = IntersectLines(l, edge, &p);
    if (where < 0 || (where & 2) == 0)
      continue;
    if (!have_first) {
      *first = p;
      have_first = true;
      continue;
    }
    if (Distance(*first, p) > 0.1) {
      *second = {std::trunc(p.x), std::trunc(p.y)};
      return 1;
    }
  }
  return 0;
}

Point RotateScalePoint(Point* q, Point p, Point a, Point c) {
  const double b = Distance(a, c);
  const double f = Distance(p, c);
  if (f < 1 || b < 1) {
    *q = p;
    return *q;
  }
  const double cosine =
      ((p.x - c.x) * (a.x - c.x) + (p.y - c.y) * (a.y - c.y)) / std::sqrt(f * f * b * b);
  double theta = 0;
  if (cosine >= 1)
    theta = 0;
  else if (cosine <= -1)
    theta = kPi;
  else
    theta = std::fabs(std::acos(cosine));
  const double turn = AngleBetween(p, c, a);
  const double alpha = turn > kPi ? -theta : theta;
  const double vx = (c.x - p.x) * (b / f);
  const double vy = (c.y - p.y) * (b / f);
  *q = {p.x + vx * std::cos(alpha) - vy * std::sin(alpha),
        p.y + vx * std::sin(alpha) + vy * std::cos(alpha)};
  return *q;
}

}  // namespace DrawGeom
