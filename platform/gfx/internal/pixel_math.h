// Floor and ceiling of pixel coordinates without library calls: on the
// base x86-64 target std::floor and std::ceil are calls, and the line and
// candle painters ask for several per point or per row.
#ifndef PLATFORM_GFX_INTERNAL_PIXEL_MATH_H_
#define PLATFORM_GFX_INTERNAL_PIXEL_MATH_H_

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace gfx::internal {

// (int)std::floor(v) and (int)std::ceil(v). Coordinates past +-2^30 (a
// point far outside the picture) are taken as 2^30, which every caller
// clamps to its picture anyway.
constexpr double kFarCoordinate = 1073741824.0;
inline int FloorInt(double v) {
  v = std::min(std::max(v, -kFarCoordinate), kFarCoordinate);
  const int i = static_cast<int>(v);
  return i - (v < i ? 1 : 0);
}
inline int CeilInt(double v) {
  v = std::min(std::max(v, -kFarCoordinate), kFarCoordinate);
  const int i = static_cast<int>(v);
  return i + (v > i ? 1 : 0);
}

// (int)std::floor(v) of a float within +-1e6, where every whole number is
// a float (the caller clamps to that range).
inline int FloorIntNear(float v) {
  const int i = static_cast<int>(v);
  return i - (v < static_cast<float>(i) ? 1 : 0);
}

// std::floor(v) exactly, for any finite v (from 2^52 on every double is
// whole).
inline double Floor(double v) {
  if (!(std::fabs(v) < 4503599627370496.0))
    return v;
  const double t = static_cast<double>(static_cast<int64_t>(v));
  return t > v ? t - 1 : t;
}

}  // namespace gfx::internal

#endif  // PLATFORM_GFX_INTERNAL_PIXEL_MATH_H_
