// An off-screen ARGB bitmap selected into a memory DC, for benchmarks that
// paint a control or a chart the way a window's back buffer takes it.
#ifndef BENCH_BENCH_CANVAS_H_
#define BENCH_BENCH_CANVAS_H_

#include "platform/gfx/gdi.h"
#include "platform/gfx/surface.h"

namespace bench {

class Canvas {
 public:
  Canvas(int w, int h) : dc_(::CreateCompatibleDC(nullptr)), bitmap_(gfx::CreateArgbBitmap(w, h)) {
    old_ = ::SelectObject(dc_, bitmap_);
  }
  ~Canvas() {
    ::SelectObject(dc_, old_);
    ::DeleteObject(bitmap_);
    ::DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return dc_; }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_ = nullptr;
};

}  // namespace bench

#endif  // BENCH_BENCH_CANVAS_H_
