#include "app/main/app_run.h"

#include <functional>
#include <memory>

#include "app/charts/fs_jhjj_tip.h"
#include "app/login/user_data_mgr.h"
#include "app/login/wechat_login_frame.h"
#include "app/main/app.h"
#include "app/main/frame/main_frame.h"
#include "app/main/frame/main_frame_entry.h"
#include "app/main/frame/program_controls.h"
#include "app/main/frame/skin_resources.h"
#include "app/main/main_frame_services.h"
#include "app/main/notice_sink.h"
#include "app/main/shortcut_mgr.h"
#include "app/webapi/data_wapi.h"
#include "base/app_loops.h"
#include "base/log.h"
#include "base/logic_thread.h"
#include "base/miscutil_system.h"
#include "platform/winc/winc.h"

namespace app {
namespace {

// The window a not-available notice goes over: the main window, or the
// login window while it is the only one.
HWND NoticeOwner() {
  if (HWND main = GetMainWndHandle())
    return main;
  return GetLoginWndHandle();
}

}  // namespace

MainMessageLoopForUI::~MainMessageLoopForUI() {
  // The base loop runs the immediate tasks still queued and deletes the
  // delayed ones, with its own 100-pass limit for tasks that post tasks.
}

void MainMessageLoopWrapper::BeforeMessage(const MSG& msg) {
  wchar_t cls[64] = {};
  if (msg.hwnd != nullptr && GetClassNameW(msg.hwnd, cls, 64) > 0 &&
      std::wstring(cls) == L"VskaTaskWnd") {
    return;
  }
  // Every other message reaches the shortcut manager; it consumes none.
  ShortcutMgr::GetInstance()->Dispatch(msg);
  held_.clear();
  has_held_ = false;
  if (msg.message == WM_SYSCOMMAND) {
    MSG next;
    while (PeekMessageW(&next, nullptr, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE)) {
      held_.push_back(next);
      has_held_ = true;
    }
  }
}

void MainMessageLoopWrapper::AfterMessage(const MSG& /*msg*/) {
  if (!has_held_)
    return;
  const std::vector<MSG> held = std::move(held_);
  held_.clear();
  has_held_ = false;
  for (const MSG& m : held) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

namespace {

HWND g_login_hwnd = nullptr;

}  // namespace

HWND GetLoginWndHandle() {
  return g_login_hwnd;
}

bool ShowLoginWindow() {
  UserDataMgr* store = UserDataMgr::GetInstance();
  if (store == nullptr) {
    fw::log::LogError("App::Run | no user store: no sign-in");
    DataWapi::GetInstance()->Stop();
    return false;
  }
  store->SetForgetPwdPanel(0);
  store->SaveUserData();
  // The main window follows only a real sign-in (result 1); the close
  // button (2) or a window that cannot be made ends the program.
  login::WeChatLoginFrame frame(store);
  int result = 0;
  if (frame.CreateLoginWindow(nullptr)) {
    g_login_hwnd = frame.GetHWND();
    result = static_cast<int>(frame.ShowModal());
    g_login_hwnd = nullptr;
  }
  if (result != 1 && frame.close_result() == 1)
    result = 1;
  if (::IsWindow(frame.GetHWND()))
    ::DestroyWindow(frame.GetHWND());
  fw::log::LogInfoForce("App::Run | login window result %d", result);
  if (result == 1 && store->loginStatus == 5)
    return true;
  DataWapi::GetInstance()->Stop();
  return false;
}

void CreateActiveMarker(const std::wstring& app_data) {
  DWORD error = 0;
  (void)miscutil::CreateEmptyFile(app_data + L"active.dat", &error);
}

bool App::Run(IMainWndDestroyHandler* handler) {
  auto wrapper = std::make_unique<MainMessageLoopWrapper>();
  auto ui_loop = std::make_unique<MainMessageLoopForUI>();
  if (async_task::MessagePumpWin* pump = ui_loop->pump_win())
    pump->AddObserver(wrapper.get());
  auto logic = std::make_unique<CLogicThread>("logic_thread");
  if (!logic->Start())
    fw::log::LogError("App::Run | logic_thread start fail");
  data_center::AppLoops::Publish(ui_loop.get(), logic->message_loop_proxy());
  // The skin package, the text bundles and the custom controls, once, before
  // the first window.
  app_main_frame::SupplyProgramControls();
  if (!app_main_frame::LoadSkinResources(nullptr))
    fw::log::LogError("App::Run | skin resources incomplete");
  // A feature the user asks for that this build lacks says so in a box;
  // so does a text id the bundles lack, instead of showing the id.
  InstallNotAvailableSink({}, &NoticeOwner);
  InstallMissingTextNotice();
  // The login window runs inside the UI loop, whose tasks carry the
  // sign-in's answers; the main window follows a sign-in, else the loop
  // ends. The services outlive the main window: it deletes itself at its
  // last message, then calls the handler, and the UI loop ends on its quit.
  std::unique_ptr<BackboneFrameServices> services;
  bool main_window = false;
  async_task::MessageLoop* loop = ui_loop.get();
  loop->PostTask(new FnTask([&] {
    if (!ShowLoginWindow()) {
      loop->Quit();
      return;
    }
    CreateActiveMarker(miscutil::GetAppDataDir());
    services = std::make_unique<BackboneFrameServices>();
    if (!app_main_frame::CreateMainFrame(services.get(), handler)) {
      fw::log::LogError("App::Run | main window creation failed");
      if (handler)
        handler->OnMainWndDestroy();
      loop->Quit();
      return;
    }
    main_window = true;
  }));
  ui_loop->Run();
  RemoveMissingTextNotice();
  RemoveNotAvailableSink();
  // Pop-ups shared by the charts go with the UI they served.
  if (main_window)
    CFsJhjjTip::DestroyInstance();
  logic->Stop();
  data_center::AppLoops::Clear();
  logic->Stop();
  logic.reset();
  if (async_task::MessagePumpWin* pump = ui_loop->pump_win())
    pump->RemoveObserver(wrapper.get());
  ui_loop.reset();
  wrapper.reset();
  return true;
}

}  // namespace app
