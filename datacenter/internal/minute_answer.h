// Decoders of the pushed minute points (frame type 120, "rtMinData") and of
// the snapshot points from 09:15 (frame type 123, "stockHqSnap"). No state
// between frames.
//
// Threads: data_worker_thread only.
#ifndef DATACENTER_INTERNAL_MINUTE_ANSWER_H_
#define DATACENTER_INTERNAL_MINUTE_ANSWER_H_

#include <cstdint>

namespace data_center::answers {

inline constexpr int32_t kMinuteRecordSize = 44;

void DecodeMinutePush(const char* body, int32_t len);    // frame type 120
void DecodeSnapshotPush(const char* body, int32_t len);  // frame type 123

}  // namespace data_center::answers

#endif  // DATACENTER_INTERNAL_MINUTE_ANSWER_H_
