// login_pages <VSKARes.zip> <client log> <user data folder>
//
// Opens the second login window over the skin package in a real window of
// the display and prints
//   "login_pages | ready window[l,t,r,b] goto_register_btn[l,t,r,b]"
// (screen coordinates) once the window's start has shown the form, so a
// stage can click the register link and
// photograph the page shown in place of the form. The window's start (the
// trading days and the banners) and the advert's exit banners go to the
// web-API server of the run's settings (scripts/simulators.sh sets them;
// its loose URL bundle beside the install folder names the server).
// SIGUSR1 closes the window; the program then prints
// "login_pages | closed <result>", shows the home advertisement with the
// exit banners' pictures and prints "login_pages | advert window[l,t,r,b]"
// once it shows (or "login_pages | no advert"); a second SIGUSR1 closes it
// and the program ends with 0. Exit 77 without a display.
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

#include "app/browser/home_advert_frame.h"
#include "app/controls/layout_controls.h"
#include "app/login/login_frame.h"
#include "app/login/user_data_mgr.h"
#include "app/main/frame/skin_resources.h"
#include "app/webapi/data_wapi.h"
#include "base/app_loops.h"
#include "base/client_log_mgr.h"
#include "base/logic_thread.h"
#include "base/message_loop.h"
#include "base/task.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/encoding.h"
#include "platform/webview/webkit/webkit_engine.h"
#include "platform/winc/gtk/gtk_backend.h"
#include "qnet/qnet_factory.h"

namespace {

volatile std::sig_atomic_t g_close = 0;
HWND g_window = nullptr;
login::LoginFrame* g_frame = nullptr;  // Until its ready line is printed.

void PrintReady(login::LoginFrame& frame);

void OnClose(int) {
  g_close = 1;
}

void CloseTimer(HWND, UINT, UINT_PTR, DWORD) {
  // The form shows once the window's start is done: its buttons have their
  // places then.
  if (g_frame != nullptr && g_frame->start() != nullptr &&
      g_frame->start()->state() == login::LoginStartSequence::State::kNormal) {
    g_frame->GetPaintManager()->UpdateLayout();
    PrintReady(*g_frame);
    g_frame = nullptr;
  }
  if (g_close && g_window != nullptr && ::IsWindow(g_window)) {
    g_close = 0;
    ::PostMessageW(g_window, WM_CLOSE, 0, 0);
  }
}

// The package as the program opens it (the run's loose bundles beside the
// install folder, such as the URL bundle naming its server, take
// precedence), with the layout controls the login window's layouts name.
bool OpenPackage(const char* path) {
  app_main_frame::SkinSources sources;
  sources.package_file = path;
  if (!app_main_frame::LoadSkinResources(nullptr, sources)) {
    std::fprintf(stderr, "login_pages | cannot open the skin package %s\n", path);
    return false;
  }
  DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
  for (const app_controls::ControlClass& c : app_controls::LayoutControlClasses()) {
    if (!factory->IsRegistered(c.name))
      factory->RegistControl(c.name, c.create);
  }
  return true;
}

void PrintWindow(const char* what, HWND hwnd) {
  RECT w{};
  ::GetWindowRect(hwnd, &w);
  std::printf("login_pages | %s window[%d,%d,%d,%d]\n", what, static_cast<int>(w.left),
              static_cast<int>(w.top), static_cast<int>(w.right), static_cast<int>(w.bottom));
  std::fflush(stdout);
}

// After the login window: the advert of a fresh exit-banner request, shown
// until SIGUSR1.
void ShowAdvert() {
  HomeAdvertFrame advert;
  if (!advert.CreateAdvert(nullptr))
    return;
  g_window = advert.GetHWND();
  advert.RequestExitBanner();
  bool printed = false;
  int ticks = 0;
  MSG msg;
  while (::IsWindow(advert.GetHWND()) && ::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
    if (!printed && ::IsWindowVisible(advert.GetHWND())) {
      printed = true;
      PrintWindow("advert", advert.GetHWND());
    }
    if (!printed && msg.message == WM_TIMER && ++ticks == 200) {
      std::printf("login_pages | no advert\n");
      std::fflush(stdout);
    }
  }
  g_window = nullptr;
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
  // The account pages are real pages of the WebKit engine, its data kept
  // in the user data folder.
  {
    webview::Settings settings;
    settings.cache_path = sysapi::Utf8ToWide(std::string(argv[3]) + "/Browser");
    settings.background_color = 0xFF090910;
    settings.accept_language_list = L"zh-CN";
    if (!webview::webkit::InstallWebKitEngine()->Initialize(settings))
      std::fprintf(stderr, "login_pages | the page engine did not start\n");
  }
  std::unique_ptr<fw::log::ClientLogMgr> log = fw::log::ClientLogMgr::Create({"info"});
  log->Init(sysapi::Utf8ToWide(argv[2]), 1 << 20, 1);
  if (!OpenPackage(argv[1]))
    return 1;
  std::signal(SIGUSR1, OnClose);
  // The web-API client's answers arrive on this UI loop.
  async_task::MessageLoopForUI ui_loop;
  CLogicThread logic;
  if (!logic.Start())
    return 1;
  data_center::AppLoops::Publish(&ui_loop, logic.message_loop_proxy());
  qnet::GetQnetFactory()->Init();
  DataWapi::GetInstance()->TestDomainName();
  UserDataMgr store(sysapi::Utf8ToWide(std::string(argv[3]) + "/work/"));
  int result = 2;
  bool opened = false;
  ui_loop.PostTask(new async_task::FunctionTask([&] {
    {
      login::LoginFrame frame(&store);
      if (frame.CreateLoginWindow(nullptr, L"登录")) {
        opened = true;
        g_window = frame.GetHWND();
        g_frame = &frame;
        ::SetTimer(nullptr, 0, 50, &CloseTimer);
        result = login::RunModalForResult(frame);
        g_window = nullptr;
        g_frame = nullptr;
      }
    }
    if (opened) {
      std::printf("login_pages | closed %d\n", result);
      std::fflush(stdout);
      ShowAdvert();
    }
    ui_loop.Quit();
  }));
  ui_loop.Run();
  DataWapi::GetInstance()->Stop();
  data_center::AppLoops::Clear();
  logic.Stop();
  qnet::GetQnetFactory()->UnInit();
  qnet::DestoryFactory();
  if (!opened) {
    std::fprintf(stderr, "login_pages | cannot open the window\n");
    return 1;
  }
  DuiLib::CPaintManagerUI::Term();
  DuiLib::CResourceManager::Release();
  return 0;
}
