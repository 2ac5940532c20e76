// Helpers of the drawing tests: a memory DC over a fresh bitmap, pixel
// probes and a folder for the pictures the tests write.
#ifndef PLATFORM_GFX_TESTS_TEST_UTIL_H_
#define PLATFORM_GFX_TESTS_TEST_UTIL_H_

#include <cairo.h>

#include <cstdint>
#include <string>

#include "platform/gfx/gdi.h"
#include "platform/gfx/surface.h"

namespace gfx::testing {

// A memory DC with a selected bitmap; both released by the destructor.
class Canvas {
 public:
  // |argb| picks a 32-bit bitmap with alpha; otherwise an opaque bitmap.
  Canvas(int width, int height, COLORREF background = RGB(255, 255, 255), bool argb = false)
      : width_(width), height_(height) {
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ =
        argb ? CreateArgbBitmap(width, height) : CreateCompatibleBitmap(nullptr, width, height);
    old_ = SelectObject(dc_, bitmap_);
    if (!argb) {
      HBRUSH b = CreateSolidBrush(background);
      RECT all{0, 0, width, height};
      FillRect(dc_, &all, b);
      DeleteObject(b);
    }
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // Raw premultiplied pixel 0xAARRGGBB.
  uint32_t Argb(int x, int y) const {
    cairo_surface_t* s = GetBitmapSurface(bitmap_);
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    return reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(s))[x];
  }
  // The pixel as COLORREF, read without the DC's clip.
  COLORREF Color(int x, int y) const {
    uint32_t v = Argb(x, y);
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
  // Number of pixels in [l, r) x [t, b) whose colour differs from |c|.
  int CountNot(int l, int t, int r, int b, COLORREF c) const {
    int n = 0;
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x)
        n += Color(x, y) != c;
    return n;
  }
  int Count(int l, int t, int r, int b, COLORREF c) const {
    return (r - l) * (b - t) - CountNot(l, t, r, b, c);
  }
  // Bounding box of the pixels that differ from |c|; empty when none.
  RECT InkBox(COLORREF c) const {
    RECT box{width_, height_, 0, 0};
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (Color(x, y) != c) {
          box.left = std::min<LONG>(box.left, x);
          box.top = std::min<LONG>(box.top, y);
          box.right = std::max<LONG>(box.right, x + 1);
          box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    if (box.right <= box.left)
      box = RECT{0, 0, 0, 0};
    return box;
  }
  // Writes the picture under the build folder for people to look at.
  void Save(const std::string& name) const {
    std::string dir = std::string(VSKA_BINARY_DIR) + "/test_pictures";
    std::string cmd = "mkdir -p '" + dir + "'";
    if (std::system(cmd.c_str()) == 0)
      (void)WritePng(bitmap_, dir + "/" + name + ".png");
  }

 private:
  int width_, height_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

}  // namespace gfx::testing

#endif  // PLATFORM_GFX_TESTS_TEST_UTIL_H_
