// Geometry of the time-sharing chart: the areas, the scales and the
// mapping between points, prices and pixels.
#include <gtest/gtest.h>

#include "app/charts/timesharing/fs_line_chart.h"
#include "app/charts/timesharing/tests/support/fs_fixture.h"

namespace fsline {
namespace {

using testing::RecordingServices;

// Drives the chart's geometry directly, with no window: a test sets a stock and a rectangle, then
// compares the resulting areas, scales and conversions with numbers worked out by hand. Some tests
// assign an area or nDayNum themselves and then call ResetCurData or SetPos, because the derived
// values are only read after such a call. Minutes, where needed, arrive through EmitMinutes as for
// a live chart. INT_MAX is the answer of the conversions for a position or price outside the price
// area.
class FsLayoutTest : public ::testing::Test {
 protected:
  // Declared before the chart, so it is constructed first and still exists while the chart is
  // destroyed.
  RecordingServices services;
  CFSLineChartPanelUI chart;
};

TEST_F(FsLayoutTest, AreasOfAThreeHundredPixelChart) {
  chart.SetStock(1, L"600000", INT_MAX, false);
  chart.SetPos({0, 0, 600, 300});
  EXPECT_EQ(chart.rcChart.top, 10);
  EXPECT_EQ(chart.rcChart.bottom, 268);
  EXPECT_EQ(chart.rcAboveAxis.bottom, 258);  // 258 / 3 × 3
  EXPECT_EQ(chart.rcMain.left, 70);
  EXPECT_EQ(chart.rcMain.right, 530);
  // Both heights come from H - 20, split 5 to 2 with integer division: an H of 160 would give 100
  // for price and 40 for volume.
  const int H = chart.rcMain.bottom - chart.rcMain.top;
  EXPECT_EQ(chart.rcPrice.bottom - chart.rcPrice.top, (H - 20) * 5 / 7);
  EXPECT_EQ(chart.rcVolume.bottom - chart.rcVolume.top, (2 * H - 40) / 7);
}

TEST_F(FsLayoutTest, PointWidthFollowsTheTradingPeriods) {
  // Both ends of a period count: 570 to 690 is 121 minutes and 781 to 900 is 120, together 241.
  services.SetDayPeriods({{0, 570, 690}, {0, 781, 900}});  // 241 points
  chart.SetStock(1, L"600000", INT_MAX, false);
  chart.SetPos({0, 0, 620, 400});
  ASSERT_EQ(chart.GetDayPointCount(1), 241);
  // 241 points have 240 gaps between them, so the first and last points fall on the edges of the
  // price area.
  EXPECT_DOUBLE_EQ(chart.dPointWidth, (chart.rcPrice.right - chart.rcPrice.left) / 240.0);
}

TEST_F(FsLayoutTest, PriceRowsByAreaHeight) {
  chart.SetStock(1, L"600000", INT_MAX, false);
  chart.dPreClose = 10;
  // The count never drops to zero, goes from 1 to 2 between 39 and 40 pixels, and is 10 at 230
  // pixels although 230 / 20 is 11.
  const struct {
    int height;
    int rows;
  } cases[] = {{230, 10}, {400, 16}, {15, 1}, {39, 1}, {40, 2}};
  for (const auto& c : cases) {
    chart.rcPrice = {100, 50, 500, 50 + c.height};
    chart.ResetCurData();
    EXPECT_EQ(chart.nPriceRows, c.rows) << c.height;
    // Even without any minutes the scale has to enclose the previous close.
    EXPECT_LE(chart.dBottomPrice, 10);
    EXPECT_GE(chart.dTopPrice, 10);
  }
}

TEST_F(FsLayoutTest, VolumeAreasBelowTwentyPixelsKeepOneRow) {
  chart.SetStock(1, L"600000", INT_MAX, false);
  chart.dPreClose = 10;
  chart.rcPrice = {100, 50, 500, 250};
  // Starts at height 0, where a row count taken from the height alone would be zero and could not
  // divide the volume.
  for (int h = 0; h < 20; ++h) {
    chart.rcVolume = {100, 260, 500, 260 + h};
    chart.ResetCurData();
    EXPECT_EQ(chart.nVolumeRows, 1) << h;
    EXPECT_DOUBLE_EQ(chart.dVolumeStep, static_cast<double>(chart.llMaxVolume)) << h;
  }
  chart.rcVolume = {100, 260, 500, 400};
  chart.ResetCurData();
  EXPECT_EQ(chart.nVolumeRows, 6);
}

TEST_F(FsLayoutTest, IndexToXAndBackIsTheSameIndex) {
  chart.SetStock(1, L"600000", INT_MAX, false);
  testing::EmitMinutes(1, "600000", testing::MakeDay(10, 1), 10);
  for (int width : {300, 480, 717, 1000, 1600}) {
    for (int days : {1, 2, 5, 20}) {
      chart.nDayNum = days;
      chart.SetPos({0, 0, width, 500});
      const int total = chart.GetDayPointCount(1) * days;
      // Indices are 1-based and run on across the days, so the last one is the point count times
      // the days.
      for (int i = 1; i <= total; ++i) {
        // At half a pixel per point the tolerance below is int(1 / 0.5) + 1 = 3 indices.
        const int x = chart.IndexToX(i);
        // Below a pixel per point several indices share a column.
        if (chart.dPointWidth >= 1.0)
          ASSERT_EQ(chart.XToIndex(x), i) << width << " " << days << " " << i;
        else
          ASSERT_LE(std::abs(chart.XToIndex(x) - i), static_cast<int>(1 / chart.dPointWidth) + 1);
      }
    }
  }
  EXPECT_EQ(chart.XToIndex(chart.rcPrice.left - 1), INT_MAX);
  EXPECT_EQ(chart.XToIndex(chart.rcPrice.right + 1), INT_MAX);
}

TEST_F(FsLayoutTest, AfternoonOpenMapsLikeMorningClose) {
  chart.SetStock(1, L"600000", INT_MAX, false);
  chart.SetPos({0, 0, 800, 500});
  // 690 is 11:30 and 780 is 13:00: the lunch break takes no width on the axis.
  EXPECT_EQ(chart.TimeToX(780), chart.TimeToX(690));
  EXPECT_LT(chart.TimeToX(570), chart.TimeToX(600));
}

TEST_F(FsLayoutTest, PointsByOffsetOverMissingAndFutureMinutes) {
  chart.SetStock(1, L"600000", INT_MAX, false);
  chart.SetPos({0, 0, 800, 500});
  testing::EmitMinutes(1, "600000", testing::MakeDay(10, 1, 50), 10);
  chart.nDayNum = 3;  // one day stored, two missing
  const int per_day = chart.GetDayPointCount(1);
  int32_t day = 0;
  // Offsets count from the oldest day shown, so this is the last point of a missing day. With 241
  // points a day, the stored day begins at offset 483.
  EXPECT_EQ(chart.GetTLineDataByOffset(per_day, &day), nullptr);
  const MinutePoint* first = chart.GetTLineDataByOffset(2 * per_day + 1, &day);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->nTime, 0);
  EXPECT_EQ(day, services.current_minute.dwTradeSequence);
  const MinutePoint* future = chart.GetTLineDataByOffset(2 * per_day + 100, &day);
  ASSERT_NE(future, nullptr);
  // A minute still to come is made up in the chart's own member, so the result lasts only until
  // scratchPoint is written again.
  EXPECT_EQ(future, &chart.scratchPoint);
  EXPECT_GT(future->nTime, 570);
  // Missing days count in full but today only as far as it goes: 2 × 241 + 50 = 532 for days of
  // 241 points.
  EXPECT_EQ(chart.GetTotalPointCount(), 2 * per_day + 50);
}

TEST_F(FsLayoutTest, PricesMapToRowsAndBack) {
  chart.SetStock(1, L"600000", INT_MAX, false);
  chart.SetPos({0, 0, 800, 500});
  testing::EmitMinutes(1, "600000", testing::MakeDay(10, 1), 10);
  const int y = chart.PriceToYValue(10.0);
  ASSERT_NE(y, INT_MAX);
  // Step over row height is the price of one pixel; one and a half pixels allow for rounding to
  // whole pixels.
  EXPECT_NEAR(chart.YToPriceValue(y), 10.0, chart.dPriceStep / chart.dRowHeight * 1.5);
  EXPECT_EQ(chart.PriceToYValue(chart.dTopPrice + 1), INT_MAX);
  // A scale without any range cannot be divided by, so the price goes to the middle of the area.
  chart.dTopPrice = chart.dBottomPrice = 10;
  EXPECT_EQ(chart.PriceToYValue(10), (chart.rcPrice.top + chart.rcPrice.bottom) / 2);
}

TEST_F(FsLayoutTest, VolumeScaleIsInHands) {
  chart.SetStock(1, L"600000", INT_MAX, false);
  chart.SetPos({0, 0, 800, 500});
  auto day = testing::MakeDay(10, 1);
  int64_t max_shares = 0;
  for (const auto& p : day)
    max_shares = std::max(max_shares, p.volume);
  testing::EmitMinutes(1, "600000", day, 10);
  EXPECT_EQ(chart.llMaxVolume, max_shares / 100);
  EXPECT_LE(chart.llVolumeTop, max_shares / 100);
  // The top may lose less than a hand per row to rounding: with 1003 hands and 6 rows, 997 to 1003
  // passes.
  EXPECT_GE(chart.llVolumeTop, max_shares / 100 - chart.nVolumeRows);
}

}  // namespace
}  // namespace fsline
