// Bridges between the GDI handles and Cairo surfaces, for the window layer
// (a DC over a window's back buffer), image loading and the picture tests.
// Thread rules are those of gdi.h.
#ifndef PLATFORM_GFX_SURFACE_H_
#define PLATFORM_GFX_SURFACE_H_

#include <cairo.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/gfx/gdi.h"

namespace gfx {

// A DC drawing on |surface| (an image surface or any Cairo surface the
// window layer paints with). The DC takes its own reference; release it
// with DeleteDC. Null for a null or failed surface.
HDC CreateDcForSurface(cairo_surface_t* surface);

// A 32-bit bitmap with premultiplied alpha (Cairo ARGB32: B, G, R, A bytes
// in memory, like a Windows 32-bit DIB), cleared to transparent. |bits|
// receives the first row when not null; the row stride is width * 4.
HBITMAP CreateArgbBitmap(int width, int height, void** bits = nullptr);

// Decodes a PNG, JPEG, GIF (first frame) or BMP file or memory image into a
// 32-bit premultiplied bitmap. Null when the data cannot be decoded; the
// reason goes to |error| when given.
HBITMAP LoadBitmapFromFile(const std::string& path, std::string* error = nullptr);
HBITMAP LoadBitmapFromMemory(const void* data, size_t size, std::string* error = nullptr);

// The surface behind a bitmap or a DC (not owned; valid while the object
// lives). Null for other handles.
cairo_surface_t* GetBitmapSurface(HBITMAP bitmap);
cairo_surface_t* GetDcSurface(HDC hdc);

// Writes a bitmap or an image surface as PNG. False on failure.
[[nodiscard]] bool WritePng(HBITMAP bitmap, const std::string& path);
[[nodiscard]] bool WritePng(cairo_surface_t* surface, const std::string& path);

// The rectangles of a region (device coordinates), e.g. to shape a window.
std::vector<RECT> RegionRects(HRGN region);

}  // namespace gfx

#endif  // PLATFORM_GFX_SURFACE_H_
