// Moving averages and deviation: SMA, MA, EMA (EXPMA), MEMA, EXPMEMA, DMA,
// WMA, XMA (and DJRJ), Std and AVEDEV. Every loop here carries state from
// bar to bar and runs on the calling thread; sums are single precision in
// bar order. The recursive averages step many stretches of bars at once
// (internal/recurrence.h) with the bits of the loop in bar order.
//
// Fill-forward: MA, MEMA, EXPMEMA and WMA replace a missing X inside the
// window they sum by the bar before it, in the argument array itself.

#include <algorithm>

#include "calc_plugin/handlers.h"
#include "calc_plugin/internal/recurrence.h"
#include "calc_plugin/internal/series.h"

namespace extcalc::fn {
namespace {

// Fill-forward of bar |l| (above 0) of the argument array.
inline float FillForward(float* x, int64_t l) {
  if (l > 0 && IsNoValue(x[l]))
    x[l] = x[l - 1];
  return x[l];
}

// The period of a valid parameter element, or 0 when it is missing.
inline int16_t PeriodAt(const float* m, int64_t k) {
  return IsValid(m[k]) ? Period16(m[k]) : 0;
}

// Sum of X over the bars from the first valid bar in [lo, k] up to k, with
// fill-forward (the single-bar window of MA, MEMA and EXPMEMA).
float WindowSumFromFirstValid(float* x, int64_t lo, int64_t k) {
  int64_t f = lo;
  while (f < k && IsNoValue(x[f]))
    ++f;
  float sum = 0.0f;
  for (int64_t l = f; l <= k; ++l)
    sum += FillForward(x, l);
  return sum;
}

// The opening window shared by MA, MEMA and EXPMEMA in the all-bars mode.
// |period| is the period at the first valid bar of M. Re-reads the period at
// the window's end bar, sums X over it with fill-forward and writes the mean
// at its last bar. Returns that bar (or -1 when X has no valid bar) and
// leaves the period in |period| and the window sum in |sum|.
int64_t SeedWindow(float* x, const float* m, int64_t n, float* y, int16_t* period, float* sum) {
  const int64_t j = FirstValid(x, n);
  if (j >= n)
    return -1;
  int16_t p = *period;
  if (j + p - 1 < n && PeriodAt(m, j + p - 1) > 0)
    p = PeriodAt(m, j + p - 1);
  const int64_t last = std::min<int64_t>(j + p - 1, n - 1);
  float s = 0.0f;
  for (int64_t l = j; l <= last; ++l)
    s += FillForward(x, l);
  y[last] = s / static_cast<float>(p);
  *period = p;
  *sum = s;
  return last;
}

// MA's full window of |p| bars sliding from |from| while M keeps the word
// |m_bits| (so the period holds), the bar leaving being |p| bars back: |sum|
// carries the window sum with fill-forward. Block after block of 1,024 bars:
// where M keeps its word, then the loop that carries only the sum, then the
// division of the block's sums by the period, many bars per instruction.
// Returns the first bar not done (where M changes, or |n|).
int64_t SlideWindow(float* x,
                    const float* m,
                    float* y,
                    int64_t from,
                    int64_t n,
                    uint32_t m_bits,
                    int64_t p,
                    float* sum) {
  const float divisor = static_cast<float>(p);
  float s = *sum;
  int64_t b = from;
  while (b < n) {
    const int64_t e = FirstOtherWord(m, b, std::min(n, b + 1024), m_bits);
    for (int64_t k = b; k < e; ++k) {
      s += FillForward(x, k) - x[k - p];
      y[k] = s;
    }
    for (int64_t k = b; k < e; ++k)
      y[k] = y[k] / divisor;
    if (e < std::min(n, b + 1024)) {
      b = e;
      break;
    }
    b = e;
  }
  *sum = s;
  return b;
}

// EMA's rule Y = ((P - 1) x Y' + 2 x X) / (P + 1).
inline float EmaStep(float p, float prev, float x) {
  return ((p - 1.0f) * prev + 2.0f * x) / (p + 1.0f);
}

inline bool IsMinusOne(float p) {
  return std::fabs(p + 1.0f) < 0.000001;
}

// The steps of the recursive averages while their parameters hold, for
// RunRecurrence: the float one and the same operations on four lanes.

// EMA and EXPMEMA: the rule when X and Y' are valid, else Y' (so NO_VALUE
// stays NO_VALUE).
struct EmaRun {
  float p;
  float operator()(float prev, float x) const {
    return IsValid(x) && IsValid(prev) ? EmaStep(p, prev, x) : prev;
  }
#if defined(__SSE2__)
  __m128 operator()(__m128 prev, __m128 x) const {
    const __m128 v = _mm_div_ps(
        _mm_add_ps(_mm_mul_ps(_mm_set1_ps(p - 1.0f), prev), _mm_mul_ps(_mm_set1_ps(2.0f), x)),
        _mm_set1_ps(p + 1.0f));
    return SelectLanes(_mm_and_ps(ValidLanes(x), ValidLanes(prev)), v, prev);
  }
#endif
  double factor() const {
    return (static_cast<double>(p) - 1.0) / (static_cast<double>(p) + 1.0);
  }
};

// MEMA: Y = ((P - 1) x Y' + X) / P when X and Y' are valid, else Y'.
struct MemaRun {
  float p;
  float operator()(float prev, float x) const {
    return IsValid(x) && IsValid(prev) ? ((p - 1.0f) * prev + x) / p : prev;
  }
#if defined(__SSE2__)
  __m128 operator()(__m128 prev, __m128 x) const {
    const __m128 v =
        _mm_div_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(p - 1.0f), prev), x), _mm_set1_ps(p));
    return SelectLanes(_mm_and_ps(ValidLanes(x), ValidLanes(prev)), v, prev);
  }
#endif
  double factor() const {
    return (static_cast<double>(p) - 1.0) / static_cast<double>(p);
  }
};

// SMA: Y = ((N - M) x Y' + X x M) / N, X unchecked.
struct SmaRun {
  float cn, cm;
  float operator()(float prev, float x) const { return ((cn - cm) * prev + x * cm) / cn; }
#if defined(__SSE2__)
  __m128 operator()(__m128 prev, __m128 x) const {
    return _mm_div_ps(
        _mm_add_ps(_mm_mul_ps(_mm_set1_ps(cn - cm), prev), _mm_mul_ps(x, _mm_set1_ps(cm))),
        _mm_set1_ps(cn));
  }
#endif
  double factor() const {
    return static_cast<double>(cn - cm) / static_cast<double>(cn);
  }
};

// DMA: Y = (1 - A) x Y' + A x X for A below 1, else X; nothing checked.
struct DmaRun {
  float a;
  float operator()(float prev, float x) const { return a < 1.0f ? (1.0f - a) * prev + a * x : x; }
#if defined(__SSE2__)
  __m128 operator()(__m128 prev, __m128 x) const {
    if (!(a < 1.0f))
      return x;
    return _mm_add_ps(_mm_mul_ps(_mm_set1_ps(1.0f - a), prev), _mm_mul_ps(_mm_set1_ps(a), x));
  }
#endif
  double factor() const {
    return a < 1.0f ? 1.0 - static_cast<double>(a) : 0.0;
  }
};

// Whether the lanes may start from |prev|: NO_VALUE and NaN never change
// again, so lanes started elsewhere would never meet them.
inline bool LanesMayStart(float prev) {
  return IsValid(prev) && !std::isnan(prev);
}

// The weighted average of the |p| bars ending at |k|.
inline float WeightedAt(const float* x, int64_t k, int64_t p) {
  float sum = 0.0f;
  for (int64_t w = 1; w <= p; ++w)
    sum += static_cast<float>(w) * x[k - p + w];
  return 2.0f * sum / static_cast<float>(p * (p + 1));
}

// The centred average shared by XMA and DJRJ.
void* Centred(ICalcKernel* kernel, void* out, float* x, const float* m) {
  const CallShape s = ShapeOf(kernel);
  float* y = static_cast<float*>(out);
  if (s.bars == 0 || y == nullptr || x == nullptr || m == nullptr)
    return out;
  const int64_t n = s.bars;
  const int16_t p = Period16(m[n - 1]);
  if (p < 1)
    return out;
  const int64_t h = p / 2;
  const int64_t i0 = FirstValid(x, n);
  for (int64_t j = i0; j < n; ++j) {
    const int64_t lo = std::max(i0, j - h);
    const int64_t hi = std::min(n - 1, j + h);
    float sum = 0.0f;
    for (int64_t l = lo; l <= hi; ++l)
      sum += x[l];
    y[j] = sum / static_cast<float>(hi - lo + 1);
  }
  return out;
}

// The mean of the |n| bars from |lo|, each term divided before adding.
inline float WindowMean(const float* x, int64_t lo, int64_t n) {
  float mean = 0.0f;
  for (int64_t l = lo; l < lo + n; ++l)
    mean += x[l] / static_cast<float>(n);
  return mean;
}

// The sliding mean of Std and AVEDEV: deviation(window start, mean) gives the
// value written at the window's last bar.
template <class Deviation>
void SlidingDeviation(const float* x,
                      int64_t n,
                      int64_t i0,
                      int64_t len,
                      float* y,
                      Deviation deviation) {
  float mean = WindowMean(x, i0, len);
  y[i0 + len - 1] = deviation(i0, mean);
  for (int64_t k = i0 + len; k < n; ++k) {
    mean += (x[k] - x[k - len]) / static_cast<float>(len);
    y[k] = deviation(k - len + 1, mean);
  }
}

}  // namespace

// SMA(X, N, M): Y = ((N - M) x Y' + X x M) / N. X is used unchecked.
void* SMA(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  const CallShape s = ShapeOf(kernel);
  float* y = static_cast<float*>(out);
  float* x = SeriesArg(args, argc, 0);
  const float* np = SeriesArg(args, argc, 1);
  const float* mp = SeriesArg(args, argc, 2);
  if (s.bars == 0 || y == nullptr || x == nullptr || np == nullptr || mp == nullptr)
    return out;
  const int64_t n = s.bars;
  if (!s.all_bars) {
    const int64_t k = s.current;
    if (k < 0 || !(np[k] > mp[k]) || np[k] < 0.000001)
      return out;
    if (k == 0 || IsNoValue(x[k]) || IsNoValue(np[k]) || IsNoValue(mp[k]) || IsNoValue(y[k - 1]))
      y[k] = x[k];
    else
      y[k] = ((np[k] - mp[k]) * y[k - 1] + x[k] * mp[k]) / np[k];
    return out;
  }
  const int64_t ni = FirstValid(np, n);
  const int64_t mi = FirstValid(mp, n);
  const int64_t k0 = FirstValid(x, n);
  if (ni >= n || mi >= n || k0 >= n)
    return out;
  float cn = np[ni];
  float cm = mp[mi];
  if (!(cn > cm) || cn < 0.000001)
    return out;
  float prev = x[k0];
  y[k0] = prev;
  auto takes = [&](int64_t k) {
    return IsValid(np[k]) && IsValid(mp[k]) && np[k] > mp[k] && np[k] > 0.0f;
  };
  for (int64_t k = k0 + 1; k < n;) {
    if (takes(k)) {
      cn = np[k];
      cm = mp[k];
    }
    // The bars from k on over which N and M hold.
    auto changes = [&](int64_t l) {
      return takes(l) && (std::bit_cast<uint32_t>(np[l]) != std::bit_cast<uint32_t>(cn) ||
                          std::bit_cast<uint32_t>(mp[l]) != std::bit_cast<uint32_t>(cm));
    };
    const int64_t r = std::min(RunEnd(np, k + 1, n, std::bit_cast<uint32_t>(np[k]), changes),
                               RunEnd(mp, k + 1, n, std::bit_cast<uint32_t>(mp[k]), changes));
    const SmaRun run{cn, cm};
    RunRecurrence(x, y, k, r, prev, std::isfinite(prev) ? run.factor() : 1.0, run);
    prev = y[r - 1];
    k = r;
  }
  return out;
}

// MA(X, M): the simple average of the last P bars, P read at every bar. The
// all-bars mode keeps a running window sum.
void* MA(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  const CallShape s = ShapeOf(kernel);
  float* y = static_cast<float*>(out);
  float* x = SeriesArg(args, argc, 0);
  const float* m = SeriesArg(args, argc, 1);
  if (s.bars == 0 || y == nullptr || x == nullptr || m == nullptr)
    return out;
  const int64_t n = s.bars;
  if (!s.all_bars) {
    // Nothing at the newest bars: k + P must not exceed the bar count.
    const int64_t k = s.current;
    if (k < 0 || IsNoValue(x[k]) || IsNoValue(m[k]))
      return out;
    const int64_t p = Period16(m[k]);
    if (p <= 0 || k + p > n)
      return out;
    y[k] = WindowSumFromFirstValid(x, std::max<int64_t>(0, k - p + 1), k) / static_cast<float>(p);
    return out;
  }
  const int64_t i = FirstValid(m, n);
  if (i >= n)
    return out;
  int16_t p = Period16(m[i]);
  if (p <= 0 || i + p > n)
    return out;
  float sum = 0.0f;
  const int64_t last = SeedWindow(x, m, n, y, &p, &sum);
  if (last < 0)
    return out;
  // The window is [lo, k]. It never reaches before the first valid bar j,
  // whose predecessors hold no value. While the period holds, each bar adds
  // the difference of the bar entering and the bar leaving.
  const int64_t j = FirstValid(x, n);
  int64_t lo = j;
  uint32_t m_bits = ~std::bit_cast<uint32_t>(m[last]);
  float divisor = static_cast<float>(p);
  for (int64_t k = last + 1; k < n; ++k) {
    const uint32_t bits = std::bit_cast<uint32_t>(m[k]);
    if (bits != m_bits) {
      m_bits = bits;
      if (PeriodAt(m, k) > 0) {
        p = PeriodAt(m, k);
        divisor = static_cast<float>(p);
      }
    }
    const float entering = FillForward(x, k);
    const int64_t want = std::max<int64_t>(j, k - p + 1);
    if (want == lo + 1) {
      sum += entering - x[lo];
      lo = want;
    } else {
      sum += entering;
      while (lo < want)
        sum -= x[lo++];
      while (lo > want)
        sum += x[--lo];
    }
    y[k] = sum / divisor;
    // A full window whose period holds over the next bars: the plain slide.
    if (lo == k - p + 1 && k + 1 < n) {
      k = SlideWindow(x, m, y, k + 1, n, m_bits, p, &sum) - 1;
      lo = k - p + 1;
    }
  }
  return out;
}

// EMA(X, M), also EXPMA: Y = ((P - 1) x Y' + 2 x X) / (P + 1); P is the
// parameter's value, read at every bar. It restarts from X while Y' is about
// 0 and P exceeds the bar index.
void* EMA(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  const CallShape s = ShapeOf(kernel);
  float* y = static_cast<float*>(out);
  const float* x = SeriesArg(args, argc, 0);
  const float* m = SeriesArg(args, argc, 1);
  if (s.bars == 0 || y == nullptr || x == nullptr || m == nullptr)
    return out;
  const int64_t n = s.bars;
  if (!s.all_bars) {
    const int64_t k = s.current;
    if (k < 0 || IsNoValue(m[k]) || IsMinusOne(m[k]))
      return out;
    if (k == 0 || IsNoValue(x[k]) || IsNoValue(y[k - 1]))
      y[k] = x[k];
    else
      y[k] = EmaStep(m[k], y[k - 1], x[k]);
    return out;
  }
  const int64_t i = FirstValid(m, n);
  if (i >= n || IsMinusOne(m[i]))
    return out;
  float p = m[i];
  const int64_t j = FirstValid(x, n);
  if (j >= n)
    return out;
  float prev = x[j];
  y[j] = prev;
  auto takes = [&](int64_t k) { return IsValid(m[k]) && !IsMinusOne(m[k]); };
  for (int64_t k = j + 1; k < n;) {
    if (takes(k))
      p = m[k];
    if (p > static_cast<double>(k) || !LanesMayStart(prev)) {
      // The restart may apply (or Y' will not change again): bar by bar.
      float v;
      if (std::fabs(prev) < 0.000001 && p > static_cast<double>(k))
        v = x[k];
      else if (IsValid(x[k]) && IsValid(prev))
        v = EmaStep(p, prev, x[k]);
      else if (IsValid(prev))
        v = prev;
      else
        v = kNoValue;
      y[k] = v;
      prev = v;
      ++k;
      continue;
    }
    // P is at most k and stays so: the bars from k on over which P holds.
    const int64_t r = RunEnd(m, k + 1, n, std::bit_cast<uint32_t>(m[k]), [&](int64_t l) {
      return takes(l) && std::bit_cast<uint32_t>(m[l]) != std::bit_cast<uint32_t>(p);
    });
    const EmaRun run{p};
    RunRecurrence(x, y, k, r, prev, run.factor(), run);
    prev = y[r - 1];
    k = r;
  }
  return out;
}

namespace {

// MEMA and EXPMEMA: the mean of the opening window, then the recursion
// Run{P}(Y', X). |open_end| is true when i + P may equal the bar count.
template <class Run>
void* SmoothedMean(ICalcKernel* kernel,
                   void* out,
                   void* const* args,
                   uint32_t argc,
                   bool open_end,
                   bool single_needs_m) {
  const CallShape s = ShapeOf(kernel);
  float* y = static_cast<float*>(out);
  float* x = SeriesArg(args, argc, 0);
  const float* m = SeriesArg(args, argc, 1);
  if (s.bars == 0 || y == nullptr || x == nullptr || m == nullptr)
    return out;
  const int64_t n = s.bars;
  auto too_long = [&](int64_t from, int64_t p) {
    return p <= 0 || (open_end ? from + p > n : from + p >= n);
  };
  if (!s.all_bars) {
    // The single-bar value is the window mean of the last P bars, not the
    // recursion's next step.
    const int64_t k = s.current;
    if (k < 0)
      return out;
    const int64_t p = Period16(m[k]);
    if (too_long(k, p))
      return out;
    if (k == 0 || IsNoValue(x[k]) || (single_needs_m && IsNoValue(m[k])))
      y[k] = x[k];
    else
      y[k] = WindowSumFromFirstValid(x, std::max<int64_t>(0, k - p + 1), k) / static_cast<float>(p);
    return out;
  }
  const int64_t i = FirstValid(m, n);
  if (i >= n)
    return out;
  int16_t p = Period16(m[i]);
  if (too_long(i, p))
    return out;
  float sum = 0.0f;
  const int64_t last = SeedWindow(x, m, n, y, &p, &sum);
  if (last < 0)
    return out;
  float prev = y[last];
  for (int64_t k = last + 1; k < n;) {
    if (PeriodAt(m, k) > 0)
      p = PeriodAt(m, k);
    // The bars from k on over which P holds.
    const int64_t r = RunEnd(m, k + 1, n, std::bit_cast<uint32_t>(m[k]),
                             [&](int64_t l) { return PeriodAt(m, l) > 0 && PeriodAt(m, l) != p; });
    const Run run{static_cast<float>(p)};
    RunRecurrence(x, y, k, r, prev, LanesMayStart(prev) ? run.factor() : 1.0, run);
    prev = y[r - 1];
    k = r;
  }
  return out;
}

}  // namespace

// MEMA(X, M): Y = ((P - 1) x Y' + X) / P after the mean of the first window.
void* MEMA(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  return SmoothedMean<MemaRun>(kernel, out, args, argc, false, true);
}

// EXPMEMA(X, M): EMA's rule after the mean of the first window.
void* EXPMEMA(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  return SmoothedMean<EmaRun>(kernel, out, args, argc, true, false);
}

// DMA(X, A): Y = A x X + (1 - A) x Y'; A of 1 or more copies X.
void* DMA(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  const CallShape s = ShapeOf(kernel);
  float* y = static_cast<float*>(out);
  const float* x = SeriesArg(args, argc, 0);
  const float* a = SeriesArg(args, argc, 1);
  if (s.bars == 0 || y == nullptr || x == nullptr || a == nullptr)
    return out;
  const int64_t n = s.bars;
  if (!s.all_bars) {
    const int64_t k = s.current;
    if (k < 0)
      return out;
    y[k] = (k > 0 && IsValid(x[k]) && IsValid(a[k])) ? DmaRun{a[k]}(y[k - 1], x[k]) : x[k];
    return out;
  }
  const int64_t i = FirstValidBoth(x, a, n);
  if (i >= n)
    return out;
  float prev = x[i];
  y[i] = prev;
  for (int64_t k = i + 1; k < n;) {
    // The bars from k on with the same A.
    const uint32_t word = std::bit_cast<uint32_t>(a[k]);
    const int64_t r = FirstOtherWord(a, k + 1, n, word);
    const DmaRun run{a[k]};
    RunRecurrence(x, y, k, r, prev, std::isfinite(prev) ? run.factor() : 1.0, run);
    prev = y[r - 1];
    k = r;
  }
  return out;
}

// WMA(X, N): weights 1 .. P over the last P bars, the newest heaviest. The
// first bar written is i + P. A bar whose period reaches before bar 0 is not
// written.
void* WMA(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  const CallShape s = ShapeOf(kernel);
  float* y = static_cast<float*>(out);
  float* x = SeriesArg(args, argc, 0);
  const float* np = SeriesArg(args, argc, 1);
  if (s.bars == 0 || y == nullptr || x == nullptr || np == nullptr)
    return out;
  const int64_t n = s.bars;
  if (!s.all_bars) {
    const int64_t k = s.current;
    if (k < 0)
      return out;
    if (k == 0 || IsNoValue(x[k]) || IsNoValue(np[k])) {
      y[k] = x[k];
      return out;
    }
    const int64_t p = Period16(np[k]);
    if (p <= k + 1)
      y[k] = WeightedAt(x, k, p);
    return out;
  }
  const int64_t i = FirstValidBoth(x, np, n);
  if (i >= n)
    return out;
  const int64_t p = Period16(np[i]);
  if (p < 1 || i + p > n)
    return out;
  for (int64_t l = i + 1; l < i + p; ++l)
    FillForward(x, l);
  for (int64_t j = i + p; j < n; ++j) {
    const int64_t pj = Period16(np[j]);
    if (pj <= j + 1)
      y[j] = WeightedAt(x, j, pj);
  }
  return out;
}

// XMA(X, M): the average of the 2H + 1 bars centred on each bar (H = P / 2),
// cut short at both ends. All bars whatever computeAll says.
void* XMA(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  return Centred(kernel, out, SeriesArg(args, argc, 0), SeriesArg(args, argc, 1));
}

// DJRJ(A, B, X, M): XMA of X; A and B are not read.
void* DJRJ(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  return Centred(kernel, out, SeriesArg(args, argc, 2), SeriesArg(args, argc, 3));
}

// Std(X, N): the sliding sample standard deviation, n = N at the first
// element. The single-bar value leaves the current bar out and divides by n;
// it is written only when n bars precede the current bar.
void* Std(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  const CallShape s = ShapeOf(kernel);
  float* y = static_cast<float*>(out);
  const float* x = SeriesArg(args, argc, 0);
  const float* np = SeriesArg(args, argc, 1);
  if (s.bars == 0 || y == nullptr || x == nullptr || np == nullptr)
    return out;
  const int64_t n = s.bars;
  const int64_t len = Period16(np[0]);
  if (!s.all_bars) {
    const int64_t k = s.current;
    if (k < 0 || len <= 0 || k < len)
      return out;
    float mean = 0.0f;
    for (int64_t l = k + 1 - len; l < k; ++l)
      mean += x[l] / static_cast<float>(len);
    float dev = 0.0f;
    for (int64_t l = k - len; l < k; ++l) {
      const float d = x[l] - mean;
      dev += d * d;
    }
    y[k] = std::sqrt(dev / static_cast<float>(len));
    return out;
  }
  const int64_t i0 = FirstValid(x, n);
  if (len < 2 || i0 + len > n)
    return out;
  SlidingDeviation(x, n, i0, len, y, [&](int64_t lo, float mean) {
    float dev = 0.0f;
    for (int64_t l = lo; l < lo + len; ++l) {
      const float d = x[l] - mean;
      dev += d * d;
    }
    return std::sqrt(dev / static_cast<float>(len - 1));
  });
  return out;
}

// AVEDEV(X, N), also Avedev: the mean absolute deviation over the sliding
// window, n = N at the last bar. Nothing in the single-bar mode.
void* AVEDEV(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  const CallShape s = ShapeOf(kernel);
  float* y = static_cast<float*>(out);
  const float* x = SeriesArg(args, argc, 0);
  const float* np = SeriesArg(args, argc, 1);
  if (s.bars == 0 || !s.all_bars || y == nullptr || x == nullptr || np == nullptr)
    return out;
  const int64_t n = s.bars;
  const int64_t len = Period16(np[n - 1]);
  const int64_t i0 = FirstValid(x, n);
  if (len <= 0 || len + i0 > n)
    return out;
  SlidingDeviation(x, n, i0, len, y, [&](int64_t lo, float mean) {
    float dev = 0.0f;
    for (int64_t l = lo; l < lo + len; ++l)
      dev += std::fabs(x[l] - mean);
    return dev / static_cast<float>(len);
  });
  return out;
}

}  // namespace extcalc::fn
