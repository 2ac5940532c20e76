// DrawPoint: one anchor point of a drawn shape in data coordinates, so that
// the shape stays on its bars while the chart scrolls, zooms or resizes.
#ifndef APP_CHARTS_DRAWING_DRAW_POINT_H_
#define APP_CHARTS_DRAWING_DRAW_POINT_H_

#include <cstdint>

struct DrawPoint {
  // The host chart's position key of a bar or minute (the K-line chart's bar
  // time key, the time-sharing chart's minute of the day, 570 for 9:30).
  int64_t key = 0;
  // A price on the main pane's price axis.
  double price = 0;

  // A point is on the chart's data only when its key is positive.
  bool IsValidKey() const { return key > 0; }
};
static_assert(sizeof(DrawPoint) == 16, "a point is a 64-bit key and a double");

#endif  // APP_CHARTS_DRAWING_DRAW_POINT_H_
