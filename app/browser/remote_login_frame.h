// RemoteLoginFrame: the offline notice. The account was signed in on
// another machine, so this sign-in ends: the notice shows the account's
// phone number and the time, at the bottom right of the primary monitor's
// work area, top-most, modal. Its buttons close it (确定, ×), or restart
// the program, with the login window on its forgot-password page
// (ForgetPasswordAndRelaunch) or plainly (RelaunchOnly). Whatever the
// user chooses, the main window closes afterwards.
//
// Threads: UI thread only. Ownership: the caller owns the frame for one
// modal run.
#ifndef APP_BROWSER_REMOTE_LOGIN_FRAME_H_
#define APP_BROWSER_REMOTE_LOGIN_FRAME_H_

#include <ctime>
#include <functional>
#include <string>

#include "app/duilib_base/frame_base.h"

class RemoteLoginFrame : public duilib_base::FrameBase {
 public:
  static constexpr int kWidth = 388;
  static constexpr int kHeight = 238;
  static constexpr int kBottomGap = 272;

  struct Actions {
    // Marks the login window's forgot-password page for the next start.
    std::function<void()> forget_password;
    // Restarts the program; false when it cannot.
    std::function<bool()> relaunch;
  };

  explicit RemoteLoginFrame(Actions actions) : actions_(std::move(actions)) {}

  // The window over |owner| with |phone| and the time |now|, placed; false
  // without a window.
  bool Prepare(HWND owner, const std::wstring& phone, std::time_t now);
  // Prepare with the present time, then the modal run; its result.
  UINT ShowNotice(HWND owner, const std::wstring& phone);
  void ForgetPasswordAndRelaunch();
  void RelaunchOnly();
  // The local time as "%H：%M" (a full-width colon): "09：05".
  static std::wstring TimeText(std::time_t t);

  DuiLib::CPaintManagerUI* paint_manager() { return &m_pm; }
  LPCTSTR GetWindowClassName() const override { return _T("RemoteLoginFrame"); }

 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return _T("frame_layout/offline_notice_frame/offline_notice_frame.xml");
  }
  void OnClick(DuiLib::TNotifyUI& msg) override;

 private:
  Actions actions_;
  DuiLib::CControlUI* ephoneLabel = nullptr;      // owned by the control tree
  DuiLib::CControlUI* offineTimeLabel = nullptr;  // owned by the control tree
};

#endif  // APP_BROWSER_REMOTE_LOGIN_FRAME_H_
