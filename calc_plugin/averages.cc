// Moving averages and deviation: SMA, MA, EMA (EXPMA), MEMA, EXPMEMA, DMA,
// WMA, XMA (and DJRJ), Std and AVEDEV. Every loop here carries state from
// bar to bar and runs on the calling thread. The recursive averages step
// many stretches of bars at once (internal/recurrence.h) with the bits of
// the loop in bar order.
//
// Window sums and the moving means of Std and AVEDEV are carried in double
// precision and only the value written is rounded to a float: a float sum
// carried from bar to bar drifts from the window's own sum (by 3e-5 of it
// over 100,000 bars), while the double one stays exact for prices and
// volumes. The sums of WMA and XMA, summed afresh for each window, and the
// recursive averages, whose state is the float written, stay in floats.
//
// Fill-forward: MA, MEMA, EXPMEMA and WMA replace a missing X inside the
// window they sum by the bar before it, in the argument array itself.

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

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
double WindowSumFromFirstValid(float* x, int64_t lo, int64_t k) {
  int64_t f = lo;
  while (f < k && IsNoValue(x[f]))
    ++f;
  double sum = 0.0;
  for (int64_t l = f; l <= k; ++l)
    sum += FillForward(x, l);
  return sum;
}

// The opening window shared by MA, MEMA and EXPMEMA in the all-bars mode.
// |period| is the period at the first valid bar of M. Re-reads the period at
// the window's end bar, sums X over it with fill-forward and writes the mean
// at its last bar. Returns that bar (or -1 when X has no valid bar) and
// leaves the period in |period| and the window sum in |sum|.
int64_t SeedWindow(float* x, const float* m, int64_t n, float* y, int16_t* period, double* sum) {
  const int64_t j = FirstValid(x, n);
  if (j >= n)
    return -1;
  int16_t p = *period;
  if (j + p - 1 < n && PeriodAt(m, j + p - 1) > 0)
    p = PeriodAt(m, j + p - 1);
  const int64_t last = std::min<int64_t>(j + p - 1, n - 1);
  double s = 0.0;
  for (int64_t l = j; l <= last; ++l)
    s += FillForward(x, l);
  y[last] = QuotientToFloat(s, p);
  *period = p;
  *sum = s;
  return last;
}

// Whether every sum over values whose
// magnitudes' bits run from |smallest| (other than 0) to |largest| is exact
// in double, for a window of |p| bars, the window sum before being |s|.
// Every float is a whole multiple of the unit of the smallest, and so are
// their sums; a double holds 29 bits more than a float, which covers a sum
// of p + 1 values (or of the differences of up to 256 pairs) while the
// values span few binades. |s| must be a whole multiple of that unit too (a
// sum rounded before need not be).
bool SumsExact(int32_t smallest, int32_t largest, int64_t p, double s) {
  if (largest >= 0x7F800000)  // an infinity or not a number
    return false;
  if (largest == 0)
    return s == 0.0;
  int bits = 0;
  while ((int64_t{1} << bits) < std::max<int64_t>(p + 1, 512))
    ++bits;
  const int low = std::max(smallest >> 23, 1);  // subnormals share binade 1's unit
  if ((largest >> 23) - low + bits > 29)
    return false;
  // s in units of 2^(low - 150): whole and below 2^53.
  const double units = s * std::bit_cast<double>(static_cast<uint64_t>(1023 + 150 - low) << 52);
  return units == std::trunc(units) && std::fabs(units) < 9007199254740992.0;
}

// The differences x[b + t] - x[b + t - p] for t in [0, len) (len a
// multiple of 8), in double, and the range of the magnitudes of the bars
// entering, x[b, b + len), as their bits (0 aside). False when M's word
// differs from |m_bits| at one of the bars or one entering is missing (and
// would be filled forward).
struct SlideScan {
  int32_t smallest = 0x7FFFFFFF;
  int32_t largest = 0;
};

#if defined(__x86_64__)
__attribute__((target("avx2"))) bool ScanSlideAvx2(const float* x,
                                                   const float* m,
                                                   uint32_t m_bits,
                                                   int64_t p,
                                                   int64_t b,
                                                   int64_t len,
                                                   double* diff,
                                                   SlideScan* scan) {
  const __m256i magnitude = _mm256_set1_epi32(0x7FFFFFFF);
  const __m256i word = _mm256_set1_epi32(static_cast<int32_t>(m_bits));
  const __m256i missing = _mm256_set1_epi32(static_cast<int32_t>(NO_VALUE));
  __m256i lo8 = magnitude, hi8 = _mm256_setzero_si256(), other = _mm256_setzero_si256();
  for (int64_t t = 0; t < len; t += 8) {
    const __m256 in = _mm256_loadu_ps(x + b + t);
    const __m256 out = _mm256_loadu_ps(x + b + t - p);
    other = _mm256_or_si256(
        other,
        _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(m + b + t)), word));
    other = _mm256_or_si256(other, _mm256_cmpeq_epi32(_mm256_castps_si256(in), missing));
    const __m256i v = _mm256_and_si256(_mm256_castps_si256(in), magnitude);
    lo8 = _mm256_min_epi32(
        lo8, _mm256_or_si256(
                 v, _mm256_and_si256(_mm256_cmpeq_epi32(v, _mm256_setzero_si256()), magnitude)));
    hi8 = _mm256_max_epi32(hi8, v);
    _mm256_storeu_pd(diff + t, _mm256_sub_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(in)),
                                             _mm256_cvtps_pd(_mm256_castps256_ps128(out))));
    _mm256_storeu_pd(diff + t + 4, _mm256_sub_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(in, 1)),
                                                 _mm256_cvtps_pd(_mm256_extractf128_ps(out, 1))));
  }
  if (!_mm256_testz_si256(other, other))
    return false;
  alignas(32) int32_t lo_lanes[8], hi_lanes[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(lo_lanes), lo8);
  _mm256_store_si256(reinterpret_cast<__m256i*>(hi_lanes), hi8);
  for (int c = 0; c < 8; ++c) {
    scan->smallest = std::min(scan->smallest, lo_lanes[c]);
    scan->largest = std::max(scan->largest, hi_lanes[c]);
  }
  return true;
}
#endif

bool ScanSlideBase(const float* x,
                   const float* m,
                   uint32_t m_bits,
                   int64_t p,
                   int64_t b,
                   int64_t len,
                   double* diff,
                   SlideScan* scan) {
  uint32_t other = 0;
  int32_t lo = scan->smallest, hi = scan->largest;
  for (int64_t t = 0; t < len; ++t) {
    other |=
        (std::bit_cast<uint32_t>(m[b + t]) ^ m_bits) | static_cast<uint32_t>(IsNoValue(x[b + t]));
    const int32_t v = static_cast<int32_t>(std::bit_cast<uint32_t>(x[b + t]) & 0x7FFFFFFFu);
    lo = std::min(lo, v == 0 ? 0x7FFFFFFF : v);
    hi = std::max(hi, v);
    diff[t] = static_cast<double>(x[b + t]) - static_cast<double>(x[b + t - p]);
  }
  scan->smallest = lo;
  scan->largest = hi;
  return other == 0;
}

// The plain slide over the bars [b, b + len) (len a multiple of 8 up to
// 1,024, no shorter than the window), the window sum before b being |s|,
// when its sums are exact: the differences of the bars entering and
// leaving, then four runs of them summed at the same time, each run
// starting from the sum of the differences before it. Exact sums give the
// bar-order loop's sums in any order. False, with nothing done, when M's
// word differs from |m_bits| at one of the bars, a bar entering is missing
// or a sum may round.
bool SlideExactly(const float* x,
                  const float* m,
                  uint32_t m_bits,
                  int64_t p,
                  int64_t b,
                  int64_t len,
                  double* s,
                  double* sums) {
  double diff[1024];
  // The bars of the window before b, whose sum is |s|, then those entering.
  SlideScan scan;
  for (int64_t l = b - p; l < b; ++l) {
    const int32_t v = static_cast<int32_t>(std::bit_cast<uint32_t>(x[l]) & 0x7FFFFFFFu);
    scan.smallest = std::min(scan.smallest, v == 0 ? 0x7FFFFFFF : v);
    scan.largest = std::max(scan.largest, v);
  }
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  const bool same = avx2 ? ScanSlideAvx2(x, m, m_bits, p, b, len, diff, &scan)
                         : ScanSlideBase(x, m, m_bits, p, b, len, diff, &scan);
#else
  const bool same = ScanSlideBase(x, m, m_bits, p, b, len, diff, &scan);
#endif
  if (!same || !SumsExact(scan.smallest, scan.largest, p, *s))
    return false;
  const int64_t q = len / 4;
  double a0 = *s, t0 = 0.0, t1 = 0.0, t2 = 0.0;
  for (int64_t t = 0; t < q; ++t) {
    t0 += diff[t];
    t1 += diff[q + t];
    t2 += diff[2 * q + t];
  }
  double a1 = a0 + t0, a2 = a1 + t1, a3 = a2 + t2;
  for (int64_t t = 0; t < q; ++t) {
    a0 += diff[t];
    a1 += diff[q + t];
    a2 += diff[2 * q + t];
    a3 += diff[3 * q + t];
    sums[t] = a0;
    sums[q + t] = a1;
    sums[2 * q + t] = a2;
    sums[3 * q + t] = a3;
  }
  *s = a3;
  return true;
}

// MA's full window of |p| bars sliding from |from| while M keeps the word
// |m_bits| (so the period holds), the bar leaving being |p| bars back: |sum|
// carries the window sum with fill-forward, each bar adding the difference
// of the bar entering and the bar leaving.
// Block after block of 1,024 bars where M keeps its word; where a block's
// sums are exact, they run as four runs at once. Returns the first bar not
// done (where M changes, or |n|).
int64_t SlideWindow(float* x,
                    const float* m,
                    float* y,
                    int64_t from,
                    int64_t n,
                    uint32_t m_bits,
                    int64_t p,
                    double* sum) {
  double s = *sum;
  double sums[1024];
  int64_t b = from;
  while (b < n) {
    // A whole block of 1,024 bars, or the whole multiple of 8 left, no
    // shorter than the window.
    const int64_t whole = std::min<int64_t>(1024, (n - b) & ~int64_t{7});
    int64_t e;
    if (whole >= 64 && p <= whole && SlideExactly(x, m, m_bits, p, b, whole, &s, sums)) {
      e = b + whole;
    } else {
      e = FirstOtherWord(m, b, std::min(n, b + 1024), m_bits);
      for (int64_t k = b; k < e; ++k) {
        s += static_cast<double>(FillForward(x, k)) - static_cast<double>(x[k - p]);
        sums[k - b] = s;
      }
    }
    DivideBlock(sums, p, y + b, e - b);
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
#if defined(__x86_64__)
  __attribute__((target("avx2"))) __m256 operator()(__m256 prev, __m256 x) const {
    const __m256 v = _mm256_div_ps(_mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(p - 1.0f), prev),
                                                 _mm256_mul_ps(_mm256_set1_ps(2.0f), x)),
                                   _mm256_set1_ps(p + 1.0f));
    return SelectLanes8(_mm256_and_ps(ValidLanes8(x), ValidLanes8(prev)), v, prev);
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
#if defined(__x86_64__)
  __attribute__((target("avx2"))) __m256 operator()(__m256 prev, __m256 x) const {
    const __m256 v = _mm256_div_ps(_mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(p - 1.0f), prev), x),
                                   _mm256_set1_ps(p));
    return SelectLanes8(_mm256_and_ps(ValidLanes8(x), ValidLanes8(prev)), v, prev);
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
#if defined(__x86_64__)
  __attribute__((target("avx2"))) __m256 operator()(__m256 prev, __m256 x) const {
    return _mm256_div_ps(_mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(cn - cm), prev),
                                       _mm256_mul_ps(x, _mm256_set1_ps(cm))),
                         _mm256_set1_ps(cn));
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
#if defined(__x86_64__)
  __attribute__((target("avx2"))) __m256 operator()(__m256 prev, __m256 x) const {
    if (!(a < 1.0f))
      return x;
    return _mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(1.0f - a), prev),
                         _mm256_mul_ps(_mm256_set1_ps(a), x));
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

// The window sum of Std and AVEDEV over the |len| bars from |lo|, in
// double and in bar order.
inline double WindowSum(const float* x, int64_t lo, int64_t len) {
  double sum = 0.0;
  for (int64_t l = lo; l < lo + len; ++l)
    sum += x[l];
  return sum;
}

#if defined(__x86_64__)
// AllFinite's whole blocks of 64 bars from |*l| on, eight bars an
// instruction: false at a block holding a bar that is not finite; else
// true, |*l| then the first bar after the blocks.
__attribute__((target("avx2"))) bool AllFiniteBlocksAvx2(const float* x, int64_t* l, int64_t n) {
  const __m256i exponent = _mm256_set1_epi32(0x7F800000);
  const __m256i missing = _mm256_set1_epi32(static_cast<int32_t>(NO_VALUE));
  for (; *l + 64 <= n; *l += 64) {
    __m256i bad = _mm256_setzero_si256();
    for (int64_t b = 0; b < 64; b += 8) {
      const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + *l + b));
      bad = _mm256_or_si256(
          bad, _mm256_or_si256(_mm256_cmpeq_epi32(_mm256_and_si256(w, exponent), exponent),
                               _mm256_cmpeq_epi32(w, missing)));
    }
    if (!_mm256_testz_si256(bad, bad))
      return false;
  }
  return true;
}
#endif

// Whether every bar of x[from, n) is a finite number (no NO_VALUE either),
// 64 bars a step.
inline bool AllFinite(const float* x, int64_t from, int64_t n) {
  int64_t l = from;
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2 && !AllFiniteBlocksAvx2(x, &l, n))
    return false;
#endif
  for (; l + 64 <= n; l += 64) {
    uint32_t bad = 0;
    for (int64_t b = 0; b < 64; ++b) {
      const uint32_t w = std::bit_cast<uint32_t>(x[l + b]);
      bad |= static_cast<uint32_t>((w & 0x7F800000u) == 0x7F800000u) |
             static_cast<uint32_t>(w == NO_VALUE);
    }
    if (bad != 0)
      return false;
  }
  for (; l < n; ++l)
    if (!std::isfinite(x[l]) || IsNoValue(x[l]))
      return false;
  return true;
}

// Std's and AVEDEV's window means: deviation(window start, mean) gives the
// value written at the window's last bar. Over finite numbers the window sum
// is carried from bar to bar; a series with a missing value or an infinity
// takes each window's sum afresh, so that the windows after it are exact
// again.
template <class Deviation>
void SlidingDeviation(const float* x,
                      int64_t n,
                      int64_t i0,
                      int64_t len,
                      float* y,
                      Deviation deviation) {
  const double length = static_cast<double>(len);
  const bool carried = AllFinite(x, i0, n);
  double sum = WindowSum(x, i0, len);
  y[i0 + len - 1] = deviation(i0, sum / length);
  for (int64_t k = i0 + len; k < n; ++k) {
    if (carried)
      sum += static_cast<double>(x[k]) - static_cast<double>(x[k - len]);
    else
      sum = WindowSum(x, k - len + 1, len);
    y[k] = deviation(k - len + 1, sum / length);
  }
}

// Std's sliding windows over a series of finite numbers: the sum and the
// sum of squares carried in double, each window's squared deviation being
// sum of squares - sum^2 / n, and both sums taken afresh from the window
// every kStdRefreshBars bars (or window length, when longer) so that their
// rounding cannot pile up. Every square of a float is exact in double, and
// so are the sums while the window's values share a few binades. The
// stretches between two fresh sums depend on nothing before them: four run
// at the same time, and the square roots of a stretch are taken together.
constexpr int64_t kStdRefreshBars = 256;

namespace std_detail {

// The variance of each window ending at the bars [from, from + count), the
// first one summed afresh.
struct Stretch {
  const float* x;
  int64_t len;
  double inverse_len, inverse_df;
  double s1 = 0.0, s2 = 0.0;

  void Start(int64_t at) {
    s1 = 0.0;
    s2 = 0.0;
    for (int64_t l = at - len + 1; l <= at; ++l) {
      const double v = x[l];
      s1 += v;
      s2 += v * v;
    }
  }
  double Variance() const {
    const double m2 = s2 - s1 * s1 * inverse_len;
    return m2 > 0.0 ? m2 * inverse_df : 0.0;
  }
  void Step(int64_t k) {
    const double in = x[k], gone = x[k - len];
    s1 += in - gone;
    s2 += in * in - gone * gone;
  }
};

#if defined(__x86_64__)
__attribute__((target("avx"))) inline void SqrtBlockAvx(const double* var,
                                                        float* y,
                                                        int64_t count) {
  int64_t i = 0;
  for (; i + 4 <= count; i += 4)
    _mm_storeu_ps(y + i, _mm256_cvtpd_ps(_mm256_sqrt_pd(_mm256_loadu_pd(var + i))));
  for (; i < count; ++i)
    y[i] = static_cast<float>(std::sqrt(var[i]));
}
#endif

// y[i] = the float nearest the square root (in double) of var[i].
inline void SqrtBlock(const double* var, float* y, int64_t count) {
#if defined(__x86_64__)
  static const bool avx = __builtin_cpu_supports("avx");
  if (avx) {
    SqrtBlockAvx(var, y, count);
    return;
  }
#endif
  int64_t i = 0;
#if defined(__SSE2__)
  for (; i + 2 <= count; i += 2)
    _mm_storel_pi(reinterpret_cast<__m64*>(y + i),
                  _mm_cvtpd_ps(_mm_sqrt_pd(_mm_loadu_pd(var + i))));
#endif
  for (; i < count; ++i)
    y[i] = static_cast<float>(std::sqrt(var[i]));
}

}  // namespace std_detail

// Four whole stretches of |R| bars from |at|, |R| apart, in the four lanes
// of AVX registers: each lane does what Stretch does, operation for
// operation, four bars at a time read and written through 4 x 4
// transposes.
#if defined(__x86_64__)
__attribute__((target("avx2"))) void StdFourStretchesAvx2(const float* x,
                                                          int64_t len,
                                                          int64_t at,
                                                          int64_t R,
                                                          double inverse_len,
                                                          double inverse_df,
                                                          float* y,
                                                          float* ma) {
  const float* p0 = x + at;
  const float* p1 = p0 + R;
  const float* p2 = p1 + R;
  const float* p3 = p2 + R;
  __m256d s1 = _mm256_setzero_pd(), s2 = _mm256_setzero_pd();
  for (int64_t l = 1 - len; l <= 0; ++l) {
    const __m256d v = _mm256_cvtps_pd(_mm_set_ps(p3[l], p2[l], p1[l], p0[l]));
    s1 = _mm256_add_pd(s1, v);
    s2 = _mm256_add_pd(s2, _mm256_mul_pd(v, v));
  }
  const __m256d il = _mm256_set1_pd(inverse_len), idf = _mm256_set1_pd(inverse_df);
  const __m256d lenv = _mm256_set1_pd(static_cast<double>(len));
  const __m256d zero = _mm256_setzero_pd();
  auto deviation = [&]() __attribute__((target("avx2"))) {
    const __m256d m2 = _mm256_sub_pd(s2, _mm256_mul_pd(_mm256_mul_pd(s1, s1), il));
    const __m256d v = _mm256_and_pd(_mm256_cmp_pd(m2, zero, _CMP_GT_OQ), _mm256_mul_pd(m2, idf));
    return _mm256_cvtpd_ps(_mm256_sqrt_pd(v));
  };
  auto transpose = [](__m128& a, __m128& b, __m128& c, __m128& d) {
    _MM_TRANSPOSE4_PS(a, b, c, d);
  };
  for (int64_t t = 0; t < R; t += 4) {
    __m128 i0 = _mm_loadu_ps(p0 + t), i1 = _mm_loadu_ps(p1 + t), i2 = _mm_loadu_ps(p2 + t),
           i3 = _mm_loadu_ps(p3 + t);
    // The bars leaving the windows; at t = 0 the first one's is unused and
    // may lie before the series (the first window starting at bar 0).
    __m128 g0, g1, g2, g3;
    if (t > 0) {
      g0 = _mm_loadu_ps(p0 + t - len);
      g1 = _mm_loadu_ps(p1 + t - len);
      g2 = _mm_loadu_ps(p2 + t - len);
      g3 = _mm_loadu_ps(p3 + t - len);
    } else {
      auto tail = [len](const float* p) {
        return _mm_set_ps(p[3 - len], p[2 - len], p[1 - len], 0.0f);
      };
      g0 = tail(p0);
      g1 = tail(p1);
      g2 = tail(p2);
      g3 = tail(p3);
    }
    transpose(i0, i1, i2, i3);
    transpose(g0, g1, g2, g3);
    const __m128 in[4] = {i0, i1, i2, i3};
    const __m128 gone[4] = {g0, g1, g2, g3};
    __m128 out[4], mean[4];
    for (int u = 0; u < 4; ++u) {
      if (t + u > 0) {
        const __m256d v = _mm256_cvtps_pd(in[u]), g = _mm256_cvtps_pd(gone[u]);
        s1 = _mm256_add_pd(s1, _mm256_sub_pd(v, g));
        s2 = _mm256_add_pd(s2, _mm256_sub_pd(_mm256_mul_pd(v, v), _mm256_mul_pd(g, g)));
      }
      out[u] = deviation();
      if (ma != nullptr)
        mean[u] = _mm256_cvtpd_ps(_mm256_div_pd(s1, lenv));
    }
    transpose(out[0], out[1], out[2], out[3]);
    _mm_storeu_ps(y + at + t, out[0]);
    _mm_storeu_ps(y + at + R + t, out[1]);
    _mm_storeu_ps(y + at + 2 * R + t, out[2]);
    _mm_storeu_ps(y + at + 3 * R + t, out[3]);
    if (ma != nullptr) {
      transpose(mean[0], mean[1], mean[2], mean[3]);
      _mm_storeu_ps(ma + at + t, mean[0]);
      _mm_storeu_ps(ma + at + R + t, mean[1]);
      _mm_storeu_ps(ma + at + 2 * R + t, mean[2]);
      _mm_storeu_ps(ma + at + 3 * R + t, mean[3]);
    }
  }
}
#endif

// Std's values at the bars [b, e) of the stretch from |at| (b >= at), the
// stretch summed afresh at |at| and stepped to b first.
void StdStretchPart(const float* x,
                    int64_t len,
                    int64_t at,
                    int64_t b,
                    int64_t e,
                    double inverse_len,
                    double inverse_df,
                    float* y,
                    float* ma) {
  std_detail::Stretch a{x, len, inverse_len, inverse_df};
  a.Start(at);
  double var[kStdRefreshBars];
  int64_t k = at;
  for (; k < b; ++k)
    if (k > at)
      a.Step(k);
  while (k < e) {
    const int64_t count = std::min<int64_t>(kStdRefreshBars, e - k);
    for (int64_t t = 0; t < count; ++t, ++k) {
      if (k > at)
        a.Step(k);
      var[t] = a.Variance();
      if (ma != nullptr)
        ma[k] = QuotientToFloat(a.s1, len);
    }
    std_detail::SqrtBlock(var, y + k - count, count);
  }
}

// Std's values at the bars [b, to) (b at or after the first window's last
// bar i0 + len - 1) over a series of finite numbers; also MA's, the window
// sum over the length, into |ma| unless it is null (the window sums must be
// exact: then they are MA's too).
void SlidingStd(const float* x,
                int64_t i0,
                int64_t len,
                float* y,
                int64_t b,
                int64_t to,
                float* ma = nullptr) {
  const int64_t first = i0 + len - 1;
  const int64_t refresh = std::max(kStdRefreshBars, len);
  const double inverse_len = 1.0 / static_cast<double>(len);
  const double inverse_df = 1.0 / static_cast<double>(len - 1);
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  const bool four = avx2 && refresh % 4 == 0;
#else
  const bool four = false;
#endif
  for (int64_t at = first + (b - first) / refresh * refresh; at < to;) {
    if (four && at >= b && at + 4 * refresh <= to) {
#if defined(__x86_64__)
      StdFourStretchesAvx2(x, len, at, refresh, inverse_len, inverse_df, y, ma);
#endif
      at += 4 * refresh;
      continue;
    }
    StdStretchPart(x, len, at, std::max(at, b), std::min(at + refresh, to), inverse_len, inverse_df,
                   y, ma);
    at += refresh;
  }
}

// The range of the magnitudes of x[from, n) as their bits (0 aside), for
// SumsExact.
SlideScan MagnitudeRange(const float* x, int64_t from, int64_t n);

void* StdWithMean(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc);

// Std's loop between the stretches of a call.
struct StdState {
  enum Phase : uint8_t { kFirst, kRunning, kNothing };
  Phase phase;
  uint8_t finite;  // every bar from the first valid one is a finite number
  int64_t i0;      // X's first valid bar
};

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

namespace {

// MA's loop between the stretches of a call.
struct MaState {
  enum Phase : uint8_t { kFirst, kBeforeX, kOpening, kRunning, kNothing };
  Phase phase;
  int16_t p;
  uint32_t m_bits;
  int64_t j;     // X's first valid bar
  int64_t last;  // the opening window's last bar
  int64_t lo;    // the window's first bar
  double sum;
};

}  // namespace

// MA(X, M): the simple average of the last P bars, P read at every bar. The
// all-bars mode keeps a running window sum, also from one stretch of bars
// to the next (calc_abi.h, kCallFormStretches); X is read in bar order (and
// filled forward there), M at any bar.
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
    y[k] = QuotientToFloat(WindowSumFromFirstValid(x, std::max<int64_t>(0, k - p + 1), k), p);
    return out;
  }
  const CallStretch st = StretchOf(kernel, n);
  MaState local{};
  MaState& e = st.StateOr(&local);
  if (e.phase == MaState::kFirst) {
    const int64_t i = FirstValid(m, n);
    const int16_t p = i < n ? Period16(m[i]) : 0;
    if (p <= 0 || i + p > n) {
      e.phase = MaState::kNothing;
    } else {
      e.p = p;
      e.phase = MaState::kBeforeX;
    }
  }
  int64_t k = st.from;
  if (e.phase == MaState::kNothing) {
    StretchNoValue(st, y, k, st.to);
    return out;
  }
  if (e.phase == MaState::kBeforeX) {
    // The opening window from the first valid bar j, its period re-read at
    // the window's end bar.
    const int64_t j = FirstValidIn(x, k, st.to);
    StretchNoValue(st, y, k, j);
    if (j >= st.to)
      return out;
    int16_t p = e.p;
    if (j + p - 1 < n && PeriodAt(m, j + p - 1) > 0)
      p = PeriodAt(m, j + p - 1);
    e.p = p;
    e.j = j;
    e.last = std::min<int64_t>(j + p - 1, n - 1);
    e.phase = MaState::kOpening;
    k = j;
  }
  if (e.phase == MaState::kOpening) {
    // Nothing before the opening window's last bar; its sum with
    // fill-forward once that bar is in the stretch.
    StretchNoValue(st, y, k, std::min(e.last, st.to));
    if (e.last >= st.to)
      return out;
    double s = 0.0;
    for (int64_t l = e.j; l <= e.last; ++l)
      s += FillForward(x, l);
    y[e.last] = QuotientToFloat(s, e.p);
    e.sum = s;
    e.lo = e.j;
    e.m_bits = ~std::bit_cast<uint32_t>(m[e.last]);
    e.phase = MaState::kRunning;
    k = e.last + 1;
  }
  // The window is [lo, k]. It never reaches before the first valid bar j,
  // whose predecessors hold no value. While the period holds, each bar adds
  // the difference of the bar entering and the bar leaving.
  const int64_t end = st.to;
  const int64_t j = e.j;
  int16_t p = e.p;
  double sum = e.sum;
  int64_t lo = e.lo;
  uint32_t m_bits = e.m_bits;
  for (; k < end; ++k) {
    const uint32_t bits = std::bit_cast<uint32_t>(m[k]);
    if (bits != m_bits) {
      m_bits = bits;
      if (PeriodAt(m, k) > 0)
        p = PeriodAt(m, k);
    }
    const double entering = FillForward(x, k);
    const int64_t want = std::max<int64_t>(j, k - p + 1);
    if (want == lo + 1) {
      sum += entering - static_cast<double>(x[lo]);
      lo = want;
    } else {
      sum += entering;
      while (lo < want)
        sum -= x[lo++];
      while (lo > want)
        sum += x[--lo];
    }
    y[k] = QuotientToFloat(sum, p);
    // A full window whose period holds over the next bars: the plain slide.
    if (lo == k - p + 1 && k + 1 < end) {
      k = SlideWindow(x, m, y, k + 1, end, m_bits, p, &sum) - 1;
      lo = k - p + 1;
    }
  }
  e.p = p;
  e.sum = sum;
  e.lo = lo;
  e.m_bits = m_bits;
  return out;
}

namespace {

// EMA's step at bar |k| in bar order, where P may still exceed the bar
// index: it restarts from X while Y' is about 0.
inline float EmaBar(float p, float prev, float x, int64_t k) {
  if (std::fabs(prev) < 0.000001 && p > static_cast<double>(k))
    return x;
  if (IsValid(x) && IsValid(prev))
    return EmaStep(p, prev, x);
  if (IsValid(prev))
    return prev;
  return kNoValue;
}

void* EmaChain(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc);

// EMA's loop between the stretches of a call.
struct EmaState {
  enum Phase : uint8_t { kFirst, kBeforeX, kRunning, kNothing };
  Phase phase;
  float p;
  float prev;
};

}  // namespace

// EMA(X, M), also EXPMA: Y = ((P - 1) x Y' + 2 x X) / (P + 1); P is the
// parameter's value, read at every bar. It restarts from X while Y' is about
// 0 and P exceeds the bar index. The all-bars mode also runs in stretches;
// X is read in bar order, M at any bar.
void* EMA(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  if (kernel != nullptr && kernel->chainCall != 0)
    return EmaChain(kernel, out, args, argc);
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
  const CallStretch st = StretchOf(kernel, n);
  EmaState local{};
  EmaState& e = st.StateOr(&local);
  if (e.phase == EmaState::kFirst) {
    const int64_t i = FirstValid(m, n);
    if (i >= n || IsMinusOne(m[i])) {
      e.phase = EmaState::kNothing;
    } else {
      e.p = m[i];
      e.phase = EmaState::kBeforeX;
    }
  }
  int64_t k = st.from;
  if (e.phase == EmaState::kNothing) {
    StretchNoValue(st, y, k, st.to);
    return out;
  }
  if (e.phase == EmaState::kBeforeX) {
    const int64_t j = FirstValidIn(x, k, st.to);
    StretchNoValue(st, y, k, j);
    if (j >= st.to)
      return out;
    e.prev = x[j];
    y[j] = e.prev;
    e.phase = EmaState::kRunning;
    k = j + 1;
  }
  const int64_t end = st.to;
  float p = e.p;
  float prev = e.prev;
  auto takes = [&](int64_t l) { return IsValid(m[l]) && !IsMinusOne(m[l]); };
  while (k < end) {
    if (takes(k))
      p = m[k];
    if (p > static_cast<double>(k) || !LanesMayStart(prev)) {
      // The restart may apply (or Y' will not change again): bar by bar.
      const float v = EmaBar(p, prev, x[k], k);
      y[k] = v;
      prev = v;
      ++k;
      continue;
    }
    // P is at most k and stays so: the bars from k on over which P holds.
    const int64_t r = RunEnd(m, k + 1, end, std::bit_cast<uint32_t>(m[k]), [&](int64_t l) {
      return takes(l) && std::bit_cast<uint32_t>(m[l]) != std::bit_cast<uint32_t>(p);
    });
    const EmaRun run{p};
    RunRecurrence(x, y, k, r, prev, run.factor(), run);
    prev = y[r - 1];
    k = r;
  }
  e.p = p;
  e.prev = prev;
  return out;
}

namespace {

// MACD's chain of averages (calc_abi.h, kCallFormDifferenceChain): A =
// EMA(X, PA), B = EMA(X, PB), D = A - B and Z = EMA(D, PC), stepped together
// bar by bar once every P is at most the bar index and Z has started, so
// that one pass reads X once and keeps A and B in registers. The lanes of
// internal/recurrence.h carry the three states; a lane whose states after
// its warm-up differ from the true ones is recomputed in bar order, so the
// result is the three calls' whatever the data.
struct ChainState {
  float a;
  float b;
  float z;
};

inline bool SameBits(const ChainState& s, const ChainState& t) {
  return std::bit_cast<uint32_t>(s.a) == std::bit_cast<uint32_t>(t.a) &&
         std::bit_cast<uint32_t>(s.b) == std::bit_cast<uint32_t>(t.b) &&
         std::bit_cast<uint32_t>(s.z) == std::bit_cast<uint32_t>(t.z);
}

// The kernel's difference: NO_VALUE where either is NO_VALUE.
inline float ChainDifference(float a, float b) {
  return IsValid(a) && IsValid(b) ? a - b : kNoValue;
}

struct ChainOutputs {
  float* a;  // null where nothing reads A
  float* b;
  float* d;
  float* z;
};

struct ChainRuns {
  EmaRun a;
  EmaRun b;
  EmaRun z;
};

// Bars [from, to) in bar order from |s| (the states before |from|).
ChainState ChainInOrder(const float* x,
                        const ChainOutputs& o,
                        const ChainRuns& r,
                        int64_t from,
                        int64_t to,
                        ChainState s) {
  for (int64_t k = from; k < to; ++k) {
    s.a = r.a(s.a, x[k]);
    s.b = r.b(s.b, x[k]);
    const float d = ChainDifference(s.a, s.b);
    s.z = r.z(s.z, d);
    if (o.a != nullptr) {
      o.a[k] = s.a;
      o.b[k] = s.b;
    }
    o.d[k] = d;
    o.z[k] = s.z;
  }
  return s;
}

// Bars between the lanes' marks of their states.
constexpr int64_t kChainMarkBars = 64;

#if defined(__x86_64__)
// Lane c of 8 x G steps through bars b + c x C + t, t from 0 to warm + C,
// writing the outputs there once t reaches |warm| (lane 0 also writes its
// warm-up bars, starting from the true states |s0|). |marks| receives the
// lanes' states every kChainMarkBars bars of their own: marks[q x L + c]
// those of lane c before its bar q x kChainMarkBars, q below Q = C /
// kChainMarkBars rounded up, and marks[Q x L + c] those after its last
// bar. |warm| and C are multiples of 8. |kDense|: X holds no NO_VALUE over these bars and
// |s0| none either, so that no state or difference is ever NO_VALUE and the
// steps need not select (the same operations, so the same bits).
template <int G, bool kDense>
__attribute__((target("avx2"))) void ChainLanes8(const float* x,
                                                 const ChainOutputs& o,
                                                 const ChainRuns& r,
                                                 int64_t b,
                                                 int64_t warm,
                                                 int64_t C,
                                                 ChainState s0,
                                                 ChainState* marks) {
  constexpr int L = 8 * G;
  __m256 sa[G], sb[G], sz[G];
  for (int g = 0; g < G; ++g) {
    alignas(32) float ga[8], gz[8];
    for (int j = 0; j < 8; ++j) {
      const int c = 8 * g + j;
      const float v = x[b + c * C];
      ga[j] = c == 0 || !IsValid(v) ? s0.a : v;
      gz[j] = c == 0 ? s0.z : 0.0f;
    }
    sa[g] = _mm256_load_ps(ga);
    sz[g] = _mm256_load_ps(gz);
    sb[g] = sa[g];
    if (g == 0) {
      alignas(32) float gb[8];
      _mm256_store_ps(gb, sa[0]);
      gb[0] = s0.b;
      sb[0] = _mm256_load_ps(gb);
    }
  }
  const __m256 no_value = _mm256_castsi256_ps(_mm256_set1_epi32(static_cast<int>(NO_VALUE)));
  const __m256 two = _mm256_set1_ps(2.0f);
  const __m256 a1 = _mm256_set1_ps(r.a.p - 1.0f), a2 = _mm256_set1_ps(r.a.p + 1.0f);
  const __m256 b1 = _mm256_set1_ps(r.b.p - 1.0f), b2 = _mm256_set1_ps(r.b.p + 1.0f);
  const __m256 z1 = _mm256_set1_ps(r.z.p - 1.0f), z2 = _mm256_set1_ps(r.z.p + 1.0f);
  alignas(32) float tx[8][L], ta[8][L], tb[8][L], td[8][L], tz[8][L];
  const bool keep = o.a != nullptr;
  auto save = [&](ChainState * to) __attribute__((target("avx2"))) {
    alignas(32) float va[L], vb[L], vz[L];
    for (int g = 0; g < G; ++g) {
      _mm256_store_ps(va + 8 * g, sa[g]);
      _mm256_store_ps(vb + 8 * g, sb[g]);
      _mm256_store_ps(vz + 8 * g, sz[g]);
    }
    for (int c = 0; c < L; ++c)
      to[c] = {va[c], vb[c], vz[c]};
  };
  auto put = [&](float(*tile)[L], float* y, int64_t at) __attribute__((target("avx2"))) {
    for (int g = 0; g < G; ++g) {
      __m256 v[8];
      for (int t = 0; t < 8; ++t)
        v[t] = _mm256_load_ps(&tile[t][8 * g]);
      recurrence_detail::Transpose8(v);
      float* row = y + at + 8 * g * C;
      for (int j = 0; j < 8; ++j, row += C)
        _mm256_storeu_ps(row, v[j]);
    }
  };
  for (int64_t t0 = 0; t0 < warm + C; t0 += 8) {
    if (t0 >= warm && (t0 - warm) % kChainMarkBars == 0)
      save(marks + (t0 - warm) / kChainMarkBars * L);
    for (int g = 0; g < G; ++g) {
      __m256 v[8];
      const float* row = x + b + 8 * g * C + t0;
      for (int j = 0; j < 8; ++j, row += C)
        v[j] = _mm256_loadu_ps(row);
      recurrence_detail::Transpose8(v);
      for (int t = 0; t < 8; ++t)
        _mm256_store_ps(&tx[t][8 * g], v[t]);
    }
    for (int t = 0; t < 8; ++t) {
#pragma GCC unroll 4
      for (int g = 0; g < G; ++g) {
        const __m256 xv = _mm256_load_ps(&tx[t][8 * g]);
        __m256 d;
        if constexpr (kDense) {
          // EmaRun's operations without its selection.
          const __m256 x2 = _mm256_mul_ps(two, xv);
          sa[g] = _mm256_div_ps(_mm256_add_ps(_mm256_mul_ps(a1, sa[g]), x2), a2);
          sb[g] = _mm256_div_ps(_mm256_add_ps(_mm256_mul_ps(b1, sb[g]), x2), b2);
          d = _mm256_sub_ps(sa[g], sb[g]);
          sz[g] = _mm256_div_ps(_mm256_add_ps(_mm256_mul_ps(z1, sz[g]), _mm256_mul_ps(two, d)), z2);
        } else {
          sa[g] = r.a(sa[g], xv);
          sb[g] = r.b(sb[g], xv);
          const __m256 valid = _mm256_and_ps(ValidLanes8(sa[g]), ValidLanes8(sb[g]));
          d = SelectLanes8(valid, _mm256_sub_ps(sa[g], sb[g]), no_value);
          sz[g] = r.z(sz[g], d);
        }
        if (keep) {
          _mm256_store_ps(&ta[t][8 * g], sa[g]);
          _mm256_store_ps(&tb[t][8 * g], sb[g]);
        }
        _mm256_store_ps(&td[t][8 * g], d);
        _mm256_store_ps(&tz[t][8 * g], sz[g]);
      }
    }
    if (t0 < warm) {
      // Lane 0's own bars.
      for (int t = 0; t < 8; ++t) {
        const int64_t k = b + t0 + t;
        if (keep) {
          o.a[k] = ta[t][0];
          o.b[k] = tb[t][0];
        }
        o.d[k] = td[t][0];
        o.z[k] = tz[t][0];
      }
      continue;
    }
    if (keep) {
      put(ta, o.a, b + t0);
      put(tb, o.b, b + t0);
    }
    put(td, o.d, b + t0);
    put(tz, o.z, b + t0);
  }
  save(marks + (C + kChainMarkBars - 1) / kChainMarkBars * L);
}
#endif

#if defined(__x86_64__)
// Whether every value of x[0, n) other than NO_VALUE lies well inside a
// float's range, so that the lanes' guesses and states stay finite. Also
// brings the bars into the cache before the lanes read them at many places
// at once.
// 0 where one is not, 1 where all are and some bar holds NO_VALUE, 2 where
// none does.
__attribute__((target("avx2"))) int Moderate(const float* x, int64_t n) {
  const __m256i magnitude = _mm256_set1_epi32(0x7FFFFFFF);
  const __m256i limit = _mm256_set1_epi32(std::bit_cast<int32_t>(1e30f));
  const __m256i missing = _mm256_set1_epi32(static_cast<int32_t>(NO_VALUE));
  __m256i large = _mm256_setzero_si256();
  __m256i gaps = _mm256_setzero_si256();
  int64_t k = 0;
  for (; k + 8 <= n; k += 8) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + k));
    const __m256i big = _mm256_cmpgt_epi32(_mm256_and_si256(v, magnitude), limit);
    const __m256i gap = _mm256_cmpeq_epi32(v, missing);
    large = _mm256_or_si256(large, _mm256_andnot_si256(gap, big));
    gaps = _mm256_or_si256(gaps, gap);
  }
  bool ok = _mm256_testz_si256(large, large) != 0;
  bool dense = _mm256_testz_si256(gaps, gaps) != 0;
  for (; k < n; ++k) {
    ok = ok && (IsNoValue(x[k]) || std::fabs(x[k]) <= 1e30f);
    dense = dense && IsValid(x[k]);
  }
  return !ok ? 0 : dense ? 2 : 1;
}
#endif

#if defined(__x86_64__)
// Whether every word of m[0, n) is |word|, 32 bars a step.
__attribute__((target("avx2"))) bool AllWords(const float* m, int64_t n, uint32_t word) {
  const __m256i w = _mm256_set1_epi32(static_cast<int32_t>(word));
  __m256i other = _mm256_setzero_si256();
  int64_t k = 0;
  for (; k + 32 <= n; k += 32) {
    for (int q = 0; q < 4; ++q) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(m + k + 8 * q));
      other = _mm256_or_si256(other, _mm256_xor_si256(v, w));
    }
  }
  return _mm256_testz_si256(other, other) != 0 && FirstOtherWord(m, k, n, word) == n;
}
#endif

#if defined(__x86_64__)
__attribute__((target("avx2"))) void MagnitudesAvx2(const float* x, int64_t n, SlideScan* scan) {
  const __m256i magnitude = _mm256_set1_epi32(0x7FFFFFFF);
  __m256i lo8 = magnitude, hi8 = _mm256_setzero_si256();
  int64_t k = 0;
  for (; k + 8 <= n; k += 8) {
    const __m256i v =
        _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + k)), magnitude);
    lo8 = _mm256_min_epi32(
        lo8, _mm256_or_si256(
                 v, _mm256_and_si256(_mm256_cmpeq_epi32(v, _mm256_setzero_si256()), magnitude)));
    hi8 = _mm256_max_epi32(hi8, v);
  }
  alignas(32) int32_t lo_lanes[8], hi_lanes[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(lo_lanes), lo8);
  _mm256_store_si256(reinterpret_cast<__m256i*>(hi_lanes), hi8);
  for (int c = 0; c < 8; ++c) {
    scan->smallest = std::min(scan->smallest, lo_lanes[c]);
    scan->largest = std::max(scan->largest, hi_lanes[c]);
  }
  for (; k < n; ++k) {
    const int32_t v = static_cast<int32_t>(std::bit_cast<uint32_t>(x[k]) & 0x7FFFFFFFu);
    scan->smallest = std::min(scan->smallest, v == 0 ? 0x7FFFFFFF : v);
    scan->largest = std::max(scan->largest, v);
  }
}
#endif

SlideScan MagnitudeRange(const float* x, int64_t from, int64_t n) {
  SlideScan scan;
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) {
    MagnitudesAvx2(x + from, n - from, &scan);
    return scan;
  }
#endif
  for (int64_t k = from; k < n; ++k) {
    const int32_t v = static_cast<int32_t>(std::bit_cast<uint32_t>(x[k]) & 0x7FFFFFFFu);
    scan.smallest = std::min(scan.smallest, v == 0 ? 0x7FFFFFFF : v);
    scan.largest = std::max(scan.largest, v);
  }
  return scan;
}

// Whether |m| holds one valid period at every bar, that period in |p|.
bool ConstantPeriod(const float* m, int64_t n, float* p) {
  const uint32_t word = std::bit_cast<uint32_t>(m[0]);
  if (!IsValid(m[0]) || IsMinusOne(m[0]) || !std::isfinite(m[0]))
    return false;
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2 ? !AllWords(m, n, word) : FirstOtherWord(m, 0, n, word) != n)
    return false;
#else
  if (FirstOtherWord(m, 0, n, word) != n)
    return false;
#endif
  *p = m[0];
  return true;
}

// The lanes' part of the chain from bar |k| on; returns the first bar not
// done, |s| then holding the states before it.
int64_t ChainThroughLanes(const float* x,
                          const ChainOutputs& o,
                          const ChainRuns& r,
                          int64_t k,
                          int64_t n,
                          ChainState* s) {
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  const int64_t wab = WarmUpBars(std::max(r.a.factor(), r.b.factor()));
  const int64_t wz = WarmUpBars(r.z.factor());
  // P of at least 1: each step a mean of Y' and X, so that the states stay
  // within the range of X.
  if (!avx2 || wab == 0 || wz == 0 || !(r.a.p >= 1.0f && r.b.p >= 1.0f && r.z.p >= 1.0f))
    return k;
  const int64_t warm = (wab + wz + 7) & ~int64_t{7};
  std::vector<ChainState> marks;
  // Stretches of 64 Ki bars.
  constexpr int64_t kChunk = 65536;
  for (;;) {
    const int64_t left = n - k;
    const int64_t bars = left <= 2 * kChunk ? left : kChunk;
    // 16 lanes (their warm-up costs less than 32's, and three states a
    // lane keep the divider busy), or 8 on a stretch too short for 16.
    int lanes = 16;
    int64_t C = ((bars - warm) / lanes) & ~int64_t{7};
    while (lanes > 8 && C < std::max<int64_t>(warm, 16)) {
      lanes /= 2;
      C = ((bars - warm) / lanes) & ~int64_t{7};
    }
    if (C < std::max<int64_t>(warm, 16))
      return k;
    const int kind = Moderate(x + k, bars);
    if (kind == 0) {
      // Values near a float's limits: this stretch in bar order.
      *s = ChainInOrder(x, o, r, k, k + bars, *s);
      k += bars;
      continue;
    }
    const bool dense = kind == 2 && IsValid(s->a) && IsValid(s->b) && IsValid(s->z);
    const int64_t Q = (C + kChainMarkBars - 1) / kChainMarkBars;
    marks.resize(static_cast<size_t>((Q + 1) * lanes));
    ChainState* m = marks.data();
    if (lanes == 16 && dense)
      ChainLanes8<2, true>(x, o, r, k, warm, C, *s, m);
    else if (lanes == 16)
      ChainLanes8<2, false>(x, o, r, k, warm, C, *s, m);
    else if (dense)
      ChainLanes8<1, true>(x, o, r, k, warm, C, *s, m);
    else
      ChainLanes8<1, false>(x, o, r, k, warm, C, *s, m);
    // Each lane checked against the true states before it (those after the
    // lane before, itself settled): where they differ, its bars in bar order
    // until the states meet the lane's at one of its marks, from where the
    // lane's bars are the loop's.
    ChainState* exit = m + Q * lanes;
    for (int c = 1; c < lanes; ++c) {
      ChainState truth = exit[c - 1];
      if (SameBits(truth, m[c]))
        continue;
      const int64_t from = k + warm + c * C;
      bool met = false;
      for (int64_t q = 0; q < Q && !met; ++q) {
        const int64_t lo = from + q * kChainMarkBars;
        const int64_t hi = std::min(from + C, lo + kChainMarkBars);
        truth = ChainInOrder(x, o, r, lo, hi, truth);
        met = SameBits(truth, m[(q + 1) * lanes + c]);
      }
      if (!met)
        exit[c] = truth;
    }
    k += warm + lanes * C;
    *s = exit[lanes - 1];
  }
#else
  (void)x, (void)o, (void)r, (void)n, (void)s;
  return k;
#endif
}

// The chain as three plain calls and the difference.
void ChainByCalls(ICalcKernel* kernel, void* const* args, uint32_t argc, const ChainOutputs& o) {
  const int64_t n = ShapeOf(kernel).bars;
  ICalcKernel plain = *kernel;
  plain.chainCall = 0;
  plain.stretchFrom = 0;
  plain.stretchTo = 0;
  plain.stretchState = nullptr;
  std::vector<float> own_a, own_b;
  float* a = o.a;
  float* b = o.b;
  if (a == nullptr) {
    own_a.resize(static_cast<size_t>(n));
    own_b.resize(static_cast<size_t>(n));
    a = own_a.data();
    b = own_b.data();
  }
  void* x = argc > 0 ? args[0] : nullptr;
  void* first[] = {x, argc > 1 ? args[1] : nullptr};
  void* second[] = {x, argc > 2 ? args[2] : nullptr};
  std::fill(a, a + n, kNoValue);
  std::fill(b, b + n, kNoValue);
  EMA(&plain, a, first, 2);
  EMA(&plain, b, second, 2);
  for (int64_t k = 0; k < n; ++k)
    o.d[k] = ChainDifference(a[k], b[k]);
  void* third[] = {o.d, argc > 3 ? args[3] : nullptr};
  std::fill(o.z, o.z + n, kNoValue);
  EMA(&plain, o.z, third, 2);
}

// The chain's loop between the stretches of a call.
struct ChainCallState {
  enum Phase : uint8_t { kFirst, kOpening, kRunning, kDone };
  Phase phase;
  bool z_started;
  float pa, pb, pc;
  int64_t next;  // the first bar not computed yet
  ChainState s;  // the states before it
};

void* EmaChain(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  float* const* outputs = static_cast<float* const*>(out);
  const CallShape shape = ShapeOf(kernel);
  if (out == nullptr || argc < 4 || outputs[2] == nullptr || outputs[3] == nullptr ||
      (outputs[0] == nullptr) != (outputs[1] == nullptr) || shape.bars == 0 || !shape.all_bars)
    return out;
  const ChainOutputs o{outputs[0], outputs[1], outputs[2], outputs[3]};
  const int64_t n = shape.bars;
  const float* x = SeriesArg(args, argc, 0);
  const CallStretch st = StretchOf(kernel, n);
  ChainCallState local{};
  ChainCallState& e = st.StateOr(&local);
  if (e.phase == ChainCallState::kDone)
    return out;
  if (e.phase == ChainCallState::kFirst) {
    const float* ma = SeriesArg(args, argc, 1);
    const float* mb = SeriesArg(args, argc, 2);
    const float* mc = SeriesArg(args, argc, 3);
    const bool fast = x != nullptr && ma != nullptr && mb != nullptr && mc != nullptr &&
                      ConstantPeriod(ma, n, &e.pa) && ConstantPeriod(mb, n, &e.pb) &&
                      ConstantPeriod(mc, n, &e.pc);
    e.phase = ChainCallState::kDone;
    if (!fast) {
      // Every bar at once (the first stretch may write later ones).
      ChainByCalls(kernel, args, argc, o);
      return out;
    }
    // Before the first valid X: nothing in any of the four.
    const int64_t j = FirstValid(x, n);
    for (int64_t k = 0; k < j; ++k) {
      if (o.a != nullptr)
        o.a[k] = o.b[k] = kNoValue;
      o.d[k] = o.z[k] = kNoValue;
    }
    if (j >= n)
      return out;
    e.s = {x[j], x[j], kNoValue};
    e.z_started = false;
    e.next = j;
    e.phase = ChainCallState::kOpening;
  }
  const int64_t end = st.to;
  int64_t k = std::max<int64_t>(e.next, st.from);
  ChainState s = e.s;
  if (e.phase == ChainCallState::kOpening) {
    // The bars in EMA's own order until every P is at most the bar index
    // and Z has started (at the first valid D).
    const int64_t j = FirstValid(x, n);
    const double longest = std::max({e.pa, e.pb, e.pc});
    for (; k < end && (!e.z_started || longest > static_cast<double>(k)); ++k) {
      if (k > j) {
        s.a = EmaBar(e.pa, s.a, x[k], k);
        s.b = EmaBar(e.pb, s.b, x[k], k);
      }
      const float d = ChainDifference(s.a, s.b);
      if (e.z_started) {
        s.z = EmaBar(e.pc, s.z, d, k);
      } else if (IsValid(d)) {
        s.z = d;
        e.z_started = true;
      }
      if (o.a != nullptr) {
        o.a[k] = s.a;
        o.b[k] = s.b;
      }
      o.d[k] = d;
      o.z[k] = s.z;
    }
    if (k < end || (e.z_started && longest <= static_cast<double>(k)))
      e.phase = ChainCallState::kRunning;
  }
  if (e.phase == ChainCallState::kRunning && k < end) {
    const ChainRuns runs{EmaRun{e.pa}, EmaRun{e.pb}, EmaRun{e.pc}};
    k = ChainThroughLanes(x, o, runs, k, end, &s);
    s = ChainInOrder(x, o, runs, k, end, s);
    k = end;
  }
  e.s = s;
  e.next = k;
  return out;
}

}  // namespace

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
      y[k] = QuotientToFloat(WindowSumFromFirstValid(x, std::max<int64_t>(0, k - p + 1), k), p);
    return out;
  }
  const int64_t i = FirstValid(m, n);
  if (i >= n)
    return out;
  int16_t p = Period16(m[i]);
  if (too_long(i, p))
    return out;
  double sum = 0.0;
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
// it is written only when n bars precede the current bar. The all-bars mode
// also runs in stretches; it reads the whole of X first, to choose its sums.
void* Std(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  if (kernel != nullptr && kernel->chainCall == 2)
    return StdWithMean(kernel, out, args, argc);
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
    double mean = 0.0;
    for (int64_t l = k + 1 - len; l < k; ++l)
      mean += static_cast<double>(x[l]) / static_cast<double>(len);
    double dev = 0.0;
    for (int64_t l = k - len; l < k; ++l) {
      const double d = x[l] - mean;
      dev += d * d;
    }
    y[k] = static_cast<float>(std::sqrt(dev / static_cast<double>(len)));
    return out;
  }
  const CallStretch st = StretchOf(kernel, n);
  StdState local{};
  StdState& e = st.StateOr(&local);
  if (e.phase == StdState::kFirst) {
    e.i0 = FirstValid(x, n);
    e.phase = len < 2 || e.i0 + len > n ? StdState::kNothing : StdState::kRunning;
    e.finite = e.phase == StdState::kRunning && AllFinite(x, e.i0, n);
  }
  const int64_t from = std::max(st.from, e.i0);
  if (e.phase == StdState::kNothing) {
    StretchNoValue(st, y, st.from, st.to);
    return out;
  }
  const int64_t first = e.i0 + len - 1;
  StretchNoValue(st, y, st.from, std::min(st.to, first));
  const int64_t b = std::max(from, first);
  if (b >= st.to)
    return out;
  if (e.finite) {
    SlidingStd(x, e.i0, len, y, b, st.to);
    return out;
  }
  // A missing value or an infinity: each window summed afresh.
  for (int64_t k = b; k < st.to; ++k) {
    const int64_t lo = k - len + 1;
    const double mean = WindowSum(x, lo, len) / static_cast<double>(len);
    double dev = 0.0;
    for (int64_t l = lo; l < lo + len; ++l) {
      const double d = x[l] - mean;
      dev += d * d;
    }
    y[k] = static_cast<float>(std::sqrt(dev / static_cast<double>(len - 1)));
  }
  return out;
}

namespace {

// The window pair's loop between the stretches of a call; |ma| is MA's own
// state once MA goes on alone.
struct PairState {
  enum Phase : uint8_t { kFirst, kTogether, kApart, kDone };
  Phase phase;
  int64_t i0;   // X's first valid bar
  int64_t len;  // the period
  MaState ma;
};

// Std(X, M) with MA(X, M) (calc_abi.h, kCallFormWithMean), while X is a
// series of finite numbers from its first valid bar and M one period of at
// least 2 bars whose first window fits: Std carries the window sum MA
// carries, and while every window sum is exact (SumsExact over each
// stretch and the bars before it that its sums read) the two are the same,
// so both
// lines come from Std's one pass. From the first stretch that may round,
// MA goes on alone from the state it has there (its sum so far exact).
// Otherwise the two calls, whole, at the first stretch.
void* StdWithMean(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  float* const* outputs = static_cast<float* const*>(out);
  const CallShape shape = ShapeOf(kernel);
  if (out == nullptr || argc < 2 || outputs[0] == nullptr || outputs[1] == nullptr ||
      shape.bars == 0 || !shape.all_bars)
    return out;
  float* ma = outputs[0];
  float* y = outputs[1];
  const int64_t n = shape.bars;
  float* x = SeriesArg(args, argc, 0);
  const float* m = SeriesArg(args, argc, 1);
  const CallStretch st = StretchOf(kernel, n);
  PairState local{};
  PairState& e = st.StateOr(&local);
  if (e.phase == PairState::kDone)
    return out;
  if (e.phase == PairState::kFirst) {
    e.phase = PairState::kDone;
    bool together = x != nullptr && m != nullptr && IsValid(m[0]) && std::isfinite(m[0]);
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    together = together && avx2 && AllWords(m, n, std::bit_cast<uint32_t>(m[0]));
#else
    together = false;
#endif
    if (together) {
      e.len = Period16(m[0]);
      e.i0 = FirstValid(x, n);
      together = e.len >= 2 && e.i0 + e.len <= n && AllFinite(x, e.i0, n);
    }
    if (!together) {
      ICalcKernel plain = *kernel;
      plain.chainCall = 0;
      plain.stretchFrom = 0;
      plain.stretchTo = 0;
      plain.stretchState = nullptr;
      void* pair[] = {args[0], args[1]};
      std::fill(ma, ma + n, kNoValue);
      std::fill(y, y + n, kNoValue);
      MA(&plain, ma, pair, 2);
      Std(&plain, y, pair, 2);
      return out;
    }
    e.phase = PairState::kTogether;
  }
  const int64_t first = e.i0 + e.len - 1;
  if (e.phase == PairState::kTogether) {
    // The bars this stretch's sums read: its windows, and those from the
    // fresh sum Std starts the stretch's first bars from.
    const int64_t reach = e.len + std::max(kStdRefreshBars, e.len);
    const SlideScan scan = MagnitudeRange(x, std::max(e.i0, st.from - reach), st.to);
    if (!SumsExact(scan.smallest, scan.largest, e.len, 0.0)) {
      // MA's state before this stretch: its phase, and the exact sum of the
      // window before it once it runs.
      const int64_t b = st.from;
      MaState& a = e.ma;
      a = MaState{};
      a.p = static_cast<int16_t>(e.len);
      if (b <= e.i0) {
        a.phase = b == 0 ? MaState::kFirst : MaState::kBeforeX;
      } else if (b <= first) {
        a.phase = MaState::kOpening;
        a.j = e.i0;
        a.last = first;
      } else {
        a.phase = MaState::kRunning;
        a.m_bits = std::bit_cast<uint32_t>(m[0]);
        a.j = e.i0;
        a.last = first;
        a.lo = b - e.len;
        a.sum = WindowSum(x, b - e.len, e.len);
      }
      e.phase = PairState::kApart;
    }
  }
  const int64_t nothing_to = std::min(st.to, first);
  for (int64_t k = st.from; k < nothing_to; ++k) {
    y[k] = kNoValue;
    if (e.phase == PairState::kTogether)
      ma[k] = kNoValue;
  }
  const int64_t b = std::max(st.from, first);
  if (e.phase == PairState::kApart) {
    ICalcKernel alone = *kernel;
    alone.chainCall = 0;
    alone.stretchState = &e.ma;
    void* pair[] = {args[0], args[1]};
    MA(&alone, ma, pair, 2);
    if (b < st.to)
      SlidingStd(x, e.i0, e.len, y, b, st.to);
    return out;
  }
  if (b < st.to)
    SlidingStd(x, e.i0, e.len, y, b, st.to, ma);
  return out;
}

}  // namespace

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
  SlidingDeviation(x, n, i0, len, y, [&](int64_t lo, double mean) {
    double dev = 0.0;
    for (int64_t l = lo; l < lo + len; ++l)
      dev += std::fabs(x[l] - mean);
    return static_cast<float>(dev / static_cast<double>(len));
  });
  return out;
}

}  // namespace extcalc::fn
