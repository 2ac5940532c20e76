// Moves the data roots of the adapter tests to a temporary folder before
// any singleton reads them (a static object of each test file includes it).
#ifndef APP_DATA_CENTER_ADAPTER_TESTS_BACKBONE_TEST_ENV_H_
#define APP_DATA_CENTER_ADAPTER_TESTS_BACKBONE_TEST_ENV_H_

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace backbone_test {

inline const std::string& TestRoot() {
  static const std::string root = [] {
    std::string templ =
        (std::filesystem::temp_directory_path() / "vska-adapter-test.XXXXXX").string();
    const char* made = mkdtemp(templ.data());
    std::string dir = made ? made : "/tmp";
    setenv("VSKA_USER_DATA_DIR", (dir + "/user/").c_str(), 1);
    setenv("VSKA_INSTALL_DIR", (dir + "/install/").c_str(), 1);
    setenv("VSKA_LOCAL_DATA_DIR", (dir + "/local/").c_str(), 1);
    setenv("VSKA_RUNTIME_DIR", (dir + "/runtime/").c_str(), 1);
    // The folder goes when the test program ends; each test runs in a
    // process of its own, so a kept folder per process would pile up.
    // The handler reads its own copy: |root| is destroyed before it runs.
    static const std::string* const kept = made != nullptr ? new std::string(dir) : nullptr;
    if (kept != nullptr) {
      std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(*kept, ignored);
      });
    }
    return dir;
  }();
  return root;
}

inline const bool kRootsMoved = !TestRoot().empty();

}  // namespace backbone_test

#endif  // APP_DATA_CENTER_ADAPTER_TESTS_BACKBONE_TEST_ENV_H_
