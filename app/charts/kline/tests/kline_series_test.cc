// The K-line chart's bars on their own, with no window: answer pages
// merged into the period maps, today's bar from the snapshot, the bar
// counts told to the observer that a display window follows, the
// ex-rights copies in step with the series, the week bars built from day
// bars, and the shown series chosen by the mode.
#include <gtest/gtest.h>

#include "app/charts/kline/kline_series.h"
#include "app/charts/kline/kline_window.h"
#include "app/charts/kline/tests/support/kline_fixture.h"

namespace kline {
namespace {

using testing::MakeDays;
using testing::QX;
using testing::RecordingServices;

constexpr int32_t kToday = 20261218;  // a Friday

// A display window that follows the series' bar counts, as the chart's.
class WindowFollower : public IKLineSeriesObserver {
 public:
  explicit WindowFollower(KLineSeries* series) : series_(series) { series->SetObserver(this); }
  ~WindowFollower() override { series_->SetObserver(nullptr); }
  void OnTodayItemUpdated(int old_count, int new_count) override {
    calls.emplace_back(old_count, new_count);
    FollowTodayItem(old_count, new_count, series_->VisibleCount(), &window);
  }
  KLineWindow window;
  std::vector<std::pair<int, int>> calls;

 private:
  KLineSeries* series_;
};

class KLineSeriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    services_.SetTradeDate(kToday);
    series_.m_nMarket = 1;
    series_.m_strCodeA = "600000";
    series_.m_nChartMode = 0;
    series_.m_nPeriod = kPeriodDay;
    series_.ResetCycleData();
  }
  // A snapshot of the shown security for today.
  StockHqRecord Snapshot(double last, int64_t volume) const {
    return testing::MakeQuote(1, "600000", kToday, last, 10, 10.1, 10.6, 9.9, volume, 1e6);
  }
  RecordingServices services_;
  KLineSeries series_;
};

TEST_F(KLineSeriesTest, PagesMergeAndTodaysBarFollowsTheSnapshot) {
  // A page of another period is kept but does not touch the shown series.
  EXPECT_FALSE(series_.MergePage(kPeriodWeek, MakeDays(kToday - 1, 20, 10, 1)));
  EXPECT_EQ(series_.GetCycleData(kPeriodWeek)->bars.size(), 20u);
  ASSERT_NE(series_.m_pCurPeriodData, nullptr);
  EXPECT_TRUE(series_.m_pCurPeriodData->empty());
  // Unknown periods have no map.
  EXPECT_EQ(series_.GetCycleData(11), nullptr);
  EXPECT_FALSE(series_.MergePage(11, MakeDays(kToday - 1, 5, 10, 1)));

  // Two pages of the shown period: the older one lands before the newer.
  const BarMap all = MakeDays(kToday - 1, 200, 10, 2);
  BarMap newer(std::next(all.begin(), 100), all.end());
  BarMap older(all.begin(), std::next(all.begin(), 100));
  EXPECT_TRUE(series_.MergePage(kPeriodDay, newer));
  EXPECT_TRUE(series_.MergePage(kPeriodDay, older));
  // Without a snapshot, a series ending the weekday before today gets a
  // flat bar for today at the last close.
  const int64_t today_key = int64_t{kToday} * 10000;
  ASSERT_EQ(series_.m_pCurPeriodData->size(), 201u);
  EXPECT_EQ(series_.m_pCurPeriodData->begin()->first, all.begin()->first);
  EXPECT_EQ(series_.m_pCurPeriodData->rbegin()->first, today_key);
  EXPECT_DOUBLE_EQ(series_.m_pCurPeriodData->rbegin()->second.close, all.rbegin()->second.close);
  EXPECT_EQ(series_.m_pCurPeriodData->rbegin()->second.volume, 0);

  // Today's bar from the snapshot; a snapshot without volume after one
  // with volume leaves the bar alone, one with volume replaces it.
  series_.m_stHq = Snapshot(10.4, 5000);
  ASSERT_TRUE(series_.UpdateTodayItem());
  ASSERT_EQ(series_.m_pCurPeriodData->rbegin()->first, today_key);
  EXPECT_DOUBLE_EQ(series_.m_pCurPeriodData->rbegin()->second.close, 10.4);
  series_.m_stHq = Snapshot(10.5, 0);
  series_.UpdateTodayItem();
  EXPECT_DOUBLE_EQ(series_.m_pCurPeriodData->rbegin()->second.close, 10.4);
  series_.m_stHq = Snapshot(10.5, 6000);
  series_.UpdateTodayItem();
  EXPECT_DOUBLE_EQ(series_.m_pCurPeriodData->rbegin()->second.close, 10.5);
  EXPECT_EQ(series_.m_pCurPeriodData->size(), 201u);
  EXPECT_EQ(series_.m_mapLastBar[0].date, kToday);

  // A snapshot without a previous close gives no bar.
  KLineSeries other;
  other.m_nMarket = 1;
  other.m_strCodeA = "600000";
  other.m_nPeriod = kPeriodDay;
  other.ResetCycleData();
  other.m_stHq = Snapshot(10.4, 5000);
  other.m_stHq.preClosePrice = 0;
  other.UpdateTodayItem();
  EXPECT_TRUE(other.m_pCurPeriodData->empty());
}

TEST_F(KLineSeriesTest, TheWindowFollowsNewBarsOnlyWhenItShowedTheNewest) {
  WindowFollower follower(&series_);
  // A series ending two weekdays back: no flat bar for today.
  series_.MergePage(kPeriodDay, MakeDays(kToday - 2, 300, 10, 3));
  series_.SelectShowData();
  ASSERT_EQ(series_.m_pCurPeriodData->size(), 300u);
  ASSERT_FALSE(follower.calls.empty());
  EXPECT_EQ(follower.calls.back(), std::make_pair(300, 300));
  // A fresh window shows the newest 150 bars of the full chart.
  EXPECT_EQ(series_.VisibleCount(), kFullVisibleBars);
  EXPECT_EQ(follower.window.nShowBegin, 150);
  EXPECT_EQ(follower.window.nShowEnd, 299);
  series_.m_stHq = Snapshot(10.2, 100);
  series_.UpdateTodayItem();
  EXPECT_EQ(follower.calls.back(), std::make_pair(300, 301));
  EXPECT_EQ(follower.window.nShowBegin, 151);
  EXPECT_EQ(follower.window.nShowEnd, 300);

  // Scrolled back, a new bar leaves the window where it is.
  KLineSeries back;
  back.m_nMarket = 1;
  back.m_strCodeA = "600000";
  back.m_nPeriod = kPeriodDay;
  back.ResetCycleData();
  WindowFollower back_window(&back);
  back.MergePage(kPeriodDay, MakeDays(kToday - 2, 300, 10, 3));
  back_window.window.nShowBegin = 10;
  back_window.window.nShowEnd = 100;
  back.m_stHq = Snapshot(10.2, 100);
  back.UpdateTodayItem();
  EXPECT_EQ(back_window.window.nShowBegin, 10);
  EXPECT_EQ(back_window.window.nShowEnd, 100);
  // The compact chart's fresh window is 60 bars.
  EXPECT_EQ(back.VisibleCount(), kCompactVisibleBars);
}

TEST_F(KLineSeriesTest, AdjustedCopiesStayInStepAndTheModeChoosesTheShownSeries) {
  series_.m_vecQXData = {QX(20261001, 2, 10), QX(20261215, 0, 0, 0, 0, 0, 0.95)};
  series_.MergePage(kPeriodDay, MakeDays(kToday - 1, 120, 10, 4));
  ASSERT_EQ(series_.m_mapFrontQX.size(), series_.m_pCurPeriodData->size());
  ASSERT_EQ(series_.m_mapBackQX.size(), series_.m_pCurPeriodData->size());
  // The copies are the series adjusted bar by bar.
  for (const auto& [key, bar] : *series_.m_pCurPeriodData) {
    const KLineBar front = AdjustedBar(bar, kQXFront, series_.m_vecQXData);
    EXPECT_NEAR(series_.m_mapFrontQX.at(key).close, front.close, 1e-6) << key;
  }
  // An older page keeps them in step.
  series_.MergePage(kPeriodDay, MakeDays(20260601, 30, 10, 5));
  EXPECT_EQ(series_.m_mapFrontQX.size(), series_.m_pCurPeriodData->size());
  EXPECT_EQ(series_.m_mapFrontQX.begin()->first, series_.m_pCurPeriodData->begin()->first);

  series_.m_nQXType = kQXFront;
  series_.SelectShowData();
  EXPECT_EQ(series_.m_pShowData, &series_.m_mapFrontQX);
  series_.m_nQXType = kQXBack;
  series_.SelectShowData();
  EXPECT_EQ(series_.m_pShowData, &series_.m_mapBackQX);
  series_.m_nQXType = kQXNone;
  series_.SelectShowData();
  EXPECT_EQ(series_.m_pShowData, series_.m_pCurPeriodData);
  EXPECT_EQ(series_.GetShowItemKey(0), series_.m_pCurPeriodData->begin()->first);
  EXPECT_EQ(series_.GetShowItem(-1), nullptr);
}

TEST_F(KLineSeriesTest, WeekBarsComeFromDayBarsAndADaySeenAgainIsNotAddedTwice) {
  series_.m_nPeriod = kPeriodWeek;
  series_.ResetCycleData();
  series_.m_mapDayForCycle = MakeDays(kToday - 1, 40, 10, 6);
  series_.BuildCycleBars();
  ASSERT_FALSE(series_.m_pCurPeriodData->empty());
  const size_t weeks = series_.m_pCurPeriodData->size();
  series_.m_stHq = Snapshot(10.3, 7000);
  series_.UpdateTodayItem();
  const KLineBar once = series_.m_pCurPeriodData->rbegin()->second;
  series_.m_stHq = Snapshot(10.3, 7000);
  series_.UpdateTodayItem();
  const KLineBar twice = series_.m_pCurPeriodData->rbegin()->second;
  EXPECT_EQ(series_.m_pCurPeriodData->size(), weeks);
  EXPECT_EQ(once.volume, twice.volume);
  EXPECT_DOUBLE_EQ(twice.close, 10.3);
}

TEST_F(KLineSeriesTest, KeysAndShownStock) {
  EXPECT_EQ(KLineSeries::OverlayKey(1, "600000"), 1600000);
  EXPECT_EQ(KLineSeries::OverlayKey(0, "000001"), 1);
  EXPECT_EQ(series_.CodeNumber(), 600000);
  EXPECT_TRUE(series_.IsShownStock(1, "600000"));
  EXPECT_FALSE(series_.IsShownStock(0, "600000"));
  EXPECT_EQ(series_.TodayDate(), kToday);
}

}  // namespace
}  // namespace kline
