// What the K-line chart's painters share inside the module: the skin texts,
// the period names, the colour forms and the no-value test of indicator
// outputs.
#ifndef APP_CHARTS_KLINE_KLINE_PAINT_UTIL_H_
#define APP_CHARTS_KLINE_KLINE_PAINT_UTIL_H_

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/gfx/gdi.h"

namespace kline {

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

}  // namespace kline

#endif  // APP_CHARTS_KLINE_KLINE_PAINT_UTIL_H_
