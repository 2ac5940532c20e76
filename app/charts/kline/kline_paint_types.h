// The records the K-line chart's paint keeps: a pane's scale (grid step,
// grid count, pixels per step, candle range), a value axis as the painters
// draw it, an ex-rights mark with its place, the selected indicator line.
//
// Plain values: no thread rules of their own.
#ifndef APP_CHARTS_KLINE_KLINE_PAINT_TYPES_H_
#define APP_CHARTS_KLINE_KLINE_PAINT_TYPES_H_

#include <cfloat>
#include <cstdint>
#include <string>

#include "platform/winc/types.h"

class ZBRegionMgr;

namespace kline {

// The scale of one pane over the shown bars, written by CalcOneZB.
struct PaneScale {
  bool bScaled = false;  // false: the pane has no usable scale (e.g. no height)
  double dStep = 0;
  int32_t nGridCount = 0;
  double dPixelsPerStep = 0;
  double dHigh = DBL_MAX;  // candle extremes (main pane)
  double dLow = DBL_MAX;
};

// One pane's value axis: its range and grid, its two scale rectangles and
// whether it is labelled in percent of a reference price.
struct PaneAxis {
  bool bValid = false;
  int32_t nPane = 0;
  bool bMain = false;
  bool bPercent = false;
  RECT rcLeft{0, 0, 0, 0};
  RECT rcRight{0, 0, 0, 0};
  RECT rcPlot{0, 0, 0, 0};
  double dMin = 0, dMax = 0;
  double dStep = 0, dPixelsPerStep = 0;
  int32_t nGridCount = 0;
  int32_t nDecimals = 2;
  int32_t nPixelRemainder = 0;
  double dRefPrice = 0;
};

// One ex-rights mark of the shown bars: its date, tip and place.
struct ExRightsMark {
  int64_t date = 0;
  std::wstring tip;
  RECT rc{0, 0, 0, 0};
};

// One dwell record of a special indicator kind.
struct ZBStayRecord {
  std::string page;
  int64_t startTime = 0;  // epoch seconds
  std::string guid;
  std::string module;
  std::string event = "stay";
  std::string sessionId;  // empty until the opening report's reply
  int64_t requestId = 0;
};

// The indicator line the user selected (a click on a line).
struct SelectedLine {
  bool bSet = false;
  int32_t nPane = 0;
  int32_t nZB = 0;
  uint8_t nKind = 0;
  int32_t nLine = 0;
};

}  // namespace kline

#endif  // APP_CHARTS_KLINE_KLINE_PAINT_TYPES_H_
