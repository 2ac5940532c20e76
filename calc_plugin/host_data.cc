// Host-data functions and the market-index series: series the kernel record
// does not carry, fetched through the host data-request function (the quote
// snapshot through the kernel's `quoteRequest`) and laid on the bars.
//
// - GPJYVALUE and YUN_*: the host writes the series straight into the
//   output (kind from the first parameter).
// - L2_* and SYS_*: one field of the money-flow records per bar; L2_* with
//   one of the listed kinds as parameter ask for that kind directly.
// - ASKPRICE, ASKVOL, BIDPRICE, BIDVOL, BUYVOL: one value of the snapshot on
//   every bar (0 when nothing is delivered).
// - ADVANCE, DECLINE: the main index's breadth laid against the last bars
//   by position; the count is the host's result limited to 0..barCount.
// - STKINDI and INDEX*: the main index's field matched by date, a missing
//   or non-positive value repeating the previous bar's.
// None has a single-bar mode. Requests run on the calling thread before the
// parallel loops.

#include <cstring>
#include <memory>
#include <vector>

#include "calc_plugin/handlers.h"
#include "calc_plugin/host_link.h"
#include "calc_plugin/internal/series.h"

namespace extcalc {
namespace {

uint32_t DayWord(const BarRecord& b) {
  uint32_t w;
  std::memcpy(&w, &b, 4);
  return w;
}

// Kinds whose records are not one float per bar (capital, snapshot, base
// record, flags, minutes, money flow, chip lists): a host would write them
// past a series or read the kernel record as a date list.
bool IsRecordKind(uint16_t kind) {
  switch (kind) {
    case 103:
    case 104:
    case 105:
    case 113:
    case 114:
    case 130:
    case 164:
    case 165:
    case 166:
    case 167:
    case 400:
    case 820:
      return true;
    default:
      return false;
  }
}

// GPJYVALUE and YUN_*: kind = base + N (or the fixed kind when |reads_n| is
// false). N outside 0..99, or a kind of records rather than a series, asks
// nothing: the output is a series of barCount floats.
void* Direct(ICalcKernel* kernel,
             void* out,
             void* const* args,
             uint32_t argc,
             int base,
             bool reads_n) {
  const SeriesCall<1> call = BeginCall<1>(kernel, out, args, argc);
  if (call.shape.bars == 0 || call.y == nullptr)
    return out;
  int32_t n = 0;
  if (reads_n) {
    if (call.arg[0] == nullptr)
      return out;
    n = TruncInt(call.arg[0][0]);
    if (n < 0 || n > 99)
      return out;
  }
  const auto kind = static_cast<uint16_t>(base + n);
  if (IsRecordKind(kind))
    return out;
  AskHost(kernel, kind, call.y, static_cast<uint32_t>(call.shape.bars), kernel);
  return out;
}

using FlowField = float MoneyFlowRecord::*;

// Kind |kind| of money-flow records into a zeroed array, then |field| of
// each record into the output.
void FlowSeries(ICalcKernel* kernel, float* y, int64_t bars, uint16_t kind, FlowField field) {
  std::vector<MoneyFlowRecord> records(static_cast<size_t>(bars));
  std::memset(records.data(), 0, records.size() * sizeof(MoneyFlowRecord));
  if (!AskHost(kernel, kind, records.data(), static_cast<uint32_t>(bars), kernel))
    return;
  const MoneyFlowRecord* r = records.data();
  ForBars(0, bars, [&](int64_t i) { y[i] = r[i].*field; });
}

bool IsDirectLevel2Kind(float x) {
  static constexpr float kKinds[] = {200, 201, 202, 210, 211, 300, 510,
                                     511, 512, 520, 521, 522, 530};
  for (float k : kKinds)
    if (x == k)
      return true;
  return false;
}

void* Level2Flow(ICalcKernel* kernel,
                 void* out,
                 void* const* args,
                 uint32_t argc,
                 FlowField field) {
  const SeriesCall<1> call = BeginCall<1>(kernel, out, args, argc);
  if (!call.ok() || HostRequest() == nullptr)
    return out;
  const float x = call.arg[0][0];
  const auto bars = static_cast<uint32_t>(call.shape.bars);
  if (IsDirectLevel2Kind(x)) {
    AskHost(kernel, static_cast<uint16_t>(x), call.y, bars, kernel);
    return out;
  }
  const int32_t n = TruncInt(x);
  const uint16_t kind = n <= 0 ? 0 : n == 1 ? 165 : n == 2 ? 166 : 167;
  FlowSeries(kernel, call.y, call.shape.bars, kind, field);
  return out;
}

void* SystemFlow(ICalcKernel* kernel, void* out, FlowField field) {
  const CallShape s = ShapeOf(kernel);
  if (s.bars == 0 || out == nullptr || HostRequest() == nullptr)
    return out;
  FlowSeries(kernel, static_cast<float*>(out), s.bars, 164, field);
  return out;
}

// The snapshot through the kernel's quoteRequest (zero when it has none or
// delivers nothing), one value of it on every bar.
template <class Read>
void* SnapshotValue(ICalcKernel* kernel, void* out, Read read) {
  const CallShape s = ShapeOf(kernel);
  float* y = static_cast<float*>(out);
  if (s.bars == 0 || y == nullptr)
    return out;
  QuoteSnapshot snap;
  std::memset(&snap, 0, sizeof snap);
  int result = -1;
  if (kernel->quoteRequest != nullptr) {
    char code[sizeof kernel->code + 1] = {};
    std::memcpy(code, kernel->code, sizeof kernel->code);
    result = kernel->quoteRequest(code, kernel->market, 104, &snap, 1, RequestMark{}, RequestMark{},
                                  1, nullptr);
  }
  if (result == -1)
    std::memset(&snap, 0, sizeof snap);
  const float v = read(snap);
  FillBars(y, s.bars, v);
  return out;
}

// The book level of a parameter N: N - 1 limited to 0..|top| (level 1
// without bars or without the parameter).
int32_t BookLevel(ICalcKernel* kernel, void* const* args, uint32_t argc, int32_t top) {
  const float* a = SeriesArg(args, argc, 0);
  const int32_t n = a != nullptr && ShapeOf(kernel).bars > 0 ? TruncInt(a[0]) : 1;
  const int64_t k = static_cast<int64_t>(n) - 1;
  return static_cast<int32_t>(std::clamp<int64_t>(k, 0, top));
}

// Index bars of the kernel's period for the main index into |buffer|
// (|capacity| records, zero-filled); |count| is asked for.
bool AskIndexBars(ICalcKernel* kernel,
                  std::vector<BarRecord>* buffer,
                  size_t capacity,
                  uint32_t count,
                  void* last,
                  int* result) {
  buffer->assign(capacity, BarRecord{});
  std::memset(buffer->data(), 0, capacity * sizeof(BarRecord));
  return AskHostFor(kernel, MainIndexCode(kernel), kernel->period, buffer->data(), count, last,
                    result);
}

using IndexField = float (*)(const BarRecord&);

// ADVANCE and DECLINE: the d delivered bars against the last d bars.
void* Breadth(ICalcKernel* kernel, void* out, IndexField field) {
  const CallShape s = ShapeOf(kernel);
  float* y = static_cast<float*>(out);
  if (s.bars == 0 || y == nullptr || HostRequest() == nullptr)
    return out;
  std::vector<BarRecord> index;
  int result = 0;
  AskIndexBars(kernel, &index, static_cast<size_t>(s.bars), static_cast<uint32_t>(s.bars), nullptr,
               &result);
  const int64_t d = std::clamp<int64_t>(result, 0, s.bars);
  if (d == 0)
    return out;
  const BarRecord* r = index.data();
  const int64_t base = s.bars - d;
  ForBars(0, d, [&](int64_t j) { y[base + j] = field(r[j]); });
  return out;
}

// Index records 0..|limit| - 1 matched to the kernel's bars by date: bar 0
// starts from record 0's field; a match whose value is below 0.001 (after
// bar 0), or no match, repeats the previous bar. Sequential: each bar's
// search starts after the last match.
void MatchByDate(const BarRecord* bars,
                 int64_t n,
                 const BarRecord* index,
                 int64_t limit,
                 float* y,
                 IndexField field) {
  y[0] = field(index[0]);
  int64_t p = 0;
  for (int64_t i = 0; i < n; ++i) {
    const uint32_t day = DayWord(bars[i]);
    int64_t j = p;
    while (j < limit && DayWord(index[j]) != day)
      ++j;
    if (j < limit) {
      const float v = field(index[j]);
      y[i] = (v < 0.001f && i > 0) ? y[i - 1] : v;
      p = j + 1;
    } else if (i > 0) {
      y[i] = y[i - 1];
    }
  }
}

void* IndexSeries(ICalcKernel* kernel, void* out, IndexField field) {
  const CallShape s = ShapeOf(kernel);
  float* y = static_cast<float*>(out);
  if (s.bars == 0 || y == nullptr || kernel->bars == nullptr)
    return out;
  std::vector<BarRecord> index;
  const auto capacity = static_cast<size_t>(static_cast<double>(s.bars) * 1.5 + 100);
  AskIndexBars(kernel, &index, capacity, static_cast<uint32_t>(s.bars), kernel, nullptr);
  MatchByDate(kernel->bars, s.bars, index.data(), s.bars, y, field);
  return out;
}

float FieldClose(const BarRecord& b) {
  return b.close;
}

}  // namespace

namespace fn {

void* GPJYVALUE(ICalcKernel* k, void* out, void* const* args, uint32_t argc) {
  return Direct(k, out, args, argc, 600, true);
}
void* YUN_GUZHITONGDAO(ICalcKernel* k, void* out, void* const* args, uint32_t argc) {
  return Direct(k, out, args, argc, 250, true);
}
void* YUN_HUOCHOUSANWEI_STATIC(ICalcKernel* k, void* out, void* const* args, uint32_t argc) {
  return Direct(k, out, args, argc, 214, false);
}
void* YUN_HUOCHOUSANWEI_DYNAMIC(ICalcKernel* k, void* out, void* const* args, uint32_t argc) {
  return Direct(k, out, args, argc, 215, false);
}
void* YUN_GONGZHENZHUIZHANG(ICalcKernel* k, void* out, void* const* args, uint32_t argc) {
  return Direct(k, out, args, argc, 230, true);
}
void* YUN_QIANGSHIQIBAO(ICalcKernel* k, void* out, void* const* args, uint32_t argc) {
  return Direct(k, out, args, argc, 235, true);
}
void* YUN_STAFF(ICalcKernel* k, void* out, void* const* args, uint32_t argc) {
  return Direct(k, out, args, argc, 540, true);
}
void* YUN_CI(ICalcKernel* k, void* out, void* const* args, uint32_t argc) {
  return Direct(k, out, args, argc, 550, true);
}
void* YUN_EMOTION(ICalcKernel* k, void* out, void* const* args, uint32_t argc) {
  return Direct(k, out, args, argc, 700, true);
}
void* YUN_VORTELIAN(ICalcKernel* k, void* out, void* const* args, uint32_t argc) {
  return Direct(k, out, args, argc, 800, true);
}
void* YUN_PRIVATEPLACEMENTCHANGE(ICalcKernel* k, void* out, void* const* args, uint32_t argc) {
  return Direct(k, out, args, argc, 850, true);
}

#define EXTCALC_FLOW_PAIR(l2, sys, field)                                 \
  void* l2(ICalcKernel* k, void* out, void* const* args, uint32_t argc) { \
    return Level2Flow(k, out, args, argc, &MoneyFlowRecord::field);       \
  }                                                                       \
  void* sys(ICalcKernel* k, void* out, void* const*, uint32_t) {          \
    return SystemFlow(k, out, &MoneyFlowRecord::field);                   \
  }
EXTCALC_FLOW_PAIR(L2_SUPERIN, SYS_SUPERIN, superIn)
EXTCALC_FLOW_PAIR(L2_SUPEROUT, SYS_SUPEROUT, superOut)
EXTCALC_FLOW_PAIR(L2_BIGIN, SYS_BIGIN, bigIn)
EXTCALC_FLOW_PAIR(L2_BIGOUT, SYS_BIGOUT, bigOut)
EXTCALC_FLOW_PAIR(L2_MIDIN, SYS_MIDIN, midIn)
EXTCALC_FLOW_PAIR(L2_MIDOUT, SYS_MIDOUT, midOut)
EXTCALC_FLOW_PAIR(L2_SMALLIN, SYS_SMALLIN, smallIn)
EXTCALC_FLOW_PAIR(L2_SMALLOUT, SYS_SMALLOUT, smallOut)
#undef EXTCALC_FLOW_PAIR

void* ASKPRICE(ICalcKernel* k, void* out, void* const* args, uint32_t argc) {
  const int32_t level = BookLevel(k, args, argc, 4);
  return SnapshotValue(k, out, [&](const QuoteSnapshot& q) { return q.askPrice[level]; });
}
void* ASKVOL(ICalcKernel* k, void* out, void* const* args, uint32_t argc) {
  const int32_t level = BookLevel(k, args, argc, 4);
  return SnapshotValue(
      k, out, [&](const QuoteSnapshot& q) { return static_cast<float>(q.askVolume[level]); });
}
void* BIDPRICE(ICalcKernel* k, void* out, void* const* args, uint32_t argc) {
  const int32_t level = BookLevel(k, args, argc, 9);
  return SnapshotValue(k, out, [&](const QuoteSnapshot& q) { return q.bidPrice[level]; });
}
void* BIDVOL(ICalcKernel* k, void* out, void* const* args, uint32_t argc) {
  const int32_t level = BookLevel(k, args, argc, 9);
  return SnapshotValue(
      k, out, [&](const QuoteSnapshot& q) { return static_cast<float>(q.bidVolume[level]); });
}
void* BUYVOL(ICalcKernel* k, void* out, void* const*, uint32_t) {
  return SnapshotValue(k, out,
                       [](const QuoteSnapshot& q) { return static_cast<float>(q.outerVolume); });
}

void* ADVANCE(ICalcKernel* k, void* out, void* const*, uint32_t) {
  return Breadth(k, out, [](const BarRecord& b) { return static_cast<float>(b.advancing); });
}
void* DECLINE(ICalcKernel* k, void* out, void* const*, uint32_t) {
  return Breadth(k, out, [](const BarRecord& b) { return static_cast<float>(b.declining); });
}

// STKINDI: the d delivered index closes (d the host's 32-bit result,
// limited to barCount) matched by date.
void* STKINDI(ICalcKernel* k, void* out, void* const*, uint32_t) {
  const CallShape s = ShapeOf(k);
  float* y = static_cast<float*>(out);
  if (s.bars == 0 || y == nullptr || k->bars == nullptr || HostRequest() == nullptr)
    return out;
  std::vector<BarRecord> index;
  int result = 0;
  AskIndexBars(k, &index, static_cast<size_t>(s.bars) + 10, static_cast<uint32_t>(s.bars), nullptr,
               &result);
  const int64_t d = std::min<int64_t>(result, s.bars);
  if (d <= 0)
    return out;
  MatchByDate(k->bars, s.bars, index.data(), d, y, &FieldClose);
  return out;
}

void* INDEXA(ICalcKernel* k, void* out, void* const*, uint32_t) {
  return IndexSeries(k, out, [](const BarRecord& b) { return b.amount; });
}
void* INDEXADV(ICalcKernel* k, void* out, void* const*, uint32_t) {
  return IndexSeries(k, out, [](const BarRecord& b) { return static_cast<float>(b.advancing); });
}
void* INDEXDEC(ICalcKernel* k, void* out, void* const*, uint32_t) {
  return IndexSeries(k, out, [](const BarRecord& b) { return static_cast<float>(b.declining); });
}
void* INDEXC(ICalcKernel* k, void* out, void* const*, uint32_t) {
  return IndexSeries(k, out, &FieldClose);
}
void* INDEXH(ICalcKernel* k, void* out, void* const*, uint32_t) {
  return IndexSeries(k, out, [](const BarRecord& b) { return b.high; });
}
void* INDEXL(ICalcKernel* k, void* out, void* const*, uint32_t) {
  return IndexSeries(k, out, [](const BarRecord& b) { return b.low; });
}
void* INDEXO(ICalcKernel* k, void* out, void* const*, uint32_t) {
  return IndexSeries(k, out, [](const BarRecord& b) { return b.open; });
}
void* INDEXV(ICalcKernel* k, void* out, void* const*, uint32_t) {
  return IndexSeries(
      k, out, [](const BarRecord& b) { return static_cast<float>(static_cast<double>(b.volume)); });
}

}  // namespace fn
}  // namespace extcalc
