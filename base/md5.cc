/*
 * Computes MD5 over input that arrives in pieces of any size, and offers one-call helpers for a
 * string and a file. Update cuts the input into 64-byte blocks for Transform and keeps an
 * incomplete tail in buffer_; the fill level is not stored but derived from bit_count_. Finalize
 * pads the tail, runs the last block or two and stores the digest, which HexDigest then turns into
 * text. A context serves one message, as nothing resets it.
 */
#include "base/md5.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "base/byte_order.h"
#include "platform/sysapi/paths.h"

namespace {

inline uint32_t Rotl(uint32_t x, int n) {
  // |n| must be 1 to 31, because shifting a 32-bit value by 32 is undefined; the steps below use 4
  // to 23.
  return (x << n) | (x >> (32 - n));
}

}  // namespace

MD5Context::MD5Context() : state_{0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u} {}

// The four rounds of RFC 1321, section 3.4.
#define MD5_STEP(f, a, b, c, d, x, t, s) \
  (a) += f((b), (c), (d)) + (x) + (t);   \
  (a) = Rotl((a), (s)) + (b)
// Picks bits from y where x is 1 and from z where x is 0: for x = 1, z ^ (y ^ z) leaves y. MD5_G
// is the same choice with z as the selector.
#define MD5_F(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
#define MD5_G(x, y, z) ((y) ^ ((z) & ((x) ^ (y))))
#define MD5_H(x, y, z) ((x) ^ (y) ^ (z))
#define MD5_I(x, y, z) ((y) ^ ((x) | ~(z)))

// Reads exactly 64 bytes at |block| and folds them into state_; buffer_ and bit_count_ are left
// alone, so the callers do the counting.
void MD5Context::Transform(const uint8_t* block) {
  uint32_t x[16];
  for (int i = 0; i < 16; ++i)
    x[i] = byte_order::ReadLe<uint32_t>(block + 4 * i);
  uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];

  // Each step changes only its first variable, so the argument order rotates from a to d, c and b,
  // and every step depends on the one before it.
  MD5_STEP(MD5_F, a, b, c, d, x[0], 0xd76aa478, 7);
  MD5_STEP(MD5_F, d, a, b, c, x[1], 0xe8c7b756, 12);
  MD5_STEP(MD5_F, c, d, a, b, x[2], 0x242070db, 17);
  MD5_STEP(MD5_F, b, c, d, a, x[3], 0xc1bdceee, 22);
  MD5_STEP(MD5_F, a, b, c, d, x[4], 0xf57c0faf, 7);
  MD5_STEP(MD5_F, d, a, b, c, x[5], 0x4787c62a, 12);
  MD5_STEP(MD5_F, c, d, a, b, x[6], 0xa8304613, 17);
  MD5_STEP(MD5_F, b, c, d, a, x[7], 0xfd469501, 22);
  MD5_STEP(MD5_F, a, b, c, d, x[8], 0x698098d8, 7);
  MD5_STEP(MD5_F, d, a, b, c, x[9], 0x8b44f7af, 12);
  MD5_STEP(MD5_F, c, d, a, b, x[10], 0xffff5bb1, 17);
  MD5_STEP(MD5_F, b, c, d, a, x[11], 0x895cd7be, 22);
  MD5_STEP(MD5_F, a, b, c, d, x[12], 0x6b901122, 7);
  MD5_STEP(MD5_F, d, a, b, c, x[13], 0xfd987193, 12);
  MD5_STEP(MD5_F, c, d, a, b, x[14], 0xa679438e, 17);
  MD5_STEP(MD5_F, b, c, d, a, x[15], 0x49b40821, 22);

  // The word index now starts at 1 and advances by 5 modulo 16: 1, 6, 11, 0 and so on.
  MD5_STEP(MD5_G, a, b, c, d, x[1], 0xf61e2562, 5);
  MD5_STEP(MD5_G, d, a, b, c, x[6], 0xc040b340, 9);
  MD5_STEP(MD5_G, c, d, a, b, x[11], 0x265e5a51, 14);
  MD5_STEP(MD5_G, b, c, d, a, x[0], 0xe9b6c7aa, 20);
  MD5_STEP(MD5_G, a, b, c, d, x[5], 0xd62f105d, 5);
  MD5_STEP(MD5_G, d, a, b, c, x[10], 0x02441453, 9);
  MD5_STEP(MD5_G, c, d, a, b, x[15], 0xd8a1e681, 14);
  MD5_STEP(MD5_G, b, c, d, a, x[4], 0xe7d3fbc8, 20);
  MD5_STEP(MD5_G, a, b, c, d, x[9], 0x21e1cde6, 5);
  MD5_STEP(MD5_G, d, a, b, c, x[14], 0xc33707d6, 9);
  MD5_STEP(MD5_G, c, d, a, b, x[3], 0xf4d50d87, 14);
  MD5_STEP(MD5_G, b, c, d, a, x[8], 0x455a14ed, 20);
  MD5_STEP(MD5_G, a, b, c, d, x[13], 0xa9e3e905, 5);
  MD5_STEP(MD5_G, d, a, b, c, x[2], 0xfcefa3f8, 9);
  MD5_STEP(MD5_G, c, d, a, b, x[7], 0x676f02d9, 14);
  MD5_STEP(MD5_G, b, c, d, a, x[12], 0x8d2a4c8a, 20);

  // Here the index starts at 5 and advances by 3 modulo 16.
  MD5_STEP(MD5_H, a, b, c, d, x[5], 0xfffa3942, 4);
  MD5_STEP(MD5_H, d, a, b, c, x[8], 0x8771f681, 11);
  MD5_STEP(MD5_H, c, d, a, b, x[11], 0x6d9d6122, 16);
  MD5_STEP(MD5_H, b, c, d, a, x[14], 0xfde5380c, 23);
  MD5_STEP(MD5_H, a, b, c, d, x[1], 0xa4beea44, 4);
  MD5_STEP(MD5_H, d, a, b, c, x[4], 0x4bdecfa9, 11);
  MD5_STEP(MD5_H, c, d, a, b, x[7], 0xf6bb4b60, 16);
  MD5_STEP(MD5_H, b, c, d, a, x[10], 0xbebfbc70, 23);
  MD5_STEP(MD5_H, a, b, c, d, x[13], 0x289b7ec6, 4);
  MD5_STEP(MD5_H, d, a, b, c, x[0], 0xeaa127fa, 11);
  MD5_STEP(MD5_H, c, d, a, b, x[3], 0xd4ef3085, 16);
  MD5_STEP(MD5_H, b, c, d, a, x[6], 0x04881d05, 23);
  MD5_STEP(MD5_H, a, b, c, d, x[9], 0xd9d4d039, 4);
  MD5_STEP(MD5_H, d, a, b, c, x[12], 0xe6db99e5, 11);
  MD5_STEP(MD5_H, c, d, a, b, x[15], 0x1fa27cf8, 16);
  MD5_STEP(MD5_H, b, c, d, a, x[2], 0xc4ac5665, 23);

  // Here the index starts at 0 and advances by 7 modulo 16.
  MD5_STEP(MD5_I, a, b, c, d, x[0], 0xf4292244, 6);
  MD5_STEP(MD5_I, d, a, b, c, x[7], 0x432aff97, 10);
  MD5_STEP(MD5_I, c, d, a, b, x[14], 0xab9423a7, 15);
  MD5_STEP(MD5_I, b, c, d, a, x[5], 0xfc93a039, 21);
  MD5_STEP(MD5_I, a, b, c, d, x[12], 0x655b59c3, 6);
  MD5_STEP(MD5_I, d, a, b, c, x[3], 0x8f0ccc92, 10);
  MD5_STEP(MD5_I, c, d, a, b, x[10], 0xffeff47d, 15);
  MD5_STEP(MD5_I, b, c, d, a, x[1], 0x85845dd1, 21);
  MD5_STEP(MD5_I, a, b, c, d, x[8], 0x6fa87e4f, 6);
  MD5_STEP(MD5_I, d, a, b, c, x[15], 0xfe2ce6e0, 10);
  MD5_STEP(MD5_I, c, d, a, b, x[6], 0xa3014314, 15);
  MD5_STEP(MD5_I, b, c, d, a, x[13], 0x4e0811a1, 21);
  MD5_STEP(MD5_I, a, b, c, d, x[4], 0xf7537e82, 6);
  MD5_STEP(MD5_I, d, a, b, c, x[11], 0xbd3af235, 10);
  MD5_STEP(MD5_I, c, d, a, b, x[2], 0x2ad7d2bb, 15);
  MD5_STEP(MD5_I, b, c, d, a, x[9], 0xeb86d391, 21);

  // The block's result is added to the earlier state modulo 2^32, which chains the blocks
  // together.
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
}

#undef MD5_STEP
#undef MD5_F
#undef MD5_G
#undef MD5_H
#undef MD5_I

void MD5Context::Update(const void* bytes, size_t size) {
  if (finalized_ || size == 0)
    return;
  const auto* p = static_cast<const uint8_t*>(bytes);
  // Bytes waiting in buffer_, read before the count grows: after 100 bytes this is 100 & 63 = 36.
  size_t used = static_cast<size_t>((bit_count_ >> 3) & 63);
  bit_count_ += static_cast<uint64_t>(size) << 3;
  if (used != 0) {
    // With 36 bytes waiting and 100 new ones, 28 complete the block, the loop below hashes 64 from
    // the input and 8 are left for the buffer.
    const size_t take = size < 64 - used ? size : 64 - used;
    std::memcpy(buffer_ + used, p, take);
    p += take;
    size -= take;
    if (used + take < 64)
      return;
    Transform(buffer_);
  }
  // Whole blocks straight from the input; no copy.
  for (; size >= 64; p += 64, size -= 64)
    Transform(p);
  // The buffer is empty at this point, so the tail goes to its start, where the next call's |used|
  // expects it.
  if (size > 0)
    std::memcpy(buffer_, p, size);
}

void MD5Context::Finalize() {
  if (finalized_)
    return;
  const uint64_t bits = bit_count_;
  size_t used = static_cast<size_t>((bits >> 3) & 63);
  // At most 63 bytes are waiting, as Update hashes each full block at once, so the marker byte
  // always fits.
  buffer_[used++] = 0x80;
  // The last 8 bytes are reserved for the length. A 55-byte tail plus the marker ends at 56 and
  // fits; a 56-byte tail reaches 57 and needs a second block.
  if (used > 56) {
    std::memset(buffer_ + used, 0, 64 - used);
    Transform(buffer_);
    used = 0;
  }
  std::memset(buffer_ + used, 0, 56 - used);
  // The length covers the message without its padding, in bits, low byte first.
  byte_order::WriteLe<uint64_t>(buffer_ + 56, bits);
  Transform(buffer_);
  for (int i = 0; i < 4; ++i)
    byte_order::WriteLe<uint32_t>(digest_ + 4 * i, state_[i]);
  finalized_ = true;
}

std::string MD5Context::HexDigest() const {
  if (!finalized_)
    return std::string();
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text(32, '0');
  for (int i = 0; i < 16; ++i) {
    // High half first: the byte 0xd4 becomes "d4".
    text[2 * i] = kHex[digest_[i] >> 4];
    text[2 * i + 1] = kHex[digest_[i] & 15];
  }
  return text;
}

namespace AUtil {

std::string Md5Hex(const std::string& text) {
  MD5Context md5;
  md5.Update(text.data(), text.size());
  md5.Finalize();
  return md5.HexDigest();
}

}  // namespace AUtil

namespace miscutil {

std::string FileMd5Hex(const std::wstring& path) {
  const int fd = ::open(sysapi::NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return std::string();
  // Large reads keep the system-call cost well below the hashing cost.
  constexpr size_t kChunk = 256 * 1024;
  auto buffer = std::make_unique<uint8_t[]>(kChunk);
  MD5Context md5;
  bool ok = true;
  for (;;) {
    // A read may return fewer bytes than asked for; that does no harm, since Update gives the same
    // digest however the input is split.
    const ssize_t n = ::read(fd, buffer.get(), kChunk);
    if (n > 0) {
      md5.Update(buffer.get(), static_cast<size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      ok = false;
      break;
    }
  }
  ::close(fd);
  // Without this check a failed read would yield the digest of the part read so far. An empty file
  // still gives 32 digits, so empty text means failure alone.
  if (!ok)
    return std::string();
  md5.Finalize();
  return md5.HexDigest();
}

}  // namespace miscutil
