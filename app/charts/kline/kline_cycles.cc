// The K-line arithmetic's period bars: week to year bars folded from day
// bars (each day adjusted for ex-rights as it is folded, or the bars of
// whole runs between events adjusted at once), the newest bucket rebuilt
// alone, and 5- to 60-minute bars from one-minute points.
#include <algorithm>
#include <cmath>

#include "app/charts/kline/kline_calc.h"
#include "app/charts/kline/kline_calc_util.h"

namespace kline {
namespace {

using calc_internal::AdjustedVolume;
using calc_internal::AssignSorted;
using calc_internal::VolumeFactor;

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

}  // namespace kline
