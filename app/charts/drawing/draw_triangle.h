// CDrawTriangle: types 43 "ot7_triangle" (the closed outline through three
// points) and 42 "ot7_parallelogram" (P0, P1, P2 and the fourth corner
// D = P0 + (P2 - P1), which must fall on the chart's data).
#ifndef APP_CHARTS_DRAWING_DRAW_TRIANGLE_H_
#define APP_CHARTS_DRAWING_DRAW_TRIANGLE_H_

#include "app/charts/drawing/draw_base.h"

class CDrawTriangle : public CDrawBase {
 public:
  void Draw(HDC dc, const RECT& pane, IDrawCanvas* canvas) override;
  // Within 6 pixels of an edge of the outline; the handle is HitHandle's.
  bool HitTest(POINT pt, int* handle, IDrawCanvas* canvas) override;
  // As the base, and for the parallelogram the fourth corner of the moved
  // points must convert to a valid key.
  void MoveBy(int dx, int dy, IDrawCanvas* canvas) override;
  // As the base; for the parallelogram a point whose fourth corner leaves
  // the data springs back.
  void SetPoint(POINT pt, int index, IDrawCanvas* canvas) override;
  int GetPointCount() override { return 3; }
  // Parallelogram with three points: true when XToTime of the fourth
  // corner's x is positive. Otherwise true.
  bool CompletePoints(IDrawCanvas* canvas) override;
  bool ImplementsType(int type) const override;

  // The fourth corner of a parallelogram from the pixel corners p0, p1, p2
  // (p0 when p2 lies within a pixel of p0 or p1).
  static POINT FourthCorner(POINT p0, POINT p1, POINT p2);

 private:
  // The outline's corners in drawing order: 3 or 4.
  int Corners(IDrawCanvas* canvas, POINT out[4]) const;
};

#endif  // APP_CHARTS_DRAWING_DRAW_TRIANGLE_H_
