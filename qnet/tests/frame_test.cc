// The frame form, the Send-path header and the page arithmetic.
#include "qnet/frame.h"

#include <cstring>

#include <gtest/gtest.h>

#include "qnet/frame_check.h"
#include "qnet/tests/net_test_util.h"

namespace qnet::frame {
namespace {

TEST(FrameTest, EncodedFrameHasHeaderPayloadAndCheckWord) {
  const std::string f = EncodeFrame(10020, "abc", 0x01020304u);
  EXPECT_EQ(
      "ffffffff"
      "24270000"
      "07000000"
      "616263"
      "03030201",
      test::Hex(f));
  const Header h = ParseHeader(reinterpret_cast<const unsigned char*>(f.data()));
  EXPECT_EQ(-1, h.flag);
  EXPECT_EQ(10020, h.type);
  EXPECT_EQ(7u, h.body_len);
  uint32_t decoded = 0;
  const auto* body = reinterpret_cast<const unsigned char*>(f.data()) + 12;
  EXPECT_TRUE(CheckWordMatches(body, 7, 0x01020304u, &decoded));
  EXPECT_FALSE(CheckWordMatches(body, 7, 0x01020305u, &decoded));
  EXPECT_EQ(6u, decoded);
}

// Bytes 4 to 7 used to be left as whatever the page held.
TEST(FrameTest, SendPathHeaderZeroesTheMiddleWord) {
  unsigned char header[12];
  std::memset(header, 0xAB, sizeof(header));
  WriteSendPathHeader(header, 5);
  EXPECT_EQ(
      "00000011"
      "00000000"
      "11000000",
      test::Hex(std::string(reinterpret_cast<char*>(header), 12)));
}

TEST(FrameTest, PageCounts) {
  struct Case {
    uint64_t bytes;
    uint64_t pages;
  };
  const Case kCases[] = {{0, 1},
                         {4, 1},
                         {1011, 1},
                         {1012, 2},
                         {2036, 3},
                         {uint64_t{1} << 20, 1025},
                         {0xFFFFFFFFu, 4194305}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(c.pages, PagesFor(c.bytes));
  }
}

TEST(FrameTest, PagePoolRunsAreContiguousAndReused) {
  PagePool pool;
  unsigned char* a = pool.Take(3);
  ASSERT_NE(nullptr, a);
  std::memset(a, 1, 3 * kPageSize);  // The whole run is writable.
  EXPECT_EQ(1u, pool.outstanding());
  pool.Give(a, 3);
  EXPECT_EQ(a, pool.Take(3));
  pool.Give(a, 3);
  EXPECT_EQ(0u, pool.outstanding());
  EXPECT_EQ(nullptr, pool.Take(0));
  pool.Purge();
}

TEST(FrameCheckTest, SetterReplacesTheMask) {
  const uint32_t before = FrameCheckMask();
  SetFrameCheckMask(0x11111111u);
  EXPECT_EQ(0x11111111u, FrameCheckMask());
  SetFrameCheckMask(before);
}

}  // namespace
}  // namespace qnet::frame
