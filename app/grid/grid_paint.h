// Drawing helpers shared by the grid widgets: solid fills, frames and
// lines in a colour, and the fonts the widgets draw with, from caches that
// make each brush, pen and font once per process (they live to its end),
// so that painting a grid again creates no GDI objects.
//
// UI thread only (the caches are not locked).
#ifndef APP_GRID_GRID_PAINT_H_
#define APP_GRID_GRID_PAINT_H_

#include "platform/gfx/gdi.h"

namespace grid_paint {

HBRUSH SolidBrush(COLORREF color);
HPEN SolidPen(COLORREF color);
// A font of the face, height (GDI lfHeight), weight and character set,
// optionally underlined; same arguments, same font.
HFONT Font(const wchar_t* face, int height, int weight, BYTE charset, bool underline = false);

void FillSolid(HDC hdc, const RECT& rect, COLORREF color);
void FrameSolid(HDC hdc, const RECT& rect, COLORREF color);
// A 1-pixel line from (x1, y1) to (x2, y2), the end point left out.
void Line(HDC hdc, int x1, int y1, int x2, int y2, COLORREF color);

// Fills |rect| through GDI+ with an ARGB colour (alpha blended).
void FillArgb(HDC hdc, const RECT& rect, BYTE a, BYTE r, BYTE g, BYTE b);

// A memory DC with a bitmap of its own (back buffers, scratch and drag
// images), made again only when its size changes and deleted with it.
class Canvas {
 public:
  Canvas() = default;
  ~Canvas() { Drop(); }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // The DC of a |width| x |height| bitmap compatible with |like| (null: the
  // screen); null when it cannot be made.
  HDC Ensure(HDC like, int width, int height);
  void Drop();
  HDC dc() const { return dc_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

// Restores the selected font, text colour and background mode on scope exit.
class ScopedTextState {
 public:
  explicit ScopedTextState(HDC hdc)
      : hdc_(hdc),
        font_(GetCurrentObject(hdc, OBJ_FONT)),
        color_(GetTextColor(hdc)),
        mode_(GetBkMode(hdc)) {}
  ~ScopedTextState() {
    SelectObject(hdc_, font_);
    SetTextColor(hdc_, color_);
    SetBkMode(hdc_, mode_);
  }
  ScopedTextState(const ScopedTextState&) = delete;
  ScopedTextState& operator=(const ScopedTextState&) = delete;

 private:
  HDC hdc_;
  HGDIOBJ font_;
  COLORREF color_;
  int mode_;
};

}  // namespace grid_paint

#endif  // APP_GRID_GRID_PAINT_H_
