#include "app/main/frame/tray_windows.h"

#include "app/main/frame/main_frame.h"

TrayIconMenuWnd::TrayIconMenuWnd(HWND main_wnd, int x, int y, bool flashing)
    : main_wnd_(main_wnd), at_{x, y}, flashing_(flashing) {}

void TrayIconMenuWnd::ShowMenu() {
  SIZE size = m_pm.GetInitSize();
  int cx = size.cx > 0 ? size.cx : 120;
  int cy = size.cy > 0 ? size.cy : 72;
  ::SetWindowPos(GetHWND(), HWND_TOPMOST, at_.x, at_.y - cy, cx, cy, SWP_NOACTIVATE);
}

void TrayIconMenuWnd::OnFinalMessage(HWND hWnd) {
  duilib_base::FrameBase::OnFinalMessage(hWnd);
  delete this;
}

void TrayIconMenuWnd::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender) {
    DuiLib::CDuiString name = msg.pSender->GetName();
    if (name == _T("tray_menu_open")) {
      ::PostMessageW(main_wnd_, kMsgBringToFront, 0, 0);
      Close(2);
      return;
    }
    if (name == _T("tray_menu_exit")) {
      ::PostMessageW(main_wnd_, WM_CLOSE, 0, kCloseByProgram);
      Close(2);
      return;
    }
  }
  duilib_base::FrameBase::Notify(msg);
}

LRESULT TrayIconMenuWnd::HandleCustomMessage(UINT uMsg,
                                             WPARAM wParam,
                                             LPARAM lParam,
                                             BOOL& bHandled) {
  // The menu goes away when it loses the activation.
  if (uMsg == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE)
    Close(2);
  bHandled = FALSE;
  return 0;
}
