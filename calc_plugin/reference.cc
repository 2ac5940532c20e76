// Reference, window and logic functions: REF, SUM, SUMBARS, COUNT, HHV, LLV,
// HHVBARS, LLVBARS, BARSCOUNT, CURRBARSCOUNT, BARSLAST, BARSSINCE, BACKSET,
// CROSS, LONGCROSS, IFF, IFN, MAX, MIN, SGN and REVERSE.
//
// The per-bar loops of CROSS, IFF, IFN, MAX, MIN and SGN run in parallel;
// every other loop runs on the calling thread in bar order.

#include <algorithm>
#include <memory>
#include <vector>

#include "calc_plugin/handlers.h"
#include "calc_plugin/internal/recurrence.h"
#include "calc_plugin/internal/series.h"

namespace extcalc::fn {
namespace {

// The series handler's common start: output, leading argument and bars.
struct Series {
  float* y = nullptr;
  int64_t n = 0;
  CallShape shape;
  bool ok() const { return y != nullptr && n > 0; }
};

Series Begin(ICalcKernel* kernel, void* out) {
  Series s;
  s.shape = ShapeOf(kernel);
  s.y = static_cast<float*>(out);
  s.n = s.shape.bars;
  return s;
}

constexpr float kSumBarsMarker = 99999.0f;

// HHV and LLV over a window of one length W (from bar i at most W bars
// ending at the bar) and X without NaN: the block method of van Herk and
// Gil-Werman, three passes without branches over blocks of W bars from bar
// i. The prefix extremes of the blocks go into the output, the suffix
// extremes of one block at a time into a buffer, and the window from st to
// st + W - 1 joins the suffix at st with the prefix at its end. |better|
// keeps the earlier bar on ties, as the scan does, so the result is the same
// bit for bit. |xs| and |ys| start at bar i; |width| is at most |len|.
template <class Better>
void BlockExtremes(const float* xs, float* ys, int64_t len, int64_t width, Better better) {
  // |earlier| stays unless |later| is better.
  auto pick = [&](float earlier, float later) { return better(later, earlier) ? later : earlier; };
  for (int64_t b = 0; b < len; b += width) {
    const int64_t end = std::min(len, b + width);
    ys[b] = xs[b];
    for (int64_t e = b + 1; e < end; ++e)
      ys[e] = pick(ys[e - 1], xs[e]);
  }
  if (width >= len)
    return;
  std::unique_ptr<float[]> suffix(new float[static_cast<size_t>(width)]);
  for (int64_t b = 0; b + width - 1 < len; b += width) {
    const int64_t end = std::min(len, b + width);
    // sf[e] is the suffix extreme from bar b + e of the block.
    float* sf = suffix.get();
    sf[end - 1 - b] = xs[end - 1];
    for (int64_t e = end - 1 - b; e > 0; --e)
      sf[e - 1] = pick(xs[b + e - 1], sf[e]);
    // Windows starting in this block end at its last bar (the block itself)
    // or in the next block, whose prefix extremes are still in the output.
    const int64_t last_start = std::min(end, len - width + 1);
    for (int64_t st = b; st < last_start; ++st)
      ys[st + width - 1] = pick(sf[st - b], ys[st + width - 1]);
  }
}

// The width of HHV's and LLV's window when N is the same word at every bar
// from |i| and a whole number of at least 1: the window at j is then
// [max(i, j - N + 1), j] (at most |len| bars). 0 otherwise.
int64_t WholeWidth(const float* np, int64_t i, int64_t n) {
  const float w = np[i];
  if (!(w >= 1.0f) || w != std::trunc(w) ||
      FirstOtherWord(np, i, n, std::bit_cast<uint32_t>(w)) < n)
    return 0;
  return w < static_cast<float>(n - i) ? static_cast<int64_t>(w) : n - i;
}

// HHV and LLV: the extreme of the window [max(i, j - N[j] + 1), j] at every
// bar from the first valid one; all bars up to j when N[j] is below 1 or
// exceeds j + 1.9. |better(a, b)| says a replaces b. Values compare as
// floats, the earliest of equal extremes winning.
template <class Better>
void* Extreme(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc, Better better) {
  Series s = Begin(kernel, out);
  const float* x = SeriesArg(args, argc, 0);
  const float* np = SeriesArg(args, argc, 1);
  if (!s.ok() || x == nullptr || np == nullptr || !s.shape.all_bars)
    return out;
  const int64_t n = s.n;
  const int64_t i = FirstValid(x, n);
  if (i >= n)
    return out;
  bool has_nan = false;
  for (int64_t j = i; j < n; ++j)
    has_nan |= std::isnan(x[j]);
  if (const int64_t width = WholeWidth(np, i, n); width > 0 && !has_nan) {
    BlockExtremes(x + i, s.y + i, n - i, width, better);
    return out;
  }
  std::vector<int64_t> start(static_cast<size_t>(n - i));
  bool monotonic = true;
  for (int64_t j = i; j < n; ++j) {
    const float w = np[j];
    int64_t lo = i;
    if (!(w < 1.0f || static_cast<double>(w) - static_cast<double>(j) > 1.9))
      lo = std::max<int64_t>(i, TruncInt(static_cast<double>(j) - w + 1.0));
    start[j - i] = lo;
    if (j > i && lo < start[j - i - 1])
      monotonic = false;
  }
  s.y[i] = x[i];
  // A window of one length W throughout (as N = 20.5 gives): the blocks.
  const int64_t w = n - start[n - 1 - i];
  bool constant = !has_nan && w >= 1;
  for (int64_t j = i; constant && j < n; ++j)
    constant = start[j - i] == std::max(i, j - w + 1);
  if (constant) {
    BlockExtremes(x + i, s.y + i, n - i, w, better);
    return out;
  }
  if (monotonic && !has_nan) {
    // Candidates in window order, each worse than the one before it; every
    // bar is pushed once, so a plain array holds them.
    std::vector<int64_t> window(static_cast<size_t>(n - i));
    size_t head = 0, tail = 0;
    window[tail++] = i;
    for (int64_t j = i + 1; j < n; ++j) {
      while (tail > head && better(x[j], x[window[tail - 1]]))
        --tail;
      window[tail++] = j;
      while (window[head] < start[j - i])
        ++head;
      s.y[j] = x[window[head]];
    }
    return out;
  }
  for (int64_t j = i + 1; j < n; ++j) {
    const int64_t lo = start[j - i];
    float best = x[lo];
    for (int64_t l = lo + 1; l <= j; ++l)
      if (better(x[l], best))
        best = x[l];
    s.y[j] = best;
  }
  return out;
}

// HHVBARS and LLVBARS: bars since the extreme of the last P bars, the later
// bar winning ties. |at_least(a, b)| is a >= b (or a <= b).
template <class AtLeast>
void* ExtremeBars(ICalcKernel* kernel,
                  void* out,
                  void* const* args,
                  uint32_t argc,
                  AtLeast at_least) {
  Series s = Begin(kernel, out);
  const float* x = SeriesArg(args, argc, 0);
  const float* np = SeriesArg(args, argc, 1);
  if (!s.ok() || x == nullptr || np == nullptr || !s.shape.all_bars)
    return out;
  const int64_t n = s.n;
  int64_t p = TruncInt(np[n - 1]);
  if (p < 1)
    p = n;
  const int64_t a0 = FirstValid(x, n);
  if (a0 >= n)
    return out;
  int64_t a = a0;
  // The warm-up, written only when the window is every bar.
  const int64_t warm_end = std::min(a0 + p - 2, n - 1);
  for (int64_t i = a0 + 1; i <= warm_end; ++i) {
    if (at_least(x[i], x[a]))
      a = i;
    if (p == n)
      s.y[i] = static_cast<float>(i - a);
  }
  for (int64_t i = a0 + p - 1; i < n; ++i) {
    if (i - a < p) {
      if (at_least(x[i], x[a]))
        a = i;
    } else {
      a = i - p + 1;
      for (int64_t l = a + 1; l <= i; ++l)
        if (at_least(x[l], x[a]))
          a = l;
    }
    s.y[i] = static_cast<float>(i - a);
  }
  return out;
}

// The parallel element-wise loop of CROSS' neighbours: from |first| to the
// last bar in the all-bars mode, the current bar alone (when |valid_at| says
// so) in the single-bar mode.
template <class Value, class ValidAt>
void* Elementwise(const Series& s, int64_t first, ValidAt valid_at, Value value) {
  if (!s.shape.all_bars) {
    const int64_t k = s.shape.current;
    if (k >= 0 && valid_at(k))
      s.y[k] = value(k);
    return s.y;
  }
  ForBars(first, s.n, [&](int64_t k) { s.y[k] = value(k); });
  return s.y;
}

// IFF and IFN: |if_zero| picks B (IFF) or A (IFN) when X is exactly 0.0.
void* Choose(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc, bool iff) {
  Series s = Begin(kernel, out);
  const float* x = SeriesArg(args, argc, 0);
  const float* a = SeriesArg(args, argc, 1);
  const float* b = SeriesArg(args, argc, 2);
  if (!s.ok() || x == nullptr || a == nullptr || b == nullptr)
    return out;
  Elementwise(
      s, FirstValid(x, s.n), [&](int64_t k) { return IsValid(x[k]); },
      [&](int64_t k) { return (x[k] == 0.0f) == iff ? b[k] : a[k]; });
  return out;
}

// MAX and MIN: |pick_a(a, b)| says the result is A.
template <class PickA>
void* Pick(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc, PickA pick_a) {
  Series s = Begin(kernel, out);
  const float* a = SeriesArg(args, argc, 0);
  const float* b = SeriesArg(args, argc, 1);
  if (!s.ok() || a == nullptr || b == nullptr)
    return out;
  Elementwise(
      s, FirstValidBoth(a, b, s.n), [&](int64_t k) { return IsValid(a[k]); },
      [&](int64_t k) { return pick_a(a[k], b[k]) ? a[k] : b[k]; });
  return out;
}

}  // namespace

// REF(X, A): X of A bars ago; while fewer than A bars precede, the previous
// output repeats (X itself at bar 0).
void* REF(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  Series s = Begin(kernel, out);
  const float* x = SeriesArg(args, argc, 0);
  const float* a = SeriesArg(args, argc, 1);
  if (!s.ok() || x == nullptr || a == nullptr || !s.shape.all_bars)
    return out;
  for (int64_t k = FirstValidBoth(x, a, s.n); k < s.n; ++k) {
    const int64_t back = TruncInt(a[k]);
    if (back <= 0)
      s.y[k] = x[k];
    else if (k >= back)
      s.y[k] = x[k - back];
    else
      s.y[k] = k == 0 ? x[0] : s.y[k - 1];
  }
  return out;
}

// SUM(X, N): the sum of the last N bars (every bar so far when N is 0 or
// less or above the bar count), N read at the last bar.
void* SUM(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  Series s = Begin(kernel, out);
  const float* x = SeriesArg(args, argc, 0);
  const float* np = SeriesArg(args, argc, 1);
  if (!s.ok() || x == nullptr || np == nullptr || !s.shape.all_bars)
    return out;
  const int64_t n = s.n;
  int64_t len = TruncInt(np[n - 1]);
  if (len <= 0 || len > n)
    len = n;
  const int64_t i = FirstValid(x, n);
  if (len == 1) {
    for (int64_t k = i; k < n; ++k)
      s.y[k] = x[k];
    return out;
  }
  // The sum is carried in double and rounded to a float only where it is
  // written: a float sum carried from bar to bar drifts from the window's.
  double sum = 0.0;
  for (int64_t k = i; k < n; ++k) {
    sum += x[k];
    if (k - i >= len)
      sum -= x[k - len];
    s.y[k] = static_cast<float>(sum);
  }
  return out;
}

// SUMBARS(X, A): how many bars back the sum of X first reaches A. The marker
// 99999 stands for "not reached before the first valid bar"; it becomes
// NO_VALUE at that bar and repeats the previous output after it.
void* SUMBARS(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  Series s = Begin(kernel, out);
  const float* x = SeriesArg(args, argc, 0);
  const float* a = SeriesArg(args, argc, 1);
  if (!s.ok() || x == nullptr || a == nullptr || !s.shape.all_bars)
    return out;
  const int64_t n = s.n;
  const int64_t k0 = FirstValid(x, n);
  if (k0 >= n)
    return out;
  for (int64_t i = n - 1; i >= k0; --i) {
    const float want = a[i];
    if (!(want > 0.0f)) {
      s.y[i] = 0.0f;
      continue;
    }
    float sum = 0.0f;
    int64_t l = i;
    while (l >= k0 && sum < want)
      sum += x[l--];
    const bool reached = !(sum < want);
    s.y[i] = (!reached || l + 1 == k0) ? kSumBarsMarker : static_cast<float>(i - l);
  }
  auto is_marker = [](float v) { return std::fabs(v - kSumBarsMarker) < 0.0001; };
  if (is_marker(s.y[k0]))
    s.y[k0] = kNoValue;
  for (int64_t i = k0 + 1; i < n; ++i)
    if (is_marker(s.y[i]))
      s.y[i] = s.y[i - 1];
  return out;
}

// COUNT(X, N), also Count: how many of the last N bars have X true (its
// absolute value above 0.00001), N read at every bar. All bars whatever
// computeAll says.
void* COUNT(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  Series s = Begin(kernel, out);
  const float* x = SeriesArg(args, argc, 0);
  const float* np = SeriesArg(args, argc, 1);
  if (!s.ok() || x == nullptr || np == nullptr)
    return out;
  const int64_t n = s.n;
  const int64_t i = FirstValid(x, n);
  if (i >= n)
    return out;
  std::fill(s.y, s.y + n, 0.0f);
  // trues[l - i] counts the true bars in [i, l).
  std::vector<int32_t> trues(static_cast<size_t>(n - i + 1), 0);
  for (int64_t l = i; l < n; ++l)
    trues[l - i + 1] = trues[l - i] + (std::fabs(x[l]) > 0.00001 ? 1 : 0);
  uint32_t n_bits = ~std::bit_cast<uint32_t>(np[i]);
  int64_t len = n;
  for (int64_t j = i; j < n; ++j) {
    if (IsNoValue(x[j]))
      continue;
    const uint32_t bits = std::bit_cast<uint32_t>(np[j]);
    if (bits != n_bits) {
      n_bits = bits;
      len = (IsValid(np[j]) && np[j] >= 0.00001) ? TruncInt(np[j]) : n;
    }
    const int64_t lo = std::max(i, j - len + 1);
    if (lo <= j)
      s.y[j] = static_cast<float>(trues[j - i + 1] - trues[lo - i]);
  }
  return out;
}

void* HHV(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  return Extreme(kernel, out, args, argc, [](float a, float b) { return a > b; });
}
void* LLV(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  return Extreme(kernel, out, args, argc, [](float a, float b) { return a < b; });
}
void* HHVBARS(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  return ExtremeBars(kernel, out, args, argc, [](float a, float b) { return a >= b; });
}
void* LLVBARS(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  return ExtremeBars(kernel, out, args, argc, [](float a, float b) { return a <= b; });
}

// BARSCOUNT(X): bars since the first valid bar.
void* BARSCOUNT(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  Series s = Begin(kernel, out);
  const float* x = SeriesArg(args, argc, 0);
  if (!s.ok() || x == nullptr || !s.shape.all_bars)
    return out;
  const int64_t i = FirstValid(x, s.n);
  for (int64_t k = i; k < s.n; ++k)
    s.y[k] = static_cast<float>(k - i);
  return out;
}

// CURRBARSCOUNT: 1 at the last bar, barCount at bar 0. X is not read.
void* CURRBARSCOUNT(ICalcKernel* kernel, void* out, void* const*, uint32_t) {
  Series s = Begin(kernel, out);
  if (!s.ok() || !s.shape.all_bars)
    return out;
  for (int64_t k = 0; k < s.n; ++k)
    s.y[k] = static_cast<float>(s.n - k);
  return out;
}

// BARSLAST(X): bars since X was last true, from the first bar it is.
void* BARSLAST(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  Series s = Begin(kernel, out);
  const float* x = SeriesArg(args, argc, 0);
  if (!s.ok() || x == nullptr || !s.shape.all_bars)
    return out;
  int64_t k = 0;
  while (k < s.n && (IsNoValue(x[k]) || x[k] == 0.0f))
    ++k;
  int64_t since = 0;
  for (; k < s.n; ++k) {
    if (IsTrue(x[k]))
      since = 0;
    s.y[k] = static_cast<float>(since);
    ++since;
  }
  return out;
}

// BARSSINCE(X): bars since X was first true.
void* BARSSINCE(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  Series s = Begin(kernel, out);
  const float* x = SeriesArg(args, argc, 0);
  if (!s.ok() || x == nullptr || !s.shape.all_bars)
    return out;
  int64_t first = 0;
  while (first < s.n && (IsNoValue(x[first]) || x[first] == 0.0f))
    ++first;
  for (int64_t k = first; k < s.n; ++k)
    s.y[k] = static_cast<float>(k - first);
  return out;
}

// BACKSET(X, N): each bar with X true sets itself and the N - 1 bars before
// it to 1; the rest from the first valid bar are 0. All bars whatever
// computeAll says.
void* BACKSET(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  Series s = Begin(kernel, out);
  const float* x = SeriesArg(args, argc, 0);
  const float* np = SeriesArg(args, argc, 1);
  if (!s.ok() || x == nullptr || np == nullptr)
    return out;
  const int64_t n = s.n;
  const int64_t i = FirstValid(x, n);
  if (i >= n)
    return out;
  std::fill(s.y + i, s.y + n, 0.0f);
  int64_t c = TruncInt(np[n - 1]);
  if (c <= 0)
    c = 1;
  c = std::min(c, n - i);
  int64_t set_to = i - 1;  // the highest bar set to 1 so far
  for (int64_t j = i; j < n; ++j) {
    if (!IsTrue(x[j]))
      continue;
    for (int64_t l = std::max({i, j - c + 1, set_to + 1}); l <= j; ++l)
      s.y[l] = 1.0f;
    set_to = j;
  }
  return out;
}

// CROSS(A, B): 1 where A has just risen above B (looking past one bar of
// equality), else 0; from the bar after the first valid one.
void* CROSS(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  Series s = Begin(kernel, out);
  const float* a = SeriesArg(args, argc, 0);
  const float* b = SeriesArg(args, argc, 1);
  if (!s.ok() || a == nullptr || b == nullptr || !s.shape.all_bars)
    return out;
  const int64_t i = FirstValidBoth(a, b, s.n);
  ForBars(i + 1, s.n, [&](int64_t l) {
    // Without branches: the data decide each term, so branches would
    // mispredict at every crossing.
    const bool above = a[l] - b[l] >= 0.000001;
    const bool was_below = b[l - 1] - a[l - 1] >= 0.000001;
    const bool was_equal = a[l - 1] == b[l - 1] && l > i + 1;
    const bool below_before = was_equal && b[l - 2] - a[l - 2] >= 0.000001;
    s.y[l] = static_cast<float>(above & (was_below | below_before));
  });
  return out;
}

// LONGCROSS(A, B, N): 1 where A stops being below B after a run of at least
// three bars. N is not read. All bars whatever computeAll says.
void* LONGCROSS(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  Series s = Begin(kernel, out);
  const float* a = SeriesArg(args, argc, 0);
  const float* b = SeriesArg(args, argc, 1);
  if (!s.ok() || a == nullptr || b == nullptr)
    return out;
  s.y[0] = 0.0f;
  int64_t run = 0;
  for (int64_t l = 1; l < s.n; ++l) {
    s.y[l] = 0.0f;
    if (a[l] < b[l]) {
      ++run;
    } else {
      if (run >= 3)
        s.y[l] = 1.0f;
      run = 0;
    }
  }
  return out;
}

void* IFF(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  return Choose(kernel, out, args, argc, true);
}
void* IFN(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  return Choose(kernel, out, args, argc, false);
}
void* MAX(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  return Pick(kernel, out, args, argc, [](float a, float b) { return a > b; });
}
void* MIN(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  return Pick(kernel, out, args, argc, [](float a, float b) { return a < b; });
}

// SGN(X): 1, -1 or 0 (NaN gives 0) from the first valid bar.
void* SGN(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  Series s = Begin(kernel, out);
  const float* x = SeriesArg(args, argc, 0);
  if (!s.ok() || x == nullptr)
    return out;
  Elementwise(
      s, FirstValid(x, s.n), [&](int64_t k) { return IsValid(x[k]); },
      [&](int64_t k) { return x[k] > 0.0f ? 1.0f : (x[k] < 0.0f ? -1.0f : 0.0f); });
  return out;
}

// REVERSE(X): 0 - X at every bar whose X is valid; a sequential loop.
void* REVERSE(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  Series s = Begin(kernel, out);
  const float* x = SeriesArg(args, argc, 0);
  if (!s.ok() || x == nullptr)
    return out;
  if (!s.shape.all_bars) {
    const int64_t k = s.shape.current;
    if (k >= 0 && IsValid(x[k]))
      s.y[k] = 0.0f - x[k];
    return out;
  }
  for (int64_t k = 0; k < s.n; ++k)
    if (IsValid(x[k]))
      s.y[k] = 0.0f - x[k];
  return out;
}

}  // namespace extcalc::fn
