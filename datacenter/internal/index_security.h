#ifndef DATACENTER_INTERNAL_INDEX_SECURITY_H_
#define DATACENTER_INTERNAL_INDEX_SECURITY_H_

// Whether a security is an index, decided from its security id alone by the
// code ranges the exchanges reserve for indices. Pure function; any thread.

#include <cstdint>

namespace data_center {

// |market_prefix| is the id's market prefix (100000000 Shanghai, 200000000
// Shenzhen, 300000000, 800000000). Shanghai codes 000001-000999 and Shenzhen
// codes 390000-399999 are indices; nothing else is.
bool IsIndexSecurity(int32_t security_id, int32_t market_prefix);

}  // namespace data_center

#endif  // DATACENTER_INTERNAL_INDEX_SECURITY_H_
