// Decoders of the money-flow answers: the pushed current-day records (frame
// types 132 "stockMFlow" and 134 "stockMFlowEx") and the day-by-day history
// replies (sub-codes 99 "stockMFlowByDay" and 380 "stockMFlowByDayEx"), all
// into MoneyFlowRecord. No state.
//
// Threads: data_worker_thread only.
#ifndef DATACENTER_INTERNAL_MFLOW_ANSWER_H_
#define DATACENTER_INTERNAL_MFLOW_ANSWER_H_

#include <cstdint>

#include "datacenter/structs.h"

namespace data_center::answers {

inline constexpr int32_t kMFlowRecordSize = 144;
inline constexpr int32_t kMFlowExRecordSize = 160;

// Fills |out| from the wire record at |rec| (of the given kind) for the
// security |security_id| dated |date|.
void FillMoneyFlowRecord(const char* rec,
                         bool extended,
                         int32_t security_id,
                         int32_t date,
                         structs::MoneyFlowRecord* out);

void DecodeMFlowPush(const char* body, int32_t len, bool extended);
void DecodeMFlowByDayReply(const char* body, int32_t len, bool extended);

}  // namespace data_center::answers

#endif  // DATACENTER_INTERNAL_MFLOW_ANSWER_H_
