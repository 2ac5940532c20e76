// Price levels derived from anchor points: CDrawGoldenRatio (golden section
// and percent levels between two prices), CDrawGoldenRatioEx (the golden
// levels extended beyond both prices), CDrawForecast (three levels projected
// from a swing) and CDrawScale (octaves of one price). Each keeps the levels
// or rows of its last paint for HitTest.
#ifndef APP_CHARTS_DRAWING_DRAW_LEVELS_H_
#define APP_CHARTS_DRAWING_DRAW_LEVELS_H_

#include "app/charts/drawing/draw_base.h"

// Types 2 "ot1_golden" (0, 0.382, 0.5, 0.618, 1) and 5 "ot1_percent" (the
// eighths and thirds from 0 to 1): horizontal lines across the pane at
// P0.price - f * (P0.price - P1.price), labelled "price  percent%". Free in x.
class CDrawGoldenRatio : public CDrawBase {
 public:
  static constexpr int kMaxLevels = 100;

  CDrawGoldenRatio();
  void Draw(HDC dc, const RECT& pane, IDrawCanvas* canvas) override;
  // A handle first; then within 5 pixels of a level's row.
  bool HitTest(POINT pt, int* handle, IDrawCanvas* canvas) override;
  bool ImplementsType(int type) const override;

  int level_count() const { return level_count_; }
  double level(int i) const { return levels_[i]; }

 protected:
  double levels_[kMaxLevels] = {};
  int level_count_ = 0;
};

// Type 3 "ot1_goldenEx": the factors 0, 1, 1.382, 1.5, 1.618, 2, 2.382,
// 2.618, 3.618 ... 94.618 on both sides of P0; each set is drawn outwards
// until a row leaves the pane (or comes within 24 pixels of its bottom).
class CDrawGoldenRatioEx : public CDrawGoldenRatio {
 public:
  void Draw(HDC dc, const RECT& pane, IDrawCanvas* canvas) override;
  // A handle first; then within 5 pixels of a row drawn by the last paint.
  bool HitTest(POINT pt, int* handle, IDrawCanvas* canvas) override;
  bool ImplementsType(int type) const override;

  // The upper set is the base's levels (level_count drawn); the lower set's
  // rows 1 .. lower_count are drawn.
  int lower_count() const { return lower_count_; }
  double lower_level(int i) const { return lower_[i]; }

 private:
  double lower_[kMaxLevels] = {};
  int lower_count_ = 0;
};

// Type 4 "ot1_forecast": three points on P0's bar; levels
// P2.price - (P0.price - P1.price) * r for r = 0.6, 1, 1.6 from P0's bar to
// the pane's right edge.
class CDrawForecast : public CDrawBase {
 public:
  void Draw(HDC dc, const RECT& pane, IDrawCanvas* canvas) override;
  // A handle first; then closer than 6 pixels to a level at or right of P0.
  bool HitTest(POINT pt, int* handle, IDrawCanvas* canvas) override;
  // As the base; then every point takes P0's time key.
  void SetPoint(POINT pt, int index, IDrawCanvas* canvas) override;
  int GetPointCount() override { return 3; }
  bool ImplementsType(int type) const override;

  double level(int i) const { return levels_[i]; }

 private:
  double levels_[3] = {};
};

// Type 6 "ot1_scales": octaves of P0's price (2a, a, a/2, ...), eight rows
// each, drawn up and down from the price until they leave the pane; at most
// 64 octaves each way and kMaxRows rows in all. Free in x. A price that is
// not above 0 draws nothing.
class CDrawScale : public CDrawBase {
 public:
  static constexpr int kMaxRows = 100;
  static constexpr int kMaxOctaves = 64;

  CDrawScale();
  void Draw(HDC dc, const RECT& pane, IDrawCanvas* canvas) override;
  // A handle first; false outside the last left and right edges; then
  // closer than 6 pixels to a stored row.
  bool HitTest(POINT pt, int* handle, IDrawCanvas* canvas) override;
  int GetPointCount() override { return 1; }
  bool ImplementsType(int type) const override;

  int row_count() const { return row_count_; }
  int row(int i) const { return rows_[i]; }

 private:
  int rows_[kMaxRows] = {};
  int row_count_ = 0;
  int left_ = 0;
  int right_ = 0;
};

#endif  // APP_CHARTS_DRAWING_DRAW_LEVELS_H_
