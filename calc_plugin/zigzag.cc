// Zigzag line and its turning points: ZIG, PEAK, PEAKBARS, TROUGH and
// TROUGHBARS. The zigzag turns only after a move of at least N percent
// against the earlier extreme and joins the turning points by straight
// segments; the bar next to a segment's fixed end lies two steps of the
// slope away from it. ZIG ignores `computeAll`; the turning-point
// functions give the zigzag line itself in the single-bar mode. Only the
// copy of a bar field into the working series runs in parallel.

#include <cmath>
#include <cstdint>
#include <vector>

#include "calc_plugin/handlers.h"
#include "calc_plugin/internal/series.h"

namespace extcalc {
namespace {

// The rising segment from |s| to |e|: y[s] = v[s], and each later bar j a
// (j - s + 1) / (e - s + 1) part of the way to v[e].
void RisingSegment(const std::vector<float>& v, int64_t s, int64_t e, float* y) {
  const float span = static_cast<float>(e - s + 1);
  y[s] = v[s];
  for (int64_t j = s + 1; j <= e; ++j)
    y[j] = v[s] + static_cast<float>(j - s + 1) * (v[e] - v[s]) / span;
}

// The falling segment: y[e] = v[e], each earlier bar measured from e.
void FallingSegment(const std::vector<float>& v, int64_t s, int64_t e, float* y) {
  const float span = static_cast<float>(e - s + 1);
  y[e] = v[e];
  for (int64_t j = s; j < e; ++j)
    y[j] = v[e] + static_cast<float>(e - j + 1) * (v[s] - v[e]) / span;
}

// The zigzag of K with threshold N into y[0 .. count - 1]; every bar is 0
// before the first valid one (all of them when none is).
void Zigzag(const ICalcKernel* kernel,
            const float* k_arg,
            const float* n_arg,
            int64_t count,
            float* y) {
  for (int64_t i = 0; i < count; ++i)
    y[i] = 0.0f;
  const int64_t n = TruncInt(n_arg[count - 1]);
  if (n < 1)
    return;
  std::vector<float> v(static_cast<size_t>(count));
  const int32_t field = TruncInt(k_arg[count - 1]);
  const BarRecord* bars = kernel->bars;
  if (field >= 0 && field <= 3) {
    if (bars == nullptr)
      return;
    ForBars(0, count, [&](int64_t i) {
      const BarRecord& b = bars[i];
      v[i] = field == 0 ? b.open : field == 1 ? b.high : field == 2 ? b.low : b.close;
    });
  } else {
    for (int64_t i = 0; i < count; ++i)
      v[i] = k_arg[i];
  }
  int64_t s = FirstValid(v.data(), count);
  if (s >= count)
    return;
  const float fn = static_cast<float>(n);
  // The pending extreme: +i a peak at bar i, -i a trough.
  int64_t d = s;
  int64_t walk = count;
  for (int64_t i = s + 1; i < count - 1; ++i) {
    if (std::fabs(v[i] - v[s]) * 100.0f >= fn * v[s]) {
      d = v[i] > v[s] ? i : -i;
      walk = i + 1;
      break;
    }
  }
  for (int64_t i = walk; i < count - 1; ++i) {
    const float h = v[i];
    if (h >= v[i - 1] && h >= v[i + 1]) {
      if (d < 0) {
        if ((h - v[-d]) * 100.0f >= fn * v[-d]) {
          FallingSegment(v, s, -d, y);
          s = -d;
          d = i;
        }
      } else if (h > v[d]) {
        d = i;
      }
    } else if (h <= v[i - 1] && h <= v[i + 1]) {
      if (d > 0) {
        if ((v[d] - h) * 100.0f >= fn * v[d]) {
          RisingSegment(v, s, d, y);
          s = d;
          d = -i;
        }
      } else if (h < v[-d]) {
        d = -i;
      }
    }
  }
  // The last two bars may become the final extreme.
  const int64_t z = count - 1;
  if ((d < 0 ? -d : d) >= count - 2) {
    if (d >= 0) {
      if (!(v[d] > v[z]))
        d = z;
    } else if (!(v[-d] < v[z])) {
      d = -z;
    }
  }
  if (d > 0)
    RisingSegment(v, s, d, y);
  else
    FallingSegment(v, s, -d, y);
  const int64_t e = d < 0 ? -d : d;
  if (e < z) {
    const float span = static_cast<float>(count - e);
    if (v[z] < v[e]) {
      y[z] = v[z];
      for (int64_t j = e; j < z; ++j)
        y[j] = v[z] + static_cast<float>(count - j) * (v[e] - v[z]) / span;
    } else {
      y[e] = v[e];
      for (int64_t j = e + 1; j <= z; ++j)
        y[j] = v[e] + static_cast<float>(j - e + 1) * (v[z] - v[e]) / span;
    }
  }
}

enum class Turn { kPeak, kTrough };

// PEAK, PEAKBARS, TROUGH and TROUGHBARS: from the first turning point of the
// zigzag on, the value of the M-th most recent one (or the bars since it);
// bars keep the zigzag value until M turning points exist. A turning point
// at bar 0 counts as none. At most barCount turning points are kept, which
// gives the same results for any larger M.
void* TurningPoints(ICalcKernel* kernel,
                    void* out,
                    void* const* args,
                    uint32_t argc,
                    Turn turn,
                    bool bars_since) {
  const SeriesCall<3> call = BeginCall<3>(kernel, out, args, argc);
  if (!call.ok())
    return out;
  const CallShape& s = call.shape;
  float* y = call.y;
  const float* k_arg = call.arg[0];
  const float* n_arg = call.arg[1];
  const float* m_arg = call.arg[2];
  const int64_t count = s.bars;
  int64_t m = TruncInt(m_arg[count - 1]);
  if (m > count)
    m = count;
  if (m < 1)
    return out;
  Zigzag(kernel, k_arg, n_arg, count, y);
  if (!s.all_bars)
    return out;
  const std::vector<float> z(y, y + count);
  // |away(a, b)|: the step from a to b moves away from a turning point
  // (down after a peak), |toward(a, b)| the step that leads to one.
  const bool peak = turn == Turn::kPeak;
  auto away = [&](float a, float b) { return peak ? a > b : a < b; };
  auto toward = [&](float a, float b) { return peak ? a < b : a > b; };
  int64_t i = 1;
  while (i < count && away(z[i - 1], z[i]))
    ++i;
  while (i < count && toward(z[i - 1], z[i]))
    ++i;
  std::vector<int64_t> turns{i - 1};  // oldest first
  auto mark = [&](int64_t b) {
    const int64_t size = static_cast<int64_t>(turns.size());
    const int64_t p = size >= m ? turns[size - m] : 0;
    if (p != 0)
      y[b] = bars_since ? static_cast<float>(b - p) : z[p];
  };
  bool turning = false;
  for (int64_t b = turns.front(); b < count - 1; ++b) {
    if (away(z[b], z[b + 1]) && turning) {
      turns.push_back(b);
      turning = false;
    } else if (peak ? z[b] <= z[b + 1] : z[b] >= z[b + 1]) {
      turning = true;
    }
    mark(b);
  }
  mark(count - 1);
  return out;
}

}  // namespace

namespace fn {

// ZIG(K, N): K 0 to 3 takes the open, high, low or close of the bars, any
// other K the K series itself; N is the turning threshold in percent.
void* ZIG(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  const SeriesCall<2> call = BeginCall<2>(kernel, out, args, argc);
  if (!call.ok())
    return out;
  const CallShape& s = call.shape;
  float* y = call.y;
  const float* k_arg = call.arg[0];
  const float* n_arg = call.arg[1];
  Zigzag(kernel, k_arg, n_arg, s.bars, y);
  return out;
}

void* PEAK(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  return TurningPoints(kernel, out, args, argc, Turn::kPeak, false);
}
void* PEAKBARS(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  return TurningPoints(kernel, out, args, argc, Turn::kPeak, true);
}
void* TROUGH(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  return TurningPoints(kernel, out, args, argc, Turn::kTrough, false);
}
void* TROUGHBARS(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  return TurningPoints(kernel, out, args, argc, Turn::kTrough, true);
}

}  // namespace fn
}  // namespace extcalc
