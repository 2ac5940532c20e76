// IDrawCanvas: what a shape needs of the chart it is drawn on, on every
// paint and mouse event: the chart's IRectMapData, the main price pane of
// the last paint, and the turning of pixels into data points and back. The
// draw manager that owns the shapes implements it, so that the shapes know
// nothing of the manager itself.
//
// UI thread only, like the charts.
#ifndef APP_CHARTS_DRAWING_DRAW_CANVAS_H_
#define APP_CHARTS_DRAWING_DRAW_CANVAS_H_

#include <cstdint>

#include "app/charts/drawing/draw_point.h"
#include "app/charts/drawing/rect_map_data.h"
#include "platform/gfx/gdi.h"

class IDrawCanvas {
 public:
  virtual ~IDrawCanvas() = default;

  // The chart's mapping; null while the chart gives none.
  virtual IRectMapData* host() const = 0;
  // The main price pane of the last paint.
  virtual const RECT& pane_rect() const = 0;
  // The data point under the pixel (x, y); an empty point without a host.
  virtual DrawPoint PixelToPoint(int x, int y) = 0;
  // The pixel of (key, price), clamped to a range that the drawing calls
  // take; (-1, -1) without a host.
  virtual POINT PointToPixel(int64_t key, double price) = 0;
  POINT PointToPixel(const DrawPoint& point) { return PointToPixel(point.key, point.price); }
};

#endif  // APP_CHARTS_DRAWING_DRAW_CANVAS_H_
