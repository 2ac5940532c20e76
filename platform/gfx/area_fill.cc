// The area under a chart line (area_fill.h): exact coverage per pixel
// column, blended with the gradient's colour of each row.
#include "platform/gfx/area_fill.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/gfx/internal/gdi_internal.h"

namespace gfx {
namespace {

// Cairo's (pixman's) arithmetic on four 8-bit channels at once: x * a / 255
// rounded.
inline uint32_t MulChannels(uint32_t x, uint32_t a) {
  uint32_t t = (x & 0xff00ffu) * a + 0x800080u;
  t = ((t + ((t >> 8) & 0xff00ffu)) >> 8) & 0xff00ffu;
  x = ((x >> 8) & 0xff00ffu) * a + 0x800080u;
  x = (x + ((x >> 8) & 0xff00ffu)) & 0xff00ff00u;
  return x | t;
}

// |src| (premultiplied) over |dst|. Every channel of dst * (255 - alpha)
// is at most 255 - alpha and every channel of src at most alpha, so the
// saturating sum Cairo takes is the plain sum here.
inline uint32_t Over(uint32_t dst, uint32_t src) {
  return MulChannels(dst, 255 - (src >> 24)) + src;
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

// Per-thread rows of the column being summed and the masks of the block
// of columns waiting to be blended.
struct Scratch {
  std::vector<double> partial;   // Coverage of the rows a piece crosses.
  std::vector<double> below;     // Width added from this row down.
  std::vector<uint32_t> colour;  // The gradient's premultiplied colour.
  std::vector<uint8_t> masks;    // kBlock bytes per row.
};

// Columns are blended in blocks of this many (one cache line of a row).
constexpr int kBlock = 16;
// The tallest figure drawn here, in rows.
constexpr int kMaxRows = 1 << 15;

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

inline uint8_t MaskOf(double coverage) {
  return static_cast<uint8_t>(std::clamp(coverage, 0.0, 1.0) * 255 + 0.5);
}

#if defined(__SSE2__)
// Pixels p[0..3] with masks m[0..3]: colour * mask over the pixel, in
// 16-bit lanes with Cairo's rounding.
inline void OverFour(uint32_t* p, const uint8_t* m, __m128i colour16) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i half = _mm_set1_epi16(0x80);
  const __m128i full = _mm_set1_epi16(0xff);
  auto mul = [&](__m128i x, __m128i a) {
    x = _mm_add_epi16(_mm_mullo_epi16(x, a), half);
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
  };
  uint32_t four;
  std::memcpy(&four, m, 4);
  __m128i masks = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(four)), zero);
  masks = _mm_unpacklo_epi16(masks, masks);  // m0 m0 m1 m1 m2 m2 m3 m3
  const __m128i m01 = _mm_unpacklo_epi32(masks, masks), m23 = _mm_unpackhi_epi32(masks, masks);
  const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  auto two = [&](__m128i dst, __m128i mask) {
    const __m128i src = mul(colour16, mask);
    __m128i alpha = _mm_shufflelo_epi16(src, _MM_SHUFFLE(3, 3, 3, 3));
    alpha = _mm_shufflehi_epi16(alpha, _MM_SHUFFLE(3, 3, 3, 3));
    return _mm_add_epi16(mul(dst, _mm_sub_epi16(full, alpha)), src);
  };
  const __m128i lo = two(_mm_unpacklo_epi8(d, zero), m01);
  const __m128i hi = two(_mm_unpackhi_epi8(d, zero), m23);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(lo, hi));
}
#endif

// Sums the line's pieces column by column into a block's masks (a row of
// kBlock bytes per pixel row), then blends the block row by row: a walk
// down one column would touch a new cache line on every row.
class AreaColumns {
 public:
  AreaColumns(Scratch* s,
              int row0,
              int baseline_row,
              double baseline,
              int clip_left,
              int clip_right)
      : s_(s),
        row0_(row0),
        rb_(baseline_row),
        baseline_(baseline),
        clip_left_(clip_left),
        clip_right_(clip_right) {
    const size_t rows = static_cast<size_t>(rb_ - row0_ + 2);
    s_->partial.assign(rows, 0.0);
    s_->below.assign(rows, 0.0);
    s_->masks.assign(rows * kBlock, 0);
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

  // Ends column |x| (x >= 0); the block before it is blended into the
  // target's rows [clip_top, clip_bottom) when x starts another.
  void EndColumn(unsigned char* data, int stride, int x, int clip_top, int clip_bottom) {
    if (block_ != x / kBlock) {
      Blend(data, stride, clip_top, clip_bottom);
      block_ = x / kBlock;
    }
    if (width_ > 0) {
      uint8_t* m = s_->masks.data() + x % kBlock;
      const int end = std::min(last_partial_ + 1, rb_);
      // The baseline's row is covered down to the baseline only.
      const double cut = (rb_ + 1 - baseline_) * width_;
      double running = 0;
      for (int r = top_; r <= end; ++r) {
        const size_t i = static_cast<size_t>(r - row0_);
        running += s_->below[i];
        m[i * kBlock] = MaskOf(s_->partial[i] + running - (r == rb_ ? cut : 0.0));
      }
      for (int r = top_; r <= last_partial_ + 1; ++r) {
        const size_t i = static_cast<size_t>(r - row0_);
        s_->partial[i] = 0;
        s_->below[i] = 0;
      }
      // Below the line the column is covered by its whole width.
      const uint8_t inside = MaskOf(width_);
      for (int r = end + 1; r < rb_; ++r)
        m[static_cast<size_t>(r - row0_) * kBlock] = inside;
      if (end < rb_)
        m[static_cast<size_t>(rb_ - row0_) * kBlock] = MaskOf(width_ - cut);
      block_top_ = std::min(block_top_, top_);
    }
    top_ = INT32_MAX;
    last_partial_ = INT32_MIN;
    width_ = 0;
  }

  // Blends the block waiting and clears its masks.
  void Blend(unsigned char* data, int stride, int clip_top, int clip_bottom) {
    if (block_top_ == INT32_MAX)
      return;
    const int x0 = block_ * kBlock;
    const int left = std::max(x0, clip_left_), right = std::min(x0 + kBlock, clip_right_);
    const bool whole = left == x0 && right == x0 + kBlock;
    const int from = std::max(block_top_, clip_top), to = std::min(rb_ + 1, clip_bottom);
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = _mm_set1_epi8(static_cast<char>(0xff));
    const __m128i half = _mm_set1_epi16(0x80);
#endif
    for (int r = from; r < to; ++r) {
      auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(r) * stride);
      // Every row lies on another page, which the hardware does not fetch
      // ahead; the rows some way down are asked for early.
      if (r + kPrefetchRows < to)
        __builtin_prefetch(row + static_cast<ptrdiff_t>(kPrefetchRows) * stride / 4 + x0, 1);
      const uint8_t* m = s_->masks.data() + static_cast<size_t>(r - row0_) * kBlock;
      const uint32_t colour = s_->colour[static_cast<size_t>(r - row0_)];
#if defined(__SSE2__)
      if (whole) {
        const __m128i mv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m));
        const int none = _mm_movemask_epi8(_mm_cmpeq_epi8(mv, zero));
        if (none == 0xffff)
          continue;
        uint32_t* p = row + x0;
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(mv, ones)) == 0xffff) {
          // Covered whole: the row's colour over sixteen pixels.
          const __m128i ia = _mm_set1_epi16(static_cast<int16_t>(255 - (colour >> 24)));
          const __m128i c4 = _mm_set1_epi32(static_cast<int>(colour));
          for (int k = 0; k < kBlock; k += 4) {
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
            auto mul = [&](__m128i x) {
              x = _mm_add_epi16(_mm_mullo_epi16(x, ia), half);
              return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
            };
            const __m128i lo = mul(_mm_unpacklo_epi8(d, zero));
            const __m128i hi = mul(_mm_unpackhi_epi8(d, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + k),
                             _mm_add_epi8(_mm_packus_epi16(lo, hi), c4));
          }
          continue;
        }
        const __m128i colour16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(colour)), zero);
        for (int k = 0; k < kBlock; k += 4)
          if ((none >> k & 0xf) != 0xf)
            OverFour(p + k, m + k, colour16);
        continue;
      }
#endif
      for (int x = left; x < right; ++x) {
        const uint32_t a = m[x - x0];
        if (a != 0)
          row[x] = Over(row[x], a == 255 ? colour : MulChannels(colour, a));
      }
    }
    std::fill(s_->masks.begin() + static_cast<ptrdiff_t>(block_top_ - row0_) * kBlock,
              s_->masks.begin() + static_cast<ptrdiff_t>(rb_ - row0_ + 1) * kBlock, 0);
    block_top_ = INT32_MAX;
  }

 private:
  static constexpr int kPrefetchRows = 12;

  Scratch* s_;
  int row0_, rb_;
  double baseline_;
  int clip_left_, clip_right_;
  int top_ = INT32_MAX, last_partial_ = INT32_MIN;
  double width_ = 0;
  int block_ = INT32_MIN;  // the block whose masks are waiting
  int block_top_ = INT32_MAX;
};

// The gradient's premultiplied colour at the centres of rows [row0, row1],
// as Cairo's linear gradient gives it: alpha and colour interpolated apart,
// the colour then multiplied by the alpha.
void GradientRows(const AreaGradient& g,
                  double top,
                  int row0,
                  int row1,
                  std::vector<uint32_t>* out) {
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
  gfx::internal::DirectPixels direct;
  if (!gfx::internal::DirectPixelsOf(dc, &direct)) {
    FillThroughGraphics(dc, points, baseline, gradient);
    return;
  }
  cairo_surface_t* s = direct.surface;
  const int clip_left = direct.box.left, clip_top = direct.box.top;
  const int clip_right = direct.box.right, clip_bottom = direct.box.bottom;
  if (clip_left >= clip_right || clip_top >= clip_bottom)
    return;
  // Device coordinates: GDI+ puts pixel centres on whole numbers.
  const double ox = dc->state.origin.x + 0.5, oy = dc->state.origin.y + 0.5;
  const double base = baseline + oy;
  double top_y = base;
  for (size_t i = 0; i < points.size(); ++i) {
    const double x = points[i].X, y = points[i].Y;
    if (!std::isfinite(x) || !std::isfinite(y) || y > baseline || (i > 0 && x < points[i - 1].X)) {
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
  // The scratch rows span the figure's height; a figure far taller than
  // any surface is Cairo's.
  if (rb - row0 > kMaxRows) {
    FillThroughGraphics(dc, points, baseline, gradient);
    return;
  }
  if (col0 >= col1 || clip_top >= clip_bottom || row0 >= clip_bottom || rb < clip_top)
    return;

  thread_local Scratch scratch;
  GradientRows(gradient, gradient.rect.Y + oy, row0, rb, &scratch.colour);
  AreaColumns columns(&scratch, row0, rb, base, clip_left, clip_right);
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
          columns.EndColumn(data, stride, column, clip_top, clip_bottom);
        column = k;
      }
      columns.AddPiece(p1 - p0, ya + (p0 - xa) * slope, ya + (p1 - xa) * slope);
    }
  }
  if (column != INT32_MIN)
    columns.EndColumn(data, stride, column, clip_top, clip_bottom);
  columns.Blend(data, stride, clip_top, clip_bottom);
  cairo_surface_mark_dirty_rectangle(s, col0, std::max(clip_top, row0), col1 - col0,
                                     std::min(clip_bottom, rb + 1) - std::max(clip_top, row0));
}

bool BlendSolidRect(HDC dc, const RECT& rect, Gdiplus::ARGB argb) {
  if (!dc || dc->recording)
    return false;
  cairo_surface_t* s = dc->Target();
  if (!gfx::internal::IsPlainPixelSurface(s))
    return false;
  const uint32_t a = argb >> 24;
  if (a == 0)
    return true;
  // Cairo's solid colour: each channel times alpha as a 16-bit value
  // (rounded), of which the compositor takes the high byte.
  auto premultiplied = [a](uint32_t c) {
    const double v = (c / 255.0) * (a / 255.0);
    return static_cast<uint32_t>(v * 65535.0 + 0.5) >> 8;
  };
  const uint32_t alpha16 = static_cast<uint32_t>((a / 255.0) * 65535.0 + 0.5) >> 8;
  const uint32_t source = (alpha16 << 24) | (premultiplied((argb >> 16) & 0xff) << 16) |
                          (premultiplied((argb >> 8) & 0xff) << 8) | premultiplied(argb & 0xff);
  const uint32_t keep = 255 - alpha16;
  const int sw = cairo_image_surface_get_width(s), sh = cairo_image_surface_get_height(s);
  const POINT o = dc->state.origin;
  const int x0 = rect.left + o.x, y0 = rect.top + o.y, x1 = rect.right + o.x,
            y1 = rect.bottom + o.y;
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  auto blend = [&](int l, int t, int r, int b) {
    l = std::max(l, 0);
    t = std::max(t, 0);
    r = std::min(r, sw);
    b = std::min(b, sh);
    if (l >= r || t >= b)
      return;
    for (int row = t; row < b; ++row) {
      uint32_t* p = reinterpret_cast<uint32_t*>(data + row * stride) + l;
      const int n = r - l;
      int k = 0;
#if defined(__SSE2__)
      // Four pixels at a time: the channels as 16-bit lanes, the product
      // rounded and divided by 255 as (t + 0x80) * 0x101 >> 16.
      const __m128i zero = _mm_setzero_si128();
      const __m128i factor = _mm_set1_epi16(static_cast<int16_t>(keep));
      const __m128i round = _mm_set1_epi16(0x80);
      const __m128i spread = _mm_set1_epi16(0x0101);
      const __m128i add = _mm_set1_epi32(static_cast<int>(source));
      for (; k + 4 <= n; k += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
        __m128i lo = _mm_unpacklo_epi8(d, zero);
        __m128i hi = _mm_unpackhi_epi8(d, zero);
        lo = _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(lo, factor), round), spread);
        hi = _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(hi, factor), round), spread);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + k),
                         _mm_add_epi8(_mm_packus_epi16(lo, hi), add));
      }
#endif
      for (; k < n; ++k) {
        // Over: the source plus each channel of the pixel times (255 -
        // source alpha) divided by 255 with rounding, two channels at a
        // time, as the compositor computes it (premultiplied: no carry).
        const uint32_t d = p[k];
        uint32_t rb = (d & 0x00FF00FFu) * keep + 0x00800080u;
        rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
        uint32_t ag = ((d >> 8) & 0x00FF00FFu) * keep + 0x00800080u;
        ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
        p[k] = (rb | ag) + source;
      }
    }
    cairo_surface_mark_dirty_rectangle(s, l, t, r - l, b - t);
  };
  if (!dc->state.clip) {
    blend(x0, y0, x1, y1);
    return true;
  }
  const int n = cairo_region_num_rectangles(dc->state.clip);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t c;
    cairo_region_get_rectangle(dc->state.clip, i, &c);
    blend(std::max(x0, c.x), std::max(y0, c.y), std::min(x1, c.x + c.width),
          std::min(y1, c.y + c.height));
  }
  return true;
}

}  // namespace gfx
