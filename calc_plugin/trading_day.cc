// Trading-day flags, after-hours prices and the sell-short order:
// ISYESTERDAY and TRADEDATE put one integer of the host (kinds 113, 114) on
// every bar; PHOPEN, PHHIGH, PHCLOSE and PHLOW set the kernel's
// `afterHoursFlag` (and never clear it) and copy a field of every bar;
// SELLSHORT hands an open-short order (kind 135) to the kernel's order
// entry when it has one and writes nothing.

#include <cstring>

#include "calc_plugin/handlers.h"
#include "calc_plugin/host_link.h"
#include "calc_plugin/internal/series.h"

namespace extcalc {
namespace {

constexpr uint16_t kOrderSellShort = 135;

void* HostInteger(ICalcKernel* kernel, void* out, uint16_t kind) {
  const CallShape s = ShapeOf(kernel);
  float* y = static_cast<float*>(out);
  if (s.bars == 0 || y == nullptr)
    return out;
  int32_t value = 0;
  if (!AskHost(kernel, kind, &value, 1, nullptr))
    return out;
  const auto v = static_cast<float>(value);
  FillBars(y, s.bars, v);
  return out;
}

template <class Field>
void* AfterHours(ICalcKernel* kernel, void* out, Field field) {
  if (kernel == nullptr)
    return out;
  kernel->afterHoursFlag = 1;
  const CallShape s = ShapeOf(kernel);
  float* y = static_cast<float*>(out);
  if (s.bars == 0 || y == nullptr || kernel->bars == nullptr)
    return out;
  const BarRecord* b = kernel->bars;
  for (int64_t i = 0; i < s.bars; ++i)
    y[i] = field(b[i]);
  return out;
}

}  // namespace

namespace fn {

void* ISYESTERDAY(ICalcKernel* k, void* out, void* const*, uint32_t) {
  return HostInteger(k, out, 113);
}
void* TRADEDATE(ICalcKernel* k, void* out, void* const*, uint32_t) {
  return HostInteger(k, out, 114);
}

void* PHOPEN(ICalcKernel* k, void* out, void* const*, uint32_t) {
  return AfterHours(k, out, [](const BarRecord& b) { return b.open; });
}
void* PHHIGH(ICalcKernel* k, void* out, void* const*, uint32_t) {
  return AfterHours(k, out, [](const BarRecord& b) { return b.high; });
}
void* PHCLOSE(ICalcKernel* k, void* out, void* const*, uint32_t) {
  return AfterHours(k, out, [](const BarRecord& b) { return b.close; });
}
void* PHLOW(ICalcKernel* k, void* out, void* const*, uint32_t) {
  return AfterHours(k, out, [](const BarRecord& b) { return b.low; });
}

void* SELLSHORT(ICalcKernel* k, void* out, void* const* args, uint32_t argc) {
  if (k == nullptr || k->orderCallback == nullptr)
    return out;
  char code[sizeof k->code + 1] = {};
  std::memcpy(code, k->code, sizeof k->code);
  void* argument = (args != nullptr && argc > 0) ? args[0] : nullptr;
  k->orderCallback(k->orderValue588, k->orderBlocks[0], k->orderBlocks[1], k->orderBlocks[2],
                   k->orderBlocks[3], k->orderBlocks[4], argument, code, k->market, kOrderSellShort,
                   out, 1, RequestMark{}, RequestMark{}, 2, k->orderValue840);
  return out;
}

}  // namespace fn
}  // namespace extcalc
