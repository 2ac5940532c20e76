// GDI+ matrices, paths and regions.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/gfx/gdiplus.h"

namespace Gdiplus {

namespace {

constexpr double kPi = 3.14159265358979323846;
// GDI+ scales a cardinal spline's tension by this factor to get the bezier
// control-point offsets.
constexpr double kTensionScale = 0.3;

double Rad(double deg) {
  return deg * kPi / 180.0;
}

// Prepend applies m before the existing transform, append after it. With a target that scales by 2
// and m translating x by 10, the point x=1 becomes (1+10)*2 = 22 when prepended and 1*2+10 = 12
// when appended.
void Combine(cairo_matrix_t* target, const cairo_matrix_t& m, MatrixOrder order) {
  cairo_matrix_t result;
  // cairo_matrix_multiply(r, a, b) applies a first, then b.
  if (order == MatrixOrderPrepend)
    cairo_matrix_multiply(&result, &m, target);
  else
    cairo_matrix_multiply(&result, target, &m);
  *target = result;
}

}  // namespace

// ---------------------------------------------------------------------------
// Matrix.

Matrix::Matrix() {
  cairo_matrix_init_identity(&m_);
}

Matrix::Matrix(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy) {
  cairo_matrix_init(&m_, m11, m12, m21, m22, dx, dy);
}

Status Matrix::Translate(REAL dx, REAL dy, MatrixOrder order) {
  cairo_matrix_t t;
  cairo_matrix_init_translate(&t, dx, dy);
  Combine(&m_, t, order);
  return Ok;
}

Status Matrix::Scale(REAL sx, REAL sy, MatrixOrder order) {
  cairo_matrix_t t;
  cairo_matrix_init_scale(&t, sx, sy);
  Combine(&m_, t, order);
  return Ok;
}

Status Matrix::Rotate(REAL degrees, MatrixOrder order) {
  cairo_matrix_t t;
  cairo_matrix_init_rotate(&t, Rad(degrees));
  Combine(&m_, t, order);
  return Ok;
}

Status Matrix::Multiply(const Matrix* other, MatrixOrder order) {
  if (!other)
    return InvalidParameter;
  Combine(&m_, other->m_, order);
  return Ok;
}

Status Matrix::Reset() {
  cairo_matrix_init_identity(&m_);
  return Ok;
}

Status Matrix::Invert() {
  // Inverts a copy, so a singular matrix, such as one scaled by 0, yields InvalidParameter and
  // leaves m_ as it was.
  cairo_matrix_t copy = m_;
  if (cairo_matrix_invert(&copy) != CAIRO_STATUS_SUCCESS)
    return InvalidParameter;
  m_ = copy;
  return Ok;
}

Status Matrix::TransformPoints(PointF* points, INT count) const {
  if (!points || count < 0)
    return InvalidParameter;
  // The maths runs in double and is narrowed to REAL on store. Points are overwritten in place,
  // and a count of 0 succeeds without touching the array.
  for (INT i = 0; i < count; ++i) {
    double x = points[i].X, y = points[i].Y;
    cairo_matrix_transform_point(&m_, &x, &y);
    points[i] = PointF(static_cast<REAL>(x), static_cast<REAL>(y));
  }
  return Ok;
}

// Writes six values in the argument order of the six-value constructor, so m needs room for six
// REALs and can be fed straight back to rebuild the matrix.
Status Matrix::GetElements(REAL* m) const {
  if (!m)
    return InvalidParameter;
  m[0] = static_cast<REAL>(m_.xx);
  m[1] = static_cast<REAL>(m_.yx);
  m[2] = static_cast<REAL>(m_.xy);
  m[3] = static_cast<REAL>(m_.yy);
  m[4] = static_cast<REAL>(m_.x0);
  m[5] = static_cast<REAL>(m_.y0);
  return Ok;
}

// The copy is allocated with new, and the caller owns it.
Matrix* Matrix::Clone() const {
  auto* m = new Matrix();
  m->m_ = m_;
  return m;
}

// ---------------------------------------------------------------------------
// GraphicsPath.

GraphicsPath* GraphicsPath::Clone() const {
  return new GraphicsPath(*this);
}

// Leaves fill_mode_ alone; the points, their types and the figure state are what gets cleared.
Status GraphicsPath::Reset() {
  points_.clear();
  types_.clear();
  new_figure_ = true;
  return Ok;
}

Status GraphicsPath::SetFillMode(FillMode mode) {
  fill_mode_ = mode;
  return Ok;
}

// Leaves the previous figure open: no close flag is set, and the next point added through
// LineOrStart becomes a Start point.
Status GraphicsPath::StartFigure() {
  new_figure_ = true;
  return Ok;
}

// Closing is a flag on the figure's last point, not an extra point. Setting new_figure_ keeps
// later segments from being joined to the closed figure.
Status GraphicsPath::CloseFigure() {
  if (!types_.empty())
    types_.back() |= PathPointTypeCloseSubpath;
  new_figure_ = true;
  return Ok;
}

Status GraphicsPath::CloseAllFigures() {
  for (size_t i = 0; i < types_.size(); ++i) {
    // A figure ends at the last point of the path or just before a Start point. For types Start,
    // Line, Start, Line, the flag goes on indexes 1 and 3.
    bool last_of_figure =
        i + 1 == types_.size() || (types_[i + 1] & PathPointTypePathTypeMask) == PathPointTypeStart;
    if (last_of_figure)
      types_[i] |= PathPointTypeCloseSubpath;
  }
  new_figure_ = true;
  return Ok;
}

// Entry point for segments that may continue an open figure: p becomes a Start point, or is joined
// to the current last point by a line. points_ and types_ must stay the same length, so each push
// to one is paired with a push to the other.
void GraphicsPath::LineOrStart(const PointF& p) {
  if (new_figure_ || points_.empty()) {
    points_.push_back(p);
    types_.push_back(PathPointTypeStart);
    new_figure_ = false;
    return;
  }
  const PointF& last = points_.back();
  if (last.X == p.X && last.Y == p.Y)
    return;  // Joining a figure at its own last point adds nothing.
  points_.push_back(p);
  types_.push_back(PathPointTypeLine);
}

Status GraphicsPath::AddLine(REAL x1, REAL y1, REAL x2, REAL y2) {
  LineOrStart(PointF(x1, y1));
  // The end point is pushed directly, so a line of zero length still records both of its ends when
  // it starts a figure.
  points_.push_back(PointF(x2, y2));
  types_.push_back(PathPointTypeLine);
  return Ok;
}

Status GraphicsPath::AddLine(INT x1, INT y1, INT x2, INT y2) {
  return AddLine(static_cast<REAL>(x1), static_cast<REAL>(y1), static_cast<REAL>(x2),
                 static_cast<REAL>(y2));
}

Status GraphicsPath::AddLines(const PointF* points, INT count) {
  if (!points || count < 1)
    return InvalidParameter;
  LineOrStart(points[0]);
  for (INT i = 1; i < count; ++i) {
    points_.push_back(points[i]);
    types_.push_back(PathPointTypeLine);
  }
  return Ok;
}

Status GraphicsPath::AddLines(const Point* points, INT count) {
  if (!points || count < 1)
    return InvalidParameter;
  std::vector<PointF> f(points, points + count);
  return AddLines(f.data(), count);
}

// Arcs on an ellipse use GDI+'s angle rule: the angle is the true angle of
// the point seen from the centre, not the ellipse parameter.
void GraphicsPath::AddArcBeziers(REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep) {
  double rx = w / 2.0, ry = h / 2.0, cx = x + rx, cy = y + ry;
  double sw = std::clamp<double>(sweep, -360.0, 360.0);
  // Converts a true angle to the ellipse parameter. With rx=100 and ry=50, 45 degrees gives
  // atan2(2, 1), about 63.4 degrees, whose point is (44.7, 44.7) from the centre. Adding the
  // remainder to a keeps whole turns: 400 degrees on a circle stays 400 instead of wrapping to 40.
  auto param = [&](double deg) {
    double a = Rad(deg);
    // Same quadrant as |a|, so the difference stays below a quarter turn.
    double t = std::atan2(rx * std::sin(a), ry * std::cos(a));
    return a + std::remainder(t - a, 2 * kPi);
  };
  double t0 = param(start);
  // A full turn is set directly from t0, so the end parameter lies one turn from the start, in the
  // direction of the sweep.
  double t1 = (std::abs(sw) >= 360.0) ? t0 + (sw > 0 ? 2 * kPi : -2 * kPi) : param(start + sw);
  if (sw > 0 && t1 < t0)
    t1 += 2 * kPi;
  if (sw < 0 && t1 > t0)
    t1 -= 2 * kPi;
  // One bezier covers at most a quarter turn, so on a circle 100 degrees takes 2 segments and 360
  // takes 4. The 1e-9 stops rounding noise from turning an exact 90 degrees into 2 segments, and
  // the max gives a zero sweep one degenerate segment.
  int segments = std::max(1, static_cast<int>(std::ceil(std::abs(t1 - t0) / (kPi / 2) - 1e-9)));
  double step = (t1 - t0) / segments;
  auto at = [&](double t) {
    return PointF(static_cast<REAL>(cx + rx * std::cos(t)),
                  static_cast<REAL>(cy + ry * std::sin(t)));
  };
  // Joins an open figure to the arc with a line, or starts a new one. The loop can then leave out
  // p0, which is already the path's current point.
  LineOrStart(at(t0));
  // Control-point distance along the tangent for an arc of this step; a quarter turn gives k of
  // about 0.5523. A negative step makes k negative, which turns the tangents round for sweeps in
  // the other direction.
  double k = 4.0 / 3.0 * std::tan(step / 4.0);
  for (int i = 0; i < segments; ++i) {
    double a = t0 + i * step, b = a + step;
    PointF p0 = at(a), p3 = at(b);
    PointF c1(static_cast<REAL>(p0.X - k * rx * std::sin(a)),
              static_cast<REAL>(p0.Y + k * ry * std::cos(a)));
    PointF c2(static_cast<REAL>(p3.X + k * rx * std::sin(b)),
              static_cast<REAL>(p3.Y - k * ry * std::cos(b)));
    points_.push_back(c1);
    points_.push_back(c2);
    points_.push_back(p3);
    // Bezier points are stored in threes, two controls and an end point, all with the bezier type.
    // Flatten and AppendTo rely on that grouping when they skip ahead.
    types_.insert(types_.end(), 3, PathPointTypeBezier);
  }
}

Status GraphicsPath::AddArc(REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep) {
  if (w <= 0 || h <= 0)
    return InvalidParameter;
  AddArcBeziers(x, y, w, h, start, sweep);
  return Ok;
}

Status GraphicsPath::AddArc(INT x, INT y, INT w, INT h, REAL start, REAL sweep) {
  return AddArc(static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w),
                static_cast<REAL>(h), start, sweep);
}

Status GraphicsPath::AddBezier(const PointF& p1,
                               const PointF& p2,
                               const PointF& p3,
                               const PointF& p4) {
  LineOrStart(p1);
  points_.push_back(p2);
  points_.push_back(p3);
  points_.push_back(p4);
  types_.insert(types_.end(), 3, PathPointTypeBezier);
  return Ok;
}

Status
GraphicsPath::AddBezier(REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4, REAL y4) {
  return AddBezier(PointF(x1, y1), PointF(x2, y2), PointF(x3, y3), PointF(x4, y4));
}

Status GraphicsPath::AddBeziers(const PointF* points, INT count) {
  // One start point plus three per curve, so valid counts are 4, 7, 10 and so on. Seven points
  // make two curves that share points[3].
  if (!points || count < 4 || (count - 1) % 3 != 0)
    return InvalidParameter;
  LineOrStart(points[0]);
  for (INT i = 1; i < count; ++i) {
    points_.push_back(points[i]);
    types_.push_back(PathPointTypeBezier);
  }
  return Ok;
}

namespace {

// Bezier control points of the cardinal spline segment from p[i] to p[i+1].
void CardinalControls(const PointF& prev,
                      const PointF& a,
                      const PointF& b,
                      const PointF& next,
                      double tension,
                      PointF* c1,
                      PointF* c2) {
  // Tension 0 puts the controls on the end points, giving straight segments. With tension 0.5, t
  // is 0.15: for prev = a = (0,0), b = (10,0) and next = (20,0), the controls are (1.5,0) and
  // (7,0).
  double t = tension * kTensionScale;
  *c1 = PointF(static_cast<REAL>(a.X + t * (b.X - prev.X)),
               static_cast<REAL>(a.Y + t * (b.Y - prev.Y)));
  *c2 = PointF(static_cast<REAL>(b.X - t * (next.X - a.X)),
               static_cast<REAL>(b.Y - t * (next.Y - a.Y)));
}

}  // namespace

Status GraphicsPath::AddCurve(const PointF* points, INT count, REAL tension) {
  if (!points || count < 2)
    return InvalidParameter;
  LineOrStart(points[0]);
  for (INT i = 0; i + 1 < count; ++i) {
    // An open curve has no neighbour beyond its ends, so the end point stands in for it. With 3
    // points, segment 0 uses points[0] as prev and segment 1 uses points[2] as next.
    const PointF& prev = points[i == 0 ? 0 : i - 1];
    const PointF& next = points[i + 2 < count ? i + 2 : count - 1];
    PointF c1, c2;
    CardinalControls(prev, points[i], points[i + 1], next, tension, &c1, &c2);
    points_.push_back(c1);
    points_.push_back(c2);
    points_.push_back(points[i + 1]);
    types_.insert(types_.end(), 3, PathPointTypeBezier);
  }
  return Ok;
}

Status GraphicsPath::AddCurve(const Point* points, INT count, REAL tension) {
  if (!points || count < 2)
    return InvalidParameter;
  std::vector<PointF> f(points, points + count);
  return AddCurve(f.data(), count, tension);
}

Status GraphicsPath::AddClosedCurve(const PointF* points, INT count, REAL tension) {
  if (!points || count < 3)
    return InvalidParameter;
  new_figure_ = true;
  LineOrStart(points[0]);
  for (INT i = 0; i < count; ++i) {
    // Neighbours wrap around, and adding count first keeps the index from going negative. With 4
    // points, segment 0 takes points[3] as prev, and segment 3 ends at points[0] with points[1] as
    // next.
    const PointF& prev = points[(i + count - 1) % count];
    const PointF& a = points[i];
    const PointF& b = points[(i + 1) % count];
    const PointF& next = points[(i + 2) % count];
    PointF c1, c2;
    CardinalControls(prev, a, b, next, tension, &c1, &c2);
    points_.push_back(c1);
    points_.push_back(c2);
    points_.push_back(b);
    types_.insert(types_.end(), 3, PathPointTypeBezier);
  }
  return CloseFigure();
}

Status GraphicsPath::AddRectangle(const RectF& r) {
  if (r.Width <= 0 || r.Height <= 0)
    return Ok;  // GDI+ ignores empty rectangles.
  // Forces a separate figure even if one is open. Four corners are stored, and the left edge comes
  // from the close flag.
  new_figure_ = true;
  LineOrStart(PointF(r.X, r.Y));
  points_.push_back(PointF(r.X + r.Width, r.Y));
  points_.push_back(PointF(r.X + r.Width, r.Y + r.Height));
  points_.push_back(PointF(r.X, r.Y + r.Height));
  types_.insert(types_.end(), 3, PathPointTypeLine);
  return CloseFigure();
}

Status GraphicsPath::AddEllipse(REAL x, REAL y, REAL w, REAL h) {
  if (w <= 0 || h <= 0)
    return InvalidParameter;
  new_figure_ = true;
  // Produces 13 points: a Start at the rightmost point of the ellipse and four beziers.
  AddArcBeziers(x, y, w, h, 0, 360);
  return CloseFigure();
}

Status GraphicsPath::AddPie(REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep) {
  if (w <= 0 || h <= 0)
    return InvalidParameter;
  new_figure_ = true;
  // The centre goes in first, so the arc's own LineOrStart draws the first radius from it.
  // CloseFigure then supplies the second radius back to the centre.
  LineOrStart(PointF(x + w / 2, y + h / 2));
  AddArcBeziers(x, y, w, h, start, sweep);
  return CloseFigure();
}

Status GraphicsPath::AddPolygon(const PointF* points, INT count) {
  if (!points || count < 3)
    return InvalidParameter;
  // Must come before AddLines, which would otherwise connect the polygon to a figure still open.
  new_figure_ = true;
  AddLines(points, count);
  return CloseFigure();
}

Status GraphicsPath::AddPolygon(const Point* points, INT count) {
  if (!points || count < 3)
    return InvalidParameter;
  std::vector<PointF> f(points, points + count);
  return AddPolygon(f.data(), count);
}

Status GraphicsPath::AddPath(const GraphicsPath* path, BOOL connect) {
  if (!path)
    return InvalidParameter;
  for (size_t i = 0; i < path->points_.size(); ++i) {
    BYTE type = path->types_[i];
    // When connecting to an open figure, the first incoming point is retyped from Start to Line,
    // and its other flag bits are kept. The remaining points keep their types, so later figures in
    // the added path stay separate.
    if (i == 0 && connect && !new_figure_ && !points_.empty()) {
      type = (type & ~PathPointTypePathTypeMask) | PathPointTypeLine;
    }
    points_.push_back(path->points_[i]);
    types_.push_back(type);
  }
  // Takes over the added path's state: if its last figure was closed, the next segment starts a
  // new one here too.
  new_figure_ = path->new_figure_;
  return Ok;
}

namespace {

// Perpendicular distance from p to the line through a and b, found as a cross product over the
// chord length. For p=(5,3) and a chord from (0,0) to (10,0) it is 30/10 = 3. If a and b coincide
// there is no line, so the distance to a is used.
double DistanceToChord(const PointF& p, const PointF& a, const PointF& b) {
  double dx = b.X - a.X, dy = b.Y - a.Y;
  double len = std::hypot(dx, dy);
  if (len < 1e-12)
    return std::hypot(p.X - a.X, p.Y - a.Y);
  return std::abs((p.X - a.X) * dy - (p.Y - a.Y) * dx) / len;
}

// Appends the end points of line segments approximating the bezier.
void FlattenBezier(const PointF& p0,
                   const PointF& p1,
                   const PointF& p2,
                   const PointF& p3,
                   double flatness,
                   int depth,
                   std::vector<PointF>* out) {
  // Stops once both controls lie within flatness of the chord. The depth cap bounds the output at
  // 2^16 points per curve. The start point p0 is not emitted, since the caller already holds it.
  if (depth >= 16 ||
      (DistanceToChord(p1, p0, p3) <= flatness && DistanceToChord(p2, p0, p3) <= flatness)) {
    out->push_back(p3);
    return;
  }
  auto mid = [](const PointF& a, const PointF& b) {
    return PointF((a.X + b.X) / 2, (a.Y + b.Y) / 2);
  };
  // De Casteljau split at the middle: m lies on the curve, and the two sets of midpoints are the
  // controls of its halves.
  PointF p01 = mid(p0, p1), p12 = mid(p1, p2), p23 = mid(p2, p3);
  PointF p012 = mid(p01, p12), p123 = mid(p12, p23);
  PointF m = mid(p012, p123);
  // The first half must go before the second, because out is read as a sequence along the curve.
  FlattenBezier(p0, p01, p012, m, flatness, depth + 1, out);
  FlattenBezier(m, p123, p23, p3, flatness, depth + 1, out);
}

}  // namespace

Status GraphicsPath::Flatten(const Matrix* matrix, REAL flatness) {
  // Transforming before flattening makes flatness a distance in the transformed space. It also
  // changes this path's own points, so callers that need the original work on a copy, as GetBounds
  // does.
  if (matrix)
    Transform(matrix);
  // A zero or negative flatness falls back to 0.25.
  double tol = flatness > 0 ? flatness : 0.25;
  std::vector<PointF> pts;
  std::vector<BYTE> types;
  pts.reserve(points_.size());
  types.reserve(points_.size());
  for (size_t i = 0; i < points_.size(); ++i) {
    BYTE kind = types_[i] & PathPointTypePathTypeMask;
    BYTE close = types_[i] & PathPointTypeCloseSubpath;
    // The curve starts at the last point already written, which is the end of the previous
    // segment.
    if (kind == PathPointTypeBezier && i + 2 < points_.size() && !pts.empty()) {
      std::vector<PointF> seg;
      FlattenBezier(pts.back(), points_[i], points_[i + 1], points_[i + 2], tol, 0, &seg);
      // A curve's close flag sits on its third point. It moves to the last line segment; on an
      // earlier one it would close the figure midway.
      BYTE last_close = types_[i + 2] & PathPointTypeCloseSubpath;
      for (size_t j = 0; j < seg.size(); ++j) {
        pts.push_back(seg[j]);
        types.push_back(PathPointTypeLine | (j + 1 == seg.size() ? last_close : 0));
      }
      i += 2;
      continue;
    }
    pts.push_back(points_[i]);
    types.push_back(static_cast<BYTE>(
        (kind == PathPointTypeStart ? PathPointTypeStart : PathPointTypeLine) | close));
  }
  points_.swap(pts);
  types_.swap(types);
  return Ok;
}

Status GraphicsPath::Transform(const Matrix* matrix) {
  if (!matrix)
    return InvalidParameter;
  return matrix->TransformPoints(points_.data(), static_cast<INT>(points_.size()));
}

Status GraphicsPath::GetPathPoints(PointF* points, INT count) const {
  // A null or undersized buffer is refused before anything is written. A larger count is accepted,
  // and the extra entries are left untouched.
  if (!points || count < GetPointCount())
    return InsufficientBuffer;
  std::copy(points_.begin(), points_.end(), points);
  return Ok;
}

Status GraphicsPath::GetPathTypes(BYTE* types, INT count) const {
  if (!types || count < GetPointCount())
    return InsufficientBuffer;
  std::copy(types_.begin(), types_.end(), types);
  return Ok;
}

Status GraphicsPath::GetLastPoint(PointF* out) const {
  if (!out || points_.empty())
    return InvalidParameter;
  *out = points_.back();
  return Ok;
}

Status GraphicsPath::GetBounds(RectF* out, const Matrix* matrix, const Pen* pen) const {
  if (!out)
    return InvalidParameter;
  if (points_.empty()) {
    *out = RectF();
    return Ok;
  }
  // Works on a flattened copy, which keeps this path unchanged. Control points can lie well
  // outside the curve, so taking them directly would give too large a box.
  GraphicsPath flat(*this);
  flat.Flatten(matrix, 0.25f);
  // Inverted starting limits, so the first point replaces all four.
  double l = std::numeric_limits<double>::max(), t = l, r = -l, b = -l;
  for (const PointF& p : flat.points_) {
    l = std::min<double>(l, p.X);
    t = std::min<double>(t, p.Y);
    r = std::max<double>(r, p.X);
    b = std::max<double>(b, p.Y);
  }
  // Half the pen width is added on each side, so a pen of width 4 moves each edge out by 2 and
  // makes the box 4 wider and 4 taller.
  double grow = pen ? pen->GetWidth() / 2.0 : 0.0;
  *out = RectF(static_cast<REAL>(l - grow), static_cast<REAL>(t - grow),
               static_cast<REAL>(r - l + 2 * grow), static_cast<REAL>(b - t + 2 * grow));
  return Ok;
}

void GraphicsPath::AppendTo(cairo_t* cr) const {
  for (size_t i = 0; i < points_.size(); ++i) {
    BYTE kind = types_[i] & PathPointTypePathTypeMask;
    if (kind == PathPointTypeStart) {
      cairo_move_to(cr, points_[i].X, points_[i].Y);
    } else if (kind == PathPointTypeBezier && i + 2 < points_.size()) {
      cairo_curve_to(cr, points_[i].X, points_[i].Y, points_[i + 1].X, points_[i + 1].Y,
                     points_[i + 2].X, points_[i + 2].Y);
      // Moves to the curve's end point before the close test below, because that is where the
      // close flag is stored.
      i += 2;
    } else {
      cairo_line_to(cr, points_[i].X, points_[i].Y);
    }
    if (types_[i] & PathPointTypeCloseSubpath)
      cairo_close_path(cr);
  }
}

BOOL GraphicsPath::IsVisible(REAL x, REAL y, const Graphics*) const {
  // The 1x1 surface exists just to obtain a cairo context. cairo_in_fill tests the path's geometry
  // and ignores surface size, so points far outside the pixel are still tested correctly.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(s);
  AppendTo(cr);
  cairo_set_fill_rule(
      cr, fill_mode_ == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  BOOL inside = cairo_in_fill(cr, x, y) ? TRUE : FALSE;
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return inside;
}

// ---------------------------------------------------------------------------
// Region.

Region::Region() = default;

// AddRectangle skips empty rectangles, so one with zero or negative size leaves path_ without
// points, and the region is empty rather than infinite.
Region::Region(const RectF& rect) : infinite_(false) {
  path_.AddRectangle(rect);
}

Region::Region(const Rect& rect) : Region(RectF(rect)) {}

// Copies the path along with its fill mode, so later edits to the caller's path do not reach the
// region. A null path gives an empty region.
Region::Region(const GraphicsPath* path) : infinite_(false) {
  if (path)
    path_ = *path;
}

Region* Region::Clone() const {
  return new Region(*this);
}

// infinite_ overrides path_ in the queries below. An empty region is the opposite state: infinite_
// false with no points in path_.
Status Region::MakeInfinite() {
  infinite_ = true;
  path_.Reset();
  return Ok;
}

Status Region::MakeEmpty() {
  infinite_ = false;
  path_.Reset();
  return Ok;
}

BOOL Region::IsVisible(REAL x, REAL y, const Graphics* g) const {
  return infinite_ || path_.IsVisible(x, y, g);
}

Status Region::GetBounds(RectF* out, const Graphics*) const {
  if (!out)
    return InvalidParameter;
  // An infinite region reports a finite square, running from -4194304 to 4194304 on both axes.
  if (infinite_) {
    *out = RectF(-4194304.0f, -4194304.0f, 8388608.0f, 8388608.0f);
    return Ok;
  }
  // For an empty region this succeeds with a default RectF.
  return path_.GetBounds(out);
}

}  // namespace Gdiplus
