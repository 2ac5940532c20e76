// Element-wise mathematical functions: one C library function applied to
// each bar of X (and Y for POW and FMOD), computed on the float value and
// stored as a float. Results outside the function's domain (NaN, an
// infinity) are written as the library gives them.

#include <cmath>

#include "calc_plugin/handlers.h"
#include "calc_plugin/internal/series.h"

namespace extcalc::fn {
namespace {

// All bars (parallel): f(X) where X is valid and finite, NO_VALUE elsewhere.
// Single bar: f(X) at the current bar when X is valid, else nothing. Y, when
// the function takes it, is used unchecked.
template <class F>
void* Apply(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc, int arity, F f) {
  const CallShape s = ShapeOf(kernel);
  float* y = static_cast<float*>(out);
  const float* x = SeriesArg(args, argc, 0);
  const float* z = arity == 2 ? SeriesArg(args, argc, 1) : x;
  if (s.bars == 0 || y == nullptr || x == nullptr || z == nullptr)
    return out;
  if (!s.all_bars) {
    const int64_t k = s.current;
    if (k >= 0 && IsValid(x[k]))
      y[k] = f(x[k], z[k]);
    return out;
  }
  ForBars(0, s.bars, [&](int64_t k) {
    const float v = x[k];
    y[k] = (IsValid(v) && std::isfinite(v)) ? f(v, z[k]) : kNoValue;
  });
  return out;
}

}  // namespace

#define EXTCALC_UNARY(name, expr)                                                           \
  void* name(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {            \
    return Apply(kernel, out, args, argc, 1, [](float v, float) -> float { return expr; }); \
  }

EXTCALC_UNARY(SQRT, std::sqrt(v))
EXTCALC_UNARY(EXP, std::exp(v))  // e to the power X
EXTCALC_UNARY(LOG, std::log(v))  // also LN
EXTCALC_UNARY(LOG10, std::log10(v))
EXTCALC_UNARY(ABS, std::fabs(v))
EXTCALC_UNARY(ACOS, std::acos(v))
EXTCALC_UNARY(ASIN, std::asin(v))
EXTCALC_UNARY(ATAN, std::atan(v))
EXTCALC_UNARY(COS, std::cos(v))
EXTCALC_UNARY(COSH, std::cosh(v))
EXTCALC_UNARY(SIN, std::sin(v))
EXTCALC_UNARY(SINH, std::sinh(v))
EXTCALC_UNARY(TAN, std::tan(v))
EXTCALC_UNARY(TANH, std::tanh(v))
#undef EXTCALC_UNARY

// POW(X, Y): X to the power Y.
void* POW(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  return Apply(kernel, out, args, argc, 2, [](float v, float w) { return std::pow(v, w); });
}

// FMOD(X, Y), also MOD: the remainder of X / Y with the sign of X.
void* FMOD(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  return Apply(kernel, out, args, argc, 2, [](float v, float w) { return std::fmod(v, w); });
}

}  // namespace extcalc::fn
