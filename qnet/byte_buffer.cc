#include "qnet/byte_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace sioclient {

ByteBuffer::~ByteBuffer() {
  std::free(data_);
}

uint8_t* ByteBuffer::AllocateZeroed(size_t n) {
  // Sizes no allocator can serve fail here rather than abort under a
  // sanitizer's allocator.
  if (n > static_cast<size_t>(std::numeric_limits<ptrdiff_t>::max()) / 2)
    return nullptr;
  return static_cast<uint8_t*>(std::calloc(n == 0 ? 1 : n, 1));
}

bool ByteBuffer::Reserve(size_t n) {
  if (n <= capacity_)
    return true;
  size_t size;
  if (data_ == nullptr) {
    size = std::max(n, growth_step_);
  } else {
    size_t g = growth_step_ != 0 ? growth_step_ : std::max(capacity_ / 2, n - capacity_);
    size_t grown = capacity_ > std::numeric_limits<size_t>::max() - g
                       ? std::numeric_limits<size_t>::max()
                       : capacity_ + g;
    size = std::max(n, grown);
  }
  uint8_t* block = AllocateZeroed(size);
  if (block == nullptr)
    return false;
  if (data_ != nullptr) {
    std::memcpy(block, data_, length_);
    std::free(data_);
  }
  data_ = block;
  capacity_ = size;
  return true;
}

bool ByteBuffer::Append(const void* bytes, size_t size) {
  if (size > std::numeric_limits<size_t>::max() - length_)
    return false;
  if (!Reserve(length_ + size))
    return false;
  if (size != 0)
    std::memcpy(data_ + length_, bytes, size);
  length_ += size;
  return true;
}

void ByteBuffer::SetLength(size_t length) {
  length_ = std::min(length, capacity_);
}

}  // namespace sioclient
