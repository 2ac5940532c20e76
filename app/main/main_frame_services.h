#ifndef APP_MAIN_MAIN_FRAME_SERVICES_H_
#define APP_MAIN_MAIN_FRAME_SERVICES_H_

// BackboneFrameServices: what the main window needs of its neighbours, bound
// to the backbone: the first custom message brings up the data-center
// adapter (with the web API's download task as the data-file downloader)
// and the quote connection through the quote-server manager (app/login), the
// login state goes out on LoginStateSignal, the login state and the user
// data are the local user store's (UserDataMgr). Autostart state and the main panel come from the
// desktop services of the window module.
//
// The client-version query is the last step of the window's first init;
// the services log it and then the ready lines: the tray icon as the tray
// backend holds it and "[MainFrame] ready" with the window's placement.
//
// Threads: UI thread only. Ownership: App::Run keeps the object alive for
// the whole life of the main window.

#include <memory>
#include <string>

#include "app/main/frame/main_frame_entry.h"

namespace app {

class BackboneFrameServices : public app_main_frame::DesktopFrameServices {
 public:
  bool InitDataCenterAdapter() override;
  bool InitServerManager() override;
  int LoginState() override;
  void EmitLoginState(int state) override;
  void SaveUserData() override;
  void RequestClientVersion(const std::wstring& url) override;
  // Starts the restarter (miscutil::RelaunchApp) and ends this process so
  // that the restarter brings up a new one; false (logged) when it cannot
  // start, and the program keeps running.
  bool RelaunchApp(bool clear_browser_cache, bool clear_data_cache) override;
  // The user store deletes its file (custom.xml): a later start has no
  // remembered sign-in.
  void DeleteUserCacheFile() override;
  // The offline notice (RemoteLoginFrame) over |owner| with the user's
  // phone number; its restarts go through RelaunchApp, its forgot-password
  // restart marks the login window's page in the user store first.
  void ShowRemoteLoginNotice(HWND owner) override;
  // The page timing of the usage statistics.
  void BeginUsagePage() override;
  void EndUsagePage() override;
  void SwitchUsagePage(int kind, int page_id) override;
  // The keyboard wizard, its search bound to the market store's key-search
  // lists and its sign-in signal to LoginStateSignal.
  std::unique_ptr<IKeyboardSearchWindow> CreateKeyboardSearch(HWND owner) override;

  // The main window's push receivers with the message centre: pop-up
  // messages (kind 1), the unread state, remote logins and chat messages.
  void RegisterPushReceivers(MainFrame* frame) override;
  void UnregisterPushReceivers(MainFrame* frame) override;
  // The home advert's window over the main window and its exit-banner
  // request; the advert shows when the answer brings pictures to show.
  void StartHomeAdvert(HomeAdvertFrame* advert, HWND owner) override;
  // The exit banner the login windows kept in the user store.
  data_wapi_signal::GetBannerRsp ExitBannerRecord() override;
  // The second login window (switching user), modal on |owner|; the
  // result is the window's business (the user store holds the new user).
  void ShowReLoginWindow(HWND owner, const std::wstring& caption) override;
  // The shortcut manager: the main window takes ids 1 (boss key) and 21,
  // and the system-wide hot keys are registered for it.
  void RegisterShortcuts(HWND hwnd, MainFrame* frame) override;
  void UnregisterShortcuts(MainFrame* frame) override;

  // The quote line of the server manager: the one in use, kept, and the
  // switch to another (the manager reconnects and saves the choice).
  HqLine CurrentHqLine() override;
  void SetCurrentHqLine(const HqLine& line) override;
  void SwitchHqServer(const std::wstring& key) override;
  // The web API's quote-line group list (its answer goes to the line
  // switch pop-up).
  int64_t RequestHqServerList() override;
};

// Chooses the window backend of the UI thread before any window or message
// queue exists: the GTK windows and the GTK tray icon when a display is
// there, else (or with VSKA_HEADLESS set to anything but "0" or empty) the
// headless backend and the recording tray. Logs the choice; true when the
// GTK backend is in use.
bool InstallUiBackend();

}  // namespace app

#endif  // APP_MAIN_MAIN_FRAME_SERVICES_H_
