/*
 * Tests how the buffer grows, what its bytes hold afterwards and what is left after a failed
 * allocation. Capacities are compared exactly, so a change to the growth rule must change the
 * table too. Failures come from a subclass that overrides the allocation hook, or from a size that
 * cannot be met.
 */
#include "qnet/byte_buffer.h"

#include <cstring>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

namespace sioclient {
namespace {

static_assert(!std::is_copy_constructible_v<ByteBuffer>);

// Fails the allocation after |allowed| successful ones.
class FailingBuffer : public ByteBuffer {
 public:
  FailingBuffer(size_t growth_step, int allowed) : ByteBuffer(growth_step), allowed_(allowed) {}
  int allocations = 0;

 protected:
  uint8_t* AllocateZeroed(size_t n) override {
    ++allocations;
    // The old value is tested before it is lowered: with allowed 1 the first call sees 1 and
    // succeeds, the second sees 0 and gets null. The count above includes the refused call.
    if (allowed_-- <= 0)
      return nullptr;
    return ByteBuffer::AllocateZeroed(n);
  }

 private:
  int allowed_;
};

TEST(ByteBufferTest, GrowthFollowsTheStepOrHalfTheCapacity) {
  struct Case {
    const char* label;
    size_t step;
    size_t first;   // First Reserve.
    size_t second;  // Second Reserve.
    size_t after_first;
    size_t after_second;
  };
  const Case kCases[] = {
      {"auto: first block is n", 0, 10, 11, 10, 15},           // 10 + max(5, 1)
      {"auto: half the capacity", 0, 100, 120, 100, 150},      // 100 + max(50, 20)
      {"auto: the missing bytes", 0, 100, 400, 100, 400},      // 100 + max(50, 300)
      {"step: first block is the step", 64, 10, 65, 64, 128},  // max(65, 64 + 64)
      {"step: n above the step", 64, 100, 101, 100, 164},      // max(101, 100 + 64)
      {"step: n beyond one step", 16, 16, 100, 16, 100},       // max(100, 32)
      {"within capacity: unchanged", 0, 50, 50, 50, 50},
      {"smaller: unchanged", 8, 20, 3, 20, 20},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    ByteBuffer buffer(c.step);
    EXPECT_EQ(nullptr, buffer.data());
    ASSERT_TRUE(buffer.Reserve(c.first));
    EXPECT_EQ(c.after_first, buffer.capacity());
    ASSERT_TRUE(buffer.Reserve(c.second));
    EXPECT_EQ(c.after_second, buffer.capacity());
    // Nothing has been appended, so the whole capacity must read as zero, including the part added
    // by the second Reserve.
    for (size_t i = 0; i < buffer.capacity(); ++i)
      ASSERT_EQ(0, buffer.data()[i]) << "byte " << i;
  }
}

TEST(ByteBufferTest, ReserveWithinCapacityNeedsNoBlock) {
  ByteBuffer buffer;
  EXPECT_TRUE(buffer.Reserve(0));
  EXPECT_EQ(nullptr, buffer.data());
  EXPECT_EQ(0u, buffer.capacity());
}

TEST(ByteBufferTest, GrowingKeepsTheBytesInUseAndZeroesTheRest) {
  ByteBuffer buffer;
  ASSERT_TRUE(buffer.Append("abcdef", 6));
  std::memset(buffer.data() + 6, 0, buffer.capacity() - 6);
  ASSERT_TRUE(buffer.Append("ghij", 4));
  EXPECT_EQ(10u, buffer.length());
  EXPECT_EQ(std::string("abcdefghij"), std::string(reinterpret_cast<char*>(buffer.data()), 10));
  // Growing again moves past the ten bytes in use; they must be carried over, and the rest up to
  // the new capacity must be zero.
  ASSERT_TRUE(buffer.Reserve(1000));
  EXPECT_EQ(std::string("abcdefghij"), std::string(reinterpret_cast<char*>(buffer.data()), 10));
  for (size_t i = 10; i < buffer.capacity(); ++i)
    ASSERT_EQ(0, buffer.data()[i]) << "byte " << i;
}

TEST(ByteBufferTest, FailedAllocationLeavesTheBufferUnchanged) {
  // Fail allocation N for N = 1, 2, ... and check the buffer each time.
  for (int allowed = 0; allowed < 3; ++allowed) {
    SCOPED_TRACE(allowed);
    FailingBuffer buffer(0, allowed);
    bool ok = true;
    std::string expected;
    for (int round = 0; round < 4 && ok; ++round) {
      const uint8_t* before = buffer.data();
      const size_t capacity = buffer.capacity();
      // Pieces of 10, 20, 40 and 80 bytes bring the length to 10, 30, 70 and 150. Each outgrows
      // the block before it, so every round needs an allocation and round number |allowed| is the
      // one that fails.
      std::string piece(static_cast<size_t>(10 << round), static_cast<char>('a' + round));
      ok = buffer.Append(piece.data(), piece.size());
      if (ok) {
        expected += piece;
      } else {
        EXPECT_EQ(before, buffer.data());
        EXPECT_EQ(capacity, buffer.capacity());
      }
      ASSERT_EQ(expected.size(), buffer.length());
      // With allowed 0 nothing was stored and data() is still null, so there is no text to
      // compare.
      if (!expected.empty()) {
        EXPECT_EQ(expected, std::string(reinterpret_cast<char*>(buffer.data()), buffer.length()));
      }
    }
    EXPECT_FALSE(ok);
    // One more than the successes: the failed allocation is not tried again.
    EXPECT_EQ(allowed + 1, buffer.allocations);
  }
}

TEST(ByteBufferTest, ImpossibleSizeFailsWithoutAborting) {
  ByteBuffer buffer;
  ASSERT_TRUE(buffer.Append("x", 1));
  // This is the largest size_t value, which no block can satisfy. Reserve has to return false, and
  // the byte stored earlier must still be readable.
  EXPECT_FALSE(buffer.Reserve(static_cast<size_t>(-1)));
  EXPECT_EQ(1u, buffer.length());
  EXPECT_EQ('x', buffer.data()[0]);
}

}  // namespace
}  // namespace sioclient
