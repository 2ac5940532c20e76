// What the K-line arithmetic's ex-rights adjustment (kline_calc.cc) and its
// building of period bars (kline_cycles.cc) share inside the module.
#ifndef APP_CHARTS_KLINE_KLINE_CALC_UTIL_H_
#define APP_CHARTS_KLINE_KLINE_CALC_UTIL_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/charts/kline/kline_types.h"

namespace kline {
namespace calc_internal {

// The volume factor of the bars whose first later event is |split|: the
// share factors of the events after them (forward) or up to them
// (backward), multiplied in the events' order.
double VolumeFactor(int32_t mode, const QXList& events, size_t split);

inline int64_t AdjustedVolume(int32_t mode, int64_t volume, double factor) {
  const double vol = mode == kQXFront ? static_cast<double>(volume) * factor
                                      : static_cast<double>(volume) / factor;
  return static_cast<int64_t>(vol);
}

// |dst| becomes the bars of |list| under |keys| (rising).
void AssignSorted(const std::vector<int64_t>& keys, const std::vector<KLineBar>& list, BarMap* dst);

}  // namespace calc_internal
}  // namespace kline

#endif  // APP_CHARTS_KLINE_KLINE_CALC_UTIL_H_
