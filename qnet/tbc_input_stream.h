#ifndef QNET_TBC_INPUT_STREAM_H_
#define QNET_TBC_INPUT_STREAM_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "qnet/tbc_exception.h"
#include "qnet/tbc_types.h"

namespace qnet {

// Reads TBC fields by tag from a byte range it does not own; the range must
// outlive the reader.
//
// Every read operation takes the destination, the tag and a required flag and
// returns whether the field was found. Fields are found in ascending tag
// order: fields of lower tags than the one sought are skipped, so a reader
// ignores fields it does not know. A missing optional field leaves the
// destination unchanged; a field found with a convertible type overwrites it.
// Errors are thrown as TbcDecodeException and its subclasses; a failed read
// leaves the fields read before the failure in the record.
//
// Records are read through a member `void ReadFrom(TbcInputStream&)` and
// carry an `int8_t doublePrecision` that receives the highest compressed
// double precision met inside them.
//
// Hostile input is bounded: a list, map or byte count larger than the bytes
// left is rejected before anything is allocated, lists grow as elements
// arrive, and nesting deeper than kTbcMaxNestingDepth is rejected.
//
// Not thread-safe: one reader belongs to one thread at a time.
class TbcInputStream {
 public:
  TbcInputStream(const char* data, size_t size) : data_(data), size_(size) {}
  TbcInputStream(const TbcInputStream&) = delete;
  TbcInputStream& operator=(const TbcInputStream&) = delete;

  bool ReadChar(int8_t& value, uint8_t tag, bool required);
  bool ReadInt16(int16_t& value, uint8_t tag, bool required);
  bool ReadInt32(int32_t& value, uint8_t tag, bool required);
  bool ReadInt64(int64_t& value, uint8_t tag, bool required);
  bool ReadUInt32(uint32_t& value, uint8_t tag, bool required);
  bool ReadDouble(double& value, uint8_t tag, bool required);
  bool ReadString(std::string& value, uint8_t tag, bool required);
  // A missing field is never an error for these two; |required| is ignored.
  bool ReadByteVector(std::vector<char>& value, uint8_t tag, bool required = false);
  bool ReadMap(std::map<std::string, std::string>& value, uint8_t tag, bool required = false);

  // Reads a nested record (StructBegin ... StructEnd) and skips the fields
  // the record does not know.
  template <typename T>
  bool ReadStruct(T& record, uint8_t tag, bool required) {
    if (!FindStruct(tag, required))
      return false;
    NestingGuard nesting(*this);
    ReadFields(record);
    SkipToStructEnd();
    return true;
  }

  // Reads a list; the list is replaced only when the field is present.
  template <typename T>
  bool ReadVector(std::vector<T>& list, uint8_t tag, bool required) {
    uint32_t count = 0;
    if (!FindVector(tag, required, &count))
      return false;
    NestingGuard nesting(*this);
    list.clear();
    for (uint32_t i = 0; i < count; ++i) {
      list.emplace_back();
      Read(list.back(), 0, true);
    }
    return true;
  }

  // Reads the fields of a record from the current position, without a
  // surrounding StructBegin (the form of a whole cache file).
  template <typename T>
  void ReadFields(T& record) {
    PrecisionScope scope(*this);
    record.ReadFrom(*this);
    record.doublePrecision = highest_precision_;
  }

  // Overloads that pick the operation for a member's type.
  bool Read(int8_t& v, uint8_t tag, bool req) { return ReadChar(v, tag, req); }
  bool Read(int16_t& v, uint8_t tag, bool req) { return ReadInt16(v, tag, req); }
  bool Read(int32_t& v, uint8_t tag, bool req) { return ReadInt32(v, tag, req); }
  bool Read(int64_t& v, uint8_t tag, bool req) { return ReadInt64(v, tag, req); }
  bool Read(uint32_t& v, uint8_t tag, bool req) { return ReadUInt32(v, tag, req); }
  bool Read(double& v, uint8_t tag, bool req) { return ReadDouble(v, tag, req); }
  bool Read(std::string& v, uint8_t tag, bool req) { return ReadString(v, tag, req); }
  bool Read(std::vector<char>& v, uint8_t tag, bool req) { return ReadByteVector(v, tag, req); }
  bool Read(std::map<std::string, std::string>& v, uint8_t tag, bool req) {
    return ReadMap(v, tag, req);
  }
  template <typename T>
  bool Read(std::vector<T>& v, uint8_t tag, bool req) {
    return ReadVector(v, tag, req);
  }
  template <typename T,
            typename = decltype(std::declval<T&>().ReadFrom(std::declval<TbcInputStream&>()))>
  bool Read(T& v, uint8_t tag, bool req) {
    return ReadStruct(v, tag, req);
  }

  // Skips one value of |type| whose head was already consumed.
  void SkipField(uint8_t type);
  // Reads one head and skips its value.
  void SkipOneField();
  // Skips fields up to and including the next StructEnd of this level.
  void SkipToStructEnd();

  // Highest compressed-double precision seen (-1: none) and its saved stack.
  int8_t highest_precision() const { return highest_precision_; }
  void set_highest_precision(int8_t p) { highest_precision_ = p; }
  void PushPrecision() { precision_stack_.push_back(highest_precision_); }
  void PopPrecision();

  size_t position() const { return pos_; }
  size_t size() const { return size_; }

 private:
  // Fields are full words so that a head travels in registers.
  struct Head {
    uint32_t type;
    uint32_t tag;
    uint32_t length;  // 1 or 2 bytes
  };

  // Saves the highest precision, starts a record at -1, restores on exit.
  class PrecisionScope {
   public:
    explicit PrecisionScope(TbcInputStream& is) : is_(is) {
      is_.PushPrecision();
      is_.highest_precision_ = -1;
    }
    ~PrecisionScope() { is_.PopPrecision(); }

   private:
    TbcInputStream& is_;  // Not owned; outlives this.
  };

  // Counts one level of nesting; throws when the data nests too deep.
  class NestingGuard {
   public:
    explicit NestingGuard(TbcInputStream& is);
    ~NestingGuard() { --is_.depth_; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

   private:
    TbcInputStream& is_;  // Not owned; outlives this.
  };

  // Finds the field |tag|; true with its type in |*type|. Decode errors
  // met while searching also mean "missing".
  bool SkipToTag(uint8_t tag, uint8_t* type);
  Head PeekHead() const {
    if (pos_ >= size_)
      ThrowPeekOverflow();
    uint32_t first = static_cast<uint8_t>(data_[pos_]);
    Head head{first & 0x0F, first >> 4, 1};
    if (head.tag == 15) {
      if (size_ - pos_ < 2)
        ThrowPeekOverflow();
      head.tag = static_cast<uint8_t>(data_[pos_ + 1]);
      head.length = 2;
    }
    return head;
  }
  Head ReadHead() {
    Head head = PeekHead();
    pos_ += head.length;
    return head;
  }
  uint8_t ReadByte() {
    if (pos_ >= size_)
      ThrowPeekOverflow();
    return static_cast<uint8_t>(data_[pos_++]);
  }
  uint64_t ReadBigEndian(size_t n);
  void Skip(size_t n);
  // Reads an integer value of |type| (Char, Short, Int32, Int64, Zero up to
  // |max_type|); false when the type is not accepted.
  bool ReadInteger(uint8_t type, uint8_t max_type, int64_t* value);
  double ReadDoubleCompress(uint8_t tag);
  // The checks in front of a nested record or list; false when missing.
  bool FindStruct(uint8_t tag, bool required);
  bool FindVector(uint8_t tag, bool required, uint32_t* count);
  size_t remaining() const { return size_ - pos_; }
  [[noreturn]] void ThrowPeekOverflow() const;
  [[noreturn]] void ThrowSkipOverflow() const;
  [[noreturn]] void ThrowRequired(uint8_t tag) const;

  const char* data_;  // Not owned.
  size_t size_;
  size_t pos_ = 0;
  int depth_ = 0;
  int8_t highest_precision_ = -1;
  std::vector<int8_t> precision_stack_;
};

// Reads a whole record from |data| (fields from the first byte on, no
// surrounding StructBegin). Returns false and the decoder's text in |*error|
// (when given) on failure; the record then holds what was read before it.
template <typename T>
bool TbcDecodeRecord(const char* data, size_t size, T* record, std::string* error = nullptr) {
  try {
    TbcInputStream is(data, size);
    is.ReadFields(*record);
    return true;
  } catch (const TbcException& e) {
    if (error)
      *error = e.what();
  } catch (const std::bad_alloc&) {
    if (error)
      *error = "out of memory";
  }
  return false;
}

}  // namespace qnet

#endif  // QNET_TBC_INPUT_STREAM_H_
