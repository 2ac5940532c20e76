// login_pages <VSKARes.zip> <client log> <user data folder>
//
// Opens the second login window over the skin package in a real window of
// the display and prints
//   "login_pages | ready window[l,t,r,b] goto_register_btn[l,t,r,b]"
// (screen coordinates), so a stage can click the register link and
// photograph the page shown in place of the form. SIGUSR1 closes the
// window; the program then prints "login_pages | closed <result>" and ends
// with 0. Exit 77 without a display.
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

#include "app/login/login_frame.h"
#include "app/login/user_data_mgr.h"
#include "base/client_log_mgr.h"
#include "platform/duikit/duilib.h"
#include "platform/duikit/skin_package.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/files.h"
#include "platform/winc/gtk/gtk_backend.h"

namespace {

volatile std::sig_atomic_t g_close = 0;
HWND g_window = nullptr;

void OnClose(int) {
  g_close = 1;
}

void CloseTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (g_close && g_window != nullptr && ::IsWindow(g_window)) {
    g_close = 0;
    ::PostMessageW(g_window, WM_CLOSE, 0, 0);
  }
}

bool OpenPackage(const char* path) {
  if (!DuiLib::OpenSkinPackageFile(path)) {
    std::fprintf(stderr, "login_pages | cannot open the skin package %s\n", path);
    return false;
  }
  return true;
}

void PrintReady(login::LoginFrame& frame) {
  RECT w{};
  ::GetWindowRect(frame.GetHWND(), &w);
  RECT b{};
  if (DuiLib::CControlUI* c = frame.GetPaintManager()->FindControl(L"goto_register_btn"))
    b = c->GetPos();
  std::printf("login_pages | ready window[%d,%d,%d,%d] goto_register_btn[%d,%d,%d,%d]\n",
              static_cast<int>(w.left), static_cast<int>(w.top), static_cast<int>(w.right),
              static_cast<int>(w.bottom), static_cast<int>(w.left + b.left),
              static_cast<int>(w.top + b.top), static_cast<int>(w.left + b.right),
              static_cast<int>(w.top + b.bottom));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s <VSKARes.zip> <client log> <user data folder>\n", argv[0]);
    return 2;
  }
  if (winc::gtk::InstallGtkBackend() != winc::gtk::GtkInstallStatus::kInstalled) {
    std::fprintf(stderr, "login_pages | no display\n");
    return 77;
  }
  if (!OpenPackage(argv[1]))
    return 1;
  std::unique_ptr<fw::log::ClientLogMgr> log = fw::log::ClientLogMgr::Create({"info"});
  log->Init(sysapi::Utf8ToWide(argv[2]), 1 << 20, 1);
  std::signal(SIGUSR1, OnClose);
  UserDataMgr store(sysapi::Utf8ToWide(std::string(argv[3]) + "/work/"));
  int result = 0;
  {
    login::LoginFrame frame(&store);
    if (!frame.CreateLoginWindow(nullptr, L"登录")) {
      std::fprintf(stderr, "login_pages | cannot open the window\n");
      return 1;
    }
    g_window = frame.GetHWND();
    frame.GetPaintManager()->UpdateLayout();
    PrintReady(frame);
    ::SetTimer(nullptr, 0, 50, &CloseTimer);
    result = login::RunModalForResult(frame);
    g_window = nullptr;
  }
  std::printf("login_pages | closed %d\n", result);
  std::fflush(stdout);
  DuiLib::CPaintManagerUI::Term();
  DuiLib::CResourceManager::Release();
  return 0;
}
