#include "base/tests/scoped_temp_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/sysapi/encoding.h"

namespace base_test {
namespace {

void GrantOwnerAccess(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (entry.is_directory(ec) && !entry.is_symlink(ec))
      GrantOwnerAccess(entry.path());
  }
}

}  // namespace

ScopedTempDir::ScopedTempDir(std::string_view prefix) {
  std::string pattern = std::filesystem::temp_directory_path().string();
  pattern.append("/").append(prefix).append("XXXXXX");
  if (::mkdtemp(pattern.data()) != nullptr)
    path_ = pattern;
}

ScopedTempDir::~ScopedTempDir() {
  if (path_.empty())
    return;
  // A test may have taken the write access of a folder away to make a write
  // fail; give it back so that everything below can go.
  GrantOwnerAccess(path_);
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::wstring ScopedTempDir::wpath() const {
  return sysapi::Utf8ToWide(path_);
}

std::string ScopedTempDir::File(std::string_view name) const {
  std::string file = path_;
  file.append("/").append(name);
  return file;
}

std::string ScopedTempDir::Write(std::string_view name, std::string_view text) const {
  std::string file = File(name);
  std::ofstream out(file, std::ios::binary);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return file;
}

}  // namespace base_test
