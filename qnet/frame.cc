#include "qnet/frame.h"

#include <cstring>
#include <limits>
#include <new>

#include "base/byte_order.h"
#include "qnet/frame_check.h"

namespace qnet::frame {

void WriteHeader(unsigned char* p, int32_t type, uint32_t body_len) {
  byte_order::WriteLe<int32_t>(p, kFlag);
  byte_order::WriteLe<int32_t>(p + 4, type);
  byte_order::WriteLe<uint32_t>(p + 8, body_len);
}

void WriteCheckWord(unsigned char* body, uint32_t body_len, uint32_t mask) {
  byte_order::WriteLe<uint32_t>(body + body_len - 4, body_len ^ mask);
}

void WriteSendPathHeader(unsigned char* dst, uint32_t n) {
  const uint32_t total = n + static_cast<uint32_t>(kHeaderLen);
  byte_order::WriteBe<uint32_t>(dst, total);
  std::memset(dst + 4, 0, 4);
  byte_order::WriteLe<uint32_t>(dst + 8, total);
}

std::string EncodeFrame(int32_t type, std::string_view payload, uint32_t mask) {
  const uint32_t body_len = static_cast<uint32_t>(payload.size()) + kMinBodyLen;
  std::string out(kHeaderLen + body_len, '\0');
  auto* p = reinterpret_cast<unsigned char*>(out.data());
  WriteHeader(p, type, body_len);
  if (!payload.empty())
    std::memcpy(p + kHeaderLen, payload.data(), payload.size());
  WriteCheckWord(p + kHeaderLen, body_len, mask);
  return out;
}

std::string EncodeFrame(int32_t type, std::string_view payload) {
  return EncodeFrame(type, payload, FrameCheckMask());
}

PagePool::PagePool() : pool_(kPageSize, 1024, 0) {}

unsigned char* PagePool::Take(uint64_t pages) {
  if (pages == 0 || pages > std::numeric_limits<size_t>::max() / kPageSize) {
    return nullptr;
  }
  void* run = nullptr;
  try {
    run = pool_.ordered_malloc(static_cast<size_t>(pages));
  } catch (const std::bad_alloc&) {
    run = nullptr;
  }
  if (run != nullptr)
    ++outstanding_;
  return static_cast<unsigned char*>(run);
}

void PagePool::Give(unsigned char* run, uint64_t pages) {
  if (run == nullptr)
    return;
  pool_.ordered_free(run, static_cast<size_t>(pages));
  --outstanding_;
}

void PagePool::Purge() {
  pool_.purge_memory();
}

}  // namespace qnet::frame
