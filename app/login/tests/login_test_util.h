// Helpers of the login window tests: the built skin package with its text
// bundle, opened once.
#ifndef APP_LOGIN_TESTS_LOGIN_TEST_UTIL_H_
#define APP_LOGIN_TESTS_LOGIN_TEST_UTIL_H_

#include <fstream>
#include <iterator>
#include <string>

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/duikit/duilib.h"
#include "platform/duikit/skin_package.h"
#include "platform/gfx/surface.h"

namespace login_test {

inline bool LoadSkin() {
  static const bool loaded =
      DuiLib::OpenSkinPackageFile(std::string(VSKA_BINARY_DIR) + "/bin/VSKARes.zip");
  return loaded;
}

// Renders |window| (its RenderToBitmap) into <build>/xvfb/|name| for a
// look.
template <typename Window>
void Shot(Window* window, const std::string& name) {
  const std::string out = std::string(VSKA_BINARY_DIR) + "/xvfb";
  std::filesystem::create_directories(out);
  window->GetPaintManager()->UpdateLayout();
  HBITMAP bmp = window->RenderToBitmap();
  ASSERT_NE(nullptr, bmp);
  EXPECT_TRUE(gfx::WritePng(bmp, out + "/" + name));
  ::DeleteObject(bmp);
}

}  // namespace login_test

#endif  // APP_LOGIN_TESTS_LOGIN_TEST_UTIL_H_
