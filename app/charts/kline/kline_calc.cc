#include "app/charts/kline/kline_calc.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace kline {
namespace {

bool IsZero(double v) {
  return std::fabs(v) <= 0.000001;
}

// The day's bucket start in |period|, 0 for an invalid date.
int64_t BucketOf(const KLineBar& bar, int32_t period) {
  return CycleStartDate(bar.date, period);
}

// Folds day |d| (newer days already in |into|) into a period bar: the
// oldest day gives open and previous close.
void FoldOlderDay(KLineBar* into, const KLineBar& d, bool set_pre_close) {
  into->high = std::max(into->high, d.high);
  into->low = std::min(into->low, d.low);
  if (set_pre_close)
    into->preClose = d.preClose;
  into->open = d.open;
  into->amount += d.amount;
  into->volume += d.volume;
}

}  // namespace

int32_t PeriodMinutes(int32_t period) {
  switch (period) {
    case kPeriod1Min:
      return 1;
    case kPeriod5Min:
      return 5;
    case kPeriod15Min:
      return 15;
    case kPeriod30Min:
      return 30;
    case kPeriod60Min:
      return 60;
    default:
      return 0;
  }
}

bool DaysFromDate(int64_t date, int64_t* days) {
  const int64_t y0 = date / 10000;
  const int64_t m = date / 100 % 100;
  const int64_t d = date % 100;
  if (date <= 0 || y0 < 1 || y0 > 9999 || m < 1 || m > 12 || d < 1)
    return false;
  static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y0 % 4 == 0 && y0 % 100 != 0) || y0 % 400 == 0;
  const int last = kMonthDays[m - 1] + (m == 2 && leap ? 1 : 0);
  if (d > last)
    return false;
  // Days from civil (proleptic Gregorian).
  const int64_t y = y0 - (m <= 2 ? 1 : 0);
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  *days = era * 146097 + doe - 719468;
  return true;
}

int64_t DateFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = yoe + era * 400;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp + (mp < 10 ? 3 : -9);
  return (y + (m <= 2 ? 1 : 0)) * 10000 + m * 100 + d;
}

int WeekdayOf(int64_t date) {
  int64_t days = 0;
  if (!DaysFromDate(date, &days))
    return -1;
  // 1970-01-01 was a Thursday.
  return static_cast<int>(((days % 7) + 7 + 4) % 7);
}

int64_t CalendarDaysBetween(int64_t from, int64_t to) {
  int64_t a = 0, b = 0;
  if (!DaysFromDate(from, &a) || !DaysFromDate(to, &b))
    return 0;
  return b - a;
}

int64_t CycleStartDate(int64_t date, int32_t period) {
  const int64_t year = date / 10000;
  const int64_t month = date / 100 % 100;
  switch (period) {
    case kPeriodWeek: {
      int64_t days = 0;
      if (!DaysFromDate(date, &days))
        return 0;
      const int wd = WeekdayOf(date);
      return DateFromDays(days - (wd + 6) % 7);
    }
    case kPeriodMonth:
      return year * 10000 + month * 100 + 1;
    case kPeriodQuarter:
      return year * 10000 + ((month - 1) / 3 * 3 + 1) * 100 + 1;
    case kPeriodYear:
      return year * 10000 + 101;
    default:
      return date;
  }
}

std::vector<Session> AShareSessions() {
  return {{570, 690}, {780, 900}};
}

int32_t MinuteBucketEnd(int32_t period, int32_t minute, const std::vector<Session>& sessions) {
  if (period == kPeriod1Min)
    return minute;
  const int32_t n = PeriodMinutes(period);
  if (n == 0)
    return 0;
  if (sessions.empty())
    return minute;
  for (size_t i = 0; i < sessions.size(); ++i) {
    const Session& s = sessions[i];
    if (minute > s.end)
      continue;
    if (i > 0 && minute < s.begin)
      return sessions[i - 1].end;
    const int32_t m = std::max(minute, s.begin + 1);
    const int32_t label = s.begin + (m - s.begin + n - 1) / n * n;
    return std::min(label, s.end);
  }
  return sessions.back().end;
}

namespace {

// The first event dated after |date| (events rise by date).
QXList::const_iterator FirstAfter(const QXList& events, int64_t date) {
  return std::upper_bound(events.begin(), events.end(), date,
                          [](int64_t d, const KLStruct::QXItem& e) { return d < e.date; });
}

}  // namespace

void TQData(KLineBar* bar, int32_t mode, const QXList& events) {
  if (events.empty() || (mode != kQXFront && mode != kQXBack))
    return;
  // The four prices are independent chains, kept in registers; each event
  // is applied with the formula exactly as written, in doubles.
  double p[4] = {bar->open, bar->high, bar->low, bar->close};
  const auto split = FirstAfter(events, bar->date);
  if (mode == kQXFront) {
    for (auto it = split; it != events.end(); ++it) {
      const KLStruct::QXItem& e = *it;
      const double k = e.Ratio();
      if (k != 0) {
        for (double& v : p)
          v = v / k;
        continue;
      }
      const double cash = e.Cash(), rp = e.Rights() * e.RightsPrice();
      const double den = e.Rights() + 10 + e.Bonus() + e.Converted();
      for (double& v : p)
        v = (v * 10 - cash + rp) / den;
    }
  } else {
    for (auto it = std::make_reverse_iterator(split); it != events.rend(); ++it) {
      const KLStruct::QXItem& e = *it;
      const double k = e.Ratio();
      if (k != 0) {
        for (double& v : p)
          v = v * k;
        continue;
      }
      const double cash = e.Cash(), rp = e.Rights() * e.RightsPrice();
      const double mul = e.Rights() + 10 + e.Bonus() + e.Converted();
      for (double& v : p)
        v = (mul * v - rp + cash) / 10;
    }
  }
  bar->open = p[0];
  bar->high = p[1];
  bar->low = p[2];
  bar->close = p[3];
}

int64_t TQVolData(int32_t mode, int64_t date, int64_t volume, const QXList& events) {
  if (events.empty() || (mode != kQXFront && mode != kQXBack))
    return volume;
  const auto split = FirstAfter(events, date);
  double f = 1;
  if (mode == kQXFront) {
    for (auto it = split; it != events.end(); ++it)
      f *= (it->Bonus() + 10 + it->Converted() + it->Rights()) / 10;
    return static_cast<int64_t>(static_cast<double>(volume) * f);
  }
  for (auto it = events.begin(); it != split; ++it)
    f *= (it->Bonus() + 10 + it->Converted() + it->Rights()) / 10;
  return static_cast<int64_t>(static_cast<double>(volume) / f);
}

KLineBar AdjustedBar(const KLineBar& bar, int32_t mode, const QXList& events) {
  KLineBar out = bar;
  TQData(&out, mode, events);
  out.volume = TQVolData(mode, bar.date, bar.volume, events);
  return out;
}

namespace {

// The load-time resolver that picks a function's build for the processor
// runs while the program's relocations are applied; under ThreadSanitizer it
// is instrumented and the sanitizer's runtime is not up yet, so that tree
// keeps the plain build.
#if defined(__SANITIZE_THREAD__)
#define VSKA_VECTOR_CLONES
#else
#define VSKA_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#endif

// One event applied to |count| prices from |p|, in the formula's own order
// of operations. Built twice, for the wide vector units and the plain ones
// (picked at load time): division and the other operations round the same
// in both, and nothing is contracted, so the results are the same bits.
VSKA_VECTOR_CLONES void
ApplyEvent(double* p, size_t count, bool front, double k, double cash, double rp, double sum) {
  if (front) {
    if (k != 0) {
      for (size_t i = 0; i < count; ++i)
        p[i] = p[i] / k;
    } else {
      for (size_t i = 0; i < count; ++i)
        p[i] = (p[i] * 10 - cash + rp) / sum;
    }
  } else if (k != 0) {
    for (size_t i = 0; i < count; ++i)
      p[i] = p[i] * k;
  } else {
    for (size_t i = 0; i < count; ++i)
      p[i] = (sum * p[i] - rp + cash) / 10;
  }
}

// The volume factor of the bars whose first later event is |split|: the
// share factors of the events after them (forward) or up to them
// (backward), multiplied in the events' order.
double VolumeFactor(int32_t mode, const QXList& events, size_t split) {
  double f = 1;
  if (mode == kQXFront) {
    for (size_t j = split; j < events.size(); ++j)
      f *= (events[j].Bonus() + 10 + events[j].Converted() + events[j].Rights()) / 10;
  } else {
    for (size_t j = 0; j < split; ++j)
      f *= (events[j].Bonus() + 10 + events[j].Converted() + events[j].Rights()) / 10;
  }
  return f;
}

int64_t AdjustedVolume(int32_t mode, int64_t volume, double factor) {
  const double vol = mode == kQXFront ? static_cast<double>(volume) * factor
                                      : static_cast<double>(volume) / factor;
  return static_cast<int64_t>(vol);
}

}  // namespace

void AdjustBars(std::vector<KLineBar>* bars, int32_t mode, const QXList& events, bool volumes) {
  if (events.empty() || (mode != kQXFront && mode != kQXBack) || bars->empty())
    return;
  // The bars rise by date, so the events after a bar's date start at a
  // split that never falls: an event applies to a prefix of the bars
  // (forward) or a suffix (backward). Applying event by event over those
  // runs gives every price the same operations in the same order as TQData,
  // with the divisions of many bars side by side.
  const size_t n = bars->size();
  std::vector<uint32_t> split(n);
  std::vector<double> v(n * 4);
  // With events in date order the split of a bar follows the one before
  // by a short walk; a date that falls back (or events out of order) takes
  // the search.
  const bool sorted = std::is_sorted(
      events.begin(), events.end(),
      [](const KLStruct::QXItem& a, const KLStruct::QXItem& b) { return a.date < b.date; });
  auto at = events.begin();
  int64_t last = INT64_MIN;
  for (size_t i = 0; i < n; ++i) {
    const KLineBar& b = (*bars)[i];
    if (!sorted || b.date < last) {
      at = FirstAfter(events, b.date);
    } else {
      while (at != events.end() && at->date <= b.date)
        ++at;
    }
    last = b.date;
    split[i] = static_cast<uint32_t>(at - events.begin());
    v[i * 4] = b.open;
    v[i * 4 + 1] = b.high;
    v[i * 4 + 2] = b.low;
    v[i * 4 + 3] = b.close;
  }
  const size_t m = events.size();
  auto apply = [&](const KLStruct::QXItem& e, size_t from, size_t to) {
    ApplyEvent(v.data() + from * 4, (to - from) * 4, mode == kQXFront, e.Ratio(), e.Cash(),
               e.Rights() * e.RightsPrice(), e.Rights() + 10 + e.Bonus() + e.Converted());
  };
  if (mode == kQXFront) {
    size_t prefix = 0;  // bars with split <= j
    for (size_t j = 0; j < m; ++j) {
      while (prefix < n && split[prefix] <= j)
        ++prefix;
      if (prefix > 0)
        apply(events[j], 0, prefix);
    }
  } else {
    size_t first = n;  // bars with split > j start here
    for (size_t j = m; j-- > 0;) {
      while (first > 0 && split[first - 1] > j)
        --first;
      if (first < n)
        apply(events[j], first, n);
    }
  }
  // Volume factors, one per split (bars of one split share theirs).
  std::vector<double> factor(m + 1, 0);
  std::vector<char> made(m + 1, 0);
  for (size_t i = 0; i < n; ++i) {
    KLineBar& b = (*bars)[i];
    b.open = v[i * 4];
    b.high = v[i * 4 + 1];
    b.low = v[i * 4 + 2];
    b.close = v[i * 4 + 3];
    if (!volumes)
      continue;
    const uint32_t sp = split[i];
    if (!made[sp]) {
      factor[sp] = VolumeFactor(mode, events, sp);
      made[sp] = 1;
    }
    b.volume = AdjustedVolume(mode, b.volume, factor[sp]);
  }
}

bool TQSeries(BarMap* bars, int32_t mode, const QXList& events, bool volumes) {
  if (events.empty())
    return false;
  std::vector<KLineBar> list;
  list.reserve(bars->size());
  for (const auto& [key, bar] : *bars)
    list.push_back(bar);
  AdjustBars(&list, mode, events, volumes);
  size_t i = 0;
  for (auto& [key, bar] : *bars) {
    const double pre = bar.preClose;
    bar = list[i];
    bar.preClose = i == 0 ? pre : list[i - 1].close;
    ++i;
  }
  return true;
}

namespace {

// The keys and bars of |src| in key order, from one walk.
void Flatten(const BarMap& src, std::vector<int64_t>* keys, std::vector<KLineBar>* list) {
  keys->reserve(src.size());
  list->reserve(src.size());
  for (const auto& [key, bar] : src) {
    keys->push_back(key);
    list->push_back(bar);
  }
}

// The bars of |dst| from |d| through key |to| become the bars of |list|
// under |keys| (rising, none above |to|), in one walk: keys it holds keep
// their nodes and are assigned (the usual case: the same keys as before),
// new keys go in beside their neighbours, keys no longer listed go.
// Returns the first bar after |to|.
BarMap::iterator AssignSortedFrom(BarMap::iterator d,
                                  int64_t to,
                                  const std::vector<int64_t>& keys,
                                  const std::vector<KLineBar>& list,
                                  BarMap* dst) {
  for (size_t i = 0; i < keys.size(); ++i) {
    const int64_t key = keys[i];
    while (d != dst->end() && d->first < key)
      d = dst->erase(d);
    if (d != dst->end() && d->first == key) {
      d->second = list[i];
      ++d;
    } else {
      dst->emplace_hint(d, key, list[i]);
    }
  }
  while (d != dst->end() && d->first <= to)
    d = dst->erase(d);
  return d;
}

// |dst| becomes the bars of |list| under |keys| (rising).
void AssignSorted(const std::vector<int64_t>& keys,
                  const std::vector<KLineBar>& list,
                  BarMap* dst) {
  dst->erase(AssignSortedFrom(dst->begin(), INT64_MAX, keys, list, dst), dst->end());
}

// |list| adjusted as a series: prices and volumes, each bar but the first
// with the adjusted close of the bar before as its previous close.
void AdjustListAsSeries(std::vector<KLineBar>* list, int32_t mode, const QXList& events) {
  AdjustBars(list, mode, events, true);
  for (size_t i = 1; i < list->size(); ++i)
    (*list)[i].preClose = (*list)[i - 1].close;
}

}  // namespace

bool AdjustSeriesInto(const BarMap& src, int32_t mode, const QXList& events, BarMap* dst) {
  if (events.empty())
    return false;
  std::vector<int64_t> keys;
  std::vector<KLineBar> list;
  Flatten(src, &keys, &list);
  AdjustListAsSeries(&list, mode, events);
  AssignSorted(keys, list, dst);
  return true;
}

bool AdjustSeriesPairInto(const BarMap& src, const QXList& events, BarMap* front, BarMap* back) {
  if (events.empty())
    return false;
  std::vector<int64_t> keys;
  std::vector<KLineBar> list;
  Flatten(src, &keys, &list);
  std::vector<KLineBar> other = list;
  AdjustListAsSeries(&list, kQXFront, events);
  AssignSorted(keys, list, front);
  AdjustListAsSeries(&other, kQXBack, events);
  AssignSorted(keys, other, back);
  return true;
}

bool AdjustSeriesRangePairInto(const BarMap& src,
                               int64_t from,
                               int64_t to,
                               const QXList& events,
                               BarMap* front,
                               BarMap* back) {
  if (events.empty() || from > to)
    return false;
  const auto first = src.lower_bound(from), last = src.upper_bound(to);
  if (first == last)
    return false;
  std::vector<int64_t> keys;
  std::vector<KLineBar> list;
  for (auto it = first; it != last; ++it) {
    keys.push_back(it->first);
    list.push_back(it->second);
  }
  std::vector<KLineBar> other = list;
  AdjustListAsSeries(&list, kQXFront, events);
  AdjustListAsSeries(&other, kQXBack, events);
  for (auto [dst, adjusted] : {std::pair{front, &list}, std::pair{back, &other}}) {
    // The bar before the range gives its previous close, as in the walk of
    // the whole series; the first bar of the series keeps its own.
    auto at = dst->lower_bound(from);
    if (first != src.begin() && at != dst->begin())
      adjusted->front().preClose = std::prev(at)->second.close;
    at = AssignSortedFrom(at, to, keys, *adjusted, dst);
    if (at != dst->end())
      at->second.preClose = adjusted->back().close;
  }
  return true;
}

namespace {

// Folds the day bars of |days| from |newest| backwards while |keep| holds
// for their bucket, as BuildCycleItems describes; returns the iterator of
// the first day not folded (reverse). Each day is adjusted by itself (the
// few days of one bucket).
template <class Keep>
BarMap::const_reverse_iterator FoldDays(BarMap::const_reverse_iterator it,
                                        BarMap::const_reverse_iterator end,
                                        int32_t period,
                                        const QXList& events,
                                        Keep keep,
                                        BarMap* bars,
                                        BarMap* front,
                                        BarMap* back) {
  int64_t bucket = -1;
  int64_t key = 0;
  BarMap::iterator bar_at, front_at, back_at;  // the bucket's bars, once one is open
  for (; it != end; ++it) {
    const KLineBar& d = it->second;
    const int64_t b = BucketOf(d, period);
    if (!keep(b))
      break;
    KLineBar f = d, k = d;
    if (!events.empty()) {
      f = AdjustedBar(d, kQXFront, events);
      k = AdjustedBar(d, kQXBack, events);
    }
    if (b == bucket) {
      FoldOlderDay(&bar_at->second, d, true);
      FoldOlderDay(&front_at->second, f, false);
      FoldOlderDay(&back_at->second, k, false);
      continue;
    }
    if (bucket != -1) {
      front_at->second.preClose = f.close;
      back_at->second.preClose = k.close;
    }
    bucket = b;
    key = int64_t{d.date} * 10000;
    bar_at = bars->insert_or_assign(key, d).first;
    front_at = front->insert_or_assign(key, f).first;
    back_at = back->insert_or_assign(key, k).first;
  }
  return it;
}

// A number that is equal for two days exactly when CycleStartDate gives
// them the same bucket start: for weeks the days since 1970 of the Monday
// (INT64_MIN for an invalid date, whose start is 0), for the other periods
// the start date itself.
int64_t BucketId(int64_t date, int32_t period) {
  if (period != kPeriodWeek)
    return CycleStartDate(date, period);
  int64_t days = 0;
  if (!DaysFromDate(date, &days))
    return INT64_MIN;
  const int64_t wd = ((days % 7) + 7 + 4) % 7;
  return days - (wd + 6) % 7;
}

}  // namespace

namespace {

// The adjusted runs of BucketCopiesByRuns and what makes a day of them.
struct RunCopies {
  std::vector<uint32_t> split, run_of;            // per day
  std::vector<KLineBar> front, back;              // per run, adjusted
  std::vector<double> factor_front, factor_back;  // per split

  // The stand-in of day |i| of |raw| in |mode|.
  KLineBar Day(const std::vector<KLineBar>& raw, size_t i, int32_t mode) const {
    KLineBar out = raw[i];
    const KLineBar& r = mode == kQXFront ? front[run_of[i]] : back[run_of[i]];
    out.open = r.open;
    out.high = r.high;
    out.low = r.low;
    out.close = r.close;
    out.volume = AdjustedVolume(mode, out.volume,
                                mode == kQXFront ? factor_front[split[i]] : factor_back[split[i]]);
    return out;
  }
};

// Stand-ins (RunCopies::Day) for the adjusted days of BuildCycleItems
// that give its buckets the same bits while adjusting one bar per run of
// days that share their bucket and their events (a week's days, usually),
// not every day.
//
// Every step of an adjustment (times 10, minus the cash, plus the rights
// amount, by a positive sum; or by a positive ratio) never lowers a larger
// price below a smaller one, and with finite prices and amounts no step
// makes a NaN. So the largest adjusted high of a run is the adjusted
// largest high, equal in value and, unless it is zero (+0 and -0), in
// bits; the lowest low likewise. A run's open and close are its first
// day's and last day's, adjusted as they are. Each stand-in day carries
// its run's adjusted prices and its own adjusted volume: folded into its
// bucket, it gives the bucket's open, close, high and low, volume, amount
// and previous closes exactly as the days adjusted one by one do.
//
// False (nothing made) when that does not hold: no events, events out of
// date order, dates that do not rise, a price or amount that is not
// finite, a sum or ratio that is not positive, or an adjusted extreme
// that is zero.
bool BucketCopiesByRuns(const std::vector<KLineBar>& raw,
                        const std::vector<int64_t>& ids,
                        const QXList& events,
                        RunCopies* out) {
  if (events.empty() || raw.empty())
    return false;
  for (size_t j = 0; j < events.size(); ++j) {
    const KLStruct::QXItem& e = events[j];
    if (j > 0 && e.date < events[j - 1].date)
      return false;
    const double k = e.Ratio();
    if (k != 0) {
      if (!(k > 0) || !std::isfinite(k))
        return false;
      continue;
    }
    const double sum = e.Rights() + 10 + e.Bonus() + e.Converted();
    if (!std::isfinite(e.Cash()) || !std::isfinite(e.Rights() * e.RightsPrice()) ||
        !std::isfinite(sum) || !(sum > 0))
      return false;
  }
  const size_t n = raw.size();
  std::vector<uint32_t> split(n), run_of(n);
  std::vector<KLineBar> runs;  // one bar per run: first open, last close, extremes
  runs.reserve(n / 4 + 2);
  auto at = events.begin();
  int64_t bucket = 0;
  for (size_t i = 0; i < n; ++i) {
    const KLineBar& d = raw[i];
    if (i > 0 && d.date <= raw[i - 1].date)
      return false;
    if (!std::isfinite(d.open) || !std::isfinite(d.high) || !std::isfinite(d.low) ||
        !std::isfinite(d.close))
      return false;
    while (at != events.end() && at->date <= d.date)
      ++at;
    split[i] = static_cast<uint32_t>(at - events.begin());
    const int64_t b = ids[i];
    if (i == 0 || b != bucket || split[i] != split[i - 1]) {
      runs.push_back(d);
      bucket = b;
    } else {
      KLineBar& r = runs.back();
      r.high = std::max(r.high, d.high);
      r.low = std::min(r.low, d.low);
      r.close = d.close;
      r.date = d.date;
    }
    run_of[i] = static_cast<uint32_t>(runs.size() - 1);
  }
  std::vector<KLineBar> run_front = runs, run_back = runs;
  AdjustBars(&run_front, kQXFront, events, false);
  AdjustBars(&run_back, kQXBack, events, false);
  for (size_t r = 0; r < runs.size(); ++r) {
    if (run_front[r].high == 0 || run_front[r].low == 0 || run_back[r].high == 0 ||
        run_back[r].low == 0)
      return false;
  }
  out->factor_front.resize(events.size() + 1);
  out->factor_back.resize(events.size() + 1);
  for (size_t sp = 0; sp <= events.size(); ++sp) {
    out->factor_front[sp] = VolumeFactor(kQXFront, events, sp);
    out->factor_back[sp] = VolumeFactor(kQXBack, events, sp);
  }
  out->split = std::move(split);
  out->run_of = std::move(run_of);
  out->front = std::move(run_front);
  out->back = std::move(run_back);
  return true;
}

}  // namespace

bool BuildCycleItems(const BarMap& days,
                     int32_t period,
                     const QXList& events,
                     BarMap* bars,
                     BarMap* front,
                     BarMap* back) {
  if (!IsCyclePeriod(period) || days.empty() || !bars || !front || !back)
    return false;
  // Flat copies of the days (one walk of the map), their adjusted forms
  // in two batches, then the buckets from the newest day back as FoldDays
  // makes them, into flat lists; the maps last, in one walk each.
  std::vector<KLineBar> raw;
  raw.reserve(days.size());
  for (const auto& [k, d] : days)
    raw.push_back(d);
  // The days' bucket ids (BucketId), once.
  std::vector<int64_t> ids(raw.size());
  for (size_t i = 0; i < raw.size(); ++i)
    ids[i] = BucketId(raw[i].date, period);
  RunCopies runs;
  const bool by_runs = BucketCopiesByRuns(raw, ids, events, &runs);
  std::vector<KLineBar> fronts, backs;
  if (!by_runs) {
    fronts = raw;
    backs = raw;
    AdjustBars(&fronts, kQXFront, events, true);
    AdjustBars(&backs, kQXBack, events, true);
  }
  std::vector<int64_t> keys;  // falling
  std::vector<KLineBar> out_bars, out_front, out_back;
  const size_t guess = days.size() / 4 + 2;
  keys.reserve(guess);
  out_bars.reserve(guess);
  out_front.reserve(guess);
  out_back.reserve(guess);
  int64_t bucket = 0;
  bool open = false;
  for (size_t i = raw.size(); i-- > 0;) {
    const KLineBar& d = raw[i];
    const KLineBar f = by_runs ? runs.Day(raw, i, kQXFront) : fronts[i];
    const KLineBar k = by_runs ? runs.Day(raw, i, kQXBack) : backs[i];
    const int64_t b = ids[i];
    if (open && b == bucket) {
      FoldOlderDay(&out_bars.back(), d, true);
      FoldOlderDay(&out_front.back(), f, false);
      FoldOlderDay(&out_back.back(), k, false);
      continue;
    }
    if (open) {
      out_front.back().preClose = f.close;
      out_back.back().preClose = k.close;
    }
    open = true;
    bucket = b;
    keys.push_back(int64_t{d.date} * 10000);
    out_bars.push_back(d);
    out_front.push_back(f);
    out_back.push_back(k);
  }
  // The keys fall unless the days' dates disagree with their keys' order;
  // then the buckets are stored one by one, a later one replacing an
  // earlier one of the same key.
  bool falling = true;
  for (size_t i = 1; i < keys.size() && falling; ++i)
    falling = keys[i] < keys[i - 1];
  if (!falling) {
    bars->clear();
    front->clear();
    back->clear();
    for (size_t i = 0; i < keys.size(); ++i) {
      bars->insert_or_assign(keys[i], out_bars[i]);
      front->insert_or_assign(keys[i], out_front[i]);
      back->insert_or_assign(keys[i], out_back[i]);
    }
    return true;
  }
  std::reverse(keys.begin(), keys.end());
  std::reverse(out_bars.begin(), out_bars.end());
  std::reverse(out_front.begin(), out_front.end());
  std::reverse(out_back.begin(), out_back.end());
  AssignSorted(keys, out_bars, bars);
  AssignSorted(keys, out_front, front);
  AssignSorted(keys, out_back, back);
  return true;
}

bool RebuildNewestBucket(const BarMap& days,
                         int32_t period,
                         const QXList& events,
                         BarMap* bars,
                         BarMap* front,
                         BarMap* back) {
  if (!IsCyclePeriod(period) || days.empty() || !bars || !front || !back)
    return false;
  const int64_t newest = BucketOf(days.rbegin()->second, period);
  // Drop the bars of the newest bucket (their key, the newest day's, may
  // have moved on).
  for (BarMap* map : {bars, front, back}) {
    while (!map->empty() && CycleStartDate(map->rbegin()->first / 10000, period) >= newest)
      map->erase(std::prev(map->end()));
  }
  BarMap new_bars, new_front, new_back;
  auto rest = FoldDays(
      days.rbegin(), days.rend(), period, events, [newest](int64_t b) { return b == newest; },
      &new_bars, &new_front, &new_back);
  if (new_bars.empty())
    return false;
  const int64_t key = new_bars.begin()->first;
  // The adjusted previous close is the older bucket's adjusted close.
  if (rest != days.rend() && !events.empty()) {
    new_front[key].preClose = AdjustedBar(rest->second, kQXFront, events).close;
    new_back[key].preClose = AdjustedBar(rest->second, kQXBack, events).close;
  }
  (*bars)[key] = new_bars[key];
  (*front)[key] = new_front[key];
  (*back)[key] = new_back[key];
  return true;
}

bool BuildMinuteItems(BarMap* bars,
                      const BarMap& points,
                      int32_t period,
                      const std::vector<Session>& sessions) {
  if (points.empty() || !bars)
    return false;
  if (period == kPeriod1Min) {
    const int64_t newest = bars->empty() ? INT64_MIN : bars->rbegin()->first;
    for (auto it = points.lower_bound(newest); it != points.end(); ++it)
      (*bars)[BarKey(it->second)] = it->second;
    return true;
  }
  if (PeriodMinutes(period) == 0)
    return false;
  bool have = false;
  KLineBar acc{};
  int32_t label = 0;
  auto store = [&] {
    acc.minutes = static_cast<int16_t>(label);
    (*bars)[BarKey(acc)] = acc;
  };
  for (const auto& [key, p] : points) {
    const int32_t g = MinuteBucketEnd(period, p.minutes, sessions);
    if (have && g == label && p.date == acc.date) {
      acc.high = std::max(acc.high, p.high);
      acc.low = std::min(acc.low, p.low);
      acc.close = p.close;
      acc.amount += p.amount;
      acc.volume += p.volume;
      continue;
    }
    if (have)
      store();
    acc = p;
    label = g;
    have = true;
  }
  if (have)
    store();
  return true;
}

void BuildQXTips(int64_t from,
                 int64_t to,
                 int32_t period,
                 const QXList& events,
                 const QXTipTexts& texts,
                 std::vector<QXTipItem>* tips) {
  tips->clear();
  int64_t lo = from, hi = to;
  bool hi_inclusive = true;
  if (IsDayBased(period)) {
    const int32_t group = period == kPeriodDay ? kPeriodDay : period;
    lo = CycleStartDate(from, group);
    hi = to == kOpenDate ? (from / 10000 + 1) * 10000 + 101 : CycleStartDate(to, group);
    hi_inclusive = false;
  }
  for (const auto& e : events) {
    if (e.date < lo)
      continue;
    if (hi != kOpenDate && (hi_inclusive ? e.date > hi : e.date >= hi))
      continue;
    wchar_t buf[256];
    std::wstring text;
    std::swprintf(buf, 256, L"%.4d-%.2d-%.2d : %ls ", static_cast<int>(e.date / 10000),
                  static_cast<int>(e.date / 100 % 100), static_cast<int>(e.date % 100),
                  texts.per10.c_str());
    text = buf;
    bool any = false;
    if (!IsZero(e.Cash())) {
      std::swprintf(buf, 256, L"%ls%.2lf%ls ", texts.paixi.c_str(), e.Cash(), texts.yuan.c_str());
      text += buf;
      any = true;
    }
    if (!IsZero(e.Bonus())) {
      std::swprintf(buf, 256, L"%ls%.2lf%ls ", texts.songgu.c_str(), e.Bonus(), texts.gu.c_str());
      text += buf;
      any = true;
    }
    if (!IsZero(e.Converted())) {
      std::swprintf(buf, 256, L"%ls%.2lf%ls ", texts.zhuanzeng.c_str(), e.Converted(),
                    texts.gu.c_str());
      text += buf;
      any = true;
    }
    if (!IsZero(e.Rights())) {
      std::swprintf(buf, 256, L"%ls%.2lf%ls，%ls%.2lf%ls ", texts.peigu.c_str(), e.Rights(),
                    texts.gu.c_str(), texts.peiguprice.c_str(), e.RightsPrice(),
                    texts.yuan.c_str());
      text += buf;
      any = true;
    }
    if (any)
      tips->push_back({text});
  }
}

}  // namespace kline
