// Decoders of the chip distribution reply (sub-code 501, compressed,
// "getChip") and of the NMX figure reply (sub-code 98, "nmx"). No state.
//
// Threads: data_worker_thread only.
#ifndef DATACENTER_INTERNAL_CHIP_ANSWER_H_
#define DATACENTER_INTERNAL_CHIP_ANSWER_H_

#include <cstdint>

namespace data_center::answers {

// The inflated chip payload may not exceed this many bytes.
inline constexpr int64_t kChipMaxInflated = 64ll << 20;
// The only security whose NMX figure is accepted (market 1, code 000300).
inline constexpr int32_t kNmxSecurityId = 100000300;

void OnChipReply(const char* body, int32_t len);
void OnNmxReply(const char* body, int32_t len);

}  // namespace data_center::answers

#endif  // DATACENTER_INTERNAL_CHIP_ANSWER_H_
