// Window statistics and linear regression. DEVSQ, STD, STDP, VAR and VARP
// write one value, at `currentBar`, in both modes; in the all-bars mode the
// variance family sums every bar of the series, and it keeps the products
// of the window length the way the table gives them (16 bits for STD's
// n x (n - 1), 32 bits for the others). FORCAST and SLOPE write every bar
// from the first complete window on, whatever `computeAll` says. The
// deviation and variance family sums in double precision (the regression
// pair in single precision) and every loop runs on the calling thread. The
// calc kernel calls STD, STDP, VAR and VARP once per bar in the single-bar
// mode, so that a formula's STD(X, N) is a line.

#include <cmath>
#include <cstdint>

#include "calc_plugin/handlers.h"
#include "calc_plugin/internal/series.h"

namespace extcalc {
namespace {

enum class Deviation { kDevSq, kStd, kStdP, kVar, kVarP };

// The low 32 bits of |v| as a signed number.
int32_t Wrap32(int64_t v) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

int16_t Wrap16(int64_t v) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(v)));
}

void* DeviationAt(ICalcKernel* kernel,
                  void* out,
                  void* const* args,
                  uint32_t argc,
                  Deviation kind) {
  const SeriesCall<2> call = BeginCall<2>(kernel, out, args, argc);
  const CallShape& s = call.shape;
  const int64_t c = s.current;
  if (!call.ok() || c < 0)
    return out;
  float* y = call.y;
  const float* x = call.arg[0];
  const float* np = call.arg[1];
  const int64_t n = kind == Deviation::kStd ? Period16(np[0]) : TruncInt(np[0]);
  // The first valid bar of the window; with fewer than n bars before the
  // current one the window starts at bar n.
  const int64_t start = n < c + 1 ? c - n + 1 : n;
  const int64_t stop = kind == Deviation::kStd ? s.bars : c;
  int64_t first = start;
  while (first < stop && IsNoValue(x[first]))
    ++first;
  // The sums run in double and only the value written is a float: the
  // variance is a small difference of two large sums (n x S2 and S1^2 are
  // near 4e6 for 20 prices near 100, where a float's unit is 0.25).
  const double fn = static_cast<double>(n);
  float v;
  if (kind == Deviation::kDevSq) {
    double sum = 0.0;
    for (int64_t i = first; i < c; ++i)
      sum += x[i];
    const double mean = sum / fn;
    double dev;
    if (s.all_bars) {
      dev = 0.0;
      for (int64_t i = first; i < c; ++i)
        dev += (x[i] - mean) * (x[i] - mean);
    } else {
      dev = (x[c] - mean) * (x[c] - mean);
    }
    v = static_cast<float>(dev);
  } else {
    double s1 = 0.0;
    double s2 = 0.0;
    const int64_t lo = s.all_bars ? 0 : first;
    const int64_t hi = s.all_bars ? s.bars - 1 : c;
    for (int64_t i = lo; i <= hi; ++i) {
      const double xi = x[i];
      s1 += xi;
      s2 += xi * xi;
    }
    const double spread = fn * s2 - s1 * s1;
    switch (kind) {
      case Deviation::kStd:
        v = static_cast<float>(std::sqrt(spread / static_cast<double>(Wrap16(n * (n - 1)))));
        break;
      case Deviation::kStdP:
        v = static_cast<float>(std::sqrt(spread / static_cast<double>(Wrap32(n * n))));
        break;
      case Deviation::kVar:
        v = static_cast<float>(spread / static_cast<double>(Wrap32(n * (n - 1))));
        break;
      default:
        v = static_cast<float>(spread / static_cast<double>(Wrap32(n * n)));
        break;
    }
  }
  if (v != 0.0f)  // a NaN is written too
    y[c] = v;
  return out;
}

// FORCAST and SLOPE: the least-squares line through each window of the last
// N bars, positions 0 to N - 1 (FORCAST) or 1 to N (SLOPE), oldest first.
void* Regression(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc, bool forcast) {
  const SeriesCall<2> call = BeginCall<2>(kernel, out, args, argc);
  if (!call.ok())
    return out;
  const CallShape& s = call.shape;
  float* y = call.y;
  const float* x = call.arg[0];
  const float* np = call.arg[1];
  const int64_t count = s.bars;
  const int64_t n = TruncInt(np[count - 1]);
  if (n < 1 || n >= count)
    return out;
  const int64_t base = forcast ? 0 : 1;
  float sx = 0.0f;
  float sxx = 0.0f;
  for (int64_t p = base; p < base + n; ++p) {
    const float fp = static_cast<float>(p);
    sx += fp;
    sxx += fp * fp;
  }
  const float fn = static_cast<float>(n);
  const float mx = sx / fn;
  const float spread = sxx - fn * (mx * mx);
  for (int64_t j = FirstValid(x, count) + n - 1; j < count; ++j) {
    float sy = 0.0f;
    float sxy = 0.0f;
    const int64_t lo = j - n + 1;
    for (int64_t i = lo; i <= j; ++i) {
      sy += x[i];
      sxy += static_cast<float>(base + (i - lo)) * x[i];
    }
    const float my = sy / fn;
    const float slope = (sxy - mx * my * fn) / spread;
    y[j] = forcast ? my + slope * mx : slope;
  }
  return out;
}

}  // namespace

namespace fn {

void* DEVSQ(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  return DeviationAt(kernel, out, args, argc, Deviation::kDevSq);
}
void* STD(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  return DeviationAt(kernel, out, args, argc, Deviation::kStd);
}
void* STDP(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  return DeviationAt(kernel, out, args, argc, Deviation::kStdP);
}
void* VAR(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  return DeviationAt(kernel, out, args, argc, Deviation::kVar);
}
void* VARP(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  return DeviationAt(kernel, out, args, argc, Deviation::kVarP);
}
void* FORCAST(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  return Regression(kernel, out, args, argc, true);
}
void* SLOPE(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  return Regression(kernel, out, args, argc, false);
}

}  // namespace fn
}  // namespace extcalc
