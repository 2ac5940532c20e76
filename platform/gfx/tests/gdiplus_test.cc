/*
 * Draws lines, curves, fills, text and bitmaps through the GDI+ classes and judges the result by
 * reading single pixels, ink counts or path points back. Most drawing tests follow one path: a
 * Canvas supplies a device context, a Graphics is built on it, the shape is drawn, and the Canvas
 * is then queried. Where no exact picture can be written down, the same shape is drawn a second
 * way on another Canvas and the two are compared within tolerances. The tests share no drawing
 * objects, only the small helpers for colours, dense curves and comparison with Cairo.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gfx/gdiplus.h"
#include "platform/gfx/tests/test_util.h"
#include "platform/sysapi/files.h"

namespace gfx {
namespace {

using namespace Gdiplus;  // NOLINT: the GDI+ vocabulary reads as on Windows.
using testing::Canvas;

constexpr COLORREF kWhite = RGB(255, 255, 255);

// Meaningful only for black ink on a white canvas: with a coloured pen even a fully covered pixel
// would count as partial.
bool IsPartial(COLORREF c) {
  // Neither the white background nor the full black ink: an anti-aliased edge.
  return c != kWhite && c != RGB(0, 0, 0);
}

TEST(GraphicsTest, OneWideLineWithoutSmoothingCoversOnePixelRow) {
  Canvas canvas(20, 10);
  Graphics g(canvas.dc());
  Pen pen(Color(255, 0, 0, 0), 1.0f);
  // The end points are whole numbers and the pen is one unit wide, so row 5 alone must carry the
  // ink; rows 4 and 6 are probed to catch a line smeared over two rows.
  ASSERT_EQ(Ok, g.DrawLine(&pen, 2, 5, 15, 5));
  EXPECT_EQ(RGB(0, 0, 0), canvas.Color(8, 5));
  EXPECT_EQ(kWhite, canvas.Color(8, 4));
  EXPECT_EQ(kWhite, canvas.Color(8, 6));
}

TEST(GraphicsTest, DashedAntiAliasedCurveHasGapsAndSoftEdges) {
  Canvas canvas(200, 100);
  Graphics g(canvas.dc());
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  Pen pen(Color(255, 0, 0, 0), 2.0f);
  pen.SetDashStyle(DashStyleDash);
  const PointF pts[] = {{10, 80}, {60, 20}, {110, 70}, {190, 15}};
  ASSERT_EQ(Ok, g.DrawCurve(&pen, pts, 4, 0.5f));
  canvas.Save("dashed_curve");
  int ink = 0, partial = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) {
      COLORREF c = canvas.Color(x, y);
      // The comparison adds 0 or 1, and soft pixels count as ink too, so partial is always a
      // subset of ink.
      ink += c != kWhite;
      partial += IsPartial(c);
    }
  EXPECT_GT(partial, ink / 4);  // Anti-aliased edges.
  // Walking along the curve meets ink (dashes) and background (gaps).
  GraphicsPath path;
  // The same points and tension as in DrawCurve above are needed here, otherwise the walk would
  // leave the drawn curve and count background as gaps.
  path.AddCurve(pts, 4, 0.5f);
  path.Flatten(nullptr, 0.25f);
  // The buffer is sized after Flatten, because flattening replaces the Bezier points with a
  // different number of line points.
  std::vector<PointF> flat(static_cast<size_t>(path.GetPointCount()));
  path.GetPathPoints(flat.data(), path.GetPointCount());
  int on = 0, off = 0;
  for (size_t i = 1; i < flat.size(); ++i) {
    double dx = flat[i].X - flat[i - 1].X, dy = flat[i].Y - flat[i - 1].Y;
    // Rounding down and adding one keeps the samples less than a pixel apart and steps at least 1,
    // even for two equal points. A segment 3.6 long gives 4 steps of 0.9.
    int steps = static_cast<int>(std::hypot(dx, dy)) + 1;
    // The end of a segment is left out because the next segment starts there; sampling both would
    // count the joint twice.
    for (int s = 0; s < steps; ++s) {
      int x = static_cast<int>(std::lround(flat[i - 1].X + dx * s / steps));
      int y = static_cast<int>(std::lround(flat[i - 1].Y + dy * s / steps));
      int level = GetRValue(canvas.Color(x, y));
      // Levels from 100 to 200 count for neither side, so the soft ends of a dash do not blur the
      // ratio of dashes to gaps.
      on += level < 100;
      off += level > 200;
    }
  }
  // A perfect 3 to 1 pattern would give on about 3 * off; asking only for twice leaves room for
  // the samples lost at soft dash ends.
  EXPECT_GT(on, 2 * off);   // Dashes are 3 widths long, gaps 1.
  EXPECT_GT(off, on / 10);  // But the gaps are there.
  EXPECT_EQ(RGB(255, 255, 255), canvas.Color(0, 0));
}

TEST(GraphicsTest, DashOffsetShiftsThePattern) {
  // Each call draws on a fresh canvas and returns the first 12 pixels of row 2 as text, '#' for
  // ink and '.' for background. The pen is 1 wide, so dash units equal pixels and the string shows
  // the pattern directly.
  auto first_ink = [](float offset) {
    Canvas canvas(60, 5);
    Graphics g(canvas.dc());
    Pen pen(Color(255, 0, 0, 0), 1.0f);
    pen.SetDashStyle(DashStyleDash);  // 3 on, 1 off.
    pen.SetDashOffset(offset);
    g.DrawLine(&pen, 0, 2, 50, 2);
    std::string runs;
    for (int x = 0; x < 12; ++x)
      runs += canvas.Color(x, 2) == kWhite ? '.' : '#';
    return runs;
  };
  EXPECT_EQ("###.###.###.", first_ink(0));
  // An offset of 1 starts the line one unit into the first dash: two inked pixels remain, then the
  // gap, then full dashes of three.
  EXPECT_EQ("##.###.###.#", first_ink(1));
}

TEST(GraphicsTest, LongPolylineStaysUnbroken) {
  // Long polylines are stroked in pieces; the pieces must join up.
  Canvas canvas(400, 100);
  Graphics g(canvas.dc());
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  std::vector<PointF> pts;
  // The points are 0.39 apart, so x runs from 2 to about 391.6 and y stays between 20 and 80. The
  // columns 3 to 389 checked below therefore all lie inside the line's extent.
  for (int i = 0; i < 1000; ++i)
    pts.emplace_back(i * 0.39f + 2, 50 + 30 * std::sin(i / 40.0f));
  Pen pen(Color(255, 0, 0, 0), 1.0f);
  ASSERT_EQ(Ok, g.DrawLines(&pen, pts.data(), static_cast<INT>(pts.size())));
  for (int x = 3; x < 390; ++x) {
    // The darkest pixel of the column decides. A break between two pieces would leave its column
    // near 255, while a line that merely straddles two rows still passes the limit of 128.
    int darkest = 255;
    for (int y = 0; y < 100; ++y)
      darkest = std::min<int>(darkest, GetRValue(canvas.Color(x, y)));
    EXPECT_LT(darkest, 128) << x;
  }
}

// A chart curve with several points per pixel column: a slow swing with a
// steep zigzag on top, and integer steps like a price scale gives.
std::vector<PointF> DenseCurve(int n, float width) {
  // The x values never decrease and stay below 2 + width. The two swings add up to at most 82, so
  // y lies between 18 and 182 and fits a canvas 200 high.
  std::vector<PointF> pts;
  for (int i = 0; i < n; ++i) {
    float y = 100 + 70 * std::sin(i / 90.0f) + 12 * std::sin(i * 0.9f);
    pts.emplace_back(2 + i * width / n, std::round(y));
  }
  return pts;
}

TEST(GraphicsTest, ReducedPolylineLooksLikeTheWholeOne) {
  // DrawLines thins a dense thin line per pixel column before stroking; the
  // picture must stay what stroking every point as one path gives.
  const int w = 400, h = 200;
  // 2400 points over 396 pixels are 0.165 apart, about six to a column, which makes the line dense
  // enough to be thinned.
  const std::vector<PointF> pts = DenseCurve(2400, w - 4.0f);
  struct Case {
    const char* name;
    REAL width;
    LineJoin join;
  } cases[] = {{"thin_miter", 1.0f, LineJoinMiter},
               {"thin_round", 1.0f, LineJoinRound},
               {"wide_bevel", 1.5f, LineJoinBevel}};
  // Every case gets two new canvases and one pen used for both, so the only difference between the
  // pictures is DrawLines against DrawPath.
  for (const Case& c : cases) {
    Canvas reduced(w, h), whole(w, h);
    Pen pen(Color(255, 0, 0, 0), c.width);
    pen.SetLineJoin(c.join);
    {
      Graphics g(reduced.dc());
      g.SetSmoothingMode(SmoothingModeAntiAlias);
      ASSERT_EQ(Ok, g.DrawLines(&pen, pts.data(), static_cast<INT>(pts.size())));
    }
    {
      Graphics g(whole.dc());
      g.SetSmoothingMode(SmoothingModeAntiAlias);
      GraphicsPath path;
      // Going through a GraphicsPath gives the reference picture, in which every point takes part
      // in one stroke.
      path.AddLines(pts.data(), static_cast<INT>(pts.size()));
      ASSERT_EQ(Ok, g.DrawPath(&pen, &path));
    }
    int ink = 0, off = 0, worst = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int a = GetRValue(reduced.Color(x, y)), b = GetRValue(whole.Color(x, y));
        // Ink is counted in the reference only, so a faulty reduced picture cannot loosen the
        // limit that is derived from it below.
        ink += b < 255;
        int d = std::abs(a - b);
        worst = std::max(worst, d);
        // 64 is a quarter of the 255 levels; such pixels are counted separately from worst because
        // a few of them are acceptable.
        off += d > 64;
      }

    reduced.Save(std::string("polyline_reduced_") + c.name);
    whole.Save(std::string("polyline_whole_") + c.name);
    // Two blank canvases would agree perfectly, so enough ink is demanded first. It also gives the
    // limit below a sensible size: 2500 inked pixels allow at most 24 that are off by more than
    // 64.
    ASSERT_GT(ink, 2000) << c.name;
    // Anti-aliased edge pixels may move a little; no pixel turns from ink to
    // background or back, and only a few edge pixels move by a quarter.
    EXPECT_LT(worst, 160) << c.name;
    EXPECT_LT(off, ink / 100) << c.name;
  }
}

// How far a picture drawn by DrawLines is from the same polyline stroked
// by Cairo as one path (red channel, white background).
struct InkDiff {
  int ink = 0;           // Pixels inked by Cairo.
  int worst = 0;         // Largest difference of one pixel.
  long ink_sum = 0;      // Total ink drawn by Cairo ...
  long mine_sum = 0;     // ... and by DrawLines.
  int outside_clip = 0;  // DrawLines pixels inked outside |clip|.
};

// Draws pts twice with the same pen, transform and clip, first with DrawLines into mine and then
// with DrawPath into cairo, and sums up the differences. clip may be null for no clipping. The
// points have to fit a canvas of 120 by 90, as whatever falls outside it is not compared.
InkDiff CompareWithCairoStroke(const std::vector<PointF>& pts,
                               REAL width,
                               LineCap cap,
                               const Rect* clip,
                               PointF translate,
                               const char* name) {
  const int w = 120, h = 90;
  Canvas mine(w, h), cairo(w, h);
  Pen pen(Color(255, 0, 0, 0), width);
  pen.SetLineCap(cap, cap, DashCapFlat);
  for (int pass = 0; pass < 2; ++pass) {
    // Pass 0 draws into mine, pass 1 into cairo; each pass has its own Graphics, so no transform
    // or clip carries over.
    Graphics g((pass ? cairo : mine).dc());
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    g.TranslateTransform(translate.X, translate.Y);
    // The clip is set after the translation and is thus given in translated coordinates, while the
    // outside_clip count below compares it with canvas pixels. The two agree only for a zero
    // translation, which the clipped case uses.
    if (clip)
      g.SetClip(*clip);
    if (pass) {
      GraphicsPath path;
      path.AddLines(pts.data(), static_cast<INT>(pts.size()));
      // EXPECT is required here: the ASSERT macros return without a value, which does not compile
      // in a function returning InkDiff.
      EXPECT_EQ(Ok, g.DrawPath(&pen, &path));
    } else {
      EXPECT_EQ(Ok, g.DrawLines(&pen, pts.data(), static_cast<INT>(pts.size())));
    }
  }
  mine.Save(std::string("thin_line_") + name);
  InkDiff d;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Red is inverted so that 0 means background and 255 full ink; the sums then measure how
      // much ink was laid down.
      int a = 255 - GetRValue(mine.Color(x, y)), b = 255 - GetRValue(cairo.Color(x, y));
      d.ink += b > 0;
      d.ink_sum += b;
      d.mine_sum += a;
      d.worst = std::max(d.worst, std::abs(a - b));
      // A clip rectangle covers pixels [X, X + Width) once the half-pixel
      // offset of GDI+ is applied.
      if (clip && a > 0 &&
          (x < clip->X || y < clip->Y || x >= clip->X + clip->Width || y >= clip->Y + clip->Height))
        ++d.outside_clip;
    }
  return d;
}

TEST(GraphicsTest, ThinLinesLookLikeCairosStroke) {
  // Thin opaque polylines are rasterised straight into the pixels; edge
  // pixels may differ a little from Cairo's, the line's ink may not.
  const Rect clip(30, 20, 50, 40);
  struct Case {
    const char* name;
    std::vector<PointF> pts;
    REAL width;
    LineCap cap;
    // Points at the local clip above, or is null; the table does not own it.
    const Rect* clip;
    PointF translate;
  } cases[] = {
      {"vertical", {{40, 10}, {40, 80}}, 1.0f, LineCapFlat, nullptr, {0, 0}},
      {"horizontal", {{10, 40}, {110, 40}}, 1.0f, LineCapFlat, nullptr, {0, 0}},
      {"diagonal_45", {{10, 10}, {80, 80}}, 1.0f, LineCapFlat, nullptr, {0, 0}},
      {"shallow", {{5, 30}, {115, 52}}, 1.0f, LineCapFlat, nullptr, {0, 0}},
      {"subpixel",
       {{10.3f, 12.7f}, {60.6f, 70.2f}, {110.45f, 20.15f}},
       1.0f,
       LineCapFlat,
       nullptr,
       {0.25f, 0.6f}},
      {"zigzag",
       {{10, 80}, {25, 10}, {40, 80}, {55, 10}, {70, 80}, {85, 45}, {110, 44}},
       1.0f,
       LineCapFlat,
       nullptr,
       {0, 0}},
      {"square_caps", {{20, 20}, {100, 60}}, 1.0f, LineCapSquare, nullptr, {0, 0}},
      {"round_caps", {{20, 60}, {60, 20}, {100, 60}}, 1.5f, LineCapRound, nullptr, {0, 0}},
      {"hairline", {{10, 70}, {60, 15}, {110, 70}}, 0.5f, LineCapFlat, nullptr, {0, 0}},
      {"translated", {{0, 0}, {50, 30}, {100, 0}}, 1.0f, LineCapFlat, nullptr, {10, 20}},
      {"outside_clip",
       {{-50, 40}, {100, 50}, {55, -30}, {56, 300}},
       1.0f,
       LineCapFlat,
       &clip,
       {0, 0}},
  };
  for (const Case& c : cases) {
    InkDiff d = CompareWithCairoStroke(c.pts, c.width, c.cap, c.clip, c.translate, c.name);
    // Guards against a case where nothing was drawn, which the difference checks below would
    // accept.
    ASSERT_GT(d.ink, 20) << c.name;
    EXPECT_LT(d.worst, 64) << c.name;
    EXPECT_NEAR(static_cast<double>(d.mine_sum), static_cast<double>(d.ink_sum),
                0.05 * static_cast<double>(d.ink_sum))
        << c.name;
    // For cases without a clip the count is never raised, so this only tests the clipped one.
    EXPECT_EQ(0, d.outside_clip) << c.name;
  }
}

TEST(GraphicsTest, ThinLinesOutsideTheDirectCaseAreCairosStroke) {
  // Alpha and dashed pens, wide pens, rotations and scales, clips of
  // several rectangles are left to Cairo: DrawLines then draws exactly what
  // stroking the path does.
  const std::vector<PointF> pts = {{10, 70}, {40, 15}, {70, 60}, {110, 20}};
  struct Case {
    const char* name;
    Color color;
    REAL width;
    bool dashed;
    REAL rotate, scale;
    bool two_rect_clip;
  } cases[] = {
      {"alpha", Color(128, 0, 0, 0), 1.0f, false, 0, 1, false},
      {"dashed", Color(255, 0, 0, 0), 1.0f, true, 0, 1, false},
      {"wide", Color(255, 0, 0, 0), 2.0f, false, 0, 1, false},
      {"rotated", Color(255, 0, 0, 0), 1.0f, false, 10, 1, false},
      {"scaled", Color(255, 0, 0, 0), 1.0f, false, 0, 1.2f, false},
      {"two_rect_clip", Color(255, 0, 0, 0), 1.0f, false, 0, 1, true},
  };
  for (const Case& c : cases) {
    Canvas mine(120, 90), cairo(120, 90);
    Pen pen(c.color, c.width);
    if (c.dashed)
      pen.SetDashStyle(DashStyleDash);
    for (int pass = 0; pass < 2; ++pass) {
      Graphics g((pass ? cairo : mine).dc());
      g.SetSmoothingMode(SmoothingModeAntiAlias);
      // Angle 0 and scale 1 leave the transform unchanged. No case sets both, so the order of the
      // two calls does not influence the result.
      g.RotateTransform(c.rotate);
      g.ScaleTransform(c.scale, c.scale);
      if (c.two_rect_clip) {
        // Pixel centres sit on integers, so edges at half positions fall between pixels: the
        // rectangles cover columns 0 to 49 and 70 to 119 exactly and leave a gap of 20 columns
        // that the line crosses.
        GraphicsPath two;
        two.AddRectangle(RectF(-0.5f, -0.5f, 50, 90));
        two.AddRectangle(RectF(69.5f, -0.5f, 50, 90));
        g.SetClip(&two);
      }
      if (pass) {
        GraphicsPath path;
        path.AddLines(pts.data(), static_cast<INT>(pts.size()));
        ASSERT_EQ(Ok, g.DrawPath(&pen, &path));
      } else {
        ASSERT_EQ(Ok, g.DrawLines(&pen, pts.data(), static_cast<INT>(pts.size())));
      }
    }
    // Whole ARGB values are compared without tolerance, as both calls are expected to end in the
    // same stroke.
    int differ = 0;
    for (int y = 0; y < 90; ++y)
      for (int x = 0; x < 120; ++x)
        differ += mine.Argb(x, y) != cairo.Argb(x, y);
    EXPECT_EQ(0, differ) << c.name;
  }
}

TEST(GraphicsTest, ThinLinesBlendIntoArgbBitmaps) {
  // On a transparent 32-bit bitmap the line keeps premultiplied pixels:
  // no colour channel exceeds alpha, and the line's middle is opaque.
  Canvas canvas(60, 40, RGB(255, 255, 255), true);
  Graphics g(canvas.dc());
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  Pen pen(Color(255, 200, 100, 50), 1.0f);
  // The slanted first segment supplies the partly covered pixels counted below; the level second
  // one, from x 30 to 55 at y 5, supplies fully covered ones.
  const PointF pts[] = {{5.3f, 30.2f}, {30, 5}, {55, 5}};
  ASSERT_EQ(Ok, g.DrawLines(&pen, pts, 3));
  int partial = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) {
      uint32_t v = canvas.Argb(x, y);
      // Alpha is in the top byte. With premultiplied pixels a channel is at most alpha, so a
      // larger one means that the line was blended with unmultiplied colour.
      uint32_t a = v >> 24;
      EXPECT_LE((v >> 16) & 0xff, a);
      EXPECT_LE((v >> 8) & 0xff, a);
      EXPECT_LE(v & 0xff, a);
      partial += a > 0 && a < 255;
    }
  EXPECT_GT(partial, 20);
  // Opaque pen colour in hexadecimal: 200 is c8, 100 is 64 and 50 is 32, with alpha ff in front.
  EXPECT_EQ(0xffc86432u, canvas.Argb(45, 5));  // Inside the level segment.
}

TEST(GraphicsTest, LongPolylineKeepsThePensEndCaps) {
  // A flat cap ends the line at its last point, a square cap half a width
  // beyond it, however the line is cut into pieces inside.
  struct Case {
    LineCap cap;
    int right;  // First column without ink right of the end point.
  } cases[] = {{LineCapFlat, 200}, {LineCapSquare, 202}, {LineCapRound, 202}};
  for (const Case& c : cases) {
    Canvas canvas(220, 40);
    Graphics g(canvas.dc());
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    std::vector<PointF> pts;
    // 361 points half a unit apart form a straight line from x 20 to x 200, so any cap drawn at an
    // inner cut could only show at the ends through the box below.
    for (int i = 0; i <= 360; ++i)
      pts.emplace_back(20 + i * 0.5f, 20.0f);
    Pen pen(Color(255, 0, 0, 0), 4.0f);
    pen.SetLineCap(c.cap, c.cap, DashCapFlat);
    ASSERT_EQ(Ok, g.DrawLines(&pen, pts.data(), static_cast<INT>(pts.size())));
    // Pixel centres sit on integers: the line runs from 20.5 to 200.5.
    RECT box = canvas.InkBox(kWhite);
    // box.right is one past the last inked column. The square cap adds 2, half of the width 4: the
    // ink ends at 202.5, touches column 202 and gives 203. On the left it starts at 18.5, which
    // makes box.left 18.
    EXPECT_EQ(c.right + 1, box.right) << c.cap;
    EXPECT_EQ(20 - (c.right - 200), box.left) << c.cap;
  }
}

TEST(GraphicsTest, PieSlicesFillTheirSectors) {
  // The pie chart draws slices clockwise from twelve o'clock.
  Canvas canvas(100, 100);
  Graphics g(canvas.dc());
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  SolidBrush red(Color(255, 255, 0, 0)), blue(Color(255, 0, 0, 255));
  // Angles are in degrees, clockwise from three o'clock. Red starts at -90, twelve o'clock, and
  // sweeps to 0; blue goes on from 0 by 270, so together they close the circle around (50, 50).
  g.FillPie(&red, 10.0f, 10.0f, 80.0f, 80.0f, -90.0f, 90.0f);
  g.FillPie(&blue, 10.0f, 10.0f, 80.0f, 80.0f, 0.0f, 270.0f);
  canvas.Save("pie");
  EXPECT_EQ(RGB(255, 0, 0), canvas.Color(70, 30));  // Upper right quarter.
  EXPECT_EQ(RGB(0, 0, 255), canvas.Color(30, 30));
  EXPECT_EQ(RGB(0, 0, 255), canvas.Color(70, 70));
  EXPECT_EQ(kWhite, canvas.Color(5, 5));
}

TEST(GraphicsTest, AlphaFillBlendsOverTheBackground) {
  Canvas canvas(20, 20);
  Graphics g(canvas.dc());
  SolidBrush half(Color(128, 0, 0, 0));
  g.FillRectangle(&half, 0, 0, 10, 10);
  // Black with alpha 128 leaves 255 * (1 - 128 / 255) = 127 of the white; the tolerance of 1
  // allows for rounding.
  EXPECT_NEAR(127, GetRValue(canvas.Color(4, 4)), 1);
  SolidBrush invisible(Color(0, 0, 0, 0));
  g.FillRectangle(&invisible, 10, 10, 10, 10);
  EXPECT_EQ(kWhite, canvas.Color(15, 15));
}

TEST(GraphicsTest, VerticalGradientRunsTopToBottom) {
  Canvas canvas(10, 100);
  Graphics g(canvas.dc());
  LinearGradientBrush brush(Rect(0, 0, 10, 100), Color(255, 255, 0, 0), Color(255, 0, 0, 255),
                            LinearGradientModeVertical);
  g.FillRectangle(&brush, 0, 0, 10, 100);
  // Rows 1 and 98 lie just inside the ends, where the colours are almost pure: at row 1 about 1
  // percent of the red is gone, leaving some 252.
  COLORREF top = canvas.Color(5, 1), mid = canvas.Color(5, 50), bottom = canvas.Color(5, 98);
  EXPECT_GT(GetRValue(top), 240);
  EXPECT_GT(GetBValue(bottom), 240);
  EXPECT_NEAR(128, GetRValue(mid), 10);
  // Two columns of one row must match, which shows that the gradient does not also run sideways.
  EXPECT_EQ(GetRValue(canvas.Color(1, 30)), GetRValue(canvas.Color(8, 30)));
}

TEST(GraphicsTest, ClipByPathLimitsFilling) {
  Canvas canvas(60, 60);
  Graphics g(canvas.dc());
  GraphicsPath round;
  round.AddEllipse(10, 10, 40, 40);
  g.SetClip(&round);
  SolidBrush black(Color(255, 0, 0, 0));
  g.FillRectangle(&black, 0, 0, 60, 60);
  EXPECT_EQ(RGB(0, 0, 0), canvas.Color(30, 30));
  // (12, 12) is inside the ellipse's bounding box but about 25 from its centre, beyond the radius
  // of 20. It stays white only if the clip follows the path and not the box.
  EXPECT_EQ(kWhite, canvas.Color(12, 12));
  EXPECT_EQ(kWhite, canvas.Color(55, 30));
  g.ResetClip();
  // This corner is outside the ellipse, so it can turn black only if ResetClip removed the clip.
  g.FillRectangle(&black, 55, 0, 5, 5);
  EXPECT_EQ(RGB(0, 0, 0), canvas.Color(57, 2));
}

TEST(GraphicsTest, GraphicsHonoursTheDcClip) {
  Canvas canvas(40, 40);
  // The device context is clipped before the Graphics is created on it. The right and bottom edges
  // are exclusive, so 10 by 10 pixels remain, the 100 counted below.
  IntersectClipRect(canvas.dc(), 10, 10, 20, 20);
  Graphics g(canvas.dc());
  SolidBrush black(Color(255, 0, 0, 0));
  g.FillRectangle(&black, 0, 0, 40, 40);
  EXPECT_EQ(100, canvas.Count(0, 0, 40, 40, RGB(0, 0, 0)));
}

TEST(GraphicsPathTest, ArcsAndCurvesEndWhereTheyShould) {
  GraphicsPath path;
  // With y pointing down, a sweep of 90 degrees from three o'clock ends at the bottom of the
  // circle, (50, 100).
  path.AddArc(0.0f, 0.0f, 100.0f, 100.0f, 0.0f, 90.0f);
  PointF last;
  ASSERT_EQ(Ok, path.GetLastPoint(&last));
  EXPECT_NEAR(50, last.X, 1e-3);
  EXPECT_NEAR(100, last.Y, 1e-3);
  std::vector<BYTE> types(static_cast<size_t>(path.GetPointCount()));
  path.GetPathTypes(types.data(), path.GetPointCount());
  EXPECT_EQ(PathPointTypeStart, types[0]);
  EXPECT_EQ(PathPointTypeBezier, types[1]);

  // A cardinal spline passes through its points.
  const PointF pts[] = {{0, 0}, {10, 20}, {30, 5}, {50, 40}};
  GraphicsPath curve;
  curve.AddCurve(pts, 4, 0.1f);
  // One start point plus three points for each of the three Bezier segments. Index 3 is therefore
  // the second knot and index 9 the last, which the checks below rely on.
  EXPECT_EQ(1 + 3 * 3, curve.GetPointCount());
  std::vector<PointF> out(static_cast<size_t>(curve.GetPointCount()));
  curve.GetPathPoints(out.data(), curve.GetPointCount());
  EXPECT_FLOAT_EQ(10, out[3].X);
  EXPECT_FLOAT_EQ(20, out[3].Y);
  EXPECT_FLOAT_EQ(50, out[9].X);
}

TEST(GraphicsPathTest, FlattenTurnsBeziersIntoNearbyLines) {
  const PointF pts[] = {{0, 50}, {40, 10}, {80, 60}, {120, 20}};
  GraphicsPath path;
  path.AddCurve(pts, 4, 0.1f);
  // Flatten changes the path it is called on, so it works on a copy.
  GraphicsPath flat(path);
  ASSERT_EQ(Ok, flat.Flatten(nullptr, 1.0f));
  std::vector<BYTE> types(static_cast<size_t>(flat.GetPointCount()));
  flat.GetPathTypes(types.data(), flat.GetPointCount());
  // The loop skips index 0, which is a start point and not a line. The mask removes flag bits such
  // as the one for a closed figure before the comparison.
  for (size_t i = 1; i < types.size(); ++i)
    EXPECT_EQ(PathPointTypeLine, types[i] & PathPointTypePathTypeMask);
  std::vector<PointF> out(static_cast<size_t>(flat.GetPointCount()));
  flat.GetPathPoints(out.data(), flat.GetPointCount());
  EXPECT_FLOAT_EQ(0, out.front().X);
  EXPECT_FLOAT_EQ(120, out.back().X);
  // With a tight tension the curve stays close to the polyline at the knots.
  bool hit_knot = false;
  // Flattening must keep the end points of each Bezier, so the knot (40, 10) has to appear among
  // the line points.
  for (const PointF& p : out)
    hit_knot |= std::abs(p.X - 40) < 1e-3 && std::abs(p.Y - 10) < 1e-3;
  EXPECT_TRUE(hit_knot);
  GraphicsPath closed;
  closed.AddRectangle(RectF(0, 0, 10, 10));
  EXPECT_TRUE(closed.IsVisible(5, 5));
  EXPECT_FALSE(closed.IsVisible(15, 5));
}

TEST(GraphicsPathTest, BadInputIsRejected) {
  GraphicsPath path;
  EXPECT_EQ(InvalidParameter, path.AddCurve(static_cast<const PointF*>(nullptr), 3));
  const PointF one[] = {{1, 1}};
  EXPECT_EQ(InvalidParameter, path.AddCurve(one, 1));
  EXPECT_EQ(InvalidParameter, path.AddArc(0.0f, 0.0f, 0.0f, 10.0f, 0.0f, 90.0f));
  // None of the rejected calls may leave points behind, not even a start point.
  EXPECT_EQ(0, path.GetPointCount());
  Pen pen(Color(255, 0, 0, 0));
  const REAL bad[] = {1.0f, 0.0f};
  EXPECT_EQ(InvalidParameter, pen.SetDashPattern(bad, 2));
}

TEST(GraphicsTest, LongOpaqueCurveLooksAsTheWholeStrokeDoes) {
  // 300 points of a wiggly spline: the opaque pen takes the flattened,
  // piecewise path; a pen of alpha 254 still strokes the whole curve.
  std::vector<PointF> pts;
  for (int i = 0; i < 300; ++i)
    pts.emplace_back(5 + i * 1.3f, 60 + 40 * std::sin(i * 0.05f) + 8 * std::sin(i * 0.7f));
  Canvas fast(400, 120), whole(400, 120);
  for (auto* c : {&fast, &whole}) {
    Graphics g(c->dc());
    g.SetSmoothingMode(SmoothingModeHighQuality);
    // The address tells which canvas is being drawn. Alpha 254 looks almost like 255, leaving
    // about one level of the white, yet it selects the other way of stroking.
    Pen pen(Color(c == &fast ? 255 : 254, 0, 0, 0), 2.0f);
    ASSERT_EQ(Ok, g.DrawCurve(&pen, pts.data(), static_cast<INT>(pts.size()), 0.1f));
  }
  // The same line: the anti-aliased edges may differ a little, no pixel
  // much, and the ink as a whole stays within a few percent.
  int inked = 0, differ = 0;
  long ink_fast = 0, ink_whole = 0;
  for (int y = 0; y < 120; ++y) {
    for (int x = 0; x < 400; ++x) {
      const int a = GetRValue(fast.Color(x, y)), b = GetRValue(whole.Color(x, y));
      // A pixel counts when either picture has dark ink there, so a stretch of line missing from
      // one of them is still included.
      inked += a < 128 || b < 128;
      differ += std::abs(a - b) > 128;
      ink_fast += 255 - a;
      ink_whole += 255 - b;
    }
  }
  EXPECT_GT(inked, 600);
  // With 700 inked pixels at most 13 may differ by more than half the scale, enough for single
  // edge pixels but not for a missing piece of line.
  EXPECT_LT(differ, inked / 50);
  EXPECT_NEAR(1.0, static_cast<double>(ink_fast) / ink_whole, 0.08);
}

TEST(StringTest, MeasureAndDrawAgree) {
  Canvas canvas(300, 60);
  Graphics g(canvas.dc());
  Font font(L"微软雅黑", 14.0f, FontStyleRegular, UnitPixel);
  RectF typographic, standard;
  const wchar_t* text = L"成交量 12345";
  ASSERT_EQ(Ok, g.MeasureString(text, -1, &font, PointF(0, 0), StringFormat::GenericTypographic(),
                                &typographic));
  ASSERT_EQ(Ok, g.MeasureString(text, -1, &font, PointF(0, 0), &standard));
  EXPECT_GT(typographic.Width, 50);
  // The default format pads the text by a third of the font size in total, 14 / 3 or about 4.7
  // pixels, while the typographic format adds none.
  EXPECT_NEAR(standard.Width, typographic.Width + 14.0f / 3, 0.5);  // Default padding.

  StringFormat centred;
  centred.SetAlignment(StringAlignmentCenter);
  centred.SetLineAlignment(StringAlignmentCenter);
  SolidBrush black(Color(255, 0, 0, 0));
  g.SetTextRenderingHint(TextRenderingHintAntiAlias);
  ASSERT_EQ(Ok, g.DrawString(text, -1, &font, RectF(0, 0, 300, 60), &centred, &black));
  RECT ink = canvas.InkBox(kWhite);
  // The layout box is the whole canvas of 300 by 60, so ink that is centred both ways has its
  // middle near (150, 30).
  EXPECT_NEAR(150, (ink.left + ink.right) / 2, 3);
  EXPECT_NEAR(30, (ink.top + ink.bottom) / 2, 4);
  EXPECT_NEAR(typographic.Width, ink.right - ink.left, 4);
}

TEST(StringTest, TextOutlineLiesWhereDrawStringPaints) {
  Canvas canvas(200, 60);
  Graphics g(canvas.dc());
  FontFamily family(L"微软雅黑");
  GraphicsPath path;
  ASSERT_EQ(Ok, path.AddString(L"100", -1, &family, FontStyleRegular, 14.0f, PointF(20, 10),
                               StringFormat::GenericTypographic()));
  ASSERT_GT(path.GetPointCount(), 8);
  RectF bounds;
  ASSERT_EQ(Ok, path.GetBounds(&bounds));
  // The glyph outlines: inside the measured box, narrower than it only by
  // the side bearings.
  Font font(&family, 14.0f, FontStyleRegular, UnitPixel);
  RectF measured;
  g.MeasureString(L"100", -1, &font, PointF(20, 10), StringFormat::GenericTypographic(), &measured);
  EXPECT_GE(bounds.X, 20.0f);
  EXPECT_LE(bounds.GetRight(), measured.GetRight() + 0.5f);
  EXPECT_GT(bounds.Width, measured.Width * 0.7f);
  EXPECT_GT(bounds.Y, 10.0f);  // Digits start below the line's top.
  EXPECT_LT(bounds.GetBottom(), 10.0f + measured.Height);

  // Filling the path paints the text's ink.
  SolidBrush black(Color(255, 0, 0, 0));
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  ASSERT_EQ(Ok, g.FillPath(&black, &path));
  RECT ink = canvas.InkBox(kWhite);
  EXPECT_NEAR(bounds.X, ink.left, 1.5);
  EXPECT_NEAR(bounds.GetRight(), ink.right, 1.5);

  // A longer text gives wider bounds; an empty one adds nothing.
  GraphicsPath wider;
  wider.AddString(L"1000", -1, &family, FontStyleRegular, 14.0f, PointF(20, 10), nullptr);
  RectF wide_bounds;
  wider.GetBounds(&wide_bounds);
  // Only widths are compared, because this text is laid out with the default format and may start
  // at another x than the first one.
  EXPECT_GT(wide_bounds.Width, bounds.Width + 4);
  GraphicsPath empty;
  EXPECT_EQ(Ok, empty.AddString(L"", 0, &family, FontStyleRegular, 14.0f, PointF(0, 0), nullptr));
  EXPECT_EQ(0, empty.GetPointCount());
  EXPECT_EQ(InvalidParameter,
            empty.AddString(L"1", 1, nullptr, FontStyleRegular, 14.0f, PointF(0, 0), nullptr));
}

TEST(StringTest, GdiFontConvertsToTheSameSize) {
  Canvas canvas(10, 10);
  // A negative height asks for the size of the characters themselves, not of the line cell, which
  // is why GetSize must report 15.
  HFONT hf = CreateFontW(-15, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, L"微软雅黑");
  Font font(canvas.dc(), hf);
  EXPECT_FLOAT_EQ(15.0f, font.GetSize());
  EXPECT_EQ(UnitPixel, font.GetUnit());
  Graphics g(canvas.dc());
  RectF a;
  g.MeasureString(L"测试", -1, &font, PointF(0, 0), StringFormat::GenericTypographic(), &a);
  HGDIOBJ old = SelectObject(canvas.dc(), hf);
  SIZE ext{};
  GetTextExtentPoint32W(canvas.dc(), L"测试", 2, &ext);
  // The old font is selected again before hf is deleted, since a GDI object must not be deleted
  // while a device context holds it.
  SelectObject(canvas.dc(), old);
  EXPECT_NEAR(ext.cx, a.Width, 1);
  DeleteObject(hf);
}

TEST(BitmapTest, OffscreenBitmapKeepsAlphaAndDrawsUnscaled) {
  Bitmap bitmap(8, 8, PixelFormat32bppARGB);
  ASSERT_EQ(Ok, bitmap.GetLastStatus());
  {
    Graphics g(&bitmap);
    SolidBrush half_red(Color(128, 255, 0, 0));
    g.FillRectangle(&half_red, 0, 0, 4, 8);
  }
  Color c;
  ASSERT_EQ(Ok, bitmap.GetPixel(1, 1, &c));
  EXPECT_EQ(128, c.GetA());
  // GetPixel returns colour that is not premultiplied: red reads about 255 next to alpha 128, not
  // 128.
  EXPECT_NEAR(255, c.GetR(), 1);
  ASSERT_EQ(Ok, bitmap.GetPixel(6, 1, &c));
  EXPECT_EQ(0, c.GetA());

  Canvas canvas(20, 20, RGB(0, 0, 0));
  Graphics g(canvas.dc());
  ASSERT_EQ(Ok, g.DrawImage(&bitmap, 5, 5));
  EXPECT_NEAR(128, GetRValue(canvas.Color(5, 5)), 1);
  // Drawn at (5, 5), the bitmap covers columns and rows 5 to 12. (8, 12) is the last half-red
  // column in the last row, so it would show a different colour if the image were scaled.
  EXPECT_NEAR(128, GetRValue(canvas.Color(8, 12)), 1);
  EXPECT_EQ(RGB(0, 0, 0), canvas.Color(9, 5));  // Transparent half.
  EXPECT_EQ(RGB(0, 0, 0), canvas.Color(4, 5));
}

TEST(BitmapTest, DecodesFromMemoryAndTilesAsTexture) {
  Bitmap source(2, 2);
  source.SetPixel(0, 0, Color(255, 255, 0, 0));
  source.SetPixel(1, 1, Color(255, 255, 0, 0));
  source.SetPixel(1, 0, Color(255, 0, 0, 255));
  source.SetPixel(0, 1, Color(255, 0, 0, 255));
  // The checkerboard is written as a PNG into the build directory and read back, so that the
  // decoder gets real file bytes.
  std::string path = std::string(VSKA_BINARY_DIR) + "/gfx_texture_test.png";
  ASSERT_TRUE(WritePng(source.surface(), path));
  std::string bytes;
  ASSERT_TRUE(sysapi::ReadFileToString(path, &bytes));
  std::unique_ptr<Bitmap> decoded(Bitmap::FromMemory(bytes.data(), bytes.size()));
  ASSERT_EQ(Ok, decoded->GetLastStatus());
  EXPECT_EQ(2u, decoded->GetWidth());

  Canvas canvas(8, 8);
  Graphics g(canvas.dc());
  TextureBrush texture(decoded.get());
  // Puts the sampling points at pixel centres, so each texture pixel covers exactly one canvas
  // pixel instead of being mixed with its neighbours.
  g.SetPixelOffsetMode(PixelOffsetModeHalf);
  g.FillRectangle(&texture, 0, 0, 8, 8);
  // The 2 by 2 tile repeats, so the coordinates modulo 2 choose the source pixel: (4, 4) is (0,
  // 0), red; (5, 4) is (1, 0), blue; (7, 7) is (1, 1), red.
  EXPECT_EQ(RGB(255, 0, 0), canvas.Color(4, 4));
  EXPECT_EQ(RGB(0, 0, 255), canvas.Color(5, 4));
  EXPECT_EQ(RGB(255, 0, 0), canvas.Color(7, 7));

  std::unique_ptr<Bitmap> garbage(Bitmap::FromMemory("xx", 2));
  // Undecodable data still yields an object; the failure is reported through its status, not by a
  // null pointer.
  EXPECT_EQ(UnknownImageFormat, garbage->GetLastStatus());
  Bitmap missing(L"/nonexistent/picture.png");
  EXPECT_NE(Ok, missing.GetLastStatus());
  // The failure is passed along: a bitmap that did not load makes the Graphics built on it fail,
  // and drawing with that Graphics returns WrongState.
  Graphics bad(&missing);
  EXPECT_NE(Ok, bad.GetLastStatus());
  EXPECT_EQ(WrongState, bad.FillRectangle(&texture, 0, 0, 1, 1));
}

}  // namespace
}  // namespace gfx
