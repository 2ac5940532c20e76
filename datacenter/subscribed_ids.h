// Whether the program holds a quote subscription on a security. The quote
// merges admit a pushed security the code tables do not list yet when it is
// subscribed: on a first start the tables arrive seconds after the first
// quotes of the status bar's indices, which would be dropped until then.
#ifndef DATACENTER_SUBSCRIBED_IDS_H_
#define DATACENTER_SUBSCRIBED_IDS_H_

#include <cstdint>

namespace data_center {

// True when the quote connection counts a subscription on |security_id| of
// the snapshot, calculated-values or order-book pushes.
bool IsSubscribedSecurity(int32_t security_id);

}  // namespace data_center

#endif  // DATACENTER_SUBSCRIBED_IDS_H_
