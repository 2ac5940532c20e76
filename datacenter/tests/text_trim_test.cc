/*
 * Runs both trimmers on a char buffer and checks the returned pointer as well as the text, since
 * the contract tested is that trimming happens inside the caller's buffer and returns that same
 * address.
 */
#include "datacenter/internal/text_trim.h"

#include <cstring>
#include <string>

#include "gtest/gtest.h"

namespace data_center {
namespace {

TEST(TextTrimTest, BothEndsTable) {
  struct Case {
    const char* label;
    std::string in;
    std::string left;  // After TrimLeftInPlace alone.
    std::string both;  // After TrimRightInPlace, then TrimLeftInPlace.
  };
  const Case kCases[] = {
      {"spaces", "  abc  ", "abc  ", "abc"},
      {"all kinds", "\t\n\v\f\r x \r\n", "x \r\n", "x"},
      {"all white", " \t ", "", ""},
      {"none", "abc", "abc", "abc"},
      {"empty", "", "", ""},
      {"gbk kept", " \xC6\xBD\xB0\xA0 ", "\xC6\xBD\xB0\xA0 ", "\xC6\xBD\xB0\xA0"},
      {"high bytes", "\xA0\x85x\x85\xA0", "\xA0\x85x\x85\xA0", "\xA0\x85x\x85\xA0"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    char buf[64];
    // With a non-zero fill, a lost terminator shows up as extra 0x7F bytes in the comparison.
    std::memset(buf, 0x7F, sizeof(buf));
    std::memcpy(buf, c.in.c_str(), c.in.size() + 1);
    EXPECT_EQ(buf, TrimLeftInPlace(buf));
    EXPECT_EQ(c.left, std::string(buf));
    std::memcpy(buf, c.in.c_str(), c.in.size() + 1);
    EXPECT_EQ(buf, TrimLeftInPlace(TrimRightInPlace(buf)));
    EXPECT_EQ(c.both, std::string(buf));
  }
}

TEST(TextTrimTest, UntouchedTextsAreNotRewritten) {
  char buf[] = {'a', 'b', '\0', 'z', '\0'};
  EXPECT_EQ(buf, TrimRightInPlace(TrimLeftInPlace(buf)));
  // Compares all five bytes, so the z behind the terminator must survive too; a string comparison
  // would stop after ab.
  EXPECT_EQ(0, std::memcmp(buf, "ab\0z", 5));
  EXPECT_EQ(nullptr, TrimLeftInPlace(nullptr));
  EXPECT_EQ(nullptr, TrimRightInPlace(nullptr));
}

}  // namespace
}  // namespace data_center
