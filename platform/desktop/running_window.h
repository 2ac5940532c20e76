// The windows of another running program: brought to the front by the
// program's process id, as the shell does for a program that is already
// running instead of starting it a second time.
//
// X11 only (the program's display, $DISPLAY). Any thread: each call opens
// its own connection to the display.
#ifndef PLATFORM_DESKTOP_RUNNING_WINDOW_H_
#define PLATFORM_DESKTOP_RUNNING_WINDOW_H_

#include "platform/sysapi/win_types.h"

namespace miscutil {

// Every top-level window of the process |pid| (its _NET_WM_PID) is shown,
// restored when minimised and asked to become the active window (the
// window manager's _NET_ACTIVE_WINDOW request). The windows are those the
// window manager lists (_NET_CLIENT_LIST), or without a window manager the
// root window's children. Returns the number of windows found; 0 when
// there is no display or the process has no window.
int FindRunningInstanceWindow(DWORD pid);

}  // namespace miscutil

#endif  // PLATFORM_DESKTOP_RUNNING_WINDOW_H_
