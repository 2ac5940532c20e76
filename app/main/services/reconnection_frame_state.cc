#include "app/main/services/reconnection_frame_state.h"

void ReconnectionFrameState::HideAndReset() {
  if (!view_->HasWindow())
    return;
  view_->KillTimer(kCloseTimer);
  view_->KillTimer(kCountdownTimer);
  countdown_ = kCountdownStart;
  ready_ = true;
  dismissed_ = false;
  view_->ShowWindow(false);
}

void ReconnectionFrameState::OnClose() {
  HideAndReset();
  dismissed_ = true;
}

void ReconnectionFrameState::OnTimer(int id) {
  if (id == kCloseTimer) {
    view_->KillTimer(kCloseTimer);
    view_->KillTimer(kCountdownTimer);
    view_->ShowWindow(false);
    dismissed_ = true;
    return;
  }
  if (id != kCountdownTimer || countdown_ < 0)
    return;
  --countdown_;
  if (countdown_ >= 0)
    return;
  view_->KillTimer(kCountdownTimer);
  if (connected_)
    return;
  view_->ShowReconnecting(false);
  view_->SetLabelKey(L"IDR_TEXT_NET_RECONNECT_THREE_FAILED");
  view_->StartTimer(kCloseTimer, 9000);
}

void ReconnectionFrameState::OnConnected() {
  connected_ = true;
  HideAndReset();
}

void ReconnectionFrameState::OnDisconnected() {
  connected_ = false;
  if (dismissed_)
    return;
  view_->ShowWindow(true);
  if (!ready_)
    return;
  ready_ = false;
  countdown_ = kCountdownStart;
  view_->StartTimer(kCountdownTimer, 1000);
  view_->SetLabelKey(L"IDR_TEXT_NET_RECONNECTING_TIP");
  view_->ShowReconnecting(true);
}
