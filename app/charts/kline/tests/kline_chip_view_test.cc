// The chip view's picture on an image surface: level bars against the
// chart's price scale (coloured by the close, cut to the price pane), the
// reference lines, the information block with its profit bar and boxes,
// and the cases that draw nothing.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/charts/kline/chip_dist_data.h"
#include "app/charts/kline/kline_data_features.h"
#include "platform/gfx/gdi.h"
#include "platform/gfx/paint.h"

namespace kline {
namespace {

constexpr COLORREF kBackground = RGB(9, 9, 16);
constexpr COLORREF kPrefill = RGB(1, 2, 3);

// A 240 x 600 image DC filled with kPrefill.
class ChipViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HDC screen = ::GetDC(nullptr);
    dc_ = ::CreateCompatibleDC(screen);
    bitmap_ = ::CreateCompatibleBitmap(screen, 240, 600);
    ::ReleaseDC(nullptr, screen);
    old_ = ::SelectObject(dc_, bitmap_);
    HBRUSH b = ::CreateSolidBrush(kPrefill);
    const RECT all{0, 0, 240, 600};
    ::FillRect(dc_, &all, b);
    ::DeleteObject(b);
    // Rows: y = 300 - trunc(290 * (price - 8) / 4).
    view_.SetPriceArea(10, 300);
    view_.m_dHighPrice = 12;
    view_.m_dLowPrice = 8;
    rec_.dClose = 10;
    rec_.dPressure = 11;  // row 83
    rec_.dSupport = 9.5;  // row 192
    rec_.dAvgCost = 10;   // row 155
    rec_.dProfitRatio = 0.25;
    rec_.nDate = 20230105;
    rec_.AppendLevel(9, 100);    // row 228, full width, at or below the close
    rec_.AppendLevel(10.5, 50);  // row 119, half width, above the close
    rec_.AppendLevel(13, 100);   // row -62: outside the pane
  }
  void TearDown() override {
    ::SelectObject(dc_, old_);
    ::DeleteObject(bitmap_);
    ::DeleteDC(dc_);
  }
  void Draw(RECT rc = RECT{0, 0, 240, 600}) { view_.Draw(dc_, rc); }
  bool Is(int x, int y, COLORREF want) const {
    const COLORREF c = ::GetPixel(dc_, x, y);
    return std::abs(GetRValue(c) - GetRValue(want)) < 24 &&
           std::abs(GetGValue(c) - GetGValue(want)) < 24 &&
           std::abs(GetBValue(c) - GetBValue(want)) < 24;
  }

  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  ChipDistView view_;
  ChipRecord rec_;
};

TEST_F(ChipViewTest, LevelsLinesAndInformationBlock) {
  view_.SetRecord(&rec_);
  Draw();
  struct Case {
    int x, y;
    COLORREF colour;
    const char* what;
  };
  const Case cases[] = {
      {5, 50, kBackground, "background"},
      {100, 228, RGB(234, 40, 39), "level at the close's side: fall colour, full width"},
      {235, 228, RGB(234, 40, 39), "full width"},
      {60, 119, RGB(39, 234, 85), "level above the close: rise colour"},
      {180, 119, kBackground, "half the largest volume: half the width"},
      {5, 83, RGB(255, 138, 27), "pressure line"},
      {5, 192, RGB(2, 226, 244), "support line"},
      {5, 155, RGB(255, 255, 0), "average-cost line"},
      {5, 382, RGB(49, 50, 54), "rule over the block"},
      {125, 412, RGB(202, 58, 13), "profit bar: the quarter done"},
      {220, 412, RGB(70, 34, 9), "profit bar: the rest"},
      {14, 462, RGB(35, 36, 41), "support box fill"},
      {12, 470, RGB(49, 50, 54), "support box outline"},
      {226, 530, RGB(35, 36, 41), "break-through box on the right"},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(Is(c.x, c.y, c.colour)) << c.what << " at " << c.x << "," << c.y;
  EXPECT_EQ(600, view_.m_rcView.bottom);
}

TEST_F(ChipViewTest, DrawsNothingWithoutRecordAreaOrRectangle) {
  struct Case {
    const char* what;
    bool record;
    int top, bottom;
    RECT rc;
  };
  const Case cases[] = {
      {"no record", false, 10, 300, {0, 0, 240, 600}},
      {"no price area", true, 0, 0, {0, 0, 240, 600}},
      {"top not above bottom", true, 300, 300, {0, 0, 240, 600}},
      {"empty rectangle", true, 10, 300, {0, 0, 0, 600}},
  };
  for (const Case& c : cases) {
    view_.SetRecord(c.record ? &rec_ : nullptr);
    view_.SetPriceArea(c.top, c.bottom);
    Draw(c.rc);
    EXPECT_TRUE(Is(5, 50, kPrefill)) << c.what;
    EXPECT_EQ(c.rc.right, view_.m_rcView.right) << c.what;  // stored all the same
  }
}

TEST_F(ChipViewTest, EdgesOfVolumeRatioAndPriceRange) {
  view_.SetRecord(&rec_);
  // No volume at all: bars of length 0, the lines still drawn.
  rec_.dMaxVolume = 0;
  rec_.dProfitRatio = 1;
  Draw();
  EXPECT_TRUE(Is(100, 228, kBackground));
  EXPECT_TRUE(Is(5, 83, RGB(255, 138, 27)));
  EXPECT_TRUE(Is(225, 412, RGB(202, 58, 13)));  // a ratio of 1 fills the bar
  rec_.dProfitRatio = 0;
  Draw();
  EXPECT_TRUE(Is(122, 412, RGB(70, 34, 9)));
  // A price range of zero width maps no price: no levels and no lines, the
  // block still drawn.
  view_.m_dHighPrice = view_.m_dLowPrice = 10;
  Draw();
  EXPECT_TRUE(Is(5, 155, kBackground));
  EXPECT_TRUE(Is(5, 382, RGB(49, 50, 54)));
}

TEST_F(ChipViewTest, GivesTheDeviceContextBack) {
  view_.SetRecord(&rec_);
  ::SetTextColor(dc_, RGB(1, 1, 1));
  ::SetBkMode(dc_, OPAQUE);
  HBRUSH brush = ::CreateSolidBrush(RGB(5, 5, 5));
  HGDIOBJ before = ::SelectObject(dc_, brush);
  Draw();
  EXPECT_EQ(RGB(1, 1, 1), ::GetTextColor(dc_));
  EXPECT_EQ(OPAQUE, ::GetBkMode(dc_));
  EXPECT_EQ(static_cast<HGDIOBJ>(brush), ::SelectObject(dc_, before));
  ::DeleteObject(brush);
}

}  // namespace
}  // namespace kline
