#include "datacenter/internal/index_security.h"

namespace data_center {

bool IsIndexSecurity(int32_t security_id, int32_t market_prefix) {
  const int32_t n = security_id % 100000000;
  if (market_prefix == 100000000)
    return n > 0 && n < 1000;
  if (market_prefix == 200000000)
    return n >= 390000 && n <= 399999;
  return false;
}

}  // namespace data_center
