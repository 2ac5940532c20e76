// Helpers of the dialog tests (message boxes, block switch, stock picker):
// the built skin package with its text bundle, the program's dialog
// controls registered with the kit's factory, clicks injected at controls,
// work run from a timer while a modal loop waits, a per-test data folder,
// a log file to read back, and a plain kit window as an owner.
#ifndef APP_CONTROLS_TESTS_DIALOG_TEST_UTIL_H_
#define APP_CONTROLS_TESTS_DIALOG_TEST_UTIL_H_

#include <gtest/gtest.h>
#include <log4cplus/logger.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "app/controls/dialog_controls.h"
#include "base/client_log_mgr.h"
#include "base/log_backend.h"
#include "base/tests/scoped_temp_dir.h"
#include "platform/duikit/duilib.h"
#include "platform/duikit/skin_package.h"
#include "platform/winc/headless.h"

namespace dialog_test {

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Opens the built skin package (once per program) with its index, makes
// the text table exactly the package's text and address bundles on every
// call (an earlier case of the program may have emptied the table, put the
// web-API peers' addresses in it or added texts of its own), and registers
// the dialog controls.
inline bool LoadSkin() {
  static const bool loaded =
      DuiLib::OpenSkinPackageFile(std::string(VSKA_BINARY_DIR) + "/bin/VSKARes.zip");
  if (!loaded)
    return false;
  DuiLib::CResourceManager* rm = DuiLib::CResourceManager::GetInstance();
  rm->ResetTextMap();
  const bool strings = rm->LoadLanguage(rm->GetXmlPath(L"IDR_I18N_STRING_XML"));
  const bool urls = rm->LoadLanguage(rm->GetXmlPath(L"IDR_I18N_URL_XML"));
  for (const app_controls::ControlClass& c : app_controls::DialogControlClasses())
    DuiLib::CControlFactory::GetInstance()->RegistControl(c.name, c.create);
  return strings && urls;
}

inline void Pump() {
  MSG msg;
  for (int i = 0; i < 2000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    if (!DuiLib::CPaintManagerUI::TranslateMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

inline POINT Center(DuiLib::CControlUI* c) {
  const RECT& r = c->GetPos();
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

inline void ClickAt(HWND hwnd, POINT pt) {
  winc::headless::InjectMouse(hwnd, WM_MOUSEMOVE, pt);
  winc::headless::InjectMouse(hwnd, WM_LBUTTONDOWN, pt, MK_LBUTTON);
  winc::headless::InjectMouse(hwnd, WM_LBUTTONUP, pt);
}

// Clicks the control |name| of the window of |pm| once it is laid out.
inline void ClickControl(DuiLib::CPaintManagerUI* pm, const wchar_t* name) {
  ASSERT_NE(nullptr, pm);
  pm->UpdateLayout();
  DuiLib::CControlUI* c = pm->FindControl(name);
  ASSERT_NE(nullptr, c) << std::string(name, name + std::wcslen(name));
  ClickAt(pm->GetPaintWindow(), Center(c));
}

// Runs |work| from a thread timer after |delay_ms|, for code that must act
// while a modal loop waits. One pending piece of work at a time.
inline void Later(std::function<void()> work, UINT delay_ms = 20) {
  static std::function<void()> slot;
  slot = std::move(work);
  SetTimer(nullptr, 0, delay_ms, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    if (slot) {
      std::function<void()> run = std::move(slot);
      slot = nullptr;
      run();
    }
  });
}

// A folder under the system's temporary folder, removed with the object.
class TempDir : public base_test::ScopedTempDir {
 public:
  TempDir() : ScopedTempDir("vska_dialog_") {}
};

// The per-user data folder moved to a temporary folder for the object's
// life.
class ScopedDataDir {
 public:
  ScopedDataDir() {
    const char* old = std::getenv("VSKA_USER_DATA_DIR");
    had_old_ = old != nullptr;
    if (old)
      old_ = old;
    ::setenv("VSKA_USER_DATA_DIR", dir_.path().c_str(), 1);
  }
  ~ScopedDataDir() {
    if (had_old_)
      ::setenv("VSKA_USER_DATA_DIR", old_.c_str(), 1);
    else
      ::unsetenv("VSKA_USER_DATA_DIR");
  }
  std::filesystem::path path() const { return dir_.path(); }

 private:
  TempDir dir_;
  bool had_old_ = false;
  std::string old_;
};

// The client log written to a temporary file while the object lives; Text
// reads what was written.
class ScopedLog {
 public:
  ScopedLog() {
    mgr_ = fw::log::ClientLogMgr::Create({"info"});
    mgr_->Init(std::filesystem::path(dir_.File("client.log")).wstring(), 1 << 20, 1);
  }
  ~ScopedLog() { log4cplus::Logger::getInstance("client").removeAllAppenders(); }
  std::string Text() const {
    // The log file is buffered: its lines are written out first.
    fw::log::FlushLogFiles();
    return ReadBytes(dir_.File("client.log"));
  }

 private:
  TempDir dir_;
  std::unique_ptr<fw::log::ClientLogMgr> mgr_;
};

// A plain kit window over layout text, recording its notifications and its
// left-button releases.
class OwnerWindow : public DuiLib::WindowImplBase {
 public:
  explicit OwnerWindow(std::wstring skin) : skin_(std::move(skin)) {}
  // A window still open (Close only posts its WM_CLOSE) is destroyed with
  // the object, so that no message queued for it reaches the freed object
  // in a later case's message pump.
  ~OwnerWindow() override {
    if (GetHWND() != nullptr && ::IsWindow(GetHWND()))
      ::DestroyWindow(GetHWND());
  }
  void Notify(DuiLib::TNotifyUI& msg) override {
    if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender)
      clicks.push_back(msg.pSender->GetName().str());
    WindowImplBase::Notify(msg);
  }
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override {
    if (uMsg == WM_LBUTTONUP)
      button_ups.push_back(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    bHandled = FALSE;
    return 0;
  }
  DuiLib::CPaintManagerUI& pm() { return m_pm; }
  std::vector<std::wstring> clicks;
  std::vector<POINT> button_ups;

 protected:
  DuiLib::CDuiString GetSkinFile() override { return skin_.c_str(); }
  LPCTSTR GetWindowClassName() const override { return L"DialogTestOwner"; }

 private:
  std::wstring skin_;
};

// A shown pop-up owner window of |width| x |height| whose layout is one
// vertical layout "host", where a page under test goes.
class HostWindow : public OwnerWindow {
 public:
  HostWindow(int width, int height)
      : OwnerWindow(L"<Window size=\"" + std::to_wstring(width) + L"," + std::to_wstring(height) +
                    L"\"><VerticalLayout name=\"host\"/></Window>") {
    if (Create(nullptr, L"host", WS_POPUP, 0, 0, 0, width, height) == nullptr)
      return;
    ::ShowWindow(GetHWND(), SW_SHOW);
    host = static_cast<DuiLib::CContainerUI*>(pm().FindControl(L"host"));
  }
  DuiLib::CContainerUI* host = nullptr;  // null when the window did not come up
};

}  // namespace dialog_test

#endif  // APP_CONTROLS_TESTS_DIALOG_TEST_UTIL_H_
