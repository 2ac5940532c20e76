// IRectMapData: the data-to-pixel mapping that a chart control gives its
// drawings. Both chart controls implement it and hand it to their
// CDrawManager; the shapes reach it through the manager, their IDrawCanvas,
// on every paint and mouse event. Time keys and prices are those of DrawPoint.
//
// UI thread only, like the charts.
#ifndef APP_CHARTS_DRAWING_RECT_MAP_DATA_H_
#define APP_CHARTS_DRAWING_RECT_MAP_DATA_H_

#include <cstdint>

#include "platform/winc/types.h"

class IRectMapData {
 public:
  virtual ~IRectMapData() = default;

  // The pixel x of the bar or minute with |key|; negative when it is not on
  // screen (the K-line chart answers -1).
  virtual int TimeToX(int64_t key) = 0;
  // The time key of the bar or minute under |x|; not positive when there is
  // no data there (the K-line chart answers -1).
  virtual int64_t XToTime(int x) = 0;
  // The number of bars from |x2| to |x1| (index at x1 minus index at x2).
  virtual int BarsBetween(int x1, int x2) = 0;
  // The pixel y of |price| on the main pane; negative when the price lies
  // outside the pane's range (the time-sharing chart answers the largest
  // 32-bit integer, which the manager does not take as off screen).
  virtual int PriceToY(double price) = 0;
  // The y of |price| on the main pane's linear scale without any range
  // check. A double: far octaves of a scale lie millions of pixels away and
  // must not overflow a pixel integer (the time-sharing chart answers 0).
  virtual double PriceToYUnclamped(double price) = 0;
  // The price at pixel row |y|.
  virtual double YToPrice(int y) = 0;
  // Repaints the chart: |rect| or, when null, its whole area.
  virtual void Redraw(const RECT* rect) = 0;
  // The chart's window: the parent of the drawing dialogs and the window
  // that captures the mouse while a shape is placed or dragged.
  virtual HWND GetHostWnd() = 0;
  // The user closed the drawing tool bar with its close button (|flag| 1).
  virtual void OnDrawToolBarClosed(int flag) = 0;
};

#endif  // APP_CHARTS_DRAWING_RECT_MAP_DATA_H_
