#ifndef DATACENTER_INTERNAL_STATISTIC_ITEM_PUSH_H_
#define DATACENTER_INTERNAL_STATISTIC_ITEM_PUSH_H_

// Frame handler of quote type 170: counting statistics as 28-byte items.
// For the aggregate codes of market 9 ("888002", "888003", "888201" to
// "888203") the items fill one fresh StockHqRecord delivered directly on
// "stockHq"; for every other security the kind-1 and kind-3 items are one
// merge of the push (DeliverQuotePushes) into the securities' pushed records.
//
// Threads: data_worker_thread only.

#include <cstdint>

namespace data_center::net {

inline constexpr int32_t kQuoteTypeUdeInfo = 170;
inline constexpr int32_t kStatItemLen = 28;

void OnStatItemsPush(int32_t req_id, int32_t code, const char* body, int32_t len);

}  // namespace data_center::net

#endif  // DATACENTER_INTERNAL_STATISTIC_ITEM_PUSH_H_
