#include "platform/gfx/candle_painter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/gfx/internal/gdi_internal.h"
#include "platform/gfx/internal/pixel_math.h"
#include "platform/gfx/internal/thin_line.h"

namespace gfx {

namespace {

uint64_t Mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h * 0xff51afd7ed558ccdull;
}

uint64_t FloatBits(float f) {
  uint32_t u = 0;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// The rows a 1-pixel LineTo from (x, from) to (x, to) fills: [*top, *bottom).
void WickRows(int from, int to, int* top, int* bottom) {
  if (from < to) {
    *top = from;
    *bottom = to;
  } else if (from > to) {
    *top = to + 1;
    *bottom = from + 1;
  } else {
    *top = *bottom = from;
  }
}

// Columns on either side of a segment that its anti-aliased edge may reach.
int LineReach(float width) {
  return static_cast<int>(std::ceil(width / 2)) + 1;
}

}  // namespace

CandlePainter::CandlePainter() = default;

CandlePainter::~CandlePainter() {
  DeleteObject(background_);
  DeleteObject(rise_);
  DeleteObject(fall_);
}

void CandlePainter::EnsureBrushes(const CandleStyle& style) {
  if (background_ && style == style_)
    return;
  DeleteObject(background_);
  DeleteObject(rise_);
  DeleteObject(fall_);
  style_ = style;
  background_ = CreateSolidBrush(style.background);
  rise_ = CreateSolidBrush(style.rise);
  fall_ = CreateSolidBrush(style.fall);
}

void CandlePainter::Digest(const RECT& area,
                           std::span<const CandleBar> bars,
                           std::span<const CandleLine> lines,
                           std::vector<uint64_t>* out) const {
  const int width = area.right - area.left;
  out->assign(static_cast<size_t>(width), 0x84222325cbf29ce4ull);
  uint64_t* const digest = out->data();
  // A column's digest takes each (already mixed) value in order by one
  // multiply, which keeps the order of what lands on the column.
  auto fold = [](uint64_t h, uint64_t v) { return (h ^ v) * 0x9fb21c651e98df25ull; };
  const int body = std::max(1, style_.body_width);
  for (const CandleBar& b : bars) {
    const uint64_t v = Mix(Mix(b.rising ? 0x2545f4914f6cdd1dull : 0x6a09e667f3bcc909ull,
                               (static_cast<uint64_t>(static_cast<uint32_t>(b.high)) << 32) |
                                   static_cast<uint32_t>(b.low)),
                           (static_cast<uint64_t>(static_cast<uint32_t>(b.body_top)) << 32) |
                               static_cast<uint32_t>(b.body_bottom));
    const int c0 = std::max(b.x - static_cast<int>(area.left), 0);
    const int c1 = std::min(b.x - static_cast<int>(area.left) + body, width);
    for (int c = c0; c < c1; ++c)
      digest[c] = fold(digest[c], v);
  }
  for (size_t l = 0; l < lines.size(); ++l) {
    const CandleLine& line = lines[l];
    const int reach = LineReach(line.width);
    const uint64_t tag = Mix(l, (static_cast<uint64_t>(line.color) << 32) | FloatBits(line.width));
    for (size_t i = 0; i + 1 < line.points.size(); ++i) {
      const Gdiplus::PointF& a = line.points[i];
      const Gdiplus::PointF& b = line.points[i + 1];
      const uint64_t v = Mix(Mix(tag, (FloatBits(a.X) << 32) | FloatBits(a.Y)),
                             (FloatBits(b.X) << 32) | FloatBits(b.Y));
      const float lo = std::min(a.X, b.X), hi = std::max(a.X, b.X);
      if (!(lo == lo) || !(hi == hi))
        continue;  // NaN: the line layer draws nothing of it either.
      const int c0 = std::max(internal::FloorIntNear(std::max(lo, -1e6f)) - reach,
                              static_cast<int>(area.left));
      const int c1 = std::min(internal::FloorIntNear(std::min(hi, 1e6f)) + reach,
                              static_cast<int>(area.right) - 1);
      for (int c = c0; c <= c1; ++c)
        digest[c - area.left] = fold(digest[c - area.left], v);
    }
  }
}

void CandlePainter::PaintRun(HDC dc,
                             const RECT& area,
                             Run run,
                             std::span<const CandleBar> bars,
                             std::span<const CandleLine> lines) {
  const int left = area.left + run.left, right = area.left + run.right;
  const RECT fill{left, area.top, right, area.bottom};
  // A vertical run of one colour, clipped to the area's rows.
  auto column = [&](int x, int top, int bottom, HBRUSH brush) {
    top = std::max(top, static_cast<int>(area.top));
    bottom = std::min(bottom, static_cast<int>(area.bottom));
    if (x < left || x >= right || top >= bottom)
      return;
    const RECT r{x, top, x + 1, bottom};
    FillRect(dc, &r, brush);
  };
  if (style_.body_width <= 1) {
    // The candles of a column as runs: consecutive candles of one colour
    // on one column whose rows touch are filled at once.
    spans_.clear();
    Span pending{0, 0, 0, false};
    bool have = false;
    auto add = [&](int x, int top, int bottom, bool rising) {
      top = std::max(top, static_cast<int>(area.top));
      bottom = std::min(bottom, static_cast<int>(area.bottom));
      if (top >= bottom)
        return;
      if (have && pending.rising == rising && pending.x == x && top <= pending.bottom &&
          bottom >= pending.top) {
        pending.top = std::min(pending.top, top);
        pending.bottom = std::max(pending.bottom, bottom);
        return;
      }
      if (have)
        spans_.push_back(pending);
      pending = Span{x, top, bottom, rising};
      have = true;
    };
    for (const CandleBar& b : bars) {
      if (b.x < left || b.x >= right)
        continue;
      int top = 0, bottom = 0;
      WickRows(b.high, b.low, &top, &bottom);
      add(b.x, top, bottom, b.rising);
      add(b.x, b.body_top, b.body_bottom, b.rising);
    }
    if (have)
      spans_.push_back(pending);
    DropHiddenRows();
    // The lines are drawn band by band right after the candles of the
    // band's rows when the rasteriser takes them all (the picture is the
    // same; the rows are still in the cache).
    const size_t prepared = lines.empty() ? 0 : PrepareLines(dc, area, left, right, lines);
    if (prepared && FillDirect(dc, fill, std::span(rasters_.data(), prepared)))
      return;
    if (!FillDirect(dc, fill, {})) {
      FillRect(dc, &fill, background_);
      for (const Span& sp : spans_)
        column(sp.x, sp.top, sp.bottom, sp.rising ? rise_ : fall_);
    }
  } else {
    FillRect(dc, &fill, background_);
    const int w = style_.body_width;
    for (const CandleBar& b : bars) {
      if (b.x + w <= left || b.x >= right)
        continue;
      HBRUSH brush = b.rising ? rise_ : fall_;
      int top = 0, bottom = 0;
      WickRows(b.high, b.low, &top, &bottom);
      column(b.x + w / 2, top, bottom, brush);
      const RECT body{std::max(b.x, left), std::max(b.body_top, static_cast<int>(area.top)),
                      std::min(b.x + w, right),
                      std::min(b.body_bottom, static_cast<int>(area.bottom))};
      if (body.left < body.right && body.top < body.bottom)
        FillRect(dc, &body, brush);
    }
  }
  if (lines.empty())
    return;
  Gdiplus::Graphics g(dc);
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  g.SetClip(Gdiplus::Rect(left, area.top, right - left, area.bottom - area.top));
  for (const CandleLine& line : lines) {
    size_t first = 0, last = 0;
    if (!LinePoints(area, left, right, line, &first, &last))
      continue;
    Gdiplus::Pen pen(Gdiplus::Color(line.color), line.width);
    g.DrawLines(&pen, line.points.data() + first, static_cast<INT>(last - first + 1));
  }
}

void CandlePainter::DropHiddenRows() {
  // A column's consecutive runs, from the last back: each keeps only the
  // rows no later run of the column covers (|covered_|, disjoint and
  // sorted by top). Every pixel keeps the colour of the last run over it.
  resolved_.clear();
  const size_t n = spans_.size();
  for (size_t i = 0; i < n;) {
    size_t j = i + 1;
    while (j < n && spans_[j].x == spans_[i].x)
      ++j;
    if (j - i == 1) {
      resolved_.push_back(spans_[i]);
      i = j;
      continue;
    }
    covered_.clear();
    for (size_t s = j; s-- > i;) {
      const Span& sp = spans_[s];
      int row = sp.top;
      size_t at = 0;  // The first covered interval ending after sp.top.
      while (at < covered_.size() && covered_[at].second < sp.top)
        ++at;
      for (size_t c = at; c < covered_.size() && row < sp.bottom; ++c) {
        if (covered_[c].first >= sp.bottom)
          break;
        if (covered_[c].first > row)
          resolved_.push_back(Span{sp.x, row, covered_[c].first, sp.rising});
        row = std::max(row, covered_[c].second);
      }
      if (row < sp.bottom)
        resolved_.push_back(Span{sp.x, row, sp.bottom, sp.rising});
      // Adds [top, bottom) to the covered rows, joining the intervals it
      // touches (those from |at| on that start at or before its bottom).
      size_t end = at;
      int top = sp.top, bottom = sp.bottom;
      while (end < covered_.size() && covered_[end].first <= bottom) {
        top = std::min(top, covered_[end].first);
        bottom = std::max(bottom, covered_[end].second);
        ++end;
      }
      covered_.erase(covered_.begin() + static_cast<ptrdiff_t>(at),
                     covered_.begin() + static_cast<ptrdiff_t>(end));
      covered_.insert(covered_.begin() + static_cast<ptrdiff_t>(at), {top, bottom});
    }
    i = j;
  }
  spans_.swap(resolved_);
}

bool CandlePainter::LinePoints(const RECT& area,
                               int left,
                               int right,
                               const CandleLine& line,
                               size_t* first,
                               size_t* last) {
  if (line.points.size() < 2)
    return false;
  *first = 0;
  *last = line.points.size() - 1;
  if (left == area.left && right == area.right)
    return true;
  // The points whose segments reach the run, found by x (which never
  // decreases along the line).
  const float reach = static_cast<float>(LineReach(line.width) + 1);
  auto lo =
      std::lower_bound(line.points.begin(), line.points.end(), static_cast<float>(left) - reach,
                       [](const Gdiplus::PointF& p, float x) { return p.X < x; });
  auto hi =
      std::upper_bound(line.points.begin(), line.points.end(), static_cast<float>(right) + reach,
                       [](float x, const Gdiplus::PointF& p) { return x < p.X; });
  *first = static_cast<size_t>(lo - line.points.begin());
  *first = *first > 0 ? *first - 1 : 0;
  *last = std::min(static_cast<size_t>(hi - line.points.begin()), line.points.size() - 1);
  return *last > *first;
}

size_t CandlePainter::PrepareLines(HDC dc,
                                   const RECT& area,
                                   int left,
                                   int right,
                                   std::span<const CandleLine> lines) {
  Gdiplus::Graphics g(dc);
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  g.SetClip(Gdiplus::Rect(left, area.top, right - left, area.bottom - area.top));
  if (rasters_.size() < lines.size())
    rasters_.resize(lines.size());
  size_t n = 0;
  for (const CandleLine& line : lines) {
    size_t first = 0, last = 0;
    if (!LinePoints(area, left, right, line, &first, &last))
      continue;
    Gdiplus::Pen pen(Gdiplus::Color(line.color), line.width);
    if (!g.PrepareThinLines(&pen, line.points.data() + first, static_cast<INT>(last - first + 1),
                            &rasters_[n]))
      return 0;
    ++n;
  }
  // No line reaches the run: nothing to interleave, the plain fill serves.
  return n;
}

namespace {

uint32_t Pixel(COLORREF c) {
  return 0xff000000u | (static_cast<uint32_t>(GetRValue(c)) << 16) |
         (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

// Sets |n| pixels from |p| on to |value|. On x86-64 a long row goes by the
// string store, which writes whole cache lines without reading them first:
// about twice as fast as a loop of vector stores on a frame much larger
// than the cache. Its start-up costs more than a few pixels' stores, so
// the narrow rows of a live frame's repaint take the loop.
constexpr size_t kStringFillPixels = 256;
inline void FillPixels(uint32_t* p, size_t n, uint32_t value) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  if (n >= kStringFillPixels) {
    asm volatile("rep stosl" : "+D"(p), "+c"(n) : "a"(value) : "memory");
    return;
  }
#endif
  std::fill(p, p + n, value);
}

}  // namespace

bool CandlePainter::FillDirect(HDC dc,
                               const RECT& fill,
                               std::span<internal::ThinPolylineRaster> lines) {
  // Straight into the pixels of a 32-bit image target without a clip of
  // several rectangles: the background and the candles' runs band by band
  // of rows, so that a band stays in the cache while its candles are drawn
  // over it (a column written down the whole screen touches a new cache
  // line on every row). Other targets and recording DCs go through FillRect.
  internal::DirectPixels direct;
  if (!internal::DirectPixelsOf(dc, &direct))
    return false;
  cairo_surface_t* s = direct.surface;
  const POINT o = dc->state.origin;
  const int l = std::max<int>(fill.left + o.x, direct.box.left);
  const int t = std::max<int>(fill.top + o.y, direct.box.top);
  const int r = std::min<int>(fill.right + o.x, direct.box.right);
  const int b = std::min<int>(fill.bottom + o.y, direct.box.bottom);
  cairo_surface_flush(s);
  // The lines in their order, each band of a line once the candles and
  // the earlier lines are drawn on all of its rows.
  auto draw_lines = [&](int rows_done) {
    int limit = rows_done;
    for (internal::ThinPolylineRaster& line : lines) {
      while (!line.done() && line.band_bottom() <= limit)
        line.DrawBand();
      if (!line.done())
        limit = std::min(limit, line.next_row());
    }
  };
  if (l >= r || t >= b) {
    draw_lines(INT_MAX);
    return true;
  }
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  const uint32_t back = Pixel(style_.background), rise = Pixel(style_.rise),
                 fall = Pixel(style_.fall);
  constexpr int kBand = 32;
  // The runs of each band, in their order (a pixel under two runs takes
  // the later one's colour, as before): band k's are
  // band_spans_[band_first_[k] .. band_first_[k + 1]).
  const int bands = (b - t + kBand - 1) / kBand;
  band_first_.assign(static_cast<size_t>(bands) + 1, 0);
  auto band_range = [&](const Span& sp, int* k0, int* k1) {
    const int x = sp.x + o.x;
    const int y0 = std::max(sp.top + o.y, t), y1 = std::min(sp.bottom + o.y, b);
    if (x < l || x >= r || y0 >= y1)
      return false;
    *k0 = (y0 - t) / kBand;
    *k1 = (y1 - 1 - t) / kBand;
    return true;
  };
  for (const Span& sp : spans_) {
    int k0, k1;
    if (band_range(sp, &k0, &k1))
      for (int k = k0; k <= k1; ++k)
        ++band_first_[static_cast<size_t>(k) + 1];
  }
  for (int k = 0; k < bands; ++k)
    band_first_[static_cast<size_t>(k) + 1] += band_first_[static_cast<size_t>(k)];
  band_spans_.resize(band_first_.back());
  band_next_.assign(band_first_.begin(), band_first_.end() - 1);
  for (uint32_t i = 0; i < spans_.size(); ++i) {
    int k0, k1;
    if (band_range(spans_[i], &k0, &k1))
      for (int k = k0; k <= k1; ++k)
        band_spans_[band_next_[static_cast<size_t>(k)]++] = i;
  }
  for (int band = t, k = 0; band < b; band += kBand, ++k) {
    const int band_end = std::min(b, band + kBand);
    for (int y = band; y < band_end; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
      FillPixels(row + l, static_cast<size_t>(r - l), back);
    }
    for (uint32_t i = band_first_[static_cast<size_t>(k)];
         i < band_first_[static_cast<size_t>(k) + 1]; ++i) {
      const Span& sp = spans_[band_spans_[i]];
      const int x = sp.x + o.x;
      const int y0 = std::max(sp.top + o.y, band), y1 = std::min(sp.bottom + o.y, band_end);
      if (x < l || x >= r || y0 >= y1)
        continue;
      const uint32_t value = sp.rising ? rise : fall;
      unsigned char* p = data + static_cast<ptrdiff_t>(y0) * stride + x * 4;
      for (int y = y0; y < y1; ++y, p += stride)
        *reinterpret_cast<uint32_t*>(p) = value;
    }
    draw_lines(band_end == b ? INT_MAX : band_end);
  }
  draw_lines(INT_MAX);
  cairo_surface_mark_dirty_rectangle(s, l, t, r - l, b - t);
  for (internal::ThinPolylineRaster& line : lines)
    if (line.right() > line.left() && line.bottom() > line.top())
      cairo_surface_mark_dirty_rectangle(s, line.left(), line.top(), line.right() - line.left(),
                                         line.bottom() - line.top());
  return true;
}

void CandlePainter::Paint(HDC dc,
                          const RECT& area,
                          std::span<const CandleBar> bars,
                          std::span<const CandleLine> lines,
                          const CandleStyle& style) {
  repainted_columns_ = 0;
  const int width = area.right - area.left;
  if (!dc || width <= 0 || area.bottom <= area.top)
    return;
  const bool same = last_dc_ == dc && std::memcmp(&last_area_, &area, sizeof area) == 0 &&
                    background_ && style == style_;
  EnsureBrushes(style);
  if (!same) {
    PaintRun(dc, area, Run{0, width}, bars, lines);
    repainted_columns_ = width;
    kept_bars_.assign(bars.begin(), bars.end());
    kept_points_.clear();
    for (const CandleLine& line : lines)
      kept_points_.insert(kept_points_.end(), line.points.begin(), line.points.end());
    kept_lines_.assign(lines.begin(), lines.end());
    size_t at = 0;
    for (CandleLine& line : kept_lines_) {
      const size_t n = line.points.size();
      line.points = std::span<const Gdiplus::PointF>(kept_points_.data() + at, n);
      at += n;
    }
    digest_deferred_ = true;
  } else {
    if (digest_deferred_) {
      Digest(area, kept_bars_, kept_lines_, &digest_);
      digest_deferred_ = false;
    }
    Digest(area, bars, lines, &next_digest_);
    // Changed columns, joined into runs across short unchanged gaps (one
    // fill and one clipped line drawing per run).
    constexpr int kJoinGap = 8;
    int c = 0;
    while (c < width) {
      if (next_digest_[static_cast<size_t>(c)] == digest_[static_cast<size_t>(c)]) {
        ++c;
        continue;
      }
      int end = c + 1, gap = 0;
      for (int k = end; k < width && gap <= kJoinGap; ++k) {
        if (next_digest_[static_cast<size_t>(k)] != digest_[static_cast<size_t>(k)]) {
          end = k + 1;
          gap = 0;
        } else {
          ++gap;
        }
      }
      PaintRun(dc, area, Run{c, end}, bars, lines);
      repainted_columns_ += end - c;
      c = end;
    }
    digest_.swap(next_digest_);
  }
  last_dc_ = dc;
  last_area_ = area;
}

}  // namespace gfx
