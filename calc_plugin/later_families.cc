// Stand-ins for the handlers of the formula families not built yet: each
// writes nothing, logs once through the host that its function is not
// available, and returns what its kind of handler returns (the output for
// series handlers, null for drawing handlers). Each stand-in is its own
// function, so the table's handler sharing already holds.

#include <atomic>

#include "calc_plugin/handlers.h"
#include "calc_plugin/host_link.h"

namespace extcalc::fn {
namespace {

void TellNotAvailable(ICalcKernel* kernel, std::atomic<bool>& told, const char* line) {
  if (!told.exchange(true, std::memory_order_relaxed))
    LogLine(kernel, 1, line);
}

}  // namespace

#define EXTCALC_LATER_HANDLER(name, result)                                   \
  void* name(ICalcKernel* kernel, void* out, void* const*, uint32_t) {        \
    static std::atomic<bool> told{false};                                     \
    TellNotAvailable(kernel, told, "ExtCalc::" #name " | not available yet"); \
    return result;                                                            \
  }
#define EXTCALC_LATER_SERIES(name) EXTCALC_LATER_HANDLER(name, out)
#define EXTCALC_LATER_DRAWING(name) EXTCALC_LATER_HANDLER(name, nullptr)

EXTCALC_LATER_SERIES_HANDLERS(EXTCALC_LATER_SERIES)
EXTCALC_LATER_DRAWING_HANDLERS(EXTCALC_LATER_DRAWING)

#undef EXTCALC_LATER_DRAWING
#undef EXTCALC_LATER_SERIES
#undef EXTCALC_LATER_HANDLER

}  // namespace extcalc::fn
