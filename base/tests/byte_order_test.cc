/*
 * Checks the templated little-endian and big-endian reads and writes against hand-written byte
 * sequences. Many of the addresses are one byte into a buffer, so the functions may not rely on
 * aligned access. Writes are checked in buffers with spare bytes at both ends, and the last test
 * feeds the output of the writers to the readers.
 */
#include "base/byte_order.h"

#include <cstdint>
#include <string>

#include "gtest/gtest.h"

namespace byte_order {
namespace {

// The bytes 01 02 .. 0A after one byte of offset, so no read is aligned.
const unsigned char kBytes[] = {0xEE, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};

TEST(ByteOrderTest, ReadsTakeTheStatedByteFirst) {
  EXPECT_EQ(0x0201u, ReadLe<uint16_t>(kBytes + 1));
  EXPECT_EQ(0x04030201u, ReadLe<uint32_t>(kBytes + 1));
  EXPECT_EQ(0x0807060504030201u, ReadLe<uint64_t>(kBytes + 1));
  EXPECT_EQ(0x0102u, ReadBe<uint16_t>(kBytes + 1));
  EXPECT_EQ(0x01020304u, ReadBe<uint32_t>(kBytes + 1));
  EXPECT_EQ(0x0102030405060708u, ReadBe<uint64_t>(kBytes + 1));
  // The offset form reads from |p| + offset.
  EXPECT_EQ(0x0A090807u, ReadLe<uint32_t>(kBytes, 7));
  EXPECT_EQ(0x0708090Au, ReadBe<uint32_t>(kBytes, 7));
  EXPECT_EQ(0xEE, ReadLe<uint8_t>(kBytes));
}

TEST(ByteOrderTest, SignedValuesKeepTheirSign) {
  const unsigned char minus_two[] = {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(-2, ReadLe<int16_t>(minus_two));
  EXPECT_EQ(-2, ReadLe<int32_t>(minus_two));
  EXPECT_EQ(-2, ReadLe<int64_t>(minus_two));
  // Big-endian FE FF is 0xFEFF = 65279, and 65279 - 65536 = -257.
  EXPECT_EQ(-257, ReadBe<int16_t>(minus_two));  // FE FF
}

TEST(ByteOrderTest, WritesTouchExactlyTheirBytes) {
  // Buffers filled with 00 and with FF show a write past either end.
  for (unsigned char fill : {0x00, 0xFF}) {
    SCOPED_TRACE(static_cast<int>(fill));
    std::string le(10, static_cast<char>(fill));
    WriteLe<int32_t>(le.data() + 1, -3);
    WriteLe<uint16_t>(le.data() + 5, 0xABCD);
    std::string expected(10, static_cast<char>(fill));
    // -3 is FFFFFFFD, stored low byte first. replace() reads the literal up to a NUL, so the
    // values chosen here contain no zero byte.
    expected.replace(1, 4, "\xFD\xFF\xFF\xFF");
    expected.replace(5, 2, "\xCD\xAB");
    EXPECT_EQ(expected, le);

    std::string be(10, static_cast<char>(fill));
    // Offsets 1 to 8 are written; offsets 0 and 9 must keep the fill.
    WriteBe<uint64_t>(be.data() + 1, 0x0102030405060708u);
    expected.assign(10, static_cast<char>(fill));
    expected.replace(1, 8, "\x01\x02\x03\x04\x05\x06\x07\x08");
    EXPECT_EQ(expected, be);
  }
}

TEST(ByteOrderTest, WrittenValuesReadBack) {
  unsigned char buf[8];
  WriteLe<int64_t>(buf, INT64_MIN + 5);
  EXPECT_EQ(INT64_MIN + 5, ReadLe<int64_t>(buf));
  WriteBe<uint32_t>(buf, 0xDEADBEEF);
  EXPECT_EQ(0xDEADBEEFu, ReadBe<uint32_t>(buf));
  // The stored bytes DE AD BE EF, read in the other order, give the reversed value.
  EXPECT_EQ(0xEFBEADDEu, ReadLe<uint32_t>(buf));
}

}  // namespace
}  // namespace byte_order
