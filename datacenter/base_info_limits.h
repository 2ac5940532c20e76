#ifndef DATACENTER_BASE_INFO_LIMITS_H_
#define DATACENTER_BASE_INFO_LIMITS_H_

// The day's limit-up and limit-down prices of a base record: its two price
// bounds, tags 16 and 17 (the code table's values at offsets 104 and 108,
// which the import stores there). False, with both 0, when the record holds
// neither. Plain function: no thread rules of its own.

#include "datacenter/market_records.h"

namespace data_center {

inline bool LimitPricesOf(const BaseInfoRecord& info, double* up, double* down) {
  *up = info.baseValues13[3];
  *down = info.baseValues13[4];
  if (*up > 0 || *down > 0)
    return true;
  *up = *down = 0;
  return false;
}

}  // namespace data_center

#endif  // DATACENTER_BASE_INFO_LIMITS_H_
