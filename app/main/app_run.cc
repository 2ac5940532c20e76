#include "app/main/app_run.h"

#include <memory>

#include "app/charts/fs_jhjj_tip.h"
#include "app/main/app.h"
#include "app/main/frame/main_frame_entry.h"
#include "app/main/frame/program_controls.h"
#include "app/main/frame/skin_resources.h"
#include "app/main/main_frame_services.h"
#include "app/main/standins/shell_standins.h"
#include "app/webapi/data_wapi.h"
#include "base/app_loops.h"
#include "base/log.h"
#include "base/logic_thread.h"
#include "base/miscutil_system.h"
#include "platform/winc/winc.h"

namespace app {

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

bool ShowLoginWindow() {
  LoginUserStandin::GetInstance()->SetForgetPwdPanel(0);
  LoginUserStandin::GetInstance()->SaveUserData();
  WeChatLoginFrame frame;
  if (frame.ShowModal() == 1)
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
  if (ShowLoginWindow()) {
    CreateActiveMarker(miscutil::GetAppDataDir());
    // The services outlive the window: it deletes itself at its last
    // message, then calls the handler, and the UI loop ends on its quit.
    auto services = std::make_unique<BackboneFrameServices>();
    if (app_main_frame::CreateMainFrame(services.get(), handler)) {
      ui_loop->Run();
      // Pop-ups shared by the charts go with the UI they served.
      CFsJhjjTip::DestroyInstance();
    } else {
      fw::log::LogError("App::Run | main window creation failed");
      if (handler)
        handler->OnMainWndDestroy();
    }
    logic->Stop();
  }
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
