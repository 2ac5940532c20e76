#include "qnet/tbc_output_stream.h"

#include <cstring>

#include "qnet/tbc_exception.h"

namespace qnet {

void TbcOutputStream::Grow(size_t n) {
  const size_t used = size();
  const size_t capacity = 2 * (used + n);
  std::unique_ptr<char[]> grown(new char[capacity]);
  if (used > 0)
    memcpy(grown.get(), buffer_.get(), used);
  buffer_ = std::move(grown);
  cur_ = buffer_.get() + used;
  end_ = buffer_.get() + capacity;
}

void TbcOutputStream::PopPrecision() {
  if (precision_stack_.empty())
    return;
  double_precision_ = precision_stack_.back();
  precision_stack_.pop_back();
}

std::unique_ptr<char[]> TbcOutputStream::Release(size_t* size) {
  if (size)
    *size = this->size();
  cur_ = nullptr;
  end_ = nullptr;
  return std::move(buffer_);
}

void TbcOutputStream::ThrowStringSize(uint8_t tag, size_t size) {
  throw TbcDecodeInvalidValue(internal::TbcFormat(128, "invalid string size, tag: %d, size: %u",
                                                  tag, static_cast<unsigned>(size)));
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
