// Signal filters, the date reference and the empty value: FILTER, FILTERX,
// TFILTER, REFDATE and DRAWNULL (also NODRAW). The filters carry state from
// bar to bar and run on the calling thread.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "calc_plugin/handlers.h"
#include "calc_plugin/internal/series.h"

namespace extcalc {
namespace {

// A signal holds when it differs from 0 (NaN and NO_VALUE hold).
bool Holds(float v) {
  return !(v == 0.0f);
}

// The bars a kept signal drops: N at the last bar, a negative N counting
// as 0 (it would never advance, or walk out of the series).
int64_t DroppedBars(const float* np, int64_t n) {
  return std::max<int64_t>(TruncInt(np[n - 1]), 0);
}

// The signal states of TFILTER.
enum class Position { kNone, kOpened, kClosed };

// One row of TFILTER's table: in mode |m| and state |state|, a bar whose
// open and close signals are |open| and |close| gets |result| and moves to
// |next|. Every other combination leaves the bar 0 and keeps the state.
struct TFilterRow {
  int32_t m;
  Position state;
  bool open;
  bool close;
  float result;
  Position next;
};

constexpr Position kNone = Position::kNone;
constexpr Position kOpened = Position::kOpened;
constexpr Position kClosed = Position::kClosed;

constexpr TFilterRow kTFilterRows[] = {
    {1, kNone, true, false, 1.0f, kOpened},   {1, kOpened, false, true, 0.0f, kClosed},
    {1, kClosed, true, false, 1.0f, kOpened}, {2, kNone, false, true, 1.0f, kClosed},
    {2, kClosed, true, false, 0.0f, kOpened}, {2, kOpened, false, true, 1.0f, kClosed},
    {0, kNone, true, false, 1.0f, kOpened},   {0, kNone, false, true, 1.0f, kClosed},
    {0, kNone, true, true, 1.0f, kNone},      {0, kOpened, false, true, 2.0f, kClosed},
    {0, kClosed, true, false, 1.0f, kOpened},
};

const TFilterRow* TFilterRowFor(int32_t m, Position state, bool open, bool close) {
  for (const TFilterRow& row : kTFilterRows)
    if (row.m == m && row.state == state && row.open == open && row.close == close)
      return &row;
  return nullptr;
}

bool Signal(float v) {
  return std::fabs(static_cast<double>(v)) > 0.000001;
}

}  // namespace

namespace fn {

// FILTER(X, N): keeps a signal and drops the N bars after it. The
// single-bar mode walks bars 0 to the current bar and leaves later bars 0.
void* FILTER(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  const SeriesCall<2> call = BeginCall<2>(kernel, out, args, argc);
  if (!call.ok())
    return out;
  const CallShape& s = call.shape;
  float* y = call.y;
  const float* x = call.arg[0];
  const float* np = call.arg[1];
  const int64_t drop = DroppedBars(np, s.bars);
  std::fill(y, y + s.bars, 0.0f);
  const int64_t end = s.all_bars ? s.bars : s.current + 1;
  for (int64_t i = FirstValid(x, end); i < end;) {
    if (Holds(x[i])) {
      y[i] = 1.0f;
      i += drop + 1;
    } else {
      ++i;
    }
  }
  return out;
}

// FILTERX(X, N): keeps a signal and drops the N bars before it, walking back
// from the last bar (the current bar in the single-bar mode). A no-value X
// counts as a signal.
void* FILTERX(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  const SeriesCall<2> call = BeginCall<2>(kernel, out, args, argc);
  if (!call.ok())
    return out;
  const CallShape& s = call.shape;
  float* y = call.y;
  const float* x = call.arg[0];
  const float* np = call.arg[1];
  const int64_t drop = DroppedBars(np, s.bars);
  std::fill(y, y + s.bars, 0.0f);
  for (int64_t i = s.all_bars ? s.bars - 1 : s.current; i >= 0;) {
    if (Holds(x[i])) {
      y[i] = 1.0f;
      i -= drop + 1;
    } else {
      --i;
    }
  }
  return out;
}

// TFILTER(OPEN, CLOSE, N): alternates open and close signals, mode N (1 open
// signals only, 2 close signals only, 0 both). The single-bar mode gives 0
// at every bar.
void* TFILTER(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  const SeriesCall<3> call = BeginCall<3>(kernel, out, args, argc);
  if (!call.ok())
    return out;
  const CallShape& s = call.shape;
  float* y = call.y;
  const float* open = call.arg[0];
  const float* close = call.arg[1];
  const float* np = call.arg[2];
  std::fill(y, y + s.bars, 0.0f);
  if (!s.all_bars)
    return out;
  const int32_t m = TruncInt(np[s.bars - 1]);
  Position state = Position::kNone;
  for (int64_t i = 0; i < s.bars; ++i) {
    if (const TFilterRow* row = TFilterRowFor(m, state, Signal(open[i]), Signal(close[i]))) {
      y[i] = row->result;
      state = row->next;
    }
  }
  return out;
}

// REFDATE(X, A): X at the newest bar dated on or before A (written as years
// since 1900 x 10000 + month x 100 + day), at every bar.
void* REFDATE(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  const SeriesCall<2> call = BeginCall<2>(kernel, out, args, argc);
  if (!call.ok() || kernel->bars == nullptr)
    return out;
  const CallShape& s = call.shape;
  float* y = call.y;
  const float* x = call.arg[0];
  const float* ap = call.arg[1];
  const BarRecord* bars = kernel->bars;
  const uint32_t target =
      static_cast<uint32_t>(static_cast<int64_t>(TruncInt(ap[s.bars - 1])) + 19000000);
  for (int64_t i = s.bars - 1; i >= 0; --i) {
    const uint32_t date = bars[i].year * 10000u + bars[i].month * 100u + bars[i].day;
    if (date <= target) {
      std::fill(y, y + s.bars, x[i]);
      return out;
    }
  }
  return out;
}

// DRAWNULL, also NODRAW: NO_VALUE at every bar.
void* DRAWNULL(ICalcKernel* kernel, void* out, void* const*, uint32_t) {
  const CallShape s = ShapeOf(kernel);
  float* y = static_cast<float*>(out);
  if (y != nullptr)
    std::fill(y, y + s.bars, kNoValue);
  return out;
}

}  // namespace fn
}  // namespace extcalc
