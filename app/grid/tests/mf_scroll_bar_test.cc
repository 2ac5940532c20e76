// The scroll bar: thumb geometry, positions, presses and drags.
#include <gtest/gtest.h>

#include "app/grid/mf_grid_base.h"
#include "app/grid/mf_scroll_bar.h"
#include "app/grid/tests/grid_test_util.h"

namespace {

using grid_test::HostWindow;

// An owner that records the scroll calls.
class OwnerGrid : public CMFGridBase {
 public:
  int GetRowCount() override { return rows; }
  void ScrollToRow(int row, int updateBar) override { calls.push_back({row, updateBar}); }
  void ScrollToX(int px, int updateBar) override { calls.push_back({px, updateBar}); }
  int rows = 100;
  std::vector<std::pair<int, int>> calls;
};

struct Bar {
  explicit Bar(int length, bool horizontal = false) {
    owner.Create(0, 0, 400, 400, host.hwnd(), 0);
    bar.CMFBase::Create(0, 0, horizontal ? length : 8, horizontal ? 8 : length, host.hwnd());
    bar.owner_grid = &owner;
    bar.horizontal = horizontal ? 1 : 0;
    owner.total_column_width = 500;
  }
  HostWindow host{420, 420};
  OwnerGrid owner;
  MFScrollBarEx bar;
};

TEST(MFScrollBarTest, ThumbGeometry) {
  struct Case {
    const char* label;
    int length, range, page, pos;
    bool horizontal;
    RECT thumb;
  };
  const Case kCases[] = {
      {"half page at the top", 108, 100, 50, 0, false, {0, 0, 8, 54}},
      {"half page at the end", 108, 100, 50, 50, false, {0, 54, 8, 108}},
      {"small page gets the 20 px thumb", 108, 1000, 10, 0, false, {0, 0, 8, 20}},
      // 495 / 990 of the 88 px left for the small thumb: 44.
      {"small page maps onto track - 20", 108, 1000, 10, 495, false, {0, 44, 8, 64}},
      {"far end flush whatever the rounding", 107, 1000, 10, 990, false, {0, 87, 8, 107}},
      {"horizontal offset rounds up", 100, 300, 100, 1, true, {1, 0, 34, 8}},
      {"range below page: no thumb", 108, 10, 50, 0, false, {0, 0, 0, 0}},
      // The track is too short for the smallest thumb: the thumb covers it.
      {"track of 20 px", 20, 1000, 10, 300, false, {0, 0, 8, 20}},
      {"track of 12 px", 12, 1000, 10, 300, false, {0, 0, 8, 12}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    Bar b(c.length, c.horizontal);
    b.bar.range = c.range;
    b.bar.page = c.page;
    b.bar.position = c.pos;
    b.bar.UpdateLayout();
    EXPECT_EQ(c.thumb.left, b.bar.thumb.left);
    EXPECT_EQ(c.thumb.top, b.bar.thumb.top);
    EXPECT_EQ(c.thumb.right, b.bar.thumb.right);
    EXPECT_EQ(c.thumb.bottom, b.bar.thumb.bottom);
  }
}

// SetPos used to go negative when the range was below the page (no thumb
// then); positions now stay in [0, max(0, range - page)].
TEST(MFScrollBarTest, SetPosClampsIntoTheScrollableRange) {
  Bar b(108);
  b.bar.range = 100;
  b.bar.page = 50;
  EXPECT_EQ(1, b.bar.SetPos(70));
  EXPECT_EQ(50, b.bar.position);
  EXPECT_EQ(0, b.bar.SetPos(90));
  EXPECT_EQ(1, b.bar.SetPos(-5));
  EXPECT_EQ(0, b.bar.position);
  b.bar.range = 10;
  EXPECT_EQ(0, b.bar.SetPos(3));
  EXPECT_EQ(0, b.bar.position);
}

TEST(MFScrollBarTest, PressInTheTrackCentresTheThumbAndScrollsWithoutMovingItAgain) {
  Bar b(108);
  b.bar.range = 100;
  b.bar.page = 50;
  b.bar.UpdateLayout();
  b.bar.WndProc(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 100));
  // Centred on 100, clamped to the far end: start 54, position 50.
  EXPECT_EQ(54, b.bar.thumb.top);
  EXPECT_EQ(50, b.bar.position);
  ASSERT_EQ(1u, b.owner.calls.size());
  EXPECT_EQ((std::pair<int, int>{50, 0}), b.owner.calls[0]);
  EXPECT_EQ(3, b.bar.state);
  b.bar.WndProc(WM_LBUTTONUP, 0, MAKELPARAM(4, 100));
  EXPECT_EQ(2, b.bar.state);
}

TEST(MFScrollBarTest, DraggingTheThumbReportsPositions) {
  Bar b(108);
  b.bar.range = 100;
  b.bar.page = 50;
  b.bar.UpdateLayout();
  b.bar.WndProc(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 10));  // On the thumb.
  EXPECT_EQ(1, b.bar.dragging);
  b.bar.WndProc(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(4, 37));  // 27 px down.
  EXPECT_EQ(27, b.bar.thumb.top);
  EXPECT_EQ(25, b.bar.position);  // 27 / 108 * 100.
  b.bar.WndProc(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(4, 300));
  EXPECT_EQ(50, b.bar.position);
  EXPECT_EQ(1, b.bar.WndProc(WM_LBUTTONUP, 0, MAKELPARAM(4, 300)));
  EXPECT_EQ(0, b.bar.dragging);
  ASSERT_EQ(2u, b.owner.calls.size());
  EXPECT_EQ((std::pair<int, int>{50, 0}), b.owner.calls[1]);
}

TEST(MFScrollBarTest, WithoutArrowsNoPressStartsATimer) {
  Bar b(108);
  b.bar.range = 1000;
  b.bar.page = 10;
  b.bar.UpdateLayout();
  EXPECT_EQ(0, b.bar.arrow1.bottom - b.bar.arrow1.top);
  b.bar.WndProc(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 0));
  EXPECT_EQ(0, b.bar.arrow1_repeating);
  EXPECT_EQ(nullptr, MFScrollBarEx::ActiveBar());
  b.bar.WndProc(WM_LBUTTONUP, 0, MAKELPARAM(4, 0));
}

TEST(MFScrollBarTest, ArrowsRepeatThroughTheActiveBar) {
  Bar b(108);
  b.bar.arrow_size = 10;
  b.bar.range = 100;
  b.bar.page = 10;
  b.bar.position = 5;
  b.bar.UpdateLayout();
  b.bar.WndProc(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 104));  // Down arrow.
  EXPECT_EQ(1, b.bar.arrow2_repeating);
  EXPECT_EQ(&b.bar, MFScrollBarEx::ActiveBar());
  MFScrollBarEx::ScrollBarTimerProc(b.host.hwnd(), WM_TIMER, MFScrollBarEx::kTimerDown, 0);
  EXPECT_EQ((std::pair<int, int>{6, 1}), b.owner.calls.back());
  b.bar.WndProc(WM_LBUTTONUP, 0, MAKELPARAM(4, 104));
  EXPECT_EQ(nullptr, MFScrollBarEx::ActiveBar());
}

TEST(MFScrollBarTest, DrawsTrackAndThumbOnlyWhenTheOwnerHasSomethingToScroll) {
  Bar b(108);
  b.bar.range = 100;
  b.bar.page = 50;
  HDC dc = gfx::CreateRecordingDc(20, 120);
  b.owner.rows = 0;
  b.bar.Draw(dc, 0, 0);
  EXPECT_EQ(RGB(0, 0, 0), GetPixel(dc, 4, 80));
  b.owner.rows = 100;
  b.bar.Draw(dc, 0, 0);
  EXPECT_EQ(RGB(21, 22, 28), GetPixel(dc, 4, 80));  // Track below the thumb.
  EXPECT_EQ(RGB(67, 68, 72), GetPixel(dc, 3, 27));  // The thumb's middle.
  DeleteDC(dc);
}

}  // namespace
