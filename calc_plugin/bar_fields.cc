// Bar fields and chart state: series made of the kernel's own bars or of
// single fields of the kernel record. Every one fills all bars whatever
// `computeAll` says, except BARPOS, which in the single-bar mode writes only
// the current bar.

#include <cstring>

#include "calc_plugin/handlers.h"
#include "calc_plugin/internal/series.h"

namespace extcalc::fn {
namespace {

// Writes value(bar) at every bar when the kernel has bars.
template <class Value>
void* FromBars(ICalcKernel* kernel, void* out, Value value) {
  const CallShape s = ShapeOf(kernel);
  const BarRecord* bars = kernel != nullptr ? kernel->bars : nullptr;
  float* y = static_cast<float*>(out);
  if (s.bars == 0 || bars == nullptr || y == nullptr)
    return out;
  ForBars(0, s.bars, [&](int64_t i) { y[i] = value(bars[i]); });
  return out;
}

// Writes |v| at every bar.
void* Constant(ICalcKernel* kernel, void* out, float v) {
  const CallShape s = ShapeOf(kernel);
  float* y = static_cast<float*>(out);
  if (y == nullptr)
    return out;
  FillBars(y, s.bars, v);
  return out;
}

// 0 at every bar, then |last| at the last bar (and |first| at bar 0 when
// given), written after the fill has finished.
void* Marks(ICalcKernel* kernel, void* out, float first, bool has_first, float last) {
  const CallShape s = ShapeOf(kernel);
  float* y = static_cast<float*>(out);
  if (s.bars == 0 || y == nullptr)
    return out;
  ForBars(0, s.bars, [&](int64_t i) { y[i] = 0.0f; });
  if (has_first)
    y[0] = first;
  y[s.bars - 1] = last;
  return out;
}

float DataTypeOf(uint16_t period) {
  switch (period) {
    case 0:
      return 2;
    case 1:
      return 3;
    case 2:
      return 4;
    case 3:
      return 5;
    case 4:
      return 6;
    case 5:
      return 7;
    case 6:
      return 8;
    case 8:
      return 11;
    case 9:
      return 10;
    case 11:
      return 9;
    case 21:
      return -1;
    case 100:
      return 0;
    default:
      return 1;
  }
}

}  // namespace

void* OPEN(ICalcKernel* kernel, void* out, void* const*, uint32_t) {
  return FromBars(kernel, out, [](const BarRecord& b) { return b.open; });
}
void* HIGH(ICalcKernel* kernel, void* out, void* const*, uint32_t) {
  return FromBars(kernel, out, [](const BarRecord& b) { return b.high; });
}
void* LOW(ICalcKernel* kernel, void* out, void* const*, uint32_t) {
  return FromBars(kernel, out, [](const BarRecord& b) { return b.low; });
}
void* CLOSE(ICalcKernel* kernel, void* out, void* const*, uint32_t) {
  return FromBars(kernel, out, [](const BarRecord& b) { return b.close; });
}
void* Amount(ICalcKernel* kernel, void* out, void* const*, uint32_t) {
  return FromBars(kernel, out, [](const BarRecord& b) { return b.amount; });
}

// Hundreds of shares, divided in 64-bit integers (truncated toward zero).
void* VOL(ICalcKernel* kernel, void* out, void* const*, uint32_t) {
  return FromBars(kernel, out,
                  [](const BarRecord& b) { return static_cast<float>(b.volume / 100); });
}

// The four bytes at `settle`, copied unchanged.
void* SYS_CLEARP(ICalcKernel* kernel, void* out, void* const*, uint32_t) {
  return FromBars(kernel, out, [](const BarRecord& b) {
    float v;
    std::memcpy(&v, reinterpret_cast<const char*>(&b) + offsetof(BarRecord, settle), sizeof v);
    return v;
  });
}

// The amount on markets other than 0 and 1, 0 there; a sequential loop.
void* VOLINSTK(ICalcKernel* kernel, void* out, void* const*, uint32_t) {
  const CallShape s = ShapeOf(kernel);
  float* y = static_cast<float*>(out);
  if (s.bars == 0 || kernel->bars == nullptr || y == nullptr)
    return out;
  const uint16_t market = kernel->market;
  const BarRecord* bars = kernel->bars;
  for (int64_t i = 0; i < s.bars; ++i)
    y[i] = (market == 0 || market == 1) ? 0.0f : bars[i].amount;
  return out;
}

void* ISUP(ICalcKernel* kernel, void* out, void* const*, uint32_t) {
  return FromBars(kernel, out, [](const BarRecord& b) { return b.close > b.open ? 1.0f : 0.0f; });
}
void* ISDOWN(ICalcKernel* kernel, void* out, void* const*, uint32_t) {
  return FromBars(kernel, out, [](const BarRecord& b) { return b.open > b.close ? 1.0f : 0.0f; });
}
void* ISEQUAL(ICalcKernel* kernel, void* out, void* const*, uint32_t) {
  return FromBars(kernel, out, [](const BarRecord& b) {
    return std::fabs(b.close - b.open) < 0.01 ? 1.0f : 0.0f;
  });
}

void* BARPOS(ICalcKernel* kernel, void* out, void* const*, uint32_t) {
  const CallShape s = ShapeOf(kernel);
  float* y = static_cast<float*>(out);
  if (y == nullptr)
    return out;
  if (!s.all_bars) {
    if (s.current >= 0)
      y[s.current] = static_cast<float>(s.current + 1);
    return out;
  }
  ForBars(0, s.bars, [&](int64_t i) { y[i] = static_cast<float>(i + 1); });
  return out;
}

void* DATACOUNT(ICalcKernel* kernel, void* out, void* const*, uint32_t) {
  return Constant(kernel, out, static_cast<float>(ShapeOf(kernel).bars));
}
void* TOTALBARSCOUNT(ICalcKernel* kernel, void* out, void* const*, uint32_t) {
  return Constant(kernel, out, static_cast<float>(ShapeOf(kernel).bars));
}
void* SYSPARAM(ICalcKernel* kernel, void* out, void* const*, uint32_t) {
  return Constant(kernel, out, kernel != nullptr ? kernel->firstVisibleBar : 0);
}
void* PERIOD(ICalcKernel* kernel, void* out, void* const*, uint32_t) {
  return Constant(kernel, out, kernel != nullptr ? static_cast<int16_t>(kernel->period) : 0);
}
void* DATATYPE(ICalcKernel* kernel, void* out, void* const*, uint32_t) {
  return Constant(kernel, out, kernel != nullptr ? DataTypeOf(kernel->period) : 0);
}
void* ISBUYORDER(ICalcKernel* kernel, void* out, void* const*, uint32_t) {
  return Constant(kernel, out, kNoValue);
}

// 1 at the first bar, 2 at the last (2 alone with a single bar), 0 elsewhere.
void* BARSTATUS(ICalcKernel* kernel, void* out, void* const*, uint32_t) {
  return Marks(kernel, out, 1.0f, true, 2.0f);
}
void* ISLASTBAR(ICalcKernel* kernel, void* out, void* const*, uint32_t) {
  return Marks(kernel, out, 0.0f, false, 1.0f);
}

}  // namespace extcalc::fn
