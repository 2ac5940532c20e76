// Element-wise mathematical functions: one C library function applied to
// each bar of X (and Y for POW and FMOD), computed on the float value and
// stored as a float. Results outside the function's domain (NaN, an
// infinity) are written as the library gives them. POW and FMOD compute most
// bars without a library call, in loops of several bars per instruction:
// FMOD exactly as fmod does, POW within a unit in the last place of pow.

#include <algorithm>
#include <bit>
#include <cmath>

#include "calc_plugin/handlers.h"
#include "calc_plugin/internal/series.h"

namespace extcalc::fn {
namespace {

// |v| when |keep|, else 0.0: a mask rather than a branch, so that no
// conversion waits behind a condition and the loops stay vectorisable.
inline double Keep(double v, bool keep) {
  return std::bit_cast<double>(std::bit_cast<uint64_t>(v) & (0 - static_cast<uint64_t>(keep)));
}

// |a| when |first|, else |b|, also by masks.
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

// X to the power Y for X a positive normal float and Y finite with
// |Y log2 X| below 126 (a normal float result): 2^(Y log2 X) in double
// precision, its error near 2^-45, rounded once to float, so the result is
// the correctly rounded power but where that lies within about 2^-45 of a
// rounding boundary. Only arithmetic and bit operations, so the loop over the
// bars runs several bars per instruction; |*ok| is false outside the domain,
// where the library's pow is used instead.
inline float PowInDomain(float x, float y, bool* ok) {
  // X = 2^k z with z in [sqrt(1/2), sqrt(2)).
  const uint32_t xb = std::bit_cast<uint32_t>(x);
  const int32_t ix = static_cast<int32_t>(xb - 0x3F3504F3u);
  const int32_t k = ix >> 23;
  const float z = std::bit_cast<float>(xb - (static_cast<uint32_t>(ix) & 0xFF800000u));
  // ln z = 2 atanh(s) = 2 s (1 + s^2 / 3 + s^4 / 5 + ...), |s| below 0.172.
  const double zd = z;
  const double s = (zd - 1.0) / (zd + 1.0);
  const double s2 = s * s;
  double series = 1.0 / 17;
  series = series * s2 + 1.0 / 15;
  series = series * s2 + 1.0 / 13;
  series = series * s2 + 1.0 / 11;
  series = series * s2 + 1.0 / 9;
  series = series * s2 + 1.0 / 7;
  series = series * s2 + 1.0 / 5;
  series = series * s2 + 1.0 / 3;
  series = series * s2 + 1.0;
  constexpr double kTwoOverLn2 = 2.8853900817779268;  // 2 / ln 2
  const double log2x = static_cast<double>(k) + kTwoOverLn2 * s * series;
  const double t = static_cast<double>(y) * log2x;
  // 2^t = 2^n e^(f ln 2), n the nearest whole number, |f| at most 1/2.
  constexpr double kShift = 0x1.8p52;
  const double shifted = t + kShift;
  const double f = t - (shifted - kShift);
  constexpr double kLn2 = 0.6931471805599453;
  const double g = f * kLn2;
  double e = 1.0 / 39916800;  // 1 / 11!
  e = e * g + 1.0 / 3628800;
  e = e * g + 1.0 / 362880;
  e = e * g + 1.0 / 40320;
  e = e * g + 1.0 / 5040;
  e = e * g + 1.0 / 720;
  e = e * g + 1.0 / 120;
  e = e * g + 1.0 / 24;
  e = e * g + 1.0 / 6;
  e = e * g + 0.5;
  e = e * g + 1.0;
  e = e * g + 1.0;
  // 2^n from the low bits of |shifted|, which hold n.
  const double scale = std::bit_cast<double>((std::bit_cast<uint64_t>(shifted) + 1023u) << 52);
  const double v = e * scale;
  // Every test is evaluated, without branches.
  *ok = (xb >= 0x00800000u) & (xb < 0x7F800000u) & (std::fabs(y) <= 3.4028234663852886e38f) &
        (std::fabs(t) < 126.0);
  return static_cast<float>(Keep(v, *ok));
}

// POW's value where it needs no library call: X x X for Y = 2 and the square
// root for Y = 1/2 and X above 0 (both correctly rounded, as the library's
// pow is up to a unit in the last place), else PowInDomain.
inline float PowFast(float x, float y, bool* ok) {
  bool in_domain;
  const float general = PowInDomain(x, y, &in_domain);
  const bool square = y == 2.0f;
  const bool root = (y == 0.5f) & (x > 0.0f);
  *ok = square | root | in_domain;
  return Either(square, x * x, Either(root, std::sqrt(x), general));
}

inline float PowOne(float x, float y) {
  bool ok;
  const float v = PowFast(x, y, &ok);
  return ok ? v : std::pow(x, y);
}

// The remainder of X / Y with the sign of X, exactly (it is a float), for
// |X| below |Y|, or for Y a finite normal float with |X / Y| below 2^24:
// then the truncated quotient q is exact from the double division and
// |X| - q |Y| is exact in double. Elsewhere |*ok| is false and the library's
// fmod is used.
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

// POW and FMOD in the all-bars mode (a parallel loop over blocks of bars):
// |special| takes the blocks it has a faster loop for, |in_domain| the others,
// then |one| (which falls back on the library function) the bars outside its
// domain; every path gives a bar the value |one| gives it, whichever the
// thread or block. |one| is also the single-bar function.
template <class InDomain, class One, class Special>
void* Binary(ICalcKernel* kernel,
             void* out,
             void* const* args,
             uint32_t argc,
             InDomain in_domain,
             One one,
             Special special) {
  const CallShape s = ShapeOf(kernel);
  float* y = static_cast<float*>(out);
  const float* x = SeriesArg(args, argc, 0);
  const float* z = SeriesArg(args, argc, 1);
  if (s.bars == 0 || y == nullptr || x == nullptr || z == nullptr)
    return out;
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
    if (special(x, z, y, from, to))
      continue;
    uint32_t outside = 0;
    for (int64_t k = from; k < to; ++k) {
      const float v = x[k];
      bool ok;
      const float r = in_domain(v, z[k], &ok);
      const bool valid = IsValid(v) & std::isfinite(v);
      outside |= static_cast<uint32_t>(valid & !ok);
      y[k] = Either(valid, r, kNoValue);
    }
    if (outside != 0)
      for (int64_t k = from; k < to; ++k)
        if (IsValid(x[k]) && std::isfinite(x[k]))
          y[k] = one(x[k], z[k]);
  }
  return out;
}

// A block of POW whose Y is 2 (or 1/2) at every bar: the loop of PowFast's
// square (or root) alone, with the same values. False for other blocks.
bool PowSpecial(const float* x, const float* z, float* y, int64_t from, int64_t to) {
  const uint32_t word = std::bit_cast<uint32_t>(z[from]);
  uint32_t other = 0;
  for (int64_t k = from; k < to; ++k)
    other |= std::bit_cast<uint32_t>(z[k]) ^ word;
  if (other != 0)
    return false;
  if (z[from] == 2.0f) {
    for (int64_t k = from; k < to; ++k) {
      const float v = x[k];
      y[k] = Either(IsValid(v) & std::isfinite(v), v * v, kNoValue);
    }
    return true;
  }
  if (z[from] == 0.5f) {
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
  return false;
}

}  // namespace

// POW(X, Y): X to the power Y.
void* POW(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  return Binary(
      kernel, out, args, argc, [](float v, float w, bool* ok) { return PowFast(v, w, ok); },
      [](float v, float w) { return PowOne(v, w); },
      [](const float* v, const float* w, float* r, int64_t from, int64_t to) {
        return PowSpecial(v, w, r, from, to);
      });
}

// FMOD(X, Y), also MOD: the remainder of X / Y with the sign of X.
void* FMOD(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  return Binary(
      kernel, out, args, argc, [](float v, float w, bool* ok) { return FmodInDomain(v, w, ok); },
      [](float v, float w) { return FmodOne(v, w); },
      [](const float*, const float*, float*, int64_t, int64_t) { return false; });
}

}  // namespace extcalc::fn
