#include "app/charts/indicators/zb_pane_map.h"

#include <algorithm>

#include "app/charts/indicators/zb_modul.h"

int ZBPaneMap::XOfBar(int32_t i) const {
  if (i < 0)
    return inner.left;
  const int64_t slots = static_cast<int64_t>(days) * points_per_day - 1;
  if (slots <= 0)
    return inner.left;
  const double unit = static_cast<double>(inner.right - inner.left) / static_cast<double>(slots);
  return inner.left + static_cast<int>(unit * (i + first_bar_offset));
}

int32_t ZBPaneMap::BarAtX(int x) const {
  const int64_t slots = static_cast<int64_t>(days) * points_per_day - 1;
  if (slots <= 0 || inner.right <= inner.left)
    return 0;
  const double unit = static_cast<double>(inner.right - inner.left) / static_cast<double>(slots);
  // The estimate, then the last bar drawn at or before x (x(i) truncates,
  // so the plain inverse can land a bar short). A point far off the pane
  // (the chart's "no mouse" INT_MAX among them) is held to just beyond
  // its bars, where the walks below stop at once.
  const double estimate =
      std::clamp((static_cast<double>(x) - inner.left) / unit + 1, -static_cast<double>(slots) - 2,
                 static_cast<double>(slots) + 2);
  int32_t bar = static_cast<int32_t>(estimate) - 1 - first_bar_offset;
  while (XOfBar(bar + 1) <= x && bar + 1 + first_bar_offset <= slots)
    ++bar;
  while (bar > -first_bar_offset && XOfBar(bar) > x)
    --bar;
  return bar;
}

bool ZBPaneMap::HasRange() const {
  return !ZBIsUnset(max) && !ZBIsUnset(min) && max != kZBNoMax && min != kZBNoMin;
}

int ZBPaneMap::YOfValue(double v) const {
  const double span = max - min;
  const double factor =
      span == 0 ? 0 : static_cast<double>(inner.bottom - inner.top - bottom_remainder) / span;
  return inner.bottom - static_cast<int>((v - min) * factor);
}

double ZBPaneMap::ValueAtY(int y) const {
  const int h = inner.bottom - inner.top - bottom_remainder;
  if (!HasRange() || h <= 0)
    return 0;
  return (inner.bottom - y) * (max - min) / h + min;
}
