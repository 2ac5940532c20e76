// The K-line chart's arithmetic: civil dates and period starts, minute
// buckets in a market's sessions, ex-rights goldens, week to year bars and
// minute bars, ex-rights tips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "app/charts/kline/kline_calc.h"
#include "app/charts/kline/tests/support/kline_fixture.h"

namespace kline {
namespace {

using testing::MakeDays;
using testing::QX;

TEST(KLineDates, PeriodStartsAreCivilDates) {
  struct Case {
    int64_t date;
    int32_t period;
    int64_t start;
  } cases[] = {
      {20261220, kPeriodWeek, 20261214},  // a Sunday belongs to the week before
      {20261214, kPeriodWeek, 20261214},  // a Monday starts its week
      {20260101, kPeriodWeek, 20251229},  // a week that began last year
      {20240229, kPeriodMonth, 20240201},   {20231231, kPeriodQuarter, 20231001},
      {20231115, kPeriodQuarter, 20231001}, {20230401, kPeriodQuarter, 20230401},
      {20230630, kPeriodYear, 20230101},    {20230630, kPeriodDay, 20230630},
      {20230230, kPeriodWeek, 0},  // not a calendar day
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.start, CycleStartDate(c.date, c.period)) << c.date << " period " << c.period;
    EXPECT_EQ(c.start, PeriodStartDate(c.period, c.date));
  }
  EXPECT_EQ(3, CalendarDaysBetween(20261215, 20261218));
  EXPECT_EQ(-1, CalendarDaysBetween(20240301, 20240229));
  EXPECT_EQ(1, WeekdayOf(20261214));
}

TEST(KLineBuckets, LabelsAreTheServersBarKeysInTheMarketsSessions) {
  const auto a = AShareSessions();
  const std::vector<Session> hk = {{570, 720}, {780, 960}};
  struct Case {
    int32_t period;
    int32_t minute;
    const std::vector<Session>* sessions;
    int32_t label;
  } cases[] = {
      {kPeriod1Min, 571, &a, 571},
      {kPeriod5Min, 566, &a, 575},  // 09:26 pre-open joins the first bar
      {kPeriod5Min, 570, &a, 575},
      {kPeriod5Min, 571, &a, 575},
      {kPeriod5Min, 575, &a, 575},
      {kPeriod5Min, 576, &a, 580},
      {kPeriod5Min, 687, &a, 690},
      {kPeriod5Min, 750, &a, 690},  // the lunch break: the morning's last bar
      {kPeriod5Min, 780, &a, 785},  // 13:00 joins the afternoon's first bar
      {kPeriod5Min, 897, &a, 900},
      {kPeriod5Min, 930, &a, 900},  // after the close
      {kPeriod15Min, 600, &a, 600},
      {kPeriod30Min, 660, &a, 660},
      {kPeriod60Min, 600, &a, 630},
      {kPeriod60Min, 660, &a, 690},
      {kPeriod60Min, 810, &a, 840},
      {kPeriod60Min, 870, &a, 900},
      // Another market's sessions: its own hours.
      {kPeriod60Min, 700, &hk, 720},
      {kPeriod30Min, 950, &hk, 960},
      {kPeriod5Min, 719, &hk, 720},
      {kPeriodDay, 600, &a, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.label, MinuteBucketEnd(c.period, c.minute, *c.sessions))
        << "period " << c.period << " minute " << c.minute;
}

// Goldens written with the same evaluation order in IEEE doubles.
TEST(KLineExRights, PricesMatchTheGoldensBitForBit) {
  const QXList events = {QX(20200601, 1.23, 0), QX(20210715, 0, 3, 2),
                         QX(20220510, 0.5, 0, 0, 1.5, 7.77), QX(20230301, 0, 0, 0, 0, 0, 1.37)};
  struct Case {
    int32_t date;
    double price;
    double front;
    double back;
  } cases[] = {
      {20200101, 12.34, 0x1.782aae22117e9p+2, 0x1.8ae147ae147aep+3},
      {20200601, 11.11, 0x1.5a300ad521564p+2, 0x1.6774bc6a7ef9ep+3},
      {20210716, 8.88, 0x1.9609963862249p+2, 0x1.ae2d0e560418ap+3},
      {20230301, 5.55, 0x1.6333333333333p+2, 0x1.721aee631f8a2p+3},
      {20240101, 6.66, 0x1.aa3d70a3d70a4p+2, 0x1.c60c3f3e0370dp+3},
  };
  for (const Case& c : cases) {
    KLineBar bar{};
    bar.date = c.date;
    bar.open = bar.high = bar.low = bar.close = c.price;
    KLineBar f = bar, b = bar;
    TQData(&f, kQXFront, events);
    TQData(&b, kQXBack, events);
    EXPECT_EQ(c.front, f.close) << c.date;
    EXPECT_EQ(c.front, f.open) << c.date;
    EXPECT_EQ(c.back, b.close) << c.date;
  }
}

TEST(KLineExRights, EdgeCases) {
  // Two later events apply oldest first: (200 - 10) / 10 = 19, 190 / 20.
  KLineBar bar{};
  bar.date = 20200101;
  bar.close = 20;
  TQData(&bar, kQXFront, {QX(20200201, 10, 0), QX(20200301, 0, 10)});
  EXPECT_DOUBLE_EQ(9.5, bar.close);
  // A ratio halves forward and doubles backward whatever the amounts.
  KLineBar r{};
  r.date = 20200101;
  r.close = 8;
  TQData(&r, kQXFront, {QX(20200201, 10, 10, 0, 0, 0, 2)});
  EXPECT_DOUBLE_EQ(4, r.close);
  r.date = 20200301;
  TQData(&r, kQXBack, {QX(20200201, 10, 10, 0, 0, 0, 2)});
  EXPECT_DOUBLE_EQ(8, r.close);
  // The ex-rights day itself: forward leaves it, backward adjusts it.
  KLineBar day{};
  day.date = 20200201;
  day.close = 10;
  KLineBar f = day, b = day;
  TQData(&f, kQXFront, {QX(20200201, 0, 10)});
  TQData(&b, kQXBack, {QX(20200201, 0, 10)});
  EXPECT_EQ(10, f.close);
  EXPECT_EQ(20, b.close);
  // Volumes.
  EXPECT_EQ(1501, TQVolData(kQXFront, 20200101, 1001, {QX(20200201, 0, 5)}));
  EXPECT_EQ(500, TQVolData(kQXBack, 20200301, 1000, {QX(20200201, 0, 10)}));
  EXPECT_EQ(1000, TQVolData(kQXNone, 20200101, 1000, {QX(20200201, 0, 10)}));
  EXPECT_EQ(1000, TQVolData(kQXFront, 20200101, 1000, {}));
}

TEST(KLineExRights, SeriesChainsThePreviousClose) {
  BarMap bars = MakeDays(20240110, 6, 10, 3);
  const QXList events = {QX(20240105, 1, 0)};
  EXPECT_FALSE(TQSeries(&bars, kQXFront, {}, true));
  BarMap f = bars;
  ASSERT_TRUE(TQSeries(&f, kQXFront, events, true));
  EXPECT_EQ(bars.begin()->second.preClose, f.begin()->second.preClose);
  for (auto it = std::next(f.begin()); it != f.end(); ++it)
    EXPECT_EQ(std::prev(it)->second.close, it->second.preClose);
}

TEST(KLineCycles, WeekBarsKeepTheMondaysOpenAndSumTheDays) {
  // Mon 2026-12-14 .. Fri 2026-12-18 and Mon 2026-12-21.
  const BarMap days = MakeDays(20261221, 6, 10, 1);
  BarMap bars, front, back;
  ASSERT_TRUE(BuildCycleItems(days, kPeriodWeek, {}, &bars, &front, &back));
  ASSERT_EQ(2u, bars.size());
  const KLineBar& week = bars.at(202612180000);
  const KLineBar& monday = days.at(202612140000);
  const KLineBar& friday = days.at(202612180000);
  EXPECT_EQ(monday.open, week.open);
  EXPECT_EQ(monday.preClose, week.preClose);
  EXPECT_EQ(friday.close, week.close);
  int64_t volume = 0;
  double high = 0;
  for (int64_t k = 202612140000; k <= 202612180000; k += 10000) {
    volume += days.at(k).volume;
    high = std::max(high, days.at(k).high);
  }
  EXPECT_EQ(volume, week.volume);
  EXPECT_EQ(high, week.high);
  EXPECT_FALSE(BuildCycleItems(days, kPeriodDay, {}, &bars, &front, &back));
  EXPECT_FALSE(BuildCycleItems({}, kPeriodWeek, {}, &bars, &front, &back));
}

// Today's bar seen twice counts once; the first week of a year follows
// live (its Monday lies in the year before).
TEST(KLineCycles, RebuildingTheNewestBucketNeverCountsADayTwice) {
  BarMap days = MakeDays(20260102, 5, 10, 2);  // Mon 2025-12-29 .. Fri 2026-01-02
  BarMap bars, front, back;
  ASSERT_TRUE(BuildCycleItems(days, kPeriodWeek, {}, &bars, &front, &back));
  const int64_t before = bars.rbegin()->second.volume;
  KLineBar today = days.rbegin()->second;
  today.volume += 500;
  days[202601020000] = today;
  ASSERT_TRUE(RebuildNewestBucket(days, kPeriodWeek, {}, &bars, &front, &back));
  ASSERT_TRUE(RebuildNewestBucket(days, kPeriodWeek, {}, &bars, &front, &back));
  EXPECT_EQ(before + 500, bars.rbegin()->second.volume);
  EXPECT_EQ(1u, bars.size());
  BarMap all, f2, b2;
  BuildCycleItems(days, kPeriodWeek, {}, &all, &f2, &b2);
  EXPECT_EQ(all.rbegin()->second.volume, bars.rbegin()->second.volume);
}

TEST(KLineMinutes, FiveMinuteBarsFoldTheirPoints) {
  const BarMap points = testing::MakeMinutes(20261218, 12, 10, 4);
  BarMap bars;
  ASSERT_TRUE(BuildMinuteItems(&bars, points, kPeriod5Min, AShareSessions()));
  ASSERT_EQ(3u, bars.size());  // 09:35, 09:40, 09:45 (09:31..09:42)
  EXPECT_EQ(202612180935, bars.begin()->first);
  const KLineBar& first = bars.begin()->second;
  int64_t volume = 0;
  auto it = points.begin();
  for (int i = 0; i < 5; ++i, ++it)
    volume += it->second.volume;
  EXPECT_EQ(volume, first.volume);
  EXPECT_EQ(points.begin()->second.open, first.open);
  EXPECT_EQ(std::next(points.begin(), 4)->second.close, first.close);
  EXPECT_EQ(575, first.minutes);
  BarMap ones;
  ASSERT_TRUE(BuildMinuteItems(&ones, points, kPeriod1Min, AShareSessions()));
  EXPECT_EQ(points.size(), ones.size());
  EXPECT_FALSE(BuildMinuteItems(&ones, {}, kPeriod1Min, AShareSessions()));
}

TEST(KLineTips, OneTipPerEventWithAmounts) {
  const QXList events = {QX(20231115, 2.5, 0), QX(20231120, 0, 0), QX(20231201, 0, 3, 0, 2, 8.5),
                         QX(20240105, 1, 0)};
  std::vector<QXTipItem> tips;
  // A December day bar with an open end: to the end of its year.
  BuildQXTips(20231201, kOpenDate, kPeriodDay, events, {}, &tips);
  ASSERT_EQ(1u, tips.size());
  EXPECT_EQ(L"2023-12-01 : 每10股 送3.00股 配2.00股，配股价8.50元 ", tips[0].text);
  // A month bar: the whole month, the all-zero event gives none.
  BuildQXTips(20231130, 20231229, kPeriodMonth, events, {}, &tips);
  ASSERT_EQ(1u, tips.size());
  EXPECT_EQ(L"2023-11-15 : 每10股 派息2.50元 ", tips[0].text);
  // A minute bar: both ends inclusive.
  BuildQXTips(20231115, 20231201, kPeriod5Min, events, {}, &tips);
  EXPECT_EQ(2u, tips.size());
}

}  // namespace
}  // namespace kline

namespace kline {
namespace {

// The batch adjustment gives every bar TQData's and TQVolData's results,
// bit for bit, whatever the events' kinds.
TEST(KLineExRights, BatchAdjustmentEqualsBarByBar) {
  const BarMap days = testing::MakeDays(20261218, 900, 12, 5);
  const QXList events = {testing::QX(20231115, 2.5, 0), testing::QX(20240105, 0, 3, 2),
                         testing::QX(20240610, 0.5, 0, 0, 1.5, 7.77),
                         testing::QX(20250301, 0, 0, 0, 0, 0, 1.37), testing::QX(20261218, 1, 1)};
  for (int mode : {kQXFront, kQXBack}) {
    std::vector<KLineBar> list;
    for (const auto& [k, b] : days)
      list.push_back(b);
    AdjustBars(&list, mode, events, true);
    size_t i = 0;
    for (const auto& [k, b] : days) {
      const KLineBar one = AdjustedBar(b, mode, events);
      ASSERT_EQ(one.open, list[i].open) << mode << " " << b.date;
      ASSERT_EQ(one.high, list[i].high);
      ASSERT_EQ(one.low, list[i].low);
      ASSERT_EQ(one.close, list[i].close);
      ASSERT_EQ(one.volume, list[i].volume) << mode << " " << b.date;
      ++i;
    }
  }
}

}  // namespace
}  // namespace kline

namespace kline {
namespace {

TEST(KLineExRights, SeriesIntoAMapKeepsOrRebuildsItsKeys) {
  const BarMap days = testing::MakeDays(20261218, 50, 12, 5);
  const QXList events = {testing::QX(20261201, 2.5, 10)};
  BarMap expect = days;
  ASSERT_TRUE(TQSeries(&expect, kQXBack, events, true));
  for (BarMap start : {days, BarMap{}, testing::MakeDays(20250101, 3, 1, 1)}) {
    ASSERT_TRUE(AdjustSeriesInto(days, kQXBack, events, &start));
    ASSERT_EQ(expect.size(), start.size());
    for (auto a = expect.begin(), b = start.begin(); a != expect.end(); ++a, ++b) {
      EXPECT_EQ(a->first, b->first);
      EXPECT_EQ(a->second.close, b->second.close);
      EXPECT_EQ(a->second.preClose, b->second.preClose);
      EXPECT_EQ(a->second.volume, b->second.volume);
    }
  }
}

}  // namespace
}  // namespace kline

namespace kline {
namespace {

// The whole-history builds (week to year bars from flat batches, both
// adjusted copies from one walk) equal the plain paths bit for bit: week to
// year bars grown day by day through the newest-bucket rebuild (one bar at
// a time, TQData per day), and each adjusted copy by itself. Random prices
// and events: in date order (week to year bars adjust one bar per run of
// days that share their events), out of it (the search path of the batch),
// and with a ratio below zero (which turns the order of prices around).
TEST(KLineCycles, FlatBuildsEqualThePlainPathsOnRandomBars) {
  auto same = [](const BarMap& a, const BarMap& b, const char* what, int period) {
    ASSERT_EQ(a.size(), b.size()) << what << " period " << period;
    for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
      ASSERT_EQ(x->first, y->first) << what << " period " << period;
      ASSERT_EQ(0, std::memcmp(&x->second, &y->second, sizeof(KLineBar)))
          << what << " period " << period << " key " << x->first;
    }
  };
  std::mt19937 rng(38);
  std::uniform_real_distribution<double> cash(0, 6), price(2, 60);
  std::uniform_int_distribution<int> shares(0, 5), gap(15, 160);
  const BarMap days = MakeDays(20261218, 520, 15, 9);
  QXList events;
  int64_t at = 0;
  DaysFromDate(days.begin()->second.date, &at);
  for (int i = 0; i < 9; ++i) {
    at += gap(rng);
    const int r = shares(rng);
    events.push_back(i % 5 == 4 ? QX(DateFromDays(at), 0, 0, 0, 0, 0, 0.8 + cash(rng) / 10)
                                : QX(DateFromDays(at), cash(rng), r, r % 2, r % 3, price(rng)));
  }
  QXList shuffled = events;
  std::shuffle(shuffled.begin(), shuffled.end(), rng);
  QXList falling = events;  // a ratio below zero turns prices around
  falling[3] = QX(falling[3].date, 0, 0, 0, 0, 0, -1.25);
  for (const QXList& list : {events, shuffled, falling}) {
    for (int period : {kPeriodWeek, kPeriodMonth, kPeriodQuarter, kPeriodYear}) {
      BarMap bars, front, back;
      ASSERT_TRUE(BuildCycleItems(days, period, list, &bars, &front, &back));
      BarMap grown, pb, pf, pk;
      for (const auto& [key, day] : days) {
        grown[key] = day;
        ASSERT_TRUE(RebuildNewestBucket(grown, period, list, &pb, &pf, &pk));
      }
      same(pb, bars, "bars", period);
      same(pf, front, "front", period);
      same(pk, back, "back", period);
    }
    BarMap f = days, k = days, pf, pk = MakeDays(20250101, 3, 1, 1);
    ASSERT_TRUE(TQSeries(&f, kQXFront, list, true));
    ASSERT_TRUE(TQSeries(&k, kQXBack, list, true));
    ASSERT_TRUE(AdjustSeriesPairInto(days, list, &pf, &pk));
    same(f, pf, "front series", 0);
    same(k, pk, "back series", 0);
  }
}

}  // namespace
}  // namespace kline

namespace kline {
namespace {

// Copies brought up to date over a range of keys equal, byte for byte, the
// copies of the whole series adjusted afresh.
TEST(KLineExRights, RangeAdjustmentEqualsTheWholeSeriesAdjusted) {
  const BarMap all = MakeDays(20261218, 300, 12, 5);
  const QXList events = {QX(20260105, 2.5, 10), QX(20260601, 0, 0, 0, 0, 0, 0.9),
                         QX(20261120, 1.2, 3, 2, 3, 8.5)};
  const int64_t k0 = all.begin()->first, k100 = std::next(all.begin(), 100)->first;
  const int64_t k99 = std::next(all.begin(), 99)->first, k150 = std::next(all.begin(), 150)->first;
  const int64_t newest = all.rbegin()->first;
  auto part = [&](int64_t from, int64_t to) {
    return BarMap(all.lower_bound(from), all.upper_bound(to));
  };
  auto changed = [](BarMap m, int64_t from, int64_t to) {
    for (auto it = m.lower_bound(from); it != m.end() && it->first <= to; ++it) {
      it->second.close += 0.37;
      it->second.high += 0.5;
      it->second.volume += 1000;
    }
    return m;
  };
  BarMap today = all;
  KLineBar fresh = today.rbegin()->second;
  fresh.date = 20261221;
  fresh.close = 13.3;
  today[int64_t{fresh.date} * 10000] = fresh;
  struct Case {
    const char* what;
    BarMap before, after;
    int64_t from, to;
  };
  const std::vector<Case> cases = {
      {"older page before the held bars", part(k100, newest), all, k0, k99},
      {"page sharing the oldest held bar", part(k100, newest), all, k0, k100},
      {"bars inside changed", all, changed(all, k100, k150), k100, k150},
      {"newest bar changed", all, changed(all, newest, newest), newest, INT64_MAX},
      {"today's bar added", all, today, newest, INT64_MAX},
      {"no copies yet", BarMap{}, all, k0, newest},
  };
  for (const Case& c : cases) {
    BarMap front, back, want_front, want_back;
    if (!c.before.empty())
      ASSERT_TRUE(AdjustSeriesPairInto(c.before, events, &front, &back));
    ASSERT_TRUE(AdjustSeriesPairInto(c.after, events, &want_front, &want_back));
    ASSERT_TRUE(AdjustSeriesRangePairInto(c.after, c.from, c.to, events, &front, &back)) << c.what;
    for (auto [got, want] : {std::pair{&front, &want_front}, std::pair{&back, &want_back}}) {
      ASSERT_EQ(want->size(), got->size()) << c.what;
      for (auto x = got->begin(), y = want->begin(); x != got->end(); ++x, ++y) {
        ASSERT_EQ(y->first, x->first) << c.what;
        ASSERT_EQ(0, std::memcmp(&x->second, &y->second, sizeof(KLineBar)))
            << c.what << " key " << x->first;
      }
    }
  }
  // No bar in the range, or no events: nothing to do.
  BarMap front, back;
  EXPECT_FALSE(AdjustSeriesRangePairInto(all, 1, 2, events, &front, &back));
  EXPECT_FALSE(AdjustSeriesRangePairInto(all, k0, newest, {}, &front, &back));
  EXPECT_TRUE(front.empty() && back.empty());
}

}  // namespace
}  // namespace kline
