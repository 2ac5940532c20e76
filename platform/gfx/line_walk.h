// Bresenham's walk along a line of whole pixels, as GDI's cosmetic pens
// draw it: the pixels from the start, the end point excluded.
#ifndef PLATFORM_GFX_LINE_WALK_H_
#define PLATFORM_GFX_LINE_WALK_H_

#include <cstdlib>

namespace gfx {

// Bresenham's walk along (x0, y0) -> (x1, y1): |steps| pixels from the start,
// the end point excluded; (x, y) is the current pixel, Step() moves on.
struct LineWalk {
  LineWalk(int x0, int y0, int x1, int y1)
      : dx(std::abs(x1 - x0)),
        dy(std::abs(y1 - y0)),
        sx(x0 < x1 ? 1 : -1),
        sy(y0 < y1 ? 1 : -1),
        x_major(dx >= dy),
        steps(x_major ? dx : dy),
        err(x_major ? 2 * dy - dx : 2 * dx - dy),
        x(x0),
        y(y0) {}
  void Step() {
    if (x_major) {
      if (err >= 0) {
        y += sy;
        err -= 2 * dx;
      }
      err += 2 * dy;
      x += sx;
    } else {
      if (err >= 0) {
        x += sx;
        err -= 2 * dy;
      }
      err += 2 * dx;
      y += sy;
    }
  }
  const int dx, dy, sx, sy;
  const bool x_major;
  const int steps;
  int err;
  int x, y;
};

}  // namespace gfx

#endif  // PLATFORM_GFX_LINE_WALK_H_
