// What the plug-in keeps of its host: the host data-request function stored
// by RegisterExternCalc, and the host services of a kernel record (log,
// message box, local clock).
//
// Threads: any thread. The host function is replaced only by
// RegisterExternCalc, never cleared.
#ifndef CALC_PLUGIN_HOST_LINK_H_
#define CALC_PLUGIN_HOST_LINK_H_

#include <cstdint>

#include "platform/quantcore/calc_abi.h"

namespace extcalc {

void SetHostRequest(HostDataRequest request);
// The stored host function, or null when none was registered.
HostDataRequest HostRequest();

// One request through the stored host function with the kernel's code and
// market, both marks zero and the kernel's `requestFlag`; |last| is the 9th
// argument. Returns false (and writes nothing) without a host function;
// else *result (when given) takes the request's result.
bool AskHost(const ICalcKernel* kernel,
             uint16_t kind,
             void* dest,
             uint32_t count,
             void* last,
             int* result = nullptr);
// The same for another security's code (the index bars).
bool AskHostFor(const ICalcKernel* kernel,
                const char* code,
                uint16_t kind,
                void* dest,
                uint32_t count,
                void* last,
                int* result = nullptr);

// The main index of the kernel's market: "000001" when `market` is not 0,
// "399001" when it is.
const char* MainIndexCode(const ICalcKernel* kernel);

// The host's local clock when the kernel offers one, else the real local
// clock.
CalcLocalTime LocalNow(const ICalcKernel* kernel);

// Shows a message box through the host; 0 when the host offers none.
int32_t ShowMessage(const ICalcKernel* kernel, const char* text, const char* caption);

// One log line through the host; dropped when the host offers no log.
void LogLine(const ICalcKernel* kernel, int32_t level, const char* text);

}  // namespace extcalc

#endif  // CALC_PLUGIN_HOST_LINK_H_
