// libFuzzer target for the answer decoders of the quote connection: K-lines, ticks, minutes
// and snapshots, historic minutes, files, money flow, chip distribution, rankings and the
// login answer.
//
// The first input byte picks the decoder, the rest is its body, handed over in a heap block
// of exactly that size:
//   picks below the frame-type table's size: the handler of that frame type;
//   the others: the query-reply handler of a sub-code of the table below, the body as the
//   query-reply frame carries it after its 16-byte head.
// Findings: crashes, sanitizer reports (overflows, signed overflow), leaks, runaway memory.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "datacenter/frame_handler_registry.h"

namespace {

constexpr int32_t kFrameTypes[] = {120, 123, 130, 136, 132, 134, 165, 10001, 10020};
constexpr int32_t kReplySubCodes[] = {61, 71, 76,  77,  90,  91,  92,  93,  94,
                                      98, 99, 300, 301, 302, 303, 304, 380, 501};

std::unique_ptr<char[]> Copy(const uint8_t* data, size_t n) {
  std::unique_ptr<char[]> body(new char[n == 0 ? 1 : n]);
  if (n != 0)
    std::memcpy(body.get(), data, n);
  return body;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0)
    return 0;
  constexpr size_t kFrames = sizeof(kFrameTypes) / sizeof(kFrameTypes[0]);
  constexpr size_t kReplies = sizeof(kReplySubCodes) / sizeof(kReplySubCodes[0]);
  const size_t pick = data[0] % (kFrames + kReplies);
  const size_t n = size - 1;
  std::unique_ptr<char[]> body = Copy(data + 1, n);
  if (pick < kFrames) {
    auto handler = data_center::net::FindFrameHandler(kFrameTypes[pick]);
    if (handler == nullptr)
      __builtin_trap();  // the decoders under test must be registered
    handler(-1, 0, body.get(), static_cast<int32_t>(n));
    return 0;
  }
  auto handler = data_center::net::FindQueryReplyHandler(kReplySubCodes[pick - kFrames]);
  if (handler == nullptr)
    __builtin_trap();
  handler(body.get(), static_cast<int32_t>(n));
  return 0;
}
