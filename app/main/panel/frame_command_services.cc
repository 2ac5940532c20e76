#include "app/main/panel/frame_command_services.h"

#include <memory>

#include "app/browser/pop_web_frame.h"
#include "app/main/frame/system_setting_frame.h"
#include "app/main/panel/main_panel.h"
#include "app/main/panel/main_panel_entry.h"
#include "app/main/panel/panel_factory.h"
#include "app/main/panel/web_rules.h"
#include "app/webapi/data_wapi.h"
#include "base/log.h"
#include "platform/sysapi/paths.h"

namespace mainpanel {

namespace {

const wchar_t* WindowName(CommandWindow window) {
  switch (window) {
    case CommandWindow::kLogOut:
      return L"LogOutFrame";
    case CommandWindow::kManagerAccount:
      return L"ManagerAccountFrame";
    case CommandWindow::kWeChatBind:
      return L"WeChatBindFrame";
    case CommandWindow::kUserInfo:
      return L"UserInfoFrame";
    case CommandWindow::kFeedback:
      return L"FeedbackFrame";
    case CommandWindow::kPoints:
      return L"PointsFrame";
    case CommandWindow::kLogin:
      return L"LoginFrame";
    case CommandWindow::kDisclaimer:
      return L"DiscalimerFrame";
    case CommandWindow::kSystemSetting:
      return L"SystemSettingFrame";
    case CommandWindow::kAbout:
      return L"AboutVKFrame";
  }
  return L"";
}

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
  fw::log::LogWarning(L"[MainPanel] %s is not available in this build", WindowName(window));
  return 0;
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
  fw::log::LogWarning("[MainPanel] the local user store is not available; login type %d not stored",
                      login_type);
}

void FrameCommandServices::PostMainClose(int lparam) {
  if (HWND hwnd = MainWindow())
    ::PostMessageW(hwnd, WM_CLOSE, 0, static_cast<LPARAM>(lparam));
}

void FrameCommandServices::PostMainMessage(unsigned message) {
  if (HWND hwnd = MainWindow())
    ::PostMessageW(hwnd, message, 0, 0);
}

void FrameCommandServices::Relaunch(bool clear_browser, bool clear_data) {
  if (frame_services_)
    frame_services_->RelaunchApp(clear_browser, clear_data);
}

void FrameCommandServices::OpenBrowser(const std::wstring& url) {
  OpenInBrowser(url);
}

void FrameCommandServices::ShowPopWeb(const std::wstring& url, const std::wstring& caption) {
  // The main panel's web pop-up, through the page handler of the main panel.
  ShowInMainPopWeb(caption, url);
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
