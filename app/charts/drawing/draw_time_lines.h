// Vertical time lines derived from two anchors: CDrawCycle (equal cycles and
// Fibonacci time), CDrawGoldenTime (golden sections of a span, once or
// repeated across the pane); and CDrawRuler (the price and time rulers,
// which cannot be selected).
#ifndef APP_CHARTS_DRAWING_DRAW_TIME_LINES_H_
#define APP_CHARTS_DRAWING_DRAW_TIME_LINES_H_

#include "app/charts/drawing/draw_base.h"

// Types 11 "ot2_cycle" (lines every s = x1 - x0 pixels towards the pane
// edge, labelled with the bars they span) and 15 "ot2_fibonacci" (lines at
// x0 + F_i * s for F = 0, 1, 2, 3, 5, 8, ...). A step under 3 pixels draws
// nothing. Free in y.
class CDrawCycle : public CDrawBase {
 public:
  CDrawCycle();
  void Draw(HDC dc, const RECT& pane, IDrawCanvas* canvas) override;
  // A handle first; false above or below the last pane; then closer than 6
  // pixels to one of the lines of the last paint.
  bool HitTest(POINT pt, int* handle, IDrawCanvas* canvas) override;
  bool ImplementsType(int type) const override;

  int line_count() const { return line_count_; }

 private:
  // The x of line i for the current points.
  long long LineX(int i, int x0, int step) const;

  int line_count_ = 0;
  int top_ = 0;
  int bottom_ = 0;
};

// Types 13 "ot2_goldenTime" (lines at 0, 0.382, 0.5, 0.618 and 1 of the span
// x0 .. x1) and 14 "ot2_goldenTimeEx" (that set repeated every span across
// the pane). A span under 30 pixels draws nothing; a right-to-left span
// draws nothing for type 14. Free in y.
class CDrawGoldenTime : public CDrawBase {
 public:
  static constexpr int kMaxLines = 200;

  CDrawGoldenTime();
  void Draw(HDC dc, const RECT& pane, IDrawCanvas* canvas) override;
  // A handle first; false above or below the last pane; then closer than 6
  // pixels to a stored line.
  bool HitTest(POINT pt, int* handle, IDrawCanvas* canvas) override;
  bool ImplementsType(int type) const override;

  // One set from |origin| with the step |step|; lines beyond the store are
  // not drawn.
  void DrawTimeSet(HDC dc, const RECT& pane, int origin, int step);

  int line_count() const { return line_count_; }
  int line_x(int i) const { return lines_[i]; }

 private:
  int lines_[kMaxLines] = {};
  int line_count_ = 0;
  int top_ = 0;
  int bottom_ = 0;
};

// Types 9 "ot1_ruler" (two horizontal lines at the points' prices joined by
// a dotted vertical) and 19 "ot2_ruler" (two vertical lines joined by a
// dotted horizontal). HitTest always answers false: only delete-all removes
// a ruler.
class CDrawRuler : public CDrawBase {
 public:
  void Draw(HDC dc, const RECT& pane, IDrawCanvas* canvas) override;
  bool HitTest(POINT pt, int* handle, IDrawCanvas* canvas) override;
  bool ImplementsType(int type) const override;
};

#endif  // APP_CHARTS_DRAWING_DRAW_TIME_LINES_H_
