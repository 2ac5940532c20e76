// The painting, cursor and tracking calls on the headless backend, where no
// window has a GTK window: drawing code must still get working DCs.
#include <gtest/gtest.h>

#include "platform/gfx/surface.h"
#include "platform/winc/gtk/gtk_backend.h"
#include "platform/gfx/paint.h"
#include "platform/winc/winc.h"

namespace {

LRESULT PlainProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

class PaintFallbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = L"PaintFallbackTest";
    RegisterClassExW(&wc);  // Already registered by an earlier case: fine.
    hwnd_ = CreateWindowExW(0, L"PaintFallbackTest", L"", WS_POPUP, 10, 10, 64, 32, nullptr,
                            nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd_, nullptr);
  }
  void TearDown() override { DestroyWindow(hwnd_); }
  HWND hwnd_ = nullptr;
};

TEST_F(PaintFallbackTest, PaintCallsGiveClientSizedDcs) {
  ASSERT_FALSE(winc::gtk::GtkBackendInstalled());
  EXPECT_TRUE(InvalidateRect(hwnd_, nullptr, TRUE));
  EXPECT_FALSE(GetUpdateRect(hwnd_, nullptr, FALSE));
  EXPECT_EQ(winc::gtk::WindowBackBuffer(hwnd_), nullptr);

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
}

TEST_F(PaintFallbackTest, StandardCursorsAndTracking) {
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
  EXPECT_NE(arrow, nullptr);
  EXPECT_NE(arrow, hand);
  EXPECT_EQ(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(32647)), nullptr);
  HCURSOR before = SetCursor(hand);
  EXPECT_EQ(GetCursor(), hand);
  EXPECT_EQ(SetCursor(before), hand);

  TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, hwnd_, HOVER_DEFAULT};
  EXPECT_TRUE(TrackMouseEvent(&t));
  t.cbSize = 0;
  EXPECT_FALSE(TrackMouseEvent(&t));  // Wrong size: refused as on Windows.
}

}  // namespace
