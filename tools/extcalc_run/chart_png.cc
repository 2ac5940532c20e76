/*
 * Paints bars and series into an in-memory bitmap and saves it as a PNG. WriteChartPng first fixes
 * one Frame, whose value range covers the bars and each drawable series value, and the drawing
 * helpers then place everything through it, so they agree on positions. The grid goes down first,
 * then the bars, then the series, each over what is already there. Series arrive as raw words, and
 * Drawable decides which of them count, both for the range and for the drawing.
 */
#include "tools/extcalc_run/chart_png.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <memory>

#include "calc_plugin/internal/series.h"
#include "calc_plugin/tests/harness/buffers.h"
#include "platform/gfx/font_config.h"
#include "platform/gfx/gdiplus.h"
#include "platform/gfx/surface.h"

namespace extcalc::tools {
namespace {

using Gdiplus::Color;

// Margins in pixels around the plot: price labels go in the left one, the legend in the top one
// and the dates in the bottom one. A 1400 x 640 picture leaves a plot of 1314 x 572.
constexpr float kLeft = 70, kRight = 16, kTop = 34, kBottom = 34;
const Color kBack(255, 255, 255);
const Color kGrid(232, 232, 232);
const Color kText(80, 80, 80);
const Color kRise(234, 40, 39);
const Color kFall(20, 160, 60);
const Color kCloseLine(90, 90, 90);
const Color kPalette[] = {Color(30, 100, 200), Color(224, 138, 0),  Color(140, 60, 180),
                          Color(0, 150, 150),  Color(200, 40, 120), Color(110, 110, 30)};

// A value worth drawing: written, with a value, finite.
bool Drawable(uint32_t word, float* v) {
  if (word == harness::kCanaryWord || word == NO_VALUE)
    return false;
  *v = std::bit_cast<float>(word);
  // An infinity or NaN let through would spoil the value range and with it the position of
  // everything drawn.
  return std::isfinite(*v);
}

// Widens byte by byte, which is right for ASCII text only.
std::wstring Wide(const std::string& ascii) {
  return std::wstring(ascii.begin(), ascii.end());
}

std::wstring DateText(const BarRecord& b) {
  wchar_t text[32];
  std::swprintf(text, 32, L"%04u-%02u-%02u", b.year, b.month, b.day);
  return text;
}

// Maps bar numbers and values to pixels. X gives the middle of a bar's slot: with x0 70, w 1314
// and 500 bars, bar 0 is at 71.314. Y is flipped because pixels grow downwards: lo lands on the
// bottom edge and hi on the top. Both divide, so |bars| must not be 0 and hi must differ from lo.
struct Frame {
  float x0, y0, w, h;  // the plot area
  float lo, hi;        // the value range
  size_t bars;
  float X(size_t i) const { return x0 + (static_cast<float>(i) + 0.5f) * w / bars; }
  float Y(float v) const { return y0 + h - (v - lo) / (hi - lo) * h; }
};

void DrawScale(Gdiplus::Graphics& g,
               const Frame& f,
               const harness::Fixture& fixture,
               const Gdiplus::Font& font) {
  Gdiplus::Pen grid(kGrid, 1.0f);
  Gdiplus::SolidBrush text(kText);
  for (int t = 0; t <= 4; ++t) {
    const float v = f.lo + (f.hi - f.lo) * static_cast<float>(t) / 4;
    const float y = f.Y(v);
    g.DrawLine(&grid, f.x0, y, f.x0 + f.w, y);
    wchar_t label[32];
    std::swprintf(label, 32, L"%.2f", v);
    g.DrawString(label, -1, &font, Gdiplus::PointF(6, y - 8), &text);
  }
  const size_t n = fixture.bars.size();
  // Needs at least one bar, or n - 1 wraps around. For 500 bars these are 0, 250 and 499; for a
  // single bar all three coincide.
  for (size_t i : {size_t{0}, n / 2, n - 1}) {
    const float x = f.X(i);
    g.DrawLine(&grid, x, f.y0, x, f.y0 + f.h);
    const std::wstring date = DateText(fixture.bars[i]);
    // Centres the date roughly on its line but keeps it inside the plot: a first bar at 71.3 would
    // put it at 35.3, and it moves to 70. std::clamp needs its bounds in order, so the plot must
    // be at least 76 wide.
    const float at = std::clamp(x - 36, f.x0, f.x0 + f.w - 76);
    g.DrawString(date.c_str(), -1, &font, Gdiplus::PointF(at, f.y0 + f.h + 8), &text);
  }
}

void DrawBars(Gdiplus::Graphics& g, const Frame& f, const harness::Fixture& fixture) {
  const float step = f.w / static_cast<float>(f.bars);
  // On a plot 1314 wide, 328 bars still get candles (about 4.006 pixels each), while 500 get 2.628
  // and become a line.
  if (step < 4) {
    Gdiplus::Pen line(kCloseLine, 1.0f);
    std::vector<Gdiplus::PointF> points;
    for (size_t i = 0; i < f.bars; ++i)
      points.emplace_back(f.X(i), f.Y(fixture.bars[i].close));
    g.DrawLines(&line, points.data(), static_cast<INT>(points.size()));
    return;
  }
  const float body = std::max(1.0f, step * 0.6f);
  for (size_t i = 0; i < f.bars; ++i) {
    const BarRecord& b = fixture.bars[i];
    const float open = b.open, close = b.close;  // copies of the packed fields
    // A bar that closes where it opened counts as rising.
    const Color c = close >= open ? kRise : kFall;
    Gdiplus::Pen pen(c, 1.0f);
    const float x = f.X(i);
    g.DrawLine(&pen, x, f.Y(b.high), x, f.Y(b.low));
    const float top = f.Y(std::max(open, close));
    const float bottom = f.Y(std::min(open, close));
    Gdiplus::SolidBrush fill(c);
    // Without the minimum height, a bar with equal open and close would have no visible body.
    g.FillRectangle(&fill, x - body / 2, top, body, std::max(1.0f, bottom - top));
  }
}

void DrawSeries(Gdiplus::Graphics& g, const Frame& f, const PlottedSeries& s, const Color& c) {
  Gdiplus::Pen pen(c, 1.6f);
  Gdiplus::SolidBrush dot(c);
  std::vector<Gdiplus::PointF> run;
  // Ends the current stretch of line. A line needs two points, so a lone value between gaps is not
  // drawn: for 5, gap, 6, 7 only the piece from 6 to 7 appears. With dots the run stays empty and
  // this does nothing.
  auto flush = [&] {
    if (run.size() >= 2)
      g.DrawLines(&pen, run.data(), static_cast<INT>(run.size()));
    run.clear();
  };
  // The series may be shorter or longer than the bars; only bars that have a word are visited.
  for (size_t i = 0; i < f.bars && i < s.words.size(); ++i) {
    float v;
    if (!Drawable(s.words[i], &v)) {
      flush();
      continue;
    }
    if (s.dots)
      g.FillEllipse(&dot, f.X(i) - 1.8f, f.Y(v) - 1.8f, 3.6f, 3.6f);
    else
      run.emplace_back(f.X(i), f.Y(v));
  }
  // Draws the stretch that reaches the last bar, which no gap has ended.
  flush();
}

}  // namespace

bool WriteChartPng(const harness::Fixture& fixture,
                   const std::vector<PlottedSeries>& series,
                   const std::string& path,
                   int width,
                   int height,
                   std::string* error) {
  const size_t n = fixture.bars.size();
  if (n == 0) {
    *error = "the fixture has no bars";
    return false;
  }
  gfx::EnsureFontConfig();
  Frame f{kLeft, kTop, width - kLeft - kRight, height - kTop - kBottom, 0, 0, n};
  f.lo = fixture.bars[0].low;
  f.hi = fixture.bars[0].high;
  for (const BarRecord& b : fixture.bars) {
    const float low = b.low, high = b.high;  // copies: packed fields take no references
    f.lo = std::min(f.lo, low);
    f.hi = std::max(f.hi, high);
  }
  // Widening the range keeps the series inside the plot, but one with far larger values than the
  // prices flattens the bars.
  for (const PlottedSeries& s : series) {
    for (uint32_t w : s.words) {
      float v;
      if (Drawable(w, &v)) {
        f.lo = std::min(f.lo, v);
        f.hi = std::max(f.hi, v);
      }
    }
  }
  // Adds 4 percent on each side, so 10 to 20 becomes 9.6 to 20.4. The floor of 0.01 opens up a
  // flat range, which would otherwise make Frame::Y divide by zero: 10 to 10 becomes 9.99 to
  // 10.01.
  const float pad = std::max((f.hi - f.lo) * 0.04f, 0.01f);
  f.lo -= pad;
  f.hi += pad;

  Gdiplus::Bitmap bitmap(width, height);
  {
    // The Graphics lives only in this block, so drawing has ended before the bitmap's surface is
    // written out.
    Gdiplus::Graphics g(&bitmap);
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    g.Clear(kBack);
    Gdiplus::Font font(L"微软雅黑", 9);
    DrawScale(g, f, fixture, font);
    DrawBars(g, f, fixture);
    float legend = kLeft;
    auto label = [&](const std::wstring& text, const Color& c) {
      Gdiplus::SolidBrush brush(c);
      g.DrawString(text.c_str(), -1, &font, Gdiplus::PointF(legend, 8), &brush);
      Gdiplus::RectF box;
      g.MeasureString(text.c_str(), -1, &font, Gdiplus::PointF(legend, 8), &box);
      // Each label starts where the measured width of the last one ends, plus a gap. The legend
      // does not wrap.
      legend += box.Width + 18;
    };
    // The same test as in DrawBars; the two must change together or the legend names the wrong
    // style.
    label(f.w / static_cast<float>(n) < 4 ? L"CLOSE" : L"K", kCloseLine);
    for (size_t k = 0; k < series.size(); ++k) {
      // Colours repeat after the palette's six, so series 6 looks like series 0.
      const Color c = kPalette[k % std::size(kPalette)];
      DrawSeries(g, f, series[k], c);
      label(Wide(series[k].label), c);
    }
  }
  if (!gfx::WritePng(bitmap.surface(), path)) {
    *error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace extcalc::tools
