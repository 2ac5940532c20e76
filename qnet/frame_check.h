// The check mask of quote frames: the frame's check word is its body length
// XOR this mask. Every writer and reader of frames in the program uses
// FrameCheckMask(), and so does the quote-server simulator under tools/.
// Thread-safe.
#ifndef QNET_FRAME_CHECK_H_
#define QNET_FRAME_CHECK_H_

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace qnet {

// The project's mask. The environment variable below, read once at the
// first call of FrameCheckMask(), replaces it (decimal, or hexadecimal with
// a leading 0x), so that the client and a server can agree on another one.
inline constexpr uint32_t kFrameCheckMask = 0x7A3C5E19u;
inline constexpr char kFrameCheckMaskEnv[] = "VSKA_FRAME_CHECK_MASK";

namespace internal {
inline uint32_t MaskFromEnvironment() {
  const char* text = std::getenv(kFrameCheckMaskEnv);
  if (text == nullptr || *text == '\0')
    return kFrameCheckMask;
  char* end = nullptr;
  unsigned long long value = std::strtoull(text, &end, 0);
  if (end == text || *end != '\0' || value > 0xFFFFFFFFull)
    return kFrameCheckMask;  // A malformed setting keeps the default.
  return static_cast<uint32_t>(value);
}
inline std::atomic<uint32_t>& MaskCell() {
  static std::atomic<uint32_t> cell{MaskFromEnvironment()};
  return cell;
}
}  // namespace internal

// Any thread. The mask in force.
inline uint32_t FrameCheckMask() {
  return internal::MaskCell().load(std::memory_order_relaxed);
}

// Any thread; meant for start-up, before frames flow. Replaces the mask.
inline void SetFrameCheckMask(uint32_t mask) {
  internal::MaskCell().store(mask, std::memory_order_relaxed);
}

}  // namespace qnet

#endif  // QNET_FRAME_CHECK_H_
