// The fuzz targets link the decoders without the quote connection: no
// security is subscribed, so only the store's listing admits a record.
#include "datacenter/subscribed_ids.h"

namespace data_center {

bool IsSubscribedSecurity(int32_t) {
  return false;
}

}  // namespace data_center
