// A program folder for the calc kernel, made for a test.
#ifndef APP_CHARTS_INDICATORS_TESTS_SUPPORT_KERNEL_FOLDER_H_
#define APP_CHARTS_INDICATORS_TESTS_SUPPORT_KERNEL_FOLDER_H_

#include <string>
#include <string_view>

#include "base/tests/scoped_temp_dir.h"

namespace zb_testing {

// A temporary folder holding the build's plugins/ (a link), the shipped
// formula files and, when |formulas| is not empty, the test's own formulas
// in formula/|file|; removed with everything in it when the object goes.
// The indicator manager is not opened over it: callers do that.
class KernelFolder {
 public:
  explicit KernelFolder(std::string_view file = {}, std::string_view formulas = {});

  // The folder (UTF-8); empty when it could not be made.
  const std::string& path() const { return dir_.path(); }

 private:
  base_test::ScopedTempDir dir_;
};

}  // namespace zb_testing

#endif  // APP_CHARTS_INDICATORS_TESTS_SUPPORT_KERNEL_FOLDER_H_
