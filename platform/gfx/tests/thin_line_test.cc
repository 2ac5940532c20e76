// The thin-line rasteriser's pixels, pinned: every case below is drawn
// through Graphics::DrawLines and the whole picture (alpha included) is
// reduced to one FNV-1a digest, which must stay what the rasteriser gave
// when these cases were written. A change of speed must not move a single
// pixel of a chart line; a deliberate change of the picture updates the
// digests together with the reason.
#include <gtest/gtest.h>

#include <cairo.h>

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
  std::vector<PointF> zigzag;
  for (int i = 0; i < 400; ++i)
    zigzag.emplace_back(3 + i * 0.7f, 60 + ((i * 37) % 23) * 2.3f - 25 + std::sin(i * 0.05f) * 20);
  std::vector<PointF> shallow;
  for (int i = 0; i < 300; ++i)
    shallow.emplace_back(2 + i * 1.3f, 50 + std::sin(i * 0.02f) * 9 + (i % 3) * 0.31f);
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
       0xa1da58a6a4869cbcull},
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
       0x081a597d405c288cull},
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
       0x843dec149d8c5e09ull},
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
       0x81e1dca1699c452aull},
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
       0xed1a4be5b0f9c424ull},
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
       0x4b37ab5bc9cbd10aull},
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

}  // namespace
}  // namespace gfx
