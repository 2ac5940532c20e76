// The charts' shared colour table: 32 colours 0xAARRGGBB read by both charts
// and the indicator painters. For GDI the alpha byte is dropped.
#ifndef APP_CHARTS_INDICATORS_CHART_COLORS_H_
#define APP_CHARTS_INDICATORS_CHART_COLORS_H_

#include <cstdint>

#include "platform/gfx/gdi_types.h"

inline constexpr uint32_t kChartColors[32] = {
    0xffff62e3, 0xff409eff, 0xfffcba5e, 0xff000000, 0xff800000, 0xff800000,
    0xffea2827,  // 6: rise
    0xff02e2f4,  // 7: fall
    0xffbcbfc4,  // 8: unchanged
    0xfff0f888, 0xffc0c000, 0xff00ffff, 0xffffffff, 0xff000080, 0xffffff00,
    0xffe3e3e3,  // 15 to 20: the indicator line palette
    0xffffff11, 0xffff80ff, 0xff00e600, 0xffbcbfc4, 0xff00b2f0, 0xffc0c000, 0, 0,
    0xff293e63,  // 24: cursor value label
    0xffbcbfc4,  // 25: axis and title text
    0xff434448,  // 26: pane header lines
    0xff25262a,  // 27: pane header background
    0xff25262a,  // 28: grid
    0xff25262a, 0xff25262a,
    0xff2b3133,  // 31: secondary grid
};

inline constexpr int kChartRise = 6;
inline constexpr int kChartFall = 7;
inline constexpr int kChartPaletteFirst = 15;
inline constexpr int kChartPaletteSize = 6;
inline constexpr int kChartCursorLabel = 24;
inline constexpr int kChartAxisText = 25;
inline constexpr int kChartHeaderLine = 26;
inline constexpr int kChartHeaderBack = 27;
inline constexpr int kChartGrid = 28;
inline constexpr int kChartGrid2 = 31;

// Entry |index| as a GDI colour.
inline COLORREF ChartColor(int index) {
  const uint32_t c = kChartColors[index];
  return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

// Palette colour |i| (0 to 5) of the indicator lines, as a GDI colour.
inline COLORREF ChartPaletteColor(int i) {
  return ChartColor(kChartPaletteFirst +
                    ((i % kChartPaletteSize) + kChartPaletteSize) % kChartPaletteSize);
}

#endif  // APP_CHARTS_INDICATORS_CHART_COLORS_H_
