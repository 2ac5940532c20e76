// What the K-line chart's painters share inside the module: the line
// colours and output descriptions of an indicator, the skin texts, the
// period names, the colour forms and the no-value test of indicator
// outputs; the small drawing steps of the body picture and the live layer.
#ifndef APP_CHARTS_KLINE_KLINE_PAINT_UTIL_H_
#define APP_CHARTS_KLINE_KLINE_PAINT_UTIL_H_

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

#include "app/charts/indicators/chart_colors.h"
#include "app/charts/indicators/chart_draw.h"
#include "app/charts/indicators/zb_paint.h"
#include "platform/gfx/gdi.h"

namespace kline {

// The line colours of one indicator: a new colour when the group id
// changes (its own, or the cycle from the second group on; the first keeps
// #E3E3E3). Lines of one group share their first line's colour.
std::vector<COLORREF> LineColors(const CalcOutputDesc* descs, int count);
// The indicator's output descriptions, the kernel run again when their
// number no longer matches the stored outputs.
const CalcOutputDesc* Descriptions(ZBModul* m, int* count);

// A skin text, |fallback| when the skin has none.
std::wstring KLineText(const wchar_t* id, const wchar_t* fallback);
// The name of a period code; empty for other codes.
std::wstring KLinePeriodText(int period);

// 0xAARRGGBB to the helpers' 0x00RRGGBB and to a GDI colour.
inline int Rgb(uint32_t argb) {
  return static_cast<int>(argb & 0xFFFFFF);
}
inline COLORREF Gdi(uint32_t argb) {
  return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}
// A GDI colour back to 0x00RRGGBB.
inline int RgbOfGdi(COLORREF c) {
  return static_cast<int>((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
}

// A calc-kernel output value is missing: every byte 0xF8 (or not a number).
inline bool NoValue(float v) {
  return std::bit_cast<uint32_t>(v) == 0xF8F8F8F8u || std::isnan(v);
}

// The pens and brushes of one painter, made when asked and freed with it;
// the DC's pen and brush are put back first.
class PaintObjects {
 public:
  explicit PaintObjects(HDC dc)
      : dc_(dc), pen_(GetCurrentObject(dc, OBJ_PEN)), brush_(GetCurrentObject(dc, OBJ_BRUSH)) {}
  ~PaintObjects() {
    SelectObject(dc_, pen_);
    SelectObject(dc_, brush_);
    for (HGDIOBJ o : made_)
      DeleteObject(o);
  }
  PaintObjects(const PaintObjects&) = delete;
  PaintObjects& operator=(const PaintObjects&) = delete;
  HPEN Pen(COLORREF c, int width = 1, int style = PS_SOLID) {
    HPEN p = CreatePen(style, width < 1 ? 1 : width, c);
    made_.push_back(p);
    return p;
  }
  HBRUSH Brush(COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    made_.push_back(b);
    return b;
  }
  void Keep(HGDIOBJ o) { made_.push_back(o); }

 private:
  HDC dc_;
  HGDIOBJ pen_, brush_;
  std::vector<HGDIOBJ> made_;
};

// The chart's rise, fall and unchanged colours (chart colours 6, 7, 8)
// with a pen of each and a brush of the fall colour, as the bar painters
// use them.
struct BarPaint {
  COLORREF rise_colour, fall_colour, flat_colour;
  HPEN rise, fall, flat;
  HBRUSH fall_brush;
};
inline BarPaint MakeBarPaint(PaintObjects& o) {
  const COLORREF rise = ChartColor(kChartRise), fall = ChartColor(kChartFall), flat = ChartColor(8);
  return BarPaint{rise, fall, flat, o.Pen(rise), o.Pen(fall), o.Pen(flat), o.Brush(fall)};
}

// The wick of a candle at x: in two pieces around a hollow body (high to
// the top of the body, bottom of the body to the low), else one line.
inline void DrawWick(HDC dc, int x, int y_high, int y_low, int y_top, int y_bottom, bool split) {
  MoveToEx(dc, x, y_high, nullptr);
  if (split) {
    LineTo(dc, x, y_top);
    MoveToEx(dc, x, y_low, nullptr);
    LineTo(dc, x, y_bottom);
  } else {
    LineTo(dc, x, y_low);
  }
}

// The small drawing steps of the body picture and the live layer, in
// 0xAARRGGBB colours.
namespace paint {

inline void Line(HDC dc, int x1, int y1, int x2, int y2, uint32_t argb, int style = PS_SOLID) {
  ChartDrawStyledLine(dc, x1, y1, x2, y2, Rgb(argb), style);
}

inline void FillArgb(HDC dc, const RECT& r, uint32_t argb) {
  HBRUSH b = CreateSolidBrush(Gdi(argb));
  FillRect(dc, &r, b);
  DeleteObject(b);
}

inline void Text(HDC dc, RECT r, const std::wstring& text, UINT format, uint32_t argb) {
  ChartDrawText(dc, &r, text.c_str(), format, Rgb(argb));
}

inline std::wstring Fixed(double v, int decimals) {
  wchar_t buf[64];
  std::swprintf(buf, 64, L"%.*f", std::clamp(decimals, 0, 10), v);
  return buf;
}

// A dotted rectangle between two corners.
inline void DottedBox(HDC dc, int x0, int y0, int x1, int y1, uint32_t argb) {
  RECT r{x0, y0, x1, y1};
  NormalizeRect(&r);
  Line(dc, r.left, r.top, r.right, r.top, argb, PS_DOT);
  Line(dc, r.right, r.top, r.right, r.bottom, argb, PS_DOT);
  Line(dc, r.right, r.bottom, r.left, r.bottom, argb, PS_DOT);
  Line(dc, r.left, r.bottom, r.left, r.top, argb, PS_DOT);
}

// Restores the pen and brush of a DC when the painter ends.
struct SelectionGuard {
  HDC dc;
  HGDIOBJ pen, brush, font;
  explicit SelectionGuard(HDC d)
      : dc(d),
        pen(GetCurrentObject(d, OBJ_PEN)),
        brush(GetCurrentObject(d, OBJ_BRUSH)),
        font(GetCurrentObject(d, OBJ_FONT)) {}
  ~SelectionGuard() {
    SelectObject(dc, pen);
    SelectObject(dc, brush);
    SelectObject(dc, font);
  }
};

}  // namespace paint

}  // namespace kline

#endif  // APP_CHARTS_KLINE_KLINE_PAINT_UTIL_H_
