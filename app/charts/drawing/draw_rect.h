// CDrawRect: types 41 "ot7_rect" (a rectangle outline), 44 "ot7_circle" (a
// circle in the square box that the two points give: the side is the
// shorter of the two distances) and 45 "ot7_ellipses" (the ellipse in the
// box). Keeps the box and the circle's radius as last drawn.
#ifndef APP_CHARTS_DRAWING_DRAW_RECT_H_
#define APP_CHARTS_DRAWING_DRAW_RECT_H_

#include "app/charts/drawing/draw_base.h"

class CDrawRect : public CDrawBase {
 public:
  void Draw(HDC dc, const RECT& pane, IDrawCanvas* canvas) override;
  // A handle first; then within 6 pixels of an edge (41), of the circle
  // (44) or of the ellipse point in the position's direction (45; a flat
  // ellipse is measured as the segment it is).
  bool HitTest(POINT pt, int* handle, IDrawCanvas* canvas) override;
  bool ImplementsType(int type) const override;

  const RECT& box() const { return box_; }
  double radius() const { return radius_; }

 private:
  RECT box_{0, 0, 0, 0};  // As the points give it: not ordered.
  double radius_ = 0;
};

#endif  // APP_CHARTS_DRAWING_DRAW_RECT_H_
