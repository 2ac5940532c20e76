// Element-wise mathematical functions: one C library function applied to
// each bar of X (and Y for POW and FMOD), computed on the float value and
// stored as a float. Results outside the function's domain (NaN, an
// infinity) are written as the library gives them. FMOD computes most bars
// without a library call, exactly as fmod does, and POW its squares and
// square roots, correctly rounded, in loops of several bars per instruction.

#include <algorithm>
#include <bit>
#include <cmath>

#include "calc_plugin/handlers.h"
#include "calc_plugin/internal/series.h"

namespace extcalc::fn {
namespace {

// |a| when |first|, else |b|, by masks rather than a branch, so that no
// computation waits behind a condition and the loops stay vectorisable.
inline float Either(bool first, float a, float b) {
  const uint32_t m = 0 - static_cast<uint32_t>(first);
  return std::bit_cast<float>((std::bit_cast<uint32_t>(a) & m) | (std::bit_cast<uint32_t>(b) & ~m));
}

// All bars (parallel): f(X) where X is valid and finite, NO_VALUE elsewhere.
// Single bar: f(X) at the current bar when X is valid, else nothing. Y, when
// the function takes it, is used unchecked.
template <bool kInline, class F>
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
  // A function the compiler expands (|kInline|: SQRT, ABS) runs at every
  // bar, so that its loop has no branch and vectorises; a library call runs
  // at the bars that take its value only.
  ForBars(0, s.bars, [&](int64_t k) {
    const float v = x[k];
    const bool takes = IsValid(v) & std::isfinite(v);
    if constexpr (kInline)
      y[k] = Either(takes, f(v, z[k]), kNoValue);
    else
      y[k] = takes ? f(v, z[k]) : kNoValue;
  });
  return out;
}

}  // namespace

#define EXTCALC_UNARY(name, in_line, expr)                                       \
  void* name(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) { \
    return Apply<in_line>(kernel, out, args, argc, 1,                            \
                          [](float v, float) -> float { return expr; });         \
  }

EXTCALC_UNARY(SQRT, true, std::sqrt(v))
EXTCALC_UNARY(EXP, false, std::exp(v))  // e to the power X
EXTCALC_UNARY(LOG, false, std::log(v))  // also LN
EXTCALC_UNARY(LOG10, false, std::log10(v))
EXTCALC_UNARY(ABS, true, std::fabs(v))
EXTCALC_UNARY(ACOS, false, std::acos(v))
EXTCALC_UNARY(ASIN, false, std::asin(v))
EXTCALC_UNARY(ATAN, false, std::atan(v))
EXTCALC_UNARY(COS, false, std::cos(v))
EXTCALC_UNARY(COSH, false, std::cosh(v))
EXTCALC_UNARY(SIN, false, std::sin(v))
EXTCALC_UNARY(SINH, false, std::sinh(v))
EXTCALC_UNARY(TAN, false, std::tan(v))
EXTCALC_UNARY(TANH, false, std::tanh(v))
#undef EXTCALC_UNARY

namespace {

// POW at one bar: X x X for Y = 2 and the square root for Y = 1/2 and X
// above 0 (both correctly rounded, where the library's pow may be a unit in
// the last place off), else the library's pow.
inline float PowOne(float x, float y) {
  if (y == 2.0f)
    return x * x;
  if (y == 0.5f && x > 0.0f)
    return std::sqrt(x);
  return std::pow(x, y);
}

// A block of POW whose Y is 2 (or 1/2) at every bar: PowOne's square (or
// root) in a loop of several bars per instruction. False, writing nothing,
// for other blocks.
bool PowBlock(const float* x, const float* z, float* y, int64_t from, int64_t to) {
  const uint32_t word = std::bit_cast<uint32_t>(z[from]);
  uint32_t other = 0;
  for (int64_t k = from; k < to; ++k)
    other |= std::bit_cast<uint32_t>(z[k]) ^ word;
  if (other != 0 || !(z[from] == 2.0f || z[from] == 0.5f))
    return false;
  if (z[from] == 2.0f) {
    for (int64_t k = from; k < to; ++k) {
      const float v = x[k];
      y[k] = Either(IsValid(v) & std::isfinite(v), v * v, kNoValue);
    }
    return true;
  }
  uint32_t outside = 0;
  for (int64_t k = from; k < to; ++k) {
    const float v = x[k];
    const bool valid = IsValid(v) & std::isfinite(v);
    outside |= static_cast<uint32_t>(valid & !(v > 0.0f));
    y[k] = Either(valid, std::sqrt(v), kNoValue);
  }
  for (int64_t k = from; outside != 0 && k < to; ++k)
    if (IsValid(x[k]) && std::isfinite(x[k]) && !(x[k] > 0.0f))
      y[k] = PowOne(x[k], z[k]);
  return true;
}

// |v| when |keep|, else 0.0, by a mask (a conversion of a huge |v| is never
// made).
inline double Keep(double v, bool keep) {
  return std::bit_cast<double>(std::bit_cast<uint64_t>(v) & (0 - static_cast<uint64_t>(keep)));
}

// The remainder of X / Y with the sign of X, exactly (it is a float), for
// |X| below |Y|, or for Y a finite normal float with |X / Y| below 2^24:
// then the truncated quotient q is exact from the double division and
// |X| - q |Y| is exact in double. Elsewhere |*ok| is false.
inline float FmodInDomain(float x, float y, bool* ok) {
  const double ax = std::fabs(static_cast<double>(x));
  const double ay = std::fabs(static_cast<double>(y));
  const double q = ax / ay;
  const bool small = ax < ay;
  const bool whole = (ay >= 0x1p-126) & (ay <= 3.4028234663852886e38) & (q < 0x1p24);
  const double r = ax - static_cast<double>(static_cast<int32_t>(Keep(q, whole))) * ay;
  const float signed_r = std::copysign(static_cast<float>(r), x);
  *ok = small | whole;
  return Either(small, x, signed_r);
}

inline float FmodOne(float x, float y) {
  bool ok;
  const float v = FmodInDomain(x, y, &ok);
  return ok ? v : std::fmod(x, y);
}

// A block of FMOD: FmodInDomain in a loop of several bars per instruction,
// then the library's fmod at the bars outside its domain.
bool FmodBlock(const float* x, const float* z, float* y, int64_t from, int64_t to) {
  uint32_t outside = 0;
  for (int64_t k = from; k < to; ++k) {
    const float v = x[k];
    bool ok;
    const float r = FmodInDomain(v, z[k], &ok);
    const bool valid = IsValid(v) & std::isfinite(v);
    outside |= static_cast<uint32_t>(valid & !ok);
    y[k] = Either(valid, r, kNoValue);
  }
  for (int64_t k = from; outside != 0 && k < to; ++k)
    if (IsValid(x[k]) && std::isfinite(x[k]))
      y[k] = FmodOne(x[k], z[k]);
  return true;
}

// POW and FMOD: |one| at the current bar in the single-bar mode; in the
// all-bars mode a parallel loop over blocks of 256 bars, each block either
// taken by |block| (a faster loop with |one|'s values) or |one| bar by bar,
// NO_VALUE where X is missing or not finite. A bar's value is the same
// whichever the thread, block or mode.
template <class One, class Block>
void* Binary(ICalcKernel* kernel,
             void* out,
             void* const* args,
             uint32_t argc,
             One one,
             Block block) {
  const SeriesCall<2> call = BeginCall<2>(kernel, out, args, argc);
  if (!call.ok())
    return out;
  const CallShape& s = call.shape;
  float* y = call.y;
  const float* x = call.arg[0];
  const float* z = call.arg[1];
  if (!s.all_bars) {
    const int64_t k = s.current;
    if (k >= 0 && IsValid(x[k]))
      y[k] = one(x[k], z[k]);
    return out;
  }
  constexpr int64_t kBlock = 256;
  const int64_t blocks = (s.bars + kBlock - 1) / kBlock;
  // The parallel loop of ForBars, over blocks, for as many bars.
  const int team = ParallelTeam(s.bars);
#pragma omp parallel for schedule(static) num_threads(team) if (team > 1)
  for (int64_t b = 0; b < blocks; ++b) {
    const int64_t from = b * kBlock;
    const int64_t to = std::min(s.bars, from + kBlock);
    if (block(x, z, y, from, to))
      continue;
    for (int64_t k = from; k < to; ++k)
      y[k] = IsValid(x[k]) && std::isfinite(x[k]) ? one(x[k], z[k]) : kNoValue;
  }
  return out;
}

}  // namespace

// POW(X, Y): X to the power Y.
void* POW(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  return Binary(
      kernel, out, args, argc, [](float v, float w) { return PowOne(v, w); },
      [](const float* v, const float* w, float* r, int64_t from, int64_t to) {
        return PowBlock(v, w, r, from, to);
      });
}

// FMOD(X, Y), also MOD: the remainder of X / Y with the sign of X.
void* FMOD(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  return Binary(
      kernel, out, args, argc, [](float v, float w) { return FmodOne(v, w); },
      [](const float* v, const float* w, float* r, int64_t from, int64_t to) {
        return FmodBlock(v, w, r, from, to);
      });
}

}  // namespace extcalc::fn
