/*
 * Checks a binary record writer and its reader against byte vectors worked out by hand, against
 * each other and against rounding done by the standard library. Most tests walk a table whose rows
 * hold a label, an input and the expected bytes, value or error text; SCOPED_TRACE puts the label
 * into a failure. Inner and Outer are sample records that read and write themselves through the
 * streams, and small helpers build expected fields or check an exception's type and text. Later
 * tests cover limits on depth and memory, reading near the end of the data, and the request
 * envelope built on the same format.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "qnet/tbc_exception.h"
#include "qnet/tbc_input_stream.h"
#include "qnet/tbc_output_stream.h"
#include "qnet/tbc_request_packet.h"

static_assert(!std::is_copy_constructible_v<qnet::TbcOutputStream>);
static_assert(!std::is_copy_constructible_v<qnet::TbcInputStream>);
static_assert(std::is_base_of_v<std::runtime_error, qnet::TbcException>);
// The tests lean on this tree: a handler for TbcDecodeException also takes the three narrower
// types, as OverflowTexts and DeepNestingIsRejected need.
static_assert(std::is_base_of_v<qnet::TbcDecodeException, qnet::TbcDecodeMismatch>);
static_assert(std::is_base_of_v<qnet::TbcDecodeException, qnet::TbcDecodeRequireNotExist>);
static_assert(std::is_base_of_v<qnet::TbcDecodeException, qnet::TbcDecodeInvalidValue>);

namespace qnet {
namespace {

using Bytes = std::vector<uint8_t>;

// Copies the bytes as unsigned, so they compare directly with literals such as 0xFF, which a
// signed char would hold as -1.
Bytes ToBytes(const TbcOutputStream& os) {
  return Bytes(reinterpret_cast<const uint8_t*>(os.data()),
               reinterpret_cast<const uint8_t*>(os.data()) + os.size());
}

// Takes the head by value, so a caller can pass a braced list and the function can extend its own
// copy.
Bytes Cat(Bytes head, const std::string& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// The pointer leads into b, so b has to outlive every use of it.
const char* Chars(const Bytes& b) {
  return reinterpret_cast<const char*>(b.data());
}

// A small nested record used to exercise struct reading and writing.
struct Inner {
  // At -1 doubles are written plain. WriteTo applies this value to the record's own doubles, and
  // ReadStruct stores here the highest precision it met among them, or -1 if none was compressed.
  int8_t doublePrecision = -1;
  int32_t number = 0;
  double value = 0;

  // The fields are cleared first because an optional read leaves its destination alone when the
  // tag is missing. Without that, a record used twice would keep its old numbers.
  void ReadFrom(TbcInputStream& is) {
    number = 0;
    value = 0;
    is.ReadInt32(number, 1, false);
    is.ReadDouble(value, 2, false);
  }
  void WriteTo(TbcOutputStream& os) const {
    // Holds for the length of this method and then gives the writer its former precision back, so
    // a parent and its child can round differently.
    TbcOutputStream::PrecisionScope scope(os, doublePrecision);
    // A zero takes no bytes at all; the reader gets it back from the reset in ReadFrom.
    if (number != 0)
      os.WriteInt32(number, 1);
    if (value != 0)
      os.WriteDouble(value, 2);
  }
};

// A record with a nested record, a list of records and a list of strings. Tag 1 is not used, which
// lets UnknownFieldsAreSkipped put foreign fields there.
struct Outer {
  int8_t doublePrecision = -1;
  int16_t id = 0;
  Inner inner;
  std::vector<Inner> items;
  std::vector<std::string> names;

  void ReadFrom(TbcInputStream& is) {
    id = 0;
    // The one required field: without tag 0 the read throws, while the others just stay as they
    // are.
    is.ReadInt16(id, 0, true);
    is.ReadStruct(inner, 2, false);
    is.ReadVector(items, 3, false);
    is.ReadVector(names, 4, false);
  }
  void WriteTo(TbcOutputStream& os) const {
    TbcOutputStream::PrecisionScope scope(os, doublePrecision);
    os.WriteInt16(id, 0);
    // Written even when inner holds only defaults, and then takes two bytes: 2A opens the record
    // at tag 2 and 0B ends it.
    os.WriteStruct(inner, 2);
    if (!items.empty())
      os.WriteVector(items, 3);
    if (!names.empty())
      os.WriteVector(names, 4);
  }
};

// ---------------------------------------------------------------------------
// Golden bytes of the writer. Every expected vector is worked out by hand
// from the wire format: head = (tag << 4) | type for tags 0-14, else
// 0xF0 | type followed by the tag; numbers big-endian.

struct WriteCase {
  const char* label;
  // A lambda without captures converts to this plain pointer. The function gets a fresh writer and
  // has to set any precision it needs itself.
  void (*write)(TbcOutputStream&);
  Bytes expected;
};

// An integer goes out in the smallest form that holds it, whatever the method's type. 127 is the
// last one-byte value, so 128 becomes 31 00 80: tag 3 with type 1, then two bytes. Zero is a head
// of type 12 with nothing after it.
const WriteCase kWriteCases[] = {
    {"char zero is a Zero head", [](TbcOutputStream& os) { os.WriteChar(0, 3); }, {0x3C}},
    {"int16 zero", [](TbcOutputStream& os) { os.WriteInt16(0, 1); }, {0x1C}},
    {"int32 zero", [](TbcOutputStream& os) { os.WriteInt32(0, 2); }, {0x2C}},
    {"int64 zero", [](TbcOutputStream& os) { os.WriteInt64(0, 14); }, {0xEC}},
    {"char -5 at tag 14", [](TbcOutputStream& os) { os.WriteChar(-5, 14); }, {0xE0, 0xFB}},
    {"int32 -1 shrinks to Char", [](TbcOutputStream& os) { os.WriteInt32(-1, 3); }, {0x30, 0xFF}},
    {"int32 127 is Char", [](TbcOutputStream& os) { os.WriteInt32(127, 0); }, {0x00, 0x7F}},
    {"int32 128 is Short", [](TbcOutputStream& os) { os.WriteInt32(128, 3); }, {0x31, 0x00, 0x80}},
    {"int16 -129 is Short",
     [](TbcOutputStream& os) { os.WriteInt16(-129, 0); },
     {0x01, 0xFF, 0x7F}},
    {"int32 40000 is Int32",
     [](TbcOutputStream& os) { os.WriteInt32(40000, 1); },
     {0x12, 0x00, 0x00, 0x9C, 0x40}},
    {"int32 -32769 is Int32",
     [](TbcOutputStream& os) { os.WriteInt32(-32769, 1); },
     {0x12, 0xFF, 0xFF, 0x7F, 0xFF}},
    {"int64 2^31 is Int64",
     [](TbcOutputStream& os) { os.WriteInt64(int64_t{1} << 31, 0); },
     {0x03, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00}},
    {"int64 -2^31 stays Int32",
     [](TbcOutputStream& os) { os.WriteInt64(-(int64_t{1} << 31), 0); },
     {0x02, 0x80, 0x00, 0x00, 0x00}},
    {"tag 15 takes two head bytes",
     [](TbcOutputStream& os) { os.WriteChar(7, 15); },
     {0xF0, 0x0F, 0x07}},
    {"tag 200 Short",
     [](TbcOutputStream& os) { os.WriteInt16(-129, 200); },
     {0xF1, 0xC8, 0xFF, 0x7F}},
    {"tag 255 Zero", [](TbcOutputStream& os) { os.WriteInt64(0, 255); }, {0xFC, 0xFF}},
    {"empty string", [](TbcOutputStream& os) { os.WriteString("", 2); }, {0x26, 0x00}},
    {"short string at tag 15",
     [](TbcOutputStream& os) { os.WriteString("ab", 15); },
     {0xF6, 0x0F, 0x02, 'a', 'b'}},
    {"plain double 1.5 (precision -1)",
     [](TbcOutputStream& os) { os.WriteDouble(1.5, 4); },
     {0x45, 0x3F, 0xF8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {"plain double -2.0",
     [](TbcOutputStream& os) { os.WriteDouble(-2.0, 0); },
     {0x05, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {"compressed 12.345 at precision 2",
     [](TbcOutputStream& os) {
       // Scaled by 100 the value is 1234.5, which rounds to 1235, or 04 D3. The descriptor 22
       // holds the precision 2 in its high half and the number of mantissa bytes, 2, in its low
       // half.
       os.set_double_precision(2);
       os.WriteDouble(12.345, 1);
     },
     {0x1E, 0x22, 0x04, 0xD3}},
    {"compressed zero is the precision byte alone",
     [](TbcOutputStream& os) {
       // The low half of 20 is 0, which tells the reader that no mantissa bytes follow.
       os.set_double_precision(2);
       os.WriteDouble(0.0, 1);
     },
     {0x1E, 0x20}},
    {"compressed 1.0 at precision 1 (one byte)",
     [](TbcOutputStream& os) {
       // 1.0 becomes the mantissa 10, or 0A, and the descriptor 11 says precision 1 and one byte.
       os.set_double_precision(1);
       os.WriteDouble(1.0, 0);
     },
     {0x0E, 0x11, 0x0A}},
    {"compressed -1.5 at precision 3 (two bytes)",
     [](TbcOutputStream& os) {
       // The mantissa is -1500 in two's complement: 65536 - 1500 is 64036, or FA 24.
       os.set_double_precision(3);
       os.WriteDouble(-1.5, 0);
     },
     {0x0E, 0x32, 0xFA, 0x24}},
    {"compressed 100000 at precision 0 (four bytes)",
     [](TbcOutputStream& os) {
       // 100000 is above 32767, and as there is no three-byte form it takes four bytes with a
       // leading zero.
       os.set_double_precision(0);
       os.WriteDouble(100000.0, 0);
     },
     {0x0E, 0x04, 0x00, 0x01, 0x86, 0xA0}},
    {"compressed 1e12 at precision 0 (eight bytes)",
     [](TbcOutputStream& os) {
       // 10^12 is above 2^31 - 1, so the next form, eight bytes, is used.
       os.set_double_precision(0);
       os.WriteDouble(1e12, 0);
     },
     {0x0E, 0x08, 0x00, 0x00, 0x00, 0xE8, 0xD4, 0xA5, 0x10, 0x00}},
    {"compressed at precision 15",
     [](TbcOutputStream& os) {
       // 15 is the largest precision that fits the descriptor's four high bits. The mantissa is 1,
       // hence F1 01.
       os.set_double_precision(15);
       os.WriteDouble(1e-15, 0);
     },
     {0x0E, 0xF1, 0x01}},
    {"map of one pair",
     [](TbcOutputStream& os) {
       // The count comes as an integer field at tag 0 (00 01). Each pair then gives its key at tag
       // 0 (06) and its value at tag 1 (16).
       os.WriteMap({{"a", "b"}}, 2);
     },
     {0x28, 0x00, 0x01, 0x06, 0x01, 'a', 0x16, 0x01, 'b'}},
    {"map pairs in key order",
     [](TbcOutputStream& os) {
       // std::map sorts its keys, so "x" goes out first although "y" was listed first, and equal
       // maps give equal bytes.
       os.WriteMap({{"y", ""}, {"x", "1"}}, 0);
     },
     {0x08, 0x00, 0x02, 0x06, 0x01, 'x', 0x16, 0x01, '1', 0x06, 0x01, 'y', 0x16, 0x00}},
    {"empty map", [](TbcOutputStream& os) { os.WriteMap({}, 2); }, {0x28, 0x0C}},
    {"byte vector",
     [](TbcOutputStream& os) {
       // 8D is tag 8 with type 13. An inner head 00 follows, then the count as an integer field
       // (00 03), then the raw bytes without heads of their own.
       os.WriteByteVector({1, 2, 3}, 8);
     },
     {0x8D, 0x00, 0x00, 0x03, 0x01, 0x02, 0x03}},
    {"empty byte vector",
     [](TbcOutputStream& os) { os.WriteByteVector(std::vector<char>{}, 8); },
     {0x8D, 0x00, 0x0C}},
    {"list of int32",
     [](TbcOutputStream& os) {
       // Each element is a field at tag 0 in its own smallest form: 1 is 00 01, while 300 needs 01
       // 01 2C.
       os.WriteVector(std::vector<int32_t>{1, 300}, 1);
     },
     {0x19, 0x00, 0x02, 0x00, 0x01, 0x01, 0x01, 0x2C}},
    {"list of strings",
     [](TbcOutputStream& os) { os.WriteVector(std::vector<std::string>{"a"}, 4); },
     {0x49, 0x00, 0x01, 0x06, 0x01, 'a'}},
    {"empty list",
     [](TbcOutputStream& os) { os.WriteVector(std::vector<int64_t>{}, 1); },
     {0x19, 0x0C}},
    {"nested struct",
     [](TbcOutputStream& os) {
       // The value stays 0 and is left out, so only number stands between the opening 3A and the
       // closing 0B.
       Inner inner;
       inner.number = 5;
       os.WriteStruct(inner, 3);
     },
     {0x3A, 0x10, 0x05, 0x0B}},
    {"list of structs",
     [](TbcOutputStream& os) {
       // The first record holds only defaults and shrinks to 0A 0B; the second carries -2 as 10
       // FE.
       std::vector<Inner> items(2);
       items[1].number = -2;
       os.WriteVector(items, 1);
     },
     {0x19, 0x00, 0x02, 0x0A, 0x0B, 0x0A, 0x10, 0xFE, 0x0B}},
    {"struct with its own precision",
     [](TbcOutputStream& os) {
       Inner inner;
       // At precision 1 the value 2.5 is the mantissa 25, giving 2E 11 19 inside the record. The
       // same value after the record takes the plain eight bytes.
       inner.doublePrecision = 1;
       inner.value = 2.5;
       os.WriteStruct(inner, 0);
       os.WriteDouble(2.5, 1);  // The writer's own precision (-1) is back.
     },
     {0x0A, 0x2E, 0x11, 0x19, 0x0B, 0x15, 0x40, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
};

TEST(TbcOutputStreamTest, GoldenBytes) {
  for (const WriteCase& c : kWriteCases) {
    SCOPED_TRACE(c.label);
    // A new writer per row keeps a precision set by one row out of the next.
    TbcOutputStream os;
    c.write(os);
    EXPECT_EQ(c.expected, ToBytes(os));
  }
}

// 255 is the last length that fits the one-byte count of type 6. A text of 256 moves to type 7,
// whose count takes four bytes: 00 00 01 00.
TEST(TbcOutputStreamTest, StringLengthFormBoundary) {
  TbcOutputStream os;
  os.WriteString(std::string(255, 'x'), 1);
  EXPECT_EQ(Cat({0x16, 0xFF}, std::string(255, 'x')), ToBytes(os));

  TbcOutputStream os4;
  os4.WriteString(std::string(256, 'y'), 1);
  EXPECT_EQ(Cat({0x17, 0x00, 0x00, 0x01, 0x00}, std::string(256, 'y')), ToBytes(os4));
}

TEST(TbcOutputStreamTest, ReleaseHandsOverTheBytes) {
  TbcOutputStream os;
  // Starts at 99 so the test can see that Release stores 0 for an empty writer.
  size_t size = 99;
  EXPECT_EQ(nullptr, os.Release(&size));
  EXPECT_EQ(0u, size);
  // Values from 40000 up need a head and four bytes, so 1000 writes make 5000 bytes and the last
  // head sits at 4995.
  for (int i = 0; i < 1000; ++i)
    os.WriteInt32(40000 + i, 1);
  std::unique_ptr<char[]> bytes = os.Release(&size);
  ASSERT_NE(nullptr, bytes);
  EXPECT_EQ(5000u, size);
  EXPECT_EQ(0x12, static_cast<uint8_t>(bytes[4995]));
  EXPECT_EQ(0u, os.size());
}

// Compressed doubles used to be written as trunc(v * 10^p + 0.5), which
// rounded negative values toward zero and overflowed for large values.
TEST(TbcOutputStreamTest, CompressedDoubleRoundsHalfAwayFromZero) {
  struct Case {
    const char* label;
    int8_t precision;
    double value;
    Bytes expected;
  };
  // The mantissas are two's complement: -123 is 256 - 123 = 133, or 85. -0.004 scales to -0.4 and
  // rounds to 0, which leaves the descriptor 20 alone.
  const Case kCases[] = {
      {"-1.234 at 2", 2, -1.234, {0x0E, 0x21, 0x85}},  // -123
      {"-1.236 at 2", 2, -1.236, {0x0E, 0x21, 0x84}},  // -124
      {"0.5 at 0", 0, 0.5, {0x0E, 0x01, 0x01}},        // 1
      {"-0.5 at 0", 0, -0.5, {0x0E, 0x01, 0xFF}},      // -1
      {"2.5 at 0", 0, 2.5, {0x0E, 0x01, 0x03}},        // 3
      {"-2.5 at 0", 0, -2.5, {0x0E, 0x01, 0xFD}},      // -3
      {"-0.004 at 2", 2, -0.004, {0x0E, 0x20}},        // 0
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    TbcOutputStream os;
    os.set_double_precision(c.precision);
    os.WriteDouble(c.value, 0);
    EXPECT_EQ(c.expected, ToBytes(os));
  }
}

TEST(TbcOutputStreamTest, UnrepresentableCompressedDoubleIsWrittenPlain) {
  // At precision 0 scaling changes nothing, so each value here is itself no number or outside a
  // signed 64-bit mantissa. The last one is 2^63, one more than the largest.
  const double kValues[] = {std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            1e300,
                            -9.3e18,
                            9.2233720368547758e18};
  for (double v : kValues) {
    SCOPED_TRACE(v);
    TbcOutputStream os;
    os.set_double_precision(0);
    os.WriteDouble(v, 1);
    // One head byte and eight value bytes; 15 is tag 1 with type 5, the plain double.
    ASSERT_EQ(9u, os.size());
    EXPECT_EQ(0x15, static_cast<uint8_t>(os.data()[0]));
    TbcInputStream is(os.data(), os.size());
    double back = 0;
    ASSERT_TRUE(is.ReadDouble(back, 1, true));
    // NaN is not equal to itself, so EXPECT_EQ would fail on a correct result.
    if (std::isnan(v))
      EXPECT_TRUE(std::isnan(back));
    else
      EXPECT_EQ(v, back);
  }
  // The largest mantissa that still fits stays compressed.
  TbcOutputStream os;
  os.set_double_precision(0);
  os.WriteDouble(9.2e18, 1);
  EXPECT_EQ(0x1E, static_cast<uint8_t>(os.data()[0]));
  EXPECT_EQ(0x08, static_cast<uint8_t>(os.data()[1]));
}

// The bytes of a compressed double field: the head, the descriptor and the
// mantissa in the fewest of 0, 1, 2, 4 or 8 big-endian bytes.
Bytes CompressedField(uint8_t tag, int precision, int64_t mantissa) {
  Bytes b;
  // A high half of F marks a two-byte head, so tags from 15 up get a byte of their own: tag 20
  // gives FE 14.
  if (tag < 15) {
    b.push_back(static_cast<uint8_t>(tag << 4 | kTbcDoubleCompress));
  } else {
    b.push_back(0xF0 | kTbcDoubleCompress);
    b.push_back(tag);
  }
  // Each cast cuts the mantissa to a narrower type, and the width is enough if the value comes
  // back unchanged. 128 turns into -128 as int8_t, so it goes on to two bytes.
  int n = 8;
  if (mantissa == 0)
    n = 0;
  else if (mantissa == static_cast<int8_t>(mantissa))
    n = 1;
  else if (mantissa == static_cast<int16_t>(mantissa))
    n = 2;
  else if (mantissa == static_cast<int32_t>(mantissa))
    n = 4;
  b.push_back(static_cast<uint8_t>(precision << 4 | n));
  // The shift works on the unsigned bit pattern, highest byte first: 1235 with n = 2 gives 04,
  // then D3. With n = 0 nothing is added.
  for (int i = n - 1; i >= 0; --i)
    b.push_back(static_cast<uint8_t>(static_cast<uint64_t>(mantissa) >> (8 * i)));
  return b;
}

Bytes PlainField(uint8_t tag, double value) {
  Bytes b;
  if (tag < 15) {
    b.push_back(static_cast<uint8_t>(tag << 4 | kTbcDouble));
  } else {
    b.push_back(0xF0 | kTbcDouble);
    b.push_back(tag);
  }
  uint64_t bits;
  // Takes the bit pattern without converting the value, which also keeps the sign of -0.0 and the
  // bits of a NaN.
  memcpy(&bits, &value, sizeof(bits));
  for (int i = 7; i >= 0; --i)
    b.push_back(static_cast<uint8_t>(bits >> (8 * i)));
  return b;
}

// What a double of |precision| (0-15) must be written as: rounded half away
// from zero after scaling (std::llround), plain when that does not fit.
Bytes ExpectedDoubleField(uint8_t tag, int precision, double value) {
  const double scaled = value * kTbcPowersOfTen[precision];
  // The bound is 2^63. Every compare with NaN is false, so NaN takes the plain branch along with
  // infinity, and llround never gets a value that its result type cannot hold. -2^63 goes plain as
  // well, although int64_t could hold it.
  if (std::fabs(scaled) < 9223372036854775808.0)
    return CompressedField(tag, precision, std::llround(scaled));
  return PlainField(tag, value);
}

// A single write and a run of optional doubles must both round exactly;
// the cases sit at the edges of the rounding: ties, the double just below
// one half, the magnitudes where doubles stop having fractions, the ends of
// the 64-bit mantissa and the mantissa's byte widths.
TEST(TbcOutputStreamTest, CompressedDoubleRoundingEdges) {
  // The smallest int64_t can serve as the mark because no compressed row has it as its mantissa: a
  // scaled -2^63 is written plain.
  constexpr int64_t kPlain = std::numeric_limits<int64_t>::min();
  struct Case {
    const char* label;
    int precision;
    double value;
    int64_t mantissa;  // kPlain: the plain form
  };
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  const double kInf = std::numeric_limits<double>::infinity();
  // 0.49999999999999994 plus 0.5 rounds up to 1.0 in double arithmetic, so adding a half and
  // cutting would give 1 where 0 is right. From 2^52 up doubles have no fraction, and 2^52 + 1 has
  // to come out unchanged. 1.005 times 100 lies just under 100.5, hence 100.
  const Case kCases[] = {
      {"just below one half", 0, 0.49999999999999994, 0},
      {"just below minus one half", 0, -0.49999999999999994, 0},
      {"just above one half", 0, 0.5000000000000001, 1},
      {"tie 1.5", 0, 1.5, 2},
      {"tie -1.5", 0, -1.5, -2},
      {"tie 2^51 + 0.5", 0, 2251799813685248.5, 2251799813685249},
      {"tie -(2^51 + 0.5)", 0, -2251799813685248.5, -2251799813685249},
      {"tie 2^52 - 0.5", 0, 4503599627370495.5, 4503599627370496},
      {"tie -(2^52 - 0.5)", 0, -4503599627370495.5, -4503599627370496},
      {"2^51 + 0.25", 0, 2251799813685248.25, 2251799813685248},
      {"2^51 + 0.75", 0, 2251799813685248.75, 2251799813685249},
      {"odd 2^52 + 1", 0, 4503599627370497.0, 4503599627370497},
      {"even 2^53 + 2", 0, 9007199254740994.0, 9007199254740994},
      {"largest below 2^63", 0, 9223372036854774784.0, 9223372036854774784},
      {"smallest above -2^63", 0, -9223372036854774784.0, -9223372036854774784},
      {"-2^63", 0, -9223372036854775808.0, kPlain},
      {"2^63", 0, 9223372036854775808.0, kPlain},
      {"-0.0", 0, -0.0, 0},
      {"tiny negative", 4, -1e-300, 0},
      {"tie 0.125 at 2", 2, 0.125, 13},
      {"tie -0.125 at 2", 2, -0.125, -13},
      {"1.005 at 2 scales below the tie", 2, 1.005, 100},
      {"127.5 needs two bytes", 0, 127.5, 128},
      {"-128.5 needs two bytes", 0, -128.5, -129},
      {"-128.4 fits one", 0, -128.4, -128},
      {"32767.5 needs four", 0, 32767.5, 32768},
      {"2147483647.5 needs eight", 0, 2147483647.5, 2147483648},
      {"-2147483648.5 needs eight", 0, -2147483648.5, -2147483649},
      {"precision 15", 15, 1.25, 1250000000000000},
      {"NaN", 2, kNaN, kPlain},
      {"infinity", 2, kInf, kPlain},
      {"minus infinity", 2, -kInf, kPlain},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    const Bytes single =
        c.mantissa == kPlain ? PlainField(3, c.value) : CompressedField(3, c.precision, c.mantissa);
    TbcOutputStream os;
    os.set_double_precision(static_cast<int8_t>(c.precision));
    os.WriteDouble(c.value, 3);
    EXPECT_EQ(single, ToBytes(os));

    // In a run, a field of tag 20 (a two-byte head); zero is left out.
    Bytes run;
    // The value decides here, not its mantissa. -0.0 equals zero and is left out, while -1e-300 is
    // written although its mantissa rounds to 0.
    if (c.value != 0) {
      run = c.mantissa == kPlain ? PlainField(20, c.value)
                                 : CompressedField(20, c.precision, c.mantissa);
    }
    TbcOutputStream run_os;
    run_os.set_double_precision(static_cast<int8_t>(c.precision));
    // The template argument is the number of values, and 20 is the tag of the first one.
    run_os.WriteOptionalDoubles<1>(&c.value, 20);
    EXPECT_EQ(run, ToBytes(run_os));
  }
}

// Many values at every precision, most of them ties or near ties of every
// magnitude, against std::llround; single writes and runs.
TEST(TbcOutputStreamTest, CompressedDoubleAgreesWithLlroundOnSampledValues) {
  // The fixed seed repeats the same values in each run, so a failure can be reproduced.
  std::mt19937_64 random(20240331);
  const double kFractions[] = {0.0, 0.5, 0.25, 0.75, 0.49999999999999994, 0.5000000000000001};
  // Draws one value for a precision: a quarter are raw bit patterns, a quarter random magnitudes,
  // and half lie at or near a tie once scaled.
  auto sample = [&](int precision) {
    switch (random() % 4) {
      case 0: {
        // Any finite double.
        double v;
        // Patterns with all exponent bits set are infinity or NaN, so it draws again until the
        // value is finite.
        do {
          const uint64_t bits = random();
          memcpy(&v, &bits, sizeof(v));
        } while (!std::isfinite(v));
        return v;
      }
      case 1:
        // A random value of a random magnitude.
        return std::ldexp(std::uniform_real_distribution<double>(-1, 1)(random),
                          static_cast<int>(random() % 70)) /
               kTbcPowersOfTen[precision];
      default: {
        // A whole number of up to 62 bits and a fraction at or next to a
        // half, scaled down by the precision.
        const int bits = static_cast<int>(random() % 63);
        // Shifting in two steps keeps each shift below 64, since a shift by 64 is undefined for
        // this type. With bits at 0 it is 63 and then 1, which gives 0; with bits at 3 it is 60
        // and then 1, which leaves three bits.
        const auto whole = static_cast<int64_t>(random() >> (64 - bits - 1) >> 1);
        // For a large whole number the sum itself rounds, and the fraction may be lost or carried
        // into the whole part. The expected field is worked out from the finished value, so this
        // does no harm.
        const double scaled = static_cast<double>(whole) + kFractions[random() % 6];
        return (random() % 2 ? -scaled : scaled) / kTbcPowersOfTen[precision];
      }
    }
  };
  for (int i = 0; i < 20000; ++i) {
    const int precision = static_cast<int>(random() % 16);
    // The fixed zero makes a gap at tag 14 in every run.
    const double values[4] = {sample(precision), sample(precision), 0.0, sample(precision)};
    Bytes run;
    for (int k = 0; k < 4; ++k) {
      SCOPED_TRACE(testing::Message()
                   << "precision " << precision << " value " << std::hexfloat << values[k]);
      const Bytes expected =
          ExpectedDoubleField(static_cast<uint8_t>(12 + k), precision, values[k]);
      TbcOutputStream os;
      os.set_double_precision(static_cast<int8_t>(precision));
      os.WriteDouble(values[k], static_cast<uint8_t>(12 + k));
      ASSERT_EQ(expected, ToBytes(os));
      // A single write of zero still makes a field, but a run leaves it out, so only non-zero
      // values are joined here.
      if (values[k] != 0)
        run.insert(run.end(), expected.begin(), expected.end());
    }
    // Tags 12-15: the run crosses from one-byte to two-byte heads.
    TbcOutputStream os;
    os.set_double_precision(static_cast<int8_t>(precision));
    os.WriteOptionalDoubles<4>(values, 12);
    ASSERT_EQ(run, ToBytes(os));
  }
}

// Without a precision (-1, or one out of range) a run writes its non-zero
// values plain; fields around the run keep their places.
TEST(TbcOutputStreamTest, OptionalDoubleRunWithoutPrecisionIsPlain) {
  const double kValues[5] = {1.5, 0.0, -0.0, std::numeric_limits<double>::quiet_NaN(), -2.25};
  // 16 does not fit the descriptor's four bits and must act like -1.
  for (int8_t precision : {int8_t{-1}, int8_t{16}}) {
    SCOPED_TRACE(static_cast<int>(precision));
    TbcOutputStream os;
    os.set_double_precision(precision);
    os.WriteInt32(7, 0);
    os.WriteOptionalDoubles<5>(kValues, 1);
    os.WriteInt32(8, 6);
    Bytes expected = {0x00, 0x07};
    // Tags 2 and 3 belong to 0.0 and -0.0 and are left out. NaN differs from zero and stays. The
    // run starts at tag 1, so the value of a tag is at index tag - 1.
    for (uint8_t tag : {1, 4, 5}) {
      const Bytes field = PlainField(tag, kValues[tag - 1]);
      expected.insert(expected.end(), field.begin(), field.end());
    }
    expected.push_back(0x60);
    expected.push_back(0x08);
    EXPECT_EQ(expected, ToBytes(os));
  }
}

// ---------------------------------------------------------------------------
// Golden bytes of the reader.

TEST(TbcInputStreamTest, IntegersWidenFromEverySmallerForm) {
  struct Case {
    const char* label;
    Bytes data;
    int64_t value;
  };
  const Case kCases[] = {
      {"Zero", {0x1C}, 0},
      {"Char -1", {0x10, 0xFF}, -1},
      {"Short -129", {0x11, 0xFF, 0x7F}, -129},
      {"Int32 40000", {0x12, 0x00, 0x00, 0x9C, 0x40}, 40000},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    // 77 is none of the expected values, so a read that returned true without storing anything
    // would show.
    int32_t v32 = 77;
    TbcInputStream is32(Chars(c.data), c.data.size());
    ASSERT_TRUE(is32.ReadInt32(v32, 1, true));
    EXPECT_EQ(c.value, v32);
    int64_t v64 = 77;
    TbcInputStream is64(Chars(c.data), c.data.size());
    ASSERT_TRUE(is64.ReadInt64(v64, 1, true));
    EXPECT_EQ(c.value, v64);
    double d = 1;
    TbcInputStream isd(Chars(c.data), c.data.size());
    // Integers and doubles share the Zero head, so ReadDouble accepts it where it refuses the
    // other rows.
    if (c.data[0] == 0x1C) {
      ASSERT_TRUE(isd.ReadDouble(d, 1, true));
      EXPECT_EQ(0.0, d);
    } else {
      // Doubles never accept the integer forms.
      EXPECT_THROW(isd.ReadDouble(d, 1, false), TbcDecodeMismatch);
    }
  }
  // The eight-byte form is read only as int64_t, because 2^31 does not fit an int32_t.
  const Bytes int64_bytes = {0x03, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00};
  int64_t v64 = 0;
  TbcInputStream is(Chars(int64_bytes), int64_bytes.size());
  ASSERT_TRUE(is.ReadInt64(v64, 0, true));
  EXPECT_EQ(int64_t{1} << 31, v64);
}

TEST(TbcInputStreamTest, CharReadAsUnsignedKeepsLow32Bits) {
  // The Char FF is -1. Widened with its sign it becomes FFFFFFFF; widened without, it would be
  // 255.
  const Bytes data = {0x30, 0xFF};
  uint32_t u = 0;
  TbcInputStream is(Chars(data), data.size());
  ASSERT_TRUE(is.ReadUInt32(u, 3, true));
  EXPECT_EQ(0xFFFFFFFFu, u);

  uint32_t untouched = 42;
  // Tag 5 is not in the data, and reaching the end while looking for an optional field gives false
  // instead of an exception.
  TbcInputStream missing(Chars(data), data.size());
  EXPECT_FALSE(missing.ReadUInt32(untouched, 5, false));
  EXPECT_EQ(42u, untouched);
}

TEST(TbcInputStreamTest, DoubleForms) {
  struct Case {
    const char* label;
    Bytes data;
    double value;
    // Stays -1 until a compressed double has been read; plain, Float and Zero forms do not change
    // it.
    int8_t highest_precision;
  };
  // A compressed value is the mantissa divided by its power of ten: 44 says precision 4 and four
  // bytes, and 100000 / 10^4 is 10.0. With n = 0 the value is zero, yet the precision 3 is still
  // recorded.
  const Case kCases[] = {
      {"Float 1.5", {0x14, 0x3F, 0xC0, 0x00, 0x00}, 1.5, -1},
      {"Double 1.5", {0x15, 0x3F, 0xF8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, 1.5, -1},
      {"Zero", {0x1C}, 0.0, -1},
      {"compressed n=0", {0x1E, 0x30}, 0.0, 3},
      {"compressed n=1", {0x1E, 0x21, 0x85}, -1.23, 2},
      {"compressed n=2", {0x1E, 0x22, 0x04, 0xD3}, 12.35, 2},
      {"compressed n=4", {0x1E, 0x44, 0x00, 0x01, 0x86, 0xA0}, 10.0, 4},
      {"compressed n=8", {0x1E, 0x08, 0xFF, 0xFF, 0xFF, 0x17, 0x2B, 0x5A, 0xF0, 0x00}, -1e12, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    TbcInputStream is(Chars(c.data), c.data.size());
    double v = 99;
    ASSERT_TRUE(is.ReadDouble(v, 1, true));
    EXPECT_DOUBLE_EQ(c.value, v);
    EXPECT_EQ(c.highest_precision, is.highest_precision());
  }
}

TEST(TbcInputStreamTest, StringsMapsAndByteVectors) {
  const Bytes data = {
      0x06, 0x02, 'h',  'i',                                // tag 0 String1
      0x17, 0x00, 0x00, 0x00, 0x01, 'z',                    // tag 1 String4
      0x28, 0x00, 0x01, 0x06, 0x01, 'k',  0x16, 0x01, 'v',  // tag 2 map
      0x3D, 0x00, 0x00, 0x02, 0x7F, 0x80,                   // tag 3 bytes
      0x49, 0x00, 0x02, 0x00, 0x01, 0x0C,                   // tag 4 char list
  };
  TbcInputStream is(Chars(data), data.size());
  std::string s0, s1;
  // The old pair has to be gone afterwards, which shows that ReadMap replaces the content and does
  // not merge into it.
  std::map<std::string, std::string> m = {{"old", "gone"}};
  std::vector<char> b3, b4;
  ASSERT_TRUE(is.ReadString(s0, 0, true));
  ASSERT_TRUE(is.ReadString(s1, 1, true));
  ASSERT_TRUE(is.ReadMap(m, 2));
  ASSERT_TRUE(is.ReadByteVector(b3, 3));
  // Tag 4 holds an ordinary list of Char fields, not the raw form of tag 3, and is accepted too.
  // Its second element is the Zero head 0C, which gives the byte 0.
  ASSERT_TRUE(is.ReadByteVector(b4, 4));
  EXPECT_EQ("hi", s0);
  EXPECT_EQ("z", s1);
  EXPECT_EQ((std::map<std::string, std::string>{{"k", "v"}}), m);
  EXPECT_EQ((std::vector<char>{0x7F, static_cast<char>(0x80)}), b3);
  EXPECT_EQ((std::vector<char>{1, 0}), b4);
  // All input is used up, so no read stopped short of its field's end or went past it.
  EXPECT_EQ(data.size(), is.position());
}

TEST(TbcInputStreamTest, MissingFieldsLeaveDestinationsUntouched) {
  // The reads below ask in rising tag order. Those for tags 0 to 4 meet a field with a higher tag,
  // and those from 6 on have to pass tag 5 and reach the end. Both count as missing.
  const Bytes data = {0x50, 0x01};  // only tag 5
  TbcInputStream is(Chars(data), data.size());
  int8_t c = 9;
  int16_t s = 9;
  int32_t i = 9;
  int64_t l = 9;
  double d = 9;
  std::string str = "keep";
  std::vector<char> bytes = {1};
  std::map<std::string, std::string> map = {{"a", "b"}};
  std::vector<int32_t> list = {3};
  Inner inner;
  inner.number = 4;
  EXPECT_FALSE(is.ReadChar(c, 0, false));
  EXPECT_FALSE(is.ReadInt16(s, 1, false));
  EXPECT_FALSE(is.ReadInt32(i, 2, false));
  EXPECT_FALSE(is.ReadInt64(l, 3, false));
  EXPECT_FALSE(is.ReadDouble(d, 4, false));
  EXPECT_FALSE(is.ReadString(str, 6, false));
  EXPECT_FALSE(is.ReadByteVector(bytes, 7));
  EXPECT_FALSE(is.ReadMap(map, 8));
  EXPECT_FALSE(is.ReadVector(list, 9, false));
  EXPECT_FALSE(is.ReadStruct(inner, 10, false));
  EXPECT_EQ(9, c);
  EXPECT_EQ(9, s);
  EXPECT_EQ(9, i);
  EXPECT_EQ(9, l);
  EXPECT_EQ(9, d);
  EXPECT_EQ("keep", str);
  EXPECT_EQ(std::vector<char>{1}, bytes);
  EXPECT_EQ(1u, map.size());
  EXPECT_EQ(std::vector<int32_t>{3}, list);
  EXPECT_EQ(4, inner.number);
}

TEST(TbcInputStreamTest, UnknownFieldsAreSkipped) {
  // Outer: id at tag 0, unknown fields of every form at tags 1, then the
  // inner record at tag 2 with an unknown trailing field, then names at 4
  // behind an unknown tag 3 list.
  const Bytes data = {
      0x00, 0x07,                                      // tag 0 id = 7
      0x10, 0x01,                                      // tag 1 Char
      0x11, 0x00, 0x01,                                // tag 1 Short
      0x12, 0x00, 0x00, 0x00, 0x01,                    // tag 1 Int32
      0x13, 0,    0,    0,    0,    0,    0,    0, 1,  // tag 1 Int64
      0x14, 0,    0,    0,    0,                       // tag 1 Float
      0x15, 0,    0,    0,    0,    0,    0,    0, 0,  // tag 1 Double
      0x16, 0x01, 'x',                                 // tag 1 String1
      0x17, 0,    0,    0,    0x02, 'x',  'y',         // tag 1 String4
      0x18, 0x00, 0x01, 0x06, 0x00, 0x16, 0x00,        // tag 1 Map
      0x1C,                                            // tag 1 Zero
      0x1D, 0x00, 0x00, 0x02, 0xAA, 0xBB,              // tag 1 SimpleList
      0x1E, 0x22, 0x01, 0x02,                          // tag 1 DoubleCompress
      0x1A, 0x00, 0x01, 0x1A, 0x0B, 0x0B,              // tag 1 nested struct
      0x2A,                                            // tag 2 inner
      0x10, 0x05,                                      //   number = 5
      0x3A, 0x00, 0x01, 0x0B,                          //   unknown tag 3
      0xF6, 0x20, 0x00,                                //   unknown tag 32
      0x0B,                                            // end of inner
      0x39, 0x00, 0x01, 0x0A, 0x0B,                    // tag 3 items
      0x49, 0x00, 0x01, 0x06, 0x01, 'n',               // tag 4 names
  };
  Outer outer;
  std::string error;
  // Tag 1 comes once for each wire form, and each has to be stepped over by its exact length on
  // the way to tag 2; one wrong length would misread all that follows. The data is a bare record,
  // without a struct head and end around it.
  ASSERT_TRUE(TbcDecodeRecord(Chars(data), data.size(), &outer, &error)) << error;
  EXPECT_EQ(7, outer.id);
  EXPECT_EQ(5, outer.inner.number);
  EXPECT_EQ(1u, outer.items.size());
  EXPECT_EQ(std::vector<std::string>{"n"}, outer.names);
}

TEST(TbcInputStreamTest, RecordKeepsHighestPrecisionOfItsOwnFields) {
  Outer outer;
  outer.id = 1;
  // 1.25 at precision 2 is the mantissa 125, and 0.0001 at precision 4 is the mantissa 1. Neither
  // loses a digit, so the values can be compared after the round trip.
  outer.inner.doublePrecision = 2;
  outer.inner.value = 1.25;
  outer.items.resize(2);
  outer.items[0].doublePrecision = 4;
  outer.items[0].value = 0.0001;
  outer.items[1].value = 3.0;  // plain double
  TbcOutputStream os;
  os.WriteStruct(outer, 1);

  Outer back;
  TbcInputStream is(os.data(), os.size());
  ASSERT_TRUE(is.ReadStruct(back, 1, true));
  EXPECT_EQ(-1, back.doublePrecision);  // no compressed double of its own
  EXPECT_EQ(2, back.inner.doublePrecision);
  EXPECT_EQ(1.25, back.inner.value);
  EXPECT_EQ(4, back.items[0].doublePrecision);
  EXPECT_DOUBLE_EQ(0.0001, back.items[0].value);
  EXPECT_EQ(-1, back.items[1].doublePrecision);
  EXPECT_EQ(3.0, back.items[1].value);
  // Precisions met inside nested records do not reach the stream's own value, or a parent would
  // take over a child's precision.
  EXPECT_EQ(-1, is.highest_precision());
}

// ---------------------------------------------------------------------------
// Exception texts.

struct ErrorCase {
  const char* label;
  Bytes data;
  void (*read)(TbcInputStream&);
  // The whole text of what(), compared to the last character, so a change of wording in the codec
  // has to be made here as well.
  const char* text;
};

// Passes only if the read throws E or a type derived from it, with exactly the given text. The
// handler for E has to come first, since std::exception would catch it otherwise.
template <typename E>
void ExpectThrows(const ErrorCase& c) {
  SCOPED_TRACE(c.label);
  TbcInputStream is(Chars(c.data), c.data.size());
  try {
    c.read(is);
    ADD_FAILURE() << "no exception";
  } catch (const E& e) {
    EXPECT_STREQ(c.text, e.what());
  } catch (const std::exception& e) {
    ADD_FAILURE() << "other exception: " << e.what();
  }
}

TEST(TbcInputStreamTest, RequiredFieldTexts) {
  // The wording differs by type: Char ends with a full stop, and Int32 adds a headType and a
  // headTag even for empty data. Each text is pinned as it stands.
  const ErrorCase kCases[] = {
      {"char",
       {},
       [](TbcInputStream& is) {
         int8_t v;
         is.ReadChar(v, 3, true);
       },
       "require field not exist, tag: 3."},
      {"short",
       {},
       [](TbcInputStream& is) {
         int16_t v;
         is.ReadInt16(v, 3, true);
       },
       "require field not exist, tag: 3"},
      {"int32",
       {},
       [](TbcInputStream& is) {
         int32_t v;
         is.ReadInt32(v, 3, true);
       },
       "require field not exist, tag: 3 headType: 1, headTag: 1"},
      {"int64",
       {},
       [](TbcInputStream& is) {
         int64_t v;
         is.ReadInt64(v, 3, true);
       },
       "require field not exist, tag: 3"},
      {"double",
       {0x40, 0x01},
       [](TbcInputStream& is) {
         // 40 is a Char at tag 4, already past the wanted tag 3, so the field counts as missing.
         double v;
         is.ReadDouble(v, 3, true);
       },
       "require field not exist, tag: 3"},
      {"string",
       {0x0B},
       [](TbcInputStream& is) {
         // 0B ends a record, and the search for a tag does not go beyond it.
         std::string v;
         is.ReadString(v, 3, true);
       },
       "require field not exist, tag: 3"},
      {"struct",
       {},
       [](TbcInputStream& is) {
         Inner v;
         is.ReadStruct(v, 3, true);
       },
       "require field not exist, tag: 3"},
      {"vector",
       {},
       [](TbcInputStream& is) {
         std::vector<int32_t> v;
         is.ReadVector(v, 3, true);
       },
       "require field not exist, tag: 3"},
  };
  for (const ErrorCase& c : kCases)
    ExpectThrows<TbcDecodeRequireNotExist>(c);
}

TEST(TbcInputStreamTest, MismatchTexts) {
  // 16 is tag 1 with type 6, a short string; 12 is tag 1 with type 2, an Int32; C2 is the same
  // type at tag 12.
  const Bytes string_at_1 = {0x16, 0x00};
  const Bytes int_at_1 = {0x12, 0x00, 0x01, 0x00, 0x00};
  const Bytes int_at_12 = {0xC2, 0x00, 0x01, 0x00, 0x00};
  // Where a read takes a required flag, it is false here. That only excuses a missing field; one
  // that is present with the wrong type still throws.
  const ErrorCase kCases[] = {
      {"char", string_at_1,
       [](TbcInputStream& is) {
         int8_t v;
         is.ReadChar(v, 1, false);
       },
       "read 'Char' type mismatch, tag: 1, headTag: 1, get type: 6."},
      {"char from Short",
       {0x11, 0x00, 0x01},
       [](TbcInputStream& is) {
         // The value 1 would fit a Char, but the form decides: a Short is never narrowed.
         int8_t v;
         is.ReadChar(v, 1, false);
       },
       "read 'Char' type mismatch, tag: 1, headTag: 1, get type: 1."},
      {"short", int_at_1,
       [](TbcInputStream& is) {
         int16_t v;
         is.ReadInt16(v, 1, false);
       },
       "read 'Short' type mismatch, tag: 1, get type: 2, headTag: 1."},
      {"int32", string_at_1,
       [](TbcInputStream& is) {
         int32_t v;
         is.ReadInt32(v, 1, false);
       },
       "read 'Int32' type mismatch, tag: 1, get type: 6."},
      {"int64", string_at_1,
       [](TbcInputStream& is) {
         int64_t v;
         is.ReadInt64(v, 1, false);
       },
       "read 'Int64' type mismatch, tag: 1, headTag: 1, get type: 6."},
      {"double", int_at_1,
       [](TbcInputStream& is) {
         double v;
         is.ReadDouble(v, 1, false);
       },
       "read 'Double' type mismatch, tag: 1, get type: 2, headType: 1."},
      // The text is formatted into 64 characters and cut to fit.
      {"double cut to 63 characters", int_at_12,
       [](TbcInputStream& is) {
         // The full text has 64 characters, as both tags have one digit more than in the row
         // above, so the closing full stop is lost.
         double v;
         is.ReadDouble(v, 12, false);
       },
       "read 'Double' type mismatch, tag: 12, get type: 2, headType: 12"},
      {"string", int_at_1,
       [](TbcInputStream& is) {
         std::string v;
         is.ReadString(v, 1, false);
       },
       "read 'string' type mismatch, tag: 1, get type: 2."},
      {"map", int_at_1,
       [](TbcInputStream& is) {
         std::map<std::string, std::string> v;
         is.ReadMap(v, 1);
       },
       "read 'map' type mismatch, tag: 1, get type: 2."},
      {"vector", int_at_1,
       [](TbcInputStream& is) {
         std::vector<int32_t> v;
         is.ReadVector(v, 1, false);
       },
       "read 'vector' type mismatch, tag: 1, get type: 2."},
      {"struct", int_at_1,
       [](TbcInputStream& is) {
         Inner v;
         is.ReadStruct(v, 1, false);
       },
       "read 'struct' type mismatch, tag: 1, get type: 2, headTag: 1."},
      {"byte vector", int_at_1,
       [](TbcInputStream& is) {
         std::vector<char> v;
         is.ReadByteVector(v, 1);
       },
       "type mismatch, tag: 1, type: 2"},
      {"byte vector inner head",
       {0x1D, 0x16, 0x00},
       [](TbcInputStream& is) {
         // After 1D the inner head has to be 00. Here it is 16, so the text reports both types, 13
         // and 6.
         std::vector<char> v;
         is.ReadByteVector(v, 1);
       },
       "type mismatch, tag: 1, type: 13, 6, headTag: 1, hheadTag: 1"},
      {"skip invalid type",
       {0x1F},
       [](TbcInputStream& is) { is.SkipOneField(); },
       "skipField with invalid type, type value:15."},
      {"skip simple list with wrong inner head",
       {0x1D, 0x21, 0x00, 0x00},
       [](TbcInputStream& is) { is.SkipOneField(); },
       "skipField with invalid type, type value: 13, 1, headTag: 2."},
      {"compressed double length 3 (cut to 63)",
       {0x1E, 0x23, 0, 0, 0},
       [](TbcInputStream& is) {
         // The descriptor 23 asks for three mantissa bytes, and only 0, 1, 2, 4 and 8 exist.
         double v;
         is.ReadDouble(v, 1, false);
       },
       "readDoubleCompress error, wrong long-length! Tag: 1, precision:"},
  };
  for (const ErrorCase& c : kCases)
    ExpectThrows<TbcDecodeMismatch>(c);
}

TEST(TbcInputStreamTest, InvalidSizeTexts) {
  const ErrorCase kCases[] = {
      {"string length",
       {0x17, 0x06, 0x40, 0x00, 0x01},
       [](TbcInputStream& is) {
         // 06 40 00 01 is 104857601, one above the largest string size. The error names the size
         // and not the end of the data, although none of those bytes are there.
         std::string v;
         is.ReadString(v, 1, false);
       },
       "invalid string size, tag: 1, size: 104857601, headTag: 1"},
      {"map count",
       {0x18, 0x00, 0x7F, 0x06, 0x00, 0x16, 0x00},
       [](TbcInputStream& is) {
         std::map<std::string, std::string> v;
         is.ReadMap(v, 1);
       },
       "invalid map, tag: 1, size: 127, headTag: 1"},
      {"negative map count",
       {0x18, 0x00, 0xFF},
       [](TbcInputStream& is) {
         // Counts are signed integer fields, so the Char FF is -1 and has to be refused before it
         // is used as a size.
         std::map<std::string, std::string> v;
         is.ReadMap(v, 1);
       },
       "invalid map, tag: 1, size: -1, headTag: 1"},
      {"vector count",
       {0x19, 0x00, 0x10, 0x1C},
       [](TbcInputStream& is) {
         std::vector<int32_t> v;
         is.ReadVector(v, 1, false);
       },
       "invalid size, tag: 1, type: 9, size: 16, headTag: 1"},
      {"vector count of 2^31-1",
       {0x19, 0x02, 0x7F, 0xFF, 0xFF, 0xFF},
       [](TbcInputStream& is) {
         // The largest count an Int32 can hold, with no element bytes after it, has to fail before
         // the list is sized to it.
         std::vector<Inner> v;
         is.ReadVector(v, 1, false);
       },
       "invalid size, tag: 1, type: 9, size: 2147483647, headTag: 1"},
      {"byte list count",
       {0x19, 0x00, 0x05, 0x00, 0x01},
       [](TbcInputStream& is) {
         std::vector<char> v;
         is.ReadByteVector(v, 1);
       },
       "invalid size, tag: 1, type: 9, size: 5"},
      {"simple list count",
       {0x1D, 0x00, 0x00, 0x09, 0x01},
       [](TbcInputStream& is) {
         std::vector<char> v;
         is.ReadByteVector(v, 1);
       },
       "invalid size, tag: 1, type: 13, 0, size: 9"},
  };
  for (const ErrorCase& c : kCases)
    ExpectThrows<TbcDecodeInvalidValue>(c);
}

TEST(TbcInputStreamTest, OverflowTexts) {
  // In each of these rows the number at the end of the text equals the length of the data.
  const ErrorCase kCases[] = {
      {"value past the end",
       {0x12, 0x00, 0x01},
       [](TbcInputStream& is) {
         int32_t v;
         is.ReadInt32(v, 1, false);
       },
       "buffer overflow when peekBuf, over 3."},
      {"string past the end",
       {0x16, 0x05, 'a'},
       [](TbcInputStream& is) {
         std::string v;
         is.ReadString(v, 1, false);
       },
       "buffer overflow when peekBuf, over 3."},
      {"simple list bytes past the end",
       {0x1D, 0x00, 0x00, 0x05, 0x01, 0x02},
       [](TbcInputStream& is) {
         // The list claims 5 bytes and has 2. This fails when the bytes are taken, with another
         // text than the count of 9 in InvalidSizeTexts.
         std::vector<char> v;
         is.ReadByteVector(v, 1);
       },
       "buffer overflow when skip, over 6."},
      {"struct without its end",
       {0x1A, 0x10, 0x01},
       [](TbcInputStream& is) {
         Inner v;
         is.ReadStruct(v, 1, false);
       },
       "buffer overflow when peekBuf, over 3."},
  };
  for (const ErrorCase& c : kCases)
    ExpectThrows<TbcDecodeException>(c);
}

TEST(TbcOutputStreamTest, OverlongStringIsRefused) {
  TbcOutputStream os;
  // One byte over the limit; the writer refuses it with the same exception type that the reader
  // uses.
  std::string big(kTbcMaxStringSize + 1, 'a');
  try {
    os.WriteString(big, 3);
    ADD_FAILURE() << "no exception";
  } catch (const TbcDecodeInvalidValue& e) {
    EXPECT_STREQ("invalid string size, tag: 3, size: 104857601", e.what());
  }
}

// A list count was only compared with the whole data length and the list was
// sized to it before reading, so a short hostile reply could allocate
// gigabytes.
TEST(TbcInputStreamTest, CountLargerThanRemainingBytesIsRejected) {
  // 12 bytes in all; the count 8 is below the data length but above the 5
  // bytes left after it.
  const Bytes data = {0x06, 0x02, 'a', 'b', 0x19, 0x00, 0x08, 0x00, 0x01, 0x00, 0x02, 0x0B};
  TbcInputStream is(Chars(data), data.size());
  std::string s;
  ASSERT_TRUE(is.ReadString(s, 0, true));
  std::vector<int32_t> list = {9};
  EXPECT_THROW(is.ReadVector(list, 1, false), TbcDecodeInvalidValue);
  EXPECT_EQ(std::vector<int32_t>{9}, list);  // refused before reading
}

TEST(TbcInputStreamTest, ListWithTooFewElementsFailsWithoutOverreading) {
  // Four bytes follow the count of 3, and an element takes at least one, so the count is accepted.
  // The third element then finds the end, and elements are required fields.
  const Bytes data = {0x19, 0x00, 0x03, 0x00, 0x01, 0x00, 0x02};
  TbcInputStream is(Chars(data), data.size());
  std::vector<int32_t> list;
  EXPECT_THROW(is.ReadVector(list, 1, false), TbcDecodeRequireNotExist);
  // The list had its full size before the elements were read, so the missing third one is left as
  // 0.
  EXPECT_EQ((std::vector<int32_t>{1, 2, 0}), list);
}

// Nested records used to recurse without limit, so a file of nested struct
// heads overflowed the stack.
TEST(TbcInputStreamTest, DeepNestingIsRejected) {
  struct Deep {
    int8_t doublePrecision = -1;
    // A vector may be declared with an element type that is still incomplete, which is what lets
    // Deep contain itself.
    std::vector<Deep> children;
    void ReadFrom(TbcInputStream& is) { is.ReadVector(children, 0, false); }
  };
  // Reading: lists of records nested 100,000 deep.
  std::string lists;
  // Each round adds a list at tag 0 with one element (09 00 01) and that element's opening head
  // (0A). The length 4 has to be given, because the text holds a zero byte at which the
  // constructor would otherwise stop.
  for (int i = 0; i < 100000; ++i)
    lists += std::string("\x09\x00\x01\x0A", 4);
  Deep deep;
  try {
    TbcInputStream is(lists.data(), lists.size());
    // The data begins with a field and not with a struct head, so the fields are read directly.
    is.ReadFields(deep);
    ADD_FAILURE() << "no exception";
  } catch (const TbcDecodeException& e) {
    EXPECT_STREQ("nesting too deep, depth: 100.", e.what());
  }

  // Skipping: struct heads nested 100,000 deep, then as many ends.
  std::string structs(100000, '\x1A');
  structs += std::string(100000, '\x0B');
  TbcInputStream skip(structs.data(), structs.size());
  EXPECT_THROW(skip.SkipOneField(), TbcDecodeException);
  // While a search for a later tag meets it, the field is just missing.
  TbcInputStream search(structs.data(), structs.size());
  int32_t v = 5;
  // The heads carry tag 1, below the wanted 2, so the search has to skip them and meets the depth
  // limit. An optional read then answers false and leaves v alone.
  EXPECT_FALSE(search.ReadInt32(v, 2, false));
  EXPECT_EQ(5, v);

  // Nesting within the limit still reads.
  std::string ok;
  // 50 levels are half the limit of 100 that the text above names.
  for (int i = 0; i < 50; ++i)
    ok += std::string("\x0A", 1);
  ok += std::string(50, '\x0B');
  TbcInputStream fine(ok.data(), ok.size());
  EXPECT_NO_THROW(fine.SkipOneField());
  // One call skips the outermost record with everything in it, all 100 bytes.
  EXPECT_EQ(ok.size(), fine.position());
}

// Integers and compressed mantissas are sized without branches and read
// eight bytes at a time away from the end of the data: every width boundary
// must keep the shortest form, and a value in the last bytes of the data must
// read the same as one followed by more fields.
TEST(TbcCodecTest, WidthBoundariesRoundTripMidDataAndAtTheEnd) {
  struct IntCase {
    int64_t value;
    size_t bytes;  // head included
  };
  const IntCase ints[] = {
      {0, 1},
      {1, 2},
      {-1, 2},
      {127, 2},
      {-128, 2},
      {128, 3},
      {-129, 3},
      {32767, 3},
      {-32768, 3},
      {32768, 5},
      {-32769, 5},
      {INT32_MAX, 5},
      {INT32_MIN, 5},
      {int64_t{INT32_MAX} + 1, 9},
      {int64_t{INT32_MIN} - 1, 9},
      {INT64_MAX, 9},
      {INT64_MIN, 9},
  };
  for (const IntCase& c : ints) {
    SCOPED_TRACE(c.value);
    TbcOutputStream os;
    os.WriteInt64(c.value, 1);
    ASSERT_EQ(c.bytes, os.size());
    // Adds nine bytes after the number: a head, a length and seven characters. That leaves room
    // for a read of eight bytes at once.
    os.WriteString("padding", 2);
    const std::string mid = os.ToString();
    // Keeps only the number's own field, so its last byte is also the last byte of the data.
    const std::string end = mid.substr(0, c.bytes);
    for (const std::string* data : {&mid, &end}) {
      TbcInputStream is(data->data(), data->size());
      int64_t v = 42;
      ASSERT_TRUE(is.ReadInt64(v, 1, true));
      EXPECT_EQ(c.value, v);
      // The position has to match the field's length in both inputs, however many bytes were
      // loaded to get the value.
      EXPECT_EQ(c.bytes, is.position());
    }
  }

  struct DoubleCase {
    int8_t precision;
    double value;
    size_t mantissa_bytes;
  };
  // Two's complement makes the limits uneven: 1.28 is the mantissa 128 and needs two bytes, while
  // -1.28 is -128 and fits one. At precision 1, 0.05 scales to a tie and becomes 1, while 0.04
  // becomes 0 and takes no bytes.
  const DoubleCase doubles[] = {
      {2, 0.0, 0},           {2, 0.01, 1},         {2, -0.01, 1},          {2, 1.27, 1},
      {2, -1.28, 1},         {2, 1.28, 2},         {2, -1.29, 2},          {0, 32767, 2},
      {0, -32768, 2},        {0, 32768, 4},        {0, -32769, 4},         {0, 2147483647.0, 4},
      {0, -2147483648.0, 4}, {0, 2147483648.0, 8}, {4, 123456789.0123, 8}, {15, -1e-15, 1},
      {1, 0.05, 1},          {1, -0.05, 1},        {1, 0.04, 0},           {3, 2.0004999, 2},
  };
  for (const DoubleCase& c : doubles) {
    SCOPED_TRACE(c.value);
    TbcOutputStream os;
    os.set_double_precision(c.precision);
    os.WriteDouble(c.value, 3);
    // The 2 stands for the head and the descriptor.
    ASSERT_EQ(2 + c.mantissa_bytes, os.size());
    // The reader returns the rounded value and not the one written, so it is worked out here: 0.05
    // at precision 1 comes back as 0.1.
    const double scaled = c.value * std::pow(10.0, c.precision);
    const double expected = static_cast<double>(std::llround(scaled)) / std::pow(10.0, c.precision);
    os.WriteString("padding", 4);
    const std::string mid = os.ToString();
    const std::string end = mid.substr(0, 2 + c.mantissa_bytes);
    for (const std::string* data : {&mid, &end}) {
      TbcInputStream is(data->data(), data->size());
      double v = 42;
      ASSERT_TRUE(is.ReadDouble(v, 3, true));
      EXPECT_DOUBLE_EQ(expected, v);
      EXPECT_EQ(2 + c.mantissa_bytes, is.position());
    }
  }
}

// Each writer sizes a value by compares cut down to its member's width; at
// every boundary the narrow writers must pick the 64-bit writer's form.
TEST(TbcOutputStreamTest, NarrowWritersPickTheSameFormAsInt64) {
  struct NarrowCase {
    const char* writer;
    int64_t value;
    size_t bytes;  // head included
  };
  // Each value fits the type of its writer, so the casts below lose nothing. That is why 128
  // appears for int16 and int32 but not for char.
  const NarrowCase cases[] = {
      {"char", 0, 1},       {"char", 1, 2},          {"char", -1, 2},         {"char", 127, 2},
      {"char", -128, 2},    {"int16", 0, 1},         {"int16", 127, 2},       {"int16", -128, 2},
      {"int16", 128, 3},    {"int16", -129, 3},      {"int16", 32767, 3},     {"int16", -32768, 3},
      {"int32", 0, 1},      {"int32", -1, 2},        {"int32", 127, 2},       {"int32", 128, 3},
      {"int32", -129, 3},   {"int32", 32767, 3},     {"int32", -32768, 3},    {"int32", 32768, 5},
      {"int32", -32769, 5}, {"int32", INT32_MAX, 5}, {"int32", INT32_MIN, 5},
  };
  for (const NarrowCase& c : cases) {
    SCOPED_TRACE(std::string(c.writer) + " " + std::to_string(c.value));
    TbcOutputStream narrow;
    // Comparing the const char* itself with a literal would compare addresses, so the name is
    // turned into a string first.
    const std::string w = c.writer;
    if (w == "char")
      narrow.WriteChar(static_cast<int8_t>(c.value), 3);
    else if (w == "int16")
      narrow.WriteInt16(static_cast<int16_t>(c.value), 3);
    else
      narrow.WriteInt32(static_cast<int32_t>(c.value), 3);
    TbcOutputStream wide;
    wide.WriteInt64(c.value, 3);
    EXPECT_EQ(c.bytes, narrow.size());
    EXPECT_EQ(ToBytes(wide), ToBytes(narrow));
  }
}

// Text is copied in fixed-width moves that may overlap below 17 bytes, so
// every width class is written between two neighbours that an overrun or a
// short copy would disturb, and read back into a fresh string and into one
// that held longer text.
TEST(TbcCodecTest, StringWidthsRoundTripBetweenNeighbours) {
  const size_t lengths[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 31, 255};
  for (size_t length : lengths) {
    SCOPED_TRACE(length);
    std::string text;
    // The offset i * 7 % 120 runs from 0 to 119, so the bytes lie between 81 and F8. Neighbouring
    // bytes differ by the step of 7, which makes a shifted or repeated piece visible.
    for (size_t i = 0; i < length; ++i)
      text.push_back(static_cast<char>(0x81 + i * 7 % 120));  // GBK-like bytes
    TbcOutputStream os;
    os.WriteInt32(0x5A, 1);
    os.WriteString(text, 2);
    os.WriteInt32(0x6B, 3);
    EXPECT_EQ(Cat({0x10, 0x5A, 0x26, static_cast<uint8_t>(length)}, text + "\x30\x6B"),
              ToBytes(os));

    const std::string mid = os.ToString();
    // Drops the closing field 30 6B, so the text ends exactly where the data ends.
    const std::string end = mid.substr(0, mid.size() - 2);
    for (const std::string* data : {&mid, &end}) {
      // The 40-character string has to shrink for most lengths and grow for 255, with no old
      // characters left behind.
      for (const std::string& before : {std::string(), std::string(40, 'z')}) {
        TbcInputStream is(data->data(), data->size());
        int32_t first = 0;
        std::string read = before;
        ASSERT_TRUE(is.ReadInt32(first, 1, true));
        ASSERT_TRUE(is.ReadString(read, 2, true));
        EXPECT_EQ(text, read);
        // Two bytes for the first number and two for the text's head and length come before the
        // characters.
        EXPECT_EQ(4 + length, is.position());
      }
    }
  }
}

// Lists are reserved up front only from a budget bound to the input's size,
// so a hostile count of large records cannot reserve far more memory than
// the data it came in.
TEST(TbcInputStreamTest, ListReservationIsBoundByTheInput) {
  struct Small {
    int8_t doublePrecision = -1;
    int32_t v = 0;
    void ReadFrom(TbcInputStream& is) { is.ReadInt32(v, 0, false); }
  };
  // Reads no fields, so an element costs two bytes of input (0A 0B) but more than 4096 bytes in
  // memory.
  struct Large {
    int8_t doublePrecision = -1;
    char payload[4096] = {};
    void ReadFrom(TbcInputStream&) {}
  };
  // A list at tag 1 of 100 empty records.
  std::string data("\x19\x00\x64", 3);
  // 64 in the header is 100, so the data is 203 bytes long.
  for (int i = 0; i < 100; ++i)
    data += std::string("\x0A\x0B", 2);

  TbcInputStream small_is(data.data(), data.size());
  std::vector<Small> small;
  ASSERT_TRUE(small_is.ReadVector(small, 1, true));
  EXPECT_EQ(100u, small.size());
  EXPECT_EQ(100u, small.capacity());  // reserved at once

  TbcInputStream large_is(data.data(), data.size());
  std::vector<Large> large;
  ASSERT_TRUE(large_is.ReadVector(large, 1, true));
  EXPECT_EQ(100u, large.size());
  // Some 400 KiB of records from 203 bytes of input are not reserved at once. The bound of 200
  // leaves room for a vector that doubles, which would end at 128.
  EXPECT_LT(large.capacity(), 200u);  // grown as the records came

  // 4,096 records of 4 KiB claimed by 4 KiB of filler: nothing is reserved
  // for them, and the first element that is no record ends the read.
  std::string hostile("\x19\x02\x00\x00\x10\x00", 6);
  // The count is 00 00 10 00, or 4096, and as many bytes follow, so the count alone does not end
  // the read. Each 0C is a Zero head where a struct head is needed.
  hostile += std::string(4096, '\x0C');
  TbcInputStream hostile_is(hostile.data(), hostile.size());
  std::vector<Large> none;
  EXPECT_THROW(hostile_is.ReadVector(none, 1, true), TbcDecodeException);
  EXPECT_LE(none.capacity(), 1u);
}

// A list whose elements the caller builds agrees with ReadVector on every
// input: result, error text and the list, errors included.
TEST(TbcInputStreamTest, ListBuiltByTheCallerReadsLikeReadVector) {
  struct Case {
    const char* label;
    Bytes data;  // a list at tag 0
  };
  const Case kCases[] = {
      {"two elements",  // number 5 and 0.07 (compressed, precision 2); number 6
       {0x09, 0x00, 0x02, 0x0A, 0x10, 0x05, 0x2E, 0x21, 0x07, 0x0B, 0x0A, 0x10, 0x06, 0x0B}},
      {"empty list", {0x09, 0x0C}},
      {"unknown field in an element", {0x09, 0x00, 0x01, 0x0A, 0x10, 0x05, 0x36, 0x01, 'x', 0x0B}},
      {"element that is no record", {0x09, 0x00, 0x02, 0x0A, 0x0B, 0x00, 0x07}},
      {"element missing", {0x09, 0x00, 0x02, 0x0A, 0x0B, 0x0B}},
      {"element at a higher tag", {0x09, 0x00, 0x01, 0x1A, 0x0B}},
      {"broken field in an element", {0x09, 0x00, 0x01, 0x0A, 0x10, 0x05, 0x22, 0x00}},
      {"element without its end", {0x09, 0x00, 0x01, 0x0A, 0x10, 0x05}},
      {"count past the input", {0x09, 0x00, 0x09, 0x0A, 0x0B}},
      {"no list", {0x0A, 0x0B}},
      {"nothing", {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    // Turns the outcome of one read into text: the error, or the position it ended at. Comparing
    // the two texts therefore also checks how much input was used.
    auto read = [&](auto read_list, std::vector<Inner>* list, std::string* error) {
      TbcInputStream is(Chars(c.data), c.data.size());
      try {
        read_list(is, *list);
        *error = "none, at " + std::to_string(is.position());
      } catch (const TbcException& e) {
        *error = e.what();
      }
    };
    std::vector<Inner> expected(1);  // replaced when the list is there
    std::vector<Inner> built(1);
    std::string expected_error;
    std::string built_error;
    read([](TbcInputStream& is, std::vector<Inner>& list) { is.ReadVector(list, 0, true); },
         &expected, &expected_error);
    read(
        [](TbcInputStream& is, std::vector<Inner>& list) {
          // Inner's ReadFrom reads only the fields and does not set doublePrecision. The record's
          // head, its end and its precision are left to ReadVectorWith.
          is.ReadVectorWith(list, 0, true, [](std::vector<Inner>& l, TbcInputStream& s) {
            l.emplace_back().ReadFrom(s);
          });
        },
        &built, &built_error);
    EXPECT_EQ(expected_error, built_error);
    // Stops on a difference, because the loop below uses one index for both lists.
    ASSERT_EQ(expected.size(), built.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(expected[i].number, built[i].number) << i;
      EXPECT_EQ(expected[i].value, built[i].value) << i;
      EXPECT_EQ(expected[i].doublePrecision, built[i].doublePrecision) << i;
    }
  }
}

// The in-order reader takes the forms a writer gives a record's integers
// and short texts and hands everything else back to the stream, which is
// then at the record's first field.
TEST(TbcInOrderReaderTest, TakesTheWritersFormsAndStopsOnTheRest) {
  struct Values {
    // The starting values all differ from one another, so a member left alone, or a value stored
    // in the wrong place, can be told apart.
    int8_t a = 11;        // tag 1
    int16_t b = 22;       // tag 2
    int32_t c = 33;       // tag 3
    int64_t d = 44;       // tag 4
    std::string t = "t";  // tag 5, through a TbcText
    std::string u = "u";  // tag 6
    bool operator==(const Values&) const = default;
  };
  const Values kUntouched;
  // Copies the starting values and applies a change, so a row names only the members that its
  // fields set.
  auto with = [&](auto change) {
    Values v = kUntouched;
    change(v);
    return v;
  };
  struct Case {
    const char* label;
    Bytes fields;
    bool padded;  // followed by the record's end and filler
    bool taken;   // read here rather than left to the stream
    Values values;
  };
  // In the first row 32 FF FE 00 00 is the Int32 -131072 at tag 3, and the string given to Cat
  // holds the text "hi" and then the whole field for tag 6, 66 01 z.
  const Case kCases[] = {
      {"every width",
       Cat({0x10, 0xFB, 0x21, 0x01, 0x00, 0x32, 0xFF, 0xFE, 0x00, 0x00, 0x43,
            0x01, 0,    0,    0,    0,    0,    0,    2,    0x56, 0x02},
           "hi\x66\x01z"),
       true, true,
       with([](Values& v) { v = {-5, 256, -131072, (int64_t{1} << 56) + 2, "hi", "z"}; })},
      {"narrow forms in wide members",
       {0x10, 0x7F, 0x20, 0x80, 0x31, 0x80, 0x00, 0x40, 0x01},
       true,
       true,
       with([](Values& v) {
         // Narrow forms keep their sign on widening: 20 80 is a Char and gives -128 in the 16-bit
         // member, and 31 80 00 is a Short and gives -32768 in the 32-bit one.
         v.a = 127;
         v.b = -128;
         v.c = -32768;
         v.d = 1;
       })},
      {"zeros", {0x1C, 0x2C, 0x3C, 0x4C, 0x56, 0x00, 0x66, 0x00}, true, true, with([](Values& v) {
         v = {0, 0, 0, 0, "", ""};
       })},
      {"missing fields keep their values",
       {0x20, 0x07, 0x66, 0x01, 'w'},
       true,
       true,
       with([](Values& v) {
         v.b = 7;
         v.u = "w";
       })},
      {"nothing", {}, true, true, kUntouched},
      {"fifteen-byte text", Cat({0x56, 15}, std::string(15, 'f')), true, true,
       with([](Values& v) { v.t = std::string(15, 'f'); })},
      {"sixteen-byte text", Cat({0x66, 16}, std::string(16, 'g')), true, true,
       with([](Values& v) { v.u = std::string(16, 'g'); })},
      {"wider form than the member", {0x11, 0x00, 0x01}, true, false, kUntouched},
      {"lower tag after a field", {0x20, 0x01, 0x10, 0x01}, true, false, kUntouched},
      {"two-byte head", {0xF0, 0x01, 0x05}, true, false, kUntouched},
      {"text in the four-byte form", {0x57, 0x00, 0x00, 0x00, 0x01, 'x'}, true, false, kUntouched},
      {"text in an integer member", {0x16, 0x01, 'x'}, true, false, kUntouched},
      {"integer in a text member", {0x50, 0x01}, true, false, kUntouched},
      {"record end with a tag", {0x1B}, true, false, kUntouched},
      {"text past the input", Cat({0x66, 21}, std::string(20, 'x')), false, false, kUntouched},
      {"field near the input's end", {0x10, 0x05}, false, false, kUntouched},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    Bytes data = c.fields;
    // Adds the record's end and 24 bytes of filler. The row "field near the input's end" goes
    // without them, and its 10 05 is left to the stream although the field itself is complete, so
    // the reader needs room after a field.
    if (c.padded) {
      data.push_back(0x0B);
      data.insert(data.end(), 24, 0x0C);
    }
    TbcInputStream is(Chars(data), data.size());
    TbcInOrderReader in(is);
    Values v;
    TbcText text;
    // The reads go in rising tag order, and ok() is asked once after the last, so a refusal in any
    // of them has to last.
    in.Read(v.a, 1, false);
    in.Read(v.b, 2, false);
    in.Read(v.c, 3, false);
    in.Read(v.d, 4, false);
    in.Read(text, 5, false);
    in.Read(v.u, 6, false);
    EXPECT_EQ(c.taken, in.ok());
    if (!in.ok()) {
      // From position 0 the stream can read the whole record again. The values are not compared,
      // because a read before the refusal may already have stored one, such as tag 2 in "lower tag
      // after a field".
      EXPECT_EQ(0u, is.position());
      continue;
    }
    // A text that was not found still has the data pointer of a fresh TbcText. This tells a
    // missing text, which keeps "t", from an empty one, which has to become "" as in "zeros".
    if (text.data() != TbcText().data())  // found
      text.AssignTo(v.t);
    // Hands the place reached back to the stream, which then stands on the record's end, 0B.
    in.Finish();
    EXPECT_EQ(c.fields.size(), is.position());
    EXPECT_EQ(c.values, v);
  }
}

// ---------------------------------------------------------------------------
// Request envelope.

TEST(RequestPacketTest, RoundTripAndDefaults) {
  RequestPacket packet;
  packet.shortTag1 = 300;
  packet.charTag2 = -3;
  packet.intTag3 = 70000;
  packet.intTag4 = 1;
  packet.intTag5 = -1;
  packet.servantName = "hq.server";
  packet.funcName = "serverInfo";
  packet.body = {1, 2, 3};
  packet.intTag9 = 600000;
  packet.stringTag10 = "s";
  packet.mapTag11 = {{"k", "v"}};
  packet.mapTag12 = {{"a", ""}, {"b", "c"}};
  TbcOutputStream os;
  packet.WriteTo(os);

  RequestPacket back;
  // A value other than the packet's, so the read has to overwrite it to pass.
  back.intTag3 = 5;
  ASSERT_TRUE(TbcDecodeRecord(os.data(), os.size(), &back));
  EXPECT_EQ(packet.shortTag1, back.shortTag1);
  EXPECT_EQ(packet.charTag2, back.charTag2);
  EXPECT_EQ(packet.intTag3, back.intTag3);
  EXPECT_EQ(packet.intTag4, back.intTag4);
  EXPECT_EQ(packet.intTag5, back.intTag5);
  EXPECT_EQ(packet.servantName, back.servantName);
  EXPECT_EQ(packet.funcName, back.funcName);
  EXPECT_EQ(packet.body, back.body);
  EXPECT_EQ(packet.intTag9, back.intTag9);
  EXPECT_EQ(packet.stringTag10, back.stringTag10);
  EXPECT_EQ(packet.mapTag11, back.mapTag11);
  EXPECT_EQ(packet.mapTag12, back.mapTag12);

  // The speed test's envelope: only the set members are written.
  RequestPacket call;
  call.servantName = "a";
  call.funcName = "b";
  call.intTag9 = 600000;
  TbcOutputStream call_os;
  call.WriteTo(call_os);
  // The names are at tags 6 and 7, and 600000 is 00 09 27 C0 at tag 9. Members still at their
  // defaults take no bytes.
  EXPECT_EQ((Bytes{0x66, 0x01, 'a', 0x76, 0x01, 'b', 0x92, 0x00, 0x09, 0x27, 0xC0}),
            ToBytes(call_os));

  // Reading resets numbers and strings; body and maps survive when absent.
  RequestPacket again = packet;
  // The target starts as a copy of the full packet, so what the read resets and what it leaves
  // alone can both be seen.
  ASSERT_TRUE(TbcDecodeRecord(call_os.data(), call_os.size(), &again));
  EXPECT_EQ(0, again.shortTag1);
  EXPECT_EQ(0, again.intTag3);
  EXPECT_EQ("", again.stringTag10);
  EXPECT_EQ("a", again.servantName);
  EXPECT_EQ(packet.body, again.body);
  EXPECT_EQ(packet.mapTag11, again.mapTag11);
}

TEST(RequestPacketTest, DecodeRecordReportsTheError) {
  // 60 is tag 6 with type 0, where a string form is needed.
  const Bytes data = {0x60, 0x01};  // servantName as Char
  RequestPacket packet;
  std::string error;
  EXPECT_FALSE(TbcDecodeRecord(Chars(data), data.size(), &packet, &error));
  EXPECT_EQ("read 'string' type mismatch, tag: 6, get type: 0.", error);
}

}  // namespace
}  // namespace qnet
