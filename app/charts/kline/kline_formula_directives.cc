// The K-line chart's painters of the indicators' drawing directives
// (DRAWTEXTEX, DRAWTEXT, STICKLINE, STICKLINE3DEX, DRAWICON, DRAWSL,
// FILLBACK, FILLRGN, PARTLINE) over the shown bars; kline_painter.cc
// dispatches to them (KLinePainter).
#include "app/charts/kline/kline_painter.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/charts/indicators/chart_colors.h"
#include "app/charts/indicators/chart_draw.h"
#include "app/charts/indicators/zb_mgr.h"
#include "app/charts/indicators/zb_paint.h"
#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/kline/kline_columns.h"
#include "app/charts/kline/kline_formula_util.h"
#include "app/charts/kline/kline_paint_util.h"
#include "app/charts/kline/kline_window.h"
#include "base/log.h"
#include "platform/gfx/gdiplus.h"
#include "platform/gfx/surface.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/paths.h"

namespace kline {
namespace {

// Paints indicator drawing directives onto a pane, one painter per directive kind. A painter first
// resolves its output line with Ref and returns if that fails, then reads its arguments from the
// params slots, whose meaning differs from painter to painter. Param and Get turn a missing slot
// or an empty value into "nothing to draw here", and First reads settings that hold for the whole
// directive from element 0. Bar indexes and values become pixels through IndexToCenterX and
// GetZBValueY, where INT_MAX means there is no position and the item is skipped. The painters keep
// no state between calls.
const float* Param(const CalcOutputDesc& d, size_t slot) {
  return slot < kCalcOutputParamSlots ? static_cast<const float*>(d.params[slot]) : nullptr;
}

// Reads element i and reports whether it holds a value; v is left untouched on false, so callers
// can preset a default. Only null and negative indexes are checked here: the caller must keep i
// below the length of the series.
bool Get(const float* p, int i, float* v) {
  if (!p || i < 0)
    return false;
  const float x = p[i];
  if (NoValue(x))
    return false;
  *v = x;
  return true;
}

// A missing setting reads as 0, so callers cannot tell it from a real 0.
float First(const float* p) {
  float v = 0;
  return Get(p, 0, &v) ? v : 0.0f;
}

}  // namespace

// ---------------------------------------------------------------------------
// Directives.

void KLinePainter::DrawTextExDirective(HDC hdc, int pane, int zb, int line, COLORREF c) {
  // The text is placed by fractions of the pane rather than by bar and price, so it stays put when
  // the chart scrolls.
  const LineRef ref = Ref(host_.PaintPanes(), pane, zb, line);
  if (!ref.ok())
    return;
  const CalcOutputDesc& d = *ref.d;
  // Element 0 of the first slot switches the whole text on; a missing value counts as off.
  if (std::fabs(First(Param(d, 0))) < 1e-9)
    return;
  int align = static_cast<int>(First(Param(d, 1)));
  if (align < 0 || align > 2)
    align = 0;
  const RECT& r = ref.pane->inner;
  const char* t = static_cast<const char*>(d.params[4]);
  if (!t)
    return;
  // The slot has a fixed size and its text may fill it without a terminator, so the length is
  // bounded before copying.
  const std::string text(t, strnlen(t, kCalcTextSlotSize));
  // The size is needed before x is final. The text goes in as an argument of "%s", so a percent
  // sign in it is not read as a format.
  const SIZE size = ChartTextOut(hdc, kMeasureOnly, kMeasureOnly, 0, "%s", text.c_str());
  const int y = static_cast<int>(r.top + (r.bottom - r.top) * First(Param(d, 3)));
  int x = static_cast<int>(r.left + (r.right - r.left) * First(Param(d, 2)));
  // Align 1 ends the text at x and 2 centres it there. In a pane from 100 to 500 with fraction
  // 0.5, x is 300; a text 60 wide then starts at 240 for 1, at 270 for 2 and at 300 for 0.
  if (align == 1)
    x -= size.cx;
  else if (align == 2)
    x -= size.cx / 2;
  ChartTextOut(hdc, x, y, RgbOfGdi(c), "%s", text.c_str());
}

void KLinePainter::DrawTextDirective(HDC hdc, int pane, int zb, int line, COLORREF c) {
  const LineRef ref = Ref(host_.PaintPanes(), pane, zb, line);
  if (!ref.ok())
    return;
  const CalcOutputDesc& d = *ref.d;
  const float* cond = Param(d, 0);
  const float* price = Param(d, 1);
  const char* texts = static_cast<const char*>(d.params[2]);
  if (!texts)
    return;
  // A bar gets a text when its condition is above 0.001 and its price has a value; a missing
  // condition counts as not met.
  for (int i = window_.nShowBegin; i <= window_.nShowEnd; ++i) {
    float on = 0, p = 0;
    if (!Get(cond, i, &on) || on <= 0.001f || !Get(price, i, &p))
      continue;
    const int x = IndexToCenterX(i), y = GetZBValueY(p, pane);
    if (x == INT_MAX || y == INT_MAX)
      continue;
    // The texts lie back to back in slots of equal size, one per bar, so bar i starts at i times
    // the slot size. The cast comes first so that the product is computed in size_t.
    const char* t = texts + static_cast<size_t>(i) * kCalcTextSlotSize;
    ChartTextOut(hdc, x, y - 11, RgbOfGdi(c), "%s",
                 std::string(t, strnlen(t, kCalcTextSlotSize)).c_str());
  }
}

void KLinePainter::DrawStickLine(HDC hdc, int pane, int zb, int line, COLORREF c) {
  const LineRef ref = Ref(host_.PaintPanes(), pane, zb, line);
  if (!ref.ok())
    return;
  const CalcOutputDesc& d = *ref.d;
  const float* cond = Param(d, 0);
  const float* p1 = Param(d, 1);
  const float* p2 = Param(d, 2);
  const float* empty_flags = Param(d, 4);
  const float w = First(Param(d, 3));
  const double pitch = window_.dItemWidth;
  const int body = static_cast<int>(window_.dCandleWidth);
  int half = 0;
  // Width 16 means the full bar pitch and 8 the candle body; other widths are tenths of the pitch.
  // With a pitch of 10, width 4 gives 4 * 10 / 10 * 0.5, so half is 2.
  const bool whole = std::fabs(w - 16) < 1e-6;
  if (std::fabs(w - 8) < 1e-6)
    half = body / 2;
  else if (!whole)
    half = static_cast<int>(std::trunc(w * pitch / 10 * 0.5));
  PaintObjects o(hdc);
  HPEN pen = o.Pen(c);
  HBRUSH brush = o.Brush(c);
  SelectObject(hdc, pen);
  float empty = First(empty_flags);
  for (int i = window_.nShowBegin; i <= window_.nShowEnd; ++i) {
    float on = 0, a = 0, b = 0, e = 0;
    // The hollow flag carries over: a bar without one uses the last seen. It is read before the
    // condition is tested so that bars that draw nothing still update it.
    if (Get(empty_flags, i, &e))
      empty = e;
    if (!Get(cond, i, &on) || on <= 0.001f || !Get(p1, i, &a) || !Get(p2, i, &b))
      continue;
    const int x = IndexToCenterX(i);
    const int y1 = GetZBValueY(a, pane), y2 = GetZBValueY(b, pane);
    if (x == INT_MAX || y1 == INT_MAX || y2 == INT_MAX)
      continue;
    // Half stays 0 for full-pitch sticks, so they must be excluded here or they would shrink to a
    // thin line.
    if (!whole && half < 1) {
      // LineTo leaves out its end point, so a line of zero length would draw nothing; a single
      // pixel stands in for it.
      if (y1 == y2) {
        SetPixel(hdc, x, y1, c);
      } else {
        MoveToEx(hdc, x, y1, nullptr);
        LineTo(hdc, x, y2);
      }
      continue;
    }
    RECT r;
    if (whole) {
      const int l = IndexToLeftX(i);
      r = {l, std::min(y1, y2), l + static_cast<int>(pitch) + 1, std::max(y1, y2)};
    } else {
      // FillRect leaves out the right edge, so an odd body needs one more column. A body of 9
      // gives half 4 and spans x - 4 to x + 5, 9 pixels; a body of 8 spans x - 4 to x + 4, 8
      // pixels.
      r = {x - half, std::min(y1, y2), x + half + (body > 2 * half ? 1 : 0), std::max(y1, y2)};
    }
    // A rectangle without height would fill nothing, so equal prices become a horizontal line.
    if (y1 == y2) {
      MoveToEx(hdc, r.left, y1, nullptr);
      LineTo(hdc, r.right, y1);
    } else if (std::fabs(empty) < 1e-4) {
      FillRect(hdc, &r, brush);
    } else {
      RECT frame = r;
      frame.bottom -= 1;
      ChartDrawRect(hdc, frame, RgbOfGdi(c));
    }
  }
}

// Like DrawStickLine, but the filled stick shades from c at both edges to a second colour in the
// middle. Width 16 has no special meaning here, and half is rounded rather than truncated: a
// candle width of 7 gives 4.
void KLinePainter::DrawStickLine3DEx(HDC hdc, int pane, int zb, int line, COLORREF c) {
  const LineRef ref = Ref(host_.PaintPanes(), pane, zb, line);
  if (!ref.ok())
    return;
  const CalcOutputDesc& d = *ref.d;
  const float* cond = Param(d, 0);
  const float* p1 = Param(d, 1);
  const float* p2 = Param(d, 2);
  const float w = First(Param(d, 3));
  const float* empty_flags = Param(d, 4);
  const char* second_name = static_cast<const char*>(d.params[5]);
  // The second colour is a colour name (GDI order).
  const uint32_t second =
      second_name ? ColorFromName(std::string(second_name, strnlen(second_name, 256)).c_str()) : c;
  const double v = std::fabs(w - 8) < 1e-6 ? window_.dCandleWidth : w * window_.dItemWidth * 0.1;
  const int half = static_cast<int>(std::lround(v * 0.5));
  const COLORREF c2 = static_cast<COLORREF>(second & 0xFFFFFF);
  float empty = First(empty_flags);
  Gdiplus::Graphics g(hdc);
  auto argb = [](COLORREF x) {
    return Gdiplus::Color(255, GetRValue(x), GetGValue(x), GetBValue(x));
  };
  for (int i = window_.nShowBegin; i <= window_.nShowEnd; ++i) {
    float on = 0, a = 0, b = 0, e = 0;
    if (Get(empty_flags, i, &e))
      empty = e;
    if (!Get(cond, i, &on) || on <= 0.001f || !Get(p1, i, &a) || !Get(p2, i, &b))
      continue;
    const int x = IndexToCenterX(i);
    const int y1 = GetZBValueY(a, pane), y2 = GetZBValueY(b, pane);
    if (x == INT_MAX || y1 == INT_MAX || y2 == INT_MAX)
      continue;
    RECT r{x - half, std::min(y1, y2), x + half, std::max(y1, y2)};
    // With half at 0 both ends share x and the line is vertical; with equal prices it is
    // horizontal. The max keeps the line from running backwards when a negative width makes right
    // smaller than left.
    if (half < 1 || y1 == y2) {
      ChartDrawStyledLine(hdc, r.left, y1, std::max(r.right, r.left), y2, RgbOfGdi(c), PS_SOLID);
      continue;
    }
    if (std::fabs(empty) >= 1e-4) {
      ChartDrawRect(hdc, r, RgbOfGdi(c));
      continue;
    }
    // The added 1 makes the fill include the right and bottom edges of r, since FillRectangle
    // takes a size.
    const int width = r.right - r.left + 1, height = r.bottom - r.top + 1;
    if (c == c2) {
      Gdiplus::SolidBrush fill(argb(c));
      g.FillRectangle(&fill, r.left, r.top, width, height);
      continue;
    }
    // Half is at least 1 here, so width is at least 3 and mid at least 1, and neither gradient has
    // coinciding end points. For x 50 and half 4, left is 46, width 9 and mid 4: the left part
    // covers 46 to 49, the right part 50 to 54.
    const int mid = width / 2;
    Gdiplus::LinearGradientBrush left_half(Gdiplus::Point(r.left, r.top),
                                           Gdiplus::Point(r.left + mid, r.top), argb(c), argb(c2));
    g.FillRectangle(&left_half, r.left, r.top, mid, height);
    Gdiplus::LinearGradientBrush right_half(Gdiplus::Point(r.left + mid, r.top),
                                            Gdiplus::Point(r.left + width, r.top), argb(c2),
                                            argb(c));
    g.FillRectangle(&right_half, r.left + mid, r.top, width - mid, height);
  }
}

void KLinePainter::DrawIconDirective(HDC hdc, int pane, int zb, int line, COLORREF) {
  const LineRef ref = Ref(host_.PaintPanes(), pane, zb, line);
  if (!ref.ok())
    return;
  const CalcOutputDesc& d = *ref.d;
  // One icon serves all bars, so it is loaded once before the loop; a missing number selects
  // 0.ico.
  const int number = static_cast<int>(First(Param(d, 2)));
  const std::string path =
      sysapi::JoinPath(sysapi::InstallDir(), "image/icon/" + std::to_string(number) + ".ico");
  HBITMAP icon = gfx::LoadBitmapFromFile(path);
  if (!icon)
    return;
  BITMAP info{};
  GetObjectW(icon, sizeof info, &info);
  HDC src = CreateCompatibleDC(hdc);
  HGDIOBJ old = SelectObject(src, icon);
  const bool raise = First(Param(d, 3)) > 0;
  for (int i = window_.nShowBegin; i <= window_.nShowEnd; ++i) {
    float on = 0, p = 0;
    // The condition must equal 1 within 0.001; unlike in the stick and text painters, other
    // positive values do not count.
    if (!Get(Param(d, 0), i, &on) || std::fabs(on - 1) > 0.001f || !Get(Param(d, 1), i, &p))
      continue;
    const int x = IndexToCenterX(i);
    int y = GetZBValueY(p, pane);
    if (x == INT_MAX || y == INT_MAX)
      continue;
    if (raise)
      y -= 16;
    // The icon is centred on the bar across, while y is its top edge.
    AlphaBlend(hdc, x - info.bmWidth / 2, y, info.bmWidth, info.bmHeight, src, 0, 0, info.bmWidth,
               info.bmHeight, BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
  }
  // GDI will not delete a bitmap that is still selected into a device context, so the old one goes
  // back in first.
  SelectObject(src, old);
  DeleteDC(src);
  DeleteObject(icon);
}

// Draws one horizontal line at a fixed level, from a start bar over a given number of bars. The
// scan covers all bars, not just the shown ones, because a signal left of the view can still
// supply the start.
void KLinePainter::DrawSLDirective(HDC hdc, int pane, int zb, int line, COLORREF c) {
  const LineRef ref = Ref(host_.PaintPanes(), pane, zb, line);
  if (!ref.ok())
    return;
  const CalcOutputDesc& d = *ref.d;
  const float* cond = Param(d, 0);
  int start = INT_MAX;
  bool before = false;
  const int count = ref.m->bar_count;
  for (int i = 0; i < count; ++i) {
    float on = 0;
    if (!Get(cond, i, &on) || std::fabs(on) < 1e-9)
      continue;
    // The first signal after the first shown bar wins over earlier ones. With bars 100 to 200
    // shown, signals at 40 and 150 and a length of 30, the line runs from 150 to 180; with the
    // signal at 40 alone it starts at 100 and ends at 130.
    if (i > window_.nShowBegin) {
      start = i;
      break;
    }
    before = true;
  }
  if (start == INT_MAX) {
    if (!before)
      return;
    start = window_.nShowBegin;
  }
  const int end = std::min(window_.nShowEnd, start + static_cast<int>(First(Param(d, 3))));
  // Also drops a start right of the view and a length of zero or less.
  if (start >= end)
    return;
  const int y = GetZBValueY(First(Param(d, 1)), pane);
  const int x1 = IndexToCenterX(start), x2 = IndexToCenterX(end);
  if (y == INT_MAX || x1 == INT_MAX || x2 == INT_MAX)
    return;
  ChartDrawStyledLine(hdc, x1, y, x2, y, RgbOfGdi(c), PS_SOLID);
}

// Paints translucent bands over the full pane height, each from an opening bar to the next closing
// bar. Only shown bars are scanned, and a band is painted when its closing bar is met, so one
// still open at the last shown bar is not drawn.
void KLinePainter::FillBackDirective(HDC hdc, int pane, int zb, int line, COLORREF) {
  const LineRef ref = Ref(host_.PaintPanes(), pane, zb, line);
  if (!ref.ok())
    return;
  const CalcOutputDesc& d = *ref.d;
  const float* open_cond = Param(d, 0);
  const float* close_cond = Param(d, 1);
  const float* direction = Param(d, 2);
  // The two colours are colour names (GDI order).
  auto named = [&](size_t slot) {
    const char* t =
        slot < kCalcOutputParamSlots ? static_cast<const char*>(d.params[slot]) : nullptr;
    return t ? ColorFromName(std::string(t, strnlen(t, kCalcTextSlotSize)).c_str()) : 0u;
  };
  const uint32_t c1 = named(3);
  const uint32_t c2 = named(4);
  const RECT& plot = ref.pane->inner;
  Gdiplus::Graphics g(hdc);
  auto colour = [](uint32_t gdi) {
    return Gdiplus::Color(100, GetRValue(gdi), GetGValue(gdi), GetBValue(gdi));
  };
  int start = INT_MAX;
  for (int i = window_.nShowBegin; i <= window_.nShowEnd; ++i) {
    float v = 0;
    // While no band is open only the opening condition is read, so a band closes on a later bar
    // than it opened on. Further openings inside a band are ignored.
    if (start == INT_MAX) {
      if (Get(open_cond, i, &v) && v > 0.001f)
        start = i;
      continue;
    }
    if (!Get(close_cond, i, &v) || v <= 0.001f)
      continue;
    const int x1 = IndexToCenterX(start), x2 = IndexToCenterX(i);
    // Reset before the position checks, so that a band that cannot be placed does not stay open.
    start = INT_MAX;
    if (x1 == INT_MAX || x2 == INT_MAX || x2 <= x1)
      continue;
    float dir = 0;
    // The closing bar chooses the gradient: top to bottom when its direction value is above 0.001,
    // otherwise left to right.
    const bool vertical = Get(direction, i, &dir) && dir > 0.001f;
    const Gdiplus::Point a(x1, plot.top);
    const Gdiplus::Point b =
        vertical ? Gdiplus::Point(x1, plot.bottom) : Gdiplus::Point(x2, plot.top);
    Gdiplus::LinearGradientBrush brush(a, b, colour(c1), colour(c2));
    g.FillRectangle(&brush, x1, plot.top, x2 - x1, plot.bottom - plot.top);
  }
}

void KLinePainter::FillRgnDirective(HDC hdc, int pane, int zb, int line, COLORREF) {
  const LineRef ref = Ref(host_.PaintPanes(), pane, zb, line);
  if (!ref.ok())
    return;
  const CalcOutputDesc& d = *ref.d;
  const float* sa = Param(d, 0);
  const float* sb = Param(d, 1);
  if (!sa || !sb)
    return;
  auto colour_at = [&](int i) {
    COLORREF c = 0;
    // From slot 2 on, the slots pair a condition with a colour. The scan ends at the first missing
    // condition, and of several conditions met on a bar the last one sets the colour; with none
    // met it is black.
    for (size_t s = 2; s + 1 < kCalcOutputParamSlots; s += 2) {
      const float* cond = Param(d, s);
      if (!cond)
        break;
      float on = 0;
      if (Get(cond, i, &on) && std::fabs(on - 1) <= 1e-4f)
        c = static_cast<COLORREF>(static_cast<uint32_t>(First(Param(d, s + 1))) & 0xFFFFFF);
    }
    return c;
  };
  PaintObjects o(hdc);
  // Without a pen the polygons get no outline, which would otherwise show as a seam between
  // neighbouring bars.
  SelectObject(hdc, GetStockObject(NULL_PEN));
  auto fill = [&](const POINT* pts, int n, COLORREF c) {
    SelectObject(hdc, o.Brush(c));
    Polygon(hdc, pts, n);
  };
  bool have_prev = false;
  double px = 0, pa = 0, pb = 0;
  COLORREF prev_colour = 0;
  for (int i = window_.nShowBegin; i <= window_.nShowEnd; ++i) {
    const COLORREF c = colour_at(i);
    float a = 0, b = 0;
    const int x = IndexToCenterX(i);
    if (x == INT_MAX || !Get(sa, i, &a) || !Get(sb, i, &b)) {
      // A gap ends the region: the next bar with both values only becomes a new left edge, and
      // nothing is filled across the gap.
      have_prev = false;
      continue;
    }
    const int ya = GetZBValueY(a, pane), yb = GetZBValueY(b, pane);
    if (ya == INT_MAX || yb == INT_MAX) {
      have_prev = false;
      continue;
    }
    if (have_prev) {
      double cx = 0, cy = 0;
      const bool parallel = std::fabs((pa - pb) - (ya - yb)) < 1e-8;
      // The series cross when their difference changes sign. With pa 10, pb 30 at x 100 and ya 40,
      // yb 20 at x 110, the differences are -20 and 20, and the lines meet at (105, 25).
      const bool cross = !parallel && ((pa - pb) * (ya - yb) < 0) &&
                         ZBSegmentsCross(px, pa, x, ya, px, pb, x, yb, &cx, &cy);
      if (!cross) {
        // The corners run round the outline, along the first series and back along the second;
        // another order would make the polygon cross itself.
        const POINT quad[4] = {{static_cast<int>(px), static_cast<int>(pa)},
                               {x, ya},
                               {x, yb},
                               {static_cast<int>(px), static_cast<int>(pb)}};
        fill(quad, 4, c);
      } else {
        const POINT cp{static_cast<int>(std::lround(cx)), static_cast<int>(std::lround(cy))};
        const POINT left[3] = {{static_cast<int>(px), static_cast<int>(pa)},
                               cp,
                               {static_cast<int>(px), static_cast<int>(pb)}};
        const POINT right[3] = {cp, {x, ya}, {x, yb}};
        // The part before the crossing keeps the previous bar's colour and the part after it takes
        // this bar's.
        fill(left, 3, prev_colour);
        fill(right, 3, c);
      }
    }
    have_prev = true;
    px = x;
    pa = ya;
    pb = yb;
    prev_colour = c;
  }
}

// Draws a polyline whose colour and style can change from bar to bar. Points are collected first;
// a bar without a price is left out, so the line joins its neighbours directly.
void KLinePainter::DrawPartLine(HDC hdc, int pane, int zb, int line, COLORREF) {
  const LineRef ref = Ref(host_.PaintPanes(), pane, zb, line);
  if (!ref.ok())
    return;
  const CalcOutputDesc& d = *ref.d;
  const float* price = Param(d, 0);
  const float* colours = Param(d, 1);
  const float* styles = Param(d, 2);
  const bool channel = sysapi::GbkToWide(ref.m->name) == L"估值通道";
  const RECT& plot = ref.pane->inner;
  struct Pt {
    POINT p;
    COLORREF c;
    int style;
  };
  std::vector<Pt> pts;
  for (int i = window_.nShowBegin; i <= window_.nShowEnd; ++i) {
    float v = 0;
    if (!Get(price, i, &v))
      continue;
    const int x = IndexToCenterX(i);
    if (x == INT_MAX)
      continue;
    float cv = 0, sv = 0;
    const COLORREF c = Get(colours, i, &cv) ? static_cast<COLORREF>(static_cast<uint32_t>(cv)) : 0;
    int style = Get(styles, i, &sv) ? static_cast<int>(sv) : 0;
    int y;
    // For this one indicator, styles above 10 place the point on a sixth of the pane instead of at
    // its price, and draw it dotted. In a pane 300 high, style 13 lies 3 * 50 = 150 below the top.
    // The price must still have a value, or the bar was skipped above.
    if (channel && style > 10) {
      y = plot.top + (style - 10) * ((plot.bottom - plot.top) / 6);
      style = 1;
    } else {
      y = GetZBValueY(v, pane);
      if (y == INT_MAX)
        continue;
    }
    pts.push_back({{x, y}, c & 0xFFFFFF, style});
  }
  if (pts.size() < 2)
    return;
  PaintObjects o(hdc);
  const int width = std::max(1, ref.d->width);
  // A segment takes the colour and style of the point it ends at, so the first pen comes from
  // point 1; those of point 0 are not used.
  COLORREF pen_colour = pts[1].c;
  int pen_style = pts[1].style;
  SelectObject(hdc, o.Pen(pen_colour, width, pen_style == 1 ? PS_DOT : PS_SOLID));
  MoveToEx(hdc, pts[0].p.x, pts[0].p.y, nullptr);
  for (size_t n = 1; n < pts.size(); ++n) {
    // A new pen is selected only on a change. The current position survives that, so the line goes
    // on without another MoveToEx.
    if (pts[n].c != pen_colour || pts[n].style != pen_style) {
      pen_colour = pts[n].c;
      pen_style = pts[n].style;
      SelectObject(hdc, o.Pen(pen_colour, width, pen_style == 1 ? PS_DOT : PS_SOLID));
    }
    LineTo(hdc, pts[n].p.x, pts[n].p.y);
  }
}

}  // namespace kline
