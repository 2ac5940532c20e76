// The Windows cursor and mouse-tracking calls of the window layer: the
// standard cursors, SetCursor/GetCursor and TrackMouseEvent. A backend that
// shows windows (the GTK backend) takes them for its windows and on its UI
// thread (Backend::SetWindowCursor, WindowCursor, TrackMouse); elsewhere
// the cursor is a value that nothing shows, and no real mouse reaches a
// window, so tracking only checks its arguments.
//
// Threads: any thread.
#ifndef PLATFORM_WINC_CURSOR_H_
#define PLATFORM_WINC_CURSOR_H_

#include <cstdint>

#include "platform/winc/types.h"

// ---- Cursors -------------------------------------------------------------------
// Standard cursors: LoadCursorW(nullptr, IDC_ARROW) …; other cursors do not
// exist (null).
inline const LPCWSTR IDC_ARROW = reinterpret_cast<LPCWSTR>(32512);
inline const LPCWSTR IDC_IBEAM = reinterpret_cast<LPCWSTR>(32513);
inline const LPCWSTR IDC_WAIT = reinterpret_cast<LPCWSTR>(32514);
inline const LPCWSTR IDC_CROSS = reinterpret_cast<LPCWSTR>(32515);
inline const LPCWSTR IDC_UPARROW = reinterpret_cast<LPCWSTR>(32516);
inline const LPCWSTR IDC_SIZENWSE = reinterpret_cast<LPCWSTR>(32642);
inline const LPCWSTR IDC_SIZENESW = reinterpret_cast<LPCWSTR>(32643);
inline const LPCWSTR IDC_SIZEWE = reinterpret_cast<LPCWSTR>(32644);
inline const LPCWSTR IDC_SIZENS = reinterpret_cast<LPCWSTR>(32645);
inline const LPCWSTR IDC_SIZEALL = reinterpret_cast<LPCWSTR>(32646);
inline const LPCWSTR IDC_NO = reinterpret_cast<LPCWSTR>(32648);
inline const LPCWSTR IDC_HAND = reinterpret_cast<LPCWSTR>(32649);
inline const LPCWSTR IDC_APPSTARTING = reinterpret_cast<LPCWSTR>(32650);
inline const LPCWSTR IDC_HELP = reinterpret_cast<LPCWSTR>(32651);

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
inline HCURSOR LoadCursor(HINSTANCE instance, LPCWSTR name) {
  return LoadCursorW(instance, name);
}
// Shows |cursor| over the window under the mouse; returns the previous one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

// ---- Mouse tracking ---------------------------------------------------------------
struct TRACKMOUSEEVENT {
  DWORD cbSize;
  DWORD dwFlags;
  HWND hwndTrack;
  DWORD dwHoverTime;
};
using LPTRACKMOUSEEVENT = TRACKMOUSEEVENT*;
constexpr DWORD TME_HOVER = 0x00000001;
constexpr DWORD TME_LEAVE = 0x00000002;
constexpr DWORD TME_NONCLIENT = 0x00000010;
constexpr DWORD TME_QUERY = 0x40000000;
constexpr DWORD TME_CANCEL = 0x80000000;
constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;

// TME_LEAVE (with TME_NONCLIENT for the frame) posts one WM_MOUSELEAVE
// (WM_NCMOUSELEAVE) when the mouse leaves; at once when it is not over the
// window. A wrong cbSize, or a window that does not exist (except for
// TME_QUERY), gives FALSE.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);

namespace winc {

// True for the standard cursor numbers (IDC_ARROW 32512 … IDC_HELP 32651).
bool IsStandardCursorId(std::uintptr_t idc);

}  // namespace winc

#endif  // PLATFORM_WINC_CURSOR_H_
