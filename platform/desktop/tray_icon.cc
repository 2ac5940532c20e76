#include "platform/desktop/tray_icon.h"

namespace desktop {

namespace {

std::unique_ptr<TrayBackend>& Backend() {
  static std::unique_ptr<TrayBackend> backend = std::make_unique<FakeTrayBackend>();
  return backend;
}

void Apply(const NotifyIconData& data, TrayIconState* state) {
  if (data.uFlags & NIF_MESSAGE)
    state->callback_message = data.uCallbackMessage;
  if (data.uFlags & NIF_ICON) {
    state->icon = data.icon;
    state->blank = data.icon.empty();
  }
  if (data.uFlags & NIF_TIP)
    state->tip = data.szTip.substr(0, kMaxTipChars);
}

}  // namespace

bool FakeTrayBackend::Add(const NotifyIconData& data) {
  ++add_calls_;
  auto key = std::make_pair(data.hWnd, data.uID);
  if (icons_.count(key))
    return false;
  Apply(data, &icons_[key]);
  return true;
}

bool FakeTrayBackend::Modify(const NotifyIconData& data) {
  ++modify_calls_;
  auto it = icons_.find(std::make_pair(data.hWnd, data.uID));
  if (it == icons_.end())
    return false;
  Apply(data, &it->second);
  return true;
}

bool FakeTrayBackend::Delete(const NotifyIconData& data) {
  ++delete_calls_;
  return icons_.erase(std::make_pair(data.hWnd, data.uID)) > 0;
}

bool Shell_NotifyIcon(DWORD message, const NotifyIconData* data) {
  if (!data)
    return false;
  switch (message) {
    case NIM_ADD:
      return Backend()->Add(*data);
    case NIM_MODIFY:
      return Backend()->Modify(*data);
    case NIM_DELETE:
      return Backend()->Delete(*data);
    default:
      return false;
  }
}

TrayBackend* GetTrayBackend() {
  return Backend().get();
}

void SetTrayBackend(std::unique_ptr<TrayBackend> backend) {
  Backend() = backend ? std::move(backend) : std::make_unique<FakeTrayBackend>();
}

size_t TrayIconCount() {
  return Backend()->Count();
}

bool InstallGtkTray() {
  std::unique_ptr<TrayBackend> gtk = MakeGtkTrayBackend();
  if (!gtk)
    return false;
  SetTrayBackend(std::move(gtk));
  return true;
}

}  // namespace desktop
