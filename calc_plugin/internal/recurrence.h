// First-order recurrences y[k] = step(y[k-1], x[k]) run as many stretches at
// once, with the very bits of the loop in bar order.
//
// The averages SMA, EMA, MEMA, EXPMEMA and DMA each carry one float from bar
// to bar, and the division (or multiplication) of each step waits for the
// step before: a loop in bar order runs at the latency of that chain, not at
// the speed of the processor. Their steps forget where they started, though:
// each scales the difference of two states by a factor below 1 (EMA's
// (P - 1) / (P + 1)), so two runs from different starts reach the same float
// after a few hundred bars and agree from then on, bit for bit, since each
// step is a function of the state and the bar alone.
//
// RunRecurrence cuts the bars into lanes, starts each lane |warm| bars before
// its stretch from a guess (lane 0 from the true state) and steps all lanes
// together in SSE registers. Then, lane after lane in bar order, it compares
// the lane's state before its stretch with the true one (the last value of
// the stretch before it); where they differ, it recomputes the stretch in bar
// order until a value equals the lane's, from where the lane's values are the
// loop's. The result is the loop's whatever the data (a series that never
// lets the lanes meet is simply recomputed); only the time depends on them.
//
// Threads: the calling thread only; no state is kept.
#ifndef CALC_PLUGIN_INTERNAL_RECURRENCE_H_
#define CALC_PLUGIN_INTERNAL_RECURRENCE_H_

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "calc_plugin/internal/series.h"

namespace extcalc {

// Stretches shorter than this run in bar order.
inline constexpr int64_t kLaneMinBars = 256;
// Up to this many bars, the lanes' reads and writes stay in the cache.
inline constexpr int64_t kLaneCacheBars = 65536;

// Bars of warm-up after which a step with contraction factor |factor|
// (|factor| < 1) has shrunk the difference of two starts by e^-32 (about
// 2^-46 of it), with 32 bars more for the last units in the last place to
// meet; a multiple of 4. 0 when the recurrence does not forget its start.
inline int64_t WarmUpBars(double factor) {
  const double f = std::fabs(factor);
  if (!(f < 0.999))
    return 0;
  const double bars = f == 0.0 ? 32.0 : 32.0 / -std::log(f) + 32.0;
  return (static_cast<int64_t>(bars) + 4) & ~int64_t{3};
}

// The first index in [from, end) whose word differs from |word|, or |end|;
// compares 64 bars at a time, so the loop vectorises.
inline int64_t FirstOtherWord(const float* a, int64_t from, int64_t end, uint32_t word) {
  int64_t l = from;
  for (; l + 64 <= end; l += 64) {
    uint32_t other = 0;
    for (int64_t b = 0; b < 64; ++b)
      other |= std::bit_cast<uint32_t>(a[l + b]) ^ word;
    if (other != 0)
      break;
  }
  while (l < end && std::bit_cast<uint32_t>(a[l]) == word)
    ++l;
  return l;
}

// The end of the run of bars from |from| over which a step's parameters
// hold: the first index at or after |from| where |changes(l)| is true, or
// |end|. Bars whose word in |a| equals |word| (the word that set the
// parameters) are skipped 64 at a time without calling |changes|.
template <class Changes>
int64_t RunEnd(const float* a, int64_t from, int64_t end, uint32_t word, Changes changes) {
  int64_t l = FirstOtherWord(a, from, end, word);
  while (l < end && !changes(l))
    l = FirstOtherWord(a, l + 1, end, word);
  return l;
}

#if defined(__SSE2__)

// Lanes whose word is not NO_VALUE (all ones) and the others (all zeros).
inline __m128 ValidLanes(__m128 v) {
  const __m128i nv =
      _mm_cmpeq_epi32(_mm_castps_si128(v), _mm_set1_epi32(static_cast<int>(NO_VALUE)));
  return _mm_castsi128_ps(_mm_xor_si128(nv, _mm_set1_epi32(-1)));
}

// a where |mask| is set, else b.
inline __m128 SelectLanes(__m128 mask, __m128 a, __m128 b) {
  return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

namespace recurrence_detail {

inline void Transpose(__m128& a, __m128& b, __m128& c, __m128& d) {
  const __m128 t0 = _mm_unpacklo_ps(a, b);
  const __m128 t1 = _mm_unpacklo_ps(c, d);
  const __m128 t2 = _mm_unpackhi_ps(a, b);
  const __m128 t3 = _mm_unpackhi_ps(c, d);
  a = _mm_movelh_ps(t0, t1);
  b = _mm_movehl_ps(t1, t0);
  c = _mm_movelh_ps(t2, t3);
  d = _mm_movehl_ps(t3, t2);
}

// Lane c of 4 x G steps through bars b + c x C + t, t from 0 to warm + C,
// writing y there once t reaches |warm|. Lane 0 starts from |state| and
// also writes its warm-up bars; the others start from a guess. |entry[c]|
// receives lane c's state after the warm-up. |warm| and C are multiples
// of 4. The bars pass through a tile of T steps x 4G lanes, transposed in
// and out four by four, so every step loads and stores whole registers.
template <int G, class Step>
void Lanes(const float* x,
           float* y,
           int64_t b,
           int64_t warm,
           int64_t C,
           float state,
           const Step& step,
           float* entry) {
  constexpr int L = 4 * G;
  constexpr int64_t T = 32;
  alignas(16) float tile[T * L];
  __m128 st[G];
  for (int g = 0; g < G; ++g) {
    alignas(16) float guess[4];
    for (int j = 0; j < 4; ++j) {
      const int c = 4 * g + j;
      const float v = x[b + c * C];
      guess[j] = (c > 0 && IsValid(v) && std::isfinite(v)) ? v : state;
    }
    st[g] = _mm_load_ps(guess);
  }
  // Steps [t0, t0 + count) of every lane; |all| writes every lane's bars,
  // else lane 0's only.
  auto run = [&](int64_t t0, int64_t count, bool all) {
    // The lanes lie far apart, more streams than the hardware follows:
    // fetch each lane's next tile ahead.
    if (t0 + T < warm + C) {
      for (int c = 0; c < L; ++c) {
        const int64_t next = b + c * C + t0 + T;
        for (int64_t o = 0; o < T && t0 + T + o < warm + C; o += 16) {
          _mm_prefetch(reinterpret_cast<const char*>(x + next + o), _MM_HINT_T0);
          if (all)
            _mm_prefetch(reinterpret_cast<const char*>(y + next + o), _MM_HINT_T0);
        }
      }
    }
    for (int g = 0; g < G; ++g) {
      const float* p = x + b + t0 + 4 * g * C;
      for (int64_t t = 0; t < count; t += 4) {
        __m128 v0 = _mm_loadu_ps(p + t);
        __m128 v1 = _mm_loadu_ps(p + t + C);
        __m128 v2 = _mm_loadu_ps(p + t + 2 * C);
        __m128 v3 = _mm_loadu_ps(p + t + 3 * C);
        Transpose(v0, v1, v2, v3);
        float* q = tile + t * L + 4 * g;
        _mm_store_ps(q, v0);
        _mm_store_ps(q + L, v1);
        _mm_store_ps(q + 2 * L, v2);
        _mm_store_ps(q + 3 * L, v3);
      }
    }
    for (int64_t t = 0; t < count; ++t) {
      float* row = tile + t * L;
#pragma GCC unroll 8
      for (int g = 0; g < G; ++g) {
        st[g] = step(st[g], _mm_load_ps(row + 4 * g));
        _mm_store_ps(row + 4 * g, st[g]);
      }
    }
    if (!all) {
      for (int64_t t = 0; t < count; ++t)
        y[b + t0 + t] = tile[t * L];
      return;
    }
    for (int g = 0; g < G; ++g) {
      float* p = y + b + t0 + 4 * g * C;
      for (int64_t t = 0; t < count; t += 4) {
        const float* q = tile + t * L + 4 * g;
        __m128 v0 = _mm_load_ps(q);
        __m128 v1 = _mm_load_ps(q + L);
        __m128 v2 = _mm_load_ps(q + 2 * L);
        __m128 v3 = _mm_load_ps(q + 3 * L);
        Transpose(v0, v1, v2, v3);
        _mm_storeu_ps(p + t, v0);
        _mm_storeu_ps(p + t + C, v1);
        _mm_storeu_ps(p + t + 2 * C, v2);
        _mm_storeu_ps(p + t + 3 * C, v3);
      }
    }
  };
  for (int64_t t0 = 0; t0 < warm; t0 += T)
    run(t0, std::min(T, warm - t0), false);
  for (int g = 0; g < G; ++g)
    _mm_storeu_ps(entry + 4 * g, st[g]);
  for (int64_t t0 = warm; t0 < warm + C; t0 += T)
    run(t0, std::min(T, warm + C - t0), true);
}

}  // namespace recurrence_detail

#endif  // __SSE2__

#if defined(__x86_64__)

// The eight-lane forms, for processors with AVX2 (the steps' operator on
// __m256 does lane by lane what their float operator does).

__attribute__((target("avx2"))) inline __m256 ValidLanes8(__m256 v) {
  const __m256i nv =
      _mm256_cmpeq_epi32(_mm256_castps_si256(v), _mm256_set1_epi32(static_cast<int>(NO_VALUE)));
  return _mm256_castsi256_ps(_mm256_xor_si256(nv, _mm256_set1_epi32(-1)));
}

__attribute__((target("avx2"))) inline __m256 SelectLanes8(__m256 mask, __m256 a, __m256 b) {
  return _mm256_blendv_ps(b, a, mask);
}

namespace recurrence_detail {

__attribute__((target("avx2"))) inline void Transpose8(__m256* r) {
  const __m256 t0 = _mm256_unpacklo_ps(r[0], r[1]);
  const __m256 t1 = _mm256_unpackhi_ps(r[0], r[1]);
  const __m256 t2 = _mm256_unpacklo_ps(r[2], r[3]);
  const __m256 t3 = _mm256_unpackhi_ps(r[2], r[3]);
  const __m256 t4 = _mm256_unpacklo_ps(r[4], r[5]);
  const __m256 t5 = _mm256_unpackhi_ps(r[4], r[5]);
  const __m256 t6 = _mm256_unpacklo_ps(r[6], r[7]);
  const __m256 t7 = _mm256_unpackhi_ps(r[6], r[7]);
  const __m256 u0 = _mm256_shuffle_ps(t0, t2, 0x44);
  const __m256 u1 = _mm256_shuffle_ps(t0, t2, 0xEE);
  const __m256 u2 = _mm256_shuffle_ps(t1, t3, 0x44);
  const __m256 u3 = _mm256_shuffle_ps(t1, t3, 0xEE);
  const __m256 u4 = _mm256_shuffle_ps(t4, t6, 0x44);
  const __m256 u5 = _mm256_shuffle_ps(t4, t6, 0xEE);
  const __m256 u6 = _mm256_shuffle_ps(t5, t7, 0x44);
  const __m256 u7 = _mm256_shuffle_ps(t5, t7, 0xEE);
  r[0] = _mm256_permute2f128_ps(u0, u4, 0x20);
  r[1] = _mm256_permute2f128_ps(u1, u5, 0x20);
  r[2] = _mm256_permute2f128_ps(u2, u6, 0x20);
  r[3] = _mm256_permute2f128_ps(u3, u7, 0x20);
  r[4] = _mm256_permute2f128_ps(u0, u4, 0x31);
  r[5] = _mm256_permute2f128_ps(u1, u5, 0x31);
  r[6] = _mm256_permute2f128_ps(u2, u6, 0x31);
  r[7] = _mm256_permute2f128_ps(u3, u7, 0x31);
}

// Lanes with eight lanes a register: as Lanes, lane c of 8 x G, |warm| and
// C multiples of 8, the bars transposed in and out eight by eight.
template <int G, class Step>
__attribute__((target("avx2"))) void Lanes8(const float* x,
                                            float* y,
                                            int64_t b,
                                            int64_t warm,
                                            int64_t C,
                                            float state,
                                            const Step& step,
                                            float* entry) {
  constexpr int L = 8 * G;
  constexpr int64_t T = 32;
  alignas(32) float tile[T * L];
  __m256 st[G];
  for (int g = 0; g < G; ++g) {
    alignas(32) float guess[8];
    for (int j = 0; j < 8; ++j) {
      const int c = 8 * g + j;
      const float v = x[b + c * C];
      guess[j] = (c > 0 && IsValid(v) && std::isfinite(v)) ? v : state;
    }
    st[g] = _mm256_load_ps(guess);
  }
  auto run = [&](int64_t t0, int64_t count, bool all) __attribute__((target("avx2"))) {
    if (t0 + T < warm + C) {
      for (int c = 0; c < L; ++c) {
        const int64_t next = b + c * C + t0 + T;
        for (int64_t o = 0; o < T && t0 + T + o < warm + C; o += 16) {
          _mm_prefetch(reinterpret_cast<const char*>(x + next + o), _MM_HINT_T0);
          if (all)
            _mm_prefetch(reinterpret_cast<const char*>(y + next + o), _MM_HINT_T0);
        }
      }
    }
    for (int g = 0; g < G; ++g) {
      const float* p = x + b + t0 + 8 * g * C;
      for (int64_t t = 0; t < count; t += 8) {
        __m256 r[8];
        for (int j = 0; j < 8; ++j)
          r[j] = _mm256_loadu_ps(p + t + j * C);
        Transpose8(r);
        float* q = tile + t * L + 8 * g;
        for (int j = 0; j < 8; ++j)
          _mm256_store_ps(q + j * L, r[j]);
      }
    }
    for (int64_t t = 0; t < count; ++t) {
      float* row = tile + t * L;
#pragma GCC unroll 8
      for (int g = 0; g < G; ++g) {
        st[g] = step(st[g], _mm256_load_ps(row + 8 * g));
        _mm256_store_ps(row + 8 * g, st[g]);
      }
    }
    if (!all) {
      for (int64_t t = 0; t < count; ++t)
        y[b + t0 + t] = tile[t * L];
      return;
    }
    for (int g = 0; g < G; ++g) {
      float* p = y + b + t0 + 8 * g * C;
      for (int64_t t = 0; t < count; t += 8) {
        __m256 r[8];
        const float* q = tile + t * L + 8 * g;
        for (int j = 0; j < 8; ++j)
          r[j] = _mm256_load_ps(q + j * L);
        Transpose8(r);
        for (int j = 0; j < 8; ++j)
          _mm256_storeu_ps(p + t + j * C, r[j]);
      }
    }
  };
  for (int64_t t0 = 0; t0 < warm; t0 += T)
    run(t0, std::min(T, warm - t0), false);
  for (int g = 0; g < G; ++g)
    _mm256_storeu_ps(entry + 8 * g, st[g]);
  for (int64_t t0 = warm; t0 < warm + C; t0 += T)
    run(t0, std::min(T, warm + C - t0), true);
}

}  // namespace recurrence_detail

#endif  // __x86_64__

// y[k] = state = step(state, x[k]) for k in [begin, end), |state| being the
// value before |begin|: the same bits as that loop. |step| maps (float,
// float) to float and (__m128, __m128) to __m128 with the same operations
// lane by lane; |factor| is the factor by which a step scales the difference
// of two states (a factor of 1 or more, or NaN, runs the loop in bar order,
// as do stretches too short for the lanes).
// Lanes' entry states checked against the true values: lane 0 started from
// the true state; each later lane's entry state is checked against the true
// value before its stretch, which the stretch before has just settled, and
// where they differ the stretch is recomputed in bar order until a value
// equals the lane's.
template <class Step>
void SettleLanes(const float* x,
                 float* y,
                 int64_t first,
                 int lanes,
                 int64_t C,
                 const float* entry,
                 const Step& step) {
  for (int c = 1; c < lanes; ++c) {
    const int64_t from = first + c * C;
    float v = y[from - 1];
    if (std::bit_cast<uint32_t>(v) == std::bit_cast<uint32_t>(entry[c]))
      continue;
    for (int64_t l = from; l < from + C; ++l) {
      v = step(v, x[l]);
      if (std::bit_cast<uint32_t>(v) == std::bit_cast<uint32_t>(y[l]))
        break;
      y[l] = v;
    }
  }
}

// One stretch of bars from |begin| through lanes: returns the first bar not
// done (|begin| when the stretch is too short for them).
template <class Step>
int64_t RunLanes(const float* x,
                 float* y,
                 int64_t begin,
                 int64_t end,
                 float state,
                 double factor,
                 const Step& step) {
  const int64_t bars = end - begin;
  int64_t warm = bars >= kLaneMinBars ? WarmUpBars(factor) : 0;
  if (warm == 0 || bars <= warm)
    return begin;
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) {
    // 32 lanes, or 16 or 8 on a stretch too short for more as long as the
    // warm-up.
    warm = (warm + 7) & ~int64_t{7};
    for (int groups = 4; groups >= 1; groups /= 2) {
      const int64_t C = ((bars - warm) / (8 * groups)) & ~int64_t{7};
      if (C < std::max<int64_t>(warm, 16))
        continue;
      float entry[32];
      if (groups == 4)
        recurrence_detail::Lanes8<4>(x, y, begin, warm, C, state, step, entry);
      else if (groups == 2)
        recurrence_detail::Lanes8<2>(x, y, begin, warm, C, state, step, entry);
      else
        recurrence_detail::Lanes8<1>(x, y, begin, warm, C, state, step, entry);
      SettleLanes(x, y, begin + warm, 8 * groups, C, entry, step);
      return begin + warm + 8 * groups * C;
    }
    return begin;
  }
#endif
#if defined(__SSE2__)
  // 16 lanes, or 8 on a stretch too short for 16 as long as the warm-up.
  for (int groups = 4; groups >= 2; groups /= 2) {
    const int64_t C = ((bars - warm) / (4 * groups)) & ~int64_t{3};
    if (C < std::max<int64_t>(warm, 16))
      continue;
    float entry[16];
    if (groups == 4)
      recurrence_detail::Lanes<4>(x, y, begin, warm, C, state, step, entry);
    else
      recurrence_detail::Lanes<2>(x, y, begin, warm, C, state, step, entry);
    SettleLanes(x, y, begin + warm, 4 * groups, C, entry, step);
    return begin + warm + 4 * groups * C;
  }
#endif
  return begin;
}

// y[k] = state = step(state, x[k]) for k in [begin, end), |state| being the
// value before |begin|: the same bits as that loop. |step| maps (float,
// float) to float, (__m128, __m128) to __m128 and (__m256, __m256) to
// __m256 with the same operations lane by lane; |factor| is the factor by
// which a step scales the difference of two states (a factor of 1 or more,
// or NaN, runs the loop in bar order, as do stretches too short for the
// lanes). A long series goes through the lanes a stretch of kLaneCacheBars
// bars (or more, for a long warm-up) after another, so that each stretch's
// reads and writes stay in the cache; each stretch starts from the true
// state the one before settled.
template <class Step>
void RunRecurrence(const float* x,
                   float* y,
                   int64_t begin,
                   int64_t end,
                   float state,
                   double factor,
                   const Step& step) {
  int64_t k = begin;
  // Long enough that each lane's warm-up is at most an eighth of its bars.
  const int64_t stretch = std::max<int64_t>(kLaneCacheBars, 256 * WarmUpBars(factor));
  while (end - k >= kLaneMinBars) {
    const int64_t stop = end - k <= 2 * stretch ? end : k + stretch;
    // The lanes read the stretch at many places at once: one read of it in
    // bar order first brings it into the cache faster than they would.
    uint32_t touched = 0;
    for (int64_t l = k; l < stop; l += 16)
      touched ^= std::bit_cast<uint32_t>(x[l]);
    asm volatile("" : : "r"(touched));
    const int64_t done = RunLanes(x, y, k, stop, state, factor, step);
    if (done == k)
      break;
    k = done;
    state = y[k - 1];
    // The few bars the lanes left of this stretch, in bar order.
    for (; k < stop; ++k) {
      state = step(state, x[k]);
      y[k] = state;
    }
  }
  for (; k < end; ++k) {
    state = step(state, x[k]);
    y[k] = state;
  }
}

}  // namespace extcalc

#endif  // CALC_PLUGIN_INTERNAL_RECURRENCE_H_
