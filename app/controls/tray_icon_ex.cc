/*
 * Keeps one notification-area icon in step with its flags: the shared record, or a changed copy of
 * it, goes to the shell, and icon_added decides whether Modify and Remove send anything.
 */
#include "app/controls/tray_icon_ex.h"

CTrayIconEx::~CTrayIconEx() {
  desktop::Shell_NotifyIcon(desktop::NIM_DELETE, &notify_data);
  icon_added = false;
  blink_state = false;
  callback_message = kDefaultCallbackMessage;
}

bool CTrayIconEx::Add() {
  notify_data.uCallbackMessage = callback_message;
  icon_added = desktop::Shell_NotifyIcon(desktop::NIM_ADD, &notify_data);
  return icon_added;
}

bool CTrayIconEx::Modify(const desktop::NotifyIconData& data) {
  if (!icon_added)
    return false;
  return desktop::Shell_NotifyIcon(desktop::NIM_MODIFY, &data);
}

bool CTrayIconEx::SetBlink(bool blinked_out) {
  blink_state = blinked_out;
  // Works on a copy, so the shared record keeps its own flags and picture.
  desktop::NotifyIconData data = notify_data;
  data.uFlags = desktop::NIF_ICON;
  data.icon = blinked_out ? std::string() : icon;
  return Modify(data);
}

void CTrayIconEx::Remove() {
  if (!icon_added)
    return;
  desktop::Shell_NotifyIcon(desktop::NIM_DELETE, &notify_data);
  icon_added = false;
}
