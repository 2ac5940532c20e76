#include "qnet/tbc_input_stream.h"

#include <cstring>

namespace qnet {

namespace {

constexpr double kPowersOfTen[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

using internal::TbcFormat;

}  // namespace

TbcInputStream::NestingGuard::NestingGuard(TbcInputStream& is) : is_(is) {
  if (is_.depth_ >= kTbcMaxNestingDepth) {
    throw TbcDecodeException(TbcFormat(64, "nesting too deep, depth: %d.", is_.depth_));
  }
  ++is_.depth_;
}

void TbcInputStream::PopPrecision() {
  if (precision_stack_.empty())
    return;
  highest_precision_ = precision_stack_.back();
  precision_stack_.pop_back();
}

void TbcInputStream::ThrowPeekOverflow() const {
  throw TbcDecodeException(
      TbcFormat(64, "buffer overflow when peekBuf, over %u.", static_cast<unsigned>(size_)));
}

void TbcInputStream::ThrowSkipOverflow() const {
  throw TbcDecodeException(
      TbcFormat(64, "buffer overflow when skip, over %u.", static_cast<unsigned>(size_)));
}

void TbcInputStream::ThrowRequired(uint8_t tag) const {
  throw TbcDecodeRequireNotExist(TbcFormat(64, "require field not exist, tag: %d", tag));
}

uint64_t TbcInputStream::ReadBigEndian(size_t n) {
  if (remaining() < n)
    ThrowPeekOverflow();
  uint64_t value = 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(data_ + pos_);
  for (size_t i = 0; i < n; ++i)
    value = (value << 8) | p[i];
  pos_ += n;
  return value;
}

void TbcInputStream::Skip(size_t n) {
  if (remaining() < n)
    ThrowSkipOverflow();
  pos_ += n;
}

bool TbcInputStream::SkipToTag(uint8_t tag, uint8_t* type) {
  try {
    while (pos_ < size_) {
      Head head = PeekHead();
      if (head.type == kTbcStructEnd || head.tag > tag)
        return false;
      pos_ += head.length;
      if (head.tag == tag) {
        *type = head.type;
        return true;
      }
      SkipField(head.type);
    }
  } catch (const TbcDecodeException&) {
    // A field that cannot be skipped ends the search: the field is missing.
  }
  return false;
}

bool TbcInputStream::ReadInteger(uint8_t type, uint8_t max_type, int64_t* value) {
  if (type > max_type && type != kTbcZero)
    return false;
  switch (type) {
    case kTbcZero:
      *value = 0;
      return true;
    case kTbcChar:
      *value = static_cast<int8_t>(ReadByte());
      return true;
    case kTbcShort:
      *value = static_cast<int16_t>(ReadBigEndian(2));
      return true;
    case kTbcInt32:
      *value = static_cast<int32_t>(ReadBigEndian(4));
      return true;
    case kTbcInt64:
      *value = static_cast<int64_t>(ReadBigEndian(8));
      return true;
    default:
      return false;
  }
}

bool TbcInputStream::ReadChar(int8_t& value, uint8_t tag, bool required) {
  uint8_t type = 0;
  if (!SkipToTag(tag, &type)) {
    if (required) {
      throw TbcDecodeRequireNotExist(TbcFormat(64, "require field not exist, tag: %d.", tag));
    }
    return false;
  }
  int64_t v = 0;
  if (!ReadInteger(type, kTbcChar, &v)) {
    throw TbcDecodeMismatch(TbcFormat(
        64, "read 'Char' type mismatch, tag: %d, headTag: %d, get type: %d.", tag, tag, type));
  }
  value = static_cast<int8_t>(v);
  return true;
}

bool TbcInputStream::ReadInt16(int16_t& value, uint8_t tag, bool required) {
  uint8_t type = 0;
  if (!SkipToTag(tag, &type)) {
    if (required)
      ThrowRequired(tag);
    return false;
  }
  int64_t v = 0;
  if (!ReadInteger(type, kTbcShort, &v)) {
    throw TbcDecodeMismatch(TbcFormat(
        64, "read 'Short' type mismatch, tag: %d, get type: %d, headTag: %d.", tag, type, tag));
  }
  value = static_cast<int16_t>(v);
  return true;
}

bool TbcInputStream::ReadInt32(int32_t& value, uint8_t tag, bool required) {
  uint8_t type = 0;
  if (!SkipToTag(tag, &type)) {
    if (required) {
      throw TbcDecodeRequireNotExist(
          TbcFormat(64, "require field not exist, tag: %d headType: %d, headTag: %d", tag, 1, 1));
    }
    return false;
  }
  int64_t v = 0;
  if (!ReadInteger(type, kTbcInt32, &v)) {
    throw TbcDecodeMismatch(
        TbcFormat(64, "read 'Int32' type mismatch, tag: %d, get type: %d.", tag, type));
  }
  value = static_cast<int32_t>(v);
  return true;
}

bool TbcInputStream::ReadInt64(int64_t& value, uint8_t tag, bool required) {
  uint8_t type = 0;
  if (!SkipToTag(tag, &type)) {
    if (required)
      ThrowRequired(tag);
    return false;
  }
  int64_t v = 0;
  if (!ReadInteger(type, kTbcInt64, &v)) {
    throw TbcDecodeMismatch(TbcFormat(
        64, "read 'Int64' type mismatch, tag: %d, headTag: %d, get type: %d.", tag, tag, type));
  }
  value = v;
  return true;
}

bool TbcInputStream::ReadUInt32(uint32_t& value, uint8_t tag, bool required) {
  int64_t v = 0;
  if (!ReadInt64(v, tag, required))
    return false;
  value = static_cast<uint32_t>(v);
  return true;
}

double TbcInputStream::ReadDoubleCompress(uint8_t tag) {
  uint8_t descriptor = ReadByte();
  int precision = descriptor >> 4;
  int n = descriptor & 0x0F;
  int64_t mantissa = 0;
  switch (n) {
    case 0:
      break;
    case 1:
      mantissa = static_cast<int8_t>(ReadByte());
      break;
    case 2:
      mantissa = static_cast<int16_t>(ReadBigEndian(2));
      break;
    case 4:
      mantissa = static_cast<int32_t>(ReadBigEndian(4));
      break;
    case 8:
      mantissa = static_cast<int64_t>(ReadBigEndian(8));
      break;
    default:
      throw TbcDecodeMismatch(TbcFormat(64,
                                        "readDoubleCompress error, wrong long-length! Tag: %d, "
                                        "precision: %d, long-length: %d.",
                                        tag, precision, n));
  }
  if (precision > highest_precision_)
    highest_precision_ = static_cast<int8_t>(precision);
  return static_cast<double>(mantissa) / kPowersOfTen[precision];
}

bool TbcInputStream::ReadDouble(double& value, uint8_t tag, bool required) {
  uint8_t type = 0;
  if (!SkipToTag(tag, &type)) {
    if (required)
      ThrowRequired(tag);
    return false;
  }
  switch (type) {
    case kTbcZero:
      value = 0.0;
      break;
    case kTbcFloat: {
      uint32_t bits = static_cast<uint32_t>(ReadBigEndian(4));
      float f;
      memcpy(&f, &bits, sizeof(f));
      value = f;
      break;
    }
    case kTbcDouble: {
      uint64_t bits = ReadBigEndian(8);
      double d;
      memcpy(&d, &bits, sizeof(d));
      value = d;
      break;
    }
    case kTbcDoubleCompress:
      value = ReadDoubleCompress(tag);
      break;
    default:
      throw TbcDecodeMismatch(TbcFormat(
          64, "read 'Double' type mismatch, tag: %d, get type: %d, headType: %d.", tag, type, tag));
  }
  return true;
}

bool TbcInputStream::ReadString(std::string& value, uint8_t tag, bool required) {
  uint8_t type = 0;
  if (!SkipToTag(tag, &type)) {
    if (required)
      ThrowRequired(tag);
    return false;
  }
  uint32_t length = 0;
  if (type == kTbcString1) {
    length = ReadByte();
  } else if (type == kTbcString4) {
    length = static_cast<uint32_t>(ReadBigEndian(4));
    if (length > kTbcMaxStringSize) {
      throw TbcDecodeInvalidValue(TbcFormat(128,
                                            "invalid string size, tag: %d, size: %d, headTag: %d",
                                            tag, static_cast<int>(length), tag));
    }
  } else {
    throw TbcDecodeMismatch(
        TbcFormat(64, "read 'string' type mismatch, tag: %d, get type: %d.", tag, type));
  }
  if (remaining() < length)
    ThrowPeekOverflow();
  value.assign(data_ + pos_, length);
  pos_ += length;
  return true;
}

bool TbcInputStream::ReadByteVector(std::vector<char>& value, uint8_t tag, bool /*required*/) {
  uint8_t type = 0;
  if (!SkipToTag(tag, &type))
    return false;
  if (type == kTbcSimpleList) {
    Head inner = ReadHead();
    if (inner.type != kTbcChar) {
      throw TbcDecodeMismatch(
          TbcFormat(128, "type mismatch, tag: %d, type: %d, %d, headTag: %d, hheadTag: %d", tag,
                    kTbcSimpleList, inner.type, tag, inner.tag));
    }
    int32_t count = 0;
    ReadInt32(count, 0, true);
    if (count < 0 || static_cast<size_t>(count) > size_) {
      throw TbcDecodeInvalidValue(TbcFormat(128, "invalid size, tag: %d, type: %d, %d, size: %d",
                                            tag, kTbcSimpleList, 0, count));
    }
    if (remaining() < static_cast<size_t>(count))
      ThrowSkipOverflow();
    value.assign(data_ + pos_, data_ + pos_ + count);
    pos_ += count;
    return true;
  }
  if (type == kTbcList) {
    int32_t count = 0;
    ReadInt32(count, 0, true);
    if (count < 0 || static_cast<size_t>(count) > remaining()) {
      throw TbcDecodeInvalidValue(
          TbcFormat(128, "invalid size, tag: %d, type: %d, size: %d", tag, kTbcList, count));
    }
    value.clear();
    for (int32_t i = 0; i < count; ++i) {
      int8_t c = 0;
      ReadChar(c, 0, true);
      value.push_back(static_cast<char>(c));
    }
    return true;
  }
  throw TbcDecodeMismatch(TbcFormat(128, "type mismatch, tag: %d, type: %d", tag, type));
}

bool TbcInputStream::ReadMap(std::map<std::string, std::string>& value,
                             uint8_t tag,
                             bool /*required*/) {
  uint8_t type = 0;
  if (!SkipToTag(tag, &type))
    return false;
  if (type != kTbcMap) {
    throw TbcDecodeMismatch(
        TbcFormat(64, "read 'map' type mismatch, tag: %d, get type: %d.", tag, type));
  }
  int32_t count = 0;
  ReadInt32(count, 0, true);
  // Each pair takes at least two bytes.
  if (count < 0 || static_cast<size_t>(count) > remaining()) {
    throw TbcDecodeInvalidValue(
        TbcFormat(128, "invalid map, tag: %d, size: %d, headTag: %d", tag, count, tag));
  }
  value.clear();
  for (int32_t i = 0; i < count; ++i) {
    std::string key;
    std::string item;
    ReadString(key, 0, true);
    ReadString(item, 1, true);
    value.emplace(std::move(key), std::move(item));
  }
  return true;
}

bool TbcInputStream::FindStruct(uint8_t tag, bool required) {
  uint8_t type = 0;
  if (!SkipToTag(tag, &type)) {
    if (required)
      ThrowRequired(tag);
    return false;
  }
  if (type != kTbcStructBegin) {
    throw TbcDecodeMismatch(TbcFormat(
        64, "read 'struct' type mismatch, tag: %d, get type: %d, headTag: %d.", tag, type, tag));
  }
  return true;
}

bool TbcInputStream::FindVector(uint8_t tag, bool required, uint32_t* count) {
  uint8_t type = 0;
  if (!SkipToTag(tag, &type)) {
    if (required)
      ThrowRequired(tag);
    return false;
  }
  if (type != kTbcList) {
    throw TbcDecodeMismatch(
        TbcFormat(64, "read 'vector' type mismatch, tag: %d, get type: %d.", tag, type));
  }
  uint32_t n = 0;
  ReadUInt32(n, 0, true);
  // Every element takes at least one byte, so a larger count cannot be
  // satisfied by the data; it is refused before anything is allocated.
  if (n > remaining()) {
    throw TbcDecodeInvalidValue(TbcFormat(128,
                                          "invalid size, tag: %d, type: %d, size: %d, headTag: %d",
                                          tag, kTbcList, static_cast<int>(n), tag));
  }
  *count = n;
  return true;
}

void TbcInputStream::SkipField(uint8_t type) {
  switch (type) {
    case kTbcChar:
      Skip(1);
      break;
    case kTbcShort:
      Skip(2);
      break;
    case kTbcInt32:
    case kTbcFloat:
      Skip(4);
      break;
    case kTbcInt64:
    case kTbcDouble:
      Skip(8);
      break;
    case kTbcString1:
      Skip(ReadByte());
      break;
    case kTbcString4:
      Skip(static_cast<uint32_t>(ReadBigEndian(4)));
      break;
    case kTbcMap: {
      NestingGuard nesting(*this);
      int32_t count = 0;
      ReadInt32(count, 0, true);
      for (int64_t i = 0; i < 2 * static_cast<int64_t>(count); ++i)
        SkipOneField();
      break;
    }
    case kTbcList: {
      NestingGuard nesting(*this);
      int32_t count = 0;
      ReadInt32(count, 0, true);
      for (int32_t i = 0; i < count; ++i)
        SkipOneField();
      break;
    }
    case kTbcStructBegin: {
      NestingGuard nesting(*this);
      SkipToStructEnd();
      break;
    }
    case kTbcStructEnd:
    case kTbcZero:
      break;
    case kTbcSimpleList: {
      Head inner = ReadHead();
      if (inner.type != kTbcChar) {
        throw TbcDecodeMismatch(
            TbcFormat(64, "skipField with invalid type, type value: %d, %d, headTag: %d.",
                      kTbcSimpleList, inner.type, inner.tag));
      }
      int32_t count = 0;
      ReadInt32(count, 0, true);
      if (count < 0)
        ThrowSkipOverflow();
      Skip(static_cast<size_t>(count));
      break;
    }
    case kTbcDoubleCompress:
      Skip(ReadByte() & 0x0F);
      break;
    default:
      throw TbcDecodeMismatch(TbcFormat(64, "skipField with invalid type, type value:%d.", type));
  }
}

void TbcInputStream::SkipOneField() {
  Head head = ReadHead();
  SkipField(head.type);
}

void TbcInputStream::SkipToStructEnd() {
  for (;;) {
    Head head = ReadHead();
    if (head.type == kTbcStructEnd)
      return;
    SkipField(head.type);
  }
}

}  // namespace qnet
