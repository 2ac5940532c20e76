#ifndef QNET_TBC_OUTPUT_STREAM_H_
#define QNET_TBC_OUTPUT_STREAM_H_

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/short_copy.h"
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
    PrecisionScope(TbcOutputStream& os, int8_t precision) : os_(os), saved_(os.double_precision()) {
      os_.set_double_precision(precision);
    }
    ~PrecisionScope() { os_.set_double_precision(saved_); }
    PrecisionScope(const PrecisionScope&) = delete;
    PrecisionScope& operator=(const PrecisionScope&) = delete;

   private:
    TbcOutputStream& os_;  // Not owned; outlives this.
    int8_t saved_;
  };

  // The scalar writes are inline and make room once per field.

  // Writes a field head: one byte for tags 0-14, two for 15-255.
  QNET_TBC_INLINE void WriteHead(uint8_t type, uint8_t tag) {
    Reserve(2);
    char* p = cur_;
    cur_ = p + PutHead(p, type, tag);
  }

  // An integer takes the shortest of Zero, Char, Short, Int32 and Int64
  // that holds it, whatever the member's own width.
  QNET_TBC_INLINE void WriteChar(int8_t value, uint8_t tag) { WriteInteger(value, tag); }
  QNET_TBC_INLINE void WriteInt16(int16_t value, uint8_t tag) { WriteInteger(value, tag); }
  QNET_TBC_INLINE void WriteInt32(int32_t value, uint8_t tag) { WriteInteger(value, tag); }
  QNET_TBC_INLINE void WriteInt64(int64_t value, uint8_t tag) { WriteInteger(value, tag); }
  QNET_TBC_INLINE void WriteString(std::string_view value, uint8_t tag) {
    const size_t size = value.size();
    if (size > kTbcMaxStringSize)
      ThrowStringSize(tag, size);
    Reserve(2 + 4 + size);
    char* p = cur_;
    if (size <= 255) {
      p += PutHead(p, kTbcString1, tag);
      *p++ = static_cast<char>(size);
    } else {
      p += PutHead(p, kTbcString4, tag);
      StoreBigEndian(p, static_cast<uint32_t>(size));
      p += 4;
    }
    short_copy::MoveBytes(p, value.data(), size);
    cur_ = p + size;
  }
  // Compressed when the double precision is 0-15 and the scaled value fits a
  // 64-bit mantissa, else a plain Double.
  QNET_TBC_INLINE void WriteDouble(double value, uint8_t tag) {
    Reserve(kMaxDoubleField);
    char* p = cur_;
    // Read once: the byte stores below could alias the member.
    const int precision = double_precision_;
    // A record with a precision compresses its doubles, so that path is laid
    // out first.
    if (precision >= 0 && precision <= 15) [[likely]] {
      cur_ = p + PutDouble(p, value, kTbcPowersOfTen[precision], precision, tag);
      return;
    }
    cur_ = p + PutPlainDouble(p, value, tag);
  }
  // Writes |N| doubles as optional fields of the tags |first_tag| on; one
  // equal to zero is left out. Room for the whole run is made once and the
  // cursor and the precision stay in registers from one value to the next.
  template <size_t N>
  QNET_TBC_INLINE void WriteOptionalDoubles(const double* values, uint8_t first_tag) {
    Reserve(N * kMaxDoubleField);
    char* p = cur_;
    const int precision = double_precision_;
    if (precision >= 0 && precision <= 15) [[likely]] {
      p = PutOptionalDoubles(p, values, kTbcPowersOfTen[precision], precision, first_tag,
                             std::make_index_sequence<N>{});
    } else {
      for (size_t i = 0; i < N; ++i) {
        if (values[i] != 0)
          p += PutPlainDouble(p, values[i], static_cast<uint8_t>(first_tag + i));
      }
    }
    cur_ = p;
  }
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
  QNET_TBC_INLINE void Write(int8_t v, uint8_t tag) { WriteChar(v, tag); }
  QNET_TBC_INLINE void Write(int16_t v, uint8_t tag) { WriteInt16(v, tag); }
  QNET_TBC_INLINE void Write(int32_t v, uint8_t tag) { WriteInt32(v, tag); }
  QNET_TBC_INLINE void Write(int64_t v, uint8_t tag) { WriteInt64(v, tag); }
  QNET_TBC_INLINE void Write(uint32_t v, uint8_t tag) { WriteInt64(v, tag); }
  QNET_TBC_INLINE void Write(double v, uint8_t tag) { WriteDouble(v, tag); }
  QNET_TBC_INLINE void Write(const std::string& v, uint8_t tag) { WriteString(v, tag); }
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
  size_t size() const { return static_cast<size_t>(cur_ - buffer_.get()); }
  std::string ToString() const { return std::string(data(), size()); }
  // Hands the buffer to the caller (null when nothing was written) with its
  // used length in |*size|; the writer is empty afterwards.
  std::unique_ptr<char[]> Release(size_t* size);

 private:
  void Reserve(size_t n) {
    if (static_cast<size_t>(end_ - cur_) < n)
      Grow(n);
  }
  void Grow(size_t n);
  void AppendByte(uint8_t b) {
    Reserve(1);
    *cur_++ = static_cast<char>(b);
  }
  void AppendBytes(const void* p, size_t n) {
    if (n == 0)
      return;
    Reserve(n);
    memcpy(cur_, p, n);
    cur_ += n;
  }
  template <typename U>
  static void StoreBigEndian(char* p, U value) {
    static_assert(std::is_unsigned_v<U>);
    if constexpr (std::endian::native == std::endian::little) {
      if constexpr (sizeof(U) == 2)
        value = __builtin_bswap16(value);
      else if constexpr (sizeof(U) == 4)
        value = __builtin_bswap32(value);
      else if constexpr (sizeof(U) == 8)
        value = __builtin_bswap64(value);
    }
    memcpy(p, &value, sizeof(U));
  }
  // Writes a head at |p| (room for two bytes); returns its length.
  static size_t PutHead(char* p, uint8_t type, uint8_t tag) {
    if (tag < 15) {
      p[0] = static_cast<char>((tag << 4) | type);
      return 1;
    }
    p[0] = static_cast<char>(0xF0 | type);
    p[1] = static_cast<char>(tag);
    return 2;
  }
  // Bytes of the longest double field: a two-byte head, the descriptor and
  // eight mantissa bytes.
  static constexpr size_t kMaxDoubleField = 2 + 1 + 8;
  // Writes |value| at |p| (room for kMaxDoubleField bytes) compressed with
  // |precision| (0-15, |scale| its power of ten), or in the plain form when
  // the value is not finite or its scaled form does not fit a 64-bit
  // mantissa, which every reader accepts as well; returns the bytes written.
  static QNET_TBC_INLINE size_t
  PutDouble(char* p, double value, double scale, int precision, uint8_t tag) {
    const double scaled = value * scale;
    // False for NaN; -2^63 itself takes the plain form as well.
    if (std::fabs(scaled) < 9223372036854775808.0) [[likely]] {
      // Rounded half away from zero: truncating after adding the double just
      // below one half, with the value's sign, rounds every value exactly.
      // A fraction under one half stays under 1 in the sum; a tie sums to
      // halfway between the whole number and the double below it and rounds
      // up to the whole number, which has the even last bit; at or above
      // 2^52 the sum rounds back to the value itself, which is whole or
      // sits on a half that the sum then rounds away.
      const double away = std::copysign(0.49999999999999994, scaled);
      const auto mantissa = static_cast<int64_t>(scaled + away);
      const size_t head = PutHead(p, kTbcDoubleCompress, tag);
      // The mantissa in the fewest of 0, 1, 2, 4 or 8 bytes that hold it,
      // stored without a branch on its size (the room for 8 is there).
      const size_t n = IntegerBytes(mantissa);
      p[head] = static_cast<char>(static_cast<uint8_t>(precision << 4) | n);
      StoreBigEndian(p + head + 1, static_cast<uint64_t>(mantissa) << ((8 - n) * 8 & 63));
      return head + 1 + n;
    }
    return PutPlainDouble(p, value, tag);
  }
  // The compressed run of WriteOptionalDoubles, one element per index:
  // unrolled, every element's tag is a constant and its head is stored
  // without a test of the tag's width. A zero is written too but the cursor
  // stays, which spares a branch on the value. Returns the new cursor.
  template <size_t... I>
  static QNET_TBC_INLINE char* PutOptionalDoubles(char* p,
                                                  const double* values,
                                                  double scale,
                                                  int precision,
                                                  uint8_t first_tag,
                                                  std::index_sequence<I...>) {
    ((p += PutOptionalDouble(p, values[I], scale, precision, static_cast<uint8_t>(first_tag + I))),
     ...);
    return p;
  }
  static QNET_TBC_INLINE size_t
  PutOptionalDouble(char* p, double value, double scale, int precision, uint8_t tag) {
    const size_t length = PutDouble(p, value, scale, precision, tag);
    return value != 0 ? length : 0;
  }
  static size_t PutPlainDouble(char* p, double value, uint8_t tag) {
    const size_t n = PutHead(p, kTbcDouble, tag);
    uint64_t bits;
    memcpy(&bits, &value, sizeof(bits));
    StoreBigEndian(p + n, bits);
    return n + 8;
  }
  // Bytes of the shortest two's-complement form of |v| among 1, 2, 4 and 8;
  // 0 for 0. Counted by compares, each independent of the others, and the
  // value's own type drops those that cannot differ: a Char member is 0 or
  // 1 byte without further work.
  template <typename T>
  static QNET_TBC_INLINE size_t IntegerBytes(T v) {
    size_t n = v != 0;
    if constexpr (sizeof(T) > 1)
      n += v != static_cast<int8_t>(v);
    if constexpr (sizeof(T) > 2)
      n += 2 * static_cast<size_t>(v != static_cast<int16_t>(v));
    if constexpr (sizeof(T) > 4)
      n += 4 * static_cast<size_t>(v != static_cast<int32_t>(v));
    return n;
  }
  template <typename T>
  QNET_TBC_INLINE void WriteInteger(T value, uint8_t tag) {
    static_assert(std::is_signed_v<T>);
    Reserve(2 + 8);
    char* p = cur_;
    // Zero, Char, Short, Int32 and Int64 are the types 12, 0, 1, 2 and 3 of
    // 0, 1, 2, 4 and 8 value bytes.
    static constexpr uint8_t kTypeOfBytes[9] = {kTbcZero, kTbcChar, kTbcShort, 0,        kTbcInt32,
                                                0,        0,        0,         kTbcInt64};
    const size_t n = IntegerBytes(value);
    const size_t head = PutHead(p, kTypeOfBytes[n], tag);
    const auto wide = static_cast<uint64_t>(static_cast<int64_t>(value));
    StoreBigEndian(p + head, wide << ((8 - n) * 8 & 63));
    cur_ = p + head + n;
  }
  [[noreturn]] static void ThrowStringSize(uint8_t tag, size_t size);

  // Bytes are written at |cur_|, with room up to |end_|; a cursor and an
  // end rather than sizes spare each field an address computation.
  std::unique_ptr<char[]> buffer_;
  char* cur_ = nullptr;
  char* end_ = nullptr;
  int8_t double_precision_ = -1;
  std::vector<int8_t> precision_stack_;
};

}  // namespace qnet

#endif  // QNET_TBC_OUTPUT_STREAM_H_
