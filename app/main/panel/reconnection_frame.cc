/*
 * Gives ReconnectionFrameState a real window: clicks and timer messages go into the state object,
 * which drives the window back through the IReconnectionView methods. CreateFrame has to succeed
 * before the timers and placement have a window to act on, and InitWindow looks up the controls
 * that the display methods change.
 */
#include "app/main/panel/reconnection_frame.h"

#include "base/log.h"

ReconnectionFrame::~ReconnectionFrame() {
  if (GetHWND()) {
    ::KillTimer(GetHWND(), ReconnectionFrameState::kCloseTimer);
    ::KillTimer(GetHWND(), ReconnectionFrameState::kCountdownTimer);
  }
}

bool ReconnectionFrame::CreateFrame() {
  if (!Create(nullptr, _T("reconnection"), WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, kWidth, kHeight)) {
    fw::log::LogError(L"[ReconnectionFrame] 创建重连窗口失败");
    return false;
  }
  return true;
}

void ReconnectionFrame::InitWindow() {
  // A control that the layout lacks stays null, so the methods that use these pointers test them
  // first.
  label_ = m_pm.FindControl(_T("reconnect_countdown_label"));
  reconnect_panel_ = m_pm.FindControl(_T("reconnect_panel"));
  fail_panel_ = m_pm.FindControl(_T("connect_fail_panel"));
}

void ReconnectionFrame::Notify(DuiLib::TNotifyUI& msg) {
  // The close click ends here and is not passed on to NotifyPump, so the state object alone
  // decides what closing does.
  if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender && msg.pSender->GetName() == _T("closebtn")) {
    state_.OnClose();
    return;
  }
  NotifyPump(msg);
}

LRESULT ReconnectionFrame::HandleCustomMessage(UINT msg,
                                               WPARAM wparam,
                                               LPARAM lparam,
                                               BOOL& handled) {
  // Only the two timers of the state object are taken; other timer ids go on to the base class.
  if (msg == WM_TIMER && (wparam == ReconnectionFrameState::kCountdownTimer ||
                          wparam == ReconnectionFrameState::kCloseTimer)) {
    state_.OnTimer(static_cast<int>(wparam));
    handled = TRUE;
    return 0;
  }
  return FrameBase::HandleCustomMessage(msg, wparam, lparam, handled);
}

void ReconnectionFrame::PlaceAt(POINT corner) {
  // With the corner at (1000, 800) the window's top left lands at (814, 678). The flags keep the
  // z-order and the focus as they are.
  if (GetHWND())
    ::SetWindowPos(GetHWND(), nullptr, corner.x - kWidth, corner.y - kHeight, kWidth, kHeight,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

void ReconnectionFrame::StartTimer(int id, int interval_ms) {
  ::SetTimer(GetHWND(), id, interval_ms, nullptr);
}

void ReconnectionFrame::KillTimer(int id) {
  ::KillTimer(GetHWND(), id);
}

void ReconnectionFrame::ShowWindow(bool show) {
  if (GetHWND())
    ::ShowWindow(GetHWND(), show ? SW_SHOWNOACTIVATE : SW_HIDE);
}

void ReconnectionFrame::SetLabelKey(const std::wstring& key) {
  if (!label_)
    return;
  DuiLib::CDuiString text = DuiLib::CResourceManager::GetInstance()->GetText(key.c_str());
  // A key without a resource text is shown as it stands, so the label is not left blank.
  label_->SetText(text.IsEmpty() ? key.c_str() : text.GetData());
}

void ReconnectionFrame::ShowReconnecting(bool reconnecting) {
  if (reconnect_panel_)
    reconnect_panel_->SetVisible(reconnecting);
  if (fail_panel_)
    fail_panel_->SetVisible(!reconnecting);
}
