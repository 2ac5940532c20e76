// CDrawPolygonal: open polylines. Types 35 "ot6_mw" (M top / W bottom),
// 36 "ot6_shoulder" (head and shoulders), 37 "ot6_polygonal3",
// 38 "ot6_polygonal5" and 39 "ot6_polygonal8" (3, 5 and 8 waves) are
// patterns: the user places P0 and P1 and the other points follow from
// them. Type 59 "ot9_polygonal" is the free polyline of up to 100 clicked
// points (a double click ends it earlier).
#ifndef APP_CHARTS_DRAWING_DRAW_POLYGONAL_H_
#define APP_CHARTS_DRAWING_DRAW_POLYGONAL_H_

#include "app/charts/drawing/draw_base.h"

class CDrawPolygonal : public CDrawBase {
 public:
  void Draw(HDC dc, const RECT& pane, IDrawCanvas* canvas) override;
  // Within 6 pixels of a segment; the handle is HitHandle's.
  bool HitTest(POINT pt, int* handle, IDrawCanvas* canvas) override;
  // 35: 5, 36: 7, 37: 4, 38: 6, 39: 9, 59: 100.
  int GetPointCount() override;
  // 100 for the free polyline, else 2.
  int GetClickCount() override;
  // Patterns: computes P2 on in pixels from P0 and P1 and sets the count to
  // the total; false when a computed point has no data under it.
  bool CompletePoints(IDrawCanvas* canvas) override;
  bool ImplementsType(int type) const override;
};

#endif  // APP_CHARTS_DRAWING_DRAW_POLYGONAL_H_
