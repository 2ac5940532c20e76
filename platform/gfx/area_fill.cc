// The area under a chart line (area_fill.h): exact coverage per pixel
// column, blended with the gradient's colour of each row.
#include "platform/gfx/area_fill.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/gfx/internal/gdi_internal.h"

namespace gfx {
namespace {

// Cairo's (pixman's) arithmetic on four 8-bit channels at once: x * a / 255
// rounded, and a saturating sum.
inline uint32_t MulChannels(uint32_t x, uint32_t a) {
  uint32_t t = (x & 0xff00ffu) * a + 0x800080u;
  t = ((t + ((t >> 8) & 0xff00ffu)) >> 8) & 0xff00ffu;
  x = ((x >> 8) & 0xff00ffu) * a + 0x800080u;
  x = (x + ((x >> 8) & 0xff00ffu)) & 0xff00ff00u;
  return x | t;
}

inline uint32_t AddChannels(uint32_t x, uint32_t y) {
  uint32_t lo = (x & 0xff00ffu) + (y & 0xff00ffu);
  lo |= 0x1000100u - ((lo >> 8) & 0xff00ffu);
  uint32_t hi = ((x >> 8) & 0xff00ffu) + ((y >> 8) & 0xff00ffu);
  hi |= 0x1000100u - ((hi >> 8) & 0xff00ffu);
  return (lo & 0xff00ffu) | ((hi & 0xff00ffu) << 8);
}

// |src| (premultiplied) over |dst|.
inline uint32_t Over(uint32_t dst, uint32_t src) {
  return AddChannels(MulChannels(dst, 255 - (src >> 24)), src);
}

void FillThroughGraphics(HDC dc,
                         std::span<const Gdiplus::PointF> points,
                         float baseline,
                         const AreaGradient& gradient) {
  const Gdiplus::PointF& first = points.front();
  const Gdiplus::PointF& last = points.back();
  Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
  path.AddLines(points.data(), static_cast<INT>(points.size()));
  path.AddLine(last.X, last.Y, last.X, baseline);
  path.AddLine(last.X, baseline, first.X, baseline);
  path.AddLine(first.X, baseline, first.X, first.Y);
  path.CloseFigure();
  Gdiplus::LinearGradientBrush brush(gradient.rect, Gdiplus::Color(gradient.top),
                                     Gdiplus::Color(gradient.bottom),
                                     Gdiplus::LinearGradientModeVertical);
  brush.SetWrapMode(Gdiplus::WrapModeTile);
  Gdiplus::Graphics g(dc);
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  g.FillPath(&brush, &path);
}

// Per-thread rows of the column being summed.
struct Scratch {
  std::vector<double> partial;  // Coverage of the rows a piece crosses.
  std::vector<double> below;    // Width added from this row down.
  std::vector<uint32_t> colour;  // The gradient's premultiplied colour.
};

// The part of row r's pixel, [r, r + 1], below y, integrated over y from
// r - infinity: y - r above the row, the area of the unit ramp in it, 1/2
// below it (only differences of two values are used).
inline double RampIntegral(double y, int r) {
  const double u = y - r;
  if (u <= 0)
    return u;
  if (u >= 1)
    return 0.5;
  return u - u * u / 2;
}

class AreaColumns {
 public:
  AreaColumns(Scratch* s, int row0, int baseline_row, double baseline)
      : s_(s), row0_(row0), rb_(baseline_row), baseline_(baseline) {
    const size_t rows = static_cast<size_t>(rb_ - row0_ + 2);
    s_->partial.assign(rows, 0.0);
    s_->below.assign(rows, 0.0);
  }

  // The piece of the line over [x, x + w] of the current column, from y1
  // to y2 (both at or above the baseline).
  void AddPiece(double w, double y1, double y2) {
    // (Interpolated ends may stray by a rounding error.)
    y1 = std::clamp(y1, static_cast<double>(row0_), baseline_);
    y2 = std::clamp(y2, static_cast<double>(row0_), baseline_);
    const double lo = std::min(y1, y2), hi = std::max(y1, y2);
    const int r0 = static_cast<int>(std::floor(lo)), r1 = static_cast<int>(std::floor(hi));
    const double span = hi - lo;
    for (int r = r0; r <= r1; ++r) {
      double c;
      if (span > 1e-9)
        c = w * (RampIntegral(hi, r) - RampIntegral(lo, r)) / span;
      else
        c = w * std::clamp(r + 1 - lo, 0.0, 1.0);
      s_->partial[static_cast<size_t>(r - row0_)] += c;
    }
    s_->below[static_cast<size_t>(r1 + 1 - row0_)] += w;
    top_ = std::min(top_, r0);
    last_partial_ = std::max(last_partial_, r1);
    width_ += w;
  }

  // Blends the current column |x| into the target's rows [clip_top,
  // clip_bottom) and starts the next.
  void Flush(unsigned char* data, int stride, int x, int clip_top, int clip_bottom) {
    if (width_ <= 0) {
      Reset();
      return;
    }
    unsigned char* column = data + static_cast<ptrdiff_t>(x) * 4;
    auto blend = [&](int r, double coverage) {
      if (r < clip_top || r >= clip_bottom)
        return;
      const int m = static_cast<int>(std::clamp(coverage, 0.0, 1.0) * 255 + 0.5);
      if (m == 0)
        return;
      uint32_t src = s_->colour[static_cast<size_t>(r - row0_)];
      if (m != 255)
        src = MulChannels(src, static_cast<uint32_t>(m));
      auto* p = reinterpret_cast<uint32_t*>(column + static_cast<ptrdiff_t>(r) * stride);
      *p = Over(*p, src);
    };
    // The baseline's row is covered down to the baseline only.
    const double cut = (rb_ + 1 - baseline_) * width_;
    const int end = std::min(last_partial_ + 1, rb_);
    double running = 0;
    for (int r = top_; r <= end; ++r) {
      const size_t i = static_cast<size_t>(r - row0_);
      running += s_->below[i];
      blend(r, s_->partial[i] + running - (r == rb_ ? cut : 0.0));
    }
    for (int r = top_; r <= last_partial_ + 1; ++r) {
      const size_t i = static_cast<size_t>(r - row0_);
      s_->partial[i] = 0;
      s_->below[i] = 0;
    }
    // Below the line the column is covered by its whole width.
    const int m = static_cast<int>(std::clamp(width_, 0.0, 1.0) * 255 + 0.5);
    const int from = std::max(end + 1, clip_top), to = std::min(rb_, clip_bottom);
    if (m > 0 && from < to) {
      unsigned char* p = column + static_cast<ptrdiff_t>(from) * stride;
      const uint32_t* colour = s_->colour.data() + (from - row0_);
      if (m == 255) {
        for (int r = from; r < to; ++r, p += stride, ++colour) {
          auto* px = reinterpret_cast<uint32_t*>(p);
          *px = Over(*px, *colour);
        }
      } else {
        for (int r = from; r < to; ++r, p += stride, ++colour) {
          auto* px = reinterpret_cast<uint32_t*>(p);
          *px = Over(*px, MulChannels(*colour, static_cast<uint32_t>(m)));
        }
      }
    }
    if (end < rb_)
      blend(rb_, width_ - cut);
    Reset();
  }

 private:
  void Reset() {
    top_ = INT32_MAX;
    last_partial_ = INT32_MIN;
    width_ = 0;
  }

  Scratch* s_;
  int row0_, rb_;
  double baseline_;
  int top_ = INT32_MAX, last_partial_ = INT32_MIN;
  double width_ = 0;
};

// The gradient's premultiplied colour at the centres of rows [row0, row1],
// as Cairo's linear gradient gives it: alpha and colour interpolated apart,
// the colour then multiplied by the alpha.
void GradientRows(const AreaGradient& g, double top, int row0, int row1, std::vector<uint32_t>* out) {
  out->resize(static_cast<size_t>(row1 - row0 + 1));
  auto channels = [](Gdiplus::ARGB c, double* a, double* r, double* gr, double* b) {
    *a = ((c >> 24) & 0xff) / 255.0;
    *r = ((c >> 16) & 0xff) / 255.0;
    *gr = ((c >> 8) & 0xff) / 255.0;
    *b = (c & 0xff) / 255.0;
  };
  double a0, r0, g0, b0, a1, r1, g1, b1;
  channels(g.top, &a0, &r0, &g0, &b0);
  channels(g.bottom, &a1, &r1, &g1, &b1);
  // A gradient without area paints its first colour.
  const bool flat = !(g.rect.Width * g.rect.Height != 0);
  auto byte = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 1.0) * 255 + 0.5); };
  for (int row = row0; row <= row1; ++row) {
    double t = 0;
    if (!flat) {
      // Tiled outside the rectangle. (Cairo's rounding puts a row centre
      // that lies exactly on the edge of a tile outside it on either side,
      // depending on the fill's box; the rectangle's own edges keep their
      // colours here.)
      t = (row + 0.5 - top) / g.rect.Height;
      if (t < 0 || t > 1)
        t -= std::floor(t);
    }
    const double a = a0 + (a1 - a0) * t;
    const double r = a * (r0 + (r1 - r0) * t);
    const double gr = a * (g0 + (g1 - g0) * t);
    const double b = a * (b0 + (b1 - b0) * t);
    (*out)[static_cast<size_t>(row - row0)] =
        (byte(a) << 24) | (byte(r) << 16) | (byte(gr) << 8) | byte(b);
  }
}

}  // namespace

void FillAreaUnderLine(HDC dc,
                       std::span<const Gdiplus::PointF> points,
                       float baseline,
                       const AreaGradient& gradient) {
  if (!dc || points.size() < 2)
    return;
  cairo_surface_t* s = dc->Target();
  if (dc->recording || !s || cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE) {
    FillThroughGraphics(dc, points, baseline, gradient);
    return;
  }
  const cairo_format_t format = cairo_image_surface_get_format(s);
  if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) {
    FillThroughGraphics(dc, points, baseline, gradient);
    return;
  }
  int clip_left = 0, clip_top = 0;
  int clip_right = cairo_image_surface_get_width(s), clip_bottom = cairo_image_surface_get_height(s);
  if (dc->state.clip) {
    const int n = cairo_region_num_rectangles(dc->state.clip);
    if (n == 0)
      return;
    if (n > 1) {
      FillThroughGraphics(dc, points, baseline, gradient);
      return;
    }
    cairo_rectangle_int_t c;
    cairo_region_get_rectangle(dc->state.clip, 0, &c);
    clip_left = std::max(clip_left, c.x);
    clip_top = std::max(clip_top, c.y);
    clip_right = std::min(clip_right, c.x + c.width);
    clip_bottom = std::min(clip_bottom, c.y + c.height);
  }
  // Device coordinates: GDI+ puts pixel centres on whole numbers.
  const double ox = dc->state.origin.x + 0.5, oy = dc->state.origin.y + 0.5;
  const double base = baseline + oy;
  double top_y = base;
  for (size_t i = 0; i < points.size(); ++i) {
    const double x = points[i].X, y = points[i].Y;
    if (!std::isfinite(x) || !std::isfinite(y) || y > baseline ||
        (i > 0 && x < points[i - 1].X)) {
      FillThroughGraphics(dc, points, baseline, gradient);
      return;
    }
    top_y = std::min(top_y, y + oy);
  }
  if (!std::isfinite(base) || std::fabs(base) > 1e7 || std::fabs(top_y) > 1e7 ||
      std::fabs(points.front().X) > 1e7 || std::fabs(points.back().X) > 1e7) {
    FillThroughGraphics(dc, points, baseline, gradient);
    return;
  }
  const double x_first = points.front().X + ox, x_last = points.back().X + ox;
  const int col0 = std::max(clip_left, static_cast<int>(std::floor(x_first)));
  const int col1 = std::min(clip_right, static_cast<int>(std::ceil(x_last)));
  const int row0 = static_cast<int>(std::floor(top_y));
  const int rb = static_cast<int>(std::floor(base));
  if (col0 >= col1 || clip_top >= clip_bottom || row0 >= clip_bottom || rb < clip_top)
    return;

  thread_local Scratch scratch;
  GradientRows(gradient, gradient.rect.Y + oy, row0, rb, &scratch.colour);
  AreaColumns columns(&scratch, row0, rb, base);
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  int column = INT32_MIN;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const double xa = points[i].X + ox, xb = points[i + 1].X + ox;
    if (xb <= xa || xb <= col0)
      continue;
    if (xa >= col1)
      break;
    const double ya = points[i].Y + oy, yb = points[i + 1].Y + oy;
    const double slope = (yb - ya) / (xb - xa);
    const int k0 = std::max(col0, static_cast<int>(std::floor(xa)));
    const int k1 = std::min(col1 - 1, static_cast<int>(std::ceil(xb)) - 1);
    for (int k = k0; k <= k1; ++k) {
      const double p0 = std::max<double>(xa, k), p1 = std::min<double>(xb, k + 1);
      if (p1 <= p0)
        continue;
      if (k != column) {
        if (column != INT32_MIN)
          columns.Flush(data, stride, column, clip_top, clip_bottom);
        column = k;
      }
      columns.AddPiece(p1 - p0, ya + (p0 - xa) * slope, ya + (p1 - xa) * slope);
    }
  }
  if (column != INT32_MIN)
    columns.Flush(data, stride, column, clip_top, clip_bottom);
  cairo_surface_mark_dirty_rectangle(s, col0, std::max(clip_top, row0), col1 - col0,
                                     std::min(clip_bottom, rb + 1) - std::max(clip_top, row0));
}

}  // namespace gfx
