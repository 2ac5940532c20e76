// Straight lines: CDrawLine (line, segment, ray and the two arrows) and
// CDrawHVLine (the horizontal and the vertical line through one point).
// Both keep the segment they last drew, which HitTest measures.
#ifndef APP_CHARTS_DRAWING_DRAW_LINE_H_
#define APP_CHARTS_DRAWING_DRAW_LINE_H_

#include "app/charts/drawing/draw_base.h"
#include "app/charts/drawing/internal/shape_geometry.h"

// Types 20 "ot3_line" (the infinite line through P0 and P1, clipped to the
// pane), 21 "ot3_segment", 22 "ot3_ray" (from P0 through P1 to the pane
// border), 57 "ot9_arrow" (a segment with a head at P1) and 58
// "ot9_arrowDouble" (heads at both ends).
class CDrawLine : public CDrawBase {
 public:
  void Draw(HDC dc, const RECT& pane, IDrawCanvas* canvas) override;
  // Within 6 pixels of the stored segment; the handle is HitHandle's.
  bool HitTest(POINT pt, int* handle, IDrawCanvas* canvas) override;
  bool ImplementsType(int type) const override;

  // A filled head with its tip at |tip|, pointing away from |start|: the
  // corners 12 pixels from the tip at 20 degrees on either side.
  void DrawArrowHead(HDC dc, POINT start, POINT tip);

  const drawing::internal::Seg& segment() const { return seg_; }

 protected:
  // Stores |seg| and draws it with the solid pen.
  void DrawStored(HDC dc, const drawing::internal::Seg& seg);

  drawing::internal::Seg seg_;
};

// Types 1 "ot1_hline" (free in x: drawn across the pane at P0's price even
// when P0's bar is off screen) and 10 "ot2_vline" (free in y).
class CDrawHVLine : public CDrawLine {
 public:
  int OnCreate() override;
  void Draw(HDC dc, const RECT& pane, IDrawCanvas* canvas) override;
  int GetPointCount() override { return 1; }
  bool ImplementsType(int type) const override;
};

#endif  // APP_CHARTS_DRAWING_DRAW_LINE_H_
