#include "app/main/panel/frame_command_services.h"

#include <memory>

#include <unistd.h>

#include "app/browser/account_frames.h"
#include "app/browser/pop_web_frame.h"
#include "app/browser/setting_dialogs.h"
#include "app/controls/chart_tip_frames.h"
#include "app/controls/msg_box_wnd.h"
#include "app/data_files/global_data_mgr.h"
#include "app/main/frame/system_setting_frame.h"
#include "app/main/panel/embedded_detail_pages.h"
#include "app/main/panel/main_panel_entry.h"
#include "app/main/panel/panel_factory.h"
#include "app/main/panel/web_rules.h"
#include "app/main/services/msg_center.h"
#include "app/panels/sector_tools/seasonal_floating_frame.h"
#include "app/webapi/data_wapi.h"
#include "base/log.h"
#include "base/miscutil_system.h"
#include "base/not_available.h"
#include "platform/desktop/running_window.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/paths.h"
#include "platform/sysapi/process.h"

namespace mainpanel {

namespace {

constexpr DWORD kDialogStyle =
    WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME;

}  // namespace

FrameCommandServices::FrameCommandServices(FrameServices* frame_services,
                                           DuiLib::CPaintManagerUI* pm)
    : frame_services_(frame_services), pm_(pm) {}

HWND FrameCommandServices::MainWindow() const {
  return pm_ ? pm_->GetPaintWindow() : nullptr;
}

int FrameCommandServices::RunModal(CommandWindow window) {
  if (window == CommandWindow::kSystemSetting)
    return RunSystemSetting();
  // The second login window: the user store holds whoever signs in, and the
  // login-state signal tells the panels.
  if (window == CommandWindow::kLogin && frame_services_) {
    frame_services_->ShowReLoginWindow(MainWindow(), Text(L"IDR_TEXT_TITLE_LOGIN"));
    return 0;
  }
  return RunAccountWindow(window);
}

// The account and settings windows over the main window, each for one
// modal run.
int FrameCommandServices::RunAccountWindow(CommandWindow window) {
  HWND main = MainWindow();
  const int scale = pm_ ? pm_->GetScale() : 100;
  const int dpi = 96 * scale / 100;
  account_changed_ = false;
  switch (window) {
    case CommandWindow::kLogOut: {
      LogOutFrame frame(main);
      if (!frame.GetHWND())
        return 0;
      frame.paint_manager()->SetDPI(dpi);
      frame.CenterWindow();
      return static_cast<int>(RunLogged(&frame));
    }
    case CommandWindow::kManagerAccount: {
      ManagerAccountFrame frame(main);
      if (!frame.GetHWND())
        return 0;
      frame.CenterWindow();
      const int result = static_cast<int>(RunLogged(&frame));
      account_changed_ = frame.logged_out();
      return result;
    }
    case CommandWindow::kWeChatBind: {
      WeChatBindFrame frame(main);
      if (!frame.GetHWND())
        return 0;
      frame.CenterWindow();
      return static_cast<int>(RunLogged(&frame));
    }
    case CommandWindow::kUserInfo:
    case CommandWindow::kPoints: {
      std::unique_ptr<UserInfoFrame> frame = window == CommandWindow::kUserInfo
                                                 ? std::make_unique<UserInfoFrame>(main)
                                                 : std::make_unique<PointsFrame>(main);
      if (!frame->GetHWND())
        return 0;
      frame->CenterWindow();
      frame->LoadPage();
      frame->PlaceCloseButton();
      return static_cast<int>(RunLogged(frame.get()));
    }
    case CommandWindow::kFeedback: {
      FeedbackFrame frame(main);
      if (!frame.GetHWND())
        return 0;
      frame.CenterWindow();
      if (frame.web_view()) {
        frame.RegisterClickId();
        frame.LoadPage();
      }
      return static_cast<int>(RunLogged(&frame));
    }
    case CommandWindow::kDisclaimer: {
      DiscalimerFrame frame;
      const std::wstring title = Text(L"IDR_TEXT_TITLE_SETTING_DISCALIMER");
      if (!frame.Create(main, title.c_str(), kDialogStyle, 0, 0, 0, 580 * scale / 100,
                        430 * scale / 100))
        return 0;
      frame.paint_manager()->SetDPI(dpi);
      frame.CenterWindow();
      return static_cast<int>(RunLogged(&frame));
    }
    case CommandWindow::kAbout: {
      AboutVKFrame frame(pm_, about_target_);
      const std::wstring title = Text(L"IDR_TEXT_TITLE_SETTING_ABOUT");
      if (!frame.Create(main, title.c_str(), kDialogStyle, 0, 0, 0, 310 * scale / 100,
                        410 * scale / 100))
        return 0;
      frame.paint_manager()->SetDPI(dpi);
      frame.CenterWindow();
      return static_cast<int>(RunLogged(&frame));
    }
    case CommandWindow::kCustomerService: {
      CustomerServiceFrame frame;
      if (!frame.Prepare(main, dpi))
        return 0;
      return static_cast<int>(RunLogged(&frame));
    }
    case CommandWindow::kOpenAccount: {
      OpenAccountFrame frame;
      if (!frame.Prepare(main, dpi))
        return 0;
      return static_cast<int>(RunLogged(&frame));
    }
    case CommandWindow::kLogin:
    case CommandWindow::kSystemSetting:
      return 0;
  }
  return 0;
}

int FrameCommandServices::AskOkCancel(const std::wstring& title, const std::wstring& body) {
  if (!frame_services_)
    return 1;
  const int answer = frame_services_->ShowMsgBox(MainWindow(), title, L"", body, kMsgBoxOkCancel,
                                                 kMsgBoxIconWarning);
  return answer == 0 ? 0 : 1;
}

void FrameCommandServices::ShowNotice(const std::wstring& title, const std::wstring& body) {
  if (frame_services_)
    frame_services_->ShowMsgBox(MainWindow(), title, L"", body, kMsgBoxOk, kMsgBoxIconWarning);
}

void FrameCommandServices::ReportNoUnreadMessages() {
  MsgCenter::GetInstance()->OnUnReadMsgUpdated(0, std::wstring());
}

UINT FrameCommandServices::RunFrameModal(duilib_base::FrameBase* frame) {
  return frame->ShowModal();
}

UINT FrameCommandServices::RunLogged(duilib_base::FrameBase* frame) {
  RECT rc{};
  ::GetWindowRect(frame->GetHWND(), &rc);
  // Scripted runs find the window where this line puts it.
  fw::log::LogInfoForce(L"[MainPanel] %s modal, screen rect[%d,%d,%d,%d]",
                        frame->GetWindowClassName(), rc.left, rc.top, rc.right, rc.bottom);
  const std::wstring name = frame->GetWindowClassName();
  const UINT result = RunFrameModal(frame);
  fw::log::LogInfoForce(L"[MainPanel] %s closed with %u", name.c_str(), result);
  return result;
}

// The settings window over the main window at its DPI, 500 x 318, modal;
// its cache flags are kept for SettingsCacheFlags.
int FrameCommandServices::RunSystemSetting() {
  clear_browser_ = false;
  clear_data_ = false;
  if (!frame_services_)
    return 0;
  const int scale = pm_ ? pm_->GetScale() : 100;
  SystemSettingFrame frame(frame_services_);
  frame.set_program_path(sysapi::ExecutablePath());
  const std::wstring title = Text(L"IDR_TEXT_TITLE_SETTING_SYSTEMSET");
  if (!frame.Create(MainWindow(), title.c_str(),
                    WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME,
                    0, 0, 0, 500 * scale / 100, 318 * scale / 100)) {
    fw::log::LogError("[MainPanel] the system settings window cannot be created");
    return 0;
  }
  frame.GetPaintManager()->SetDPI(96 * scale / 100);
  frame.CenterWindow();
  const UINT result = RunSettingsModal(&frame);
  clear_browser_ = frame.clear_browser_cache();
  clear_data_ = frame.clear_data_cache();
  if (::IsWindow(frame.GetHWND()))
    ::DestroyWindow(frame.GetHWND());
  return static_cast<int>(result);
}

UINT FrameCommandServices::RunSettingsModal(SystemSettingFrame* frame) {
  return frame->ShowModal();
}

void FrameCommandServices::SettingsCacheFlags(bool* clear_browser, bool* clear_data) {
  if (clear_browser)
    *clear_browser = clear_browser_;
  if (clear_data)
    *clear_data = clear_data_;
}

void FrameCommandServices::DeleteUserCacheFile() {
  if (frame_services_)
    frame_services_->DeleteUserCacheFile();
}

void FrameCommandServices::UpdateUserLoginType(int login_type) {
  // The user store keeps the current user's entry; it is written back.
  fw::log::LogInfo("[MainPanel] login type %d: the user store is written back", login_type);
  if (frame_services_)
    frame_services_->SaveUserData();
}

void FrameCommandServices::PostMainClose(int lparam) {
  if (HWND hwnd = MainWindow())
    ::PostMessageW(hwnd, WM_CLOSE, 0, static_cast<LPARAM>(lparam));
}

void FrameCommandServices::PostMainMessage(unsigned message) {
  if (HWND hwnd = MainWindow())
    ::PostMessageW(hwnd, message, 0, 0);
}

bool FrameCommandServices::Relaunch(bool clear_browser, bool clear_data) {
  if (!frame_services_)
    return false;
  if (frame_services_->RelaunchApp(clear_browser, clear_data))
    return true;
  if (clear_browser || clear_data) {
    // The caches are cleared only by a restart, which did not happen.
    fw::log::LogError("[MainPanel] the restart failed: the caches stay as they are");
  } else {
    // A restart to sign in anew: the second login window does it in place.
    frame_services_->ShowReLoginWindow(MainWindow(), Text(L"IDR_TEXT_TITLE_LOGIN"));
  }
  return false;
}

void FrameCommandServices::OpenBrowser(const std::wstring& url) {
  OpenInBrowser(url);
}

void FrameCommandServices::ShowPopWeb(const std::wstring& url, const std::wstring& caption) {
  // The main panel's web pop-up, through the page handler of the main panel.
  ShowInMainPopWeb(caption, url);
}

namespace {

// The simulated-trading client of the installation and its process name.
constexpr wchar_t kTradingClientName[] = L"HalcyxClient";
constexpr DWORD kNoProcess = 2147483647;

}  // namespace

bool FrameCommandServices::TradingClientRunning() {
  return miscutil::FindProcessByName(kTradingClientName) != kNoProcess;
}

void FrameCommandServices::BringTradingClientForward() {
  const DWORD pid = miscutil::FindProcessByName(kTradingClientName);
  if (pid == kNoProcess)
    return;
  const int windows = miscutil::FindRunningInstanceWindow(pid);
  fw::log::LogInfo(L"[MainPanel] the running trading client %u: %d windows brought forward.", pid,
                   windows);
}

void FrameCommandServices::StartTradingClient() {
  const std::string install = sysapi::NativePath(miscutil::GetModuleDir());
  const std::string program = sysapi::JoinPath(install, "trade/HalcyxClient");
  if (::access(program.c_str(), X_OK) != 0) {
    // The trading client comes with its own installation, not with ours.
    fw::NotAvailableNotice("the simulated-trading client");
    return;
  }
  sysapi::SpawnOptions options;
  options.working_dir = sysapi::JoinPath(install, "trade");
  options.detached = true;
  int error = 0;
  if (!sysapi::SpawnProcess({program}, options, nullptr, &error))
    fw::log::LogError(L"[MainPanel] the trading client could not be started: %d", error);
}

void FrameCommandServices::RequestSimTradeAccount() {
  DataWapi::GetInstance()->GetSimulatedTradeUserInfo();
  data_center::GlobalDataMgr::GetInstance()->PostSimTradeUserInfoTimeout();
}

std::wstring FrameCommandServices::Text(const std::wstring& key) {
  return DuiLib::CResourceManager::GetInstance()->GetText(key.c_str()).str();
}

std::wstring FrameCommandServices::Token() {
  return GetWebUser().token;
}

std::vector<std::wstring> FrameCommandServices::ServiceDomains() {
  return mainpanel::ServiceDomains();
}

void RegisterWithMainFrame() {
  // The seasonality charts show their month pop-up in the sector tools' frame.
  app_controls::SetSeasonalFloatingFrameFactory(&MarketSeasonalFloatingFrame::Make);
  // The panels that embed a detail page build it through the program's maker.
  duilib_base::SetEmbeddedDetailMaker(EmbeddedDetailPages());
  app_main_frame::SetMainPanelFactory([](FrameServices* frame_services, DuiLib::CPaintManagerUI* pm,
                                         DuiLib::CContainerUI* root,
                                         DuiLib::CNotifyPump* pump) -> IMainPanelHandle* {
    return CreateMainPanel(pm, root, pump,
                           std::make_unique<FrameCommandServices>(frame_services, pm));
  });
}

// ---- Quote lines ----

HqLine FrameCommandServices::HqLineBridge::CurrentHqLine() {
  return services_ ? services_->CurrentHqLine() : HqLine{L"Auto", L"自动选择"};
}

void FrameCommandServices::HqLineBridge::SetCurrentHqLine(const HqLine& line) {
  if (services_)
    services_->SetCurrentHqLine(line);
}

void FrameCommandServices::HqLineBridge::SwitchHqServer(const std::wstring& key) {
  if (services_)
    services_->SwitchHqServer(key);
}

int64_t FrameCommandServices::HqLineBridge::RequestHqServerList() {
  return services_ ? services_->RequestHqServerList() : 0;
}

void FrameCommandServices::SwitchUsagePage(int kind, int page_id) {
  if (frame_services_)
    frame_services_->SwitchUsagePage(kind, page_id);
}

bool FrameCommandServices::ReportUsageEvent(const std::string& event_text) {
  DataWapi::GetInstance()->BuriedPoint(event_text);
  return true;
}

}  // namespace mainpanel
