// A temporary folder for a test's files.
#ifndef BASE_TESTS_SCOPED_TEMP_DIR_H_
#define BASE_TESTS_SCOPED_TEMP_DIR_H_

#include <string>
#include <string_view>

namespace base_test {

// A new folder <prefix>XXXXXX in the temporary folder (TMPDIR, else /tmp),
// removed with everything in it when the object goes, also where a test left
// parts of it without write access. The test run gives its tests a TMPDIR of
// their own, so its leftover check sees a folder a crashed test left behind.
class ScopedTempDir {
 public:
  explicit ScopedTempDir(std::string_view prefix = "vska_test_");
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  // The folder's path, without a closing separator; empty when it could not
  // be made.
  const std::string& path() const { return path_; }
  std::wstring wpath() const;
  // |name| (which may hold separators) below the folder.
  std::string File(std::string_view name) const;
  // Writes |text| to File(|name|) and returns that path.
  std::string Write(std::string_view name, std::string_view text) const;

 private:
  std::string path_;
};

}  // namespace base_test

#endif  // BASE_TESTS_SCOPED_TEMP_DIR_H_
