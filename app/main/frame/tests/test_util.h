// Shared helpers of the frame tests: the built skin package opened once,
// and a pump of the thread's queued messages.
#ifndef APP_MAIN_FRAME_TESTS_TEST_UTIL_H_
#define APP_MAIN_FRAME_TESTS_TEST_UTIL_H_

#include <string>

#include "app/main/frame/skin_resources.h"
#include "platform/duikit/duilib.h"

namespace frame_test {

inline std::string PackagePath() {
  return std::string(VSKA_BINARY_DIR) + "/bin/VSKARes.zip";
}

// Opens the package and loads the bundles (no loose copies).
inline bool LoadPackage() {
  app_main_frame::SkinSources sources;
  sources.package_file = PackagePath();
  sources.install_root = "/nonexistent-install-root/";
  return app_main_frame::LoadSkinResources(nullptr, sources);
}

inline void PumpMessages() {
  MSG msg;
  for (int i = 0; i < 1000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace frame_test

#endif  // APP_MAIN_FRAME_TESTS_TEST_UTIL_H_
