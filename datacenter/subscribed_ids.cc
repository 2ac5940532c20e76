/*
 * Asks the connection singleton for the security's reference count under four push types and stops
 * at the first positive one.
 */
#include "datacenter/subscribed_ids.h"

#include "datacenter/hq_connection.h"

namespace data_center {

bool IsSubscribedSecurity(int32_t security_id) {
  const net::HqConnection* connection = net::HqConnection::GetInstance();
  for (int32_t type : {100, 101, 102, 110}) {
    if (connection->HqRefCount(security_id, type) > 0)
      return true;
  }
  return false;
}

}  // namespace data_center
