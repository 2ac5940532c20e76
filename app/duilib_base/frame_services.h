// FrameServices: what the main window and the settings window need of their
// neighbours (the local user store, the quote-server manager, the message
// centre, the shortcut manager, the web API client, the main panel, the
// usage statistics and the modal boxes). The program gives MainFrame an
// implementation bound to those modules (DesktopFrameServices shows the
// message boxes); tests give a recording one. The defaults here do nothing
// visible: settings kept in memory, no boxes (a box answers Cancel, the
// boss key hides without asking), no panel.
//
// Threads: UI thread only. Ownership: the caller of CreateMainFrame owns
// the services object; it outlives every window that uses it.
#ifndef APP_MAIN_FRAME_FRAME_SERVICES_H_
#define APP_MAIN_FRAME_FRAME_SERVICES_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/duikit/duilib.h"

class HomeAdvertFrame;
class MainFrame;

// The main panel's handler interface: the operations the main window calls.
class IMainPanelHandle {
 public:
  virtual ~IMainPanelHandle() = default;
  // 1: the window was resized (not minimised).
  virtual void ResizePageTagBar() {}
  // 2: a left button went up at |client_pt|.
  virtual void SwapDraggedPageTag(POINT client_pt) {}
  // 3: the message mark of the title bar.
  virtual void SetMessagePoint(bool show) {}
  // 6: a right click on the caption at |screen_pt|.
  virtual void OnCaptionRButtonDown(POINT screen_pt) {}
  // 7: whether the panel is in mode |value|.
  virtual bool IsModeValue(int value) { return false; }
  // 8: the online-service window is in front.
  virtual bool IsOnlineServiceForeground() { return false; }
  // 9: opens the online service.
  virtual void ShowOnlineService() {}
  // 10: the window's DPI scale changed.
  virtual void OnDpiChanged(int scale) {}
};

// The keyboard search window floating over the main window.
class IKeyboardSearchWindow {
 public:
  virtual ~IKeyboardSearchWindow() = default;
  virtual bool IsVisible() const = 0;
  // Places it topmost at |rc| (screen), prepares its input and shows it.
  virtual void ShowAt(const RECT& rc) = 0;
  virtual void Hide() = 0;
  virtual void PostChar(WPARAM ch) = 0;
  virtual void SetDpiScale(int scale) = 0;
};

// A quote-server line: key and display text.
using HqLine = std::pair<std::wstring, std::wstring>;

class FrameServices {
 public:
  virtual ~FrameServices() = default;

  // ---- Local user store ----
  virtual bool IsUserInStore() { return user_in_store_; }
  // closeapptype: 1 exit, 0 minimise to the tray (1 when not in the store).
  virtual int GetCloseAppType() { return user_in_store_ ? close_app_type_ : 1; }
  virtual void SetCloseAppType(int type) { close_app_type_ = type; }
  virtual int GetCloseTypeNoTip() { return close_type_no_tip_; }
  virtual void SetCloseTypeNoTip(int value) { close_type_no_tip_ = value; }
  virtual bool GetAutoLogin() { return auto_login_; }
  virtual void SetAutoLogin(bool on) { auto_login_ = on; }
  virtual void SaveUserData() {}
  virtual int LoginState() { return 0; }
  virtual void ReleaseAccountMutex() {}
  virtual void DeleteUserCacheFile() {}

  // ---- Start-up of the market side ----
  virtual bool InitDataCenterAdapter() { return true; }
  virtual bool InitServerManager() { return true; }
  virtual void EmitLoginState(int state) {}
  // The main panel built into |root| with |pump|; null when it cannot be
  // made. The panel is owned by the control tree.
  virtual IMainPanelHandle* CreateMainPanel(DuiLib::CPaintManagerUI* pm,
                                            DuiLib::CContainerUI* root,
                                            DuiLib::CNotifyPump* pump) {
    return nullptr;
  }
  virtual void RegisterPushReceivers(MainFrame* frame) {}
  virtual void UnregisterPushReceivers(MainFrame* frame) {}
  // Registers the system-wide hot keys for |hwnd| and the shortcut handler
  // of |frame| for ids 1 and 21.
  virtual void RegisterShortcuts(HWND hwnd, MainFrame* frame) {}
  virtual void UnregisterShortcuts(MainFrame* frame) {}
  virtual void SetChartPopupOwner(HWND hwnd) {}
  // Queues the client-version query on |url|.
  virtual void RequestClientVersion(const std::wstring& url) {}
  virtual std::unique_ptr<IKeyboardSearchWindow> CreateKeyboardSearch(HWND owner) {
    return nullptr;
  }
  // Ends the process at once (main panel failure).
  virtual void ExitProcess(int code);

  // ---- Windows of other modules ----
  // The modal message box (CMsgBoxWnd::ShowMsgBox): 0 when confirmed with
  // OK, 1 when cancelled, -1 when it could not be shown.
  virtual int ShowMsgBox(HWND owner,
                         const std::wstring& title,
                         const std::wstring& sub,
                         const std::wstring& body,
                         int ok_cancel,
                         int icon) {
    return 1;
  }
  // The close confirmation window; true when the user chose to exit.
  virtual bool AskCloseConfirm(HWND owner, bool owner_minimised) { return true; }
  // data\custom.ini [bosskey] noremindbosskey is set; the boss-key box
  // (true when confirmed).
  virtual bool BossKeyNoRemind() { return false; }
  virtual bool AskBossKey(HWND owner) { return true; }
  virtual void ShowReLoginWindow(HWND owner, const std::wstring& caption) {}
  // Shows the remote log-in notice; returns when it was dismissed.
  virtual void ShowRemoteLoginNotice(HWND owner) {}
  // The home advert at start: makes |advert|'s window over |owner| and asks
  // for the banners it shows (nothing by default).
  virtual void StartHomeAdvert(HomeAdvertFrame* advert, HWND owner) {}
  // Restarts the program (with the cache switches); false when it cannot
  // (no restarter), and the program keeps running.
  virtual bool RelaunchApp(bool clear_browser_cache, bool clear_data_cache) { return false; }
  virtual void SaveChartSettings() {}

  // ---- Usage statistics ----
  virtual void BeginUsagePage() {}
  virtual void EndUsagePage() {}
  // The main panel shows another page: (2, panel type) a feature page,
  // (1, 1/2/3) a stock, block or index tab, (0, 0) a page not tracked. The
  // timed use ends; a tracked page's use starts.
  virtual void SwitchUsagePage(int /*kind*/, int /*page_id*/) {}

  // ---- Settings ----
  virtual bool GetAutoStart() { return auto_start_; }
  virtual void SetAutoStart(bool on) { auto_start_ = on; }
  // Deletes the autostart entry and, when |on|, writes it for |program|.
  virtual void WriteAutoStartEntry(bool on, const std::string& program);
  virtual HqLine CurrentHqLine() { return current_line_; }
  virtual void SetCurrentHqLine(const HqLine& line) { current_line_ = line; }
  virtual void SwitchHqServer(const std::wstring& key) {}
  // Asks the web API for the quote lines; returns the request serial. The
  // answer comes back through SystemSettingFrame::OnHqServerListCallBack.
  virtual int64_t RequestHqServerList() { return ++last_serial_; }

 protected:
  bool user_in_store_ = false;
  int close_app_type_ = 1;
  int close_type_no_tip_ = 1;
  bool auto_login_ = false;
  bool auto_start_ = true;
  HqLine current_line_{L"Auto", L"自动选择"};
  int64_t last_serial_ = 0;
};

namespace app_main_frame {

// The hook through which the main panel module, which builds on this one,
// gives the main window its content without this module linking it: the
// factory builds the panel into |root| with |pump| for the window whose
// services are |services|, and returns null when it cannot. The panel is
// owned by the control tree.
using MainPanelFactory = std::function<IMainPanelHandle*(FrameServices* services,
                                                         DuiLib::CPaintManagerUI* pm,
                                                         DuiLib::CContainerUI* root,
                                                         DuiLib::CNotifyPump* pump)>;

// Sets (or, with an empty function, clears) the factory that
// DesktopFrameServices::CreateMainPanel uses; without one there is no main
// panel. Set it on the UI thread before the main window exists.
void SetMainPanelFactory(MainPanelFactory factory);
// The factory set, or an empty function.
const MainPanelFactory& GetMainPanelFactory();

}  // namespace app_main_frame

#endif  // APP_MAIN_FRAME_FRAME_SERVICES_H_
