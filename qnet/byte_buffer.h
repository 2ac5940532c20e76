// A growable, zero-filled byte buffer filled by the Base64 coder and the
// per-user folder code. One thread at a time.
//
// Growth: Reserve(n) keeps the block when n <= capacity. The first block has
// max(n, growth step) bytes; a later one max(n, capacity + g) bytes, where g
// is the growth step when it is nonzero and otherwise the larger of
// capacity / 2 and n - capacity. The bytes in use move to the new block and
// the rest of it is zero. A failed allocation leaves the buffer as it was.
#ifndef QNET_BYTE_BUFFER_H_
#define QNET_BYTE_BUFFER_H_

#include <cstddef>
#include <cstdint>

namespace sioclient {

class ByteBuffer {
 public:
  // |growth_step| 0 grows automatically (see above).
  explicit ByteBuffer(size_t growth_step = 0) : growth_step_(growth_step) {}
  virtual ~ByteBuffer();
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;

  // True when at least |n| bytes are allocated afterwards.
  [[nodiscard]] bool Reserve(size_t n);
  // Appends |size| bytes; false (buffer unchanged) when it cannot grow.
  [[nodiscard]] bool Append(const void* bytes, size_t size);
  // REQUIRES: length <= capacity(). Bytes past it keep their values.
  void SetLength(size_t length);

  uint8_t* data() { return data_; }  // Null before the first Reserve.
  const uint8_t* data() const { return data_; }
  size_t length() const { return length_; }
  size_t capacity() const { return capacity_; }
  size_t growth_step() const { return growth_step_; }

 protected:
  // A zero-filled block of |n| bytes, or null. Tests replace it to fail.
  virtual uint8_t* AllocateZeroed(size_t n);

 private:
  uint8_t* data_ = nullptr;
  size_t length_ = 0;
  size_t capacity_ = 0;
  size_t growth_step_;
};

}  // namespace sioclient

#endif  // QNET_BYTE_BUFFER_H_
