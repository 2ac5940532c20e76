// Heap buffers of exactly the size asked for, so AddressSanitizer reports a
// handler that reads or writes one element past either end.
#ifndef CALC_PLUGIN_TESTS_HARNESS_BUFFERS_H_
#define CALC_PLUGIN_TESTS_HARNESS_BUFFERS_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace extcalc::harness {

// The word output buffers are filled with to show the elements a handler did
// not write (a NaN pattern no handler computes).
inline constexpr uint32_t kCanaryWord = 0x7FA5A5A5u;

class ExactBuffer {
 public:
  explicit ExactBuffer(size_t bytes);
  ~ExactBuffer();
  ExactBuffer(ExactBuffer&& other) noexcept;
  ExactBuffer& operator=(ExactBuffer&& other) noexcept;
  ExactBuffer(const ExactBuffer&) = delete;
  ExactBuffer& operator=(const ExactBuffer&) = delete;

  void* data() const { return data_; }
  float* floats() const { return static_cast<float*>(data_); }
  size_t size() const { return size_; }

  // Fills every byte with |byte| (0xF8 fills it with NO_VALUE).
  void FillBytes(uint8_t byte);
  // Fills every 4-byte word with |word|.
  void FillWords(uint32_t word);
  // The 4-byte word at |index|.
  uint32_t Word(size_t index) const;
  std::string Bytes() const;

 private:
  void* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace extcalc::harness

#endif  // CALC_PLUGIN_TESTS_HARNESS_BUFFERS_H_
