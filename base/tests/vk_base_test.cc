/*
 * Tests the helpers for paths, files, number text, Base64, GBK and fatal messages. Pure
 * conversions run through tables of input and expected result, while the file functions work on a
 * real temporary folder made anew for each test. What they did is checked through stat() or
 * standard streams, not through the helpers themselves. Where a function must leave its output
 * alone on failure, the string is filled beforehand and compared afterwards.
 */
#include "base/vk_base.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/tests/scoped_temp_dir.h"
#include "gtest/gtest.h"

namespace {

// A temporary folder removed with everything in it at the end of the test.
class TempDir : public base_test::ScopedTempDir {
 public:
  TempDir() : ScopedTempDir("vska_vk_base_test_") {}
};

// False both for a missing path and for one that is not a folder, so it also serves to show that
// nothing was created.
bool IsDir(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

TEST(VkBaseTest, DirectoryPartTable) {
  struct Case {
    const wchar_t* path;
    const wchar_t* dir;
  };
  // Closing separators go before the last part does: "a/b//" gives "a". A root keeps its
  // separator, as in "/" and "C:\", and a path without a folder part gives ".". Two leading
  // slashes are kept, three count as one.
  const Case kCases[] = {
      {L"C:\\a", L"C:\\"},
      {L"a", L"."},
      {L"\\\\server\\share", L"\\\\server"},
      {L"C:", L"C:"},
      {L"C:\\a\\b\\c", L"C:\\a\\b"},
      {L"C:\\a\\b\\", L"C:\\a"},
      {L"C:\\", L"C:\\"},
      {L"/a/b", L"/a"},
      {L"/a", L"/"},
      {L"/", L"/"},
      {L"//server", L"//"},
      {L"///a", L"/"},
      {L"a/b//", L"a"},
      {L"", L"."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "path " << testing::PrintToString(std::wstring(c.path)));
    EXPECT_EQ(std::wstring(c.dir), vk_base::DirectoryPart(c.path));
  }
}

TEST(VkBaseTest, CreateDirectoryTreeMakesMissingParents) {
  TempDir tmp;
  ASSERT_TRUE(IsDir(tmp.path() + ""));
  // Only the first level exists; b and c are created, with either separator.
  ASSERT_EQ(0, mkdir((tmp.path() + "/a").c_str(), 0755));
  EXPECT_TRUE(vk_base::CreateDirectoryTree(tmp.wpath() + L"/a\\b\\c"));
  EXPECT_TRUE(IsDir(tmp.path() + "/a/b/c"));
  // An existing directory is fine.
  EXPECT_TRUE(vk_base::CreateDirectoryTree(tmp.wpath() + L"/a/b"));
}

TEST(VkBaseTest, CreateDirectoryTreeFailsOnFile) {
  TempDir tmp;
  std::ofstream(tmp.path() + "/file") << "x";
  // Something exists at this path, but it is not a folder, so this must not pass as already made.
  EXPECT_FALSE(vk_base::CreateDirectoryTree(tmp.wpath() + L"/file"));
  EXPECT_FALSE(vk_base::CreateDirectoryTree(tmp.wpath() + L"/file/sub"));
  EXPECT_FALSE(IsDir(tmp.path() + "/file/sub"));
}

TEST(VkBaseTest, ReadFileContentsReadsAllBlocksAndAppends) {
  TempDir tmp;
  std::string content;
  // The values repeat every 256 bytes and take in each byte value, zeros and line ends among them,
  // so reading as text or stopping at a zero would show.
  for (int i = 0; i < 200000; ++i)
    content.push_back(static_cast<char>(i * 7));
  std::ofstream(tmp.path() + "/data.bin", std::ios::binary) << content;

  // The text already there must stay in front: the contents are appended.
  std::string out = "head:";
  ASSERT_TRUE(vk_base::ReadFileContents(tmp.wpath() + L"\\data.bin", &out));
  EXPECT_EQ("head:" + content, out);
  // A null output is allowed, and the read still reports success.
  EXPECT_TRUE(vk_base::ReadFileContents(tmp.wpath() + L"/data.bin", nullptr));
}

TEST(VkBaseTest, ReadFileContentsLeavesOutputOnMissingFile) {
  TempDir tmp;
  std::string out = "unchanged";
  EXPECT_FALSE(vk_base::ReadFileContents(tmp.wpath() + L"/missing", &out));
  EXPECT_EQ("unchanged", out);
}

// A read error used to end the read loop like the end of the file and was
// reported as success.
TEST(VkBaseTest, ReadFileContentsFailsOnReadError) {
  TempDir tmp;
  std::string out;
  // Opening a folder succeeds, reading it fails with EISDIR.
  EXPECT_FALSE(vk_base::ReadFileContents(tmp.wpath(), &out));
}

TEST(VkBaseTest, Int64ToTextTable) {
  struct Case {
    int64_t value;
    const char* text;
  };
  // INT64_MIN has no positive counterpart in 64 bits, so code that negates first and then writes
  // digits would overflow on it.
  const Case kCases[] = {
      {0, "0"},
      {7, "7"},
      {-7, "-7"},
      {1234567890123LL, "1234567890123"},
      {INT64_MAX, "9223372036854775807"},
      {INT64_MIN, "-9223372036854775808"},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(c.text, vk_base::Int64ToText(c.value));
}

TEST(VkBaseTest, Base64Table) {
  struct Case {
    const char* text;
    bool ok;
    std::string bytes;
  };
  // "QR==" carries the bits 010000 010001: the first eight are 0x41, "A", and the remaining 0001
  // is dropped, so it decodes like "QQ==".
  const Case kCases[] = {
      {"", true, ""},       {"QQ==", true, "A"}, {"YWJj", true, "abc"},
      {"YWI=", true, "ab"}, {"QR==", true, "A"},  // Leftover low bits are ignored.
      {"QQ=", false, ""},                         // Length.
      {"QQ=A", false, ""},                        // Fill character inside.
      {"Q===", false, ""},                        // Third fill character.
      {"====", false, ""},  {"YW-j", false, ""},  // URL-safe alphabet is not accepted.
      {"YWJ", false, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    // A failed decode must leave this value as it is.
    std::string out = "keep";
    EXPECT_EQ(c.ok, vk_base::DecodeBase64(c.text, &out));
    EXPECT_EQ(c.ok ? c.bytes : std::string("keep"), out);
  }
  std::string text;
  EXPECT_TRUE(vk_base::EncodeBase64("abc", &text));
  EXPECT_EQ("YWJj", text);
  // |text| still holds "YWJj", so the empty result shows that the output is replaced, not appended
  // to.
  EXPECT_TRUE(vk_base::EncodeBase64("", &text));
  EXPECT_EQ("", text);
  // The explicit length is needed because the text starts with a zero byte.
  EXPECT_TRUE(vk_base::EncodeBase64(std::string("\0\xFF", 2), &text));
  EXPECT_EQ("AP8=", text);
}

TEST(VkBaseTest, GbkConversions) {
  // Length 0 never touches the pointer.
  EXPECT_EQ(L"", vk_base::GbkToWide(reinterpret_cast<const char*>(0x1), 0));
  // The literal is split because a hex escape takes in all hex digits that follow: "\xB2600000"
  // would be read as one number. Each of the two characters takes two bytes, hence the length 4
  // below.
  const char gbk[] =
      "\xC6\xBD\xB0\xB2"
      "600000";
  EXPECT_EQ(L"平安", vk_base::GbkToWide(gbk, 4));
  EXPECT_EQ(L"平安600000", vk_base::GbkToWide(gbk, sizeof(gbk) - 1));
  EXPECT_EQ("\xC6\xBD\xB0\xB2", vk_base::WideToGbk(L"平安"));
  // The character outside GBK becomes a single "?", and the text after it is kept.
  EXPECT_EQ("a?b", vk_base::WideToGbk(L"a\U0001F600b"));
}

TEST(VkBaseTest, FatalLineFormat) {
  // The numbers are month, day, hour, minute and second, each padded to two digits: 3, 5, 9, 7, 1
  // gives 0305/090701. The folder is cut from the file name with either separator.
  const std::string line = vk_base::internal::FormatFatalLine(
      "/src/base/vk_base.cc", 42, "Check failed: a == b (1 vs. 2)", 3, 5, 9, 7, 1);
  EXPECT_EQ("[0305/090701:FATAL:vk_base.cc(42)] Check failed: a == b (1 vs. 2)\n", line);
  EXPECT_EQ("[1231/235959:FATAL:x.cc(1)] m\n",
            vk_base::internal::FormatFatalLine("C:\\src\\x.cc", 1, "m", 12, 31, 23, 59, 59));
}

TEST(VkBaseDeathTest, CheckFailureStopsWithFatalLine) {
  // In this style the child process starts the test binary afresh instead of going on from a bare
  // fork, which matters when other threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The source line is matched as any number, so edits above do not break the test.
  EXPECT_DEATH(VK_CHECK_EQ(1, 2),
               "FATAL:vk_base_test.cc\\([0-9]+\\)\\] Check failed: 1 == 2 \\(1 vs. 2\\)");
}

// Compares two calls on the same thread and leaves the value itself open.
TEST(VkBaseTest, ThreadSlotIsStable) {
  EXPECT_EQ(vk_base::ThreadSlot(), vk_base::ThreadSlot());
}

}  // namespace
