/*
 * Checks how CFileKeep writes, reads and stores files of UTF-16LE text fields that each end in the
 * unit 0x1E. Writing is compared byte for byte with the file on disk, while reading starts from
 * bytes in memory. The last tests cover files that must not open, a store that fails, and a store
 * into a folder that does not exist yet.
 */
#include "app/charts/drawing/file_keep.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/charts/tests/drawing_test_util.h"

namespace {

using drawing_test::ReadBytes;
using drawing_test::TempDir;
using drawing_test::WriteBytes;

// Puts the low byte of each unit first, so 0x001E becomes the bytes 1E 00. A surrogate pair passes
// through as two units.
std::string Utf16(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8));
  }
  return out;
}

TEST(FileKeepTest, WritesTheUnicodeTextStreamForm) {
  TempDir dir;
  const std::wstring path = dir.wpath() + L"\\a.draw";  // Backslashes are path separators.
  CFileKeep keep;
  ASSERT_TRUE(keep.OpenWrite(path, L"600000", 5));
  EXPECT_TRUE(keep.WriteField(L"2"));
  EXPECT_TRUE(keep.WriteField(L"a\nb"));
  EXPECT_TRUE(keep.WriteField(L"\U0001F600"));
  ASSERT_TRUE(keep.Close());
  EXPECT_FALSE(keep.WriteField(L"closed"));
  // The byte-order mark comes once, and each line feed is stored as CR LF. The literals are split
  // after \x1E because a following "a" would be read as another hex digit.
  const std::string expected = "\xFF\xFE" + Utf16(
                                                u"2\x1E"
                                                u"a\r\nb\x1E"
                                                u"\U0001F600\x1E");
  EXPECT_EQ(expected, ReadBytes(dir.File("a.draw")));
}

TEST(FileKeepTest, ReadsFieldsBackWithLineFeedsAndBounds) {
  CFileKeep keep;
  // No byte-order mark: read as UTF-16LE all the same. A lone CR stays.
  const std::string bytes = Utf16(
      u"a\r\nb\x1E"
      u"c\rd\x1E" +
      std::u16string(63, u'x') + u"\x1E" + std::u16string(64, u'y') +
      u"\x1E"
      u"tail");
  ASSERT_TRUE(keep.OpenReadBytes(bytes));
  std::wstring field;
  EXPECT_EQ(FieldRead::kField, keep.ReadField(&field, 64));
  EXPECT_EQ(L"a\nb", field);
  EXPECT_EQ(FieldRead::kField, keep.ReadField(&field, 64));
  EXPECT_EQ(L"c\rd", field);
  EXPECT_EQ(FieldRead::kField, keep.ReadField(&field, 64));  // 63 fit a 64-unit buffer.
  EXPECT_EQ(63u, field.size());
  // The buffer size counts a terminator, so 63 units are kept. The rest of the long field is
  // skipped, and the next read starts at "tail".
  EXPECT_EQ(FieldRead::kTooLong, keep.ReadField(&field, 64));  // 64 do not.
  EXPECT_EQ(std::wstring(63, L'y'), field);
  EXPECT_EQ(FieldRead::kEnd, keep.ReadField(&field, 64));  // No separator after "tail".
  EXPECT_EQ(L"tail", field);
  EXPECT_EQ(FieldRead::kEnd, keep.ReadField(&field, 64));
  EXPECT_TRUE(field.empty());
  EXPECT_TRUE(keep.Close());
  EXPECT_EQ(FieldRead::kEnd, keep.ReadField(&field, 64));
}

TEST(FileKeepTest, MissingAndOversizedFilesDoNotOpen) {
  TempDir dir;
  CFileKeep keep;
  EXPECT_FALSE(keep.OpenRead(dir.wpath() + L"/none.draw", L"1", 0));
  EXPECT_FALSE(keep.OpenRead(dir.wpath(), L"1", 0));  // A folder.
  const std::filesystem::path big = dir.File("big.draw");
  WriteBytes(big.string(), "\xFF\xFE");
  // Two bytes, or one UTF-16 unit, above the limit.
  std::filesystem::resize_file(big, CFileKeep::kMaxFileBytes + 2);
  EXPECT_FALSE(keep.OpenRead(big.wstring(), L"1", 0));
}

TEST(FileKeepTest, AFailedStoreKeepsTheContentAndTheOldFile) {
  TempDir dir;
  const std::filesystem::path file = dir.File("k.draw");
  WriteBytes(file.string(), "old");
  CFileKeep keep;
  int calls = 0;
  // Stands in for the real store and reports failure, so Close() must fail after one attempt and
  // the old file must stay as it was.
  keep.set_committer([&calls](const std::string&, std::string_view) {
    ++calls;
    return false;
  });
  ASSERT_TRUE(keep.OpenWrite(file.wstring(), L"1", 0));
  keep.WriteField(L"1");
  EXPECT_FALSE(keep.Close());
  EXPECT_EQ(1, calls);
  EXPECT_EQ("old", ReadBytes(file.string()));
  // The unsaved content includes the byte-order mark. It is handed out once, and a second call
  // gets an empty string.
  EXPECT_EQ("\xFF\xFE" + Utf16(u"1\x1E"), keep.TakeUnsaved());
  EXPECT_TRUE(keep.TakeUnsaved().empty());
  // With no committer set, Commit() writes the file itself again.
  keep.set_committer(nullptr);
  EXPECT_TRUE(keep.Commit(file.string(), "new"));
  EXPECT_EQ("new", ReadBytes(file.string()));
}

TEST(FileKeepTest, TheStoreMakesAMissingFolderAndLeavesNoTemporaryFile) {
  TempDir dir;
  const std::filesystem::path file = dir.File("Draw/sub/1_600000_5.draw");
  EXPECT_TRUE(CFileKeep::CommitAtomically(file.string(), "abc"));
  EXPECT_EQ("abc", ReadBytes(file.string()));
  int entries = 0;
  // A temporary file left beside the stored one would raise the count to 2.
  for (const auto& e : std::filesystem::directory_iterator(file.parent_path())) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(1, entries);
}

}  // namespace
