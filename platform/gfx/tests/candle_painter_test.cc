#include "platform/gfx/candle_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/gfx/tests/test_util.h"

namespace gfx {
namespace {

using testing::Canvas;

constexpr int kW = 300;
constexpr int kH = 120;
const CandleStyle kStyle{RGB(16, 9, 9), RGB(234, 40, 39), RGB(2, 226, 244), 1};

// A dense chart: |n| candles over the canvas (several per column), a price
// walk whose candles overlap their neighbours, and its 5-bar average.
struct Chart {
  std::vector<CandleBar> bars;
  std::vector<Gdiplus::PointF> average;

  Chart(int n, int width) {
    double price = 60, sum = 0;
    std::vector<double> closes;
    for (int i = 0; i < n; ++i) {
      const double open = price;
      price += std::sin(i * 0.9) * 3 + std::cos(i * 0.05) * 1.5;
      const double close = price;
      auto y = [](double v) { return static_cast<int>(kH - 10 - v); };
      CandleBar b;
      b.x = static_cast<int>(i * width / static_cast<double>(n));
      b.high = y(std::max(open, close) + 2 + i % 3);
      b.low = y(std::min(open, close) - 2);
      b.body_top = std::min(y(open), y(close));
      b.body_bottom = std::max(y(open), y(close)) + 1;
      b.rising = close >= open;
      bars.push_back(b);
      closes.push_back(close);
      sum += close;
      if (i >= 5)
        sum -= closes[static_cast<size_t>(i - 5)];
      if (i >= 4)
        average.emplace_back(static_cast<float>(b.x) + 0.5f, static_cast<float>(y(sum / 5)));
    }
  }
  std::vector<CandleLine> Lines() const { return {CandleLine{average, 0xfff0f888, 1.0f}}; }
};

// What the chart code drew before the painter: every candle as a wick
// (LineTo) and a body (FillRect), then the average through GDI+.
void PaintOneByOne(HDC dc, const Chart& chart, bool with_line) {
  HBRUSH back = CreateSolidBrush(kStyle.background);
  HBRUSH up = CreateSolidBrush(kStyle.rise);
  HBRUSH down = CreateSolidBrush(kStyle.fall);
  HPEN up_pen = CreatePen(PS_SOLID, 1, kStyle.rise);
  HPEN down_pen = CreatePen(PS_SOLID, 1, kStyle.fall);
  RECT all{0, 0, kW, kH};
  FillRect(dc, &all, back);
  HGDIOBJ old = SelectObject(dc, up_pen);
  for (const CandleBar& b : chart.bars) {
    SelectObject(dc, b.rising ? up_pen : down_pen);
    MoveToEx(dc, b.x, b.high, nullptr);
    LineTo(dc, b.x, b.low);
    RECT body{b.x, b.body_top, b.x + 1, b.body_bottom};
    FillRect(dc, &body, b.rising ? up : down);
  }
  SelectObject(dc, old);
  if (with_line) {
    Gdiplus::Graphics g(dc);
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    Gdiplus::Pen pen(Gdiplus::Color(0xfff0f888), 1.0f);
    g.DrawLines(&pen, chart.average.data(), static_cast<INT>(chart.average.size()));
  }
  for (HGDIOBJ o :
       {static_cast<HGDIOBJ>(back), static_cast<HGDIOBJ>(up), static_cast<HGDIOBJ>(down),
        static_cast<HGDIOBJ>(up_pen), static_cast<HGDIOBJ>(down_pen)})
    DeleteObject(o);
}

// Pixels whose channels differ by more than |tolerance| between the canvases.
int Differences(const Canvas& a, const Canvas& b, int tolerance) {
  int n = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const COLORREF p = a.Color(x, y), q = b.Color(x, y);
      if (std::abs(GetRValue(p) - GetRValue(q)) > tolerance ||
          std::abs(GetGValue(p) - GetGValue(q)) > tolerance ||
          std::abs(GetBValue(p) - GetBValue(q)) > tolerance)
        ++n;
    }
  return n;
}

TEST(CandlePainterTest, DenseCandlesMatchCandlesDrawnOneByOne) {
  struct Case {
    const char* label;
    int candles;
    bool with_line;
  };
  const Case kCases[] = {{"three per column", 900, false},
                         {"one per column", 300, false},
                         {"sparse", 70, false},
                         {"with the average", 900, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    const Chart chart(c.candles, kW);
    Canvas expected(kW, kH), painted(kW, kH, RGB(255, 255, 255));
    PaintOneByOne(expected.dc(), chart, c.with_line);
    CandlePainter painter;
    const std::vector<CandleLine> lines = c.with_line ? chart.Lines() : std::vector<CandleLine>{};
    painter.Paint(painted.dc(), RECT{0, 0, kW, kH}, chart.bars, lines, kStyle);
    EXPECT_EQ(0, Differences(expected, painted, 0));
    EXPECT_EQ(kW, painter.repainted_columns());
  }
}

// Runs of one column that later runs of another colour paint over in part
// (inside, across an end, wholly), with the column's bars consecutive or
// interleaved with other columns' bars: every pixel keeps the colour of
// the last bar over it.
TEST(CandlePainterTest, LaterBarsOfAColumnPaintOverEarlierOnes) {
  Chart stacked(0, kW);
  auto bar = [&](int x, int high, int low, int top, int bottom, bool rising) {
    stacked.bars.push_back(CandleBar{x, high, low, top, bottom, rising});
  };
  bar(10, 10, 100, 40, 60, true);  // Long run...
  bar(10, 50, 55, 50, 52, false);  // ...split by a short one inside,
  bar(10, 5, 20, 8, 12, false);    // one across its top,
  bar(10, 95, 110, 96, 99, true);  // one of its own colour across its bottom,
  bar(10, 30, 70, 30, 70, false);  // one over the split,
  bar(11, 20, 30, 22, 24, true);   // another column between,
  bar(10, 52, 54, 52, 53, true);   // and a later one of the column again.
  bar(12, 0, 119, 0, 119, true);
  bar(12, 0, 119, 0, 119, false);  // Wholly covered.
  Chart shuffled(900, kW);
  std::mt19937 random(7);
  std::shuffle(shuffled.bars.begin(), shuffled.bars.end(), random);
  const struct {
    const char* label;
    const Chart* chart;
  } kCases[] = {{"stacked runs", &stacked}, {"shuffled bars", &shuffled}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    Canvas expected(kW, kH), painted(kW, kH, RGB(255, 255, 255));
    PaintOneByOne(expected.dc(), *c.chart, false);
    CandlePainter painter;
    painter.Paint(painted.dc(), RECT{0, 0, kW, kH}, c.chart->bars, {}, kStyle);
    EXPECT_EQ(0, Differences(expected, painted, 0));
  }
}

TEST(CandlePainterTest, FullScreenChartWithLinesIsThePixelsOfTheLinesDrawnAfterTheCandles) {
  // 5,000 candles, two averages and three other lines at 1,920 x 1,080
  // (the lines are drawn band by band with the candles): every pixel, alpha included, equals
  // the candles filled first and each line drawn over them through GDI+,
  // also inside a clip and with the DC's origin moved.
  constexpr int kBigW = 1920, kBigH = 1080;
  std::vector<CandleBar> bars;
  std::vector<Gdiplus::PointF> fast, slow, wave;
  double price = 50, sum5 = 0, sum20 = 0;
  std::vector<double> closes;
  for (int i = 0; i < 5000; ++i) {
    const double open = price;
    price += std::sin(i * 0.9) * 1.5 + std::cos(i * 0.037) * 0.8;
    auto y = [&](double v) { return static_cast<int>(kBigH - 20 - (v + 40) * 9); };
    CandleBar b;
    b.x = static_cast<int>(i * kBigW / 5000.0);
    b.high = y(std::max(open, price) + 1);
    b.low = y(std::min(open, price) - 1);
    b.body_top = std::min(y(open), y(price));
    b.body_bottom = std::max(y(open), y(price)) + 1;
    b.rising = price >= open;
    bars.push_back(b);
    closes.push_back(price);
    sum5 += price;
    sum20 += price;
    if (i >= 5)
      sum5 -= closes[static_cast<size_t>(i - 5)];
    if (i >= 20)
      sum20 -= closes[static_cast<size_t>(i - 20)];
    const float x = static_cast<float>(i * kBigW / 5000.0);
    if (i >= 4)
      fast.emplace_back(x, static_cast<float>(y(sum5 / 5)));
    if (i >= 19)
      slow.emplace_back(x, static_cast<float>(y(sum20 / 20)) + 16.25f);
    // A wave that starts half a band lower and crosses both averages.
    if (i % 4 == 0)
      wave.emplace_back(x, static_cast<float>(260 + 190 * std::sin(i * 0.011)) + 0.5f);
  }
  // Two zigzags from top to bottom, the second 0.7 px to the right of the
  // first: they share pixels on every row, so either drawn over the other
  // too early shows.
  std::vector<Gdiplus::PointF> zig, zag;
  for (int i = 0; i <= 96; ++i) {
    zig.emplace_back(i * 20.0f, i % 2 ? 1000.0f : 40.0f);
    zag.emplace_back(i * 20.0f + 0.7f, i % 2 ? 1000.0f : 57.0f);
  }
  // Their boxes start at other rows, so their bands are not aligned.
  const CandleLine lines[] = {{fast, 0xfff0f888, 1.0f},
                              {slow, 0xff3399ff, 1.5f},
                              {wave, 0xffff40ff, 1.0f},
                              {zig, 0xff20c020, 1.5f},
                              {zag, 0xffc0c0c0, 1.0f}};
  struct Case {
    const char* label;
    bool argb;
    RECT clip;  // Empty: none.
    POINT origin;
  } cases[] = {{"whole", false, {}, {0, 0}},
               {"alpha target", true, {}, {0, 0}},
               {"clipped and moved", false, {301, 77, 1500, 1003}, {-13, 9}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Canvas expected(kBigW, kBigH, RGB(1, 2, 3), c.argb),
        painted(kBigW, kBigH, RGB(1, 2, 3), c.argb);
    for (HDC dc : {expected.dc(), painted.dc()}) {
      SetViewportOrgEx(dc, c.origin.x, c.origin.y, nullptr);
      if (c.clip.right > c.clip.left) {
        HRGN clip = CreateRectRgn(c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
        SelectClipRgn(dc, clip);
        DeleteObject(clip);
      }
    }
    const RECT area{0, 0, kBigW, kBigH};
    CandlePainter painter;
    painter.Paint(painted.dc(), area, bars, lines, kStyle);
    // The candles alone, then the lines one after the other.
    CandlePainter candles;
    candles.Paint(expected.dc(), area, bars, {}, kStyle);
    {
      Gdiplus::Graphics g(expected.dc());
      g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
      g.SetClip(Gdiplus::Rect(0, 0, kBigW, kBigH));
      for (const CandleLine& line : lines) {
        Gdiplus::Pen pen(Gdiplus::Color(line.color), line.width);
        g.DrawLines(&pen, line.points.data(), static_cast<INT>(line.points.size()));
      }
    }
    int differing = 0;
    for (int y = 0; y < kBigH; ++y)
      for (int x = 0; x < kBigW; ++x)
        differing += expected.Argb(x, y) != painted.Argb(x, y);
    EXPECT_EQ(0, differing);
    EXPECT_GT(painted.Count(0, 0, kBigW, kBigH, RGB(0xf0, 0xf8, 0x88)), 300);
    EXPECT_GT(painted.Count(0, 0, kBigW, kBigH, RGB(0x33, 0x99, 0xff)), 300);
    EXPECT_GT(painted.Count(0, 0, kBigW, kBigH, RGB(0xff, 0x40, 0xff)), 0);
  }
}

TEST(CandlePainterTest, NextFrameRepaintsOnlyWhatMovedAndMatchesAFullPaint) {
  // The last candle of a live chart moves (its close and so the average's
  // last point), or one in the middle is corrected; the repainted frame
  // equals a fresh paint of the new data within the line's anti-aliasing.
  struct Case {
    const char* label;
    size_t bar;
    int max_columns;
  };
  const Chart base(900, kW);
  const Case kCases[] = {{"last candle", base.bars.size() - 1, 12},
                         {"middle candle", 450, 24},
                         {"nothing", base.bars.size(), 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    Chart next = base;
    if (c.bar < next.bars.size()) {
      next.bars[c.bar].body_top -= 7;
      next.bars[c.bar].high -= 9;
      const size_t point = std::min(next.average.size() - 1, c.bar >= 4 ? c.bar - 4 : 0);
      next.average[point].Y -= 6;
    }
    Canvas incremental(kW, kH), fresh(kW, kH);
    CandlePainter painter;
    painter.Paint(incremental.dc(), RECT{0, 0, kW, kH}, base.bars, base.Lines(), kStyle);
    painter.Paint(incremental.dc(), RECT{0, 0, kW, kH}, next.bars, next.Lines(), kStyle);
    EXPECT_LE(painter.repainted_columns(), c.max_columns);
    CandlePainter other;
    other.Paint(fresh.dc(), RECT{0, 0, kW, kH}, next.bars, next.Lines(), kStyle);
    // The clipped redraw of a few points and the whole line may differ by a
    // shade on the line's edge pixels, never on a candle.
    EXPECT_LE(Differences(incremental, fresh, 24), 0);
    EXPECT_LE(Differences(incremental, fresh, 2), 6);
  }
}

TEST(CandlePainterTest, DataChangedInPlaceAfterAWholeFrameIsRepainted) {
  // The caller keeps one chart and changes it between frames, as a live
  // chart does; the frame before was painted whole (the first, or one after
  // Invalidate), so the columns to repaint are found against what that
  // frame drew, not against the caller's changed data.
  for (const bool invalidated : {false, true}) {
    SCOPED_TRACE(invalidated ? "after Invalidate" : "first frame");
    Chart chart(900, kW);
    Canvas incremental(kW, kH), fresh(kW, kH);
    CandlePainter painter;
    const RECT area{0, 0, kW, kH};
    painter.Paint(incremental.dc(), area, chart.bars, chart.Lines(), kStyle);
    if (invalidated) {
      painter.Invalidate();
      painter.Paint(incremental.dc(), area, chart.bars, chart.Lines(), kStyle);
      EXPECT_EQ(kW, painter.repainted_columns());
    }
    chart.bars[450].body_top -= 7;
    chart.bars[450].high -= 9;
    chart.average[446].Y -= 6;
    painter.Paint(incremental.dc(), area, chart.bars, chart.Lines(), kStyle);
    EXPECT_GT(painter.repainted_columns(), 0);
    EXPECT_LE(painter.repainted_columns(), 24);
    CandlePainter other;
    other.Paint(fresh.dc(), area, chart.bars, chart.Lines(), kStyle);
    EXPECT_LE(Differences(incremental, fresh, 24), 0);
    EXPECT_LE(Differences(incremental, fresh, 2), 6);
    // Nothing changed since: nothing to repaint.
    painter.Paint(incremental.dc(), area, chart.bars, chart.Lines(), kStyle);
    EXPECT_EQ(0, painter.repainted_columns());
  }
}

TEST(CandlePainterTest, NewAreaStyleOrInvalidatePaintsEverything) {
  const Chart chart(600, kW);
  Canvas canvas(kW, kH);
  CandlePainter painter;
  const RECT area{0, 0, kW, kH};
  painter.Paint(canvas.dc(), area, chart.bars, {}, kStyle);
  painter.Paint(canvas.dc(), area, chart.bars, {}, kStyle);
  EXPECT_EQ(0, painter.repainted_columns());
  CandleStyle other = kStyle;
  other.background = RGB(0, 0, 40);
  painter.Paint(canvas.dc(), area, chart.bars, {}, other);
  EXPECT_EQ(kW, painter.repainted_columns());
  EXPECT_EQ(other.background, canvas.Color(kW - 1, 0));
  painter.Invalidate();
  painter.Paint(canvas.dc(), area, chart.bars, {}, other);
  EXPECT_EQ(kW, painter.repainted_columns());
  painter.Paint(canvas.dc(), RECT{10, 10, kW - 10, kH - 10}, chart.bars, {}, other);
  EXPECT_EQ(kW - 20, painter.repainted_columns());
}

TEST(CandlePainterTest, DrawsNothingOutsideItsArea) {
  // Candles and the average reach beyond the area on every side.
  Chart chart(900, kW);
  for (CandleBar& b : chart.bars) {
    b.high -= 40;
    b.low += 40;
  }
  Canvas canvas(kW, kH, RGB(255, 255, 255));
  CandlePainter painter;
  const RECT area{40, 20, kW - 40, kH - 20};
  painter.Paint(canvas.dc(), area, chart.bars, chart.Lines(), kStyle);
  EXPECT_EQ(0, canvas.CountNot(0, 0, kW, area.top, RGB(255, 255, 255)));
  EXPECT_EQ(0, canvas.CountNot(0, area.bottom, kW, kH, RGB(255, 255, 255)));
  EXPECT_EQ(0, canvas.CountNot(0, 0, area.left, kH, RGB(255, 255, 255)));
  EXPECT_EQ(0, canvas.CountNot(area.right, 0, kW, kH, RGB(255, 255, 255)));
  EXPECT_GT(canvas.CountNot(area.left, area.top, area.right, area.bottom, kStyle.background), 0);
}

TEST(CandlePainterTest, ClipOfSeveralRectanglesGetsTheSamePixelsInside) {
  // Such a DC is painted through FillRect instead of straight into the
  // pixels; inside its clip the picture is the same, outside nothing.
  const Chart chart(900, kW);
  Canvas direct(kW, kH), clipped(kW, kH, RGB(255, 255, 255));
  CandlePainter a, b;
  a.Paint(direct.dc(), RECT{0, 0, kW, kH}, chart.bars, {}, kStyle);
  HRGN left = CreateRectRgn(0, 0, 100, kH);
  HRGN right = CreateRectRgn(200, 0, kW, kH);
  CombineRgn(left, left, right, RGN_OR);
  SelectClipRgn(clipped.dc(), left);
  b.Paint(clipped.dc(), RECT{0, 0, kW, kH}, chart.bars, {}, kStyle);
  SelectClipRgn(clipped.dc(), nullptr);
  DeleteObject(left);
  DeleteObject(right);
  int inside = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      if (x >= 100 && x < 200)
        EXPECT_EQ(RGB(255, 255, 255), clipped.Color(x, y));
      else
        inside += clipped.Color(x, y) != direct.Color(x, y);
    }
  EXPECT_EQ(0, inside);
}

TEST(CandlePainterTest, WideCandlesHaveBodiesAndMiddleWicks) {
  CandleStyle wide = kStyle;
  wide.body_width = 5;
  std::vector<CandleBar> bars = {{10, 20, 80, 40, 60, true}, {20, 30, 90, 50, 70, false}};
  Canvas canvas(kW, kH);
  CandlePainter painter;
  painter.Paint(canvas.dc(), RECT{0, 0, kW, kH}, bars, {}, wide);
  EXPECT_EQ(5 * 20, canvas.Count(10, 40, 15, 60, wide.rise));
  EXPECT_EQ(60, canvas.Count(12, 20, 13, 80, wide.rise));  // Wick and body.
  EXPECT_EQ(wide.rise, canvas.Color(12, 25));
  EXPECT_EQ(wide.background, canvas.Color(11, 25));
  EXPECT_EQ(wide.fall, canvas.Color(22, 85));
  EXPECT_EQ(wide.background, canvas.Color(22, 90));  // The end row is left out.
}

}  // namespace
}  // namespace gfx
