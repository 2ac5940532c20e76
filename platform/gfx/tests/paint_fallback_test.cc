// The painting calls on the headless backend, which paints no window:
// drawing code must still get working DCs, and stale handles fail.
#include <gtest/gtest.h>

#include "platform/gfx/paint.h"
#include "platform/gfx/surface.h"
#include "platform/winc/tests/test_window.h"
#include "platform/winc/winc.h"

namespace {

class PaintFallbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hwnd_ = winc_test::MakeWindow(nullptr, nullptr, WS_POPUP, RECT{10, 10, 74, 42});
    ASSERT_NE(hwnd_, nullptr);
  }
  void TearDown() override {
    if (hwnd_)
      DestroyWindow(hwnd_);
  }
  HWND hwnd_ = nullptr;
};

TEST_F(PaintFallbackTest, PaintCallsGiveClientSizedDcs) {
  EXPECT_TRUE(InvalidateRect(hwnd_, nullptr, TRUE));
  EXPECT_FALSE(GetUpdateRect(hwnd_, nullptr, FALSE));

  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(ps.rcPaint.right, 64);
  EXPECT_EQ(ps.rcPaint.bottom, 32);
  cairo_surface_t* s = gfx::GetDcSurface(dc);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(cairo_image_surface_get_width(s), 64);
  EXPECT_EQ(cairo_image_surface_get_height(s), 32);
  RECT r{0, 0, 64, 32};
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  EXPECT_NE(FillRect(dc, &r, brush), 0);
  DeleteObject(brush);
  EXPECT_TRUE(EndPaint(hwnd_, &ps));

  // No back buffer: what GetDC gives is thrown away at ReleaseDC.
  EXPECT_FALSE(WindowHasBackBuffer(hwnd_));
  HDC window_dc = GetDC(hwnd_);
  ASSERT_NE(window_dc, nullptr);
  EXPECT_EQ(ReleaseDC(hwnd_, window_dc), 1);
  EXPECT_TRUE(UpdateWindow(hwnd_));
  EXPECT_NE(SetWindowRgn(hwnd_, CreateRoundRectRgn(0, 0, 65, 33, 8, 8), TRUE), 0);

  // A stale handle fails instead of being followed.
  HWND gone = hwnd_;
  DestroyWindow(hwnd_);
  hwnd_ = nullptr;
  EXPECT_FALSE(InvalidateRect(gone, nullptr, FALSE));
  EXPECT_EQ(BeginPaint(gone, &ps), nullptr);
  EXPECT_EQ(GetDC(gone), nullptr);
  EXPECT_FALSE(WindowHasBackBuffer(gone));
}

}  // namespace
