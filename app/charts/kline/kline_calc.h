// The K-line chart's arithmetic, free of the control: civil dates and the
// first day of a week, month, quarter or year; the bucket of a minute in a
// market's trading sessions; the ex-rights adjustment of one bar, of a
// volume and of a series; the building of week to year bars from day bars
// and of 5- to 60-minute bars from one-minute points; the ex-rights tips.
//
// Dates are YYYYMMDD numbers and are handled as civil dates (no time zone,
// no C run-time clock). Pure functions: any thread.
#ifndef APP_CHARTS_KLINE_KLINE_CALC_H_
#define APP_CHARTS_KLINE_KLINE_CALC_H_

#include <cstdint>
#include <string>
#include <vector>

#include "app/charts/kline/kline_types.h"

namespace kline {

// Days since 1970-01-01 of a YYYYMMDD date; false for a date that is not a
// calendar day.
bool DaysFromDate(int64_t date, int64_t* days);
int64_t DateFromDays(int64_t days);
// 0 Sunday .. 6 Saturday; -1 for an invalid date.
int WeekdayOf(int64_t date);
// Calendar days from |from| to |to| (negative when |to| is earlier); 0 when
// either is invalid.
int64_t CalendarDaysBetween(int64_t from, int64_t to);

// The first date of the period that holds |date|: week 7 its Monday, month
// 8 day 1, quarter 9 day 1 of January, April, July or October, year 10
// January 1; any other period the date itself. 0 for an invalid date of a
// week.
int64_t CycleStartDate(int64_t date, int32_t period);
inline int64_t PeriodStartDate(int32_t period, int64_t date) {
  return CycleStartDate(date, period);
}

// A trading session of a market, minutes of the day (begin exclusive: the
// first minute bar ends at begin + 1).
struct Session {
  int32_t begin = 0;
  int32_t end = 0;
};
// The A-share sessions 09:30-11:30, 13:00-15:00.
std::vector<Session> AShareSessions();

// The end minute that labels the bar of |period| (2 to 5) holding a point
// that ends at |minute| in |sessions|: the session's begin plus whole bar
// lengths, capped at the session's end. A minute at or before a session's
// begin joins its first bar (the pre-open minutes the first bar of the
// day); a minute between two sessions joins the last bar of the earlier
// one, a minute after the last session the last bar. Period 1 and sessions
// that are empty give |minute| itself; other periods 0.
int32_t MinuteBucketEnd(int32_t period, int32_t minute, const std::vector<Session>& sessions);

// Ex-rights adjustment of one bar's open, high, low and close: mode 1
// applies every event dated after the bar's date, oldest first; mode 2
// every event dated on or before it, newest first. Other modes and an empty
// list leave the bar.
void TQData(KLineBar* bar, int32_t mode, const QXList& events);
// The volume of a bar dated |date| adjusted by the share factors of the
// same events; truncated towards zero.
int64_t TQVolData(int32_t mode, int64_t date, int64_t volume, const QXList& events);
// Adjusts every bar of |bars| in key order: prices (and volumes when
// |volumes|), and each bar but the first gets the adjusted close of the bar
// before as its previous close. False for an empty list.
bool TQSeries(BarMap* bars, int32_t mode, const QXList& events, bool volumes);
// Adjusts the bars of |bars| (rising dates) in place, prices and, with
// |volumes|, volumes: the same results as TQData and TQVolData bar by bar.
// Previous closes are left.
void AdjustBars(std::vector<KLineBar>* bars, int32_t mode, const QXList& events, bool volumes);
// |dst| becomes |src| adjusted as TQSeries with volumes does; a |dst| that
// holds the same keys keeps its nodes. False for an empty list.
bool AdjustSeriesInto(const BarMap& src, int32_t mode, const QXList& events, BarMap* dst);
// |front| and |back| become AdjustSeriesInto's forward and backward copies
// of |src|, from one walk of it. False for an empty list.
bool AdjustSeriesPairInto(const BarMap& src, const QXList& events, BarMap* front, BarMap* back);
// Brings |front| and |back|, copies of |src| before the bars keyed |from|
// to |to| changed or came in, back to AdjustSeriesPairInto's copies of
// |src|: only the bars in that range are adjusted (one bar's adjustment
// does not depend on the others), each takes the adjusted close before it
// as its previous close, and so does the first bar after the range. False
// (nothing changed) for no events or no bar of |src| in the range.
bool AdjustSeriesRangePairInto(const BarMap& src,
                               int64_t from,
                               int64_t to,
                               const QXList& events,
                               BarMap* front,
                               BarMap* back);
// An adjusted copy of one bar (prices and volume).
KLineBar AdjustedBar(const KLineBar& bar, int32_t mode, const QXList& events);

// Week to year bars from day bars (periods 7 to 10): one bar per bucket,
// keyed by its newest day's key, with that day's date, time and close, the
// oldest day's open and previous close, the extreme high and low and the
// summed amount and volume. The adjusted maps get the same of the adjusted
// day bars (previous close: the adjusted close of the older bucket). The
// three maps are replaced. False for another period or no day bars.
bool BuildCycleItems(const BarMap& days,
                     int32_t period,
                     const QXList& events,
                     BarMap* bars,
                     BarMap* front,
                     BarMap* back);
// Rebuilds only the newest bucket of the three maps from |days| (after
// today's day bar changed): the bars of the buckets before it stay. False
// without day bars or for another period.
bool RebuildNewestBucket(const BarMap& days,
                         int32_t period,
                         const QXList& events,
                         BarMap* bars,
                         BarMap* front,
                         BarMap* back);

// Minute bars of |period| from today's one-minute points: period 1 stores
// every point not older than the newest bar; periods 2 to 5 fold the points
// into their buckets (MinuteBucketEnd). False without points.
bool BuildMinuteItems(BarMap* bars,
                      const BarMap& points,
                      int32_t period,
                      const std::vector<Session>& sessions);

// One ex-rights tip.
struct QXTipItem {
  std::wstring text;
  int left = 0, top = 0, right = 0, bottom = 0;
};
// The texts of the tips (skin texts in the program).
struct QXTipTexts {
  std::wstring per10 = L"每10股";
  std::wstring paixi = L"派息";
  std::wstring yuan = L"元";
  std::wstring songgu = L"送";
  std::wstring gu = L"股";
  std::wstring zhuanzeng = L"转增";
  std::wstring peigu = L"配";
  std::wstring peiguprice = L"配股价";
};
inline constexpr int64_t kOpenDate = 9223372036854775807LL;
// The tips of the events inside the window of one bar: [from's period
// start, to's period start) for day-based periods (an open |to| ends at the
// end of from's year), [from, to] otherwise.
void BuildQXTips(int64_t from,
                 int64_t to,
                 int32_t period,
                 const QXList& events,
                 const QXTipTexts& texts,
                 std::vector<QXTipItem>* tips);

}  // namespace kline

#endif  // APP_CHARTS_KLINE_KLINE_CALC_H_
