// The K-line chart's display window: the run of bars on screen, the bar
// pitch, the price range of the shown bars (widened by the overlays,
// aligned by bar key), the date groups and date labels of the x axis, and
// the conversions between bar index, key, x, price and y.
//
// Plain computation over a bar map the caller owns: UI thread only (the
// chart's), but nothing here touches a window.
#ifndef APP_CHARTS_KLINE_KLINE_WINDOW_H_
#define APP_CHARTS_KLINE_KLINE_WINDOW_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/charts/kline/kline_types.h"
#include "platform/winc/types.h"

namespace kline {

struct DateGroup {
  int32_t nKey = 0;  // YYYYMMDD, or YYYYMM00 when grouping by month
  int32_t nFirstIndex = 0;
  int32_t nX = 0;
  int32_t nCount = 0;
};

struct DateLabel {
  int32_t nX = 0;
  std::wstring strText;
};

// An overlay as the window reads it: its shown bars and its scale factor
// (the window sets the factor).
struct OverlaySeries {
  const BarMap* bars = nullptr;
  float scale = 0;
};

struct KLineWindow {
  int32_t nShowBegin = 0;
  int32_t nShowEnd = 0;
  int32_t nCursorIndex = INT_MAX;
  double dItemWidth = 0;
  double dItemGap = 0;
  double dCandleWidth = 0;
  double dShowHigh = -DBL_MAX;
  double dShowLow = DBL_MAX;
  int32_t nHighIndex = 0;
  int32_t nLowIndex = 0;
  int64_t llFirstKey = 0;
  int64_t llNextKey = 0;
  int64_t llRefKey = 0;
  std::vector<DateGroup> vecDateGroups;
  std::vector<DateLabel> vecDateLabels;
  RECT rcPlot{0, 0, 0, 0};
  // The bars on screen, in order (keys), rebuilt with the window.
  std::vector<int64_t> vecShownKeys;
  bool bValid = false;  // a series with bars was laid out
};

// The label steps of |period|: (pitch threshold, step) pairs in order;
// empty for periods without labels.
const std::vector<std::pair<double, int>>& LabelSteps(int32_t period);

// Recomputes |w| for the bars of |show| (null or empty: no window) in
// |period|; |overlays| get their scale factors. An invalid window shows
// the whole series. Labels follow the period's rule.
void ResetWindow(const BarMap* show,
                 int32_t period,
                 std::vector<OverlaySeries>* overlays,
                 KLineWindow* w);
// The window after a series first arrives or is pushed: the newest
// |visible| bars.
void ShowNewest(size_t count, int visible, KLineWindow* w);
// The window after today's bar was updated and the series went from
// |old_count| to |new_count| bars: new bars move it only when it showed
// the newest bar; a window never placed shows the newest |visible| bars;
// it stays inside the series.
void FollowTodayItem(int old_count, int new_count, int visible, KLineWindow* w);

// Index <-> x; INT_MAX outside the window or the plot, or for a zero pitch.
int XToIndex(const KLineWindow& w, int x);
int IndexToLeftX(const KLineWindow& w, int index);
int IndexToCenterX(const KLineWindow& w, int index);
// How far a bar's centre lies right of its left x (half the candle width,
// at least 1): IndexToCenterX is IndexToLeftX plus this.
int CenterOffset(const KLineWindow& w);
// Price <-> y in the main pane (the shown price range over the plot);
// INT_MAX / DBL_MAX when the plot is under one pixel high or the range is
// not set.
int PriceToY(const KLineWindow& w, double price);
double YToPrice(const KLineWindow& w, int y);

}  // namespace kline

#endif  // APP_CHARTS_KLINE_KLINE_WINDOW_H_
