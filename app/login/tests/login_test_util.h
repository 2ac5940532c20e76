// Helpers of the login window tests: the built skin package and its texts,
// the environment variables a fixture points elsewhere, and the network
// runtime a fixture wants to itself. The test program runs every suite in
// one process in any order, and the text table, the environment and the
// runtime are the process's own: each fixture sets up the state it needs
// and puts back what it changed.
#ifndef APP_LOGIN_TESTS_LOGIN_TEST_UTIL_H_
#define APP_LOGIN_TESTS_LOGIN_TEST_UTIL_H_

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/webapi/data_wapi.h"
#include "platform/duikit/duilib.h"
#include "platform/duikit/resource_manager.h"
#include "platform/duikit/skin_package.h"
#include "platform/gfx/surface.h"
#include "qnet/qnet_factory.h"

namespace login_test {

// Opens the built skin package (once per program) and makes the text table
// exactly the package's text and address bundles, on every call: a fixture
// before this one may have replaced the table (the web-API peers load their
// own address bundle in its place) or added texts of its own.
inline bool LoadSkin() {
  static const bool opened =
      DuiLib::OpenSkinPackageFile(std::string(VSKA_BINARY_DIR) + "/bin/VSKARes.zip");
  if (!opened)
    return false;
  DuiLib::CResourceManager* rm = DuiLib::CResourceManager::GetInstance();
  rm->ResetTextMap();
  const bool strings = rm->LoadLanguage(rm->GetXmlPath(L"IDR_I18N_STRING_XML"));
  const bool urls = rm->LoadLanguage(rm->GetXmlPath(L"IDR_I18N_URL_XML"));
  return strings && urls;
}

// Environment variables set for one fixture and put back as they were
// (set to their old value, or unset) by Restore or the destructor. The
// program's data roots are such variables: a fixture that only unset them
// would send the next fixture's files to the user's real folders.
class EnvVars {
 public:
  EnvVars() = default;
  EnvVars(const EnvVars&) = delete;
  EnvVars& operator=(const EnvVars&) = delete;
  ~EnvVars() { Restore(); }

  // Sets |name|; its value before the first Set since the last Restore is
  // the one Restore puts back.
  void Set(const char* name, const std::string& value) {
    if (saved_.find(name) == saved_.end()) {
      const char* old = std::getenv(name);
      saved_[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
    }
    setenv(name, value.c_str(), 1);
  }
  void Restore() {
    for (const auto& [name, old] : saved_) {
      if (old)
        setenv(name.c_str(), old->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    saved_.clear();
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

// Ends the network runtime if a fixture before this one left it running
// (the web-API peers keep one between their cases and start it again on
// their next reset): for a fixture that needs none, or that starts its own
// with its own options. The web API's tasks end first, as they use the
// runtime's HTTP manager.
inline void EndNetworkRuntime() {
  DataWapi::GetInstance()->WaitIdle();
  qnet::GetQnetFactory()->UnInit();
  qnet::DestoryFactory();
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
