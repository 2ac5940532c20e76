// Helpers every formula-function handler of the plug-in shares: the no-value
// mark, the one integer truncation of parameters, argument access, first
// valid bars and the parallel per-bar loop.
//
// Threads: the kernel may call handlers from any thread; these helpers keep
// no state.
#ifndef CALC_PLUGIN_INTERNAL_SERIES_H_
#define CALC_PLUGIN_INTERNAL_SERIES_H_

#include <omp.h>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/quantcore/calc_abi.h"

namespace extcalc {

inline constexpr float kNoValue = std::bit_cast<float>(NO_VALUE);

// Compares the whole 32-bit word, as every handler does.
inline bool IsNoValue(float v) {
  return std::bit_cast<uint32_t>(v) == NO_VALUE;
}
inline bool IsValid(float v) {
  return !IsNoValue(v);
}

// A condition is true when it is not 0.0 (NO_VALUE and NaN count as true).
inline bool IsTrue(float v) {
  return v != 0.0f;
}

// Series below kParallelMinBars bars run their parallel loops on the calling
// thread, longer ones on a team of at most one thread per kBarsPerThread
// bars. Waking a worker costs microseconds while it has a core to itself and
// milliseconds when the machine is busy and it waits for one (measured on 15
// cores under a load of 11 to 24: a region of 2 threads 3 us, of 4 threads 6
// to 40 us, of 8 threads 20 us to 22 ms, of all 15 threads 8 to 55 ms); each
// worker's share of the cheapest loop (a bar field, about 1.7 ns a bar) must
// outweigh that.
inline constexpr int64_t kParallelMinBars = 65536;
inline constexpr int64_t kBarsPerThread = 32768;

// The team for a parallel loop over |bars| bars: 1 (the calling thread) for
// short series.
inline int ParallelTeam(int64_t bars) {
  if (bars < kParallelMinBars)
    return 1;
  return static_cast<int>(std::min<int64_t>(omp_get_max_threads(), bars / kBarsPerThread));
}

// The one truncation of integer parameters: toward zero, and -2147483648 for
// NaN and for values outside the 32-bit range (never an out-of-range cast).
inline int32_t TruncInt(double v) {
  if (!(v > -2147483649.0 && v < 2147483648.0))
    return INT32_MIN;
  return static_cast<int32_t>(v);
}

// A period held as a signed 16-bit number: the low 16 bits of TruncInt.
inline int16_t Period16(float v) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(TruncInt(v))));
}

// Argument |i| of a handler call, or null when the formula left it out.
inline float* SeriesArg(void* const* args, uint32_t argc, uint32_t i) {
  return (args != nullptr && i < argc) ? static_cast<float*>(args[i]) : nullptr;
}

// The lowest index below |n| whose value is valid, or |n| when none is.
inline int64_t FirstValid(const float* x, int64_t n) {
  int64_t i = 0;
  while (i < n && IsNoValue(x[i]))
    ++i;
  return i;
}

// The lowest index at which both series are valid, or |n|.
inline int64_t FirstValidBoth(const float* a, const float* b, int64_t n) {
  int64_t i = 0;
  while (i < n && (IsNoValue(a[i]) || IsNoValue(b[i])))
    ++i;
  return i;
}

// The nearest float to the quotient num / den in double: the mean of a
// window sum carried in double.
inline float QuotientToFloat(double num, int64_t den) {
  return static_cast<float>(num / static_cast<double>(den));
}

namespace series_detail {

#if defined(__x86_64__)
__attribute__((target("avx"))) inline void DivideBlockAvx(const double* num,
                                                          double den,
                                                          float* y,
                                                          int64_t count) {
  const __m256d d = _mm256_set1_pd(den);
  int64_t i = 0;
  for (; i + 4 <= count; i += 4)
    _mm_storeu_ps(y + i, _mm256_cvtpd_ps(_mm256_div_pd(_mm256_loadu_pd(num + i), d)));
  for (; i < count; ++i)
    y[i] = static_cast<float>(num[i] / den);
}
#endif

inline void DivideBlockBase(const double* num, double den, float* y, int64_t count) {
  int64_t i = 0;
#if defined(__SSE2__)
  const __m128d d = _mm_set1_pd(den);
  for (; i + 2 <= count; i += 2)
    _mm_storel_pi(reinterpret_cast<__m64*>(y + i),
                  _mm_cvtpd_ps(_mm_div_pd(_mm_loadu_pd(num + i), d)));
#endif
  for (; i < count; ++i)
    y[i] = static_cast<float>(num[i] / den);
}

}  // namespace series_detail

// y[i] = QuotientToFloat(num[i], den) for i in [0, count): four divisions
// an instruction where the processor has AVX, two otherwise; the same bits
// either way.
inline void DivideBlock(const double* num, int64_t den, float* y, int64_t count) {
#if defined(__x86_64__)
  static const bool avx = __builtin_cpu_supports("avx");
  if (avx) {
    series_detail::DivideBlockAvx(num, static_cast<double>(den), y, count);
    return;
  }
#endif
  series_detail::DivideBlockBase(num, static_cast<double>(den), y, count);
}

// What every handler reads first from the kernel record.
struct CallShape {
  int64_t bars = 0;      // barCount, 0 when negative
  bool all_bars = true;  // computeAll
  int64_t current = -1;  // currentBar when it names a bar, else -1
};

inline CallShape ShapeOf(const ICalcKernel* kernel) {
  CallShape s;
  if (kernel == nullptr)
    return s;
  const int32_t count = kernel->barCount;
  s.bars = count > 0 ? count : 0;
  s.all_bars = kernel->computeAll != 0;
  const int32_t cur = kernel->currentBar;
  s.current = (cur >= 0 && cur < s.bars) ? cur : -1;
  return s;
}

// Runs body(i) for every i in [begin, end): a statically split parallel loop
// over a team of ParallelTeam threads for long series, the calling thread for
// short ones. Each i is handled by exactly one worker.
template <class Body>
inline void ForBars(int64_t begin, int64_t end, Body body) {
  const int team = ParallelTeam(end - begin);
#pragma omp parallel for schedule(static) num_threads(team) if (team > 1)
  for (int64_t i = begin; i < end; ++i)
    body(i);
}

// Writes |v| at every bar of y[0, bars), through ForBars.
inline void FillBars(float* y, int64_t bars, float v) {
  ForBars(0, bars, [=](int64_t i) { y[i] = v; });
}

// The bars a whole-bars call computes and the state it keeps between
// stretches (calc_abi.h, kCallFormStretches): a stretch [from, to) of the
// kernel's, or every bar for a plain call, with a state of the call's own.
struct CallStretch {
  int64_t from = 0;
  int64_t to = 0;
  void* state = nullptr;  // the kernel's, null for a plain call

  // The kernel's state block, or |local| (zero) for a plain call.
  template <class State>
  State& StateOr(State* local) const {
    static_assert(sizeof(State) <= kCalcStretchStateSize && std::is_trivially_copyable_v<State>);
    return state != nullptr ? *static_cast<State*>(state) : *local;
  }
};

inline CallStretch StretchOf(const ICalcKernel* kernel, int64_t bars) {
  CallStretch s;
  s.to = bars;
  if (kernel != nullptr && kernel->stretchTo > 0 && kernel->stretchState != nullptr) {
    s.to = std::min<int64_t>(kernel->stretchTo, bars);
    s.from = std::clamp<int64_t>(kernel->stretchFrom, 0, s.to);
    s.state = kernel->stretchState;
  }
  return s;
}

// In a stretch (calc_abi.h, kCallFormStretches), NO_VALUE over y[from, to),
// bars the whole call leaves alone; nothing in a plain call, whose output
// the kernel filled.
inline void StretchNoValue(const CallStretch& st, float* y, int64_t from, int64_t to) {
  if (st.state != nullptr && to > from)
    std::fill(y + from, y + to, kNoValue);
}

// The first index in [from, to) whose value is valid, or |to|.
inline int64_t FirstValidIn(const float* x, int64_t from, int64_t to) {
  while (from < to && IsNoValue(x[from]))
    ++from;
  return from;
}

// The common start of a series handler: the call's shape, the output and
// its first N arguments as series (null where left out). ok() when the
// kernel has bars and the output and every one of the N arguments exist.
template <size_t N>
struct SeriesCall {
  CallShape shape;
  float* y = nullptr;
  std::array<const float*, N> arg{};

  bool ok() const {
    if (shape.bars == 0 || y == nullptr)
      return false;
    for (const float* a : arg)
      if (a == nullptr)
        return false;
    return true;
  }
};

template <size_t N>
inline SeriesCall<N> BeginCall(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  SeriesCall<N> call;
  call.shape = ShapeOf(kernel);
  call.y = static_cast<float*>(out);
  for (size_t i = 0; i < N; ++i)
    call.arg[i] = SeriesArg(args, argc, static_cast<uint32_t>(i));
  return call;
}

}  // namespace extcalc

#endif  // CALC_PLUGIN_INTERNAL_SERIES_H_
