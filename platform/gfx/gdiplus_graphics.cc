// GDI+ Graphics over a Cairo context.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <numeric>
#include <string>
#include <vector>

#include "platform/gfx/gdiplus.h"
#include "platform/gfx/internal/gdi_internal.h"
#include "platform/gfx/internal/pixel_math.h"
#include "platform/gfx/internal/thin_line.h"
#include "platform/gfx/text_engine.h"
#include "platform/sysapi/encoding.h"

namespace Gdiplus {

namespace {

// Points per stroke when a long polyline is drawn in pieces.
constexpr INT kStrokeChunk = 32;
// How far (user units) a flattened long curve may stray from the curve.
constexpr REAL kCurveFlatness = 0.1f;
// A thin line is at most this wide on the device; only thin lines are
// reduced before stroking.
constexpr double kThinLineWidth = 2.0;
// How far (device pixels) a dropped point may lie from the line that
// replaces it; well under what anti-aliasing shows.
constexpr double kThinTolerance = 0.125;
// Points looked back over when extending one straight run.
constexpr size_t kThinWindow = 32;

// A position after the current matrix has been applied, in device pixels. Doubles keep the
// tolerance test meaningful far from the origin.
struct DevicePoint {
  double x, y;
};

// The square of the distance from |p| to the segment [a, b] (compared with
// a squared tolerance: the library's hypot is a call per point).
double SquaredDistanceToSegment(const DevicePoint& a, const DevicePoint& b, const DevicePoint& p) {
  // |t| is where |p| projects onto the line, 0 at |a| and 1 at |b|; the clamp makes a point beyond
  // an end measure to that end. For a = (0,0), b = (10,0), p = (12,1), t is 1.2, clamped to 1, and
  // the result is 4 + 1 = 5. When |a| and |b| coincide, t stays 0 and the distance to |a| is
  // taken, which avoids a division by zero.
  double dx = b.x - a.x, dy = b.y - a.y;
  double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return ex * ex + ey * ey;
}

// |keep| = 0, 1, ..., count - 1: every point of a polyline.
void KeepEveryPoint(INT count, std::vector<INT>* keep) {
  keep->resize(static_cast<size_t>(count));
  std::iota(keep->begin(), keep->end(), INT{0});
}

// The indices of the points of a polyline that change its picture when it
// is stroked on |cr| with the pen already applied, in order, into |keep|;
// first and last are always kept. A thin line with several points per
// device pixel column keeps the first, topmost, bottommost and last point
// of each column, then points that lie within kThinTolerance of the line
// through their kept neighbours are dropped. Wider lines keep every point.
void ThinPolyline(cairo_t* cr, const PointF* points, INT count, std::vector<INT>* keep) {
  auto keep_all = [&] { KeepEveryPoint(count, keep); };
  double w = cairo_get_line_width(cr);
  // A horizontal and a vertical vector as long as the pen is wide are sent through the matrix
  // without its translation, and the longer one decides. A pen of width 1 under a scale of 3 by 1
  // measures 3 on the device, so it counts as wide and keeps every point.
  double ax = w, ay = 0, bx = 0, by = w;
  cairo_user_to_device_distance(cr, &ax, &ay);
  cairo_user_to_device_distance(cr, &bx, &by);
  if (std::max(std::hypot(ax, ay), std::hypot(bx, by)) > kThinLineWidth)
    return keep_all();
  // The points on the device, by the matrix as cairo_user_to_device
  // applies it (one call for the matrix instead of one per point), taken
  // column by column of pixels: of each, the first, topmost, bottommost
  // and last point, in path order (|column|, and their device points in
  // |at|).
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // Scratch lists that keep their capacity between calls on the same thread. They still hold the
  // previous polyline, or part of one after an early return, so they must be cleared before use.
  // The two run in parallel: at[i] is the device position of point column[i].
  thread_local std::vector<INT> column;
  thread_local std::vector<DevicePoint> at;
  column.clear();
  at.clear();
  // The index leads back to the caller's array, and the position saves transforming the point
  // again in the second pass.
  struct Pick {
    INT index;
    DevicePoint p;
  };
  // The four candidates of the pixel column being read. One point can fill several of these roles,
  // and in a column of one point it fills all four.
  Pick first{}, top{}, bottom{}, last{};
  // Writes the column as one to four distinct entries in path order. The index comparisons
  // suppress repeats: with first 5, top 7, bottom 5 and last 9, |lo| is 5 and |hi| is 7, so 5, 7,
  // 9 are written.
  auto flush = [&] {
    // first <= top, bottom <= last in path order.
    const Pick& lo = top.index <= bottom.index ? top : bottom;
    const Pick& hi = top.index <= bottom.index ? bottom : top;
    column.push_back(first.index);
    at.push_back(first.p);
    if (lo.index != first.index) {
      column.push_back(lo.index);
      at.push_back(lo.p);
    }
    if (hi.index != lo.index) {
      column.push_back(hi.index);
      at.push_back(hi.p);
    }
    if (last.index != hi.index) {
      column.push_back(last.index);
      at.push_back(last.p);
    }
  };
  // The starting value is never compared, because the column test below also asks for i > 0.
  double col = 0;
  for (INT i = 0; i < count; ++i) {
    const double ux = points[i].X, uy = points[i].Y;
    const double x = m.xx * ux + m.xy * uy + m.x0, y = m.yx * ux + m.yy * uy + m.y0;
    // A point at infinity or NaN belongs to no column, so the reduction is given up and every
    // index returned. |keep| has not been touched yet at this stage.
    if (!std::isfinite(x) || !std::isfinite(y))
      return keep_all();
    const Pick p{i, DevicePoint{x, y}};
    const double fx = gfx::internal::Floor(x);
    // Only neighbours in the path are grouped. A line that turns back into an earlier column
    // starts a new group there, so the order of the path is kept.
    if (i > 0 && fx == col) {
      // Strict comparisons let the earliest of several equally high or low points win, so a flat
      // run in one column comes down to its first and last point.
      if (y < top.p.y)
        top = p;
      if (y > bottom.p.y)
        bottom = p;
      last = p;
      continue;
    }
    // The column has changed, so the finished one is written before its four picks are
    // overwritten.
    if (i > 0)
      flush();
    col = fx;
    first = top = bottom = last = p;
  }
  // The last column has no successor to trigger its flush. This call relies on at least one point
  // having been read; the callers come here only with more than 2 * kStrokeChunk points.
  flush();
  // Straight runs: extend from the last kept point while every skipped
  // point stays within the tolerance of the new chord.
  keep->clear();
  keep->push_back(column.front());
  // Greedy search: from the anchor it tries ever farther candidates, keeps the last one that
  // passed and makes that the next anchor.
  size_t anchor = 0;
  while (anchor + 1 < column.size()) {
    // The direct neighbour needs no test, since nothing is skipped on the way to it. It also
    // guarantees progress in each round, so the loop ends and the final point is always kept.
    size_t best = anchor + 1;
    // The window bounds the cost, because each new candidate means testing all the points in
    // between again.
    for (size_t cand = anchor + 2; cand < column.size() && cand - anchor <= kThinWindow; ++cand) {
      const DevicePoint& a = at[anchor];
      const DevicePoint& b = at[cand];
      bool straight = true;
      // Each candidate gives a different chord, so earlier results can't be reused. The squared
      // limit is 0.015625: between (0,0) and (10,0) a point at (5,0.1) gives 0.01 and may go,
      // while one at (5,0.2) gives 0.04 and stops the run.
      for (size_t k = anchor + 1; k < cand && straight; ++k)
        straight = SquaredDistanceToSegment(a, b, at[k]) <= kThinTolerance * kThinTolerance;
      // The first chord that fails ends the search, even if a farther candidate would fit again.
      if (!straight)
        break;
      best = cand;
    }
    keep->push_back(column[best]);
    anchor = best;
  }
}

// Adds the end cap |cap| of a line of width |w| ending at |end| coming from
// |from| to the current path, as a closed shape to be filled.
void AddCapShape(cairo_t* cr,
                 cairo_line_cap_t cap,
                 const PointF& from,
                 const PointF& end,
                 double w) {
  // The vector points out of the line at |end|, so the same code serves both ends of a polyline
  // once the two points are swapped.
  double dx = end.X - from.X, dy = end.Y - from.Y;
  double len = std::hypot(dx, dy);
  if (cap == CAIRO_LINE_CAP_ROUND) {
    // Without a new sub-path Cairo would join the previous current point to the start of the arc
    // with a straight edge. A full disc is enough for a round cap, as its inner half falls on the
    // line itself.
    cairo_new_sub_path(cr);
    cairo_arc(cr, end.X, end.Y, w / 2, 0, 2 * M_PI);
    cairo_close_path(cr);
    return;
  }
  // A flat cap adds nothing, and a square cap on a segment of length zero has no direction to
  // extend in.
  if (cap != CAIRO_LINE_CAP_SQUARE || len == 0)
    return;
  // Both vectors are half the pen width long. For w = 4 and a line from (0,0) to (10,0), u is
  // (2,0) and n is (0,2), so the cap is the rectangle from (10,-2) to (12,2).
  double ux = dx / len * w / 2, uy = dy / len * w / 2;  // Along the line.
  double nx = -uy, ny = ux;                             // Across it.
  cairo_move_to(cr, end.X + nx, end.Y + ny);
  cairo_line_to(cr, end.X + nx + ux, end.Y + ny + uy);
  cairo_line_to(cr, end.X - nx + ux, end.Y - ny + uy);
  cairo_line_to(cr, end.X - nx, end.Y - ny);
  cairo_close_path(cr);
}

// Strokes the polyline through points[keep[...]] on |cr| (pen applied) in
// pieces of kStrokeChunk points: Cairo's scan conversion slows down sharply
// with the number of edges in one stroke. Pieces are stroked with flat ends;
// a disc where two pieces meet stands for the join and the pen's own caps are
// added at the two real ends, so an opaque pen shows one continuous line.
void StrokeInPieces(cairo_t* cr, const PointF* points, const std::vector<INT>& keep) {
  // The pen's own cap has to be read before it is replaced by the flat one below. The cap and the
  // fill rule stay changed on return, so the caller brackets this function with cairo_save and
  // cairo_restore. |keep| needs at least two entries, because keep[1] and keep[n - 2] are read.
  const cairo_line_cap_t cap = cairo_get_line_cap(cr);
  const double w = cairo_get_line_width(cr);
  const size_t n = keep.size();
  const size_t piece = static_cast<size_t>(kStrokeChunk);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  // Neighbouring pieces share their boundary point, so no segment is lost. With n = 70 the pieces
  // run over 0 to 32, 32 to 64 and 64 to 69.
  for (size_t start = 0; start + 1 < n; start += piece) {
    size_t end = std::min(n - 1, start + piece);
    cairo_new_path(cr);
    cairo_move_to(cr, points[keep[start]].X, points[keep[start]].Y);
    for (size_t i = start + 1; i <= end; ++i)
      cairo_line_to(cr, points[keep[i]].X, points[keep[i]].Y);
    // Uses up the path but not the pen, so the next piece begins empty with the same width and
    // colour.
    cairo_stroke(cr);
  }
  cairo_new_path(cr);
  // Visits just the inner boundaries: 32 and 64 for n = 70. For n = 65 it stops after 32, since
  // index 64 is then the real end and gets the pen's cap instead.
  for (size_t at = piece; at + 1 < n; at += piece) {
    const PointF& p = points[keep[at]];
    cairo_new_sub_path(cr);
    cairo_arc(cr, p.X, p.Y, w / 2, 0, 2 * M_PI);
    cairo_close_path(cr);
  }
  // The neighbouring kept point gives each cap its direction: keep[1] for the start, keep[n - 2]
  // for the end.
  AddCapShape(cr, cap, points[keep[1]], points[keep[0]], w);
  AddCapShape(cr, cap, points[keep[n - 2]], points[keep[n - 1]], w);
  // The discs all run the same way round, so where two overlap the winding rule keeps the shared
  // area filled; the even-odd rule would leave it open. One fill covers all discs and caps.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_fill(cr);
}

// Draws the polyline with the thin-line rasteriser straight into the
// pixels when |cr| (matrix and pen applied) allows it: anti-aliased, OVER,
// no dashes, a pen of at most gfx::internal::kMaxThinLineWidth, a
// translation-only matrix, a 32-bit image surface and a clip of one pixel
// aligned rectangle. False leaves the drawing to Cairo.
bool PrepareThinDirect(cairo_t* cr,
                       const Pen& pen,
                       const PointF* points,
                       INT count,
                       gfx::internal::ThinPolylineRaster* raster) {
  using gfx::internal::ThinCap;
  // Checks the conditions one after another and paints nothing itself. On true |raster| has been
  // given its work through Begin; on false the caller must not use it for this line. The pen must
  // already be applied to |cr|, because width, cap, join and dashes are read from there.
  if (cairo_get_antialias(cr) == CAIRO_ANTIALIAS_NONE ||
      cairo_get_operator(cr) != CAIRO_OPERATOR_OVER || cairo_get_dash_count(cr) != 0)
    return false;
  const double width = cairo_get_line_width(cr);
  // Written as a negated comparison so that a NaN width is refused as well.
  if (!(width > 0) || width > gfx::internal::kMaxThinLineWidth)
    return false;
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // With no scale or rotation, user lengths are pixel lengths. That is why |width| can be passed
  // on unchanged and points below need only m.x0 and m.y0 added.
  if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0)
    return false;
  cairo_surface_t* target = cairo_get_target(cr);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE)
    return false;
  const cairo_format_t format = cairo_image_surface_get_format(target);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)
    return false;
  // A device offset or scale on the surface would put another mapping between these coordinates
  // and the bytes of the image.
  double off_x = 0, off_y = 0, scale_x = 1, scale_y = 1;
  cairo_surface_get_device_offset(target, &off_x, &off_y);
  cairo_surface_get_device_scale(target, &scale_x, &scale_y);
  if (off_x != 0 || off_y != 0 || scale_x != 1 || scale_y != 1)
    return false;
  // The clip, in device pixels.
  cairo_save(cr);
  // Cairo reports clip rectangles in user space, so the matrix is set to identity for the query to
  // give pixels. The restore brings back the matrix that the point reduction still needs.
  cairo_identity_matrix(cr);
  cairo_rectangle_list_t* clips = cairo_copy_clip_rectangle_list(cr);
  cairo_restore(cr);
  // Cairo reports a failure status for a clip that can't be expressed as rectangles. A list of no
  // rectangles is accepted: it means everything is clipped away and leaves the box below at zero
  // size.
  bool usable = clips->status == CAIRO_STATUS_SUCCESS && clips->num_rectangles <= 1;
  int left = 0, top = 0, right = 0, bottom = 0;
  if (usable && clips->num_rectangles == 1) {
    const cairo_rectangle_t& r = clips->rectangles[0];
    // Whole-pixel edges are required because the rasteriser's clip bounds are integers; an edge at
    // 10.5 would need partly covered pixels.
    usable = r.x == std::floor(r.x) && r.y == std::floor(r.y) && r.width == std::floor(r.width) &&
             r.height == std::floor(r.height);
    // The box is cut to the image so that no bound lies outside the pixel buffer. A clip from -5
    // with width 20 on an image 10 wide becomes 0 to 10.
    left = static_cast<int>(std::max(0.0, r.x));
    top = static_cast<int>(std::max(0.0, r.y));
    right =
        static_cast<int>(std::min<double>(cairo_image_surface_get_width(target), r.x + r.width));
    bottom =
        static_cast<int>(std::min<double>(cairo_image_surface_get_height(target), r.y + r.height));
  }
  // Released before the test, so the list is freed on both ways out.
  cairo_rectangle_list_destroy(clips);
  if (!usable)
    return false;
  // Reused between calls on one thread, like |dev| below; both hold their contents only until the
  // next call there.
  thread_local std::vector<INT> keep;
  // Up to 64 points are taken as they are; only longer lines go through the reduction.
  if (count > 2 * kStrokeChunk) {
    ThinPolyline(cr, points, count, &keep);
  } else {
    KeepEveryPoint(count, &keep);
  }
  thread_local std::vector<gfx::internal::ThinPoint> dev;
  dev.clear();
  for (INT i : keep) {
    // Short lines have not been checked for finite values yet, and ThinPolyline answers a
    // non-finite point by keeping all of them, so the test is made here for both cases.
    double x = points[i].X + m.x0, y = points[i].Y + m.y0;
    if (!std::isfinite(x) || !std::isfinite(y))
      return false;
    dev.push_back(gfx::internal::ThinPoint{x, y});
  }
  if (right <= left || bottom <= top) {
    // An empty visible box still returns true, so the caller doesn't fall back to Cairo for a line
    // nobody could see. The raster gets an empty target and no points, replacing whatever an
    // earlier line left in it.
    raster->Begin(gfx::internal::ThinLineTarget{}, nullptr, 0, 0, 0, gfx::internal::ThinCap::kFlat,
                  gfx::internal::ThinJoin::kMiter, 0);
    return true;  // Nothing visible.
  }
  // Flat stands for Cairo's butt cap, the one value not tested for below; miter plays the same
  // part for the joins.
  ThinCap cap = ThinCap::kFlat;
  if (cairo_get_line_cap(cr) == CAIRO_LINE_CAP_SQUARE)
    cap = ThinCap::kSquare;
  else if (cairo_get_line_cap(cr) == CAIRO_LINE_CAP_ROUND)
    cap = ThinCap::kRound;
  gfx::internal::ThinJoin join = gfx::internal::ThinJoin::kMiter;
  if (cairo_get_line_join(cr) == CAIRO_LINE_JOIN_BEVEL)
    join = gfx::internal::ThinJoin::kBevel;
  else if (cairo_get_line_join(cr) == CAIRO_LINE_JOIN_ROUND)
    join = gfx::internal::ThinJoin::kRound;
  // The colour comes from the pen, not from the Cairo source, and its alpha is not passed on. Both
  // callers therefore admit only pens for which IsOpaqueSolid is true.
  Color color;
  pen.GetColor(&color);
  gfx::internal::ThinLineTarget t;
  t.data = cairo_image_surface_get_data(target);
  t.stride = cairo_image_surface_get_stride(target);
  t.has_alpha = format == CAIRO_FORMAT_ARGB32;
  t.clip_left = left;
  t.clip_top = top;
  t.clip_right = right;
  t.clip_bottom = bottom;
  // Cairo returns no data pointer for an image surface that has been finished or is in error.
  if (!t.data)
    return false;
  // The colour is packed as 0xRRGGBB, so red 1, green 2, blue 3 becomes 0x010203.
  raster->Begin(t, dev.data(), dev.size(), width,
                (static_cast<uint32_t>(color.GetR()) << 16) |
                    (static_cast<uint32_t>(color.GetG()) << 8) | color.GetB(),
                cap, join, cairo_get_miter_limit(cr));
  return true;
}

// Draws the polyline with the thin-line rasteriser straight into the
// pixels when PrepareThinDirect allows it; false leaves it to Cairo.
bool DrawThinDirect(cairo_t* cr, const Pen& pen, const PointF* points, INT count) {
  // One raster per thread is reused, so its state from the previous line is there until Begin
  // replaces it.
  thread_local gfx::internal::ThinPolylineRaster raster;
  if (!PrepareThinDirect(cr, pen, points, count, &raster))
    return false;
  // Leaves before the surface is touched when there is nothing to paint, which also avoids marking
  // an empty area dirty.
  if (raster.done())
    return true;
  cairo_surface_t* target = cairo_get_target(cr);
  // Cairo requires a flush before its pixels are changed from outside and a dirty mark afterwards.
  // Without them, pending drawing could land on top of the line or Cairo could go on using
  // outdated contents.
  cairo_surface_flush(target);
  while (!raster.done())
    raster.DrawBand();
  // The call takes a width and height, hence the differences of the raster's edges.
  cairo_surface_mark_dirty_rectangle(target, raster.left(), raster.top(),
                                     raster.right() - raster.left(),
                                     raster.bottom() - raster.top());
  return true;
}

// Any mode not listed here draws with hard edges.
bool AntiAliased(SmoothingMode mode) {
  return mode == SmoothingModeHighQuality || mode == SmoothingModeAntiAlias ||
         mode == SmoothingModeAntiAlias8x8;
}

// True when |path| is a single figure that is not closed.
bool IsOneOpenFigure(const GraphicsPath& path) {
  // A close flag on any point, or a start marker after the first one, rules the path out. DrawPath
  // depends on this, because DrawLines would join separate figures and would leave a closed one
  // open. An empty path gives false.
  const std::vector<BYTE>& types = path.types();
  for (size_t i = 0; i < types.size(); ++i) {
    if ((types[i] & PathPointTypeCloseSubpath) ||
        (i > 0 && (types[i] & PathPointTypePathTypeMask) == PathPointTypeStart))
      return false;
  }
  return !types.empty();
}

// A negative length means the text ends at its zero character. The view doesn't own the
// characters, so the caller's buffer must stay alive while it is used. Null text gives an empty
// view.
std::wstring_view TextView(const wchar_t* text, INT length) {
  if (!text)
    return std::wstring_view();
  if (length < 0)
    return std::wstring_view(text, std::wcslen(text));
  return std::wstring_view(text, static_cast<size_t>(length));
}

// Everything a string needs to be laid out and placed in a layout box.
struct TextPlacement {
  // Null when the text engine delivered no layout; callers test this before they use the other
  // fields.
  gfx::LayoutRef layout;
  double x = 0, y = 0;  // Where the layout's origin goes.
  double w = 0, h = 0;  // Text box size without padding.
  double pad = 0;       // Leading and trailing padding of the default format.
};

// Shared by drawing, measuring and outlining so that the three agree. Wrapped text is aligned by
// Pango inside the given width, while unwrapped text is laid out freely and shifted into place
// here. |font| must not be null; a null |format| means the generic default.
TextPlacement PlaceText(std::wstring_view text,
                        const Font* font,
                        const RectF& box,
                        const StringFormat* format) {
  TextPlacement out;
  const StringFormat* f = format ? format : StringFormat::GenericDefault();
  INT flags = f->GetFormatFlags();
  // A font with an em of 12 pixels gets 2 pixels on each side; a typographic format gets none.
  out.pad = f->typographic() ? 0.0 : font->em_pixels() / 6.0;
  // A size of zero or less means no limit in that direction. The overloads that take a point rely
  // on this by passing a 0 by 0 box.
  const bool has_width = box.Width > 0;
  const bool has_height = box.Height > 0;
  std::string utf8 = sysapi::WideToUtf8(text);
  gfx::LayoutSpec spec;
  spec.font = font->desc();
  spec.font_key = font->key();
  spec.utf8 = utf8;
  spec.underline_all = (font->GetStyle() & FontStyleUnderline) != 0;
  spec.strikethrough = (font->GetStyle() & FontStyleStrikeout) != 0;
  // A box 100 wide with padding 2 leaves 96; a box narrower than its padding leaves 0, not a
  // negative width. The -1 for an unlimited box never reaches the layout, since both wrapping and
  // ellipsis need a width.
  double avail = has_width ? std::max(0.0, box.Width - 2 * out.pad) : -1;
  bool wrap = has_width && !(flags & StringFormatFlagsNoWrap);
  switch (f->GetTrimming()) {
    case StringTrimmingEllipsisCharacter:
    case StringTrimmingEllipsisWord:
      // An ellipsis needs an edge to trim at, so without a width the text stays whole.
      spec.ellipsize = has_width ? PANGO_ELLIPSIZE_END : PANGO_ELLIPSIZE_NONE;
      break;
    case StringTrimmingEllipsisPath:
      spec.ellipsize = has_width ? PANGO_ELLIPSIZE_MIDDLE : PANGO_ELLIPSIZE_NONE;
      break;
    default:
      break;
  }
  // The small addition keeps a width that rounding left just under a whole number: 95.9999 becomes
  // 96 and not 95, which could otherwise wrap a word that fits.
  if (wrap || spec.ellipsize != PANGO_ELLIPSIZE_NONE)
    spec.width = static_cast<int>(std::floor(avail + 1e-3));
  spec.wrap = wrap;
  // Only text that both wraps and trims is limited in height. A box 0.4 high would truncate to 0,
  // so at least 1 is passed.
  if (wrap && spec.ellipsize != PANGO_ELLIPSIZE_NONE && has_height)
    spec.height = std::max(1, static_cast<int>(box.Height));
  if (wrap) {
    spec.align = f->GetAlignment() == StringAlignmentCenter ? PANGO_ALIGN_CENTER
                 : f->GetAlignment() == StringAlignmentFar  ? PANGO_ALIGN_RIGHT
                                                            : PANGO_ALIGN_LEFT;
  }
  out.layout = gfx::TextEngine::Current()->GetLayout(spec);
  if (!out.layout)
    return out;
  PangoRectangle logical;
  pango_layout_get_pixel_extents(out.layout.get(), nullptr, &logical);
  out.w = logical.width;
  out.h = logical.height;
  // For unwrapped text the logical rectangle's own offset is removed so that it starts right at
  // the padding. For wrapped text that offset is Pango's alignment within the width and has to
  // stay.
  double x = box.X + out.pad - (wrap ? 0 : logical.x);
  if (!wrap) {
    // With 96 available and text 40 wide, centring adds 28 and far alignment adds 56. Without a
    // width the room is 0, so the same formulas shift by -20 and -40 and align the text about the
    // given point.
    double room = has_width ? avail : 0;
    if (f->GetAlignment() == StringAlignmentCenter)
      x += (room - out.w) / 2;
    else if (f->GetAlignment() == StringAlignmentFar)
      x += room - out.w;
  }
  double y = box.Y;
  // Text taller than its box gets a negative shift when centred: 30 in a box of 20 moves up by 5
  // and overflows equally at top and bottom.
  double vroom = has_height ? box.Height : 0;
  if (f->GetLineAlignment() == StringAlignmentCenter)
    y += (vroom - out.h) / 2;
  else if (f->GetLineAlignment() == StringAlignmentFar)
    y += vroom - out.h;
  out.x = x;
  out.y = y;
  return out;
}

}  // namespace

// Defined here, beside the text placement that DrawString uses, so that a
// path of a text has exactly the glyphs DrawString would paint.
Status GraphicsPath::AddString(const wchar_t* text,
                               INT length,
                               const FontFamily* family,
                               INT style,
                               REAL em_size,
                               const RectF& layout,
                               const StringFormat* format) {
  // Turns the text into glyph outlines and appends them as figures to this path. The font is made
  // in UnitPixel, so |em_size| is in the units of the path's own coordinates.
  if (!text || !family || em_size <= 0)
    return InvalidParameter;
  Font font(family, em_size, style, UnitPixel);
  if (!font.desc())
    return FontFamilyNotFound;
  std::wstring_view view = TextView(text, length);
  // Empty text succeeds and leaves the path as it was, including a figure that is still open.
  if (view.empty())
    return Ok;
  TextPlacement place = PlaceText(view, &font, layout, format);
  if (!place.layout)
    return GenericError;
  // A scratch context only collects the outline; nothing is painted.
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  // The fresh context has an identity matrix, so the outline comes back in the same coordinates as
  // |layout|. The 1 by 1 surface doesn't limit the path.
  cairo_t* cr = cairo_create(scratch);
  cairo_move_to(cr, place.x, place.y);
  pango_cairo_layout_path(cr, place.layout.get());
  // Cairo reports failure inside the returned path object and not by null, so the object is
  // examined and destroyed in either case. On failure the loop below doesn't run.
  cairo_path_t* outline = cairo_copy_path(cr);
  Status status = outline->status == CAIRO_STATUS_SUCCESS ? Ok : OutOfMemory;
  // A move with nothing drawn after it (the placement's own move, or a
  // blank glyph) leaves no figure.
  const size_t first = points_.size();
  auto drop_lone_start = [&] {
    if (points_.size() > first && types_.back() == PathPointTypeStart) {
      points_.pop_back();
      types_.pop_back();
    }
  };
  // An element is a header followed by its points, and header.length counts both. That makes it
  // the step to the next element and puts the first point at d[1].
  for (int i = 0; status == Ok && i < outline->num_data; i += outline->data[i].header.length) {
    const cairo_path_data_t* d = &outline->data[i];
    auto point = [&](int k) {
      return PointF(static_cast<REAL>(d[k].point.x), static_cast<REAL>(d[k].point.y));
    };
    switch (d->header.type) {
      case CAIRO_PATH_MOVE_TO:
        // Two moves in a row leave the earlier one without a figure, so it is dropped before the
        // next start is added.
        drop_lone_start();
        new_figure_ = true;
        LineOrStart(point(1));
        break;
      case CAIRO_PATH_LINE_TO:
        LineOrStart(point(1));
        break;
      case CAIRO_PATH_CURVE_TO:
        // Cairo's curve begins at the current point, which must be in the path before the control
        // points. If no figure is open, the first control point serves as the start.
        LineOrStart(points_.empty() || new_figure_ ? point(1) : points_.back());
        points_.push_back(point(1));
        points_.push_back(point(2));
        points_.push_back(point(3));
        // Three types for three points: |points_| and |types_| must stay the same length.
        types_.insert(types_.end(), 3, PathPointTypeBezier);
        break;
      case CAIRO_PATH_CLOSE_PATH:
        CloseFigure();
        break;
    }
  }
  // The outline may end in a move, for instance the one Cairo adds after a closed figure. Clearing
  // the open state afterwards keeps the caller's next segment from being joined to the last glyph.
  drop_lone_start();
  new_figure_ = true;
  cairo_path_destroy(outline);
  cairo_destroy(cr);
  cairo_surface_destroy(scratch);
  return status;
}

Status GraphicsPath::AddString(const wchar_t* text,
                               INT length,
                               const FontFamily* family,
                               INT style,
                               REAL em_size,
                               const PointF& origin,
                               const StringFormat* format) {
  // The box without size turns off wrapping and makes the alignment work about |origin|.
  return AddString(text, length, family, style, em_size, RectF(origin.X, origin.Y, 0, 0), format);
}

Graphics::Graphics(HDC hdc) {
  if (!hdc || !hdc->Target()) {
    status_ = InvalidParameter;
    return;
  }
  // Clip and origin are read once, here; later changes to them in the device context don't reach
  // this object. With a recording list present, fills and images are also logged there.
  Init(hdc->Target(), hdc->state.clip, hdc->state.origin);
  recording_ = hdc->recording;
}

Graphics::Graphics(Image* image) {
  if (!image || !image->surface()) {
    status_ = InvalidParameter;
    return;
  }
  // An image has no outer clip and no origin offset.
  Init(image->surface(), nullptr, POINT{0, 0});
}

void Graphics::Init(cairo_surface_t* surface, const cairo_region_t* clip, POINT origin) {
  cr_ = cairo_create(surface);
  // cairo_create reports failure through a context in an error state, never through null.
  // Replacing it by null lets the other methods make do with a test of cr_.
  if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(cr_);
    cr_ = nullptr;
    status_ = OutOfMemory;
    return;
  }
  // A private copy, released by the destructor, so the caller may change or free its region
  // afterwards.
  if (clip)
    base_clip_ = cairo_region_copy(clip);
  // base_ places the drawing on the device, while world_ is the transform the user can change.
  // Keeping them apart lets ResetTransform clear one without losing the other.
  cairo_matrix_init_translate(&base_, origin.x, origin.y);
  cairo_matrix_init_identity(&world_);
  ApplyBaseClip();
}

Graphics::~Graphics() {
  if (cr_) {
    // The target belongs to the context, so it is flushed before the context goes. Afterwards
    // other users of the surface can read finished pixels.
    cairo_surface_flush(cairo_get_target(cr_));
    cairo_destroy(cr_);
  }
  if (base_clip_)
    cairo_region_destroy(base_clip_);
}

// Returns the clip to the outermost limit this object was created with. A null base_clip_ means no
// limit, whereas a region without rectangles means nothing may be drawn.
void Graphics::ApplyBaseClip() {
  cairo_reset_clip(cr_);
  if (!base_clip_)
    return;
  cairo_save(cr_);
  cairo_identity_matrix(cr_);
  cairo_new_path(cr_);
  int n = cairo_region_num_rectangles(base_clip_);
  // The rectangle of zero size gives a clip through which nothing passes.
  if (n == 0)
    cairo_rectangle(cr_, 0, 0, 0, 0);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(base_clip_, i, &r);
    cairo_rectangle(cr_, r.x, r.y, r.width, r.height);
  }
  // The current path isn't part of what cairo_save keeps, so the rectangles placed in device
  // pixels survive the restore. The clip itself is part of it and would be undone, so cairo_clip
  // has to come after.
  cairo_restore(cr_);
  cairo_clip(cr_);
}

// Passes the transform and the smoothing on to Cairo. The setters only store their values, so this
// must run before a path is built. |shape| is true for geometry and false for text and images,
// which get no half-pixel shift.
void Graphics::UseMatrix(bool shape) {
  cairo_matrix_t m = world_;
  if (shape && pixel_offset_ != PixelOffsetModeHalf &&
      pixel_offset_ != PixelOffsetModeHighQuality) {
    // GDI+ puts pixel centres on integer coordinates.
    cairo_matrix_t half;
    cairo_matrix_init_translate(&half, 0.5, 0.5);
    cairo_matrix_t r;
    // cairo_matrix_multiply applies its first matrix first, so the shift follows the world
    // transform and is always half a device pixel. With a world scale of 2 and a base offset of
    // 10, coordinate 3 goes to 6, 6.5 and then 16.5.
    cairo_matrix_multiply(&r, &m, &half);
    m = r;
  }
  cairo_matrix_t full;
  cairo_matrix_multiply(&full, &m, &base_);
  cairo_set_matrix(cr_, &full);
  cairo_set_antialias(cr_, AntiAliased(smoothing_) ? CAIRO_ANTIALIAS_GOOD : CAIRO_ANTIALIAS_NONE);
}

Status Graphics::SetSmoothingMode(SmoothingMode mode) {
  if (mode == SmoothingModeInvalid)
    return InvalidParameter;
  // Only stored; UseMatrix turns it into Cairo's anti-aliasing setting at the next drawing.
  smoothing_ = mode;
  return Ok;
}

Status Graphics::SetPixelOffsetMode(PixelOffsetMode mode) {
  if (mode == PixelOffsetModeInvalid)
    return InvalidParameter;
  pixel_offset_ = mode;
  return Ok;
}

Status Graphics::SetInterpolationMode(InterpolationMode mode) {
  if (mode == InterpolationModeInvalid)
    return InvalidParameter;
  // DrawImageRect reads this when it chooses the filter for a scaled image.
  interpolation_ = mode;
  return Ok;
}

Status Graphics::SetTextRenderingHint(TextRenderingHint hint) {
  text_hint_ = hint;
  return Ok;
}

Status Graphics::SetCompositingMode(CompositingMode mode) {
  if (!cr_)
    return WrongState;
  // Held in the Cairo context and not in a member, so Save and Restore carry it through cairo_save
  // and cairo_restore. Source copy also keeps lines away from the direct rasteriser, which needs
  // OVER.
  cairo_set_operator(
      cr_, mode == CompositingModeSourceCopy ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
  return Ok;
}

Status Graphics::TranslateTransform(REAL dx, REAL dy, MatrixOrder order) {
  // Works on world_ alone, as do the other transform setters. A clip that is already set stays
  // where it is on the device.
  Matrix m;
  m.set_cairo(world_);
  m.Translate(dx, dy, order);
  world_ = m.cairo();
  return Ok;
}

Status Graphics::ScaleTransform(REAL sx, REAL sy, MatrixOrder order) {
  Matrix m;
  m.set_cairo(world_);
  m.Scale(sx, sy, order);
  world_ = m.cairo();
  return Ok;
}

Status Graphics::RotateTransform(REAL degrees, MatrixOrder order) {
  Matrix m;
  m.set_cairo(world_);
  m.Rotate(degrees, order);
  world_ = m.cairo();
  return Ok;
}

Status Graphics::ResetTransform() {
  cairo_matrix_init_identity(&world_);
  return Ok;
}

Status Graphics::SetTransform(const Matrix* matrix) {
  if (!matrix)
    return InvalidParameter;
  world_ = matrix->cairo();
  return Ok;
}

Status Graphics::GetTransform(Matrix* out) const {
  if (!out)
    return InvalidParameter;
  out->set_cairo(world_);
  return Ok;
}

Status Graphics::SetClip(const GraphicsPath* path, CombineMode mode) {
  if (!cr_)
    return WrongState;
  if (!path)
    return InvalidParameter;
  // Tested before anything changes, so a refused mode leaves the present clip in force.
  if (mode != CombineModeReplace && mode != CombineModeIntersect)
    return NotImplemented;
  // cairo_clip can only narrow a clip. Replacing therefore means going back to the base clip
  // first, and the new clip can never reach beyond it.
  if (mode == CombineModeReplace)
    ApplyBaseClip();
  UseMatrix(true);
  cairo_new_path(cr_);
  path->AppendTo(cr_);
  cairo_set_fill_rule(cr_, path->GetFillMode() == FillModeWinding ? CAIRO_FILL_RULE_WINDING
                                                                  : CAIRO_FILL_RULE_EVEN_ODD);
  cairo_clip(cr_);
  return Ok;
}

Status Graphics::SetClip(const RectF& rect, CombineMode mode) {
  GraphicsPath path;
  // A clip rectangle covers whole pixels: in GDI+ space its edges lie
  // half a pixel before the pixel centres.
  path.AddRectangle(RectF(rect.X - 0.5f, rect.Y - 0.5f, rect.Width, rect.Height));
  if (rect.Width <= 0 || rect.Height <= 0)
    path.AddRectangle(RectF(0, 0, 0, 0));
  SmoothingMode saved = smoothing_;
  // Smoothing is off while the clip is set, so its edges are hard. The old mode is put back
  // whether or not the call succeeds.
  smoothing_ = SmoothingModeNone;
  Status s = SetClip(&path, mode);
  smoothing_ = saved;
  return s;
}

Status Graphics::SetClip(const Rect& rect, CombineMode mode) {
  return SetClip(RectF(rect), mode);
}

Status Graphics::SetClip(const Region* region, CombineMode mode) {
  if (!region)
    return InvalidParameter;
  // An unlimited region is handled without its path: replacing by it leaves just the base clip,
  // and intersecting with it changes nothing.
  if (region->infinite()) {
    if (mode == CombineModeReplace)
      return ResetClip();
    return mode == CombineModeIntersect ? Ok : NotImplemented;
  }
  return SetClip(&region->path(), mode);
}

Status Graphics::ResetClip() {
  if (!cr_)
    return WrongState;
  ApplyBaseClip();
  return Ok;
}

GraphicsState Graphics::Save() {
  if (!cr_)
    return 0;
  // Each entry of saved_ is paired with one cairo_save, which keeps clip and operator; the entry
  // holds the settings Cairo doesn't know about. The returned value is the depth of the stack, so
  // the first is 1 and 0 remains free for failure.
  cairo_save(cr_);
  saved_.push_back(SavedState{smoothing_, pixel_offset_, interpolation_, text_hint_, world_});
  return static_cast<GraphicsState>(saved_.size());
}

Status Graphics::Restore(GraphicsState state) {
  if (!cr_ || state == 0 || state > saved_.size())
    return InvalidParameter;
  // Also drops the states saved after the requested one: with three saved, Restore(1) undoes all
  // three. A value can be used once, since its entry is gone afterwards.
  while (saved_.size() >= state) {
    // A reference into the vector, so the settings have to be copied out before pop_back.
    const SavedState& s = saved_.back();
    smoothing_ = s.smoothing;
    pixel_offset_ = s.pixel_offset;
    interpolation_ = s.interpolation;
    text_hint_ = s.text_hint;
    world_ = s.world;
    saved_.pop_back();
    cairo_restore(cr_);
  }
  return Ok;
}

Status Graphics::Clear(const Color& color) {
  if (!cr_)
    return WrongState;
  cairo_save(cr_);
  cairo_identity_matrix(cr_);
  // Replaces the pixels, alpha included, where OVER would blend a translucent colour with them.
  // The clip still limits the area.
  cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr_, color.GetR() / 255.0, color.GetG() / 255.0, color.GetB() / 255.0,
                        color.GetA() / 255.0);
  cairo_paint(cr_);
  cairo_restore(cr_);
  return Ok;
}

Status Graphics::Stroke(const Pen* pen) {
  if (!cr_)
    return WrongState;
  if (!pen) {
    // Drops the path the caller has built, so it can't become part of a later drawing.
    cairo_new_path(cr_);
    return InvalidParameter;
  }
  // Expects the path to be in the context already. The bracket keeps the pen's width, dashes and
  // source from reaching later drawing.
  cairo_save(cr_);
  pen->Apply(cr_);
  cairo_stroke(cr_);
  cairo_restore(cr_);
  return Ok;
}

Status Graphics::Fill(const Brush* brush, FillMode mode) {
  if (!cr_)
    return WrongState;
  if (!brush) {
    cairo_new_path(cr_);
    return InvalidParameter;
  }
  // Has to come before cairo_fill, which uses up the path whose extents are recorded.
  if (recording_)
    RecordFill(brush);
  cairo_pattern_t* p = brush->CreatePattern();
  cairo_save(cr_);
  cairo_set_source(cr_, p);
  cairo_set_fill_rule(cr_,
                      mode == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  cairo_fill(cr_);
  cairo_restore(cr_);
  // The context takes its own reference in cairo_set_source, so this one is released here.
  cairo_pattern_destroy(p);
  return Ok;
}

void Graphics::RecordFill(const Brush* brush) {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // Cairo gives the extents in user space; the two corners are then taken to the device. A
  // negative scale swaps them, which is why minimum and maximum are picked afterwards.
  cairo_fill_extents(cr_, &x1, &y1, &x2, &y2);
  cairo_user_to_device(cr_, &x1, &y1);
  cairo_user_to_device(cr_, &x2, &y2);
  gfx::DcOp op;
  op.kind = gfx::DcOp::kPlusFill;
  // Rounded outwards so that partly covered pixels count: 10.5 to 20.2 becomes 10 to 21.
  op.rect = RECT{static_cast<LONG>(std::floor(std::min(x1, x2))),
                 static_cast<LONG>(std::floor(std::min(y1, y2))),
                 static_cast<LONG>(std::ceil(std::max(x1, x2))),
                 static_cast<LONG>(std::ceil(std::max(y1, y2)))};
  Color c;
  // Brushes of another kind leave colour and alpha at the defaults of the record.
  if (auto* solid = dynamic_cast<const SolidBrush*>(brush); solid && solid->GetColor(&c) == Ok) {
    op.color = RGB(c.GetR(), c.GetG(), c.GetB());
    op.alpha = c.GetA();
  }
  recording_->push_back(std::move(op));
}

void Graphics::RecordImage(double dx, double dy, double dw, double dh) {
  // Uses the matrix now in the context, so UseMatrix must have run. Edges go to the nearest pixel
  // here, not outwards: 10.4 to 20.6 becomes 10 to 21. A mirrored image has a negative width,
  // which minimum and maximum put in order.
  double x1 = dx, y1 = dy, x2 = dx + dw, y2 = dy + dh;
  cairo_user_to_device(cr_, &x1, &y1);
  cairo_user_to_device(cr_, &x2, &y2);
  gfx::DcOp op;
  op.kind = gfx::DcOp::kPlusImage;
  op.rect = RECT{static_cast<LONG>(std::lround(std::min(x1, x2))),
                 static_cast<LONG>(std::lround(std::min(y1, y2))),
                 static_cast<LONG>(std::lround(std::max(x1, x2))),
                 static_cast<LONG>(std::lround(std::max(y1, y2)))};
  recording_->push_back(std::move(op));
}

void Graphics::PathToCairo(const GraphicsPath& path) {
  // Cairo transforms points as they are added, so the matrix must be in place before the path is
  // appended.
  UseMatrix(true);
  cairo_new_path(cr_);
  path.AppendTo(cr_);
}

Status Graphics::DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
  if (!cr_)
    return WrongState;
  UseMatrix(true);
  cairo_new_path(cr_);
  cairo_move_to(cr_, x1, y1);
  cairo_line_to(cr_, x2, y2);
  return Stroke(pen);
}

Status Graphics::DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2) {
  return DrawLine(pen, static_cast<REAL>(x1), static_cast<REAL>(y1), static_cast<REAL>(x2),
                  static_cast<REAL>(y2));
}

Status Graphics::DrawLine(const Pen* pen, const PointF& a, const PointF& b) {
  return DrawLine(pen, a.X, a.Y, b.X, b.Y);
}

Status Graphics::DrawLine(const Pen* pen, const Point& a, const Point& b) {
  return DrawLine(pen, a.X, a.Y, b.X, b.Y);
}

Status Graphics::DrawLines(const Pen* pen, const PointF* points, INT count) {
  if (!points || count < 2)
    return InvalidParameter;
  // Tries the direct rasteriser first, then strokes lines of more than 64 points in pieces, and
  // leaves the rest to DrawPath. The fast ways need an opaque pen: the rasteriser gets no alpha,
  // and overlapping pieces and discs would show through a translucent one.
  if (cr_ && pen && pen->IsOpaqueSolid()) {
    UseMatrix(true);
    cairo_save(cr_);
    pen->Apply(cr_);
    bool done = DrawThinDirect(cr_, *pen, points, count);
    if (!done && count > 2 * kStrokeChunk) {
      std::vector<INT> keep;
      ThinPolyline(cr_, points, count, &keep);
      StrokeInPieces(cr_, points, keep);
      done = true;
    }
    cairo_restore(cr_);
    if (done)
      return Ok;
  }
  // Also reached with a null pen or without a context; DrawPath and Stroke then return the error.
  GraphicsPath path;
  path.AddLines(points, count);
  return DrawPath(pen, &path);
}

bool Graphics::PrepareThinLines(const Pen* pen,
                                const PointF* points,
                                INT count,
                                gfx::internal::ThinPolylineRaster* raster) {
  // Lets the caller run the raster itself. Nothing is painted here, and neither the flush nor the
  // dirty mark that DrawThinDirect puts around the bands is done. The context's pen settings are
  // restored before returning.
  if (!points || count < 2 || !cr_ || !pen || !pen->IsOpaqueSolid() || !raster)
    return false;
  UseMatrix(true);
  cairo_save(cr_);
  pen->Apply(cr_);
  const bool ready = PrepareThinDirect(cr_, *pen, points, count, raster);
  cairo_restore(cr_);
  return ready;
}

Status Graphics::DrawLines(const Pen* pen, const Point* points, INT count) {
  if (!points || count < 2)
    return InvalidParameter;
  std::vector<PointF> f(points, points + count);
  return DrawLines(pen, f.data(), count);
}

Status Graphics::DrawRectangle(const Pen* pen, REAL x, REAL y, REAL w, REAL h) {
  GraphicsPath path;
  path.AddRectangle(RectF(x, y, w, h));
  return DrawPath(pen, &path);
}

Status Graphics::DrawRectangle(const Pen* pen, INT x, INT y, INT w, INT h) {
  return DrawRectangle(pen, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w),
                       static_cast<REAL>(h));
}

Status Graphics::DrawEllipse(const Pen* pen, REAL x, REAL y, REAL w, REAL h) {
  // The shape methods build a GraphicsPath and hand it to DrawPath, so context and pen are checked
  // in one place. A shape the path refuses is reported as InvalidParameter before any drawing.
  GraphicsPath path;
  if (path.AddEllipse(x, y, w, h) != Ok)
    return InvalidParameter;
  return DrawPath(pen, &path);
}

Status Graphics::DrawEllipse(const Pen* pen, INT x, INT y, INT w, INT h) {
  return DrawEllipse(pen, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w),
                     static_cast<REAL>(h));
}

Status Graphics::DrawArc(const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep) {
  GraphicsPath path;
  if (path.AddArc(x, y, w, h, start, sweep) != Ok)
    return InvalidParameter;
  return DrawPath(pen, &path);
}

Status Graphics::DrawPie(const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep) {
  GraphicsPath path;
  if (path.AddPie(x, y, w, h, start, sweep) != Ok)
    return InvalidParameter;
  return DrawPath(pen, &path);
}

Status Graphics::DrawPolygon(const Pen* pen, const PointF* points, INT count) {
  GraphicsPath path;
  if (path.AddPolygon(points, count) != Ok)
    return InvalidParameter;
  return DrawPath(pen, &path);
}

Status Graphics::DrawPolygon(const Pen* pen, const Point* points, INT count) {
  GraphicsPath path;
  if (path.AddPolygon(points, count) != Ok)
    return InvalidParameter;
  return DrawPath(pen, &path);
}

Status Graphics::DrawBezier(const Pen* pen,
                            const PointF& p1,
                            const PointF& p2,
                            const PointF& p3,
                            const PointF& p4) {
  GraphicsPath path;
  path.AddBezier(p1, p2, p3, p4);
  return DrawPath(pen, &path);
}

Status Graphics::DrawCurve(const Pen* pen, const PointF* points, INT count, REAL tension) {
  GraphicsPath path;
  if (path.AddCurve(points, count, tension) != Ok)
    return InvalidParameter;
  return DrawPath(pen, &path);
}

Status Graphics::DrawCurve(const Pen* pen, const Point* points, INT count, REAL tension) {
  GraphicsPath path;
  if (path.AddCurve(points, count, tension) != Ok)
    return InvalidParameter;
  return DrawPath(pen, &path);
}

Status Graphics::DrawClosedCurve(const Pen* pen, const PointF* points, INT count, REAL tension) {
  GraphicsPath path;
  if (path.AddClosedCurve(points, count, tension) != Ok)
    return InvalidParameter;
  return DrawPath(pen, &path);
}

Status Graphics::DrawPath(const Pen* pen, const GraphicsPath* path) {
  if (!cr_)
    return WrongState;
  if (!path)
    return InvalidParameter;
  // A long open curve of an opaque solid pen (a chart's spline through
  // hundreds of points) is flattened well under a pixel and drawn as a
  // polyline, which strokes in pieces: one stroke over hundreds of bezier
  // segments costs several times as much.
  if (pen && pen->IsOpaqueSolid() && path->GetPointCount() > 3 * kStrokeChunk &&
      IsOneOpenFigure(*path)) {
    // The limit is 96 points, which a curve of 32 bezier segments passes with 97. Flattening
    // changes the path, so it is done on a copy.
    GraphicsPath flat(path->GetFillMode());
    flat.AddPath(path, FALSE);
    flat.Flatten(nullptr, kCurveFlatness);
    const std::vector<PointF>& pts = flat.points();
    // The two methods can't call each other endlessly: for an opaque solid pen DrawLines comes
    // back here only with at most 64 points, which is below the limit above.
    return DrawLines(pen, pts.data(), static_cast<INT>(pts.size()));
  }
  PathToCairo(*path);
  return Stroke(pen);
}

Status Graphics::FillRectangle(const Brush* brush, REAL x, REAL y, REAL w, REAL h) {
  if (!cr_)
    return WrongState;
  // An empty or negative size counts as success and draws nothing; the brush isn't looked at in
  // that case.
  if (w <= 0 || h <= 0)
    return Ok;
  UseMatrix(true);
  cairo_new_path(cr_);
  cairo_rectangle(cr_, x, y, w, h);
  return Fill(brush, FillModeAlternate);
}

Status Graphics::FillRectangle(const Brush* brush, INT x, INT y, INT w, INT h) {
  return FillRectangle(brush, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w),
                       static_cast<REAL>(h));
}

Status Graphics::FillEllipse(const Brush* brush, REAL x, REAL y, REAL w, REAL h) {
  GraphicsPath path;
  if (path.AddEllipse(x, y, w, h) != Ok)
    return InvalidParameter;
  return FillPath(brush, &path);
}

Status Graphics::FillEllipse(const Brush* brush, INT x, INT y, INT w, INT h) {
  return FillEllipse(brush, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w),
                     static_cast<REAL>(h));
}

Status
Graphics::FillPie(const Brush* brush, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep) {
  GraphicsPath path;
  if (path.AddPie(x, y, w, h, start, sweep) != Ok)
    return InvalidParameter;
  return FillPath(brush, &path);
}

Status Graphics::FillPie(const Brush* brush, INT x, INT y, INT w, INT h, REAL start, REAL sweep) {
  return FillPie(brush, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w),
                 static_cast<REAL>(h), start, sweep);
}

Status Graphics::FillPolygon(const Brush* brush, const PointF* points, INT count, FillMode mode) {
  // The fill mode travels inside the path, and FillPath reads it from there.
  GraphicsPath path(mode);
  if (path.AddPolygon(points, count) != Ok)
    return InvalidParameter;
  return FillPath(brush, &path);
}

Status Graphics::FillPolygon(const Brush* brush, const Point* points, INT count, FillMode mode) {
  GraphicsPath path(mode);
  if (path.AddPolygon(points, count) != Ok)
    return InvalidParameter;
  return FillPath(brush, &path);
}

Status Graphics::FillClosedCurve(const Brush* brush, const PointF* points, INT count) {
  GraphicsPath path;
  if (path.AddClosedCurve(points, count) != Ok)
    return InvalidParameter;
  return FillPath(brush, &path);
}

Status Graphics::FillPath(const Brush* brush, const GraphicsPath* path) {
  if (!cr_)
    return WrongState;
  if (!path)
    return InvalidParameter;
  PathToCairo(*path);
  return Fill(brush, path->GetFillMode());
}

Status Graphics::FillRegion(const Brush* brush, const Region* region) {
  if (!cr_)
    return WrongState;
  if (!region || !brush)
    return InvalidParameter;
  if (region->infinite()) {
    // An unlimited region has no outline to fill, so the brush is painted over everything the clip
    // allows.
    cairo_pattern_t* p = brush->CreatePattern();
    UseMatrix(true);
    cairo_save(cr_);
    cairo_set_source(cr_, p);
    cairo_paint(cr_);
    cairo_restore(cr_);
    cairo_pattern_destroy(p);
    return Ok;
  }
  return FillPath(brush, &region->path());
}

Status Graphics::DrawString(const wchar_t* text,
                            INT length,
                            const Font* font,
                            const RectF& layout,
                            const StringFormat* format,
                            const Brush* brush) {
  if (!cr_)
    return WrongState;
  if (!text || !font || !font->desc() || !brush)
    return InvalidParameter;
  TextPlacement place = PlaceText(TextView(text, length), font, layout, format);
  if (!place.layout)
    return GenericError;
  const StringFormat* f = format ? format : StringFormat::GenericDefault();
  // Glyphs are placed without the half-pixel shift used for shapes.
  UseMatrix(false);
  cairo_save(cr_);
  // Clipping needs a box limited in both directions, so text drawn at a point is never cut. The
  // clip ends with the restore below.
  if (!(f->GetFormatFlags() & StringFormatFlagsNoClip) && layout.Width > 0 && layout.Height > 0) {
    cairo_new_path(cr_);
    cairo_rectangle(cr_, layout.X, layout.Y, layout.Width, layout.Height);
    cairo_clip(cr_);
  }
  cairo_pattern_t* p = brush->CreatePattern();
  cairo_set_source(cr_, p);
  // Pango puts the layout's upper left corner at the current point. The move has to follow the
  // clip, because cairo_clip clears the path and the current point with it.
  cairo_move_to(cr_, place.x, place.y);
  pango_cairo_show_layout(cr_, place.layout.get());
  cairo_restore(cr_);
  cairo_pattern_destroy(p);
  return Ok;
}

Status Graphics::DrawString(const wchar_t* text,
                            INT length,
                            const Font* font,
                            const PointF& origin,
                            const StringFormat* format,
                            const Brush* brush) {
  return DrawString(text, length, font, RectF(origin.X, origin.Y, 0, 0), format, brush);
}

Status Graphics::MeasureString(const wchar_t* text,
                               INT length,
                               const Font* font,
                               const RectF& layout,
                               const StringFormat* format,
                               RectF* bounding,
                               INT* codepoints_fitted,
                               INT* lines_filled) const {
  if (!text || !font || !font->desc() || !bounding)
    return InvalidParameter;
  std::wstring_view view = TextView(text, length);
  // The same placement as in DrawString, so measured and drawn text break and trim alike. Neither
  // the context nor the transform is used.
  TextPlacement place = PlaceText(view, font, layout, format);
  if (!place.layout)
    return GenericError;
  // Text 40 wide with padding 2 measures 44, or 30 in a box 30 wide. The result always starts at
  // the corner of |layout|, whatever the alignment.
  double w = place.w + 2 * place.pad;
  double h = place.h;
  if (layout.Width > 0)
    w = std::min<double>(w, layout.Width);
  if (layout.Height > 0)
    h = std::min<double>(h, layout.Height);
  *bounding = RectF(layout.X, layout.Y, static_cast<REAL>(w), static_cast<REAL>(h));
  if (codepoints_fitted)
    *codepoints_fitted = static_cast<INT>(view.size());
  if (lines_filled)
    *lines_filled = pango_layout_get_line_count(place.layout.get());
  return Ok;
}

Status Graphics::MeasureString(const wchar_t* text,
                               INT length,
                               const Font* font,
                               const PointF& origin,
                               const StringFormat* format,
                               RectF* bounding) const {
  return MeasureString(text, length, font, RectF(origin.X, origin.Y, 0, 0), format, bounding);
}

Status Graphics::MeasureString(const wchar_t* text,
                               INT length,
                               const Font* font,
                               const SizeF& area,
                               const StringFormat* format,
                               SizeF* size) const {
  if (!size)
    return InvalidParameter;
  RectF box;
  Status s = MeasureString(text, length, font, RectF(0, 0, area.Width, area.Height), format, &box);
  // |size| is written only on success and otherwise keeps its old value.
  if (s == Ok)
    *size = SizeF(box.Width, box.Height);
  return s;
}

Status Graphics::DrawImageRect(Image* image,
                               double dx,
                               double dy,
                               double dw,
                               double dh,
                               double sx,
                               double sy,
                               double sw,
                               double sh,
                               double alpha) {
  if (!cr_)
    return WrongState;
  if (!image || !image->surface())
    return InvalidParameter;
  // Nothing to draw counts as success. The test also keeps the divisions below from dividing by
  // zero. A negative destination size passes and mirrors the image.
  if (dw == 0 || dh == 0 || sw <= 0 || sh <= 0)
    return Ok;
  double iw = image->GetWidth(), ih = image->GetHeight();
  // The source rectangle is limited to the image.
  double cx0 = std::max(0.0, sx), cy0 = std::max(0.0, sy);
  double cx1 = std::min(iw, sx + sw), cy1 = std::min(ih, sy + sh);
  if (cx1 <= cx0 || cy1 <= cy0)
    return Ok;
  double scale_x = dw / sw, scale_y = dh / sh;
  // The destination shrinks along with the source, so the scale is unchanged. With an image 100
  // wide, sx = -10, sw = 20 and dw = 40, the source becomes 0 to 10, the scale is 2, dx moves by
  // 20 and dw becomes 20.
  dx += (cx0 - sx) * scale_x;
  dy += (cy0 - sy) * scale_y;
  dw = (cx1 - cx0) * scale_x;
  dh = (cy1 - cy0) * scale_y;
  // A surface of just the wanted part, so that filtering at its edges doesn't mix in neighbouring
  // pixels of the image.
  cairo_surface_t* piece =
      cairo_surface_create_for_rectangle(image->surface(), cx0, cy0, cx1 - cx0, cy1 - cy0);
  // Must precede RecordImage, which converts the rectangle with the context's matrix.
  UseMatrix(false);
  if (recording_)
    RecordImage(dx, dy, dw, dh);
  cairo_save(cr_);
  // Overrides the smoothing mode within the bracket, so that an image edge between two pixels is
  // blended even when shapes are drawn with hard edges.
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GOOD);
  cairo_new_path(cr_);
  cairo_rectangle(cr_, dx, dy, dw, dh);
  cairo_clip(cr_);
  cairo_pattern_t* pat = cairo_pattern_create_for_surface(piece);
  cairo_matrix_t m;
  // A pattern matrix leads from user space back to the source. The translation, though added
  // second, is applied first: with dx = 100 and scale 2, position 104 gives (104 - 100) / 2 = 2.
  cairo_matrix_init_scale(&m, 1.0 / scale_x, 1.0 / scale_y);
  cairo_matrix_translate(&m, -dx, -dy);
  cairo_pattern_set_matrix(pat, &m);
  // At one to one no filtering is wanted, so pixels are taken as they are.
  bool exact = scale_x == 1.0 && scale_y == 1.0;
  cairo_pattern_set_filter(pat, exact || interpolation_ == InterpolationModeNearestNeighbor
                                    ? CAIRO_FILTER_NEAREST
                                    : CAIRO_FILTER_GOOD);
  // Samples beyond the edge repeat the border pixel; otherwise a scaled image would fade to
  // transparent along its sides.
  cairo_pattern_set_extend(pat, CAIRO_EXTEND_PAD);
  cairo_set_source(cr_, pat);
  if (alpha >= 1.0)
    cairo_paint(cr_);
  else
    cairo_paint_with_alpha(cr_, alpha);
  cairo_restore(cr_);
  // The pattern holds its own reference to the piece, so both are released separately, in either
  // order.
  cairo_pattern_destroy(pat);
  cairo_surface_destroy(piece);
  return Ok;
}

Status Graphics::DrawImage(Image* image, INT x, INT y) {
  return DrawImage(image, static_cast<REAL>(x), static_cast<REAL>(y));
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y) {
  if (!image)
    return InvalidParameter;
  // Source and destination have the same size, so the scale is 1 and the unfiltered case applies.
  return DrawImageRect(image, x, y, image->GetWidth(), image->GetHeight(), 0, 0, image->GetWidth(),
                       image->GetHeight(), 1.0);
}

Status Graphics::DrawImage(Image* image, INT x, INT y, INT w, INT h) {
  return DrawImage(image, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w),
                   static_cast<REAL>(h));
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL w, REAL h) {
  if (!image)
    return InvalidParameter;
  return DrawImageRect(image, x, y, w, h, 0, 0, image->GetWidth(), image->GetHeight(), 1.0);
}

Status Graphics::DrawImage(Image* image,
                           const RectF& dest,
                           REAL sx,
                           REAL sy,
                           REAL sw,
                           REAL sh,
                           Unit unit,
                           const ImageAttributes* attrs,
                           void*,
                           void*) {
  // Source coordinates are accepted in pixels only. The two unnamed pointers are ignored, and
  // without attributes the image is drawn at full opacity.
  if (unit != UnitPixel)
    return NotImplemented;
  return DrawImageRect(image, dest.X, dest.Y, dest.Width, dest.Height, sx, sy, sw, sh,
                       attrs ? attrs->alpha() : 1.0);
}

Status Graphics::DrawImage(Image* image,
                           const Rect& dest,
                           INT sx,
                           INT sy,
                           INT sw,
                           INT sh,
                           Unit unit,
                           const ImageAttributes* attrs,
                           void* callback,
                           void* data) {
  return DrawImage(image, RectF(dest), static_cast<REAL>(sx), static_cast<REAL>(sy),
                   static_cast<REAL>(sw), static_cast<REAL>(sh), unit, attrs, callback, data);
}

Status Graphics::DrawImage(Image* image, INT x, INT y, INT sx, INT sy, INT sw, INT sh, Unit unit) {
  // The source size is also the destination size, so this overload never scales between the two
  // rectangles.
  return DrawImage(image, Rect(x, y, sw, sh), sx, sy, sw, sh, unit);
}

}  // namespace Gdiplus
