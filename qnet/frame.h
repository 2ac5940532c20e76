// The frame form of the quote protocol and the page buffers that carry
// frames in both directions.
//
// A frame is a 12-byte header of three 32-bit integers, least significant
// byte first (flag -1, frame type, body length), and a body of body_len
// bytes whose last four bytes are the check word body_len ^ mask
// (FrameCheckMask(), frame_check.h). The whole frame is 12 + body_len bytes.
#ifndef QNET_FRAME_H_
#define QNET_FRAME_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <boost/pool/pool.hpp>

#include "base/byte_order.h"

namespace qnet::frame {

inline constexpr size_t kHeaderLen = 12;
inline constexpr int32_t kFlag = -1;
inline constexpr uint32_t kMinBodyLen = 4;  // The check word alone.
inline constexpr size_t kPageSize = 1024;
// The receive ring of a connection: whole frames up to its size are read
// and delivered in it, several per read; a larger frame gets pages of its
// own.
inline constexpr uint64_t kRecvRingPages = 256;
inline constexpr size_t kRecvRingBytes = kRecvRingPages * kPageSize;
// Largest body length accepted from the wire unless a setting says
// otherwise (NetOptions::max_body_len).
inline constexpr uint32_t kDefaultMaxBodyLen = 64u << 20;

struct Header {
  int32_t flag = 0;
  int32_t type = 0;
  uint32_t body_len = 0;
};

// Reads the header fields from the first 12 bytes at |p|.
inline Header ParseHeader(const unsigned char* p) {
  Header h;
  h.flag = byte_order::ReadLe<int32_t>(p);
  h.type = byte_order::ReadLe<int32_t>(p, 4);
  h.body_len = byte_order::ReadLe<uint32_t>(p, 8);
  return h;
}
// Writes the 12 header bytes of a frame of |type| whose body has |body_len|
// bytes (check word included) at |p|.
void WriteHeader(unsigned char* p, int32_t type, uint32_t body_len);
// Writes the check word body_len ^ |mask| into the last four bytes of the
// body at |body| (body_len bytes, body_len >= 4).
void WriteCheckWord(unsigned char* body, uint32_t body_len, uint32_t mask);

// The number of 1024-byte pages a buffer of |bytes| bytes takes:
// (bytes + 12) / 1024 + 1, computed without 32-bit wrap-around.
inline uint64_t PagesFor(uint64_t bytes) {
  return (bytes + kHeaderLen) / kPageSize + 1;
}

// Writes the header that the Send path puts in front of |n| caller bytes:
// n + 12 most significant byte first, four zero bytes, n + 12 least
// significant byte first. No check word is added on this path.
void WriteSendPathHeader(unsigned char* dst, uint32_t n);

// A whole frame of |type| around |payload|, check word formed with |mask|:
// what a DirectSend caller hands over.
std::string EncodeFrame(int32_t type, std::string_view payload, uint32_t mask);
// The same with the mask in force.
std::string EncodeFrame(int32_t type, std::string_view payload);

// True when the last four bytes of the body at |body| (body_len bytes,
// body_len >= 4) hold body_len ^ |mask|. |*decoded| receives the check word
// XOR the mask.
inline bool CheckWordMatches(const unsigned char* body,
                             uint32_t body_len,
                             uint32_t mask,
                             uint32_t* decoded) {
  const uint32_t value = byte_order::ReadLe<uint32_t>(body + body_len - 4) ^ mask;
  if (decoded != nullptr)
    *decoded = value;
  return value == body_len;
}

// Runs of contiguous 1024-byte pages for one connection and direction.
// The pool grows in blocks (the first of 1024 pages) and keeps its memory
// until Purge(), so steady traffic allocates nothing from the general heap.
// Not thread-safe: one connection's worker thread uses it.
class PagePool {
 public:
  PagePool();
  PagePool(const PagePool&) = delete;
  PagePool& operator=(const PagePool&) = delete;

  // |pages| contiguous pages, or null when they cannot be had (also for
  // counts too large to address).
  unsigned char* Take(uint64_t pages);
  // Gives back a run taken with Take(pages).
  void Give(unsigned char* run, uint64_t pages);
  // Releases all memory. REQUIRES: no run is out.
  void Purge();
  // Runs taken and not given back.
  size_t outstanding() const { return outstanding_; }

 private:
  boost::pool<boost::default_user_allocator_new_delete> pool_;
  size_t outstanding_ = 0;
};

}  // namespace qnet::frame

#endif  // QNET_FRAME_H_
