// MD5 message digest (RFC 1321): request signatures of the web API client and
// checksums of downloaded data files.
//
// An MD5Context belongs to one thread at a time. The free functions are
// stateless and may be called from any thread.
#ifndef BASE_MD5_H_
#define BASE_MD5_H_

#include <cstddef>
#include <cstdint>
#include <string>

// The running state of one MD5 computation.
class MD5Context {
 public:
  MD5Context();

  // Adds |size| bytes to the digest. Ignored once finalised.
  void Update(const void* bytes, size_t size);

  // Appends the padding and the bit count. Does nothing when already
  // finalised.
  void Finalize();

  // The digest as 32 lower-case hexadecimal digits; empty before Finalize.
  std::string HexDigest() const;

  // The 16 digest bytes; all zero before Finalize.
  const uint8_t* Digest() const { return digest_; }

 private:
  void Transform(const uint8_t* block);

  uint32_t state_[4];
  uint64_t bit_count_ = 0;
  uint8_t buffer_[64];
  uint8_t digest_[16] = {};
  bool finalized_ = false;
};

namespace AUtil {
// MD5 of the bytes of |text| as 32 lower-case hexadecimal digits.
std::string Md5Hex(const std::string& text);
}  // namespace AUtil

namespace miscutil {
// MD5 of the file's bytes as 32 lower-case hexadecimal digits; the empty text
// when the file cannot be opened or read.
std::string FileMd5Hex(const std::wstring& path);
}  // namespace miscutil

#endif  // BASE_MD5_H_
