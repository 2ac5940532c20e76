// Rounding functions: CEILING, FLOOR and INTPART turn each bar of A into a
// whole number by truncation toward zero to a 32-bit integer (-2147483648
// for NaN, NO_VALUE and other values out of its range), stored as a float.
// CEILING and FLOOR move whole numbers too (CEILING(12) is 13, FLOOR(-4) is
// -5) and leave bars whose A is 0 or NaN as they are. The all-bars loop runs
// in parallel.

#include "calc_plugin/handlers.h"
#include "calc_plugin/internal/series.h"

namespace extcalc {
namespace {

// Writes round(A) where |round| gives a value (false: the bar is left).
template <class Round>
void* Rounded(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc, Round round) {
  const SeriesCall<1> call = BeginCall<1>(kernel, out, args, argc);
  if (!call.ok())
    return out;
  const CallShape& s = call.shape;
  float* y = call.y;
  const float* a = call.arg[0];
  auto bar = [&](int64_t i) {
    float v;
    if (round(a[i], &v))
      y[i] = v;
  };
  if (!s.all_bars) {
    if (s.current >= 0)
      bar(s.current);
    return out;
  }
  ForBars(0, s.bars, bar);
  return out;
}

float Truncated(float v) {
  return static_cast<float>(TruncInt(v));
}

}  // namespace

namespace fn {

void* CEILING(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  return Rounded(kernel, out, args, argc, [](float a, float* v) {
    if (a > 0.0f)
      *v = Truncated(a + 1.0f);
    else if (a < 0.0f)
      *v = Truncated(a);
    else
      return false;
    return true;
  });
}

void* FLOOR(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  return Rounded(kernel, out, args, argc, [](float a, float* v) {
    if (a > 0.0f)
      *v = Truncated(a);
    else if (a < 0.0f)
      *v = Truncated(a - 1.0f);
    else
      return false;
    return true;
  });
}

void* INTPART(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  return Rounded(kernel, out, args, argc, [](float a, float* v) {
    *v = Truncated(a);
    return true;
  });
}

}  // namespace fn
}  // namespace extcalc
