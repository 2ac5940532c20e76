// Parabolic stop and reverse: SAR, the stop line from the bars' highs and
// lows, and SARTURN, the bars where the close crosses it. The line carries
// its trend, extreme and acceleration factor from bar to bar and runs on
// the calling thread.

#include <cstdint>

#include "calc_plugin/handlers.h"
#include "calc_plugin/internal/series.h"

namespace extcalc {
namespace {

float Largest(float a, float b, float c) {
  float t = a;
  if (b > t)
    t = b;
  if (c > t)
    t = c;
  return t;
}

float Smallest(float a, float b, float c) {
  float t = a;
  if (b < t)
    t = b;
  if (c < t)
    t = c;
  return t;
}

// Writes the stop line of SAR(N, S, M) into the output (bar N - 1 alone in
// the single-bar mode). False when it writes nothing: N of barCount or more,
// or below 1 (bar N - 1 would not exist).
bool StopLine(const ICalcKernel* kernel, const SeriesCall<3>& call) {
  const CallShape& s = call.shape;
  const float* np = call.arg[0];
  const float* sp = call.arg[1];
  const float* mp = call.arg[2];
  float* y = call.y;
  const BarRecord* bars = kernel->bars;
  const int64_t count = s.bars;
  if (bars == nullptr)
    return false;
  const int64_t n = TruncInt(np[count - 1]);
  if (n >= count || n < 1)
    return false;
  const float step = sp[count - 1] / 100.0f;
  const float limit = mp[count - 1] / 100.0f;
  float lowest = bars[0].low;
  for (int64_t i = 1; i < n; ++i)
    if (bars[i].low < lowest)
      lowest = bars[i].low;
  y[n - 1] = lowest;
  if (!s.all_bars)
    return true;
  bool rising = true;
  float extreme = bars[0].high;
  float factor = step;
  auto grow = [&] {
    const float next = factor + step;
    factor = limit > next ? next : limit;
  };
  for (int64_t i = n; i < count; ++i) {
    const float p = y[i - 1];
    const BarRecord& b = bars[i];
    const BarRecord& before = bars[i - 1];
    if (rising) {
      if (b.low < p) {
        rising = false;
        factor = step;
        const float r = extreme + factor * (b.low - extreme);
        y[i] = Largest(r, b.high, before.high);
        extreme = b.low;
      } else {
        if (b.high > extreme) {
          extreme = b.high;
          grow();
        }
        y[i] = Smallest(p + factor * (extreme - p), b.low, before.low);
      }
    } else {
      if (b.high > p) {
        rising = true;
        factor = step;
        // Measured from the previous stop, not from the extreme.
        const float r = p + factor * (b.high - extreme);
        y[i] = Smallest(r, b.low, before.low);
        extreme = b.high;
      } else {
        if (b.low < extreme) {
          extreme = b.low;
          grow();
        }
        y[i] = Largest(p + factor * (extreme - p), b.high, before.high);
      }
    }
  }
  return true;
}

}  // namespace

namespace fn {

// SAR(N, S, M): period N, step S percent, limit M percent, each read at the
// last bar. Bars before N - 1 keep what the kernel put there.
void* SAR(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  const SeriesCall<3> call = BeginCall<3>(kernel, out, args, argc);
  if (call.ok())
    StopLine(kernel, call);
  return out;
}

// SARTURN(N, S, M): from bar 1 on, -1 where the close rises above the stop
// after the stop was above the price, 1 where the stop rises above the
// close after it was below, else 0; bar 0 keeps its stop value. The bars
// before N - 1 are tested against what the kernel put there.
void* SARTURN(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  const SeriesCall<3> call = BeginCall<3>(kernel, out, args, argc);
  if (!call.ok() || !StopLine(kernel, call))
    return out;
  const CallShape& s = call.shape;
  float* y = call.y;
  if (!s.all_bars || s.bars < 2)
    return out;
  const BarRecord* bars = kernel->bars;
  const int64_t first = FirstValid(y, s.bars);
  bool above = first < s.bars && y[first] > bars[first].close;
  for (int64_t j = 1; j < s.bars; ++j) {
    const float t = y[j];
    const float close = bars[j].close;
    if (close > t && above)
      y[j] = -1.0f;
    else if (t > close && !above)
      y[j] = 1.0f;
    else
      y[j] = 0.0f;
    above = t > close;
  }
  return out;
}

}  // namespace fn
}  // namespace extcalc
