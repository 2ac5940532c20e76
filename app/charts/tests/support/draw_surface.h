// DrawSurface: a memory DC over a 32-bit image of a given size, for painting
// drawings without a window (the drawing tests, the benchmarks, the fuzz
// target and tools/draw_render).
#ifndef APP_CHARTS_TESTS_SUPPORT_DRAW_SURFACE_H_
#define APP_CHARTS_TESTS_SUPPORT_DRAW_SURFACE_H_

#include <string>

#include "platform/gfx/gdi.h"

class DrawSurface {
 public:
  // Transparent black at first.
  DrawSurface(int width, int height);
  ~DrawSurface();
  DrawSurface(const DrawSurface&) = delete;
  DrawSurface& operator=(const DrawSurface&) = delete;

  HDC dc() const { return dc_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Fills the whole surface with |color|.
  void Fill(COLORREF color);
  [[nodiscard]] bool WritePng(const std::string& path) const;

 private:
  int width_;
  int height_;
  HBITMAP bitmap_;
  HDC dc_;
  HGDIOBJ old_;
};

#endif  // APP_CHARTS_TESTS_SUPPORT_DRAW_SURFACE_H_
