// The cursor and mouse-tracking calls on the headless backend, which shows
// no cursor and where no real mouse reaches a window.
#include "platform/winc/cursor.h"

#include <gtest/gtest.h>

#include "platform/winc/tests/test_window.h"
#include "platform/winc/winc.h"

namespace {

class CursorTest : public ::testing::Test {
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

TEST_F(CursorTest, StandardCursorsAndTracking) {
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
  t.cbSize = sizeof t;
  t.dwFlags = TME_QUERY;
  EXPECT_TRUE(TrackMouseEvent(&t));
  EXPECT_EQ(t.dwFlags, 0u);  // No real mouse reaches a headless window.
  HWND gone = hwnd_;
  DestroyWindow(hwnd_);
  hwnd_ = nullptr;
  t = TRACKMOUSEEVENT{sizeof t, TME_LEAVE, gone, HOVER_DEFAULT};
  EXPECT_FALSE(TrackMouseEvent(&t));  // A stale handle is refused.
}

TEST(StandardCursorIdTest, OnlyTheWindowsNumbers) {
  EXPECT_TRUE(winc::IsStandardCursorId(32512));
  EXPECT_TRUE(winc::IsStandardCursorId(32651));
  EXPECT_FALSE(winc::IsStandardCursorId(32647));  // No cursor has this number.
  EXPECT_FALSE(winc::IsStandardCursorId(100));
}

}  // namespace
