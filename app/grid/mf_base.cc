/*
 * Routes a host window's messages to virtual handlers and paints one rectangle of that window
 * through a back buffer. WndProc filters mouse and key messages by cursor position, and mouse
 * messages by visibility too, before the handlers see them. WM_PAINT borrows the host's DC, while
 * a host already painting calls PaintToDC with its own; either way the picture comes from Draw by
 * way of PaintBackBuffer. Hit testing, drawing and copying all read the same rect.
 */
#include "app/grid/mf_base.h"

#include <algorithm>

#include "app/grid/grid_paint.h"
#include "platform/gfx/paint.h"
#include "platform/winc/cursor.h"

CMFBase::CMFBase() = default;

CMFBase::~CMFBase() {
  for (HFONT f : {font1, font2, font3}) {
    if (f)
      DeleteObject(f);
  }
}

int CMFBase::Create(int x, int y, int width, int height, HWND host) {
  if (!host)
    return 0;
  host_window = host;
  // Unlike SetRect and Move, this does not call OnSize, so a subclass that lays itself out there
  // gets no call from here.
  rect = RECT{x, y, x + width, y + height};
  return 1;
}

void CMFBase::SetVisible(int v) {
  visible = v;
}

void CMFBase::SetRect(const RECT* rc) {
  if (!rc)
    return;
  rect = *rc;
  OnSize(rect.right - rect.left, rect.bottom - rect.top);
}

void CMFBase::Move(int x, int y, int width, int height) {
  rect = RECT{x, y, x + width, y + height};
  OnSize(width, height);
}

void CMFBase::GetRect(RECT* out) {
  if (out)
    *out = rect;
}

void CMFBase::Invalidate() {
  if (visible)
    WndProc(WM_PAINT, 0, 0);
}

void CMFBase::SetColors(COLORREF normal, COLORREF pressed, COLORREF hover) {
  color_normal = normal;
  color_pressed = pressed;
  color_hover = hover;
}

bool CMFBase::IsNavigationKey(UINT vk) {
  switch (vk) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
    case VK_INSERT:
    case VK_DELETE:
    case VK_F1:
    case VK_F5:
    case VK_F10:
    case VK_RETURN:
      return true;
    default:
      return false;
  }
}

bool CMFBase::IsPointIn(int x, int y) const {
  // Right and bottom are exclusive: a rect from 10 to 20 holds 10 through 19, so of two adjoining
  // widgets only one claims a point on their shared edge.
  return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

int CMFBase::PaintThroughHostDc() {
  if (!paint_enabled || !visible || !host_window || !IsWindowVisible(host_window))
    return 0;
  // A window without a back buffer would take the picture into a surface
  // made, cleared and thrown away for it: the widget's own picture is
  // brought up to date (layout, cell places, the cells' cache) and nothing
  // is copied.
  if (!WindowHasBackBuffer(host_window)) {
    PaintBackBuffer(nullptr);
    return 0;
  }
  // GetDC serves both: the window layer has no separate frame DC.
  HDC dc = GetDC(host_window);
  if (!dc)
    return 1;
  // Used as a probe: GetTextColor answers CLR_INVALID for a DC that cannot be used. The DC still
  // has to be released on this path.
  if (GetTextColor(dc) == CLR_INVALID) {
    ReleaseDC(host_window, dc);
    return 1;
  }
  PaintToDC(dc);
  ReleaseDC(host_window, dc);
  return 0;
}

int CMFBase::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SIZE:
      // Passes on the size in the message; rect itself is left as it was.
      OnSize(LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_PAINT:
      return PaintThroughHostDc();
    case WM_KEYDOWN: {
      const UINT vk = static_cast<UINT>(wParam);
      if (!IsNavigationKey(vk)) {
        POINT pt;
        // A key message carries no cursor position, so it is asked for in screen coordinates and
        // converted to the host's client area, where rect lives.
        GetCursorPos(&pt);
        if (host_window)
          ScreenToClient(host_window, &pt);
        if (!IsPointIn(pt.x, pt.y))
          return 0;
      }
      return OnKeyDown(vk, LOWORD(lParam), HIWORD(lParam));
    }
    case WM_COMMAND:
      return OnCommand(wParam, lParam);
    case WM_TIMER:
      return OnTimer(wParam);
    case WM_MOUSEMOVE: {
      if (!visible)
        return 0;
      POINT pt = PointOf(lParam);
      // Called even for points outside the rectangle, so that a widget can notice the cursor
      // leaving or follow a drag; only the return value tells inside from outside.
      OnMouseMove(static_cast<int>(wParam), pt.x, pt.y);
      return IsPointIn(pt.x, pt.y) ? 1 : 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      POINT pt = PointOf(lParam);
      if (!visible || !IsPointIn(pt.x, pt.y))
        return 0;
      if (msg == WM_LBUTTONDOWN)
        OnLButtonDown(static_cast<int>(wParam), pt.x, pt.y);
      else
        OnLButtonDblClk(static_cast<int>(wParam), pt.x, pt.y);
      return 1;
    }
    case WM_LBUTTONUP: {
      if (!visible)
        return 0;
      POINT pt = PointOf(lParam);
      // No hit test here: a press that began inside may be released anywhere, and the widget must
      // still learn that it ended.
      OnLButtonUp(static_cast<int>(wParam), pt.x, pt.y);
      return 1;
    }
    case WM_MOUSEWHEEL: {
      if (!visible)
        return 0;
      // The wheel message gives its point in screen coordinates, unlike the other mouse messages,
      // hence the conversion before the hit test.
      POINT pt = PointOf(lParam);
      if (host_window)
        ScreenToClient(host_window, &pt);
      if (!IsPointIn(pt.x, pt.y))
        return 0;
      // The cast restores the sign of the delta: one notch towards the user is -120, which HIWORD
      // alone would give as 65416.
      OnMouseWheel(LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)), pt.x, pt.y);
      return 1;
    }
    default:
      return 0;
  }
}

void CMFBase::Draw(HDC hdc, int originX, int originY) {
  draw_rect =
      RECT{rect.left - originX, rect.top - originY, rect.right - originX, rect.bottom - originY};
  grid_paint::FillSolid(hdc, draw_rect, RGB(255, 0, 0));
}

void CMFBase::Release() {
  // The widget must have been made with new, and the caller must not touch it afterwards.
  delete this;
}

int CMFBase::OnSize(int, int) {
  return 0;
}
int CMFBase::OnMouseWheel(int, int, int, int) {
  return 0;
}
int CMFBase::OnLButtonDown(int, int, int) {
  return 0;
}
int CMFBase::OnLButtonUp(int, int, int) {
  return 0;
}
int CMFBase::OnMouseMove(int, int, int) {
  return 0;
}
int CMFBase::OnLButtonDblClk(int, int, int) {
  return 1;
}
int CMFBase::OnTimer(UINT_PTR) {
  return 0;
}
int CMFBase::OnKeyDown(UINT, UINT, UINT) {
  return 0;
}
int CMFBase::OnCommand(WPARAM, LPARAM) {
  return 0;
}

int CMFBase::ToLocal(POINT* p) {
  if (p) {
    p->x -= rect.left;
    p->y -= rect.top;
  }
  return 1;
}

POINT* CMFBase::GetTrackPoint(POINT* out) {
  if (out)
    *out = POINT{-1, -1};
  return out;
}

HDC CMFBase::PaintBackBuffer(HDC like) {
  const int w = Width(), h = Height();
  if (w <= 0 || h <= 0)
    return nullptr;
  // The DC stays the property of back_buffer_ and is replaced when the size changes, so callers
  // neither delete nor keep it.
  HDC back = back_buffer_.Ensure(like, w, h);
  if (!back)
    return nullptr;
  if (!PaintsWholeRect())
    grid_paint::FillSolid(back, RECT{0, 0, w, h}, RGB(1, 1, 1));
  // With the widget's own corner as origin, draw_rect in the base Draw starts at (0, 0), the
  // corner of the bitmap.
  Draw(back, rect.left, rect.top);
  return back;
}

void CMFBase::PaintToDC(HDC hdc) {
  if (!hdc || GetTextColor(hdc) == CLR_INVALID || !visible)
    return;
  if (host_window && !IsWindowVisible(host_window))
    return;
  HDC back = PaintBackBuffer(hdc);
  if (!back)
    return;
  // The copy covers the overlap of rect and the clip. With rect from 100 to 300 across and a clip
  // from 150 to 250, dx is 150, cw is 100 and the source starts at 50 in the back buffer.
  RECT clip = clip_set ? clip_rect : rect;
  const int dx = std::max(rect.left, clip.left);
  const int dy = std::max(rect.top, clip.top);
  const int cw = std::min(rect.right, clip.right) - dx;
  const int ch = std::min(rect.bottom, clip.bottom) - dy;
  if (cw <= 0 || ch <= 0)
    return;
  BitBlt(hdc, dx, dy, cw, ch, back, dx - rect.left, dy - rect.top, SRCCOPY);
}
