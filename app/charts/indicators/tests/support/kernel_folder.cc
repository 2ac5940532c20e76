/*
 * Builds the tree in order: directories first, then the plugins link and the formula copies that
 * go into them, and the caller's own formulas last.
 */
#include "app/charts/indicators/tests/support/kernel_folder.h"

#include <filesystem>
#include <fstream>

namespace zb_testing {

KernelFolder::KernelFolder(std::string_view file, std::string_view formulas)
    : dir_("vska_kernel_") {
  namespace fs = std::filesystem;
  if (dir_.path().empty())
    return;
  const fs::path folder = dir_.path();
  // The error_code overloads report a failed link or copy here instead of throwing, so
  // construction carries on with the remaining steps.
  std::error_code ec;
  fs::create_directories(folder / "formula", ec);
  fs::create_directory_symlink(fs::path(VSKA_BINARY_DIR) / "bin" / "plugins", folder / "plugins",
                               ec);
  for (const char* name : {"standard.zbf", "special.zbf"})
    fs::copy_file(fs::path(VSKA_SOURCE_DIR) / "platform/quantcore/formula" / name,
                  folder / "formula" / name, fs::copy_options::overwrite_existing, ec);
  if (!file.empty() && !formulas.empty())
    dir_.Write(std::string("formula/").append(file), formulas);
}

}  // namespace zb_testing
