/*
 * Places the tray menu at the cursor, turns its item clicks into ITrayMenuCommands calls, and
 * hides the new-message notice or passes its click to the owner. InitWindow() settles the menu's
 * size before ShowMenu() positions it. A known item, Escape or lost focus then posts WM_CLOSE, and
 * OnFinalMessage() frees the object.
 */
#include "app/main/frame/tray_windows.h"

#include "app/main/services/msg_center.h"

TrayIconMenuWnd::TrayIconMenuWnd(ITrayMenuCommands* commands, int x, int y, bool has_messages)
    : commands_(commands), at_{x, y}, has_messages_(has_messages) {}

void TrayIconMenuWnd::ShowMenu() {
  // Measured here because InitWindow() may have grown the menu: 160 high with the cursor at y 500
  // gives a top of 340.
  RECT rc{};
  ::GetWindowRect(GetHWND(), &rc);
  ::SetWindowPos(GetHWND(), HWND_TOPMOST, at_.x, at_.y - (rc.bottom - rc.top), 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE);
}

void TrayIconMenuWnd::InitWindow() {
  if (!has_messages_)
    return;
  auto* menu = static_cast<DuiLib::CContainerUI*>(m_pm.FindControl(_T("menu")));
  DuiLib::CControlUI* item = m_pm.FindControl(_T("menu_hidemsg"));
  // Fewer than two items would make the divisor below zero.
  if (!menu || !item || menu->GetCount() < 2)
    return;
  item->SetVisible(true);
  // One more item of the height the others have.
  const SIZE init = m_pm.GetInitSize();
  // The count includes the hidden item, which the skin's height does not: 5 items and 128 give 128
  // / 4 = 32, then 32 * 5 = 160.
  const int count = menu->GetCount();
  const int item_height = init.cy / (count - 1);
  ResizeClient(init.cx, item_height * count);
}

bool TrayIconMenuWnd::RunItem(const DuiLib::CDuiString& name) {
  if (name == _T("menu_show")) {
    commands_->TrayShowMainWindow();
  } else if (name == _T("menu_exit")) {
    commands_->TrayExitProgram();
  } else if (name == _T("menu_user_switch")) {
    commands_->TraySwitchUser();
  } else if (name == _T("menu_hidemsg")) {
    commands_->TrayHideMessages();
  } else if (name != _T("menu_setting")) {
    return false;
  }
  // The close is posted, so the menu outlives the click notification that is still running.
  // "menu_setting" gets here without a command.
  CloseMenu();
  return true;
}

void TrayIconMenuWnd::OnFinalMessage(HWND hWnd) {
  duilib_base::FrameBase::OnFinalMessage(hWnd);
  // Needs a menu created with new; no member may be touched after this.
  delete this;
}

void TrayIconMenuWnd::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_ITEMCLICK && msg.pSender) {
    RunItem(msg.pSender->GetName());
    return;
  }
  duilib_base::FrameBase::Notify(msg);
}

LRESULT TrayIconMenuWnd::HandleCustomMessage(UINT uMsg,
                                             WPARAM wParam,
                                             LPARAM lParam,
                                             BOOL& bHandled) {
  // Away from the menu, or Escape: closed without a command.
  if (uMsg == WM_KILLFOCUS || (uMsg == WM_KEYDOWN && wParam == VK_ESCAPE) ||
      (uMsg == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE))
    CloseMenu();
  // Left unhandled so that normal focus and key processing goes on.
  bHandled = FALSE;
  return 0;
}

// ---- NewMsgFrame ----

void NewMsgFrame::OnIgnore() {
  if (m_hWnd)
    ::ShowWindow(m_hWnd, SW_HIDE);
  MsgCenter::GetInstance()->OnUnReadMsgUpdated(0, std::wstring());
}

bool NewMsgFrame::IsCursorInside() const {
  POINT pt{0, 0};
  RECT rc{};
  if (!m_hWnd || !::GetCursorPos(&pt) || !::GetWindowRect(m_hWnd, &rc))
    return false;
  // The right and bottom edges count as outside: at x 300 and width 221, 520 is inside and 521 is
  // not.
  return ::PtInRect(&rc, pt) != FALSE;
}

void NewMsgFrame::OnClick(DuiLib::TNotifyUI& msg) {
  if (msg.pSender && msg.pSender->GetName() == _T("ignorebtn"))
    OnIgnore();
}

LRESULT NewMsgFrame::HandleCustomMessage(UINT msg, WPARAM wparam, LPARAM lparam, BOOL& handled) {
  if (msg == WM_LBUTTONUP) {
    // The casts keep the sign: without them -5 would read as 65531.
    POINT pt{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
    DuiLib::CControlUI* hit = m_pm.FindControl(pt);
    // The ignore button is left to OnClick(); otherwise ignoring would open the service too.
    if (!hit || hit->GetName() != _T("ignorebtn")) {
      ::ShowWindow(m_hWnd, SW_HIDE);
      if (owner_)
        ::PostMessageW(owner_, kOpenOnlineServiceMessage, 0, 0);
    }
  } else if (msg == WM_MOUSELEAVE) {
    ::ShowWindow(m_hWnd, SW_HIDE);
  }
  return FrameBase::HandleCustomMessage(msg, wparam, lparam, handled);
}
