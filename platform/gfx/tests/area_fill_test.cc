// The area under a chart line against Cairo's fill of the same path with
// the same gradient brush: covered pixels equal, edge pixels within a few
// levels, the same ink; a clipped part equal to the whole; the cases left
// to Graphics::FillPath exactly its pixels.
#include "platform/gfx/area_fill.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/gfx/gdiplus.h"
#include "platform/gfx/recording_dc.h"
#include "platform/gfx/tests/test_util.h"

namespace gfx {
namespace {

using Gdiplus::PointF;
using testing::Canvas;

// Stripes of grid-like colours under the area, so that blending shows.
void PaintBackground(HDC dc, int w, int h) {
  HBRUSH back = CreateSolidBrush(RGB(20, 24, 28));
  RECT all{0, 0, w, h};
  FillRect(dc, &all, back);
  DeleteObject(back);
  HBRUSH grid = CreateSolidBrush(RGB(60, 70, 200));
  for (int y = 3; y < h; y += 17) {
    RECT r{0, y, w, y + 1};
    FillRect(dc, &r, grid);
  }
  for (int x = 5; x < w; x += 29) {
    RECT r{x, 0, x + 1, h};
    FillRect(dc, &r, grid);
  }
  DeleteObject(grid);
}

// What a Graphics fill of the area paints.
void CairoArea(HDC dc, const std::vector<PointF>& pts, float baseline, const AreaGradient& g) {
  Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
  path.AddLines(pts.data(), static_cast<INT>(pts.size()));
  path.AddLine(pts.back().X, pts.back().Y, pts.back().X, baseline);
  path.AddLine(pts.back().X, baseline, pts.front().X, baseline);
  path.AddLine(pts.front().X, baseline, pts.front().X, pts.front().Y);
  path.CloseFigure();
  Gdiplus::LinearGradientBrush brush(g.rect, Gdiplus::Color(g.top), Gdiplus::Color(g.bottom),
                                     Gdiplus::LinearGradientModeVertical);
  brush.SetWrapMode(Gdiplus::WrapModeTile);
  Gdiplus::Graphics gr(dc);
  gr.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  gr.FillPath(&brush, &path);
}

std::vector<uint32_t> Pixels(const Canvas& c) {
  std::vector<uint32_t> out;
  out.reserve(static_cast<size_t>(c.width()) * c.height());
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x)
      out.push_back(c.Argb(x, y));
  return out;
}

struct Diff {
  int differing = 0;  // Pixels not equal.
  int worst = 0;      // Largest channel difference.
  int64_t ink_a = 0;  // Sum of channel changes against the background.
  int64_t ink_b = 0;
};

int Channel(uint32_t v, int k) {
  return static_cast<int>((v >> (8 * k)) & 0xff);
}

Diff Compare(const std::vector<uint32_t>& mine,
             const std::vector<uint32_t>& cairo,
             const std::vector<uint32_t>& background) {
  Diff d;
  for (size_t i = 0; i < mine.size(); ++i) {
    if (mine[i] != cairo[i])
      ++d.differing;
    for (int k = 0; k < 3; ++k) {
      d.worst = std::max(d.worst, std::abs(Channel(mine[i], k) - Channel(cairo[i], k)));
      d.ink_a += std::abs(Channel(mine[i], k) - Channel(background[i], k));
      d.ink_b += std::abs(Channel(cairo[i], k) - Channel(background[i], k));
    }
  }
  return d;
}

std::vector<PointF> RandomWalk(int n, float x0, float x1, float y0, float y1, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> step(-6, 6);
  std::vector<PointF> pts;
  float y = (y0 + y1) / 2;
  for (int i = 0; i < n; ++i) {
    y = std::clamp(y + step(rng), y0, y1);
    // Whole pixels, as a chart's IndexToX and PriceToY give them.
    pts.push_back({std::floor(x0 + (x1 - x0) * i / (n - 1)), std::floor(y)});
  }
  return pts;
}

struct Case {
  const char* name;
  std::vector<PointF> pts;
  float baseline;
  AreaGradient gradient;
  bool argb = false;
  POINT origin{0, 0};
  RECT clip{0, 0, 0, 0};  // Empty: none.
};

AreaGradient PriceGradient(float left, float top, float width, float height) {
  AreaGradient g;
  g.rect = Gdiplus::RectF(left, top, width, height);
  g.top = 0x50ff3040u;
  g.bottom = 0x1930a0ffu;
  return g;
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  cases.push_back({"dense_walk", RandomWalk(1800, 20, 620, 40, 300, 1), 300.0f,
                   PriceGradient(20, 40, 600, 260)});
  cases.push_back({"dense_walk_argb", RandomWalk(1800, 20, 620, 40, 300, 2), 300.0f,
                   PriceGradient(20, 40, 600, 260), true});
  cases.push_back({"sparse_zigzag",
                   {{30, 200}, {80, 60}, {130, 250}, {200, 100}, {260, 100}, {300, 290}},
                   300.0f,
                   PriceGradient(20, 40, 600, 260)});
  cases.push_back({"steep_in_one_column",
                   {{100, 280}, {100, 50}, {101, 290}, {101, 70}, {102, 200}, {160, 200}},
                   300.0f,
                   PriceGradient(20, 40, 600, 260)});
  cases.push_back({"subpixel",
                   {{40.3f, 120.7f}, {90.6f, 60.2f}, {150.45f, 220.15f}, {400.8f, 90.9f}},
                   280.25f,
                   PriceGradient(20.5f, 40.25f, 600, 240)});
  cases.push_back({"touching_the_baseline",
                   {{50, 300}, {120, 300}, {180, 150}, {240, 300}, {330, 299}},
                   300.0f,
                   PriceGradient(20, 40, 600, 260)});
  // Above the brush's rectangle the gradient repeats. (No row centre on a
  // tile's edge: Cairo's colour there depends on the fill's box.)
  cases.push_back({"tiled_gradient", RandomWalk(500, 20, 620, 10, 200, 3), 230.0f,
                   PriceGradient(20, 80.25f, 600, 150)});
  cases.push_back({"translated_and_clipped", RandomWalk(1200, 0, 500, 20, 250, 4), 260.0f,
                   PriceGradient(0, 20, 500, 240), true, POINT{37, 11}, RECT{90, 30, 333, 240}});
  return cases;
}

void Fill(const Case& c, Canvas* canvas, bool mine) {
  HDC dc = canvas->dc();
  PaintBackground(dc, canvas->width(), canvas->height());
  const int saved = SaveDC(dc);
  SetViewportOrgEx(dc, c.origin.x, c.origin.y, nullptr);
  if (c.clip.right > c.clip.left)
    IntersectClipRect(dc, c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
  if (mine)
    FillAreaUnderLine(dc, c.pts, c.baseline, c.gradient);
  else
    CairoArea(dc, c.pts, c.baseline, c.gradient);
  RestoreDC(dc, saved);
}

TEST(AreaFillTest, LooksLikeCairosFillOfThePath) {
  constexpr int kW = 640, kH = 340;
  for (const Case& c : Cases()) {
    Canvas back(kW, kH, RGB(0, 0, 0), c.argb), mine(kW, kH, RGB(0, 0, 0), c.argb),
        cairo(kW, kH, RGB(0, 0, 0), c.argb);
    PaintBackground(back.dc(), kW, kH);
    Fill(c, &mine, true);
    Fill(c, &cairo, false);
    const Diff d = Compare(Pixels(mine), Pixels(cairo), Pixels(back));
    ASSERT_GT(d.ink_b, 100000) << c.name;
    // Edge pixels only: a few levels of the gradient's alpha, on at most a
    // pixel or two per column.
    EXPECT_LE(d.worst, 4) << c.name;
    EXPECT_LT(d.differing, 2 * kW) << c.name;
    EXPECT_NEAR(static_cast<double>(d.ink_a), static_cast<double>(d.ink_b),
                0.002 * static_cast<double>(d.ink_b))
        << c.name;
  }
}

TEST(AreaFillTest, AClippedPartEqualsTheWholeFill) {
  // A chart redraws strips of its layer under a clip; each strip must hold
  // exactly the pixels of the whole fill.
  constexpr int kW = 640, kH = 340;
  for (const Case& c : Cases()) {
    if (c.clip.right > c.clip.left)
      continue;
    Canvas whole(kW, kH, RGB(0, 0, 0), c.argb), strips(kW, kH, RGB(0, 0, 0), c.argb);
    Fill(c, &whole, true);
    PaintBackground(strips.dc(), kW, kH);
    for (int left = 0; left < kW;) {
      const int right = std::min(kW, left + 37 + left % 53);
      Case part = c;
      part.clip = RECT{left - c.origin.x, 0, right - c.origin.x, kH};
      const int saved = SaveDC(strips.dc());
      SetViewportOrgEx(strips.dc(), c.origin.x, c.origin.y, nullptr);
      IntersectClipRect(strips.dc(), part.clip.left, part.clip.top, part.clip.right,
                        part.clip.bottom);
      FillAreaUnderLine(strips.dc(), c.pts, c.baseline, c.gradient);
      RestoreDC(strips.dc(), saved);
      left = right;
    }
    EXPECT_TRUE(Pixels(whole) == Pixels(strips)) << c.name;
  }
}

TEST(AreaFillTest, OtherFiguresAreCairosFill) {
  // A line whose x goes back, points below the baseline, a figure taller
  // than any surface and a clip of two rectangles are filled by Graphics
  // itself: exactly its pixels.
  constexpr int kW = 320, kH = 200;
  const std::vector<PointF> back_and_forth = {{20, 100}, {120, 40}, {90, 150}, {200, 60}};
  const std::vector<PointF> below = {{20, 100}, {120, 190}, {200, 60}};
  const std::vector<PointF> far_above = {{20, 100}, {120, -90000}, {200, 60}};
  struct Other {
    const char* name;
    std::vector<PointF> pts;
    bool two_rects;
  } others[] = {
      {"x_goes_back", back_and_forth, false},
      {"below_the_baseline", below, false},
      {"taller_than_any_surface", far_above, false},
      {"two_clip_rectangles", RandomWalk(400, 10, 300, 20, 160, 5), true},
  };
  for (const Other& o : others) {
    Canvas mine(kW, kH), cairo(kW, kH);
    for (Canvas* c : {&mine, &cairo}) {
      PaintBackground(c->dc(), kW, kH);
      if (o.two_rects) {
        HRGN a = CreateRectRgn(0, 0, 100, kH), b = CreateRectRgn(150, 0, kW, kH);
        CombineRgn(a, a, b, RGN_OR);
        SelectClipRgn(c->dc(), a);
        DeleteObject(a);
        DeleteObject(b);
      }
      const AreaGradient g = PriceGradient(10, 20, 300, 140);
      if (c == &mine)
        FillAreaUnderLine(c->dc(), o.pts, 160.0f, g);
      else
        CairoArea(c->dc(), o.pts, 160.0f, g);
      SelectClipRgn(c->dc(), nullptr);
    }
    EXPECT_TRUE(Pixels(mine) == Pixels(cairo)) << o.name;
  }
}

}  // namespace
}  // namespace gfx

namespace gfx {
namespace {

// A translucent rectangle blended without Cairo holds the pixels of a
// Graphics fill of it, on both bitmap kinds, over a background of stripes
// (and a half-transparent one on the bitmap with alpha), with and without
// a clip of two rectangles and a moved origin, also where it leaves the
// bitmap.
TEST(AreaFillTest, ABlendedSolidRectangleIsTheGraphicsFill) {
  constexpr int kW = 120, kH = 70;
  const Gdiplus::ARGB colours[] = {0x01FFFFFF, 0x40373A40, 0x80EA2827, 0xB40FBA0F, 0xFE102030};
  const RECT rects[] = {{10, 5, 90, 40}, {-20, -10, 30, 200}, {100, 50, 160, 90}, {5, 5, 5, 30}};
  for (const bool argb : {false, true}) {
    for (const Gdiplus::ARGB colour : colours) {
      for (const RECT& rc : rects) {
        for (const bool clipped : {false, true}) {
          SCOPED_TRACE(::testing::Message()
                       << "argb " << argb << " colour " << std::hex << colour << std::dec
                       << " rect " << rc.left << "," << rc.top << " clip " << clipped);
          Canvas blended(kW, kH, RGB(0, 0, 0), argb), filled(kW, kH, RGB(0, 0, 0), argb);
          for (Canvas* c : {&blended, &filled}) {
            PaintBackground(c->dc(), kW, kH);
            if (argb) {
              Gdiplus::Graphics g(c->dc());
              Gdiplus::SolidBrush veil(Gdiplus::Color(0x80204060));
              g.FillRectangle(&veil, 0, 0, kW / 2, kH);
            }
            SetViewportOrgEx(c->dc(), 3, 2, nullptr);
            if (clipped) {
              HRGN a = CreateRectRgn(0, 0, 40, 30);
              HRGN b = CreateRectRgn(60, 20, 100, 60);
              CombineRgn(a, a, b, RGN_OR);
              SelectClipRgn(c->dc(), a);
              DeleteObject(a);
              DeleteObject(b);
            }
          }
          ASSERT_TRUE(BlendSolidRect(blended.dc(), rc, colour));
          {
            Gdiplus::Graphics g(filled.dc());
            Gdiplus::SolidBrush brush{Gdiplus::Color(colour)};
            g.FillRectangle(&brush, static_cast<INT>(rc.left), static_cast<INT>(rc.top),
                            static_cast<INT>(rc.right - rc.left),
                            static_cast<INT>(rc.bottom - rc.top));
          }
          EXPECT_TRUE(Pixels(blended) == Pixels(filled));
        }
      }
    }
  }
  HDC recording = CreateRecordingDc(50, 50);
  EXPECT_FALSE(BlendSolidRect(recording, RECT{0, 0, 10, 10}, 0x80FFFFFF));
  DeleteDC(recording);
}

}  // namespace
}  // namespace gfx
