#ifndef QNET_TBC_INPUT_STREAM_H_
#define QNET_TBC_INPUT_STREAM_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
// left is rejected before anything is allocated; lists are reserved up front
// from a budget of kTbcReserveFactor bytes per input byte for the whole read
// and grow as elements arrive once it is spent; nesting deeper than
// kTbcMaxNestingDepth is rejected.
//
// Not thread-safe: one reader belongs to one thread at a time.
class TbcInputStream {
 public:
  friend class TbcInOrderReader;

  TbcInputStream(const char* data, size_t size)
      : data_(data),
        size_(size),
        cur_(data),
        end_(data + size),
        reserve_budget_(size * kTbcReserveFactor) {}
  TbcInputStream(const TbcInputStream&) = delete;
  TbcInputStream& operator=(const TbcInputStream&) = delete;

  // The scalar reads are inline: a field costs one look at its head and one
  // bounds check of its value; only errors and out-of-order fields leave the
  // fast path.
  QNET_TBC_INLINE bool ReadChar(int8_t& value, uint8_t tag, bool required) {
    return ReadIntegerField<int8_t, kTbcChar, &TbcInputStream::ThrowRequiredChar>(value, tag,
                                                                                  required);
  }
  QNET_TBC_INLINE bool ReadInt16(int16_t& value, uint8_t tag, bool required) {
    return ReadIntegerField<int16_t, kTbcShort, &TbcInputStream::ThrowRequired>(value, tag,
                                                                                required);
  }
  QNET_TBC_INLINE bool ReadInt32(int32_t& value, uint8_t tag, bool required) {
    return ReadIntegerField<int32_t, kTbcInt32, &TbcInputStream::ThrowRequiredInt32>(value, tag,
                                                                                     required);
  }
  QNET_TBC_INLINE bool ReadInt64(int64_t& value, uint8_t tag, bool required) {
    return ReadIntegerField<int64_t, kTbcInt64, &TbcInputStream::ThrowRequired>(value, tag,
                                                                                required);
  }
  QNET_TBC_INLINE bool ReadUInt32(uint32_t& value, uint8_t tag, bool required) {
    int64_t v = 0;
    if (!ReadInt64(v, tag, required))
      return false;
    value = static_cast<uint32_t>(v);
    return true;
  }
  QNET_TBC_INLINE bool ReadDouble(double& value, uint8_t tag, bool required) {
    uint32_t type = 0;
    if (!SkipToTag(tag, &type)) {
      if (required)
        ThrowRequired(tag);
      return false;
    }
    switch (type) {
      case kTbcZero:
        value = 0.0;
        return true;
      case kTbcFloat: {
        Need(4);
        uint32_t bits = LoadBigEndian<uint32_t>(cur_);
        cur_ += 4;
        float f;
        memcpy(&f, &bits, sizeof(f));
        value = f;
        return true;
      }
      case kTbcDouble: {
        Need(8);
        uint64_t bits = LoadBigEndian<uint64_t>(cur_);
        cur_ += 8;
        double d;
        memcpy(&d, &bits, sizeof(d));
        value = d;
        return true;
      }
      case kTbcDoubleCompress:
        value = ReadDoubleCompress(tag);
        return true;
      default:
        ThrowDoubleMismatch(tag, type);
    }
  }
  QNET_TBC_INLINE bool ReadString(std::string& value, uint8_t tag, bool required) {
    uint32_t type = 0;
    if (!SkipToTag(tag, &type)) {
      if (required)
        ThrowRequired(tag);
      return false;
    }
    uint32_t length = 0;
    if (type == kTbcString1) {
      Need(1);
      length = static_cast<uint8_t>(*cur_++);
    } else if (type == kTbcString4) {
      Need(4);
      length = LoadBigEndian<uint32_t>(cur_);
      cur_ += 4;
      if (length > kTbcMaxStringSize)
        ThrowStringSize(tag, length);
    } else {
      ThrowStringMismatch(tag, type);
    }
    Need(length);
    // The input never overlaps |value|, so the bytes are appended to a
    // cleared string: that path skips assign()'s overlap handling.
    const char* bytes = cur_;
    cur_ += length;
    value.clear();
    value.append(bytes, length);
    return true;
  }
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
    ReserveFor(list, count);
    // Elements are copied from one blank rather than value-initialised or
    // moved: value-initialising a record clears the whole object before its
    // member initialisers run, and moving a short string copies its inline
    // bytes through a call, while copying an empty one takes a few stores.
    // The records' readers reset their members anyway.
    const T blank{};
    for (uint32_t i = 0; i < count; ++i) {
      list.push_back(blank);
      Read(list.back(), 0, true);
    }
    return true;
  }

  // Reads a list of records whose elements |append| builds: it is called as
  // append(list, *this) at each element's first field, adds one element to
  // |list| and reads that element's fields. A list read by the thousand thus
  // builds each element in place from its fields instead of copying a blank
  // and overwriting it. The checks, the element's end and its precision are
  // as in ReadVector, and so is the list after an error.
  template <typename T, typename Append>
  bool ReadVectorWith(std::vector<T>& list, uint8_t tag, bool required, Append append) {
    uint32_t count = 0;
    if (!FindVector(tag, required, &count))
      return false;
    NestingGuard nesting(*this);
    list.clear();
    ReserveFor(list, count);
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t type = 0;
      const bool found = SkipToTag(0, &type);
      if (!found || type != kTbcStructBegin || depth_ >= kTbcMaxNestingDepth) [[unlikely]] {
        // ReadVector has put the element's blank in the list by then.
        list.emplace_back();
        if (!found)
          ThrowRequired(0);
        if (type != kTbcStructBegin)
          ThrowStructMismatch(0, type);
        ThrowNesting();
      }
      NestingGuard element(*this);
      PrecisionScope scope(*this);
      append(list, *this);
      list.back().doublePrecision = highest_precision_;
      SkipToStructEnd();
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
  QNET_TBC_INLINE bool Read(int8_t& v, uint8_t tag, bool req) { return ReadChar(v, tag, req); }
  QNET_TBC_INLINE bool Read(int16_t& v, uint8_t tag, bool req) { return ReadInt16(v, tag, req); }
  QNET_TBC_INLINE bool Read(int32_t& v, uint8_t tag, bool req) { return ReadInt32(v, tag, req); }
  QNET_TBC_INLINE bool Read(int64_t& v, uint8_t tag, bool req) { return ReadInt64(v, tag, req); }
  QNET_TBC_INLINE bool Read(uint32_t& v, uint8_t tag, bool req) { return ReadUInt32(v, tag, req); }
  QNET_TBC_INLINE bool Read(double& v, uint8_t tag, bool req) { return ReadDouble(v, tag, req); }
  QNET_TBC_INLINE bool Read(std::string& v, uint8_t tag, bool req) {
    return ReadString(v, tag, req);
  }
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
  QNET_TBC_INLINE void SkipToStructEnd() {
    // Usually the record's reader has read every field and the end is next.
    if (cur_ < end_) {
      const uint32_t first = static_cast<uint8_t>(*cur_);
      if ((first & 0x0F) == kTbcStructEnd && (first >> 4) != 15) {
        ++cur_;
        return;
      }
    }
    SkipToStructEndSlow();
  }
  void SkipToStructEndSlow();

  // Highest compressed-double precision seen (-1: none) and its saved stack.
  int8_t highest_precision() const { return highest_precision_; }
  void set_highest_precision(int8_t p) { highest_precision_ = p; }
  void PushPrecision() { precision_stack_.push_back(highest_precision_); }
  void PopPrecision();

  size_t position() const { return static_cast<size_t>(cur_ - data_); }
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
    explicit PrecisionScope(TbcInputStream& is) : is_(is), saved_(is.highest_precision_) {
      is_.highest_precision_ = -1;
    }
    ~PrecisionScope() { is_.highest_precision_ = saved_; }
    PrecisionScope(const PrecisionScope&) = delete;
    PrecisionScope& operator=(const PrecisionScope&) = delete;

   private:
    TbcInputStream& is_;  // Not owned; outlives this.
    int8_t saved_;
  };

  // Counts one level of nesting; throws when the data nests too deep.
  class NestingGuard {
   public:
    explicit NestingGuard(TbcInputStream& is) : is_(is) {
      if (is_.depth_ >= kTbcMaxNestingDepth)
        is_.ThrowNesting();
      ++is_.depth_;
    }
    ~NestingGuard() { --is_.depth_; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

   private:
    TbcInputStream& is_;  // Not owned; outlives this.
  };

  // Finds the field |tag|; true with its type in |*type|. Decode errors
  // met while searching also mean "missing". The next field is looked at
  // here; skipping fields of lower tags is left to SkipToTagSlow.
  QNET_TBC_INLINE bool SkipToTag(uint8_t tag, uint32_t* type) {
    if (cur_ >= end_)
      return false;
    const uint32_t first = static_cast<uint8_t>(*cur_);
    // The usual case first: the field sought is next, with a one-byte head.
    // |tag| is a constant in every caller, so the test is one compare.
    if (tag < 15 && (first >> 4) == tag && (first & 0x0F) != kTbcStructEnd) {
      ++cur_;
      *type = first & 0x0F;
      return true;
    }
    uint32_t head_tag = first >> 4;
    size_t length = 1;
    if (head_tag == 15) {
      if (static_cast<size_t>(end_ - cur_) < 2)
        return false;
      head_tag = static_cast<uint8_t>(cur_[1]);
      length = 2;
    }
    const uint32_t head_type = first & 0x0F;
    if (head_type == kTbcStructEnd || head_tag > tag)
      return false;
    if (head_tag == tag) {
      cur_ += length;
      *type = head_type;
      return true;
    }
    return SkipToTagSlow(tag, type);
  }
  bool SkipToTagSlow(uint8_t tag, uint32_t* type);
  Head PeekHead() const {
    if (cur_ >= end_)
      ThrowPeekOverflow();
    uint32_t first = static_cast<uint8_t>(*cur_);
    Head head{first & 0x0F, first >> 4, 1};
    if (head.tag == 15) {
      if (static_cast<size_t>(end_ - cur_) < 2)
        ThrowPeekOverflow();
      head.tag = static_cast<uint8_t>(cur_[1]);
      head.length = 2;
    }
    return head;
  }
  Head ReadHead() {
    Head head = PeekHead();
    cur_ += head.length;
    return head;
  }
  // Throws unless |n| more bytes are there.
  QNET_TBC_INLINE void Need(size_t n) const {
    if (remaining() < n)
      ThrowPeekOverflow();
  }
  uint8_t ReadByte() {
    Need(1);
    return static_cast<uint8_t>(*cur_++);
  }
  template <typename U>
  static U LoadBigEndian(const char* p) {
    static_assert(std::is_unsigned_v<U>);
    U value;
    memcpy(&value, p, sizeof(U));
    if constexpr (std::endian::native == std::endian::little) {
      if constexpr (sizeof(U) == 2)
        value = __builtin_bswap16(value);
      else if constexpr (sizeof(U) == 4)
        value = __builtin_bswap32(value);
      else if constexpr (sizeof(U) == 8)
        value = __builtin_bswap64(value);
    }
    return value;
  }
  void Skip(size_t n) {
    if (remaining() < n)
      ThrowSkipOverflow();
    cur_ += n;
  }
  // Reads an integer value of |type| (Char, Short, Int32, Int64, Zero up to
  // |max_type|); false when the type is not accepted.
  QNET_TBC_INLINE bool ReadInteger(uint32_t type, uint32_t max_type, int64_t* value) {
    // |max_type| is at most Int64, so this refuses every non-integer type.
    if (type > max_type && type != kTbcZero)
      return false;
    // Zero, Char, Short, Int32 and Int64 carry 0, 1, 2, 4 and 8 bytes.
    const uint32_t n = type == kTbcZero ? 0 : 1u << type;
    if (remaining() >= 8) {
      // Eight bytes loaded at once and the value shifted out of them,
      // without a branch on its width.
      const int64_t raw = static_cast<int64_t>(LoadBigEndian<uint64_t>(cur_));
      const int64_t shifted = raw >> ((64 - 8 * n) & 63);
      *value = n == 0 ? 0 : shifted;
    } else {
      Need(n);
      *value = LoadShortTail(n);
    }
    cur_ += n;
    return true;
  }
  // The signed big-endian value of the |n| (0-8, all present) bytes at the
  // position, for the last few bytes of the input.
  int64_t LoadShortTail(uint32_t n) const {
    uint64_t v = 0;
    for (uint32_t i = 0; i < n; ++i)
      v = v << 8 | static_cast<uint8_t>(cur_[i]);
    if (n > 0 && n < 8)
      return static_cast<int64_t>(v << (64 - 8 * n)) >> (64 - 8 * n);
    return static_cast<int64_t>(v);
  }
  QNET_TBC_INLINE double ReadDoubleCompress(uint8_t tag) {
    Need(1);
    const uint32_t descriptor = static_cast<uint8_t>(*cur_++);
    const uint32_t precision = descriptor >> 4;
    const uint32_t n = descriptor & 0x0F;
    // 0, 1, 2, 4 or 8 mantissa bytes.
    if (((0x117u >> n) & 1) == 0)
      ThrowCompressLength(tag, precision, n);
    int64_t mantissa = 0;
    if (remaining() >= 8) {
      // Eight bytes loaded at once and the mantissa shifted out of them,
      // without a branch on its length.
      const int64_t raw = static_cast<int64_t>(LoadBigEndian<uint64_t>(cur_));
      const int64_t shifted = raw >> ((64 - 8 * n) & 63);
      mantissa = n == 0 ? 0 : shifted;
    } else {
      Need(n);
      mantissa = LoadShortTail(n);
    }
    cur_ += n;
    if (static_cast<int>(precision) > highest_precision_)
      highest_precision_ = static_cast<int8_t>(precision);
    return static_cast<double>(mantissa) / kTbcPowersOfTen[precision];
  }
  // The checks in front of a nested record or list; false when missing.
  QNET_TBC_INLINE bool FindStruct(uint8_t tag, bool required) {
    uint32_t type = 0;
    if (!SkipToTag(tag, &type)) {
      if (required)
        ThrowRequired(tag);
      return false;
    }
    if (type != kTbcStructBegin)
      ThrowStructMismatch(tag, type);
    return true;
  }
  QNET_TBC_INLINE bool FindVector(uint8_t tag, bool required, uint32_t* count) {
    uint32_t type = 0;
    if (!SkipToTag(tag, &type)) {
      if (required)
        ThrowRequired(tag);
      return false;
    }
    return ReadVectorCount(tag, type, count);
  }
  // The type check and the element count of a list whose head was read.
  bool ReadVectorCount(uint8_t tag, uint32_t type, uint32_t* count);
  // Reserves |count| elements while the read's budget lasts.
  template <typename T>
  void ReserveFor(std::vector<T>& list, uint32_t count) {
    const size_t bytes = size_t{count} * sizeof(T);
    if (bytes > reserve_budget_)
      return;
    reserve_budget_ -= bytes;
    list.reserve(count);
  }
  size_t remaining() const { return static_cast<size_t>(end_ - cur_); }
  // An integer field of declared width |kKind| into |value|; a missing
  // required field throws through |kMissing|, whose text names the width.
  template <typename T, TbcType kKind, void (TbcInputStream::*kMissing)(uint8_t) const>
  QNET_TBC_INLINE bool ReadIntegerField(T& value, uint8_t tag, bool required) {
    uint32_t type = 0;
    if (!SkipToTag(tag, &type)) {
      if (required)
        (this->*kMissing)(tag);
      return false;
    }
    int64_t v = 0;
    if (!ReadInteger(type, kKind, &v))
      ThrowIntegerMismatch(kKind, tag, type);
    value = static_cast<T>(v);
    return true;
  }

  [[noreturn]] void ThrowPeekOverflow() const;
  [[noreturn]] void ThrowSkipOverflow() const;
  [[noreturn]] void ThrowRequired(uint8_t tag) const;
  [[noreturn]] void ThrowRequiredChar(uint8_t tag) const;
  [[noreturn]] void ThrowRequiredInt32(uint8_t tag) const;
  [[noreturn]] void ThrowIntegerMismatch(uint32_t kind, uint8_t tag, uint32_t type) const;
  [[noreturn]] void ThrowDoubleMismatch(uint8_t tag, uint32_t type) const;
  [[noreturn]] void ThrowCompressLength(uint8_t tag, uint32_t precision, uint32_t n) const;
  [[noreturn]] void ThrowStringSize(uint8_t tag, uint32_t length) const;
  [[noreturn]] void ThrowStringMismatch(uint8_t tag, uint32_t type) const;
  [[noreturn]] void ThrowStructMismatch(uint8_t tag, uint32_t type) const;
  [[noreturn]] void ThrowNesting() const;

  // The reader walks |cur_| from |data_| to |end_|; a cursor and an end
  // rather than an offset spare each field an address computation.
  const char* data_;  // Not owned.
  size_t size_;
  const char* cur_;
  const char* end_;
  int depth_ = 0;
  int8_t highest_precision_ = -1;
  size_t reserve_budget_;
  std::vector<int8_t> precision_stack_;
};

// A text of the input that a TbcInOrderReader found, not yet copied, so a
// record can be built from its fields with the texts copied once, into the
// record's own strings. It points into the input, which must outlive it; the
// kShortText bytes from its first byte on are always there to read.
class TbcText {
 public:
  // The longest text every std::string holds without allocating.
  static constexpr size_t kShortText = 15;

  TbcText() = default;

  const char* data() const { return data_; }
  size_t size() const { return size_; }

  // Makes |value| a copy of the text. A short text (a code, a name) takes a
  // fixed-width copy of the input from its first byte, which the compiler
  // lays out as a few moves, and is then cut to its length; a copy of the
  // exact length is a call. A cleared string holds kShortText bytes without
  // allocating, and in a string the compiler has just seen constructed, the
  // string's own checks of the copy fold away.
  QNET_TBC_INLINE void AssignTo(std::string& value) const {
    value.clear();
    if (size_ <= kShortText) [[likely]] {
      value.append(data_, kShortText);
      value.resize(size_);
    } else {
      value.append(data_, size_);
    }
  }

  // Makes |value_a| and |value_b|, two strings just constructed, copies of
  // |a| and |b|: both fixed-width copies first, then both cuts, so that the
  // compiler still sees the second string as constructed when it copies
  // into it (a cut's store at a variable place might touch any string).
  QNET_TBC_INLINE static void AssignTo(const TbcText& a,
                                       std::string& value_a,
                                       const TbcText& b,
                                       std::string& value_b) {
    if (a.size_ <= kShortText && b.size_ <= kShortText) [[likely]] {
      value_a.clear();
      value_b.clear();
      value_a.append(a.data_, kShortText);
      value_b.append(b.data_, kShortText);
      value_a.resize(a.size_);
      value_b.resize(b.size_);
    } else {
      a.AssignTo(value_a);
      b.AssignTo(value_b);
    }
  }

 private:
  friend class TbcInOrderReader;

  static constexpr char kNone[kShortText + 1] = {};

  const char* data_ = kNone;  // Not owned.
  size_t size_ = 0;
};

// Reads the fields of one record in the order and the forms a writer of this
// codec gives them, with a cursor of its own kept in a register: the fast
// path of records decoded by the thousand, such as a market's code table.
//
// Integers and short texts (String1) with one-byte heads are taken here; a
// missing optional field is one whose place holds a higher tag or the end of
// the record. Anything else -- a two-byte head, a field of a lower tag, a type
// other than the member's, a value running past the input, a missing
// required field, a field within kWindow bytes of the input's end -- stops
// the reader (ok() turns false) without a throw or a change to the stream;
// the caller then reads the record again from its first field through the
// stream's own operations, which decide as always. Members of other types go
// through those operations here as well, and their errors are thrown as
// those operations throw them.
//
// Not thread-safe: belongs to the thread that reads the stream.
class TbcInOrderReader {
 public:
  explicit TbcInOrderReader(TbcInputStream& is)
      : is_(is),
        start_(is.cur_),
        cur_(is.cur_),
        end_(is.end_),
        stop_(is.remaining() >= kWindow ? is.end_ - (kWindow - 1) : is.cur_) {}
  TbcInOrderReader(const TbcInOrderReader&) = delete;
  TbcInOrderReader& operator=(const TbcInOrderReader&) = delete;

  // False once a field was met that this reader leaves to the stream; the
  // stream is then back at the record's first field.
  bool ok() const { return ok_; }
  // Hands the position after the fields read to the stream; only when ok().
  void Finish() { is_.cur_ = cur_; }

  template <typename T>
  QNET_TBC_INLINE void Read(T& value, uint8_t tag, bool required) {
    if (!ok_)
      return;
    if constexpr (std::is_same_v<T, int8_t> || std::is_same_v<T, int16_t> ||
                  std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t>) {
      ReadInteger(value, tag, required);
    } else if constexpr (std::is_same_v<T, TbcText>) {
      ReadText(value, tag, required);
    } else if constexpr (std::is_same_v<T, std::string>) {
      TbcText text;
      if (ReadText(text, tag, required))
        text.AssignTo(value);
    } else {
      // The stream's own read, from this reader's position, when the field
      // is there: most optional lists of a record are left out.
      uint32_t type = 0;
      if (Find(tag, required, &type) <= 0)
        return;
      is_.cur_ = cur_ - 1;
      is_.Read(value, tag, required);
      cur_ = is_.cur_;
    }
  }

 private:
  // Bytes of input a field needs from its head on to be read here: the
  // widest integer, or a text's head and length byte and the short text
  // copied at full width. One comparison per field thus covers the head and
  // the value.
  static constexpr size_t kWindow = 2 + TbcText::kShortText;

  // Leaves the record to the stream, from its first field.
  void Stop() {
    ok_ = false;
    is_.cur_ = start_;
  }
  // The head of the next field when its window is there; else stops.
  QNET_TBC_INLINE bool Window(uint8_t tag, uint32_t* first) {
    // Tags from 15 on have two-byte heads, which are the stream's.
    if (tag >= 15 || cur_ >= stop_) [[unlikely]] {
      Stop();
      return false;
    }
    *first = static_cast<uint8_t>(*cur_);
    return true;
  }
  // For a head |first| that is not the field |tag| in a form taken here:
  // true when the field is missing (a higher tag, not a two-byte head, or
  // the record's end is next); otherwise stops. A head of the field's tag
  // in another form is the stream's, StructEnd included: the stream takes
  // it for the record's end.
  QNET_TBC_INLINE bool Missing(uint32_t first, uint8_t tag, bool required) {
    const uint32_t head_tag = first >> 4;
    if (!required && head_tag != tag &&
        ((first & 0x0F) == kTbcStructEnd || (head_tag > tag && head_tag != 15)))
      return true;
    Stop();
    return false;
  }
  // 1: the field |tag| is next, its head consumed and its type in |*type|;
  // 0: it is missing; -1: stopped.
  QNET_TBC_INLINE int Find(uint8_t tag, bool required, uint32_t* type) {
    uint32_t first = 0;
    if (!Window(tag, &first))
      return -1;
    if ((first >> 4) == tag && (first & 0x0F) != kTbcStructEnd) [[likely]] {
      *type = first & 0x0F;
      ++cur_;
      return 1;
    }
    return Missing(first, tag, required) ? 0 : -1;
  }
  template <typename T>
  QNET_TBC_INLINE void ReadInteger(T& value, uint8_t tag, bool required) {
    uint32_t first = 0;
    if (!Window(tag, &first))
      return;
    // The whole head compared with each width's, the narrow ones first: a
    // member's width rarely changes from one record to the next, so the
    // branch is predicted and the next field's position does not wait for
    // this head's load and the arithmetic on it. The window holds the
    // widest value.
    const uint32_t head = uint32_t{tag} << 4;
    const char* at = cur_ + 1;
    if (first == (head | kTbcChar)) {
      value = static_cast<T>(static_cast<int8_t>(*at));
      cur_ = at + 1;
    } else if (sizeof(T) >= 2 && first == (head | kTbcShort)) {
      value = static_cast<T>(static_cast<int16_t>(TbcInputStream::LoadBigEndian<uint16_t>(at)));
      cur_ = at + 2;
    } else if (sizeof(T) >= 4 && first == (head | kTbcInt32)) {
      value = static_cast<T>(static_cast<int32_t>(TbcInputStream::LoadBigEndian<uint32_t>(at)));
      cur_ = at + 4;
    } else if (sizeof(T) >= 8 && first == (head | kTbcInt64)) {
      value = static_cast<T>(TbcInputStream::LoadBigEndian<uint64_t>(at));
      cur_ = at + 8;
    } else if (first == (head | kTbcZero)) {
      value = 0;
      cur_ = at;
    } else {
      Missing(first, tag, required);
    }
  }
  // True when the text was found; |value| then points into the input.
  QNET_TBC_INLINE bool ReadText(TbcText& value, uint8_t tag, bool required) {
    uint32_t first = 0;
    if (!Window(tag, &first))
      return false;
    if (first != ((uint32_t{tag} << 4) | kTbcString1)) {
      Missing(first, tag, required);
      return false;
    }
    // The window holds the length byte and kShortText bytes behind it.
    const size_t length = static_cast<uint8_t>(cur_[1]);
    const char* bytes = cur_ + 2;
    if (static_cast<size_t>(end_ - bytes) < length) {
      Stop();
      return false;
    }
    cur_ = bytes + length;
    value.data_ = bytes;
    value.size_ = length;
    return true;
  }
  TbcInputStream& is_;  // Not owned; outlives this.
  const char* start_;   // The record's first field.
  const char* cur_;
  const char* end_;
  const char* stop_;  // The first head position without a window.
  bool ok_ = true;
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
