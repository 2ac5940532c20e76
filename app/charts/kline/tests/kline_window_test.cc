// The display window: validation, pitch, range and groups, the date
// labels, overlays aligned by key, and the index/x/price/y round trips.
#include <gtest/gtest.h>

#include <cmath>

#include "app/charts/kline/kline_window.h"
#include "app/charts/kline/tests/support/kline_fixture.h"

namespace kline {
namespace {

using testing::MakeDays;

KLineWindow Window(int begin, int end, RECT plot = {70, 20, 1140, 580}) {
  KLineWindow w;
  w.nShowBegin = begin;
  w.nShowEnd = end;
  w.rcPlot = plot;
  return w;
}

TEST(KLineWindowTest, InvalidWindowShowsTheWholeSeriesAndPitchIsCapped) {
  const BarMap bars = MakeDays(20261218, 100, 10, 1);
  struct Case {
    int begin, end;
    int want_begin, want_end;
    double pitch;
  } cases[] = {
      {-1, 5, 0, 99, 1065.0 / 100},  {50, 40, 0, 99, 1065.0 / 100}, {90, 100, 0, 99, 1065.0 / 100},
      {80, 99, 80, 99, 1065.0 / 35},  // fewer than 35 bars keep the pitch of 35
      {99, 99, 99, 99, 1065.0 / 35},
  };
  for (const Case& c : cases) {
    KLineWindow w = Window(c.begin, c.end);
    ResetWindow(&bars, kPeriodDay, nullptr, &w);
    EXPECT_EQ(c.want_begin, w.nShowBegin) << c.begin << ".." << c.end;
    EXPECT_EQ(c.want_end, w.nShowEnd);
    EXPECT_DOUBLE_EQ(c.pitch, w.dItemWidth);
    EXPECT_DOUBLE_EQ(c.pitch / 5 * 4, w.dCandleWidth);
  }
}

TEST(KLineWindowTest, RangeGroupsAndKeys) {
  const BarMap bars = MakeDays(20261218, 60, 10, 2);
  KLineWindow w = Window(10, 59);
  ResetWindow(&bars, kPeriodDay, nullptr, &w);
  double high = -1, low = 1e9;
  int hi = -1, lo = -1;
  int i = 0;
  for (const auto& [k, b] : bars) {
    if (i >= 10) {
      if (b.high >= high) {
        high = b.high;
        hi = i;
      }
      if (b.low <= low) {
        low = b.low;
        lo = i;
      }
    }
    ++i;
  }
  EXPECT_EQ(high, w.dShowHigh);
  EXPECT_EQ(low, w.dShowLow);
  EXPECT_EQ(hi, w.nHighIndex);
  EXPECT_EQ(lo, w.nLowIndex);
  EXPECT_EQ(std::next(bars.begin(), 10)->first, w.llFirstKey);
  EXPECT_EQ(bars.rbegin()->first, w.llNextKey);  // ends at the newest bar
  int grouped = 0;
  for (const DateGroup& g : w.vecDateGroups) {
    grouped += g.nCount;
    EXPECT_EQ(0, g.nKey % 100);  // day bars group by month
  }
  EXPECT_EQ(50, grouped);
  EXPECT_EQ(50u, w.vecShownKeys.size());
  // A flat series widens its range.
  BarMap flat;
  KLineBar b{};
  b.date = 20261218;
  b.open = b.high = b.low = b.close = 10;
  flat[202612180000] = b;
  KLineWindow f = Window(0, 0);
  ResetWindow(&flat, kPeriodDay, nullptr, &f);
  EXPECT_DOUBLE_EQ(10.5, f.dShowHigh);
  EXPECT_DOUBLE_EQ(9.5, f.dShowLow);
}

TEST(KLineWindowTest, DayLabelsFollowTheStepTable) {
  const BarMap bars = MakeDays(20261218, 600, 10, 2);
  // 600 bars over 1065 px: pitch 1.775 -> step 3 months.
  KLineWindow w = Window(0, 599);
  ResetWindow(&bars, kPeriodDay, nullptr, &w);
  ASSERT_FALSE(w.vecDateLabels.empty());
  for (const DateLabel& l : w.vecDateLabels) {
    const std::wstring& t = l.strText;
    const int month = std::stoi(t.size() > 2 ? t.substr(t.size() - 2) : t);
    EXPECT_EQ(0, (month + 12) % 3) << std::string(t.begin(), t.end());
  }
  EXPECT_EQ(L'-', w.vecDateLabels.front().strText[4]);  // the first names its year
}

TEST(KLineWindowTest, MinuteLabelsNameDaysAndHalfHours) {
  BarMap bars;
  for (int32_t day : {20261217, 20261218}) {
    const BarMap m = testing::MakeMinutes(day, 240, 10, 1);
    bars.insert(m.begin(), m.end());
  }
  KLineWindow w = Window(200, 379, {70, 20, 1140, 580});  // pitch 5.9 > 3.7: by bars
  ResetWindow(&bars, kPeriod1Min, nullptr, &w);
  ASSERT_FALSE(w.vecDateLabels.empty());
  bool day_label = false;
  for (const DateLabel& l : w.vecDateLabels) {
    if (l.strText == L"12/18")
      day_label = true;
    else
      EXPECT_EQ(L':', l.strText[2]);
  }
  EXPECT_TRUE(day_label);
}

TEST(KLineWindowTest, OverlaysAlignByKey) {
  const BarMap main = MakeDays(20261218, 50, 10, 1);
  // The overlay lacks the main series' first 30 days and has a huge bar
  // before the window: position alignment would pick it up.
  BarMap overlay;
  int i = 0;
  for (const auto& [k, b] : main) {
    if (i++ >= 30)
      overlay[k] = b;
  }
  KLineBar spike = overlay.begin()->second;
  spike.high = 1000;
  overlay[std::next(main.begin(), 5)->first] = spike;
  std::vector<OverlaySeries> ov = {{&overlay, 0}};
  KLineWindow w = Window(20, 49);
  ResetWindow(&main, kPeriodDay, &ov, &w);
  EXPECT_LT(w.dShowHigh, 100);
  EXPECT_GT(ov[0].scale, 0.f);
}

TEST(KLineWindowTest, MappingRoundTripsAndNoValues) {
  const BarMap bars = MakeDays(20261218, 200, 10, 1);
  KLineWindow w = Window(50, 199);
  ResetWindow(&bars, kPeriodDay, nullptr, &w);
  for (int index : {50, 51, 120, 199}) {
    const int x = IndexToLeftX(w, index);
    EXPECT_EQ(index, XToIndex(w, x + 1)) << index;
    EXPECT_EQ(index, XToIndex(w, IndexToCenterX(w, index))) << index;
  }
  EXPECT_EQ(INT_MAX, IndexToLeftX(w, 49));
  EXPECT_EQ(INT_MAX, XToIndex(w, 69));
  for (double price : {w.dShowLow, (w.dShowLow + w.dShowHigh) / 2, w.dShowHigh}) {
    const int y = PriceToY(w, price);
    EXPECT_NEAR(price, YToPrice(w, y), (w.dShowHigh - w.dShowLow) / 500) << price;
  }
  EXPECT_EQ(DBL_MAX, YToPrice(w, 10));
  // A plot under one pixel gives no value, never NaN.
  KLineWindow thin = Window(0, 199, {70, 20, 1140, 20});
  ResetWindow(&bars, kPeriodDay, nullptr, &thin);
  EXPECT_EQ(DBL_MAX, YToPrice(thin, 20));
  EXPECT_EQ(INT_MAX, PriceToY(thin, 10));
  EXPECT_EQ(nullptr, BarAt(&bars, 200));
  EXPECT_EQ(0, KeyAt(&bars, -1));
}

// Today's bar changed the bar count: the window follows new bars only
// when it showed the newest one, a window never placed shows the newest
// bars, and it always stays inside the series.
TEST(KLineWindowTest, TheWindowFollowsTodaysBarCount) {
  struct Case {
    const char* name;
    int begin, end, old_count, new_count, visible;
    int want_begin, want_end;
  } cases[] = {
      {"showed the newest: moves with a new bar", 150, 299, 300, 301, 150, 151, 300},
      {"showed the newest: moves with two new bars", 0, 9, 10, 12, 150, 2, 11},
      {"scrolled back: stays", 10, 100, 300, 301, 150, 10, 100},
      {"never placed: the newest bars", 0, 0, 300, 301, 150, 151, 300},
      {"never placed, same count: the newest bars", 0, 0, 300, 300, 60, 240, 299},
      {"never placed, fewer bars than shown", 0, 0, 0, 20, 150, 0, 19},
      {"same count: stays", 20, 80, 300, 300, 150, 20, 80},
      {"fewer bars: kept inside the series", 150, 299, 300, 100, 150, 99, 99},
      {"no bars", 0, 0, 0, 0, 150, 0, 0},
  };
  for (const Case& c : cases) {
    KLineWindow w;
    w.nShowBegin = c.begin;
    w.nShowEnd = c.end;
    FollowTodayItem(c.old_count, c.new_count, c.visible, &w);
    EXPECT_EQ(c.want_begin, w.nShowBegin) << c.name;
    EXPECT_EQ(c.want_end, w.nShowEnd) << c.name;
  }
}

}  // namespace
}  // namespace kline
