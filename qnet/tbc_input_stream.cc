/*
 * Holds the parts of the TBC reader that its inline fast paths call: the throwing helpers, the
 * search past lower tags, the reads of byte vectors, maps and list counts, and the skipping of
 * unwanted values. They all move one shared cursor, |cur_|. A read first consumes the field's head
 * through SkipToTag and then the value behind it; a container's count is itself a field with tag
 * 0. SkipField and SkipOneField call each other for containers, and NestingGuard limits how deep
 * that goes.
 */
#include "qnet/tbc_input_stream.h"

#include <cstring>

namespace qnet {

namespace {

using internal::TbcFormat;

}  // namespace

void TbcInputStream::ThrowNesting() const {
  throw TbcDecodeException(TbcFormat(64, "nesting too deep, depth: %d.", depth_));
}

// Counterpart of PushPrecision; a pop without a matching push leaves the precision as it is.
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

void TbcInputStream::ThrowRequiredChar(uint8_t tag) const {
  throw TbcDecodeRequireNotExist(TbcFormat(64, "require field not exist, tag: %d.", tag));
}

void TbcInputStream::ThrowRequiredInt32(uint8_t tag) const {
  throw TbcDecodeRequireNotExist(
      TbcFormat(64, "require field not exist, tag: %d headType: %d, headTag: %d", tag, 1, 1));
}

// |kind| is the width the caller asked for. |tag| also serves as the head's tag in the texts,
// since the field was found by that tag. The default case is Int64, which ReadUInt32 reads through
// as well.
void TbcInputStream::ThrowIntegerMismatch(uint32_t kind, uint8_t tag, uint32_t type) const {
  const int t = static_cast<int>(type);
  switch (kind) {
    case kTbcChar:
      throw TbcDecodeMismatch(TbcFormat(
          64, "read 'Char' type mismatch, tag: %d, headTag: %d, get type: %d.", tag, tag, t));
    case kTbcShort:
      throw TbcDecodeMismatch(TbcFormat(
          64, "read 'Short' type mismatch, tag: %d, get type: %d, headTag: %d.", tag, t, tag));
    case kTbcInt32:
      throw TbcDecodeMismatch(
          TbcFormat(64, "read 'Int32' type mismatch, tag: %d, get type: %d.", tag, t));
    default:
      throw TbcDecodeMismatch(TbcFormat(
          64, "read 'Int64' type mismatch, tag: %d, headTag: %d, get type: %d.", tag, tag, t));
  }
}

void TbcInputStream::ThrowDoubleMismatch(uint8_t tag, uint32_t type) const {
  throw TbcDecodeMismatch(TbcFormat(64,
                                    "read 'Double' type mismatch, tag: %d, get type: %d, "
                                    "headType: %d.",
                                    tag, static_cast<int>(type), tag));
}

void TbcInputStream::ThrowCompressLength(uint8_t tag, uint32_t precision, uint32_t n) const {
  throw TbcDecodeMismatch(TbcFormat(64,
                                    "readDoubleCompress error, wrong long-length! Tag: %d, "
                                    "precision: %d, long-length: %d.",
                                    tag, static_cast<int>(precision), static_cast<int>(n)));
}

void TbcInputStream::ThrowStringSize(uint8_t tag, uint32_t length) const {
  throw TbcDecodeInvalidValue(TbcFormat(128, "invalid string size, tag: %d, size: %d, headTag: %d",
                                        tag, static_cast<int>(length), tag));
}

void TbcInputStream::ThrowStringMismatch(uint8_t tag, uint32_t type) const {
  throw TbcDecodeMismatch(TbcFormat(64, "read 'string' type mismatch, tag: %d, get type: %d.", tag,
                                    static_cast<int>(type)));
}

void TbcInputStream::ThrowStructMismatch(uint8_t tag, uint32_t type) const {
  throw TbcDecodeMismatch(TbcFormat(64,
                                    "read 'struct' type mismatch, tag: %d, get type: %d, "
                                    "headTag: %d.",
                                    tag, static_cast<int>(type), tag));
}

bool TbcInputStream::SkipToTagSlow(uint8_t tag, uint32_t* type) {
  try {
    while (cur_ < end_) {
      Head head = PeekHead();
      // Tags ascend, so a higher tag or the record's end proves the field missing. The head is
      // only peeked at and stays for the next read: seeking tag 5 among 2, 4 and 7 skips 2 and 4,
      // stops before 7 and returns false, and a later read of 7 still finds it.
      if (head.type == kTbcStructEnd || head.tag > tag)
        return false;
      cur_ += head.length;
      if (head.tag == tag) {
        *type = head.type;
        return true;
      }
      SkipField(static_cast<uint8_t>(head.type));
    }
  } catch (const TbcDecodeException&) {
    // A field that cannot be skipped ends the search: the field is missing.
  }
  return false;
}

bool TbcInputStream::ReadByteVector(std::vector<char>& value, uint8_t tag, bool /*required*/) {
  uint32_t type = 0;
  if (!SkipToTag(tag, &type))
    return false;
  // Bytes come in two forms: a simple list has one head for the element type, a count and then raw
  // bytes, while a plain list gives each element its own head.
  if (type == kTbcSimpleList) {
    Head inner = ReadHead();
    if (inner.type != kTbcChar) {
      throw TbcDecodeMismatch(
          TbcFormat(128, "type mismatch, tag: %d, type: %d, %d, headTag: %d, hheadTag: %d", tag,
                    kTbcSimpleList, inner.type, tag, inner.tag));
    }
    int32_t count = 0;
    ReadInt32(count, 0, true);
    // The sign is tested first, as a negative count would turn into a huge size_t. With 100 bytes
    // of input and 10 left, a count of 150 fails here and one of 50 at the next check; both fail
    // before |value| is touched.
    if (count < 0 || static_cast<size_t>(count) > size_) {
      throw TbcDecodeInvalidValue(TbcFormat(128, "invalid size, tag: %d, type: %d, %d, size: %d",
                                            tag, kTbcSimpleList, 0, count));
    }
    if (remaining() < static_cast<size_t>(count))
      ThrowSkipOverflow();
    value.assign(cur_, cur_ + count);
    cur_ += count;
    return true;
  }
  if (type == kTbcList) {
    int32_t count = 0;
    ReadInt32(count, 0, true);
    // An element is at least its one-byte head (a Zero has nothing more), so a valid count cannot
    // exceed the bytes left.
    if (count < 0 || static_cast<size_t>(count) > remaining()) {
      throw TbcDecodeInvalidValue(
          TbcFormat(128, "invalid size, tag: %d, type: %d, size: %d", tag, kTbcList, count));
    }
    // Cleared only once the count is accepted; an error in a later element leaves the ones read so
    // far.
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
  uint32_t type = 0;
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
    // Within a pair the key has tag 0 and the item tag 1.
    ReadString(key, 0, true);
    ReadString(item, 1, true);
    // emplace does not overwrite, so the first of two equal keys wins.
    value.emplace(std::move(key), std::move(item));
  }
  return true;
}

bool TbcInputStream::ReadVectorCount(uint8_t tag, uint32_t type, uint32_t* count) {
  if (type != kTbcList) {
    throw TbcDecodeMismatch(
        TbcFormat(64, "read 'vector' type mismatch, tag: %d, get type: %d.", tag, type));
  }
  uint32_t n = 0;
  // The count is read as an Int64 and cut to 32 bits: -1 becomes 4294967295, which the comparison
  // below refuses for any input smaller than that.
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

// The head must already be consumed; |type| alone tells how many bytes follow.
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
      Need(4);
      // The cursor passes the length first and the length is then loaded from behind it, because
      // Skip counts from the cursor.
      cur_ += 4;
      Skip(LoadBigEndian<uint32_t>(cur_ - 4));
      break;
    case kTbcMap: {
      NestingGuard nesting(*this);
      int32_t count = 0;
      ReadInt32(count, 0, true);
      // Keys and items are separate fields, so a count of 3 skips six. The 64-bit product cannot
      // overflow, a negative count skips nothing, and an oversized one ends with an exception at
      // the end of the input, since each field takes at least one byte.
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
    // These types have no bytes after the head.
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
      // Refused before the cast below, which would make a negative count enormous.
      if (count < 0)
        ThrowSkipOverflow();
      Skip(static_cast<size_t>(count));
      break;
    }
    case kTbcDoubleCompress:
      // The low four bits give the number of mantissa bytes, the high four the precision: 0x24
      // skips 4 bytes. A skipped double does not raise the highest precision.
      Skip(ReadByte() & 0x0F);
      break;
    default:
      // The size of an unknown type cannot be told, so skipping cannot go on. Inside SkipToTagSlow
      // this error is caught and the field sought counts as missing.
      throw TbcDecodeMismatch(TbcFormat(64, "skipField with invalid type, type value:%d.", type));
  }
}

void TbcInputStream::SkipOneField() {
  Head head = ReadHead();
  SkipField(head.type);
}

// SkipField consumes a nested record together with its own end, so the first StructEnd met here
// closes the current level. If the input runs out before it, ReadHead throws.
void TbcInputStream::SkipToStructEndSlow() {
  for (;;) {
    Head head = ReadHead();
    if (head.type == kTbcStructEnd)
      return;
    SkipField(head.type);
  }
}

}  // namespace qnet
