/*
 * Derives price levels or octave rows from one to three anchor prices, paints a line for each and
 * leaves them in members for HitTest. The ratio and forecast shapes store prices and convert them
 * to rows again on every hit test, so hits follow a changed price scale. CDrawScale stores pixel
 * rows instead and answers for its last paint.
 */
#include "app/charts/drawing/draw_levels.h"

#include <cmath>
#include <cstdlib>

#include "app/charts/drawing/draw_canvas.h"
#include "app/charts/drawing/draw_tools.h"
#include "platform/sysapi/format.h"

namespace {

constexpr double kGoldenFactors[] = {0, 0.382, 0.5, 0.618, 1};
constexpr double kPercentFactors[] = {0,     0.125,     0.25, 0.3333333, 0.375, 0.5,
                                      0.625, 0.6666667, 0.75, 0.875,     1};

// The extended golden factors e_0 .. e_99.
double ExtendedFactor(int j) {
  static constexpr double kFirst[8] = {0, 1, 1.382, 1.5, 1.618, 2, 2.382, 2.618};
  // From 2.618 on the factors rise by 1: j = 8 gives 3.618 and j = 99 gives 94.618.
  return j < 8 ? kFirst[j] : j + 0.618 - 5;
}

std::wstring LevelLabel(double price, double percent) {
  return sysapi::FormatW(L"%.2f  %.1f%%", price, percent);
}

}  // namespace

// ---- CDrawGoldenRatio ----

CDrawGoldenRatio::CDrawGoldenRatio() {
  // Draw uses only the points' prices and spans the pane, so a point's key has no effect on the
  // levels.
  free_x_ = 1;
}

bool CDrawGoldenRatio::ImplementsType(int type) const {
  return ToolClass(type) == DrawClass::kGoldenRatio;
}

void CDrawGoldenRatio::Draw(HDC dc, const RECT& pane, IDrawCanvas* canvas) {
  if (count_ < 1)
    return;
  const double p0 = points_[0].price;
  const double p1 = points_[count_ > 1 ? 1 : 0].price;
  const double* factors = type_ == 5 ? kPercentFactors : kGoldenFactors;
  const int n = type_ == 5 ? static_cast<int>(std::size(kPercentFactors))
                           : static_cast<int>(std::size(kGoldenFactors));
  level_count_ = n;
  for (int i = 0; i < n; ++i) {
    // Factor 0 is P0's price and 1 is P1's: with prices 20 and 10, factor 0.382 gives 20 - 3.82 =
    // 16.18, labelled 38.2%.
    levels_[i] = p0 - factors[i] * (p0 - p1);
    int y = canvas->host()->PriceToY(levels_[i]);
    DrawSegment(dc, POINT{pane.left, y}, POINT{pane.right, y},
                i == 0 || i == n - 1 ? PS_SOLID : PS_DOT);
    DrawLabel(dc, POINT{pane.left + 20, y + 2}, LevelLabel(levels_[i], factors[i] * 100));
  }
}

bool CDrawGoldenRatio::HitTest(POINT pt, int* handle, IDrawCanvas* canvas) {
  if (HitHandleFirst(pt, handle, canvas))
    return true;
  for (int i = 0; i < level_count_; ++i) {
    if (std::abs(canvas->host()->PriceToY(levels_[i]) - pt.y) <= 5)
      return true;
  }
  return false;
}

// ---- CDrawGoldenRatioEx ----

bool CDrawGoldenRatioEx::ImplementsType(int type) const {
  return ToolClass(type) == DrawClass::kGoldenRatioEx;
}

void CDrawGoldenRatioEx::Draw(HDC dc, const RECT& pane, IDrawCanvas* canvas) {
  if (count_ < 1)
    return;
  const double p0 = points_[0].price;
  const double p1 = points_[count_ > 1 ? 1 : 0].price;
  for (int j = 0; j < kMaxLevels; ++j) {
    // levels_ runs from P0 through P1 and beyond, lower_ the opposite way: with prices 20 and 10,
    // j = 2 gives 6.18 and 33.82. So lower_ holds the higher prices whenever P1 is below P0.
    levels_[j] = p0 - ExtendedFactor(j) * (p0 - p1);
    lower_[j] = p0 + ExtendedFactor(j) * (p0 - p1);
  }
  IRectMapData* host = canvas->host();
  // The last 24 pixels count as outside, which leaves room for the label under a row. The factors
  // only grow, so rows move away from P0 and the first one outside ends its run.
  auto outside = [&pane](int y) { return y < pane.top || y > pane.bottom - 24; };
  level_count_ = 0;
  for (int j = 0; j < kMaxLevels; ++j) {
    int y = host->PriceToY(levels_[j]);
    if (outside(y))
      break;
    DrawSegment(dc, POINT{pane.left, y}, POINT{pane.right, y},
                j == 0 || j == 1 || j == 5 ? PS_SOLID : PS_DOT);
    DrawLabel(dc, POINT{pane.left + 20, y + 2}, LevelLabel(levels_[j], ExtendedFactor(j) * 100));
    level_count_ = j + 1;
  }
  lower_count_ = 0;
  for (int j = 1; j < kMaxLevels; ++j) {
    int y = host->PriceToY(lower_[j]);
    if (outside(y))
      break;
    DrawSegment(dc, POINT{pane.left, y}, POINT{pane.right, y},
                j == 1 || j == 5 ? PS_SOLID : PS_DOT);
    DrawLabel(dc, POINT{pane.left + 20, y + 2}, LevelLabel(lower_[j], ExtendedFactor(j) * -100));
    // Holds the last index drawn, since this run starts at 1 (factor 0 is P0's own level, handled
    // above). HitTest therefore loops up to and including it, unlike level_count_.
    lower_count_ = j;
  }
}

bool CDrawGoldenRatioEx::HitTest(POINT pt, int* handle, IDrawCanvas* canvas) {
  if (HitHandleFirst(pt, handle, canvas))
    return true;
  IRectMapData* host = canvas->host();
  for (int j = 0; j < level_count_; ++j) {
    if (std::abs(host->PriceToY(levels_[j]) - pt.y) <= 5)
      return true;
  }
  for (int j = 1; j <= lower_count_; ++j) {
    if (std::abs(host->PriceToY(lower_[j]) - pt.y) <= 5)
      return true;
  }
  return false;
}

// ---- CDrawForecast ----

bool CDrawForecast::ImplementsType(int type) const {
  return ToolClass(type) == DrawClass::kForecast;
}

void CDrawForecast::SetPoint(POINT pt, int index, IDrawCanvas* canvas) {
  if (index < 0 || index >= GetPointCount())
    return;
  CDrawBase::SetPoint(pt, index, canvas);
  // The points share one key, set by P0: moving P0 takes the other keys along, moving another
  // point changes only its price. This must follow the base call, which can store the key under
  // the mouse.
  if (index == 0) {
    points_[1].key = points_[0].key;
    points_[2].key = points_[0].key;
  } else {
    points_[index].key = points_[0].key;
  }
}

void CDrawForecast::Draw(HDC dc, const RECT& pane, IDrawCanvas* canvas) {
  if (count_ < 3)
    return;
  static constexpr double kRatios[3] = {0.6, 1, 1.6};
  const double swing = points_[0].price - points_[1].price;
  int x0 = canvas->host()->TimeToX(points_[0].key);
  for (int k = 0; k < 3; ++k) {
    // Projects the P0-P1 move from P2: prices 10, 15 and 12 give a swing of -5 and the levels 15,
    // 17 and 20.
    levels_[k] = points_[2].price - swing * kRatios[k];
    int y = canvas->host()->PriceToY(levels_[k]);
    DrawSegment(dc, POINT{x0, y}, POINT{pane.right, y}, PS_SOLID);
    DrawLabel(dc, POINT{x0, y + 2}, LevelLabel(levels_[k], kRatios[k] * 100));
  }
}

bool CDrawForecast::HitTest(POINT pt, int* handle, IDrawCanvas* canvas) {
  if (HitHandleFirst(pt, handle, canvas))
    return true;
  if (count_ < 3)
    return false;
  int x0 = canvas->host()->TimeToX(points_[0].key);
  for (double level : levels_) {
    if (std::abs(canvas->host()->PriceToY(level) - pt.y) < 6 && pt.x >= x0)
      return true;
  }
  return false;
}

// ---- CDrawScale ----

CDrawScale::CDrawScale() {
  free_x_ = 1;
}

bool CDrawScale::ImplementsType(int type) const {
  return ToolClass(type) == DrawClass::kScale;
}

void CDrawScale::Draw(HDC dc, const RECT& pane, IDrawCanvas* canvas) {
  left_ = pane.left;
  right_ = pane.right;
  row_count_ = 0;
  if (count_ < 1)
    return;
  double a = points_[0].price;
  // The negated comparison also turns away NaN. row_count_ is already 0 here, so no row of an
  // earlier paint can be hit.
  if (!(a > 0) || !std::isfinite(a))
    return;  // Octaves of a price at or below 0 never reach the pane.
  IRectMapData* host = canvas->host();
  auto y_of = [host](double price) { return host->PriceToYUnclamped(price); };
  // Upwards: (2a, a), then doubled while the last octave's top row is still
  // below the pane top.
  double ya = y_of(2 * a);
  DrawScaleOctave(dc, pane, left_, right_, ya, y_of(a), rows_, &row_count_, kMaxRows);
  double d = a;
  // With a = 10 the octaves are 20 to 10, 40 to 20, 80 to 40. d is a copy because the downward
  // part still starts from a.
  for (int n = 1; n < kMaxOctaves && pane.top < ya && row_count_ < kMaxRows; ++n) {
    d *= 2;
    ya = y_of(2 * d);
    DrawScaleOctave(dc, pane, left_, right_, ya, y_of(d), rows_, &row_count_, kMaxRows);
  }
  // Downwards: (a, a/2), halved until the lower row reaches the pane bottom.
  double e = y_of(a);
  double g = y_of(a / 2);
  // The test e < g ends the halving once both prices fall on the same row. With a = 10 the octaves
  // are 10 to 5, then 5 to 2.5.
  for (int n = 0; n < kMaxOctaves && e < g && row_count_ < kMaxRows; ++n) {
    DrawScaleOctave(dc, pane, left_, right_, e, g, rows_, &row_count_, kMaxRows);
    if (g >= pane.bottom)
      break;
    a /= 2;
    e = y_of(a);
    g = y_of(a / 2);
  }
}

bool CDrawScale::HitTest(POINT pt, int* handle, IDrawCanvas* canvas) {
  if (HitHandleFirst(pt, handle, canvas))
    return true;
  if (pt.x < left_ || pt.x > right_)
    return false;
  for (int i = 0; i < row_count_; ++i) {
    if (std::abs(rows_[i] - pt.y) < 6)
      return true;
  }
  return false;
}
