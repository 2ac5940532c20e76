// Decoder of the composite ranking reply (sub-code 71, "zhRank"). No state.
//
// Threads: data_worker_thread only.
#ifndef DATACENTER_INTERNAL_ZHRANK_ANSWER_H_
#define DATACENTER_INTERNAL_ZHRANK_ANSWER_H_

#include <cstdint>

namespace data_center::answers {

// An item must hold the field-2016 value at offset 108.
inline constexpr int32_t kZhRankMinItemLen = 112;

// The client range code of a server range code; -1 when unknown.
int32_t ClientRangeOfServerRange(int32_t server_range);

void OnZhRankReply(const char* body, int32_t len);

}  // namespace data_center::answers

#endif  // DATACENTER_INTERNAL_ZHRANK_ANSWER_H_
