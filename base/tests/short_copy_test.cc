#include "base/short_copy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Every length across the inline widths and past them, to a separate place
// and over its own bytes shifted either way: the result is memmove's.
TEST(ShortCopyTest, MoveBytesGivesWhatMemmoveGivesAtEveryLengthAndOverlap) {
  for (size_t n = 0; n <= 40; ++n) {
    for (int shift : {-9, -3, -1, 0, 1, 3, 9, 64}) {
      std::string want(160, '\0');
      for (size_t i = 0; i < want.size(); ++i)
        want[i] = static_cast<char>('A' + i % 53);
      std::string got = want;
      const size_t from = 40;
      const size_t to = static_cast<size_t>(static_cast<int>(from) + shift);
      std::memmove(&want[to], &want[from], n);
      short_copy::MoveBytes(&got[to], &got[from], n);
      EXPECT_EQ(want, got) << "n " << n << " shift " << shift;
    }
  }
}

}  // namespace
