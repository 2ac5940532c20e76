/*
 * Checks window handles and passes invalidation, painting and shaping on to the window backend,
 * which keeps the update state. BeginPaint and GetDC return the backend's DC, or one over a
 * scratch surface when the backend declines. EndPaint and ReleaseDC delete either kind the same
 * way and then notify the backend.
 */
#include "platform/gfx/paint.h"

#include <algorithm>
#include <vector>

#include <cairo.h>

#include "platform/gfx/surface.h"
#include "platform/winc/backend.h"

namespace {

winc::Backend& Backend() {
  return winc::GetBackend();
}

// A DC over a fresh surface of the client size of |hwnd|.
HDC ScratchDc(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  cairo_surface_t* s = cairo_image_surface_create(
      CAIRO_FORMAT_ARGB32, std::max<int>(r.right - r.left, 1), std::max<int>(r.bottom - r.top, 1));
  HDC dc = gfx::CreateDcForSurface(s);
  // The DC holds its own reference, so dropping this one leaves the surface to live exactly as
  // long as the DC.
  cairo_surface_destroy(s);
  return dc;
}

}  // namespace

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  if (!IsWindow(hwnd))
    return FALSE;
  Backend().InvalidateWindow(hwnd, rect, erase != FALSE);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  if (!IsWindow(hwnd))
    return FALSE;
  Backend().ValidateWindow(hwnd, rect);
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL) {
  RECT box{0, 0, 0, 0};
  const bool any = IsWindow(hwnd) && Backend().WindowUpdateRect(hwnd, &box);
  // |rect| may be null when only the answer matters; otherwise it is zeroed when there is nothing
  // to update.
  if (rect)
    *rect = any ? box : RECT{0, 0, 0, 0};
  return any ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hwnd) {
  if (!IsWindow(hwnd))
    return FALSE;
  Backend().PaintWindowNow(hwnd);
  return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
  if (!IsWindow(hwnd))
    return FALSE;
  std::vector<RECT> rects;
  if (region) {
    rects = gfx::RegionRects(region);
  } else if (rect) {
    rects.push_back(*rect);
  }
  // A region takes precedence over |rect|. One that yields no rectangles changes nothing, as only
  // two nulls mean the whole window.
  const bool whole = !region && !rect;
  // Invalidation wins when both flags are set.
  if (flags & RDW_INVALIDATE) {
    const bool erase = (flags & RDW_ERASE) != 0;
    if (whole)
      Backend().InvalidateWindow(hwnd, nullptr, erase);
    for (const RECT& r : rects)
      Backend().InvalidateWindow(hwnd, &r, erase);
  } else if (flags & RDW_VALIDATE) {
    if (whole)
      Backend().ValidateWindow(hwnd, nullptr);
    for (const RECT& r : rects)
      Backend().ValidateWindow(hwnd, &r);
  }
  // Runs last, so that the paint sees the update region as just changed.
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
    Backend().PaintWindowNow(hwnd);
  return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  if (!ps || !IsWindow(hwnd))
    return nullptr;
  *ps = PAINTSTRUCT{};
  if (Backend().BeginWindowPaint(hwnd, ps))
    return ps->hdc;
  ps->hdc = ScratchDc(hwnd);
  GetClientRect(hwnd, &ps->rcPaint);
  // Tells the caller that the background has not been erased.
  ps->fErase = TRUE;
  return ps->hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (!ps)
    return FALSE;
  // The DC goes before the backend ends the paint. The window is not checked, so the DC is freed
  // even if the window is gone.
  if (ps->hdc)
    DeleteDC(ps->hdc);
  Backend().EndWindowPaint(hwnd, *ps);
  return TRUE;
}

HDC GetDC(HWND hwnd) {
  if (!IsWindow(hwnd))
    return nullptr;
  HDC dc = nullptr;
  if (Backend().WindowDc(hwnd, &dc))
    return dc;
  return ScratchDc(hwnd);
}

bool WindowHasBackBuffer(HWND hwnd) {
  return IsWindow(hwnd) && Backend().HasWindowBuffer(hwnd);
}

int ReleaseDC(HWND hwnd, HDC hdc) {
  if (!hdc)
    return 0;
  DeleteDC(hdc);
  Backend().ReleaseWindowDc(hwnd);
  return 1;
}

int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw) {
  if (!IsWindow(hwnd))
    return 0;
  const bool shaped = region != nullptr;
  std::vector<RECT> rects;
  if (shaped) {
    // The rectangles are copied out first because the region is deleted next. After the early
    // return of 0 above, the region still belongs to the caller.
    rects = gfx::RegionRects(region);
    DeleteObject(region);  // The window owns the region from here on.
  }
  Backend().ShapeWindow(hwnd, shaped ? &rects : nullptr, redraw != FALSE);
  return 1;
}
