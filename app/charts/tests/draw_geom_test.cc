#include "app/charts/draw_geom.h"

#include <cmath>
#include <random>

#include "gtest/gtest.h"

namespace {

using DrawGeom::Point;
using DrawGeom::Rect;
using DrawGeom::Segment;

constexpr double kPiF = 3.1415927410125732;  // π at single precision.

TEST(DrawGeomTest, AngleBetween) {
  struct Case {
    const char* label;
    Point c, p1, p2;
    double angle;
  };
  const Case kCases[] = {
      {"same point", {0, 0}, {3, 4}, {3, 4}, 0},
      {"below against right", {10, 10}, {10, 20}, {20, 10}, kPiF / 2},
      {"right against below wraps", {10, 10}, {20, 10}, {10, 20}, 2 * kPiF - kPiF / 2},
      {"left against right", {0, 0}, {-5, 0}, {5, 0}, kPiF},
      {"above is 3π/2", {0, 0}, {0, -1}, {1, 0}, 4.71238899230957},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    const double a = DrawGeom::AngleBetween(c.c, c.p1, c.p2);
    EXPECT_NEAR(c.angle, a, 1e-9);
    EXPECT_GE(a, 0.0);
    EXPECT_LE(a, 2 * kPiF);
  }
}

TEST(DrawGeomTest, IntersectLines) {
  struct Case {
    const char* label;
    Segment l1, l2;
    int result;
    Point x;
  };
  const Case kCases[] = {
      {"two horizontals are parallel", {0, 0, 10, 0}, {0, 5, 10, 5}, -1, {}},
      {"crossing vertical and horizontal", {5, 0, 5, 10}, {0, 5, 10, 5}, 3, {5, 5}},
      {"hit beyond the first segment", {0, 0, 2, 2}, {10, 0, 10, 20}, 2, {10, 10}},
      {"hit beyond the second segment", {10, 0, 10, 20}, {0, 0, 2, 2}, 1, {10, 10}},
      {"hit beyond both", {0, 0, 1, 1}, {10, 0, 10, 1}, 0, {10, 10}},
      {"touching ends", {0, 0, 5, 5}, {5, 5, 10, 0}, 3, {5, 5}},
      {"upward segment", {0, 10, 10, 0}, {0, 0, 10, 10}, 3, {5, 5}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    Point x{-99, -99};
    EXPECT_EQ(c.result, DrawGeom::IntersectLines(c.l1, c.l2, &x));
    if (c.result < 0) {
      EXPECT_EQ(-99, x.x);  // Not written.
    } else {
      EXPECT_NEAR(c.x.x, x.x, 1e-9);
      EXPECT_NEAR(c.x.y, x.y, 1e-9);
    }
  }
}

TEST(DrawGeomTest, NarrowBoxesAreWidened) {
  const Segment vertical{5, 0, 5, 10};
  EXPECT_TRUE(DrawGeom::InSegmentBox(vertical, {5.05, 3}));
  EXPECT_TRUE(DrawGeom::InSegmentBox(vertical, {4.95, 10.0}));
  EXPECT_FALSE(DrawGeom::InSegmentBox(vertical, {5.15, 3}));
  EXPECT_FALSE(DrawGeom::InSegmentBox(vertical, {5, 10.05}));  // 10 tall: not widened.
  const Segment horizontal{0, 2, 10, 2};
  EXPECT_TRUE(DrawGeom::InSegmentBox(horizontal, {7, 1.95}));
  EXPECT_FALSE(DrawGeom::InSegmentBox(horizontal, {10.05, 2}));
}

TEST(DrawGeomTest, ProjectPointOnSegment) {
  struct Case {
    const char* label;
    Point p;
    Segment l;
    Point q;
    double distance;
  };
  const Case kCases[] = {
      {"inside", {5, 3}, {0, 0, 10, 0}, {5, 0}, 3},
      {"beyond the end", {14, 3}, {0, 0, 10, 0}, {10, 0}, 5},
      {"before the start", {-3, -4}, {0, 0, 10, 0}, {0, 0}, 5},
      {"zero-length segment gives its point", {3, 4}, {0, 0, 0, 0}, {0, 0}, 5},
      {"on the segment", {2, 2}, {0, 0, 4, 4}, {2, 2}, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    Point q;
    EXPECT_NEAR(c.distance, DrawGeom::ProjectPointOnSegment(c.p, c.l, &q), 1e-9);
    EXPECT_NEAR(c.q.x, q.x, 1e-9);
    EXPECT_NEAR(c.q.y, q.y, 1e-9);
  }
}

TEST(DrawGeomTest, ClipLineToRectCases) {
  const Rect r{0, 0, 100, 50};
  Point a, b;
  // A horizontal through the middle: left edge first, then the right edge.
  ASSERT_EQ(1, DrawGeom::ClipLineToRect({10, 25.5, 20, 25.5}, r, &a, &b));
  EXPECT_NEAR(0, a.x, 1e-9);
  EXPECT_NEAR(25.5, a.y, 1e-9);  // The first point as it is.
  EXPECT_EQ(100, b.x);
  EXPECT_EQ(25, b.y);  // The second one truncated.
  // A line that only touches a corner: its two hits are closer than 0.1.
  EXPECT_EQ(0, DrawGeom::ClipLineToRect({-10, 10, 10, -10}, r, &a, &b));
  // A line that misses the rectangle.
  EXPECT_EQ(0, DrawGeom::ClipLineToRect({0, 80, 10, 80}, r, &a, &b));
}

double LineDistance(const Segment& l, Point p) {
  const double dx = l.x2 - l.x1, dy = l.y2 - l.y1;
  return std::fabs(dy * (p.x - l.x1) - dx * (p.y - l.y1)) / std::hypot(dx, dy);
}

// Distance to the nearest edge, counting points up to |slack| beyond an
// edge's ends.
double BorderDistance(const Rect& r, Point p, double slack) {
  const bool inside_x = p.x >= r.left - slack && p.x <= r.right + slack;
  const bool inside_y = p.y >= r.top - slack && p.y <= r.bottom + slack;
  double d = 1e300;
  if (inside_y) {
    d = std::fmin(d, std::fabs(p.x - r.left));
    d = std::fmin(d, std::fabs(p.x - r.right));
  }
  if (inside_x) {
    d = std::fmin(d, std::fabs(p.y - r.top));
    d = std::fmin(d, std::fabs(p.y - r.bottom));
  }
  return d;
}

// For random lines and rectangles: a line found crossing gives two points
// on the border and on the line, the second truncated (so within one pixel
// of both); a line that runs well inside the rectangle is always found; a
// line that stays well away from it never is.
TEST(DrawGeomTest, ClipLineToRectProperties) {
  std::mt19937 gen(24);
  std::uniform_real_distribution<double> coord(-200, 400);
  std::uniform_real_distribution<double> size(5, 300);
  int crossing = 0;
  for (int i = 0; i < 20000; ++i) {
    const double left = coord(gen), top = coord(gen);
    const Rect r{left, top, left + size(gen), top + size(gen)};
    Segment l{coord(gen), coord(gen), coord(gen), coord(gen)};
    if (std::hypot(l.x2 - l.x1, l.y2 - l.y1) < 1)
      continue;
    Point a{}, b{};
    const int hit = DrawGeom::ClipLineToRect(l, r, &a, &b);
    const Point centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    const double half = std::fmin(r.right - r.left, r.bottom - r.top) / 2;
    const double centre_distance = LineDistance(l, centre);
    const double corner = std::hypot(r.right - r.left, r.bottom - r.top) / 2;
    SCOPED_TRACE(testing::Message() << "case " << i);
    if (hit == 1) {
      ++crossing;
      EXPECT_LT(BorderDistance(r, a, 0.1 + 1e-6), 1e-6);
      EXPECT_LT(LineDistance(l, a), 1e-6);
      EXPECT_LT(BorderDistance(r, b, 1.0 + 1e-6), 1.0 + 1e-6);
      EXPECT_LT(LineDistance(l, b), 1.5);
      EXPECT_EQ(std::trunc(b.x), b.x);
      EXPECT_EQ(std::trunc(b.y), b.y);
    } else {
      EXPECT_EQ(0, hit);
    }
    if (centre_distance < half - 1) {
      EXPECT_EQ(1, hit) << "a line through the inside was not found";
    }
    if (centre_distance > corner + 1) {
      EXPECT_EQ(0, hit) << "a line outside was found";
    }
  }
  EXPECT_GT(crossing, 1000);
}

TEST(DrawGeomTest, RotateScalePoint) {
  Point q;
  // P within one pixel of C: unchanged.
  EXPECT_EQ(3, DrawGeom::RotateScalePoint(&q, {3, 4}, {50, 50}, {3.5, 4.5}).x);
  EXPECT_EQ(4, q.y);
  // A within one pixel of C: unchanged.
  DrawGeom::RotateScalePoint(&q, {30, 40}, {0.5, 0}, {0, 0});
  EXPECT_EQ(30, q.x);
  // A on the ray C→P: no turn; the vector toward C scaled to |A − C|.
  DrawGeom::RotateScalePoint(&q, {10, 0}, {5, 0}, {0, 0});
  EXPECT_NEAR(5, q.x, 1e-9);
  EXPECT_NEAR(0, q.y, 1e-9);
  // A a quarter turn from P about C: the vector from P toward C, made as
  // long as |A − C| (20), turned by the quarter turn.
  DrawGeom::RotateScalePoint(&q, {10, 0}, {0, 20}, {0, 0});
  EXPECT_NEAR(10, q.x, 1e-6);
  EXPECT_NEAR(-20, q.y, 1e-6);
  // The mirror case turns the other way.
  DrawGeom::RotateScalePoint(&q, {10, 0}, {0, -20}, {0, 0});
  EXPECT_NEAR(10, q.x, 1e-6);
  EXPECT_NEAR(20, q.y, 1e-6);
}

}  // namespace
