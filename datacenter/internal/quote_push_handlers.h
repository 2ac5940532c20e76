#ifndef DATACENTER_INTERNAL_QUOTE_PUSH_HANDLERS_H_
#define DATACENTER_INTERNAL_QUOTE_PUSH_HANDLERS_H_

// Frame handlers of the pushed quote types 100 (snapshot), 101 (ignored),
// 102 (calculated values) and 110 (ten-level book). Each hands the store
// one merge (DeliverQuotePushes): the store writes the push's members from
// the body into the security's pushed record, with its own rising, falling
// and kind-3 counts for types 100 and 102, merges it into the current record
// and the changed id and the merged copy are delivered. A body shorter than
// its layout is dropped with one warning naming the frame type and the
// length.
//
// Threads: data_worker_thread only (registered frame handlers).

#include <cstdint>

namespace data_center::net {

// Frame types (equal to the quote types).
inline constexpr int32_t kQuoteTypeSnapshot = 100;
inline constexpr int32_t kQuoteTypeSnapshotAux = 101;
inline constexpr int32_t kQuoteTypeSnapshotCalc = 102;
inline constexpr int32_t kQuoteTypeQuoteInfo = 110;

// Smallest bodies holding each layout (the length handed to a handler
// includes the frame's check word).
inline constexpr int32_t kSnapshotBodyLen = 52;
inline constexpr int32_t kExtQuoteBodyLen = 108;
inline constexpr int32_t kOrderBookBodyLen = 260;
inline constexpr int kOrderBookLevels = 10;

void OnSnapshotPush(int32_t req_id, int32_t code, const char* body, int32_t len);
void OnSnapshotAuxPush(int32_t req_id, int32_t code, const char* body, int32_t len);
void OnExtQuotePush(int32_t req_id, int32_t code, const char* body, int32_t len);
void OnOrderBookPush(int32_t req_id, int32_t code, const char* body, int32_t len);

// The shared "body too short" check of the push handlers: false (and one
// warning with |frame_type| and |len|) when |len| < |need|.
bool PushBodyHolds(int32_t frame_type, int32_t len, int32_t need);

}  // namespace data_center::net

#endif  // DATACENTER_INTERNAL_QUOTE_PUSH_HANDLERS_H_
