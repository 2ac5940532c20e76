#ifndef QNET_TBC_OUTPUT_STREAM_H_
#define QNET_TBC_OUTPUT_STREAM_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "qnet/tbc_types.h"

namespace qnet {

// Appends TBC fields to a growing byte buffer that it owns.
//
// Records are written through a member `void WriteTo(TbcOutputStream&) const`;
// a record with double members opens a PrecisionScope with its own
// `doublePrecision` so that its doubles use the compressed form when that
// precision is 0-15 and the plain form when it is -1.
//
// Not thread-safe: one writer belongs to one thread at a time. Write
// operations throw TbcDecodeInvalidValue for a string longer than
// kTbcMaxStringSize; nothing else throws.
class TbcOutputStream {
 public:
  TbcOutputStream() = default;
  TbcOutputStream(const TbcOutputStream&) = delete;
  TbcOutputStream& operator=(const TbcOutputStream&) = delete;

  // Sets the writer's double precision to a record's one for the scope's
  // lifetime and restores the saved value afterwards.
  class PrecisionScope {
   public:
    PrecisionScope(TbcOutputStream& os, int8_t precision) : os_(os) {
      os_.PushPrecision();
      os_.set_double_precision(precision);
    }
    ~PrecisionScope() { os_.PopPrecision(); }
    PrecisionScope(const PrecisionScope&) = delete;
    PrecisionScope& operator=(const PrecisionScope&) = delete;

   private:
    TbcOutputStream& os_;  // Not owned; outlives this.
  };

  // Writes a field head: one byte for tags 0-14, two for 15-255.
  void WriteHead(uint8_t type, uint8_t tag);

  void WriteChar(int8_t value, uint8_t tag);
  void WriteInt16(int16_t value, uint8_t tag);
  void WriteInt32(int32_t value, uint8_t tag);
  void WriteInt64(int64_t value, uint8_t tag);
  void WriteString(std::string_view value, uint8_t tag);
  // Compressed when the double precision is 0-15 and the scaled value fits a
  // 64-bit mantissa, else a plain Double.
  void WriteDouble(double value, uint8_t tag);
  void WriteMap(const std::map<std::string, std::string>& value, uint8_t tag);
  void WriteByteVector(const char* data, size_t size, uint8_t tag);
  void WriteByteVector(const std::vector<char>& value, uint8_t tag) {
    WriteByteVector(value.data(), value.size(), tag);
  }

  template <typename T>
  void WriteStruct(const T& record, uint8_t tag) {
    WriteHead(kTbcStructBegin, tag);
    record.WriteTo(*this);
    AppendByte(kTbcStructEnd);
  }

  template <typename T>
  void WriteVector(const std::vector<T>& list, uint8_t tag) {
    WriteHead(kTbcList, tag);
    WriteInt32(static_cast<int32_t>(list.size()), 0);
    for (const T& element : list)
      Write(element, 0);
  }

  // Overloads that pick the operation for a member's type.
  void Write(int8_t v, uint8_t tag) { WriteChar(v, tag); }
  void Write(int16_t v, uint8_t tag) { WriteInt16(v, tag); }
  void Write(int32_t v, uint8_t tag) { WriteInt32(v, tag); }
  void Write(int64_t v, uint8_t tag) { WriteInt64(v, tag); }
  void Write(uint32_t v, uint8_t tag) { WriteInt64(v, tag); }
  void Write(double v, uint8_t tag) { WriteDouble(v, tag); }
  void Write(const std::string& v, uint8_t tag) { WriteString(v, tag); }
  void Write(const std::map<std::string, std::string>& v, uint8_t tag) { WriteMap(v, tag); }
  void Write(const std::vector<char>& v, uint8_t tag) { WriteByteVector(v, tag); }
  template <typename T>
  void Write(const std::vector<T>& v, uint8_t tag) {
    WriteVector(v, tag);
  }
  template <typename T,
            typename = decltype(std::declval<const T&>().WriteTo(std::declval<TbcOutputStream&>()))>
  void Write(const T& v, uint8_t tag) {
    WriteStruct(v, tag);
  }

  int8_t double_precision() const { return double_precision_; }
  void set_double_precision(int8_t precision) { double_precision_ = precision; }
  void PushPrecision() { precision_stack_.push_back(double_precision_); }
  void PopPrecision();

  const char* data() const { return buffer_.get(); }
  size_t size() const { return size_; }
  std::string ToString() const { return std::string(data(), size_); }
  // Hands the buffer to the caller (null when nothing was written) with its
  // used length in |*size|; the writer is empty afterwards.
  std::unique_ptr<char[]> Release(size_t* size);

 private:
  void Reserve(size_t n) {
    if (capacity_ < size_ + n)
      Grow(n);
  }
  void Grow(size_t n);
  void AppendByte(uint8_t b) {
    Reserve(1);
    buffer_[size_++] = static_cast<char>(b);
  }
  void AppendBytes(const void* p, size_t n) {
    if (n == 0)
      return;
    Reserve(n);
    memcpy(buffer_.get() + size_, p, n);
    size_ += n;
  }
  template <typename U>
  void AppendBigEndian(U value) {
    static_assert(std::is_unsigned_v<U>);
    Reserve(sizeof(U));
    for (size_t i = 0; i < sizeof(U); ++i) {
      buffer_[size_ + i] = static_cast<char>(value >> (8 * (sizeof(U) - 1 - i)));
    }
    size_ += sizeof(U);
  }
  void WritePlainDouble(double value, uint8_t tag);

  std::unique_ptr<char[]> buffer_;
  size_t size_ = 0;
  size_t capacity_ = 0;
  int8_t double_precision_ = -1;
  std::vector<int8_t> precision_stack_;
};

}  // namespace qnet

#endif  // QNET_TBC_OUTPUT_STREAM_H_
