// Fans, grids and channels: CDrawGannLine (rays from P0 through fractions of
// the P0-P1 box), CDrawGrid (a rectangular grid and the Gann grid across
// the pane) and CDrawParallel (a parallel channel and palisades). Each keeps
// the ray ends or segments of its last paint for HitTest; a paint never
// draws a line its store cannot hold, so every drawn line can be hit (a
// copy that falls on the line before it is stored but not painted again).
#ifndef APP_CHARTS_DRAWING_DRAW_CHANNELS_H_
#define APP_CHARTS_DRAWING_DRAW_CHANNELS_H_

#include "app/charts/drawing/draw_base.h"
#include "app/charts/drawing/internal/segment_store.h"
#include "app/charts/drawing/internal/shape_geometry.h"

// Types 32 "ot5_resistance" (speed resistance lines at 1/3 and 2/3),
// 33 "ot5_goldenSector" (rays at 0.382, 0.5 and 0.618 and the segment
// P0-P1) and 34 "ot5_gann" (the Gann fan: rays at 1/8, 1/4, 1/3 and 1/2
// of the height and of the width).
class CDrawGannLine : public CDrawBase {
 public:
  static constexpr int kMaxEnds = 9;

  void Draw(HDC dc, const RECT& pane, IDrawCanvas* canvas) override;
  // Within 6 pixels of the segment from P0 to a stored end; the handle is
  // HitHandle's.
  bool HitTest(POINT pt, int* handle, IDrawCanvas* canvas) override;
  bool ImplementsType(int type) const override;

  int end_count() const { return end_count_; }
  POINT end(int i) const { return ends_[i]; }

 private:
  void DrawRay(HDC dc, const RECT& pane, POINT p0, POINT target, int style);

  POINT ends_[kMaxEnds] = {};
  int end_count_ = 0;
};

// Types 8 "ot1_grid" (columns |x0 - x1| and rows |y0 - y1| wide, at least 4
// pixels, across the pane) and 26 "ot3_gannGrid" (two families of parallel
// lines through the points' slope and its mirror, repeated every
// 2 * (x0 - x1) pixels). A point can only be dragged to at least 30 pixels
// from the other point in both directions.
class CDrawGrid : public CDrawBase {
 public:
  static constexpr int kMaxSegments = 2000;

  void Draw(HDC dc, const RECT& pane, IDrawCanvas* canvas) override;
  // A handle first; then within 6 pixels of a stored segment.
  bool HitTest(POINT pt, int* handle, IDrawCanvas* canvas) override;
  void SetPoint(POINT pt, int index, IDrawCanvas* canvas) override;
  bool ImplementsType(int type) const override;

  int segment_count() const { return segs_.count(); }
  const drawing::internal::Seg& segment(int i) const { return segs_[i]; }

 private:
  drawing::internal::SegmentStore<kMaxSegments> segs_;
};

// Types 23 "ot3_parallel" (the line P0-P1 across the pane and its parallel
// through P2) and 24 "ot3_palisades" (the line repeated every P2 - A until
// the copies leave the pane, both ways; kMaxSegments lines in all).
class CDrawParallel : public CDrawBase {
 public:
  static constexpr int kMaxSegments = 4000;

  void Draw(HDC dc, const RECT& pane, IDrawCanvas* canvas) override;
  // A handle first; then within 6 pixels of a stored segment.
  bool HitTest(POINT pt, int* handle, IDrawCanvas* canvas) override;
  int GetPointCount() override { return 3; }
  bool ImplementsType(int type) const override;

  int segment_count() const { return segs_.count(); }
  const drawing::internal::Seg& segment(int i) const { return segs_[i]; }

 private:
  drawing::internal::SegmentStore<kMaxSegments> segs_;
};

#endif  // APP_CHARTS_DRAWING_DRAW_CHANNELS_H_
