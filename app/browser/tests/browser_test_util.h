// Helpers of the pop-up frame tests: the built skin package with its text
// and address bundles (opened once), the layout controls the frames' layouts
// name, and a shot of a frame for a look.
#ifndef APP_BROWSER_TESTS_BROWSER_TEST_UTIL_H_
#define APP_BROWSER_TESTS_BROWSER_TEST_UTIL_H_

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/controls/layout_controls.h"
#include "gtest/gtest.h"
#include "platform/duikit/duilib.h"
#include "platform/duikit/skin_package.h"
#include "platform/gfx/surface.h"

namespace browser_test {

inline bool LoadSkin() {
  static const bool loaded =
      DuiLib::OpenSkinPackageFile(std::string(VSKA_BINARY_DIR) + "/bin/VSKARes.zip");
  return loaded;
}

// The layout classes of the program's controls, registered with the kit's
// factory where not yet (the program registers them with its control table).
inline void RegisterLayoutControls() {
  DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
  for (const app_controls::ControlClass& c : app_controls::LayoutControlClasses()) {
    if (!factory->IsRegistered(c.name))
      factory->RegistControl(c.name, c.create);
  }
}

// A stand-in owner window (the main window's place).
class OwnerWindow : public DuiLib::CWindowWnd {
 public:
  OwnerWindow() { Create(nullptr, _T("owner"), WS_POPUP | WS_VISIBLE, 0, 0, 0, 1200, 800); }
  ~OwnerWindow() override {
    if (m_hWnd && ::IsWindow(m_hWnd))
      ::DestroyWindow(m_hWnd);
  }
  LPCTSTR GetWindowClassName() const override { return _T("pop_up_owner"); }
};

// Renders |pm|'s window into <build>/xvfb/|name|.
inline void Shot(DuiLib::CPaintManagerUI* pm, const std::string& name) {
  const std::string out = std::string(VSKA_BINARY_DIR) + "/xvfb";
  std::filesystem::create_directories(out);
  pm->UpdateLayout();
  HBITMAP bmp = pm->RenderToBitmap();
  ASSERT_NE(nullptr, bmp);
  EXPECT_TRUE(gfx::WritePng(bmp, out + "/" + name));
  ::DeleteObject(bmp);
}

}  // namespace browser_test

#endif  // APP_BROWSER_TESTS_BROWSER_TEST_UTIL_H_
