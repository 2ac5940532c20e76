/*
 * Keeps a bitmap selected into a memory DC so that drawings can be painted, filled and saved
 * without a window.
 */
#include "app/charts/tests/support/draw_surface.h"

#include "platform/gfx/surface.h"

DrawSurface::DrawSurface(int width, int height)
    : width_(width),
      height_(height),
      bitmap_(gfx::CreateArgbBitmap(width, height)),
      dc_(CreateCompatibleDC(nullptr)),
      old_(SelectObject(dc_, bitmap_)) {}

DrawSurface::~DrawSurface() {
  // The old object goes back first, because GDI does not delete a bitmap that is still selected
  // into a DC.
  SelectObject(dc_, old_);
  DeleteDC(dc_);
  DeleteObject(bitmap_);
}

void DrawSurface::Fill(COLORREF color) {
  RECT all{0, 0, width_, height_};
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc_, &all, brush);
  DeleteObject(brush);
}

bool DrawSurface::WritePng(const std::string& path) const {
  return gfx::WritePng(bitmap_, path);
}
