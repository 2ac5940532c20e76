#include "app/charts/kline/kline_calc.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "app/charts/kline/kline_calc_util.h"

namespace kline {

using calc_internal::AdjustedVolume;
using calc_internal::AssignSorted;
using calc_internal::VolumeFactor;

namespace {

bool IsZero(double v) {
  return std::fabs(v) <= 0.000001;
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

namespace calc_internal {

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

void AssignSorted(const std::vector<int64_t>& keys,
                  const std::vector<KLineBar>& list,
                  BarMap* dst) {
  dst->erase(AssignSortedFrom(dst->begin(), INT64_MAX, keys, list, dst), dst->end());
}

}  // namespace calc_internal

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
