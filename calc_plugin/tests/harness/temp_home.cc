/*
 * Creates a uniquely named folder, writes test files below it and deletes the tree on destruction.
 * An empty path_ marks a failed creation, which WriteFile and the destructor both check.
 */
#include "calc_plugin/tests/harness/temp_home.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace extcalc::harness {

TempHome::TempHome() {
  std::error_code ec;
  std::string pattern = (std::filesystem::temp_directory_path(ec) / "extcalc-home-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so pattern holds the real name afterwards.
  if (mkdtemp(pattern.data()) != nullptr)
    path_ = pattern + "/";
}

TempHome::~TempHome() {
  if (!path_.empty()) {
    // The error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
}

bool TempHome::WriteFile(const std::string& relative, const std::string& content) const {
  if (path_.empty())
    return false;
  const std::filesystem::path file = std::filesystem::path(path_) / relative;
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary);
  out << content;
  return static_cast<bool>(out);
}

}  // namespace extcalc::harness
