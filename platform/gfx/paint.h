// The Windows painting, cursor, window-region and mouse-tracking calls of
// the GTK backend: invalidation and WM_PAINT with a DC over the window's back
// buffer, GetDC, standard cursors, SetWindowRgn and TrackMouseEvent.
//
// Painting model: every top-level window with a GTK window keeps a back
// buffer (a Cairo image surface of its client size). InvalidateRect adds to
// the window's update region; when the UI thread next waits, WM_PAINT is
// sent and BeginPaint returns a DC over the back buffer clipped to the update
// region; EndPaint puts the painted part on the screen. Drawing therefore
// never flickers (double buffered) and uncovered parts are redrawn from the
// buffer without WM_PAINT.
//
// Threads: the UI thread (the one that installed the GTK backend) only.
// Windows without a GTK window (other threads, or another backend) still get
// a working DC over a scratch surface, so drawing code does not fail.
#ifndef PLATFORM_GFX_PAINT_H_
#define PLATFORM_GFX_PAINT_H_

#include <cairo.h>

#include "platform/gfx/gdi.h"
#include "platform/winc/winc.h"

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

// ---- Painting -----------------------------------------------------------------
// Null |rect|: the whole client area. |erase|: BeginPaint sends WM_ERASEBKGND
// first (the class background brush fills when the procedure returns 0).
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
// The bounding box of the update region; FALSE when it is empty.
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
// Sends WM_PAINT now when the update region is not empty.
BOOL UpdateWindow(HWND hwnd);
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
// A DC over the whole client area of the back buffer; what is drawn shows
// after ReleaseDC.
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);

constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_INTERNALPAINT = 0x0002;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_VALIDATE = 0x0008;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_ERASENOW = 0x0200;
constexpr UINT RDW_FRAME = 0x0400;

// ---- Window regions -----------------------------------------------------------
// Shapes the window (what shows and what takes the mouse) to |region| in
// window coordinates; null restores the rectangle. The window owns |region|
// from then on, as on Windows. Returns 0 on failure.
int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw);

// ---- Cursors -------------------------------------------------------------------
// Standard cursors: LoadCursorW(nullptr, IDC_ARROW) …; other cursors do not
// exist on this backend (null).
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
// window. TME_HOVER is not offered by this backend (FALSE).
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);

namespace winc::gtk {

// The back buffer of a top-level window (not owned), for screenshots and
// picture checks; null when the window has none.
cairo_surface_t* WindowBackBuffer(HWND hwnd);

}  // namespace winc::gtk

#endif  // PLATFORM_GFX_PAINT_H_
