// The Windows painting and window-region calls: invalidation and WM_PAINT
// with a DC, GetDC and SetWindowRgn, over the window layer's backend.
//
// Painting model: a backend that shows windows (the GTK backend) keeps a
// back buffer per top-level window (an image surface of its client size).
// InvalidateRect adds to the window's update region; when the UI thread
// next waits, WM_PAINT is sent and BeginPaint returns a DC over the back
// buffer clipped to the update region; EndPaint puts the painted part on
// the screen. Drawing therefore never flickers (double buffered) and
// uncovered parts are redrawn from the buffer without WM_PAINT.
//
// Windows the backend does not show (the headless backend's, other
// threads') get a working DC over a scratch surface of their client size
// and never a WM_PAINT, so drawing code does not fail and tests render on
// demand.
//
// Threads: any thread; a window is painted on its own thread.
#ifndef PLATFORM_GFX_PAINT_H_
#define PLATFORM_GFX_PAINT_H_

#include "platform/gfx/gdi.h"
#include "platform/winc/winc.h"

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
// False when |hwnd| has no back buffer (a window without a native one, as
// in a headless run): GetDC then gives a fresh surface that ReleaseDC
// throws away, and nothing drawn through it shows.
bool WindowHasBackBuffer(HWND hwnd);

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

#endif  // PLATFORM_GFX_PAINT_H_
