#include "app/grid/grid_paint.h"

#include <map>
#include <string>
#include <tuple>

#include "platform/gfx/gdiplus.h"
#include "platform/gfx/surface.h"

namespace grid_paint {
namespace {

struct Caches {
  std::map<COLORREF, HBRUSH> brushes;
  std::map<COLORREF, HPEN> pens;
  std::map<std::tuple<std::wstring, int, int, BYTE, bool>, HFONT> fonts;
};

Caches& TheCaches() {
  static Caches* caches = new Caches;  // Lives to process exit with its objects.
  return *caches;
}

}  // namespace

HBRUSH SolidBrush(COLORREF color) {
  HBRUSH& b = TheCaches().brushes[color];
  if (!b)
    b = CreateSolidBrush(color);
  return b;
}

HPEN SolidPen(COLORREF color) {
  HPEN& p = TheCaches().pens[color];
  if (!p)
    p = CreatePen(PS_SOLID, 1, color);
  return p;
}

HFONT Font(const wchar_t* face, int height, int weight, BYTE charset, bool underline) {
  HFONT& f = TheCaches().fonts[{face, height, weight, charset, underline}];
  if (!f)
    f = CreateFontW(height, 0, 0, 0, weight, FALSE, underline ? TRUE : FALSE, FALSE, charset,
                    OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
  return f;
}

HDC Canvas::Ensure(HDC like, int width, int height) {
  if (dc_ && width_ == width && height_ == height)
    return dc_;
  Drop();
  if (width <= 0 || height <= 0)
    return nullptr;
  dc_ = CreateCompatibleDC(like);
  // The format of the surfaces the buffer is copied to (the windows' and the
  // pictures' are ARGB32): a copy between like formats is a block copy,
  // while one from RGB24 converts every pixel, which cost a whole-list
  // refresh a fifth of its time.
  bitmap_ = gfx::CreateArgbBitmap(width, height);
  if (!dc_ || !bitmap_) {
    Drop();
    return nullptr;
  }
  old_ = SelectObject(dc_, bitmap_);
  width_ = width;
  height_ = height;
  return dc_;
}

void Canvas::Drop() {
  if (dc_) {
    if (old_)
      SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  if (bitmap_)
    DeleteObject(bitmap_);
  dc_ = nullptr;
  bitmap_ = nullptr;
  old_ = nullptr;
  width_ = height_ = 0;
}

void FillSolid(HDC hdc, const RECT& rect, COLORREF color) {
  FillRect(hdc, &rect, SolidBrush(color));
}

void FrameSolid(HDC hdc, const RECT& rect, COLORREF color) {
  FrameRect(hdc, &rect, SolidBrush(color));
}

void Line(HDC hdc, int x1, int y1, int x2, int y2, COLORREF color) {
  HGDIOBJ old = SelectObject(hdc, SolidPen(color));
  MoveToEx(hdc, x1, y1, nullptr);
  LineTo(hdc, x2, y2);
  SelectObject(hdc, old);
}

void FillArgb(HDC hdc, const RECT& rect, BYTE a, BYTE r, BYTE g, BYTE b) {
  Gdiplus::Graphics graphics(hdc);
  Gdiplus::SolidBrush brush(Gdiplus::Color(a, r, g, b));
  graphics.FillRectangle(&brush, static_cast<INT>(rect.left), static_cast<INT>(rect.top),
                         static_cast<INT>(rect.right - rect.left),
                         static_cast<INT>(rect.bottom - rect.top));
}

}  // namespace grid_paint
