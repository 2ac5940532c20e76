// CMFBase: the base of every window-less widget of the grids and charts
// (the grids themselves, their scroll bars and buttons). A widget owns a
// rectangle in the client area of a host window, paints itself into a DC
// the host hands it and receives the host's window messages through one
// message procedure, WndProc. It never makes a window of its own.
//
// A host creates the widget, calls Create with its window and the widget's
// rectangle, passes every window message to WndProc (mouse points in the
// host's client coordinates) and, in its own paint, sets the clip
// rectangle and calls PaintToDC. Widgets have no keyboard focus: Page Up,
// Page Down, Up, Down, Insert, Delete, F1, F5, F10 and Return reach every
// widget the host forwards them to, other keys only while the cursor is
// over the widget.
//
// UI thread only. The host window is a back reference (not owned).
#ifndef APP_GRID_MF_BASE_H_
#define APP_GRID_MF_BASE_H_

#include "app/grid/grid_paint.h"
#include "platform/gfx/gdi.h"
#include "platform/winc/winc.h"

class CMFBase {
 public:
  CMFBase();
  virtual ~CMFBase();
  CMFBase(const CMFBase&) = delete;
  CMFBase& operator=(const CMFBase&) = delete;

  // 0 when |host| is null; else stores the window and the rectangle
  // (x, y, x + width, y + height) and returns 1.
  virtual int Create(int x, int y, int width, int height, HWND host);
  virtual void SetVisible(int visible);
  // Stores the rectangle, then OnSize(width, height).
  virtual void SetRect(const RECT* rc);
  virtual void Move(int x, int y, int width, int height);
  virtual void GetRect(RECT* out);
  // Repaints at once, synchronously, when visible (WndProc(WM_PAINT)).
  virtual void Invalidate();
  virtual void SetColors(COLORREF normal, COLORREF pressed, COLORREF hover);
  // The message entry point; see the class comment for the routing.
  virtual int WndProc(UINT msg, WPARAM wParam, LPARAM lParam);
  // Paints into |hdc| whose origin is (originX, originY) in host
  // coordinates. The base fills its draw rectangle with pure red: a marker
  // that a subclass forgot to paint.
  virtual void Draw(HDC hdc, int originX, int originY);
  // Destroys the widget.
  virtual void Release();
  virtual int OnSize(int width, int height);
  virtual int OnMouseWheel(int keys, int delta, int x, int y);
  virtual int OnLButtonDown(int keys, int x, int y);
  virtual int OnLButtonUp(int keys, int x, int y);
  virtual int OnMouseMove(int keys, int x, int y);
  virtual int OnLButtonDblClk(int keys, int x, int y);
  virtual int OnTimer(UINT_PTR timerId);
  virtual int OnKeyDown(UINT virtualKey, UINT repeatCount, UINT flags);
  virtual int OnCommand(WPARAM wParam, LPARAM lParam);
  // Subtracts rect.left and rect.top from |p|; returns 1.
  virtual int ToLocal(POINT* p);
  // (-1, -1) by default; the grid control answers its column-resize line.
  virtual POINT* GetTrackPoint(POINT* out);

  // True when Draw paints every pixel of the widget's rectangle, so that
  // PaintToDC need not fill the back buffer first.
  virtual bool PaintsWholeRect() const { return false; }
  // Double-buffered paint: draws the widget into a back buffer of its size
  // (filled with RGB(1,1,1) first unless the widget paints all of it) and
  // copies it to |hdc| inside the clip rectangle. Nothing when |hdc| is unusable or the widget or
  // its host window is invisible. The back buffer is kept while the size stays.
  void PaintToDC(HDC hdc);
  // Sets the part of the host that may be painted (host coordinates).
  void SetClipRect(const RECT& clip) {
    clip_rect = clip;
    clip_set = true;
  }
  bool IsPointIn(int x, int y) const;
  int Width() const { return rect.right - rect.left; }
  int Height() const { return rect.bottom - rect.top; }

  RECT rect{0, 0, 0, 0};       // Client coordinates of the host window.
  RECT clip_rect{0, 0, 0, 0};  // Valid when clip_set.
  bool clip_set = false;
  RECT draw_rect{0, 0, 0, 0};  // rect shifted by the origin of the last Draw.
  HWND host_window = nullptr;  // Not owned.
  HFONT font1 = nullptr;       // Owned fonts, deleted with the widget.
  HFONT font2 = nullptr;
  HFONT font3 = nullptr;
  int visible = 1;
  int id = 0;
  int use_client_dc = 1;  // 1 the host's client DC, 0 its window DC.
  void* owner = nullptr;  // Not owned.
  int paint_enabled = 1;
  COLORREF color_normal = RGB(255, 255, 255);
  COLORREF color_pressed = RGB(255, 255, 255);
  COLORREF color_hover = RGB(255, 255, 255);

 protected:
  // The point of a mouse message's lParam.
  static POINT PointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }
  // True for the keys every widget gets wherever the cursor is.
  static bool IsNavigationKey(UINT vk);
  // Paints through the host's DC (client or window DC); WndProc(WM_PAINT).
  int PaintThroughHostDc();
  // Draws the widget into its own picture (made like |like|, which may be
  // null); null when the widget has no size.
  HDC PaintBackBuffer(HDC like);

 private:
  grid_paint::Canvas back_buffer_;  // Of PaintToDC.
};

#endif  // APP_GRID_MF_BASE_H_
