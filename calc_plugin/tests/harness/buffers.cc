/*
 * Owns one malloc block per buffer, hands it over on a move and frees it once. Words go in and out
 * through memcpy, so the block needs no element type.
 */
#include "calc_plugin/tests/harness/buffers.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace extcalc::harness {

ExactBuffer::ExactBuffer(size_t bytes) : size_(bytes) {
  // malloc(0) still gives a distinct block that no access may touch.
  data_ = std::malloc(bytes);
  if (data_ == nullptr && bytes != 0)
    throw std::bad_alloc();
}

ExactBuffer::~ExactBuffer() {
  std::free(data_);
}

// The source is left null with size 0, so its destructor frees nothing.
ExactBuffer::ExactBuffer(ExactBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

ExactBuffer& ExactBuffer::operator=(ExactBuffer&& other) noexcept {
  if (this != &other) {
    std::free(data_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

void ExactBuffer::FillBytes(uint8_t byte) {
  if (size_ != 0)
    std::memset(data_, byte, size_);
}

void ExactBuffer::FillWords(uint32_t word) {
  // A tail shorter than four bytes keeps its content: size 10 fills offsets 0 and 4 only.
  for (size_t i = 0; i + 4 <= size_; i += 4)
    std::memcpy(static_cast<char*>(data_) + i, &word, 4);
}

uint32_t ExactBuffer::Word(size_t index) const {
  uint32_t w;
  // The caller keeps index below size() / 4.
  std::memcpy(&w, static_cast<const char*>(data_) + index * 4, 4);
  return w;
}

std::string ExactBuffer::Bytes() const {
  return std::string(static_cast<const char*>(data_), size_);
}

}  // namespace extcalc::harness
