// Decoders of the level-2 answers: pages of level-2 trades (query reply
// sub-code 62) and the pushed trades (frame type 160), both delivered under
// "transData", and the pushed order queues of the best levels (frame type
// 166), delivered under "orderQueue".
//
// A page goes to the request that asked for it (its id in the reply's head,
// its saved request from the trade-by-trade store); a push goes to every
// registrant of its security, each under its own id with ansType 100. The
// running total of a trade answer is the index, in the day's sequence of
// trades, after its last record.
//
// Wire forms (little-endian):
//   trade record, 48 bytes: int32 time HHMMSS, int32 side (1 sell, 2 buy),
//     uint32 price x 10000, int32 spare, int64 sequence number, int64 volume
//     in shares, int64 buy order number, int64 sell order number;
//   page (after the 16-byte reply head) and push: int32 security id, int32
//     running total, int32 record count, the records;
//   order queue push: int32 security id, int32 level count, per level uint32
//     price x 10000, int32 side (1 bid, 2 ask), int64 volume in hands, int64
//     number of orders, int32 queued orders shown, then each queued order as
//     int64 volume in hands and int32 mark.
// A body too short for its counts (or with a negative count) is dropped with
// one log line.
//
// Threads: data_worker_thread; the stores lock themselves.
#ifndef DATACENTER_INTERNAL_LEVEL2_ANSWER_H_
#define DATACENTER_INTERNAL_LEVEL2_ANSWER_H_

#include <cstdint>

#include "datacenter/structs.h"

namespace data_center::answers {

inline constexpr int32_t kTransRecordSize = 48;
inline constexpr int32_t kTransFrameType = 160;
inline constexpr int32_t kOrderQueueFrameType = 166;
inline constexpr int32_t kOrderQueueLevelHeadSize = 28;
inline constexpr int32_t kQueuedOrderSize = 12;

// Reads a trade list (security id, total, count, records) of |len| bytes
// at |body|; false (logged with |what|) when it does not fit.
bool ReadTransList(const char* body,
                   int32_t len,
                   const char* what,
                   int32_t* security_id,
                   structs::RegTransData_ans* out);
// Reads an order-queue push; false (logged) when it does not fit.
bool ReadOrderQueue(const char* body,
                    int32_t len,
                    int32_t* security_id,
                    structs::RegOrderQueue_ans* out);

void OnTransPage(const char* body, int32_t len);           // sub-code 62
void DecodeTransPush(const char* body, int32_t len);       // frame type 160
void DecodeOrderQueuePush(const char* body, int32_t len);  // frame type 166

}  // namespace data_center::answers

#endif  // DATACENTER_INTERNAL_LEVEL2_ANSWER_H_
