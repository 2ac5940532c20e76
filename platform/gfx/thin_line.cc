// Anti-aliased thin polylines straight into image surface pixels.
#include "platform/gfx/internal/thin_line.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gfx/internal/pixel_math.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gfx::internal {

namespace {

// Coverage samples per pixel: a rank-1 lattice of 32 points, every sample
// on its own row and column of a 32 x 32 grid, so that horizontal and
// vertical edges get 32 levels too.
constexpr int kSamples = 32;
constexpr int kLatticeStep = 13;
// Half-plane masks are tabulated for kAngles directions and offsets from
// -kReach to kReach (beyond, a pixel is wholly on one side) in steps of
// 1 / kOffsetScale pixel.
constexpr int kAngles = 256;
constexpr double kReach = 0.75;
constexpr int kOffsetScale = 32;
constexpr int kOffsets = static_cast<int>(2 * kReach * kOffsetScale) + 1;

double SampleX(int k) {
  return (k + 0.5) / kSamples - 0.5;
}
double SampleY(int k) {
  return ((k * kLatticeStep) % kSamples + 0.5) / kSamples - 0.5;
}

// Masks of the samples q (relative to the pixel centre) with
// n·q <= offset, n at angle index a.
struct HalfPlaneTable {
  uint32_t mask[kAngles][kOffsets];
  HalfPlaneTable() {
    for (int a = 0; a < kAngles; ++a) {
      double th = 2 * M_PI * a / kAngles, nx = std::cos(th), ny = std::sin(th);
      for (int o = 0; o < kOffsets; ++o) {
        double off = static_cast<double>(o) / kOffsetScale - kReach;
        uint32_t m = 0;
        for (int k = 0; k < kSamples; ++k)
          if (nx * SampleX(k) + ny * SampleY(k) <= off)
            m |= 1u << k;
        mask[a][o] = m;
      }
    }
  }
};

const HalfPlaneTable& Table() {
  static const HalfPlaneTable table;
  return table;
}

int AngleIndex(double nx, double ny) {
  double a = std::atan2(ny, nx) * kAngles / (2 * M_PI);
  int i = static_cast<int>(std::lround(a)) % kAngles;
  return i < 0 ? i + kAngles : i;
}

// Samples of the pixel with n·q <= offset, for n's row of the table.
// The table's first offset covers no sample and its last all of them, so
// clamping stands for the pixels wholly on one side (without branches,
// which mispredict from pixel to pixel).
inline uint32_t HalfPlane(const uint32_t* row, double offset) {
  double o = std::min(std::max(offset, -kReach), kReach);
  return row[static_cast<int>((o + kReach) * kOffsetScale + 0.5)];
}

// The samples covered in every pixel of a band of the clip rectangle and
// a flag per kChunk pixels of a row that holds any. Kept all zero between
// bands, so a band only clears what it drew. Overlapping parts of the line
// cover the same samples, so a pixel is covered by their union, as in a
// stroke. The clip is drawn in bands of kBand rows so that the mask stays
// in the processor's cache and the surface is visited row after row.
constexpr int kBand = ThinPolylineRaster::kBand;
constexpr int kChunk = 16;

struct Mask {
  std::vector<uint32_t> cov;
  std::vector<uint8_t> dirty;
  int width = 0, height = 0, chunks = 0;

  void Prepare(int w, int h) {
    width = w;
    height = h;
    chunks = (w + kChunk - 1) / kChunk;
    size_t need = static_cast<size_t>(w) * static_cast<size_t>(h);
    if (cov.size() < need)
      cov.assign(need, 0);
    size_t need_flags = static_cast<size_t>(chunks) * static_cast<size_t>(h);
    if (dirty.size() < need_flags)
      dirty.assign(need_flags, 0);
  }
  uint32_t* Cell(int x, int y) {
    return &cov[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
  // Flags the pixels [x0, x1] of row y as drawn.
  void Touch(int x0, int x1, int y) {
    uint8_t* f = &dirty[static_cast<size_t>(y) * static_cast<size_t>(chunks)];
    for (int c = x0 / kChunk; c <= x1 / kChunk; ++c)
      f[c] = 1;
  }
  void Add(int x, int y, uint32_t samples) {
    *Cell(x, y) |= samples;
    Touch(x, x, y);
  }
};

Mask& ThreadMask() {
  thread_local Mask mask;
  return mask;
}

inline uint32_t PopCount(uint32_t v) {
  v = v - ((v >> 1) & 0x55555555u);
  v = (v & 0x33333333u) + ((v >> 2) & 0x33333333u);
  return (((v + (v >> 4)) & 0x0f0f0f0fu) * 0x01010101u) >> 24;
}

// A segment is its band cut at each end by a line through an anchor point:
// inside is where cut0·(q - anchor0) >= 0 and cut1·(q - anchor1) <= 0.
struct Segment {
  double x0, y0;  // Start.
  double dx, dy;  // Unit direction.
  double len;
  double cut0x, cut0y, anchor0x, anchor0y;  // Start cut (unit normal).
  double cut1x, cut1y, anchor1x, anchor1y;  // End cut.
  double reach0, reach1;                    // How far the shape runs past each end point.
  // The half-plane rows of the band's two sides and the two cuts, looked
  // up once (every band the segment crosses uses them).
  const uint32_t* left_row = nullptr;
  const uint32_t* right_row = nullptr;
  const uint32_t* start_row = nullptr;
  const uint32_t* end_row = nullptr;
};

void LookUpRows(Segment* sg) {
  const HalfPlaneTable& table = Table();
  // Normal (-dy, dx) and its opposite bound the band; the cuts bound the
  // ends.
  sg->left_row = table.mask[AngleIndex(-sg->dy, sg->dx)];
  sg->right_row = table.mask[AngleIndex(sg->dy, -sg->dx)];
  sg->start_row = table.mask[AngleIndex(-sg->cut0x, -sg->cut0y)];
  sg->end_row = table.mask[AngleIndex(sg->cut1x, sg->cut1y)];
}

// Adds the samples |sg| (band of half width |hw|) covers to the mask,
// whose pixel (0, 0) is device pixel (ox, oy).
void AddSegment(Mask& m, const Segment& sg, double hw, int ox, int oy) {
  const double qx0 = sg.x0 - sg.reach0 * sg.dx, qy0 = sg.y0 - sg.reach0 * sg.dy;
  const double qx1 = sg.x0 + (sg.len + sg.reach1) * sg.dx,
               qy1 = sg.y0 + (sg.len + sg.reach1) * sg.dy;
  const double margin = hw + 1.0;
  const double lo_x = std::min(qx0, qx1) - margin, hi_x = std::max(qx0, qx1) + margin;
  const double lo_y = std::min(qy0, qy1) - margin, hi_y = std::max(qy0, qy1) + margin;
  if (hi_x < ox || hi_y < oy || lo_x > ox + m.width || lo_y > oy + m.height)
    return;
  const uint32_t* left = sg.left_row;
  const uint32_t* right = sg.right_row;
  const uint32_t* start = sg.start_row;
  const uint32_t* end = sg.end_row;
  const double reach = hw + kReach;  // Band distance where coverage ends.
  // Marks the pixels [i0, i1] of a row (or of a column when |columns|)
  // whose centres are at across distance s0 + k * ds; (cx, cy) is the first
  // centre and (step_x, step_y) the step between them. False when the run
  // lies beyond an end and so covers nothing.
  auto cover_run = [&](int i0, int i1, double s0, double ds, double cx, double cy, double step_x,
                       double step_y, uint32_t* cell, ptrdiff_t cell_step) {
    double c0 = sg.cut0x * (cx - sg.anchor0x) + sg.cut0y * (cy - sg.anchor0y);
    double c1 = sg.cut1x * (sg.anchor1x - cx) + sg.cut1y * (sg.anchor1y - cy);
    const double dc0 = sg.cut0x * step_x + sg.cut0y * step_y;
    const double dc1 = -(sg.cut1x * step_x + sg.cut1y * step_y);
    const int n = i1 - i0;
    // Wholly beyond one of the cuts (by more than the summing of the steps
    // can move them): every pixel's end mask is empty, nothing to add.
    constexpr double kBeyond = -kReach - 1e-9;
    if (std::max(c0, c0 + n * dc0) < kBeyond || std::max(c1, c1 + n * dc1) < kBeyond)
      return false;
    if (std::min(c0, c0 + n * dc0) >= kReach && std::min(c1, c1 + n * dc1) >= kReach) {
      // Away from the ends: only the band bounds the run.
      for (int k = 0; k <= n; ++k) {
        double sv = s0 + k * ds;
        *cell |= HalfPlane(left, hw - sv) & HalfPlane(right, hw + sv);
        cell += cell_step;
      }
      return true;
    }
    for (int k = 0; k <= n; ++k) {
      double sv = s0 + k * ds;
      *cell |= HalfPlane(left, hw - sv) & HalfPlane(right, hw + sv) & HalfPlane(start, c0) &
               HalfPlane(end, c1);
      c0 += dc0;
      c1 += dc1;
      cell += cell_step;
    }
    return true;
  };
  if (std::fabs(sg.dy) >= std::fabs(sg.dx)) {
    // Steep: a few pixels per row.
    const double slope = sg.dx / sg.dy, r = reach / std::fabs(sg.dy);
    double row_lo = lo_y, row_hi = hi_y;
    int j0 = std::max(oy, FloorInt((row_lo)));
    int j1 = std::min(oy + m.height - 1, FloorInt((row_hi)));
    for (int j = j0; j <= j1; ++j) {
      double ry = j + 0.5 - sg.y0;
      double xl = sg.x0 + ry * slope;
      int i0 = std::max(ox, CeilInt((xl - r - 0.5)));
      int i1 = std::min(ox + m.width - 1, FloorInt((xl + r - 0.5)));
      if (i0 > i1)
        continue;
      double rx = i0 + 0.5 - sg.x0;
      const size_t row = static_cast<size_t>(j - oy);
      if (cover_run(i0, i1, sg.dx * ry - sg.dy * rx, -sg.dy, i0 + 0.5, j + 0.5, 1, 0,
                    m.Cell(i0 - ox, static_cast<int>(row)), 1))
        m.Touch(i0 - ox, i1 - ox, static_cast<int>(row));
    }
  } else {
    int i0 = std::max(ox, FloorInt((lo_x)));
    int i1 = std::min(ox + m.width - 1, FloorInt((hi_x)));
    const double slope = sg.dy / sg.dx, r = reach / std::fabs(sg.dx);
    for (int i = i0; i <= i1; ++i) {
      double rx = i + 0.5 - sg.x0;
      double yl = sg.y0 + rx * slope;
      int j0 = std::max(oy, CeilInt((yl - r - 0.5)));
      int j1 = std::min(oy + m.height - 1, FloorInt((yl + r - 0.5)));
      if (j0 > j1)
        continue;
      double ry = j0 + 0.5 - sg.y0;
      if (!cover_run(j0, j1, sg.dx * ry - sg.dy * rx, sg.dx, i + 0.5, j0 + 0.5, 0, 1,
                     m.Cell(i - ox, j0 - oy), m.width))
        continue;
      for (int j = j0; j <= j1; ++j)
        m.Touch(i - ox, i - ox, j - oy);
    }
  }
}

// A round cap: the disc of radius |hw| around (cx, cy).
void AddDisc(Mask& m, double cx, double cy, double hw, int ox, int oy) {
  int i0 = std::max(ox, FloorInt(cx - hw));
  int i1 = std::min(ox + m.width - 1, FloorInt(cx + hw));
  int j0 = std::max(oy, FloorInt(cy - hw));
  int j1 = std::min(oy + m.height - 1, FloorInt(cy + hw));
  const double r2 = hw * hw;
  for (int j = j0; j <= j1; ++j)
    for (int i = i0; i <= i1; ++i) {
      uint32_t in = 0;
      for (int k = 0; k < kSamples; ++k) {
        double px = i + 0.5 + SampleX(k) - cx, py = j + 0.5 + SampleY(k) - cy;
        if (px * px + py * py <= r2)
          in |= 1u << k;
      }
      if (in)
        m.Add(i - ox, j - oy, in);
    }
}

// The opaque colour (its red-blue and alpha-green halves, |src_rb| and
// |src_ag|) over the premultiplied pixel |d| at coverage |a| of 255.
inline uint32_t Blend(uint32_t d, uint32_t src_rb, uint32_t src_ag, uint32_t a) {
  const uint32_t ia = 255 - a;
  uint32_t rb = src_rb * a + (d & 0x00ff00ffu) * ia + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
  uint32_t ag = src_ag * a + ((d >> 8) & 0x00ff00ffu) * ia + 0x00800080u;
  ag = (ag + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
  return rb | ag;
}

// Blends the colour through the mask, whose pixel (0, 0) is device pixel
// (ox, oy), into the surface and clears the mask. A flagged chunk of a
// dense chart line holds a few covered pixels among empty ones, which are
// passed over four at a time.
void Composite(Mask& m, const ThinLineTarget& t, int ox, int oy, uint32_t rgb) {
  const uint32_t src = 0xff000000u | (rgb & 0x00ffffffu);
  const uint32_t src_rb = src & 0x00ff00ffu, src_ag = (src >> 8) & 0x00ff00ffu;
  for (int y = 0; y < m.height; ++y) {
    uint8_t* flags = &m.dirty[static_cast<size_t>(y) * static_cast<size_t>(m.chunks)];
    uint32_t* row = m.Cell(0, y);
    auto* px = reinterpret_cast<uint32_t*>(t.data + static_cast<ptrdiff_t>(y + oy) * t.stride) + ox;
    for (int c = 0; c < m.chunks; ++c) {
      if (!flags[c])
        continue;
      flags[c] = 0;
      const int x_end = std::min(m.width, (c + 1) * kChunk);
      int x = c * kChunk;
      while (x < x_end) {
        if (x + 4 <= x_end) {
          uint64_t a, b;
          std::memcpy(&a, row + x, sizeof a);
          std::memcpy(&b, row + x + 2, sizeof b);
          if ((a | b) == 0) {
            x += 4;
            continue;
          }
        }
        const uint32_t samples = row[x];
        if (!samples) {
          ++x;
          continue;
        }
        row[x] = 0;
        if (samples == ~0u) {
          px[x] = src;
          ++x;
          continue;
        }
        px[x] = Blend(px[x], src_rb, src_ag, (PopCount(samples) * 255 + kSamples / 2) / kSamples);
        ++x;
      }
    }
  }
}

// Dense x-monotone lines (a chart's curve: thousands of points whose x
// never goes back, a few per pixel column) are drawn from vertical slices
// instead. Every pixel column has kSlices sample columns; at each, every
// piece of the stroke (each segment's flat-ended band, each join's
// triangle, miter kite or disc, the caps) is convex and so covers one
// interval of y, computed in a few flops. A sample column keeps the union
// of its pieces' intervals as up to two disjoint intervals (the centre
// line is continuous and never goes back in x, so the pieces at one x
// overlap; a miter's tip reaching into a column the line crosses
// elsewhere is the second); a third is joined to the nearer. A pixel's
// coverage is the mean over its sample columns of the length of their
// intervals inside the pixel's row: exact vertically (flat lines get
// exact edges), kSlices levels across. Only the rows a column's intervals
// reach are visited.
constexpr int kSlices = 8;
// A line takes the slices when its points' x never decreases (or never
// increases), it has at least kDenseMinPoints points and on average at
// least one segment per kDenseColumns pixel columns of its x span. A chart
// curve of several points per column reaches here thinned to about one
// point per two columns (straight runs dropped, see Graphics::DrawLines);
// the sampled masks spend thousands of instructions on every segment and
// band it crosses, the slices a few per sample column. Short and sparse
// lines keep the masks.
constexpr size_t kDenseMinPoints = 16;
constexpr double kDenseColumns = 4;
// Edges closer than this to vertical bound no y; the piece's x extent
// stands for them.
constexpr double kVerticalEdge = 1e-9;
// The empty interval of a sample column.
constexpr float kNoTop = 3e38f, kNoBottom = -3e38f;

// One bound of a convex piece: y = y0 + slope * (x - x0).
struct EdgeLine {
  double x0, y0, slope;
  double At(double x) const { return y0 + slope * (x - x0); }
};

struct Slices {
  // A sample column's two disjoint intervals (empty: top > bottom), side
  // by side so that merging a piece into it touches one cache line.
  struct Sample {
    float t0, b0, t1, b1;
  };
  int base = 0;                 // Device column of sample column 0's pixel.
  int columns = 0;              // Pixel columns held.
  double y_min = 0, y_max = 0;  // Intervals are clamped to these rows.
  // All empty while |clean|: the reader empties each column once it has
  // taken it (see Take), so a line of the same width or narrower needs no
  // pass of its own to clear them.
  std::vector<Sample> samples;
  bool clean = false;

  void Reset(int first_column, int column_count, double lo, double hi) {
    base = first_column;
    columns = column_count;
    y_min = lo;
    y_max = hi;
    const size_t n = static_cast<size_t>(column_count) * kSlices;
    if (!clean || samples.size() < n)
      samples.assign(std::max(n, samples.size()), Sample{kNoTop, kNoBottom, kNoTop, kNoBottom});
    clean = false;
  }
  // Empties pixel column |c|'s sample columns; once every column is taken,
  // the caller marks them clean.
  void Take(int c) {
    Sample* m = samples.data() + static_cast<size_t>(c) * kSlices;
    for (int s = 0; s < kSlices; ++s)
      m[s] = Sample{kNoTop, kNoBottom, kNoTop, kNoBottom};
  }
  // The sample columns whose x lies in [x0, x1]: [*s0, *s1].
  bool Range(double x0, double x1, int* s0, int* s1) const {
    const int last = columns * kSlices - 1;
    *s0 = std::max(0, CeilInt((x0 - base) * kSlices - 0.5));
    *s1 = std::min(last, FloorInt((x1 - base) * kSlices - 0.5));
    return *s0 <= *s1;
  }
  double SampleX(int s) const { return base + (s + 0.5) / kSlices; }
  void Merge(int s, double lo_d, double hi_d) {
    lo_d = std::max(lo_d, y_min);
    hi_d = std::min(hi_d, y_max);
    if (!(lo_d < hi_d))
      return;
    Join(samples[static_cast<size_t>(s)], static_cast<float>(lo_d), static_cast<float>(hi_d));
  }
  // Adds [lo, hi] (lo < hi) to the sample column's union.
  static void Join(Sample& m, float lo, float hi) {
    float &t0 = m.t0, &b0 = m.b0, &t1 = m.t1, &b1 = m.b1;
    if (t1 > b1) {
      // One interval or none so far (nearly always).
      if (t0 > b0) {
        t0 = lo;
        b0 = hi;
      } else if (lo <= b0 && hi >= t0) {
        t0 = std::min(t0, lo);
        b0 = std::max(b0, hi);
      } else {
        t1 = lo;
        b1 = hi;
      }
      return;
    }
    if (lo <= b0 && hi >= t0) {
      t0 = std::min(t0, lo);
      b0 = std::max(b0, hi);
    } else if (lo <= b1 && hi >= t1) {
      t1 = std::min(t1, lo);
      b1 = std::max(b1, hi);
    } else {
      // A third interval: joined to the nearer one.
      const float gap0 = lo > b0 ? lo - b0 : t0 - hi, gap1 = lo > b1 ? lo - b1 : t1 - hi;
      if (gap0 <= gap1) {
        t0 = std::min(t0, lo);
        b0 = std::max(b0, hi);
      } else {
        t1 = std::min(t1, lo);
        b1 = std::max(b1, hi);
      }
    }
    if (t1 <= b1 && t1 <= b0 && b1 >= t0) {
      t0 = std::min(t0, t1);
      b0 = std::max(b0, b1);
      t1 = kNoTop;
      b1 = kNoBottom;
    }
  }

  // The convex polygon |p| (|n| <= 4 vertices in order, either way round).
  void AddConvex(const ThinPoint* p, int n) {
    // Twice the signed area (from the first vertex, so that far from the
    // origin it keeps its digits), and the box.
    double area = 0, x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (int i = 0; i < n; ++i) {
      const ThinPoint& a = p[i];
      const ThinPoint& b = p[i + 1 < n ? i + 1 : 0];
      area += (a.x - p[0].x) * (b.y - p[0].y) - (b.x - p[0].x) * (a.y - p[0].y);
      x0 = std::min(x0, a.x);
      x1 = std::max(x1, a.x);
      y0 = std::min(y0, a.y);
      y1 = std::max(y1, a.y);
    }
    if (std::fabs(area) < 1e-12 || y1 < y_min || y0 > y_max)
      return;
    int s0, s1;
    if (!Range(x0, x1, &s0, &s1))
      return;
    // Each edge not upright bounds y from below or above: the inside is
    // on its left when the vertices run counter-clockwise (area > 0, y up).
    // A convex polygon of four vertices has at most three edges on a side;
    // unused bounds stay far outside, so every sample column takes the
    // same steps.
    EdgeLine lower[4], upper[4];
    for (int i = 0; i < 4; ++i) {
      lower[i] = EdgeLine{0, -HUGE_VAL, 0};
      upper[i] = EdgeLine{0, HUGE_VAL, 0};
    }
    int lowers = 0, uppers = 0;
    for (int i = 0; i < n; ++i) {
      const ThinPoint& a = p[i];
      const ThinPoint& b = p[i + 1 < n ? i + 1 : 0];
      const double ex = b.x - a.x;
      if (std::fabs(ex) < kVerticalEdge)
        continue;
      const EdgeLine line{a.x, a.y, (b.y - a.y) / ex};
      if ((ex > 0) == (area > 0))
        lower[std::min(lowers++, 2)] = line;
      else
        upper[std::min(uppers++, 2)] = line;
    }
    Sample* const m = samples.data();
    const double y_lo = y_min, y_hi = y_max;
    int s = s0;
#if defined(__SSE2__)
    // Two sample columns at a time, by the same operations as below lane
    // by lane (x / kSlices is exact as x * (1 / kSlices); max and min
    // differ only in the sign of an equal zero, which no later step
    // tells apart).
    {
      auto at = [](const EdgeLine& e, __m128d x) {
        return _mm_add_pd(_mm_set1_pd(e.y0),
                          _mm_mul_pd(_mm_set1_pd(e.slope), _mm_sub_pd(x, _mm_set1_pd(e.x0))));
      };
      const __m128d base_x = _mm_set1_pd(static_cast<double>(base));
      const __m128d lo_clamp = _mm_set1_pd(y_lo), hi_clamp = _mm_set1_pd(y_hi);
      __m128d sx = _mm_set_pd(s0 + 1.5, s0 + 0.5);
      const __m128d two = _mm_set1_pd(2.0), step = _mm_set1_pd(1.0 / kSlices);
      for (; s + 1 <= s1; s += 2, sx = _mm_add_pd(sx, two)) {
        const __m128d x = _mm_add_pd(base_x, _mm_mul_pd(sx, step));
        const __m128d lo = _mm_max_pd(
            _mm_max_pd(_mm_max_pd(at(lower[0], x), at(lower[1], x)), at(lower[2], x)), lo_clamp);
        const __m128d hi = _mm_min_pd(
            _mm_min_pd(_mm_min_pd(at(upper[0], x), at(upper[1], x)), at(upper[2], x)), hi_clamp);
        const int in = _mm_movemask_pd(_mm_cmplt_pd(lo, hi));
        if (!in)
          continue;
        // lo0 hi0 lo1 hi1.
        const __m128 f = _mm_unpacklo_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi));
        if (in & 1)
          Join(m[s], _mm_cvtss_f32(f), _mm_cvtss_f32(_mm_shuffle_ps(f, f, 1)));
        if (in & 2)
          Join(m[s + 1], _mm_cvtss_f32(_mm_shuffle_ps(f, f, 2)),
               _mm_cvtss_f32(_mm_shuffle_ps(f, f, 3)));
      }
    }
#endif
    for (; s <= s1; ++s) {
      const double x = SampleX(s);
      const double lo =
          std::max(std::max(std::max(lower[0].At(x), lower[1].At(x)), lower[2].At(x)), y_lo);
      const double hi =
          std::min(std::min(std::min(upper[0].At(x), upper[1].At(x)), upper[2].At(x)), y_hi);
      if (lo < hi)
        Join(m[s], static_cast<float>(lo), static_cast<float>(hi));
    }
  }

  // The disc of radius |r| around |c| (round caps and joins).
  void AddDisc(ThinPoint c, double r) {
    if (c.y + r < y_min || c.y - r > y_max)
      return;
    int s0, s1;
    if (!Range(c.x - r, c.x + r, &s0, &s1))
      return;
    for (int s = s0; s <= s1; ++s) {
      const double dx = SampleX(s) - c.x, t = r * r - dx * dx;
      if (t > 0) {
        const double h = std::sqrt(t);
        Merge(s, c.y - h, c.y + h);
      }
    }
  }
};

// True when the polyline takes the slices; |*reversed| when its x never
// increases (it is then walked from its end).
bool IsDense(const ThinPoint* points, size_t count, bool* reversed) {
  if (count < kDenseMinPoints)
    return false;
  bool up = false, down = false;
  for (size_t i = 1; i < count; ++i) {
    const double dx = points[i].x - points[i - 1].x;
    up = up || dx > 0;
    down = down || dx < 0;
  }
  if (up && down)
    return false;
  *reversed = down;
  const double span = std::fabs(points[count - 1].x - points[0].x);
  return static_cast<double>(count - 1) * kDenseColumns >= span;
}

}  // namespace

struct ThinPolylineRaster::State {
  ThinLineTarget target;
  uint32_t rgb = 0;
  ThinCap cap = ThinCap::kFlat;
  double hw = 0;
  std::vector<Segment> segs;
  std::vector<ThinPoint> discs;  // Round joins drawn as discs.
  std::vector<std::pair<double, double>> span;
  // The segments of each band, band after band: band b's are
  // band_segs[band_first[b] .. band_first[b + 1]).
  std::vector<uint32_t> band_first, band_segs;
  int left = 0, box_w = 0, top = 0, bottom = 0;
  int next = 0;  // Top row of the next band to draw.
  int band = 0;  // Its index.
  // Dense lines: the slices, each pixel column's rows [col_top, col_bottom)
  // (relative to left) and the columns of each band in band_segs.
  bool dense = false;
  Slices slices;
  std::vector<int> col_top, col_bottom;
  // The coverage (of 255) of each column's rows, column after column:
  // column c's row col_top[c] + k at alpha[alpha_first[c] + k].
  std::vector<uint32_t> alpha_first;
  std::vector<uint8_t> alpha;
  // Scratch: the points, x ascending, their segments' directions and
  // lengths, and the vertices where two bands share a miter cut.
  std::vector<ThinPoint> walk, dirs;
  std::vector<double> lens;
  std::vector<uint8_t> shared;

  void BeginDense(const ThinPoint* points,
                  size_t count,
                  bool reversed,
                  ThinJoin join,
                  double miter_limit);
  void DrawDenseBand(int oy, int height);
};

ThinPolylineRaster::ThinPolylineRaster() : state_(std::make_unique<State>()) {}
ThinPolylineRaster::~ThinPolylineRaster() = default;
ThinPolylineRaster::ThinPolylineRaster(ThinPolylineRaster&&) noexcept = default;
ThinPolylineRaster& ThinPolylineRaster::operator=(ThinPolylineRaster&&) noexcept = default;

int ThinPolylineRaster::next_row() const {
  return state_->next;
}

int ThinPolylineRaster::band_bottom() const {
  return std::min(state_->bottom, state_->next + kBand);
}

bool ThinPolylineRaster::done() const {
  return state_->next >= state_->bottom;
}

int ThinPolylineRaster::top() const {
  return state_->top;
}

int ThinPolylineRaster::bottom() const {
  return state_->bottom;
}

int ThinPolylineRaster::left() const {
  return state_->left;
}

int ThinPolylineRaster::right() const {
  return state_->left + state_->box_w;
}

void ThinPolylineRaster::Begin(const ThinLineTarget& target,
                               const ThinPoint* points,
                               size_t count,
                               double width,
                               uint32_t rgb,
                               ThinCap cap,
                               ThinJoin join,
                               double miter_limit) {
  State& st = *state_;
  st.next = st.bottom = st.top = 0;
  st.band = 0;
  st.dense = false;
  st.segs.clear();
  st.discs.clear();
  const int w = target.clip_right - target.clip_left, h = target.clip_bottom - target.clip_top;
  if (w <= 0 || h <= 0 || count < 2 || !(width > 0))
    return;
  st.target = target;
  st.rgb = rgb;
  st.cap = cap;
  const double hw = width / 2;
  st.hw = hw;
  bool reversed = false;
  if (IsDense(points, count, &reversed)) {
    st.BeginDense(points, count, reversed, join, miter_limit);
    return;
  }
  std::vector<Segment>& segs = st.segs;
  segs.reserve(count - 1);
  ThinPoint from = points[0];
  for (size_t i = 1; i < count; ++i) {
    double dx = points[i].x - from.x, dy = points[i].y - from.y;
    double len = std::hypot(dx, dy);
    if (len < 1e-9)
      continue;
    Segment sg{};
    sg.x0 = from.x;
    sg.y0 = from.y;
    sg.dx = dx / len;
    sg.dy = dy / len;
    sg.len = len;
    // Flat ends unless a join or cap below says otherwise.
    sg.cut0x = sg.cut1x = sg.dx;
    sg.cut0y = sg.cut1y = sg.dy;
    sg.anchor0x = from.x;
    sg.anchor0y = from.y;
    sg.anchor1x = points[i].x;
    sg.anchor1y = points[i].y;
    segs.push_back(sg);
    from = points[i];
  }
  if (segs.empty())
    return;
  // Joins. Where the turn is gentle enough that the miter stays short next
  // to both segments, the two share the cut along the miter line, which
  // draws the miter join exactly; at sharper turns (or where the pen's join
  // would not reach out as far) both end flat at the vertex, which is the
  // bevel join less a triangle of at most half a pixel.
  std::vector<ThinPoint>& discs = st.discs;
  for (size_t k = 0; k + 1 < segs.size(); ++k) {
    Segment& a = segs[k];
    Segment& b = segs[k + 1];
    double c = a.dx * b.dx + a.dy * b.dy;  // Cosine of the turn.
    if (c <= -0.999) {
      if (join == ThinJoin::kRound)
        discs.push_back(ThinPoint{b.x0, b.y0});
      continue;
    }
    double tan_half = std::sqrt(std::max(0.0, (1 - c) / (1 + c)));
    double miter = hw * tan_half;  // How far the miter runs past the vertex.
    bool shared = miter <= 0.5 * std::min(a.len, b.len);
    if (join == ThinJoin::kMiter)
      shared = shared && std::sqrt((1 + c) / 2) * miter_limit >= 1.0;
    else
      shared = shared && c >= 0;  // Up to a right angle the miter is sub-pixel.
    if (!shared) {
      if (join == ThinJoin::kRound)
        discs.push_back(ThinPoint{b.x0, b.y0});
      continue;
    }
    double mx = a.dx + b.dx, my = a.dy + b.dy, ml = std::hypot(mx, my);
    a.cut1x = b.cut0x = mx / ml;
    a.cut1y = b.cut0y = my / ml;
    a.reach1 = b.reach0 = miter;
  }
  if (cap == ThinCap::kSquare) {
    Segment& a = segs.front();
    a.anchor0x -= hw * a.dx;
    a.anchor0y -= hw * a.dy;
    a.reach0 = hw;
    Segment& b = segs.back();
    b.anchor1x += hw * b.dx;
    b.anchor1y += hw * b.dy;
    b.reach1 = hw;
  }
  // Vertical extent of every segment, to pick those of a band, and the
  // box of the whole line: no sample outside it is covered, so only the
  // box's part of the clip is rasterised and blended.
  for (Segment& sg : segs)
    LookUpRows(&sg);
  std::vector<std::pair<double, double>>& span = st.span;
  span.resize(segs.size());
  double box_l = HUGE_VAL, box_r = -HUGE_VAL, box_t = HUGE_VAL, box_b = -HUGE_VAL;
  for (size_t k = 0; k < segs.size(); ++k) {
    const Segment& sg = segs[k];
    double ya = sg.y0 - sg.reach0 * sg.dy, yb = sg.y0 + (sg.len + sg.reach1) * sg.dy;
    double xa = sg.x0 - sg.reach0 * sg.dx, xb = sg.x0 + (sg.len + sg.reach1) * sg.dx;
    span[k] = {std::min(ya, yb) - hw - 1, std::max(ya, yb) + hw + 1};
    box_t = std::min(box_t, span[k].first);
    box_b = std::max(box_b, span[k].second);
    box_l = std::min(box_l, std::min(xa, xb) - hw - 1);
    box_r = std::max(box_r, std::max(xa, xb) + hw + 1);
  }
  const int clip_left = std::max(target.clip_left, FloorInt(box_l));
  const int clip_right = std::min(target.clip_right, CeilInt(box_r) + 1);
  const int clip_top = std::max(target.clip_top, FloorInt(box_t));
  const int clip_bottom = std::min(target.clip_bottom, CeilInt(box_b) + 1);
  if (clip_left >= clip_right || clip_top >= clip_bottom) {
    segs.clear();
    return;
  }
  st.left = clip_left;
  st.box_w = clip_right - clip_left;
  st.top = st.next = clip_top;
  st.bottom = clip_bottom;
  // The segments of each band of kBand rows from the top: those whose
  // vertical extent reaches it, as the band test has it.
  const int bands = (clip_bottom - clip_top + kBand - 1) / kBand;
  st.band_first.assign(static_cast<size_t>(bands) + 1, 0);
  auto band_range = [&](size_t k, int* b0, int* b1) {
    const double lo = std::floor((span[k].first - clip_top) / kBand) - 1;
    const double hi = std::floor((span[k].second - clip_top) / kBand) + 1;
    *b0 = static_cast<int>(std::max(0.0, std::min(lo, static_cast<double>(bands))));
    *b1 = static_cast<int>(std::max(-1.0, std::min(hi, static_cast<double>(bands - 1))));
  };
  auto in_band = [&](size_t k, int b) {
    const int oy = clip_top + b * kBand;
    const int height = std::min(kBand, clip_bottom - oy);
    return span[k].second >= oy && span[k].first <= oy + height;
  };
  for (size_t k = 0; k < segs.size(); ++k) {
    int b0, b1;
    band_range(k, &b0, &b1);
    for (int b = b0; b <= b1; ++b)
      if (in_band(k, b))
        ++st.band_first[static_cast<size_t>(b) + 1];
  }
  for (int b = 0; b < bands; ++b)
    st.band_first[static_cast<size_t>(b) + 1] += st.band_first[static_cast<size_t>(b)];
  st.band_segs.resize(st.band_first.back());
  std::vector<uint32_t>& fill = st.band_segs;
  thread_local std::vector<uint32_t> at;
  at.assign(st.band_first.begin(), st.band_first.end() - 1);
  for (size_t k = 0; k < segs.size(); ++k) {
    int b0, b1;
    band_range(k, &b0, &b1);
    for (int b = b0; b <= b1; ++b)
      if (in_band(k, b))
        fill[at[static_cast<size_t>(b)]++] = static_cast<uint32_t>(k);
  }
}

void ThinPolylineRaster::State::BeginDense(const ThinPoint* points,
                                           size_t count,
                                           bool reversed,
                                           ThinJoin join,
                                           double miter_limit) {
  // The points from left to right, without zero-length segments.
  walk.clear();
  walk.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const ThinPoint& p = points[reversed ? count - 1 - i : i];
    if (!walk.empty() && std::fabs(p.x - walk.back().x) + std::fabs(p.y - walk.back().y) < 1e-9)
      continue;
    walk.push_back(p);
  }
  if (walk.size() < 2)
    return;
  // Nothing reaches further from the centre line than a miter's tip.
  const double reach =
      hw * (join == ThinJoin::kMiter ? std::max(1.0, miter_limit) : std::sqrt(2.0)) + 2;
  const int first = std::max(target.clip_left, FloorInt(walk.front().x - reach));
  const int last = std::min(target.clip_right, CeilInt(walk.back().x + reach));
  if (first >= last)
    return;
  slices.Reset(first, last - first, target.clip_top - 1.0, target.clip_bottom + 1.0);
  // Directions and lengths (one square root a segment).
  const size_t n = walk.size();
  dirs.resize(n - 1);
  lens.resize(n - 1);
  for (size_t k = 0; k + 1 < n; ++k) {
    const double dx = walk[k + 1].x - walk[k].x, dy = walk[k + 1].y - walk[k].y;
    lens[k] = std::sqrt(dx * dx + dy * dy);
    dirs[k] = ThinPoint{dx / lens[k], dy / lens[k]};
  }
  // Joins. Where the pen's miter is within its limit and runs past the
  // vertex by at most half of either segment, the two bands share a cut
  // along the miter line, which draws the miter join with no piece of its
  // own. Elsewhere both end flat at the vertex and the join is a piece:
  // on the outer side the triangle between the bands' corners (bevel),
  // that and the miter's tip (a kite, while within the limit, as Cairo
  // takes it), or the disc. Below a turn of 1/1000 radian a join adds less
  // than a thousandth of a pixel.
  shared.assign(n, 0);
  for (size_t k = 1; k + 1 < n; ++k) {
    const ThinPoint u = dirs[k - 1], w = dirs[k], v = walk[k];
    const double c = u.x * w.x + u.y * w.y, cross = u.x * w.y - u.y * w.x;
    if (c > 0 && std::fabs(cross) < 1e-3)
      continue;
    const bool miter =
        join == ThinJoin::kMiter && c > -1 && (1 + c) * miter_limit * miter_limit >= 2;
    const double shortest = std::min(lens[k - 1], lens[k]);
    if (miter && hw * hw * (1 - c) <= 0.25 * shortest * shortest * (1 + c)) {
      shared[k] = 1;
      continue;
    }
    if (join == ThinJoin::kRound) {
      slices.AddDisc(v, hw);
      continue;
    }
    const double side = cross > 0 ? -hw : hw;
    const ThinPoint pa{v.x - side * u.y, v.y + side * u.x};
    const ThinPoint pb{v.x - side * w.y, v.y + side * w.x};
    if (miter) {
      const double f = side / (1 + c);
      const ThinPoint kite[4] = {v, pa, {v.x - f * (u.y + w.y), v.y + f * (u.x + w.x)}, pb};
      slices.AddConvex(kite, 4);
    } else {
      const ThinPoint bevel[3] = {v, pa, pb};
      slices.AddConvex(bevel, 3);
    }
  }
  // Segments: bands between their end cuts, flat unless shared (square
  // caps lengthen the first and the last by half the width).
  for (size_t k = 0; k + 1 < n; ++k) {
    const ThinPoint a = walk[k], u = dirs[k];
    const double nx = -u.y * hw, ny = u.x * hw;
    // How far along the band its left (+n) and right (-n) edges start and
    // end: at the cut through |v| with normal |m|.
    auto cut = [&](ThinPoint v, ThinPoint m, double* left_t, double* right_t) {
      const double mu = m.x * u.x + m.y * u.y, base_t = m.x * (v.x - a.x) + m.y * (v.y - a.y);
      const double off = m.x * nx + m.y * ny;
      *left_t = (base_t - off) / mu;
      *right_t = (base_t + off) / mu;
    };
    double l0 = 0, r0 = 0, l1 = lens[k], r1 = lens[k];
    if (k == 0 && cap == ThinCap::kSquare)
      l0 = r0 = -hw;
    else if (k > 0 && shared[k])
      cut(walk[k], ThinPoint{dirs[k - 1].x + u.x, dirs[k - 1].y + u.y}, &l0, &r0);
    if (k + 2 == n && cap == ThinCap::kSquare)
      l1 = r1 = lens[k] + hw;
    else if (k + 2 < n && shared[k + 1])
      cut(walk[k + 1], ThinPoint{u.x + dirs[k + 1].x, u.y + dirs[k + 1].y}, &l1, &r1);
    const ThinPoint band[4] = {{a.x + nx + l0 * u.x, a.y + ny + l0 * u.y},
                               {a.x + nx + l1 * u.x, a.y + ny + l1 * u.y},
                               {a.x - nx + r1 * u.x, a.y - ny + r1 * u.y},
                               {a.x - nx + r0 * u.x, a.y - ny + r0 * u.y}};
    slices.AddConvex(band, 4);
  }
  if (cap == ThinCap::kRound) {
    slices.AddDisc(walk.front(), hw);
    slices.AddDisc(walk.back(), hw);
  }
  // Each column's rows and the box of them.
  const int columns = slices.columns;
  col_top.assign(static_cast<size_t>(columns), 0);
  col_bottom.assign(static_cast<size_t>(columns), 0);
  int box_l = INT_MAX, box_r = INT_MIN, box_t = INT_MAX, box_b = INT_MIN;
  for (int c = 0; c < columns; ++c) {
    float lo = kNoTop, hi = kNoBottom;
    for (size_t s = static_cast<size_t>(c) * kSlices; s < static_cast<size_t>(c + 1) * kSlices;
         ++s) {
      const Slices::Sample& m = slices.samples[s];
      lo = std::min(lo, std::min(m.t0, m.t1));
      hi = std::max(hi, std::max(m.b0, m.b1));
    }
    const int r0 = lo < hi ? std::max(target.clip_top, FloorInt(lo)) : 0;
    const int r1 = lo < hi ? std::min(target.clip_bottom, CeilInt(hi)) : 0;
    if (r0 >= r1) {
      slices.Take(c);  // Not read again below.
      continue;
    }
    col_top[static_cast<size_t>(c)] = r0;
    col_bottom[static_cast<size_t>(c)] = r1;
    box_l = std::min(box_l, c);
    box_r = std::max(box_r, c + 1);
    box_t = std::min(box_t, r0);
    box_b = std::max(box_b, r1);
  }
  if (box_l >= box_r) {
    slices.clean = true;
    return;
  }
  // Each column's coverage of its rows in sample columns: the parts of
  // rows where an interval ends, and a running count of the intervals that
  // cover whole rows (+1 at the first, -1 after the last).
  alpha_first.assign(static_cast<size_t>(columns) + 1, 0);
  for (int c = 0; c < columns; ++c)
    alpha_first[static_cast<size_t>(c) + 1] =
        alpha_first[static_cast<size_t>(c)] +
        static_cast<uint32_t>(col_bottom[static_cast<size_t>(c)] - col_top[static_cast<size_t>(c)]);
  alpha.resize(alpha_first.back());
  // Scratch rows of the column at hand, all zero between columns: the
  // passes below clear each row as they take it.
  int tallest = 0;
  for (int c = box_l; c < box_r; ++c)
    tallest =
        std::max(tallest, col_bottom[static_cast<size_t>(c)] - col_top[static_cast<size_t>(c)]);
  thread_local std::vector<float> part, whole;
  if (part.size() < static_cast<size_t>(tallest) + 1) {
    part.assign(static_cast<size_t>(tallest) + 1, 0.0f);
    whole.assign(static_cast<size_t>(tallest) + 1, 0.0f);
  }
  float* const pp = part.data();
  float* const pw = whole.data();
  for (int c = box_l; c < box_r; ++c) {
    const int r0 = col_top[static_cast<size_t>(c)], n = col_bottom[static_cast<size_t>(c)] - r0;
    if (n <= 0)
      continue;
    const float f0 = static_cast<float>(r0), fn = static_cast<float>(n);
    auto add = [&](float lo, float hi) {
      lo = std::max(lo - f0, 0.0f);
      hi = std::min(hi - f0, fn);
      if (!(lo < hi))
        return;
      // Both are at least 0 here, so truncation is the floor.
      const int i_lo = static_cast<int>(lo), i_hi = static_cast<int>(hi);
      if (i_lo == i_hi) {
        pp[i_lo] += hi - lo;
        return;
      }
      pp[i_lo] += static_cast<float>(i_lo + 1) - lo;
      pp[i_hi] += hi - static_cast<float>(i_hi);
      pw[i_lo + 1] += 1;
      pw[i_hi] -= 1;
    };
    const size_t s0 = static_cast<size_t>(c) * kSlices;
    const Slices::Sample* m = slices.samples.data() + s0;
    for (int s = 0; s < kSlices; ++s) {
      add(m[s].t0, m[s].b0);
      add(m[s].t1, m[s].b1);
    }
    slices.Take(c);
    uint8_t* const out = alpha.data() + alpha_first[static_cast<size_t>(c)];
    float run = 0;
    int k = 0;
#if defined(__SSE2__)
    // Four rows at a time: the running count by two shifted sums.
    __m128 run4 = _mm_setzero_ps();
    const __m128 scale = _mm_set1_ps(255.0f / kSlices), half = _mm_set1_ps(0.5f);
    for (; k + 4 <= n; k += 4) {
      __m128 w = _mm_loadu_ps(pw + k);
      w = _mm_add_ps(w, _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(w), 4)));
      w = _mm_add_ps(w, _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(w), 8)));
      w = _mm_add_ps(w, run4);
      run4 = _mm_shuffle_ps(w, w, _MM_SHUFFLE(3, 3, 3, 3));
      const __m128i v = _mm_cvttps_epi32(
          _mm_add_ps(_mm_mul_ps(_mm_add_ps(w, _mm_loadu_ps(pp + k)), scale), half));
      _mm_storeu_ps(pw + k, _mm_setzero_ps());
      _mm_storeu_ps(pp + k, _mm_setzero_ps());
      const __m128i v16 = _mm_packs_epi32(v, v);
      const int four = _mm_cvtsi128_si32(_mm_packus_epi16(v16, v16));
      std::memcpy(out + k, &four, 4);
    }
    run = _mm_cvtss_f32(run4);
#endif
    for (; k < n; ++k) {
      run += pw[k];
      // Between 0 and kSlices (the count of whole intervals is exact), so
      // 0 to 255 after rounding.
      out[k] = static_cast<uint8_t>(static_cast<int>((run + pp[k]) * (255.0f / kSlices) + 0.5f));
      pw[k] = 0;
      pp[k] = 0;
    }
    // Row n takes the ends of the intervals that reach the column's bottom.
    pw[n] = 0;
    pp[n] = 0;
  }
  slices.clean = true;
  dense = true;
  left = slices.base + box_l;
  box_w = box_r - box_l;
  top = next = box_t;
  bottom = box_b;
  // The columns of each band of kBand rows from the top.
  const int bands = (bottom - top + kBand - 1) / kBand;
  band_first.assign(static_cast<size_t>(bands) + 1, 0);
  for (int c = box_l; c < box_r; ++c) {
    const size_t i = static_cast<size_t>(c);
    if (col_top[i] < col_bottom[i])
      for (int b = (col_top[i] - top) / kBand; b <= (col_bottom[i] - 1 - top) / kBand; ++b)
        ++band_first[static_cast<size_t>(b) + 1];
  }
  for (int b = 0; b < bands; ++b)
    band_first[static_cast<size_t>(b) + 1] += band_first[static_cast<size_t>(b)];
  band_segs.resize(band_first.back());
  thread_local std::vector<uint32_t> at;
  at.assign(band_first.begin(), band_first.end() - 1);
  for (int c = box_l; c < box_r; ++c) {
    const size_t i = static_cast<size_t>(c);
    if (col_top[i] < col_bottom[i])
      for (int b = (col_top[i] - top) / kBand; b <= (col_bottom[i] - 1 - top) / kBand; ++b)
        band_segs[at[static_cast<size_t>(b)]++] = static_cast<uint32_t>(c);
  }
}

void ThinPolylineRaster::State::DrawDenseBand(int oy, int height) {
  const uint32_t src = 0xff000000u | (rgb & 0x00ffffffu);
  const uint32_t src_rb = src & 0x00ff00ffu, src_ag = (src >> 8) & 0x00ff00ffu;
  const size_t b = static_cast<size_t>(band);
  const ptrdiff_t stride = target.stride;
#if defined(__SSE2__)
  const __m128i src16 =
      _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(src)), _mm_setzero_si128());
  const __m128i full = _mm_set1_epi16(255), round = _mm_set1_epi16(128);
  auto blend2 = [&](__m128i d16, __m128i a) {
    const __m128i v = _mm_add_epi16(
        _mm_add_epi16(_mm_mullo_epi16(src16, a), _mm_mullo_epi16(d16, _mm_sub_epi16(full, a))),
        round);
    return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
  };
#endif
  for (uint32_t i = band_first[b]; i < band_first[b + 1]; ++i) {
    const uint32_t c = band_segs[i];
    const int r0 = std::max(col_top[c], oy), r1 = std::min(col_bottom[c], oy + height);
    const int n = r1 - r0;
    const uint8_t* a = &alpha[alpha_first[c] + static_cast<uint32_t>(r0 - col_top[c])];
    unsigned char* p = target.data + static_cast<ptrdiff_t>(r0) * stride +
                       static_cast<ptrdiff_t>(slices.base + static_cast<int>(c)) * 4;
    // Blending at coverage 0 and 255 gives the pixel and the colour
    // exactly, so every pixel of the run goes through the same steps.
    int k = 0;
#if defined(__SSE2__)
    // Four rows at a time, one 16-bit lane a channel, as in Blend; the
    // last one to three rows of the run the same way with the missing
    // rows left out.
    auto blend4 = [&](__m128i dst, int four) {
      // a0 a0 a1 a1 a2 a2 a3 a3 in 16-bit lanes.
      const __m128i a8 = _mm_cvtsi32_si128(four);
      const __m128i a16 = _mm_unpacklo_epi8(a8, _mm_setzero_si128());
      const __m128i pairs = _mm_unpacklo_epi16(a16, a16);
      return _mm_packus_epi16(
          blend2(_mm_unpacklo_epi8(dst, _mm_setzero_si128()), _mm_unpacklo_epi32(pairs, pairs)),
          blend2(_mm_unpackhi_epi8(dst, _mm_setzero_si128()), _mm_unpackhi_epi32(pairs, pairs)));
    };
    auto load = [](const unsigned char* q) {
      int v;
      std::memcpy(&v, q, 4);
      return _mm_cvtsi32_si128(v);
    };
    auto store = [](unsigned char* q, __m128i v) {
      const int x = _mm_cvtsi128_si32(v);
      std::memcpy(q, &x, 4);
    };
    for (; k + 4 <= n; k += 4, p += 4 * stride) {
      const __m128i dst =
          _mm_unpacklo_epi64(_mm_unpacklo_epi32(load(p), load(p + stride)),
                             _mm_unpacklo_epi32(load(p + 2 * stride), load(p + 3 * stride)));
      int four;
      std::memcpy(&four, a + k, 4);
      const __m128i out = blend4(dst, four);
      store(p, out);
      store(p + stride, _mm_srli_si128(out, 4));
      store(p + 2 * stride, _mm_srli_si128(out, 8));
      store(p + 3 * stride, _mm_srli_si128(out, 12));
    }
    if (k < n) {
      const int rest = n - k;
      __m128i d1 = _mm_setzero_si128(), d2 = _mm_setzero_si128();
      int four = a[k];
      if (rest > 1) {
        d1 = load(p + stride);
        four |= a[k + 1] << 8;
      }
      if (rest > 2) {
        d2 = load(p + 2 * stride);
        four |= a[k + 2] << 16;
      }
      const __m128i out = blend4(_mm_unpacklo_epi64(_mm_unpacklo_epi32(load(p), d1), d2), four);
      store(p, out);
      if (rest > 1)
        store(p + stride, _mm_srli_si128(out, 4));
      if (rest > 2)
        store(p + 2 * stride, _mm_srli_si128(out, 8));
      k = n;
    }
#endif
    for (; k < n; ++k, p += stride) {
      auto* px = reinterpret_cast<uint32_t*>(p);
      *px = Blend(*px, src_rb, src_ag, a[k]);
    }
  }
}

void ThinPolylineRaster::DrawBand() {
  State& st = *state_;
  if (st.next >= st.bottom)
    return;
  const int oy = st.next;
  if (st.dense) {
    st.DrawDenseBand(oy, std::min(kBand, st.bottom - oy));
    st.next = std::min(st.bottom, oy + kBand);
    ++st.band;
    return;
  }
  Mask& m = ThreadMask();
  m.Prepare(st.box_w, std::min(kBand, st.bottom - oy));
  const size_t b = static_cast<size_t>(st.band);
  for (uint32_t i = st.band_first[b]; i < st.band_first[b + 1]; ++i)
    AddSegment(m, st.segs[st.band_segs[i]], st.hw, st.left, oy);
  for (const ThinPoint& p : st.discs)
    AddDisc(m, p.x, p.y, st.hw, st.left, oy);
  if (st.cap == ThinCap::kRound) {
    const Segment& a = st.segs.front();
    const Segment& z = st.segs.back();
    AddDisc(m, a.x0, a.y0, st.hw, st.left, oy);
    AddDisc(m, z.x0 + z.len * z.dx, z.y0 + z.len * z.dy, st.hw, st.left, oy);
  }
  Composite(m, st.target, st.left, oy, st.rgb);
  st.next = oy + kBand;
  ++st.band;
  if (st.next >= st.bottom)
    st.next = st.bottom;
}

}  // namespace gfx::internal
