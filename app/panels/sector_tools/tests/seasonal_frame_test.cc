/*
 * Checks the seasonal chart in two parts: the scale computed from the series values, and the
 * floating frame's handling of keys. The scale test needs no window, while the frame test builds
 * the frame through the global factory as a child of an owner window and feeds it messages
 * directly. Escape and characters are followed through to the frame's visibility and the owner.
 */
#include "app/panels/sector_tools/seasonal_floating_frame.h"

#include <gtest/gtest.h>

#include "app/panels/sector_tools/tests/sector_test_util.h"

namespace {

TEST(SeasonalScaleTest, IntervalsStepsAndTopFollowTheLargestValue) {
  struct Case {
    std::vector<double> values;
    int intervals;
    double step;
    double top;
  };
  // The value 7654321.0 means no value and is skipped. The axis runs from -top to top, so
  // intervals * step equals 2 * top: 8 * 2 = 16 for a largest size of 6.3, rounded up to 8.
  const Case cases[] = {
      {{1.0, -6.3, 7654321.0}, 8, 2, 8},  // D = 8, f = 16
      {{2.0, -1.5}, 4, 1, 2},             // D = 2, f = 4
      {{0.0, 14.0}, 7, 4, 14},            // D = 14, f = 28: no 0 line
      {{7654321.0, 7654321.0}, 0, 1, 0},  // no value: background only
  };
  for (const Case& c : cases) {
    const SeasonalScale s = ComputeSeasonalScale({{0xFF112233, c.values}});
    EXPECT_EQ(s.intervals, c.intervals) << c.values[1];
    EXPECT_DOUBLE_EQ(s.step, c.step) << c.values[1];
    EXPECT_DOUBLE_EQ(s.top, c.top) << c.values[1];
  }
}

TEST(SeasonalFrameTest, EscapeHidesOnKeyUpAndCharactersGoToTheOwner) {
  ASSERT_TRUE(sector_test::LoadSkin());
  sector_test::OwnerWindow owner;
  app_controls::SetSeasonalFloatingFrameFactory(&MarketSeasonalFloatingFrame::Make);
  std::unique_ptr<app_controls::ISeasonalFloatingFrame> made =
      app_controls::MakeSeasonalFloatingFrame(owner.GetHWND());
  // The factory is global, so it is cleared as soon as the frame is made.
  app_controls::SetSeasonalFloatingFrameFactory(nullptr);
  ASSERT_TRUE(made);
  auto* frame = static_cast<MarketSeasonalFloatingFrame*>(made.get());
  ASSERT_TRUE(frame->Create(owner.GetHWND(), L"MarketSeasonalFloatingFrame", WS_CHILD,
                            WS_EX_NOACTIVATE, 0, 0, 484, 254));
  frame->SetSeriesMap({{0xFFEA2827, {0.0, 1.5, -2.0, 3.1}}, {0xFF2C7EFF, {7654321.0, 0.0, 1.0}}});
  ::ShowWindow(frame->GetHWND(), SW_SHOWNOACTIVATE);
  EXPECT_EQ(frame->HandleMessage(WM_KEYDOWN, VK_ESCAPE, 0), 1);
  EXPECT_TRUE(::IsWindowVisible(frame->GetHWND()));
  EXPECT_EQ(frame->HandleMessage(WM_KEYUP, VK_ESCAPE, 0), 1);
  EXPECT_FALSE(::IsWindowVisible(frame->GetHWND()));
  EXPECT_EQ(frame->HandleMessage(WM_CHAR, L'6', 0), 1);
  MSG m;
  // Drains the thread's queue so that a posted character reaches the owner before the check.
  while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
    ::DispatchMessageW(&m);
  EXPECT_EQ(owner.chars, L"6");
  ::DestroyWindow(frame->GetHWND());
}

}  // namespace
