// The formula-function table that RegisterExternCalc hands to the kernel:
// 325 ExternFuncDesc records in table order, then the terminating record.
//
// Threads: any thread. The table is built on first use (its texts converted
// to GBK once) and is read-only afterwards.
#ifndef CALC_PLUGIN_DESCRIPTOR_TABLE_H_
#define CALC_PLUGIN_DESCRIPTOR_TABLE_H_

#include <cstddef>

#include "platform/quantcore/calc_abi.h"

namespace extcalc {

inline constexpr size_t kDescriptorCount = 325;

// kDescriptorCount records followed by the terminator (zero but for the
// argument kinds "0").
const ExternFuncDesc* DescriptorTable();

}  // namespace extcalc

#endif  // CALC_PLUGIN_DESCRIPTOR_TABLE_H_
