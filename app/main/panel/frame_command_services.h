// FrameCommandServices: the main panel's command services bound to the main
// window: its services object (user cache file, restart), its window (the
// posted close and messages), the system settings window, the default
// browser, the skin texts and the signed-in user's token. The account
// windows (log-out, account manager, WeChat binding, user info, points),
// the feedback page, the disclaimer and the About box run modally over the
// main window; a window that cannot be made answers 0, as one closed
// without confirming.
//
// RegisterWithMainFrame gives the main window module the factory that
// builds the real main panel with these services; the program calls it
// once before the main window is created.
//
// Threads: UI thread only. Ownership: the main panel owns its
// FrameCommandServices; the frame services and the paint manager are not
// owned and outlive it.
#ifndef APP_MAIN_PANEL_FRAME_COMMAND_SERVICES_H_
#define APP_MAIN_PANEL_FRAME_COMMAND_SERVICES_H_

#include <string>
#include <vector>

#include "app/browser/hq_line_switch_frame.h"
#include "app/duilib_base/frame_base.h"
#include "app/duilib_base/frame_services.h"
#include "app/main/panel/panel_commands.h"

class SystemSettingFrame;

namespace mainpanel {

class FrameCommandServices : public ICommandServices {
 public:
  FrameCommandServices(FrameServices* frame_services, DuiLib::CPaintManagerUI* pm);
  ~FrameCommandServices() override = default;

  int RunModal(CommandWindow window) override;
  // After kManagerAccount: whether its page logged the user out.
  bool AccountChanged() override { return account_changed_; }
  // The main panel's virtual-window name, which the About box's hidden
  // test entry is sent to.
  void SetAboutTarget(const std::wstring& panel_name) override { about_target_ = panel_name; }
  // MsgCenter::OnUnReadMsgUpdated (0, empty text).
  void ReportNoUnreadMessages() override;
  // The frame services' message box over the main window.
  int AskOkCancel(const std::wstring& title, const std::wstring& body) override;
  void ShowNotice(const std::wstring& title, const std::wstring& body) override;
  void SettingsCacheFlags(bool* clear_browser, bool* clear_data) override;
  void DeleteUserCacheFile() override;
  void UpdateUserLoginType(int login_type) override;
  void PostMainClose(int lparam) override;
  void PostMainMessage(unsigned message) override;
  // The restart; when the restarter cannot be started a restart that only
  // signs in anew opens the second login window, one that clears caches is
  // logged as failed (false in both cases).
  bool Relaunch(bool clear_browser, bool clear_data) override;
  void OpenBrowser(const std::wstring& url) override;
  void ShowPopWeb(const std::wstring& url, const std::wstring& caption) override;
  std::wstring Text(const std::wstring& key) override;
  std::wstring Token() override;
  std::vector<std::wstring> ServiceDomains() override;
  bool ReportUsageEvent(const std::string& event_text) override;
  void SwitchUsagePage(int kind, int page_id) override;
  IHqLineServices* HqLineServices() override { return &hq_lines_; }
  // The trading client by its process name; its windows through
  // miscutil::FindRunningInstanceWindow; an installation without it says
  // the client is not available.
  bool TradingClientRunning() override;
  void BringTradingClientForward() override;
  void StartTradingClient() override;
  // DataWapi::GetSimulatedTradeUserInfo with
  // GlobalDataMgr::PostSimTradeUserInfoTimeout.
  void RequestSimTradeAccount() override;

 protected:
  // Shows the created settings window modally and returns its result.
  // Tests drive the window here instead of a modal loop.
  virtual UINT RunSettingsModal(SystemSettingFrame* frame);
  // Shows an account or settings window modally; tests answer it here.
  virtual UINT RunFrameModal(duilib_base::FrameBase* frame);

 private:
  HWND MainWindow() const;
  int RunSystemSetting();
  int RunAccountWindow(CommandWindow window);
  // RunFrameModal between the lines that say where the window is and how
  // it closed.
  UINT RunLogged(duilib_base::FrameBase* frame);

  FrameServices* frame_services_;  // not owned
  DuiLib::CPaintManagerUI* pm_;    // not owned; the main window's
  bool clear_browser_ = false;
  bool clear_data_ = false;
  bool account_changed_ = false;
  std::wstring about_target_;

  // The quote lines of the frame's services.
  class HqLineBridge : public IHqLineServices {
   public:
    explicit HqLineBridge(FrameServices* services) : services_(services) {}
    HqLine CurrentHqLine() override;
    void SetCurrentHqLine(const HqLine& line) override;
    void SwitchHqServer(const std::wstring& key) override;
    int64_t RequestHqServerList() override;

   private:
    FrameServices* services_;  // not owned; may be null
  };
  HqLineBridge hq_lines_{frame_services_};
};

// Sets the main window's panel factory to build the main panel with a
// FrameCommandServices bound to that window (owned by the panel).
void RegisterWithMainFrame();

}  // namespace mainpanel

#endif  // APP_MAIN_PANEL_FRAME_COMMAND_SERVICES_H_
