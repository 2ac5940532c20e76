// Cosmetic (1-pixel) lines on 32-bit image targets are written straight into
// the pixels; on other targets they are filled through Cairo. Both must give
// GDI's pixels: this draws the same lines both ways, for every pen style,
// slope and clip, and compares the pictures.
#include <cairo.h>

#include <random>

#include <gtest/gtest.h>

#include "platform/gfx/gdi.h"
#include "platform/gfx/surface.h"

namespace gfx {
namespace {

constexpr int kW = 97;
constexpr int kH = 61;

// Draws |lines| polylines of random points with |style| on |dc| within
// |clip| (none when empty).
void DrawLines(HDC dc, int style, unsigned seed, const std::vector<RECT>& clip) {
  // Painted before the clip is set, so both pictures start out equal everywhere, also outside the
  // clip.
  RECT all{0, 0, kW, kH};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  if (!clip.empty()) {
    // Starts empty and takes in each rectangle by union.
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    for (const RECT& r : clip) {
      HRGN part = CreateRectRgnIndirect(&r);
      CombineRgn(rgn, rgn, part, RGN_OR);
      DeleteObject(part);
    }
    // The DC does not depend on the handle afterwards, so the region can be deleted at once.
    SelectClipRgn(dc, rgn);
    DeleteObject(rgn);
  }
  HPEN pen = CreatePen(style, 1, RGB(250, 120, 30));
  HGDIOBJ old = SelectObject(dc, pen);
  // The same seed gives both DCs the same points. Four points are drawn on every pass, even where
  // two are used, so the sequence does not depend on the shape.
  std::mt19937 rng(seed);
  // Points lie up to 30 pixels beyond the picture, so lines cross its edges and must be cut
  // without their pixels shifting.
  std::uniform_int_distribution<int> x(-30, kW + 30);
  std::uniform_int_distribution<int> y(-30, kH + 30);
  for (int i = 0; i < 40; ++i) {
    POINT pts[4] = {{x(rng), y(rng)}, {x(rng), y(rng)}, {x(rng), y(rng)}, {x(rng), y(rng)}};
    if (i % 3 == 0) {
      MoveToEx(dc, pts[0].x, pts[0].y, nullptr);
      LineTo(dc, pts[1].x, pts[1].y);
    } else if (i % 3 == 1) {
      Polyline(dc, pts, 4);
    } else {
      Polygon(dc, pts, 3);
    }
  }
  SelectObject(dc, old);
  DeleteObject(pen);
  SelectClipRgn(dc, nullptr);
}

TEST(CosmeticLineTest, DirectPixelsMatchTheCairoPath) {
  // The last set has two separate rectangles, so a line can leave the clip and enter it again.
  const std::vector<std::vector<RECT>> kClips = {
      {}, {{10, 5, 60, 50}}, {{0, 0, 30, 30}, {50, 20, 90, 60}}};
  const int kStyles[] = {PS_SOLID, PS_DOT, PS_DASH, PS_DASHDOT, PS_DASHDOTDOT, PS_ALTERNATE};
  for (size_t c = 0; c < kClips.size(); ++c) {
    for (int style : kStyles) {
      SCOPED_TRACE(testing::Message() << "clip " << c << " style " << style);
      cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kW, kH);
      HDC direct = CreateDcForSurface(image);
      cairo_rectangle_t extents{0, 0, kW, kH};
      // This is no image surface, so lines drawn on it take the Cairo path. It stores the drawing,
      // which is replayed below onto an image of the same size.
      cairo_surface_t* recording =
          cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
      HDC through_cairo = CreateDcForSurface(recording);
      DrawLines(direct, style, 7u + static_cast<unsigned>(style), kClips[c]);
      DrawLines(through_cairo, style, 7u + static_cast<unsigned>(style), kClips[c]);
      DeleteDC(direct);
      DeleteDC(through_cairo);
      cairo_surface_t* replay = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kW, kH);
      cairo_t* cr = cairo_create(replay);
      cairo_set_source_surface(cr, recording, 0, 0);
      cairo_paint(cr);
      cairo_destroy(cr);
      // Cairo asks for a flush before the pixels are read directly.
      cairo_surface_flush(image);
      cairo_surface_flush(replay);
      // The comparison masks out the top byte, which RGB24 leaves undefined.
      int differing = 0;
      for (int row = 0; row < kH; ++row) {
        // Rows are found by each image's own stride, counted in bytes, since rows may be padded.
        auto* a = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(image) +
                                                    row * cairo_image_surface_get_stride(image));
        auto* b = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(replay) +
                                                    row * cairo_image_surface_get_stride(replay));
        for (int col = 0; col < kW; ++col)
          differing += (a[col] & 0xFFFFFF) != (b[col] & 0xFFFFFF);
      }
      EXPECT_EQ(0, differing);
      cairo_surface_destroy(image);
      cairo_surface_destroy(recording);
      cairo_surface_destroy(replay);
    }
  }
}

}  // namespace
}  // namespace gfx
