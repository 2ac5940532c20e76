// GDI shapes, pixels and block transfers. Lines of cosmetic (1-pixel) pens
// are rasterised here with Bresenham's walk so that they land on the pixels
// GDI uses, end point excluded; the pixel runs are written straight into a
// 32-bit image target within the DC's clip, or filled as rectangles through
// Cairo on other targets.
#include <cairo.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gfx/gdi.h"
#include "platform/gfx/internal/gdi_internal.h"
#include "platform/gfx/line_walk.h"

using gfx::internal::SetSourceColor;

namespace {

// On/off run lengths (pixels) of the cosmetic pen styles.
const std::vector<int>* DashPattern(int style) {
  static const std::vector<int> kDash{18, 6};
  static const std::vector<int> kDot{3, 3};
  static const std::vector<int> kDashDot{9, 6, 3, 6};
  static const std::vector<int> kDashDotDot{9, 3, 3, 3, 3, 3};
  static const std::vector<int> kAlternate{1, 1};
  switch (style & PS_STYLE_MASK) {
    case PS_DASH:
      return &kDash;
    case PS_DOT:
      return &kDot;
    case PS_DASHDOT:
      return &kDashDot;
    case PS_DASHDOTDOT:
      return &kDashDotDot;
    case PS_ALTERNATE:
      return &kAlternate;
    default:
      return nullptr;
  }
}

// Walks the style pattern one pixel at a time.
class StyleWalker {
 public:
  explicit StyleWalker(const std::vector<int>* pattern) : pattern_(pattern) {}
  // True when the next pixel is drawn.
  bool Next() {
    if (!pattern_)
      return true;
    bool on = (index_ % 2) == 0;
    if (++count_ >= (*pattern_)[index_]) {
      count_ = 0;
      index_ = (index_ + 1) % pattern_->size();
    }
    return on;
  }

 private:
  const std::vector<int>* pattern_;
  size_t index_ = 0;
  int count_ = 0;
};

}  // namespace

namespace gfx::internal {

// How far ahead the column writers ask for rows.
constexpr int kPrefetchRows = 16;

// Fills device rectangle (x, y, w, h) with an opaque colour by writing the
// pixels of a 32-bit image target directly, clipped by the DC's clip. The
// common GDI cases (solid rectangles, axis-aligned 1-pixel lines) take this
// path; false when the target is no 32-bit image, so Cairo draws instead.
bool FastFill(HDC hdc, int x, int y, int w, int h, COLORREF color) {
  cairo_surface_t* s = hdc->Target();
  if (!s || cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE)
    return false;
  cairo_format_t format = cairo_image_surface_get_format(s);
  if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32)
    return false;
  const int sw = cairo_image_surface_get_width(s), sh = cairo_image_surface_get_height(s);
  const uint32_t value = 0xFF000000u | (static_cast<uint32_t>(GetRValue(color)) << 16) |
                         (static_cast<uint32_t>(GetGValue(color)) << 8) | GetBValue(color);
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  auto fill = [&](int l, int t, int r, int b) {
    l = std::max(l, 0);
    t = std::max(t, 0);
    r = std::min(r, sw);
    b = std::min(b, sh);
    if (l >= r || t >= b)
      return;
    if (r - l == 1) {
      // A column: every row lies on another page, which the hardware does
      // not fetch ahead; the rows some way down are asked for early.
      unsigned char* p = data + t * stride + l * 4;
      for (int row = t; row < b; ++row, p += stride) {
        if (row + kPrefetchRows < b)
          __builtin_prefetch(p + kPrefetchRows * stride, 1);
        *reinterpret_cast<uint32_t*>(p) = value;
      }
    } else if (stride % 4 != 0 || !pixman_fill(reinterpret_cast<uint32_t*>(data), stride / 4, 32, l,
                                               t, r - l, b - t, value)) {
      // pixman's fill is vectorised in every build of ours; the loop is the
      // fallback for what it refuses.
      for (int row = t; row < b; ++row) {
        auto* p = reinterpret_cast<uint32_t*>(data + row * stride);
        std::fill(p + l, p + r, value);
      }
    }
    cairo_surface_mark_dirty_rectangle(s, l, t, r - l, b - t);
  };
  if (!hdc->state.clip) {
    fill(x, y, x + w, y + h);
    return true;
  }
  int n = cairo_region_num_rectangles(hdc->state.clip);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t c;
    cairo_region_get_rectangle(hdc->state.clip, i, &c);
    fill(std::max(x, c.x), std::max(y, c.y), std::min(x + w, c.x + c.width),
         std::min(y + h, c.y + c.height));
  }
  return true;
}

}  // namespace gfx::internal

namespace {

bool IsWide(const HPEN__* pen) {
  return pen->width > 1;
}

bool IsNullPen(const HPEN__* pen) {
  return !pen || (pen->style & PS_STYLE_MASK) == PS_NULL;
}

// Walks the pixels of the cosmetic line (x0, y0) -> (x1, y1), end point
// excluded, and hands each run of drawn pixels along the major axis to
// |emit| as a rectangle (x, y, w, h) one pixel thick.
template <typename Emit>
void WalkCosmeticLine(int x0, int y0, int x1, int y1, StyleWalker* style, Emit&& emit) {
  gfx::LineWalk walk(x0, y0, x1, y1);
  // Current run: pixels from (rx, ry) along the major axis, |len| long.
  int rx = 0, ry = 0, len = 0;
  auto flush = [&] {
    if (len == 0)
      return;
    if (walk.x_major) {
      int left = walk.sx > 0 ? rx : rx - len + 1;
      emit(left, ry, len, 1);
    } else {
      int top = walk.sy > 0 ? ry : ry - len + 1;
      emit(rx, top, 1, len);
    }
    len = 0;
  };
  for (int i = 0; i < walk.steps; ++i) {
    bool on = style->Next();
    if (on) {
      const int x = walk.x, y = walk.y;
      bool continues = len > 0 && (walk.x_major ? (ry == y && rx + walk.sx * len == x)
                                                : (rx == x && ry + walk.sy * len == y));
      if (!continues) {
        flush();
        rx = x;
        ry = y;
      }
      ++len;
    } else {
      flush();
    }
    walk.Step();
  }
  flush();
}

// Opaque pixel runs written straight into a 32-bit image target within the
// DC's clip; the touched box is marked dirty once at the end.
class DirectRuns {
 public:
  // False (nothing to do) when the target is not a 32-bit image surface.
  bool Begin(HDC hdc, COLORREF color) {
    surface_ = hdc->Target();
    if (!surface_ || cairo_surface_get_type(surface_) != CAIRO_SURFACE_TYPE_IMAGE)
      return false;
    cairo_format_t format = cairo_image_surface_get_format(surface_);
    if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32)
      return false;
    cairo_surface_flush(surface_);
    data_ = cairo_image_surface_get_data(surface_);
    if (!data_)
      return false;
    stride_ = cairo_image_surface_get_stride(surface_);
    const int sw = cairo_image_surface_get_width(surface_);
    const int sh = cairo_image_surface_get_height(surface_);
    value_ = 0xFF000000u | (static_cast<uint32_t>(GetRValue(color)) << 16) |
             (static_cast<uint32_t>(GetGValue(color)) << 8) | GetBValue(color);
    if (!hdc->state.clip) {
      clips_.push_back(cairo_rectangle_int_t{0, 0, sw, sh});
    } else {
      int n = cairo_region_num_rectangles(hdc->state.clip);
      for (int i = 0; i < n; ++i) {
        cairo_rectangle_int_t c;
        cairo_region_get_rectangle(hdc->state.clip, i, &c);
        int l = std::max(c.x, 0), t = std::max(c.y, 0);
        int r = std::min(c.x + c.width, sw), b = std::min(c.y + c.height, sh);
        if (l < r && t < b)
          clips_.push_back(cairo_rectangle_int_t{l, t, r - l, b - t});
      }
    }
    return true;
  }
  void Fill(int x, int y, int w, int h) {
    for (const cairo_rectangle_int_t& c : clips_) {
      int l = std::max(x, c.x), t = std::max(y, c.y);
      int r = std::min(x + w, c.x + c.width), b = std::min(y + h, c.y + c.height);
      if (l >= r || t >= b)
        continue;
      for (int row = t; row < b; ++row) {
        auto* p = reinterpret_cast<uint32_t*>(data_ + static_cast<ptrdiff_t>(row) * stride_);
        std::fill(p + l, p + r, value_);
      }
      dirty_l_ = std::min(dirty_l_, l);
      dirty_t_ = std::min(dirty_t_, t);
      dirty_r_ = std::max(dirty_r_, r);
      dirty_b_ = std::max(dirty_b_, b);
    }
  }
  // The line (x0, y0) -> (x1, y1), end point excluded: the pixels of
  // WalkCosmeticLine, the style's gaps left out (|style| null: solid),
  // written one by one when the clip is one rectangle. False (nothing
  // drawn) for other clips.
  bool Line(int x0, int y0, int x1, int y1, StyleWalker* style) {
    if (clips_.size() != 1)
      return clips_.empty();
    if (x0 == x1 && y0 == y1)
      return true;
    const cairo_rectangle_int_t& c = clips_[0];
    // The touched box: the line's box within the clip.
    int l = std::max(std::min(x0, x1), c.x), t = std::max(std::min(y0, y1), c.y);
    int r = std::min(std::max(x0, x1) + 1, c.x + c.width);
    int b = std::min(std::max(y0, y1) + 1, c.y + c.height);
    if (l < r && t < b) {
      dirty_l_ = std::min(dirty_l_, l);
      dirty_t_ = std::min(dirty_t_, t);
      dirty_r_ = std::max(dirty_r_, r);
      dirty_b_ = std::max(dirty_b_, b);
    }
    if (style)
      WalkPixels<true>(x0, y0, x1, y1, style, c);
    else
      WalkPixels<false>(x0, y0, x1, y1, nullptr, c);
    return true;
  }
  ~DirectRuns() {
    if (surface_ && dirty_l_ < dirty_r_ && dirty_t_ < dirty_b_)
      cairo_surface_mark_dirty_rectangle(surface_, dirty_l_, dirty_t_, dirty_r_ - dirty_l_,
                                         dirty_b_ - dirty_t_);
  }

 private:
  template <bool kStyled>
  void WalkPixels(int x0,
                  int y0,
                  int x1,
                  int y1,
                  StyleWalker* style,
                  const cairo_rectangle_int_t& c) {
    const unsigned l = static_cast<unsigned>(c.x), t = static_cast<unsigned>(c.y);
    const unsigned w = static_cast<unsigned>(c.width), h = static_cast<unsigned>(c.height);
    const ptrdiff_t stride = stride_;
    gfx::LineWalk walk(x0, y0, x1, y1);
    // A steep line writes a row per pixel: the rows some way on are asked
    // for early (flat lines stay in their rows).
    const int ahead = walk.x_major ? 0 : walk.sy * gfx::internal::kPrefetchRows;
    for (int i = 0; i < walk.steps; ++i) {
      const int x = walk.x, y = walk.y;
      if (ahead && static_cast<unsigned>(y + ahead) - t < h && static_cast<unsigned>(x) - l < w)
        __builtin_prefetch(data_ + (y + ahead) * stride + x * 4, 1);
      if (!kStyled || style->Next()) {
        // One unsigned test per axis: negative offsets wrap above the size.
        if (static_cast<unsigned>(x) - l < w && static_cast<unsigned>(y) - t < h)
          reinterpret_cast<uint32_t*>(data_ + y * stride)[x] = value_;
      }
      walk.Step();
    }
  }

  cairo_surface_t* surface_ = nullptr;
  unsigned char* data_ = nullptr;
  int stride_ = 0;
  uint32_t value_ = 0;
  std::vector<cairo_rectangle_int_t> clips_;
  int dirty_l_ = INT32_MAX, dirty_t_ = INT32_MAX, dirty_r_ = INT32_MIN, dirty_b_ = INT32_MIN;
};

// Strokes a device-coordinate polyline with |pen|. Cosmetic pens leave out
// the last point; wide pens are stroked as GDI geometric pens (round caps
// and joins by default).
void StrokePolyline(HDC hdc,
                    cairo_t* cr,
                    const HPEN__* pen,
                    const POINT* pts,
                    int count,
                    bool closed) {
  if (IsNullPen(pen) || count < 2)
    return;
  if (!IsWide(pen)) {
    StyleWalker style(DashPattern(pen->style));
    DirectRuns direct;
    if (direct.Begin(hdc, pen->color)) {
      StyleWalker* walker = DashPattern(pen->style) ? &style : nullptr;
      bool done = direct.Line(pts[0].x, pts[0].y, pts[1].x, pts[1].y, walker);
      for (int i = 1; done && i + 1 < count; ++i)
        direct.Line(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, walker);
      if (done && closed)
        direct.Line(pts[count - 1].x, pts[count - 1].y, pts[0].x, pts[0].y, walker);
      if (done)
        return;
      auto fill = [&direct](int x, int y, int w, int h) { direct.Fill(x, y, w, h); };
      for (int i = 0; i + 1 < count; ++i)
        WalkCosmeticLine(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, &style, fill);
      if (closed)
        WalkCosmeticLine(pts[count - 1].x, pts[count - 1].y, pts[0].x, pts[0].y, &style, fill);
      return;
    }
  }
  cairo_save(cr);
  SetSourceColor(cr, pen->color);
  if (!IsWide(pen)) {
    StyleWalker style(DashPattern(pen->style));
    auto add = [cr](int x, int y, int w, int h) { cairo_rectangle(cr, x, y, w, h); };
    cairo_new_path(cr);
    for (int i = 0; i + 1 < count; ++i)
      WalkCosmeticLine(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, &style, add);
    if (closed)
      WalkCosmeticLine(pts[count - 1].x, pts[count - 1].y, pts[0].x, pts[0].y, &style, add);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
  } else {
    double off = (pen->width % 2) ? 0.5 : 0.0;
    cairo_new_path(cr);
    cairo_move_to(cr, pts[0].x + off, pts[0].y + off);
    for (int i = 1; i < count; ++i)
      cairo_line_to(cr, pts[i].x + off, pts[i].y + off);
    if (closed)
      cairo_close_path(cr);
    cairo_set_line_width(cr, pen->width);
    int cap = pen->style & PS_ENDCAP_MASK;
    int join = pen->style & PS_JOIN_MASK;
    cairo_set_line_cap(cr, cap == PS_ENDCAP_FLAT     ? CAIRO_LINE_CAP_BUTT
                           : cap == PS_ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE
                                                     : CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, join == PS_JOIN_BEVEL   ? CAIRO_LINE_JOIN_BEVEL
                            : join == PS_JOIN_MITER ? CAIRO_LINE_JOIN_MITER
                                                    : CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

bool FillWithBrush(cairo_t* cr, const HBRUSH__* brush) {
  if (!brush || brush->hollow)
    return false;
  SetSourceColor(cr, brush->color);
  return true;
}

// Adds an ellipse inscribed in the pixel box [l, r) x [t, b) through pixel
// centres.
void AddEllipsePath(cairo_t* cr, double l, double t, double r, double b) {
  double cx = (l + r) / 2.0, cy = (t + b) / 2.0;
  double rx = std::max(0.0, (r - l - 1) / 2.0), ry = std::max(0.0, (b - t - 1) / 2.0);
  cairo_new_path(cr);
  if (rx <= 0 || ry <= 0)
    return;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_close_path(cr);
}

void AddRoundRectPath(cairo_t* cr, double l, double t, double r, double b, double w, double h) {
  // Pixel-centre box.
  double x0 = l + 0.5, y0 = t + 0.5, x1 = r - 0.5, y1 = b - 0.5;
  double rx = std::min(std::abs(w) / 2.0, (x1 - x0) / 2.0);
  double ry = std::min(std::abs(h) / 2.0, (y1 - y0) / 2.0);
  cairo_new_path(cr);
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    return;
  }
  auto corner = [&](double cx, double cy, double a0) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, a0, a0 + M_PI / 2);
    cairo_restore(cr);
  };
  corner(x1 - rx, y0 + ry, -M_PI / 2);
  corner(x1 - rx, y1 - ry, 0);
  corner(x0 + rx, y1 - ry, M_PI / 2);
  corner(x0 + rx, y0 + ry, M_PI);
  cairo_close_path(cr);
}

void OutlinePath(cairo_t* cr, const HPEN__* pen) {
  if (IsNullPen(pen))
    return;
  SetSourceColor(cr, pen->color);
  cairo_set_line_width(cr, std::max(1, pen->width));
  const std::vector<int>* dash = IsWide(pen) ? nullptr : DashPattern(pen->style);
  if (dash) {
    std::vector<double> d(dash->begin(), dash->end());
    cairo_set_dash(cr, d.data(), static_cast<int>(d.size()), 0);
  }
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
}

cairo_surface_t* SourceSurface(HDC src) {
  return src ? src->Target() : nullptr;
}

// A surface over the same pixels that ignores alpha.
cairo_surface_t* OpaqueView(cairo_surface_t* s) {
  if (cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32)
    return cairo_surface_reference(s);
  cairo_surface_flush(s);
  return cairo_image_surface_create_for_data(
      cairo_image_surface_get_data(s), CAIRO_FORMAT_RGB24, cairo_image_surface_get_width(s),
      cairo_image_surface_get_height(s), cairo_image_surface_get_stride(s));
}

// Copies a surface region when source and destination are the same surface,
// so that overlapping copies read the original pixels.
cairo_surface_t* Snapshot(cairo_surface_t* s, int x, int y, int w, int h, int* ox, int* oy) {
  cairo_surface_t* copy = cairo_surface_create_similar_image(s, cairo_image_surface_get_format(s),
                                                             std::max(1, w), std::max(1, h));
  cairo_t* c = cairo_create(copy);
  cairo_set_source_surface(c, s, -x, -y);
  cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
  cairo_paint(c);
  cairo_destroy(c);
  *ox = x;
  *oy = y;
  return copy;
}

// |points| moved by the DC's origin into device coordinates.
std::vector<POINT> ToDevice(HDC hdc, const POINT* points, int count) {
  std::vector<POINT> dev(points, points + count);
  for (POINT& p : dev) {
    p.x += hdc->state.origin.x;
    p.y += hdc->state.origin.y;
  }
  return dev;
}

}  // namespace

BOOL MoveToEx(HDC hdc, int x, int y, POINT* old) {
  if (!hdc)
    return FALSE;
  if (old)
    *old = hdc->state.pos;
  hdc->state.pos = POINT{x, y};
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, POINT* out) {
  if (!hdc || !out)
    return FALSE;
  *out = hdc->state.pos;
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  if (!hdc)
    return FALSE;
  cairo_t* cr = hdc->Cairo();
  if (!cr)
    return FALSE;
  const POINT o = hdc->state.origin;
  POINT pts[2] = {{hdc->state.pos.x + o.x, hdc->state.pos.y + o.y}, {x + o.x, y + o.y}};
  const HPEN__* pen = hdc->state.pen;
  if (hdc->recording)
    gfx::internal::Record(hdc,
                          gfx::DcOp{gfx::DcOp::kLine, RECT{pts[0].x, pts[0].y, pts[1].x, pts[1].y},
                                    pen ? pen->color : 0});
  if (pen && !IsWide(pen) && (pen->style & PS_STYLE_MASK) == PS_SOLID &&
      (pts[0].x == pts[1].x || pts[0].y == pts[1].y)) {
    // Axis-aligned solid line: its pixels form one rectangle.
    int l = std::min(pts[0].x, pts[1].x), t = std::min(pts[0].y, pts[1].y);
    int r = std::max(pts[0].x, pts[1].x), b = std::max(pts[0].y, pts[1].y);
    if (pts[0].y == pts[1].y) {
      // Leaves out the end point: [start, end) whichever the direction.
      l = pts[0].x < pts[1].x ? pts[0].x : pts[1].x + 1;
      r = pts[0].x < pts[1].x ? pts[1].x : pts[0].x + 1;
      b = t + 1;
    } else {
      t = pts[0].y < pts[1].y ? pts[0].y : pts[1].y + 1;
      b = pts[0].y < pts[1].y ? pts[1].y : pts[0].y + 1;
      r = l + 1;
    }
    if ((r > l && b > t) && gfx::internal::FastFill(hdc, l, t, r - l, b - t, pen->color)) {
      hdc->state.pos = POINT{x, y};
      return TRUE;
    }
    if (r <= l || b <= t) {
      hdc->state.pos = POINT{x, y};
      return TRUE;
    }
  }
  StrokePolyline(hdc, cr, hdc->state.pen, pts, 2, false);
  hdc->state.pos = POINT{x, y};
  return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
  if (!hdc || !points || count < 2)
    return FALSE;
  cairo_t* cr = hdc->Cairo();
  if (!cr)
    return FALSE;
  std::vector<POINT> dev = ToDevice(hdc, points, count);
  StrokePolyline(hdc, cr, hdc->state.pen, dev.data(), count, false);
  return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
  if (!hdc || !points || count < 2)
    return FALSE;
  cairo_t* cr = hdc->Cairo();
  if (!cr)
    return FALSE;
  std::vector<POINT> dev = ToDevice(hdc, points, count);
  cairo_save(cr);
  if (FillWithBrush(cr, hdc->state.brush)) {
    cairo_new_path(cr);
    cairo_move_to(cr, dev[0].x + 0.5, dev[0].y + 0.5);
    for (int i = 1; i < count; ++i)
      cairo_line_to(cr, dev[i].x + 0.5, dev[i].y + 0.5);
    cairo_close_path(cr);
    cairo_set_fill_rule(
        cr, hdc->state.fill_mode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  StrokePolyline(hdc, cr, hdc->state.pen, dev.data(), count, true);
  return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  if (!hdc)
    return FALSE;
  cairo_t* cr = hdc->Cairo();
  if (!cr)
    return FALSE;
  int l = std::min(left, right) + hdc->state.origin.x;
  int r = std::max(left, right) + hdc->state.origin.x;
  int t = std::min(top, bottom) + hdc->state.origin.y;
  int b = std::max(top, bottom) + hdc->state.origin.y;
  const HPEN__* pen = hdc->state.pen;
  cairo_save(cr);
  if (FillWithBrush(cr, hdc->state.brush)) {
    // Without a pen GDI fills one pixel less on the right and bottom.
    if (IsNullPen(pen))
      cairo_rectangle(cr, l, t, r - l - 1, b - t - 1);
    else
      cairo_rectangle(cr, l, t, r - l, b - t);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  if (!IsNullPen(pen) && r - l >= 1 && b - t >= 1) {
    if (!IsWide(pen)) {
      POINT pts[4] = {{l, t}, {r - 1, t}, {r - 1, b - 1}, {l, b - 1}};
      if (r - l == 1 || b - t == 1) {
        cairo_save(cr);
        SetSourceColor(cr, pen->color);
        cairo_rectangle(cr, l, t, r - l, b - t);
        cairo_fill(cr);
        cairo_restore(cr);
      } else {
        StrokePolyline(hdc, cr, pen, pts, 4, true);
      }
    } else {
      // Wide pens draw their frame inside the rectangle.
      int w = std::min({pen->width, (r - l + 1) / 2, (b - t + 1) / 2});
      cairo_save(cr);
      SetSourceColor(cr, pen->color);
      cairo_rectangle(cr, l, t, r - l, b - t);
      if (r - l > 2 * w && b - t > 2 * w) {
        cairo_rectangle(cr, l + w, t + w, r - l - 2 * w, b - t - 2 * w);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
      }
      cairo_fill(cr);
      cairo_restore(cr);
    }
  }
  return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  if (!hdc)
    return FALSE;
  cairo_t* cr = hdc->Cairo();
  if (!cr)
    return FALSE;
  double l = std::min(left, right) + hdc->state.origin.x;
  double r = std::max(left, right) + hdc->state.origin.x;
  double t = std::min(top, bottom) + hdc->state.origin.y;
  double b = std::max(top, bottom) + hdc->state.origin.y;
  cairo_save(cr);
  if (FillWithBrush(cr, hdc->state.brush)) {
    AddEllipsePath(cr, l, t, r, b);
    cairo_fill(cr);
  }
  AddEllipsePath(cr, l, t, r, b);
  OutlinePath(cr, hdc->state.pen);
  cairo_restore(cr);
  return TRUE;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
  if (!hdc)
    return FALSE;
  cairo_t* cr = hdc->Cairo();
  if (!cr)
    return FALSE;
  double l = std::min(left, right) + hdc->state.origin.x;
  double r = std::max(left, right) + hdc->state.origin.x;
  double t = std::min(top, bottom) + hdc->state.origin.y;
  double b = std::max(top, bottom) + hdc->state.origin.y;
  cairo_save(cr);
  if (FillWithBrush(cr, hdc->state.brush)) {
    AddRoundRectPath(cr, l, t, r, b, width, height);
    cairo_fill(cr);
  }
  AddRoundRectPath(cr, l, t, r, b, width, height);
  OutlinePath(cr, hdc->state.pen);
  cairo_restore(cr);
  return TRUE;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  if (!hdc || !rect || !brush)
    return 0;
  cairo_t* cr = hdc->Cairo();
  if (!cr)
    return 0;
  if (brush->hollow || rect->right <= rect->left || rect->bottom <= rect->top)
    return 1;
  if (hdc->recording)
    gfx::internal::Record(hdc, gfx::DcOp{gfx::DcOp::kFillRect,
                                         gfx::internal::DeviceRect(hdc, rect->left, rect->top,
                                                                   rect->right, rect->bottom),
                                         brush->color});
  if (gfx::internal::FastFill(hdc, rect->left + hdc->state.origin.x,
                              rect->top + hdc->state.origin.y, rect->right - rect->left,
                              rect->bottom - rect->top, brush->color))
    return 1;
  cairo_save(cr);
  SetSourceColor(cr, brush->color);
  cairo_rectangle(cr, rect->left + hdc->state.origin.x, rect->top + hdc->state.origin.y,
                  rect->right - rect->left, rect->bottom - rect->top);
  cairo_fill(cr);
  cairo_restore(cr);
  return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  if (!hdc || !rect || !brush)
    return 0;
  cairo_t* cr = hdc->Cairo();
  if (!cr)
    return 0;
  if (hdc->recording)
    gfx::internal::Record(hdc, gfx::DcOp{gfx::DcOp::kFrameRect,
                                         gfx::internal::DeviceRect(hdc, rect->left, rect->top,
                                                                   rect->right, rect->bottom),
                                         brush->color});
  int l = rect->left + hdc->state.origin.x, t = rect->top + hdc->state.origin.y;
  int w = rect->right - rect->left, h = rect->bottom - rect->top;
  if (brush->hollow || w <= 0 || h <= 0)
    return 1;
  cairo_save(cr);
  SetSourceColor(cr, brush->color);
  cairo_rectangle(cr, l, t, w, h);
  if (w > 2 && h > 2) {
    cairo_rectangle(cr, l + 1, t + 1, w - 2, h - 2);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  }
  cairo_fill(cr);
  cairo_restore(cr);
  return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
  if (!hdc || !rect)
    return FALSE;
  cairo_t* cr = hdc->Cairo();
  if (!cr)
    return FALSE;
  if (hdc->recording)
    gfx::internal::Record(
        hdc, gfx::DcOp{gfx::DcOp::kInvert, gfx::internal::DeviceRect(hdc, rect->left, rect->top,
                                                                     rect->right, rect->bottom)});
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, rect->left + hdc->state.origin.x, rect->top + hdc->state.origin.y,
                  rect->right - rect->left, rect->bottom - rect->top);
  cairo_fill(cr);
  cairo_restore(cr);
  return TRUE;
}

namespace {

// The 32-bit word of pixel (x, y) (device coordinates) of an image target,
// or null outside the image or the DC's clip.
uint32_t* PixelAt(HDC hdc, int x, int y) {
  cairo_surface_t* s = hdc->Target();
  if (!s || cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE)
    return nullptr;
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  if (x < 0 || y < 0 || x >= w || y >= h)
    return nullptr;
  if (hdc->state.clip && !cairo_region_contains_point(hdc->state.clip, x, y))
    return nullptr;
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  return reinterpret_cast<uint32_t*>(data + y * cairo_image_surface_get_stride(s)) + x;
}

}  // namespace

COLORREF GetPixel(HDC hdc, int x, int y) {
  if (!hdc)
    return CLR_INVALID;
  uint32_t* p = PixelAt(hdc, x + hdc->state.origin.x, y + hdc->state.origin.y);
  if (!p)
    return CLR_INVALID;
  uint32_t v = *p;
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  if (!hdc)
    return CLR_INVALID;
  int dx = x + hdc->state.origin.x, dy = y + hdc->state.origin.y;
  uint32_t* p = PixelAt(hdc, dx, dy);
  if (!p)
    return CLR_INVALID;
  *p = 0xFF000000u | (static_cast<uint32_t>(GetRValue(color)) << 16) |
       (static_cast<uint32_t>(GetGValue(color)) << 8) | GetBValue(color);
  cairo_surface_mark_dirty_rectangle(hdc->Target(), dx, dy, 1, 1);
  return color & 0x00FFFFFF;
}

// ---------------------------------------------------------------------------
// Block transfers.

namespace {

// Paints |src| (device rect sx, sy, sw, sh) into |dest| (device rect x, y, w,
// h) with |op|, scaling as needed. |opaque| ignores source alpha.
bool Transfer(HDC dest,
              int x,
              int y,
              int w,
              int h,
              HDC src,
              int sx,
              int sy,
              int sw,
              int sh,
              cairo_operator_t op,
              double alpha,
              bool opaque,
              bool pad) {
  cairo_t* cr = dest->Cairo();
  cairo_surface_t* ss = SourceSurface(src);
  if (!cr || !ss)
    return false;
  cairo_surface_t* source = nullptr;
  int ox = 0, oy = 0;
  if (ss == dest->Target()) {
    source = Snapshot(ss, sx, sy, sw, sh, &ox, &oy);
  } else {
    source = opaque ? OpaqueView(ss) : cairo_surface_reference(ss);
  }
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  cairo_pattern_t* pat = cairo_pattern_create_for_surface(source);
  // Pattern space is source device space: map dest rect onto source rect.
  cairo_matrix_t m;
  double scale_x = static_cast<double>(sw) / w, scale_y = static_cast<double>(sh) / h;
  cairo_matrix_init_translate(&m, sx - ox, sy - oy);
  cairo_matrix_scale(&m, scale_x, scale_y);
  cairo_matrix_translate(&m, -x, -y);
  cairo_pattern_set_matrix(pat, &m);
  bool scaled = sw != w || sh != h;
  cairo_pattern_set_filter(pat, scaled && dest->state.stretch_mode == HALFTONE
                                    ? CAIRO_FILTER_GOOD
                                    : CAIRO_FILTER_NEAREST);
  cairo_pattern_set_extend(pat, pad ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
  cairo_set_source(cr, pat);
  cairo_set_operator(cr, op);
  if (alpha >= 1.0)
    cairo_paint(cr);
  else
    cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
  cairo_pattern_destroy(pat);
  cairo_surface_destroy(source);
  return true;
}

bool FillRop(HDC dest, int x, int y, int w, int h, DWORD rop) {
  cairo_t* cr = dest->Cairo();
  if (!cr)
    return false;
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  switch (rop) {
    case BLACKNESS:
      cairo_set_source_rgb(cr, 0, 0, 0);
      break;
    case WHITENESS:
      cairo_set_source_rgb(cr, 1, 1, 1);
      break;
    case DSTINVERT:
      cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
      cairo_set_source_rgb(cr, 1, 1, 1);
      break;
    case PATCOPY:
      if (!dest->state.brush || dest->state.brush->hollow) {
        cairo_restore(cr);
        return true;
      }
      SetSourceColor(cr, dest->state.brush->color);
      break;
  }
  cairo_fill(cr);
  cairo_restore(cr);
  return true;
}

// Copies device rectangle (sx, sy, w, h) of |src| to (x, y) of |dest| when
// both are the same 32-bit image surface (a picture moving parts of itself,
// as a list moves its rows), by moving its pixels row by row within the
// bounds and the clip: what Cairo's SOURCE copy writes, without the copy of
// the source rectangle Cairo takes first. The rows are taken in the order
// that reads each source row before it is written over, so an overlapping
// copy moves the original pixels. False (Cairo copies instead) for two
// surfaces (Cairo's copy between them is as fast), a source rectangle
// reaching past the surface or a clip of several rectangles.
bool FastSelfCopy(HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy) {
  cairo_surface_t* s = dest->Target();
  if (s != SourceSurface(src) || !gfx::internal::IsPlainPixelSurface(s))
    return false;
  const int sw = cairo_image_surface_get_width(s), sh = cairo_image_surface_get_height(s);
  if (sx < 0 || sy < 0 || sx + w > sw || sy + h > sh)
    return false;
  int l = std::max(x, 0), t = std::max(y, 0);
  int r = std::min(x + w, sw), b = std::min(y + h, sh);
  if (const cairo_region_t* clip = dest->state.clip) {
    const int parts = cairo_region_num_rectangles(clip);
    if (parts > 1)
      return false;
    if (parts == 0)
      return true;
    cairo_rectangle_int_t c;
    cairo_region_get_rectangle(clip, 0, &c);
    l = std::max(l, c.x);
    t = std::max(t, c.y);
    r = std::min(r, c.x + c.width);
    b = std::min(b, c.y + c.height);
  }
  if (l >= r || t >= b)
    return true;
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  const size_t bytes = static_cast<size_t>(r - l) * 4;
  const int from_x = sx + (l - x);
  const int from_y = sy + (t - y);
  const bool upward = from_y < t;  // Moving down: the bottom row first.
  for (int i = 0; i < b - t; ++i) {
    const int k = upward ? b - t - 1 - i : i;
    std::memmove(data + static_cast<ptrdiff_t>(t + k) * stride + l * 4,
                 data + static_cast<ptrdiff_t>(from_y + k) * stride + from_x * 4, bytes);
  }
  cairo_surface_mark_dirty_rectangle(s, l, t, r - l, b - t);
  return true;
}

// XOR of source into destination, on image surfaces of 32 bits.
bool XorTransfer(HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy) {
  cairo_surface_t* ds = dest->Target();
  cairo_surface_t* ss = SourceSurface(src);
  if (!ds || !ss || cairo_surface_get_type(ds) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_surface_get_type(ss) != CAIRO_SURFACE_TYPE_IMAGE)
    return false;
  cairo_surface_flush(ds);
  cairo_surface_flush(ss);
  int dw = cairo_image_surface_get_width(ds), dh = cairo_image_surface_get_height(ds);
  int swd = cairo_image_surface_get_width(ss), shd = cairo_image_surface_get_height(ss);
  unsigned char* dd = cairo_image_surface_get_data(ds);
  unsigned char* sd = cairo_image_surface_get_data(ss);
  int dstride = cairo_image_surface_get_stride(ds), sstride = cairo_image_surface_get_stride(ss);
  for (int j = 0; j < h; ++j) {
    int py = y + j, qy = sy + j;
    if (py < 0 || py >= dh || qy < 0 || qy >= shd)
      continue;
    for (int i = 0; i < w; ++i) {
      int px = x + i, qx = sx + i;
      if (px < 0 || px >= dw || qx < 0 || qx >= swd)
        continue;
      if (dest->state.clip && !cairo_region_contains_point(dest->state.clip, px, py))
        continue;
      auto* d = reinterpret_cast<uint32_t*>(dd + py * dstride) + px;
      auto* s = reinterpret_cast<uint32_t*>(sd + qy * sstride) + qx;
      *d = (*d ^ (*s & 0x00FFFFFFu)) | (*d & 0xFF000000u);
    }
  }
  cairo_surface_mark_dirty(ds);
  return true;
}

}  // namespace

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  if (!hdc || width <= 0 || height <= 0)
    return FALSE;
  if (rop != BLACKNESS && rop != WHITENESS && rop != DSTINVERT && rop != PATCOPY)
    return FALSE;
  if (hdc->recording) {
    gfx::DcOp op;
    op.kind = rop == DSTINVERT ? gfx::DcOp::kInvert : gfx::DcOp::kPatBlt;
    op.rect = gfx::internal::DeviceRect(hdc, x, y, x + width, y + height);
    op.rop = rop;
    gfx::internal::Record(hdc, std::move(op));
  }
  return FillRop(hdc, x + hdc->state.origin.x, y + hdc->state.origin.y, width, height, rop) ? TRUE
                                                                                            : FALSE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop) {
  if (!dest || width <= 0 || height <= 0)
    return FALSE;
  int dx = x + dest->state.origin.x, dy = y + dest->state.origin.y;
  if (dest->recording) {
    gfx::DcOp op;
    op.kind = gfx::DcOp::kBlt;
    op.rect = RECT{dx, dy, dx + width, dy + height};
    op.rop = rop;
    gfx::internal::Record(dest, std::move(op));
  }
  if (rop == BLACKNESS || rop == WHITENESS || rop == DSTINVERT || rop == PATCOPY)
    return FillRop(dest, dx, dy, width, height, rop);
  if (!src)
    return FALSE;
  int ssx = sx + src->state.origin.x, ssy = sy + src->state.origin.y;
  if (rop == SRCCOPY && FastSelfCopy(dest, dx, dy, width, height, src, ssx, ssy))
    return TRUE;
  if (rop == SRCCOPY)
    return Transfer(dest, dx, dy, width, height, src, ssx, ssy, width, height,
                    CAIRO_OPERATOR_SOURCE, 1.0, false, false);
  if (rop == SRCINVERT)
    return XorTransfer(dest, dx, dy, width, height, src, ssx, ssy);
  return FALSE;
}

BOOL StretchBlt(HDC dest,
                int x,
                int y,
                int width,
                int height,
                HDC src,
                int sx,
                int sy,
                int swidth,
                int sheight,
                DWORD rop) {
  if (!dest || !src || width <= 0 || height <= 0 || swidth <= 0 || sheight <= 0 || rop != SRCCOPY)
    return FALSE;
  return Transfer(dest, x + dest->state.origin.x, y + dest->state.origin.y, width, height, src,
                  sx + src->state.origin.x, sy + src->state.origin.y, swidth, sheight,
                  CAIRO_OPERATOR_SOURCE, 1.0, false, false);
}

BOOL AlphaBlend(HDC dest,
                int x,
                int y,
                int width,
                int height,
                HDC src,
                int sx,
                int sy,
                int swidth,
                int sheight,
                BLENDFUNCTION blend) {
  if (!dest || !src || width <= 0 || height <= 0 || swidth <= 0 || sheight <= 0 ||
      blend.BlendOp != AC_SRC_OVER)
    return FALSE;
  int ssx = sx + src->state.origin.x, ssy = sy + src->state.origin.y;
  if (ssx < 0 || ssy < 0 || ssx + swidth > src->TargetWidth() ||
      ssy + sheight > src->TargetHeight())
    return FALSE;
  if (dest->recording) {
    gfx::DcOp op;
    op.kind = gfx::DcOp::kAlphaBlend;
    op.rect = gfx::internal::DeviceRect(dest, x, y, x + width, y + height);
    op.alpha = blend.SourceConstantAlpha;
    gfx::internal::Record(dest, std::move(op));
  }
  if (blend.SourceConstantAlpha == 0)
    return TRUE;
  // The source rectangle is cut out so that stretching never samples
  // pixels outside it (nine-slice pieces stay separate).
  cairo_surface_t* ss = src->Target();
  cairo_surface_t* base =
      (blend.AlphaFormat & AC_SRC_ALPHA) ? cairo_surface_reference(ss) : OpaqueView(ss);
  cairo_surface_t* piece = cairo_surface_create_for_rectangle(base, ssx, ssy, swidth, sheight);
  cairo_t* cr = dest->Cairo();
  if (!cr) {
    cairo_surface_destroy(piece);
    cairo_surface_destroy(base);
    return FALSE;
  }
  int dx = x + dest->state.origin.x, dy = y + dest->state.origin.y;
  cairo_save(cr);
  cairo_rectangle(cr, dx, dy, width, height);
  cairo_clip(cr);
  cairo_pattern_t* pat = cairo_pattern_create_for_surface(piece);
  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, static_cast<double>(swidth) / width,
                          static_cast<double>(sheight) / height);
  cairo_matrix_translate(&m, -dx, -dy);
  cairo_pattern_set_matrix(pat, &m);
  bool scaled = swidth != width || sheight != height;
  cairo_pattern_set_filter(pat, scaled && dest->state.stretch_mode == HALFTONE
                                    ? CAIRO_FILTER_GOOD
                                    : CAIRO_FILTER_NEAREST);
  cairo_pattern_set_extend(pat, CAIRO_EXTEND_PAD);
  cairo_set_source(cr, pat);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_paint_with_alpha(cr, blend.SourceConstantAlpha / 255.0);
  cairo_restore(cr);
  cairo_pattern_destroy(pat);
  cairo_surface_destroy(piece);
  cairo_surface_destroy(base);
  return TRUE;
}
