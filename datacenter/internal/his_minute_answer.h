// Decoders of the historic minute answers: a sub-code 300 reply with
// variant 2 ("hisRtMinute", one day) or variant 3 ("hisMinBatch", several
// days), called by the sub-code 300 K-line handler. They keep no state.
//
// Threads: data_worker_thread only (as every answer decoder).
#ifndef DATACENTER_INTERNAL_HIS_MINUTE_ANSWER_H_
#define DATACENTER_INTERNAL_HIS_MINUTE_ANSWER_H_

#include <cstdint>

namespace data_center::answers {

void OnHisMinuteReply(const char* body, int32_t len);
void OnHisMinuteBatchReply(const char* body, int32_t len);

}  // namespace data_center::answers

#endif  // DATACENTER_INTERNAL_HIS_MINUTE_ANSWER_H_
