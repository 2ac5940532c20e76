// Finance, share capital and the dynamic quote: FINANCE(n), CAPITAL,
// CAPITALNOW, BHTRADEUNIT, DYNAINFO(n) and the ten-level book
// L2_BIDPRICE, L2_BIDVOLUME, L2_SELLPRICE, L2_SELLVOLUME.
//
// The base record (kind 105), the snapshot (kind 104) and the minutes
// record (kind 130) are asked for once each, count 1, no kernel pointer;
// when the host delivers nothing (result 0 or less) the items that read
// them write nothing. Most items are one value written on every bar; the
// capital items of FINANCE come per bar (kind 103) and so does DYNAINFO's
// turnover. None has a single-bar mode.

#include <cstring>
#include <vector>

#include "calc_plugin/chips.h"
#include "calc_plugin/handlers.h"
#include "calc_plugin/host_link.h"
#include "calc_plugin/internal/series.h"
#include "calc_plugin/security_type.h"

namespace extcalc {
namespace {

bool IsIndex(const ICalcKernel* kernel) {
  return IsIndexCode(kernel->market, KernelCode(kernel->code));
}

// One record of |kind| into a zeroed |record|; true when delivered.
template <class Record>
bool AskRecord(ICalcKernel* kernel, uint16_t kind, Record* record) {
  std::memset(record, 0, sizeof(Record));
  int result = 0;
  if (!AskHost(kernel, kind, record, 1, nullptr, &result))
    return false;
  if (result <= 0) {
    std::memset(record, 0, sizeof(Record));
    return false;
  }
  return true;
}

// The f32 of the base record at byte |offset| (99..219).
float Item(const BaseFinanceRecord& r, int offset) {
  return r.items[(offset - 99) / 4];
}

// The one value of FINANCE(n) from the base record; false for an n that
// writes nothing or needs the snapshot.
bool FinanceValue(ICalcKernel* kernel, const BaseFinanceRecord& r, int32_t n, float* v) {
  const int type = ClassifySecurity(kernel->market, KernelCode(kernel->code));
  const bool share = type == 1 || type == 11;
  if (n == 5 || n == 6 || n == 8)
    *v = Item(r, n == 5 ? 99 : n == 6 ? 103 : 107);
  else if (n >= 10 && n <= 17)
    *v = Item(r, 111 + 4 * (n - 10));
  else if (n == 18)
    *v = Item(r, 211);
  else if (n >= 19 && n <= 31)
    *v = Item(r, 143 + 4 * (n - 19));
  else if (n == 32 || n == 33)
    *v = Item(r, n == 32 ? 203 : 207);
  else if (n == 34)
    *v = Item(r, 215);
  else if (n == 35)
    *v = Item(r, 195);
  else if (n == 36)
    *v = Item(r, 219);
  else if (n == 37)
    *v = Item(r, 187) / r.totalShares / Item(r, 207) * 4.0f;
  else if (n == 42)
    *v = static_cast<float>(r.listingDate);
  else if (n == 60)
    *v = share ? static_cast<float>(static_cast<double>(Item(r, 123)) / 10000.0) : 1.0f;
  else if (n == 61)
    *v = share ? Item(r, 195) : 0.0f;
  else if (n >= 62 && n <= 64)
    *v = share ? Item(r, 203 + 4 * (n - 62)) : 1.0f;
  else
    return false;
  return true;
}

// The parameter n of FINANCE and DYNAINFO: the argument at the last bar.
bool ItemNumber(const SeriesCall<1>& call, int32_t* n) {
  if (!call.ok())
    return false;
  *n = TruncInt(call.arg[0][call.shape.bars - 1]);
  return true;
}

// CAPITAL and CAPITALNOW: the last bar's floating shares in units of 100.
void* LastCapital(ICalcKernel* kernel, void* out, uint16_t kind) {
  const CallShape s = ShapeOf(kernel);
  float* y = static_cast<float*>(out);
  if (s.bars == 0 || y == nullptr)
    return out;
  std::vector<CapitalRecord> capital;
  if (!RequestCapital(kernel, kind, &capital))
    return out;
  const float last = capital[static_cast<size_t>(s.bars - 1)].floatShares;
  if (!(static_cast<double>(last) > 0.1))
    return out;
  FillBars(y, s.bars, last / 100.0f);
  return out;
}

// Index, lettered or ordinary code, for the average price.
enum class CodeKind { kIndex, kLettered, kOrdinary };

CodeKind KindOf(const ICalcKernel* kernel) {
  if (IsIndex(kernel))
    return CodeKind::kIndex;
  const char first = kernel->code[0];
  return (first >= 'A' && first <= 'N') ? CodeKind::kLettered : CodeKind::kOrdinary;
}

bool StartsWith(const ICalcKernel* kernel, const char* prefix) {
  const std::string_view code = KernelCode(kernel->code);
  return code.substr(0, std::strlen(prefix)) == prefix;
}

// DYNAINFO(11): the average price of the day.
bool AveragePrice(ICalcKernel* kernel, const QuoteSnapshot& q, float* out) {
  BaseFinanceRecord base;
  if (!AskRecord(kernel, 105, &base))
    return false;
  float v = q.preClose;
  const CodeKind kind = KindOf(kernel);
  bool skip_amount = false;
  if (kind != CodeKind::kOrdinary) {
    const float third_ask = q.askPrice[2];  // the f32 at byte 143
    if (static_cast<double>(third_ask) > 0.01)
      v = third_ask;
    if (kind == CodeKind::kIndex) {
      skip_amount = true;
      if (static_cast<double>(q.latestAsk) >= 0.01)
        v = q.latestAsk;
    }
  }
  if (!skip_amount && q.totalVolume != 0 && static_cast<double>(q.amount) >= 0.001) {
    // The product in double: a 32-bit product wraps past 2^32 shares.
    const double shares = static_cast<double>(q.totalVolume) * base.tradingUnit;
    v = base.tradingUnit > 0 ? static_cast<float>(q.amount / shares) : q.preClose;
  }
  if (kernel->market == 0 ? StartsWith(kernel, "18") : StartsWith(kernel, "2"))
    v = q.lastPrice;
  *out = v;
  return true;
}

// The one value of DYNAINFO(n) for the items written on every bar; false
// writes nothing.
bool DynaValue(ICalcKernel* kernel, const QuoteSnapshot& q, int32_t n, float* v) {
  const bool index = IsIndex(kernel);
  const double pre = q.preClose;
  switch (n) {
    case 3:
      *v = q.preClose;
      return true;
    case 4:
      *v = q.open;
      return true;
    case 5:
      *v = q.high;
      return true;
    case 6:
      *v = q.low;
      return true;
    case 7:
      *v = q.lastPrice;
      return true;
    case 8:
      *v = static_cast<float>(q.totalVolume);
      return true;
    case 9:
      *v = static_cast<float>(q.lastVolume);
      return true;
    case 10:
      *v = q.amount;
      return true;
    case 11:
      return AveragePrice(kernel, q, v);
    case 12:
      *v = static_cast<double>(q.lastPrice) > 0.01 ? q.lastPrice - q.preClose : 0.0f;
      return true;
    case 13:
      if (!(pre > 0.01))
        return false;
      *v = (static_cast<double>(q.high) > 0.01 && static_cast<double>(q.low) > 0.01 ? q.high - q.low
                                                                                    : 0.0f) /
           q.preClose;
      return true;
    case 14:
      if (!(pre > 0.01))
        return false;
      *v = (static_cast<double>(q.lastPrice) > 0.01 ? q.lastPrice - q.preClose : 0.0f) / q.preClose;
      return true;
    case 17: {
      if (index)
        return false;
      BaseFinanceRecord base;
      MinutesRecord minutes;
      if (!AskRecord(kernel, 105, &base) || !AskRecord(kernel, 130, &minutes))
        return false;
      if (minutes.minutes == 0 || base.ratioVolume == 0)
        return false;
      *v = static_cast<float>(q.totalVolume) / static_cast<float>(minutes.minutes) /
           static_cast<float>(base.ratioVolume);
      return true;
    }
    case 20:
      *v = q.latestBid;
      return true;
    case 21:
      *v = q.latestAsk;
      return true;
    case 22:
      *v = static_cast<float>(q.innerVolume);
      return true;
    case 23:
      *v = static_cast<float>(q.outerVolume);
      return true;
    case 39: {
      if (index)
        return false;
      BaseFinanceRecord base;
      if (!AskRecord(kernel, 105, &base))
        return false;
      const float e = Item(base, 207);
      if (!(static_cast<double>(e) >= 0.0001))
        return false;
      float price;
      if (static_cast<double>(q.lastPrice) > 0.0001)
        price = q.lastPrice;
      else if (pre > 0.0001)
        price = q.preClose;
      else
        return false;
      *v = price / e;
      return true;
    }
    case 40:
      *v = static_cast<float>(q.flags & 3u);
      return true;
    case 50:
      *v = static_cast<float>(q.samples);
      return true;
    case 51:
      if (index || q.outerVolume == 0)
        return false;
      *v = static_cast<float>(q.innerVolume) / static_cast<float>(q.outerVolume);
      return true;
    case 52:
    case 53:
    case 54:
    case 55:
    case 56: {
      if (index)
        return false;
      BaseFinanceRecord base;
      if (!AskRecord(kernel, 105, &base))
        return false;
      if (n == 52) {
        *v = base.sideBalance;
        return true;
      }
      const uint16_t want = (n == 53 || n == 55) ? 1 : 0;
      if (base.sideFlag != want)
        return false;
      *v = (n == 53 || n == 54) ? base.sideTarget : base.sideStop;
      return true;
    }
    case 57:
      *v = q.lastChange;
      return true;
    default:
      return false;
  }
}

// The ten-level book: one field of level N (1..10, from the first element).
template <class Read>
void* BookValue(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc, Read read) {
  const SeriesCall<1> call = BeginCall<1>(kernel, out, args, argc);
  if (!call.ok())
    return out;
  const int64_t k = std::clamp<int64_t>(static_cast<int64_t>(TruncInt(call.arg[0][0])) - 1, 0, 9);
  QuoteSnapshot q;
  if (!AskRecord(kernel, 104, &q))
    return out;
  FillBars(call.y, call.shape.bars, read(q, static_cast<size_t>(k)));
  return out;
}

}  // namespace

namespace fn {

void* FINANCE(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  const SeriesCall<1> call = BeginCall<1>(kernel, out, args, argc);
  int32_t n = 0;
  if (!ItemNumber(call, &n) || IsIndex(kernel) || HostRequest() == nullptr)
    return out;
  BaseFinanceRecord base;
  const bool have_base = AskRecord(kernel, 105, &base);
  float* y = call.y;
  const int64_t bars = call.shape.bars;
  if (n == 1 || n == 7) {
    std::vector<CapitalRecord> capital;
    if (!RequestCapital(kernel, 103, &capital))
      return out;
    const CapitalRecord* c = capital.data();
    ForBars(0, bars, [&](int64_t i) { y[i] = n == 1 ? c[i].totalShares : c[i].floatShares; });
    return out;
  }
  if (!have_base)
    return out;
  if (n == 40 || n == 41) {
    QuoteSnapshot q;
    if (!AskRecord(kernel, 104, &q))
      return out;
    FillBars(y, bars, n == 40 ? q.lastPrice * base.floatShares : base.totalShares * q.lastPrice);
    return out;
  }
  float v;
  if (FinanceValue(kernel, base, n, &v))
    FillBars(y, bars, v);
  return out;
}

void* CAPITAL(ICalcKernel* kernel, void* out, void* const*, uint32_t) {
  return LastCapital(kernel, out, 103);
}

void* CAPITALNOW(ICalcKernel* kernel, void* out, void* const*, uint32_t) {
  return LastCapital(kernel, out, 820);
}

void* BHTRADEUNIT(ICalcKernel* kernel, void* out, void* const*, uint32_t) {
  const CallShape s = ShapeOf(kernel);
  float* y = static_cast<float*>(out);
  if (s.bars == 0 || y == nullptr)
    return out;
  FillBars(y, s.bars, 0.0f);
  BaseFinanceRecord base;
  if (AskRecord(kernel, 105, &base))
    FillBars(y, s.bars, static_cast<float>(base.tradingUnit));
  return out;
}

void* DYNAINFO(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc) {
  const SeriesCall<1> call = BeginCall<1>(kernel, out, args, argc);
  int32_t n = 0;
  if (!ItemNumber(call, &n) || HostRequest() == nullptr)
    return out;
  QuoteSnapshot q;
  if (!AskRecord(kernel, 104, &q))
    return out;
  float* y = call.y;
  const int64_t bars = call.shape.bars;
  if (n == 37) {
    // Turnover of each bar in percent of the floating shares.
    BaseFinanceRecord base;
    if (IsIndex(kernel) || kernel->bars == nullptr || !AskRecord(kernel, 105, &base))
      return out;
    const float f = base.floatShares;
    if (!(static_cast<double>(f) > 1.0))
      return out;
    const BarRecord* b = kernel->bars;
    ForBars(0, bars, [&](int64_t i) {
      // The 64-bit product, wrapping as the machine's multiply does.
      const auto hundred = static_cast<int64_t>(static_cast<uint64_t>(b[i].volume) * 100u);
      y[i] = static_cast<float>(hundred) / f;
    });
    return out;
  }
  float v;
  if (DynaValue(kernel, q, n, &v))
    FillBars(y, bars, v);
  return out;
}

void* L2_BIDPRICE(ICalcKernel* k, void* out, void* const* args, uint32_t argc) {
  return BookValue(k, out, args, argc,
                   [](const QuoteSnapshot& q, size_t level) { return q.bidPrice[level]; });
}
void* L2_BIDVOLUME(ICalcKernel* k, void* out, void* const* args, uint32_t argc) {
  return BookValue(k, out, args, argc, [](const QuoteSnapshot& q, size_t level) {
    return static_cast<float>(q.bidVolume[level]);
  });
}
void* L2_SELLPRICE(ICalcKernel* k, void* out, void* const* args, uint32_t argc) {
  return BookValue(k, out, args, argc,
                   [](const QuoteSnapshot& q, size_t level) { return q.askPrice[level]; });
}
void* L2_SELLVOLUME(ICalcKernel* k, void* out, void* const* args, uint32_t argc) {
  return BookValue(k, out, args, argc, [](const QuoteSnapshot& q, size_t level) {
    return static_cast<float>(q.askVolume[level]);
  });
}

}  // namespace fn
}  // namespace extcalc
