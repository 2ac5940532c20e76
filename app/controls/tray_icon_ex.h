// CTrayIconEx: the state of the program's icon in the notification area,
// over desktop::Shell_NotifyIcon. The main window owns one, fills its
// record when it creates its window and adds, blinks and removes the icon
// through it; it reads and writes the fields directly.
//
// The destructor takes the icon out of the notification area (NIM_DELETE,
// also when it was never added: that call fails quietly) and puts the
// fields back to their defaults, so a second destruction or a reuse starts
// afresh.
//
// UI thread only.
#ifndef APP_CONTROLS_TRAY_ICON_EX_H_
#define APP_CONTROLS_TRAY_ICON_EX_H_

#include <string>

#include "platform/desktop/tray_icon.h"

class CTrayIconEx {
 public:
  // The callback message until the owner sets its own.
  static constexpr UINT kDefaultCallbackMessage = WM_USER + 1;

  CTrayIconEx() = default;
  virtual ~CTrayIconEx();
  CTrayIconEx(const CTrayIconEx&) = delete;
  CTrayIconEx& operator=(const CTrayIconEx&) = delete;

  // NIM_ADD with the record; the added flag tells whether it took.
  bool Add();
  // NIM_MODIFY with |data| (the record with the fields to change); sends
  // nothing while the icon is not added.
  bool Modify(const desktop::NotifyIconData& data);
  // The blink state: while set the icon is shown without its picture.
  // Sends the icon field only, and only while the icon is added.
  bool SetBlink(bool blinked_out);
  // NIM_DELETE when the icon was added; the added flag is cleared.
  void Remove();

  // Set after NIM_ADD took; NIM_MODIFY is sent only while it is set.
  bool icon_added = false;
  // Toggled by the owner's blink timer: while set the icon has no picture.
  bool blink_state = false;
  // The message the notification area sends to the owner's window.
  UINT callback_message = kDefaultCallbackMessage;
  // The picture shown when not blinked out (encoded bytes).
  std::string icon;
  // The record passed to Shell_NotifyIcon (owner window, icon id, flags,
  // callback message, picture, tip of at most 128 characters).
  desktop::NotifyIconData notify_data;
};

#endif  // APP_CONTROLS_TRAY_ICON_EX_H_
