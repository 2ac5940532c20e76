// The thin-line rasteriser's pixels, pinned: every case below is drawn
// through Graphics::DrawLines and the whole picture (alpha included) is
// reduced to one FNV-1a digest, which must stay what the rasteriser gave
// when these cases were written. A change of speed must not move a single
// pixel of a chart line; a deliberate change of the picture updates the
// digests together with the reason.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/gfx/gdiplus.h"
#include "platform/gfx/tests/test_util.h"

namespace gfx {
namespace {

using namespace Gdiplus;  // NOLINT: the GDI+ vocabulary reads as on Windows.
using testing::Canvas;

uint64_t Digest(const Canvas& canvas) {
  cairo_surface_t* s = GetBitmapSurface(canvas.bitmap());
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  uint64_t h = 0xcbf29ce484222325ull;
  for (int y = 0; y < canvas.height(); ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
    for (int x = 0; x < canvas.width(); ++x) {
      h ^= row[x];
      h *= 0x100000001b3ull;
    }
  }
  return h;
}

// A chart's 20-bar average over 5,000 bars of a price walk at 1,920
// columns: about 2.6 points per column and steep integer steps.
std::vector<PointF> DenseAverage(int width, int height) {
  const int n = 5000;
  std::vector<double> close(n);
  double price = 50, lo = 1e9, hi = -1e9;
  for (int i = 0; i < n; ++i) {
    const double open = price;
    price += std::sin(i * 0.9) * 1.5 + std::cos(i * 0.037) * 0.8;
    close[i] = price;
    lo = std::min(lo, std::min(open, price) - 1);
    hi = std::max(hi, std::max(open, price) + 1);
  }
  std::vector<PointF> pts;
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    sum += close[i];
    if (i >= 20)
      sum -= close[i - 20];
    if (i >= 19) {
      const int y = static_cast<int>(height - 20 - (sum / 20 - lo) * (height - 40) / (hi - lo));
      pts.emplace_back(static_cast<float>(i * width / static_cast<double>(n)),
                       static_cast<float>(y));
    }
  }
  return pts;
}

// A zigzag of 400 points, 0.7 px apart in x, with steps of up to 50 px.
std::vector<PointF> Zigzag() {
  std::vector<PointF> pts;
  for (int i = 0; i < 400; ++i)
    pts.emplace_back(3 + i * 0.7f, 60 + ((i * 37) % 23) * 2.3f - 25 + std::sin(i * 0.05f) * 20);
  return pts;
}

// A gentle wave of 300 points 1.3 px apart.
std::vector<PointF> Shallow() {
  std::vector<PointF> pts;
  for (int i = 0; i < 300; ++i)
    pts.emplace_back(2 + i * 1.3f, 50 + std::sin(i * 0.02f) * 9 + (i % 3) * 0.31f);
  return pts;
}

// A price walk of three points per pixel column across |width| columns,
// moving by up to |step| pixels from point to point.
std::vector<PointF> RandomWalk(int width, int height, double step) {
  std::vector<PointF> pts;
  uint32_t seed = 12345;
  double y = height / 2.0;
  for (int i = 0; i < width * 3; ++i) {
    seed = seed * 1103515245u + 12345u;
    y += ((seed >> 16) % 1001 / 500.0 - 1) * step;
    y = std::min(std::max(y, 10.0), height - 10.0);
    pts.emplace_back(static_cast<float>(i / 3.0), static_cast<float>(y));
  }
  return pts;
}

// Up and down inside one pixel column: x creeps forward by 1/100 px.
std::vector<PointF> ColumnZigzag() {
  std::vector<PointF> pts;
  for (int i = 0; i < 60; ++i)
    pts.emplace_back(50.2f + i * 0.01f, 20 + (i % 2) * 60 + i * 0.1f);
  return pts;
}

// Sharp turns two pixels apart whose miters stay within the limit.
std::vector<PointF> MiterZigzag() {
  std::vector<PointF> pts;
  for (int i = 0; i < 80; ++i)
    pts.emplace_back(5 + i * 2.0f, 50 + ((i % 2) ? 3.0f : -3.0f) + i * 0.05f);
  return pts;
}

struct Case {
  const char* name;
  int width, height;
  std::vector<PointF> points;
  REAL pen;
  LineCap cap;
  LineJoin join;
  Rect clip;  // Empty: none.
  PointF translate;
  bool argb;
  uint64_t digest;
};

TEST(ThinLineTest, PixelsStayAsTheyWere) {
  // All but "few points" are dense lines drawn from vertical slices; their
  // digests are those of that scheme, which DenseLinesLookLikeCairosStroke
  // holds to Cairo's stroke of the same cases. "few points" is drawn with
  // the sampled masks.
  const std::vector<PointF> zigzag = Zigzag(), shallow = Shallow();
  const Case cases[] = {
      {"dense average 1080p",
       1920,
       1080,
       DenseAverage(1920, 1080),
       1.0f,
       LineCapFlat,
       LineJoinMiter,
       Rect(),
       {0, 0},
       false,
       0x5b39baea4e4fc775ull},
      {"dense average on alpha",
       1920,
       1080,
       DenseAverage(1920, 1080),
       1.0f,
       LineCapFlat,
       LineJoinMiter,
       Rect(),
       {0, 0},
       true,
       0xae1651a0b3c002b5ull},
      {"dense average clipped",
       1920,
       1080,
       DenseAverage(1920, 1080),
       1.0f,
       LineCapFlat,
       LineJoinMiter,
       Rect(611, 97, 300, 700),
       {0, 0},
       false,
       0xf5fdc2b971b9869dull},
      {"zigzag round",
       300,
       120,
       zigzag,
       1.5f,
       LineCapRound,
       LineJoinRound,
       Rect(),
       {0.25f, 0.5f},
       false,
       0x390579e436ba0197ull},
      {"zigzag bevel square",
       300,
       120,
       zigzag,
       1.2f,
       LineCapSquare,
       LineJoinBevel,
       Rect(10, 7, 250, 100),
       {0, 0},
       false,
       0xb95be0a8eda0599aull},
      {"shallow hairline",
       400,
       100,
       shallow,
       0.5f,
       LineCapFlat,
       LineJoinMiter,
       Rect(),
       {0, 0},
       false,
       0x7b5e8df7d708e8e1ull},
      {"few points",
       120,
       90,
       {{10.3f, 12.7f}, {60.6f, 70.2f}, {110.45f, 20.15f}},
       1.0f,
       LineCapFlat,
       LineJoinMiter,
       Rect(),
       {0, 0},
       true,
       0x60546546cfdf08bdull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(c.width, c.height, RGB(16, 9, 9), c.argb);
    Graphics g(canvas.dc());
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    if (c.clip.Width > 0)
      g.SetClip(c.clip);
    g.TranslateTransform(c.translate.X, c.translate.Y);
    Pen pen(Color(0xfff0f888), c.pen);
    pen.SetStartCap(c.cap);
    pen.SetEndCap(c.cap);
    pen.SetLineJoin(c.join);
    ASSERT_EQ(Ok, g.DrawLines(&pen, c.points.data(), static_cast<INT>(c.points.size())));
    // The line is there at all (a picture of the background alone would
    // pin nothing).
    const COLORREF back = c.argb ? RGB(0, 0, 0) : RGB(16, 9, 9);
    EXPECT_GT(canvas.CountNot(0, 0, c.width, c.height, back), 100);
    const uint64_t digest = Digest(canvas);
    EXPECT_EQ(c.digest, digest) << std::hex << "0x" << digest;
  }
}

TEST(ThinLineTest, DenseLinesLookLikeCairosStroke) {
  // Lines of many points whose x never goes back are drawn from vertical
  // slices of the stroke. Against Cairo's stroke of the same path (a pen
  // of alpha 254 takes Cairo's path): anti-aliased edge pixels may move a
  // little, no pixel turns from ink to background or back, few edge pixels
  // move by a quarter, the line's ink stays, nothing is drawn outside the
  // clip.
  struct Dense {
    const char* name;
    int width, height;
    std::vector<PointF> points;
    REAL pen;
    LineCap cap;
    LineJoin join;
    Rect clip;  // Empty: none.
    PointF translate;
    bool argb;
    bool reversed;  // The points from right to left.
  };
  const Dense cases[] = {
      {"moving average 1080p",
       1920,
       1080,
       DenseAverage(1920, 1080),
       1.0f,
       LineCapFlat,
       LineJoinMiter,
       Rect(),
       {0, 0},
       false,
       false},
      {"moving average on alpha",
       1920,
       1080,
       DenseAverage(1920, 1080),
       1.0f,
       LineCapFlat,
       LineJoinMiter,
       Rect(),
       {0, 0},
       true,
       false},
      {"moving average clipped",
       1920,
       1080,
       DenseAverage(1920, 1080),
       1.0f,
       LineCapFlat,
       LineJoinMiter,
       Rect(611, 97, 300, 700),
       {0, 0},
       false,
       false},
      {"random walk",
       800,
       200,
       RandomWalk(800, 200, 1.5),
       1.0f,
       LineCapFlat,
       LineJoinMiter,
       Rect(),
       {0, 0},
       false,
       false},
      {"random walk right to left translated",
       800,
       200,
       RandomWalk(800, 200, 1.5),
       1.0f,
       LineCapFlat,
       LineJoinMiter,
       Rect(),
       {3.25f, -2.5f},
       true,
       true},
      {"jagged random walk bevel",
       800,
       200,
       RandomWalk(800, 200, 4),
       1.0f,
       LineCapFlat,
       LineJoinBevel,
       Rect(),
       {0, 0},
       false,
       false},
      {"jagged random walk wide round",
       800,
       200,
       RandomWalk(800, 200, 4),
       1.5f,
       LineCapRound,
       LineJoinRound,
       Rect(100, 20, 500, 150),
       {0, 0},
       false,
       false},
      {"one column zigzag",
       100,
       100,
       ColumnZigzag(),
       1.0f,
       LineCapFlat,
       LineJoinMiter,
       Rect(),
       {0, 0},
       false,
       false},
      {"one column zigzag square bevel",
       100,
       100,
       ColumnZigzag(),
       1.2f,
       LineCapSquare,
       LineJoinBevel,
       Rect(),
       {0.5f, 0.25f},
       true,
       false},
      {"miter zigzag",
       200,
       100,
       MiterZigzag(),
       1.0f,
       LineCapFlat,
       LineJoinMiter,
       Rect(),
       {0, 0},
       false,
       false},
      {"miter zigzag wide clipped",
       200,
       100,
       MiterZigzag(),
       1.5f,
       LineCapSquare,
       LineJoinMiter,
       Rect(30, 40, 100, 12),
       {0, 0},
       false,
       false},
      {"zigzag round",
       300,
       120,
       Zigzag(),
       1.5f,
       LineCapRound,
       LineJoinRound,
       Rect(),
       {0.25f, 0.5f},
       false,
       false},
      {"zigzag bevel square",
       300,
       120,
       Zigzag(),
       1.2f,
       LineCapSquare,
       LineJoinBevel,
       Rect(10, 7, 250, 100),
       {0, 0},
       false,
       false},
      {"shallow hairline",
       400,
       100,
       Shallow(),
       0.5f,
       LineCapFlat,
       LineJoinMiter,
       Rect(),
       {0, 0},
       false,
       false},
  };
  for (const Dense& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PointF> pts = c.points;
    if (c.reversed)
      std::reverse(pts.begin(), pts.end());
    Canvas mine(c.width, c.height, RGB(255, 255, 255), c.argb);
    Canvas cairo(c.width, c.height, RGB(255, 255, 255), c.argb);
    for (Canvas* canvas : {&mine, &cairo}) {
      Graphics g(canvas->dc());
      g.SetSmoothingMode(SmoothingModeAntiAlias);
      if (c.clip.Width > 0)
        g.SetClip(c.clip);
      g.TranslateTransform(c.translate.X, c.translate.Y);
      Pen pen(Color(canvas == &mine ? 255 : 254, 0, 0, 0), c.pen);
      pen.SetStartCap(c.cap);
      pen.SetEndCap(c.cap);
      pen.SetLineJoin(c.join);
      ASSERT_EQ(Ok, g.DrawLines(&pen, pts.data(), static_cast<INT>(pts.size())));
    }
    // Ink: the alpha on a transparent bitmap, the darkness on white.
    auto ink_of = [&](const Canvas& canvas, int x, int y) {
      const uint32_t v = canvas.Argb(x, y);
      return c.argb ? static_cast<int>(v >> 24) : 255 - static_cast<int>((v >> 16) & 0xff);
    };
    int ink = 0, worst = 0, off = 0, outside = 0;
    long ink_sum = 0, mine_sum = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const int a = ink_of(mine, x, y), b = ink_of(cairo, x, y);
        ink += b > 0;
        ink_sum += b;
        mine_sum += a;
        worst = std::max(worst, std::abs(a - b));
        off += std::abs(a - b) > 64;
        if (c.clip.Width > 0 && a > 0 &&
            (x < c.clip.X || y < c.clip.Y || x >= c.clip.X + c.clip.Width ||
             y >= c.clip.Y + c.clip.Height))
          ++outside;
      }
    ASSERT_GT(ink, 50);
    EXPECT_LT(worst, 160);
    EXPECT_LE(off, ink / 100);
    EXPECT_NEAR(static_cast<double>(mine_sum), static_cast<double>(ink_sum),
                0.05 * static_cast<double>(ink_sum));
    EXPECT_EQ(0, outside);
  }
}

TEST(ThinLineTest, SegmentsReachingFarOutsideArePaintedUpToTheEdge) {
  // A point far outside the picture (a scale gone wild) still leaves the
  // visible part of its segments on the screen.
  struct Case {
    const char* name;
    PointF a, b;
  } cases[] = {{"right", {10, 40.5f}, {1e12f, 40.5f}},
               {"left", {-1e12f, 40.5f}, {190, 40.5f}},
               {"down", {100.5f, 5}, {100.5f, 1e12f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(200, 80, RGB(0, 0, 0));
    Graphics g(canvas.dc());
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    Pen pen(Color(0xffffffff), 1.0f);
    const PointF pts[] = {c.a, c.b};
    ASSERT_EQ(Ok, g.DrawLines(&pen, pts, 2));
    if (c.a.X == c.b.X) {
      for (int y = 6; y < 80; ++y)
        EXPECT_NE(RGB(0, 0, 0), canvas.Color(100, y)) << y;
    } else {
      const int from = c.a.X < 0 ? 0 : 11, to = c.a.X < 0 ? 189 : 200;
      for (int x = from; x < to; ++x)
        EXPECT_NE(RGB(0, 0, 0), canvas.Color(x, 40)) << x;
    }
  }
}

TEST(ThinLineTest, DenseLineWithAPointFarOutsideReachesTheEdge) {
  // One point of a dense line far below the picture (a value gone wild):
  // the spike down to it is painted to the bottom edge, the rest of the
  // line stays where it is.
  Canvas canvas(200, 80, RGB(0, 0, 0));
  Graphics g(canvas.dc());
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  Pen pen(Color(0xffffffff), 1.0f);
  std::vector<PointF> pts;
  for (int i = 0; i < 200; ++i)
    pts.emplace_back(static_cast<float>(i), i == 100 ? 1e12f : 20.5f);
  ASSERT_EQ(Ok, g.DrawLines(&pen, pts.data(), static_cast<INT>(pts.size())));
  // The two sides of the spike run from the neighbours' columns down.
  for (int y = 22; y < 80; ++y) {
    EXPECT_NE(RGB(0, 0, 0), canvas.Color(99, y)) << y;
    EXPECT_NE(RGB(0, 0, 0), canvas.Color(101, y)) << y;
  }
  for (int x = 2; x < 198; ++x) {
    if (x == 100)
      continue;  // Between the spike's two sides.
    EXPECT_NE(RGB(0, 0, 0), canvas.Color(x, 20)) << x;
  }
  EXPECT_EQ(RGB(0, 0, 0), canvas.Color(50, 40));
}

}  // namespace
}  // namespace gfx
