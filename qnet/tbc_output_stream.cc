#include "qnet/tbc_output_stream.h"

#include <cmath>
#include <cstring>

#include "qnet/tbc_exception.h"

namespace qnet {

namespace {

constexpr double kPowersOfTen[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

}  // namespace

void TbcOutputStream::Grow(size_t n) {
  size_t capacity = 2 * (size_ + n);
  std::unique_ptr<char[]> grown(new char[capacity]);
  if (size_ > 0)
    memcpy(grown.get(), buffer_.get(), size_);
  buffer_ = std::move(grown);
  capacity_ = capacity;
}

void TbcOutputStream::PopPrecision() {
  if (precision_stack_.empty())
    return;
  double_precision_ = precision_stack_.back();
  precision_stack_.pop_back();
}

std::unique_ptr<char[]> TbcOutputStream::Release(size_t* size) {
  if (size)
    *size = size_;
  size_ = 0;
  capacity_ = 0;
  return std::move(buffer_);
}

void TbcOutputStream::WriteHead(uint8_t type, uint8_t tag) {
  if (tag < 15) {
    AppendByte(static_cast<uint8_t>((tag << 4) | type));
  } else {
    Reserve(2);
    buffer_[size_++] = static_cast<char>(0xF0 | type);
    buffer_[size_++] = static_cast<char>(tag);
  }
}

void TbcOutputStream::WriteChar(int8_t value, uint8_t tag) {
  if (value == 0) {
    WriteHead(kTbcZero, tag);
  } else {
    WriteHead(kTbcChar, tag);
    AppendByte(static_cast<uint8_t>(value));
  }
}

void TbcOutputStream::WriteInt16(int16_t value, uint8_t tag) {
  if (value >= -128 && value <= 127) {
    WriteChar(static_cast<int8_t>(value), tag);
  } else {
    WriteHead(kTbcShort, tag);
    AppendBigEndian(static_cast<uint16_t>(value));
  }
}

void TbcOutputStream::WriteInt32(int32_t value, uint8_t tag) {
  if (value >= -32768 && value <= 32767) {
    WriteInt16(static_cast<int16_t>(value), tag);
  } else {
    WriteHead(kTbcInt32, tag);
    AppendBigEndian(static_cast<uint32_t>(value));
  }
}

void TbcOutputStream::WriteInt64(int64_t value, uint8_t tag) {
  if (value >= INT32_MIN && value <= INT32_MAX) {
    WriteInt32(static_cast<int32_t>(value), tag);
  } else {
    WriteHead(kTbcInt64, tag);
    AppendBigEndian(static_cast<uint64_t>(value));
  }
}

void TbcOutputStream::WriteString(std::string_view value, uint8_t tag) {
  size_t size = value.size();
  if (size <= 255) {
    WriteHead(kTbcString1, tag);
    AppendByte(static_cast<uint8_t>(size));
  } else if (size <= kTbcMaxStringSize) {
    WriteHead(kTbcString4, tag);
    AppendBigEndian(static_cast<uint32_t>(size));
  } else {
    throw TbcDecodeInvalidValue(internal::TbcFormat(128, "invalid string size, tag: %d, size: %u",
                                                    tag, static_cast<unsigned>(size)));
  }
  AppendBytes(value.data(), size);
}

void TbcOutputStream::WritePlainDouble(double value, uint8_t tag) {
  WriteHead(kTbcDouble, tag);
  uint64_t bits;
  memcpy(&bits, &value, sizeof(bits));
  AppendBigEndian(bits);
}

void TbcOutputStream::WriteDouble(double value, uint8_t tag) {
  if (double_precision_ < 0 || double_precision_ > 15) {
    WritePlainDouble(value, tag);
    return;
  }
  // Rounded half away from zero. A value that is not finite or whose scaled
  // form does not fit a 64-bit mantissa keeps its plain form, which every
  // reader accepts as well.
  double scaled = value * kPowersOfTen[double_precision_];
  if (!(scaled > -9223372036854775808.0 && scaled < 9223372036854775808.0)) {
    WritePlainDouble(value, tag);
    return;
  }
  int64_t mantissa = std::llround(scaled);
  uint8_t p = static_cast<uint8_t>(double_precision_ << 4);
  WriteHead(kTbcDoubleCompress, tag);
  if (mantissa == 0) {
    AppendByte(p);
  } else if (mantissa >= -128 && mantissa <= 127) {
    AppendByte(p | 1);
    AppendByte(static_cast<uint8_t>(mantissa));
  } else if (mantissa >= -32768 && mantissa <= 32767) {
    AppendByte(p | 2);
    AppendBigEndian(static_cast<uint16_t>(mantissa));
  } else if (mantissa >= INT32_MIN && mantissa <= INT32_MAX) {
    AppendByte(p | 4);
    AppendBigEndian(static_cast<uint32_t>(mantissa));
  } else {
    AppendByte(p | 8);
    AppendBigEndian(static_cast<uint64_t>(mantissa));
  }
}

void TbcOutputStream::WriteMap(const std::map<std::string, std::string>& value, uint8_t tag) {
  WriteHead(kTbcMap, tag);
  WriteInt32(static_cast<int32_t>(value.size()), 0);
  for (const auto& [key, item] : value) {
    WriteString(key, 0);
    WriteString(item, 1);
  }
}

void TbcOutputStream::WriteByteVector(const char* data, size_t size, uint8_t tag) {
  WriteHead(kTbcSimpleList, tag);
  AppendByte(0x00);
  WriteInt32(static_cast<int32_t>(size), 0);
  AppendBytes(data, size);
}

}  // namespace qnet
