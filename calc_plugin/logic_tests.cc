// Logical run, window and range tests: UPNDAY, DOWNNDAY, NDAY, EVERY, LAST,
// EXIST, RANGE and BETWEEN. Every value written is 1 or 0 (EXIST also
// writes NO_VALUE). NDAY, EVERY, LAST and EXIST's single-bar mode find
// their first usable bar from `currentBar`, in the all-bars mode too, and
// write nothing when it names no bar. BETWEEN's all-bars loop runs in
// parallel; every other loop runs on the calling thread.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "calc_plugin/handlers.h"
#include "calc_plugin/internal/series.h"

namespace extcalc {
namespace {

// X holds: it differs from 0 (NaN and NO_VALUE hold).
bool Holds(float v) {
  return !(v == 0.0f);
}

// The first bar in [from, to) at which |usable| holds, else |none|.
template <class Usable>
int64_t FirstUsable(int64_t from, int64_t to, int64_t none, Usable usable) {
  for (int64_t i = from; i < to; ++i)
    if (usable(i))
      return i;
  return none;
}

// The scan start of the window tests: c - n + 1 when n < c + 1, else 0.
int64_t ScanStart(int64_t c, int64_t n) {
  return n < c + 1 ? c - n + 1 : 0;
}

// UPNDAY and DOWNNDAY: 1 on each bar that ends a run of M rises (falls),
// from the first valid bar; always all bars.
template <class Step>
void* Runs(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc, Step step) {
  const SeriesCall<2> call = BeginCall<2>(kernel, out, args, argc);
  if (!call.ok())
    return out;
  float* y = call.y;
  const float* x = call.arg[0];
  const float* mp = call.arg[1];
  const int64_t n = call.shape.bars;
  const int64_t m = TruncInt(mp[n - 1]);
  const int64_t first = FirstValid(x, n);
  if (m < 1 || first + m > n)
    return out;
  std::fill(y + first + m - 1, y + n, 0.0f);
  int64_t run = 0;
  for (int64_t j = first + 1; j < n; ++j) {
    run = step(x[j], x[j - 1]) ? run + 1 : 0;
    if (run == m) {
      y[j] = 1.0f;
      run = m - 1;
    }
  }
  return out;
}

// NDAY and EVERY: 1 where |passes| held on every bar of the window of N bars
// ending at the bar (bars 0 to j while fewer exist). |usable| tells the bars
// from which the window test may start.
template <class Usable, class Passes>
void* EveryInWindow(ICalcKernel* kernel, void* out, int64_t n, Usable usable, Passes passes) {
  const CallShape s = ShapeOf(kernel);
  float* y = static_cast<float*>(out);
  const int64_t c = s.current;
  if (c < 0 || y == nullptr)
    return out;
  const int64_t first = FirstUsable(ScanStart(c, n), c, c, usable);
  if (n < 1 || first + n > s.bars)
    return out;
  std::fill(y + c, y + s.bars, 0.0f);
  if (!s.all_bars) {
    bool all = true;
    for (int64_t k = std::max<int64_t>(0, c - n + 1); k <= c && all; ++k)
      all = passes(k);
    y[c] = all ? 1.0f : 0.0f;
    return out;
  }
  // The passing run ending at each bar covers its window.
  int64_t run = 0;
  for (int64_t j = 0; j < s.bars; ++j) {
    run = passes(j) ? run + 1 : 0;
    y[j] = run >= std::min(n, j + 1) ? 1.0f : 0.0f;
  }
  return out;
}

// RANGE and BETWEEN: |test(a, b, c)| at the current bar, or at every bar
// from |first(b, c, n)| on (in parallel when |parallel|).
template <class Test, class First>
void* InRange(ICalcKernel* kernel,
              void* out,
              void* const* args,
              uint32_t argc,
              Test test,
              First first,
              bool parallel) {
  const SeriesCall<3> call = BeginCall<3>(kernel, out, args, argc);
  if (!call.ok())
    return out;
  const CallShape& s = call.shape;
  float* y = call.y;
  const float* a = call.arg[0];
  const float* b = call.arg[1];
  const float* c = call.arg[2];
  auto value = [&](int64_t i) { return test(a[i], b[i], c[i]) ? 1.0f : 0.0f; };
  if (!s.all_bars) {
    if (s.current >= 0)
      y[s.current] = value(s.current);
    return out;
  }
  const int64_t from = first(b, c, s.bars);
  if (parallel) {
    ForBars(from, s.bars, [&](int64_t i) { y[i] = value(i); });
  } else {
    for (int64_t i = from; i < s.bars; ++i)
      y[i] = value(i);
  }
  return out;
}

bool IsOne(float v) {
  return std::fabs(static_cast<double>(v - 1.0f)) < 0.000001;
}

}  // namespace

namespace fn {

void* UPNDAY(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  return Runs(kernel, out, args, argc, [](float now, float before) { return now > before; });
}
void* DOWNNDAY(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  return Runs(kernel, out, args, argc, [](float now, float before) { return now < before; });
}

// NDAY(X, Y, N): X above Y on N bars in a row.
void* NDAY(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  const SeriesCall<3> call = BeginCall<3>(kernel, out, args, argc);
  if (!call.ok())
    return out;
  const float* x = call.arg[0];
  const float* y = call.arg[1];
  const float* np = call.arg[2];
  return EveryInWindow(
      kernel, out, TruncInt(np[0]), [&](int64_t i) { return IsValid(x[i]) && IsValid(y[i]); },
      [&](int64_t i) { return x[i] > y[i]; });
}

// EVERY(X, N): X held, with a value, on each of the last N bars.
void* EVERY(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  const SeriesCall<2> call = BeginCall<2>(kernel, out, args, argc);
  if (!call.ok())
    return out;
  const float* x = call.arg[0];
  const float* np = call.arg[1];
  return EveryInWindow(
      kernel, out, TruncInt(np[0]), [&](int64_t i) { return IsValid(x[i]); },
      [&](int64_t i) { return IsValid(x[i]) && Holds(x[i]); });
}

// LAST(X, A, B): X equal to 1 from A bars ago to B bars ago. The newest B
// bars keep their values in the all-bars mode; a negative A or B writes
// nothing.
void* LAST(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  const SeriesCall<3> call = BeginCall<3>(kernel, out, args, argc);
  const CallShape& s = call.shape;
  const int64_t c = s.current;
  if (!call.ok() || c < 0)
    return out;
  float* y = call.y;
  const float* x = call.arg[0];
  const float* ap = call.arg[1];
  const float* bp = call.arg[2];
  const int64_t n = s.bars;
  const int64_t a = TruncInt(ap[0]);
  const int64_t b = TruncInt(bp[0]);
  if (a < 0 || b < 0)
    return out;
  const int64_t len = a > b ? a - b : b - a;
  const int64_t end = c - b + 1;
  const int64_t first =
      FirstUsable(ScanStart(c, a), end, end, [&](int64_t i) { return IsValid(x[i]); });
  if (len < 1 || first + len > n)
    return out;
  // ones[k]: the bars equal to 1 in a row ending at bar k.
  std::vector<int64_t> ones(static_cast<size_t>(n));
  for (int64_t k = 0; k < n; ++k)
    ones[k] = IsOne(x[k]) ? (k > 0 ? ones[k - 1] : 0) + 1 : 0;
  auto value = [&](int64_t t) {
    const int64_t lo = std::max<int64_t>(t - a, 0);
    const int64_t hi = std::max<int64_t>(t - b, 0);
    const int64_t run = hi >= lo ? std::min(ones[hi], hi - lo + 1) : 0;
    return run > len ? 1.0f : 0.0f;
  };
  if (!s.all_bars) {
    y[c] = value(c);
    return out;
  }
  if (b > n)
    return out;
  for (int64_t t = 0; t < n - b; ++t)
    y[t] = value(t);
  return out;
}

// EXIST(X, N): X held, with a value, on some bar of the last N bars (bar 0
// never counts); N is read at every bar. The single-bar mode tests X at
// the current bar only.
void* EXIST(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  const SeriesCall<2> call = BeginCall<2>(kernel, out, args, argc);
  if (!call.ok())
    return out;
  const CallShape& s = call.shape;
  float* y = call.y;
  const float* x = call.arg[0];
  const float* np = call.arg[1];
  const int64_t n = s.bars;
  if (s.all_bars) {
    std::fill(y, y + n, kNoValue);
    // held[k]: the bars below k whose X holds with a value.
    std::vector<int64_t> held(static_cast<size_t>(n + 1), 0);
    for (int64_t k = 0; k < n; ++k)
      held[k + 1] = held[k] + (IsValid(x[k]) && Holds(x[k]) ? 1 : 0);
    for (int64_t i = FirstValid(x, n); i < n; ++i) {
      if (IsNoValue(np[i]))
        continue;
      const int64_t lo = std::max<int64_t>(i - TruncInt(np[i]), 0) + 1;
      y[i] = lo <= i && held[i + 1] - held[lo] > 0 ? 1.0f : 0.0f;
    }
    return out;
  }
  const int64_t c = s.current;
  if (c < 0)
    return out;
  const int64_t m = TruncInt(np[0]);
  const int64_t first =
      FirstUsable(ScanStart(c, m), c, c, [&](int64_t i) { return IsValid(x[i]); });
  if (m >= 1 && first + m <= n)
    y[c] = Holds(x[c]) ? 1.0f : 0.0f;
  return out;
}

// RANGE(A, B, C): A strictly between B and C, from the first bar at which B
// or C has a value.
void* RANGE(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  return InRange(
      kernel, out, args, argc, [](float a, float b, float c) { return a > b && a < c; },
      [](const float* b, const float* c, int64_t n) {
        return FirstUsable(0, n, n, [&](int64_t i) { return IsValid(b[i]) || IsValid(c[i]); });
      },
      false);
}

// BETWEEN(A, B, C): A between B and C in either order, ends included; every
// bar in the all-bars mode (a parallel loop).
void* BETWEEN(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  return InRange(
      kernel, out, args, argc,
      [](float a, float b, float c) {
        const float hi = b > c ? b : c;
        const float lo = b < c ? b : c;
        return a <= hi && a >= lo;
      },
      [](const float*, const float*, int64_t) { return int64_t{0}; }, true);
}

}  // namespace fn
}  // namespace extcalc
