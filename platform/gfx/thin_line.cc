// Anti-aliased thin polylines straight into image surface pixels.
#include "platform/gfx/internal/thin_line.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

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

// (int)std::floor(v) and (int)std::ceil(v) for pixel coordinates: the
// library calls are not single instructions on the base x86-64 target, and
// a segment asks for several per row.
// Coordinates past +-2^30 (a point far outside the picture) are taken as
// 2^30, which every caller clamps to the mask anyway.
constexpr double kFarCoordinate = 1073741824.0;
inline int FloorInt(double v) {
  v = std::min(std::max(v, -kFarCoordinate), kFarCoordinate);
  const int i = static_cast<int>(v);
  return i - (v < i ? 1 : 0);
}
inline int CeilInt(double v) {
  v = std::min(std::max(v, -kFarCoordinate), kFarCoordinate);
  const int i = static_cast<int>(v);
  return i + (v > i ? 1 : 0);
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
        uint32_t a = (PopCount(samples) * 255 + kSamples / 2) / kSamples;
        uint32_t d = px[x], ia = 255 - a;
        uint32_t rb = src_rb * a + (d & 0x00ff00ffu) * ia + 0x00800080u;
        rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
        uint32_t ag = src_ag * a + ((d >> 8) & 0x00ff00ffu) * ia + 0x00800080u;
        ag = (ag + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
        px[x] = rb | ag;
        ++x;
      }
    }
  }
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

void ThinPolylineRaster::DrawBand() {
  State& st = *state_;
  if (st.next >= st.bottom)
    return;
  const int oy = st.next;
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
