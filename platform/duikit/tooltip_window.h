// The kit-drawn tool-tip window: a pop-up tool window of the common
// controls' class name "tooltips_class32" that answers the tool-tip
// messages the program sends (add and update a tool, set the maximum tip
// width, show and hide the tip) and draws the tip itself: the text on a
// dark rounded box below the cursor, kept on the cursor's monitor and
// broken into lines at the maximum width. It never takes the mouse
// (transparent to hit tests) or the focus.
//
// UI thread: the window and its tools belong to the thread that made it.
// RegisterToolTipClass runs once before the first CreateWindowEx of the
// class (repeating it does nothing).
#ifndef PLATFORM_DUIKIT_TOOLTIP_WINDOW_H_
#define PLATFORM_DUIKIT_TOOLTIP_WINDOW_H_

#include "platform/duikit/ui_defs.h"

inline constexpr wchar_t TOOLTIPS_CLASSW[] = L"tooltips_class32";

// One tool: the window and id that name it, its rectangle and its text.
struct TOOLINFOW {
  UINT cbSize;
  UINT uFlags;
  HWND hwnd;
  UINT_PTR uId;
  RECT rect;
  HINSTANCE hinst;
  LPWSTR lpszText;
  LPARAM lParam;
  void* lpReserved;
};

constexpr UINT TTF_IDISHWND = 0x0001;
constexpr UINT TTF_CENTERTIP = 0x0002;
constexpr UINT TTF_SUBCLASS = 0x0010;
constexpr UINT TTF_TRACK = 0x0020;
constexpr UINT TTF_ABSOLUTE = 0x0080;
constexpr DWORD TTS_ALWAYSTIP = 0x01;
constexpr DWORD TTS_NOPREFIX = 0x02;

constexpr UINT TTM_ACTIVATE = WM_USER + 1;
constexpr UINT TTM_TRACKACTIVATE = WM_USER + 17;   // wParam show, lParam TOOLINFOW*.
constexpr UINT TTM_TRACKPOSITION = WM_USER + 18;   // lParam MAKELPARAM(x, y) on the screen.
constexpr UINT TTM_SETMAXTIPWIDTH = WM_USER + 24;  // lParam width; returns the old one.
constexpr UINT TTM_ADDTOOLW = WM_USER + 50;
constexpr UINT TTM_DELTOOLW = WM_USER + 51;
constexpr UINT TTM_SETTOOLINFOW = WM_USER + 54;
// wParam: buffer size in characters; lParam: TOOLINFOW* whose lpszText
// receives the tool's text. Returns the text length.
constexpr UINT TTM_GETTEXTW = WM_USER + 56;
constexpr UINT TTM_UPDATETIPTEXTW = WM_USER + 57;

namespace DuiLib {

// Registers the window class TOOLTIPS_CLASSW; false when it cannot.
bool RegisterToolTipClass();

// Looks of the tip box.
constexpr COLORREF kToolTipBackColor = RGB(43, 46, 54);
constexpr COLORREF kToolTipBorderColor = RGB(92, 96, 106);
constexpr COLORREF kToolTipTextColor = RGB(230, 230, 230);

}  // namespace DuiLib

#endif  // PLATFORM_DUIKIT_TOOLTIP_WINDOW_H_
