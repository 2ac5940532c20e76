/*
 * Shows a modal notice in the corner of the screen and passes its buttons on to two callbacks.
 * ShowNotice has Prepare create, fill and place the window, then runs it. The restart buttons only
 * call the callbacks and do not close the notice themselves.
 */
#include "app/browser/remote_login_frame.h"

#include "base/log.h"
#include "platform/sysapi/encoding.h"

std::wstring RemoteLoginFrame::TimeText(std::time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  char text[32] = {};
  // The full-width colon, as the notice has always shown it.
  std::strftime(text, sizeof(text), "%H\xEF\xBC\x9A%M", &local);
  // The colon is three bytes in UTF-8, so the text is built as bytes and then converted.
  return sysapi::Utf8ToWide(text);
}

bool RemoteLoginFrame::Prepare(HWND owner, const std::wstring& phone, std::time_t now) {
  // Above the other windows: the window system keeps a top-most window
  // above, which a place in the z-order alone does not ask for.
  if (!Create(owner, _T("OfflineNotice"), WS_OVERLAPPEDWINDOW, WS_EX_NOACTIVATE | WS_EX_TOPMOST))
    return false;
  ephoneLabel = m_pm.FindControl(L"ephoneLabel");
  offineTimeLabel = m_pm.FindControl(L"offineTimeLabel");
  // The labels are filled together or not at all.
  if (ephoneLabel && offineTimeLabel) {
    ephoneLabel->SetText(phone.c_str());
    offineTimeLabel->SetText(TimeText(now).c_str());
  }
  MONITORINFO info{};
  // GetMonitorInfoW needs the structure's size set beforehand.
  info.cbSize = sizeof(info);
  ::GetMonitorInfoW(::MonitorFromWindow(nullptr, MONITOR_DEFAULTTOPRIMARY), &info);
  // With a work area of 1920 by 1040, the left edge is 1920 - 388 = 1532 and the top is 1040 - 272
  // = 768. The window ends at 1006, 34 pixels above the bottom.
  const RECT& work = info.rcWork;
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, work.right - kWidth, work.bottom - kBottomGap, kWidth,
                 kHeight, SWP_NOREDRAW);
  RECT rc{};
  ::GetWindowRect(m_hWnd, &rc);
  fw::log::LogInfoForce(L"[RemoteLoginFrame] shown, screen rect[%d,%d,%d,%d]", rc.left, rc.top,
                        rc.right, rc.bottom);
  return true;
}

UINT RemoteLoginFrame::ShowNotice(HWND owner, const std::wstring& phone) {
  if (!Prepare(owner, phone, std::time(nullptr)))
    return 0;
  return ShowModal();
}

void RemoteLoginFrame::ForgetPasswordAndRelaunch() {
  // Runs before the restart, so that the next start can find the mark.
  if (actions_.forget_password)
    actions_.forget_password();
  RelaunchOnly();
}

void RemoteLoginFrame::RelaunchOnly() {
  // An unset callback counts as a failed restart.
  if (!actions_.relaunch || !actions_.relaunch())
    fw::log::LogError("[RemoteLoginFrame] the program could not be restarted");
}

void RemoteLoginFrame::OnClick(DuiLib::TNotifyUI& msg) {
  const std::wstring name = msg.pSender ? std::wstring(msg.pSender->GetName().str()) : L"";
  if (name == L"closebtn" || name == L"confirmbtn")
    CloseWithResult<1>(msg);
  else if (name == L"forgetpwdbtn")
    ForgetPasswordAndRelaunch();
  else if (name == L"reloginbtn")
    RelaunchOnly();
}
