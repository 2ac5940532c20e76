// ZBPaneMap: how a chart pane maps bars and values to pixels, in one place
// for everything drawn in it (lines, header, cursor, the indicators'
// outputs and directives). With the inner rectangle (left, top, right,
// bottom), d days of p points each (the chart's points per day), the
// first-bar offset o (the days without data before the first bar, times p),
// the range (max, min) and the bottom remainder r:
//   x(i) = left + (right - left) / (d * p - 1) * (i + o), truncated;
//   y(v) = bottom - trunc((v - min) * (bottom - top - r) / (max - min)).
// The bars from begin to end are the visible ones.
//
// The pane (_tagTREGION) is one; the indicator painting takes only this.
#ifndef APP_CHARTS_INDICATORS_ZB_PANE_MAP_H_
#define APP_CHARTS_INDICATORS_ZB_PANE_MAP_H_

#include <bit>
#include <cstdint>

#include "platform/gfx/gdi.h"

// A pane range not set yet: every byte 0xF8.
inline const double kZBUnsetRange = std::bit_cast<double>(0xF8F8F8F8F8F8F8F8ull);
inline bool ZBIsUnset(double v) {
  return std::bit_cast<uint64_t>(v) == 0xF8F8F8F8F8F8F8F8ull;
}

struct ZBPaneMap {
  RECT inner{0, 0, 0, 0};  // drawing rectangle
  double max = kZBUnsetRange;
  double min = kZBUnsetRange;
  int32_t bottom_remainder = 0;
  // The visible bars.
  int32_t first_bar_offset = 0;
  int32_t days = 1;
  int32_t begin = 0;
  int32_t end = 0;
  int32_t points_per_day = 241;  // the chart's minute points of one day

  int XOfBar(int32_t i) const;
  int YOfValue(double v) const;
  // The bar under |x| (the inverse of XOfBar, the first-bar offset taken
  // off), not clamped.
  int32_t BarAtX(int x) const;
  // The value at |y| (the inverse of YOfValue); 0 without a range.
  double ValueAtY(int y) const;
  // True when the range is set and is not the "no range" pair of an
  // instance without values.
  bool HasRange() const;
};

#endif  // APP_CHARTS_INDICATORS_ZB_PANE_MAP_H_
