// The share-capital request the chip-distribution and finance functions
// share.
//
// Threads: the calling thread of a handler.
#ifndef CALC_PLUGIN_CHIPS_H_
#define CALC_PLUGIN_CHIPS_H_

#include <cstdint>
#include <vector>

#include "platform/quantcore/calc_abi.h"

namespace extcalc {

// Per-bar capital (|kind| 103, or 820 for the latest) for the kernel's bar
// dates into |records| (barCount records, zeroed first). Skipped for an
// index. True when both fields of the first record differ from 0 (NaN
// differs).
bool RequestCapital(ICalcKernel* kernel, uint16_t kind, std::vector<CapitalRecord>* records);

}  // namespace extcalc

#endif  // CALC_PLUGIN_CHIPS_H_
