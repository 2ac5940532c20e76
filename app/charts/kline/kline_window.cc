/*
 * Works out which bars of a K-line map are visible and how they lie on the plot, and converts
 * between pixels, bar positions and prices. ShowNewest and FollowTodayItem choose the index range;
 * ResetWindow then checks it and derives the pitch, price range, date groups and axis labels, all
 * kept in KLineWindow. The conversions only read that state, so ResetWindow must run again after
 * the bars, the range or the plot rectangle change. Positions they can't convert come back as
 * INT_MAX, prices as DBL_MAX.
 */
#include "app/charts/kline/kline_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>

#include "base/log.h"

namespace kline {
namespace {

bool NearZero(double v) {
  return std::fabs(v) <= 1e-6;
}

// All three numbers are always passed; a format with fewer fields ignores the rest.
std::wstring Format(const wchar_t* fmt, int a, int b = 0, int c = 0) {
  wchar_t buf[64];
  std::swprintf(buf, 64, fmt, a, b, c);
  return buf;
}

// Takes the first threshold strictly above the pitch, so each table must be in ascending order.
// For day bars a pitch of 0.15 passes 0.1, stops at 0.2 and gives 60; a pitch of 3.0 or more
// matches none and gives 1. |found| tells that fallback apart from a step of 1 listed in the
// table.
int StepFor(int32_t period, double pitch, bool* found) {
  *found = false;
  for (const auto& [threshold, step] : LabelSteps(period)) {
    if (threshold > pitch) {
      *found = true;
      return step;
    }
  }
  return 1;
}

void ResetXDayRule(int32_t period, KLineWindow* w) {
  const auto& groups = w->vecDateGroups;
  if (groups.empty() || LabelSteps(period).empty())
    return;
  bool found = false;
  // With no usable pitch the step spans all the groups. A single group then gives 0, which is
  // refused below because the step is used as a divisor.
  int s = NearZero(w->dItemWidth) ? static_cast<int>(groups.size()) - 1
                                  : StepFor(period, w->dItemWidth, &found);
  if (s == 0) {
    fw::log::LogError(L"CKLineChartPanelUI::ResetXDayRule invalid data monthGap = 0");
    return;
  }
  int prev_year = 0;
  for (const DateGroup& g : groups) {
    // Group keys here are months with a zero day: 20240300 gives year 2024 and month 3.
    const int year = g.nKey / 10000;
    const int month = g.nKey / 100 % 100;
    if (s > 11) {
      // Steps of 12 and more count whole years: 60 becomes 5, so 2020 and 2025 are labelled and
      // the years between are not. Only the first group of a year passes, as prev_year moves on
      // with every group.
      if (year != prev_year && year % (s / 12) == 0)
        w->vecDateLabels.push_back({g.nX, Format(L"%d", year)});
    } else if ((month + 12) % s == 0) {
      std::wstring text;
      if (period == kPeriodYear)
        text = Format(L"%d", year);
      else if (year == prev_year)
        text = Format(L"%.2d", month);
      else
        text = Format(L"%d-%.2d", year, month);
      w->vecDateLabels.push_back({g.nX, text});
    }
    prev_year = year;
  }
}

// Labels trading days, or clock times when 1- and 5-minute bars are wide enough. Here the step
// counts date groups, not months.
void ResetXMinuteRule(int32_t period, const BarMap& show, KLineWindow* w) {
  const auto& groups = w->vecDateGroups;
  if (groups.empty() || show.empty() || LabelSteps(period).empty())
    return;
  bool found = false;
  int s = 1;
  if (NearZero(w->dItemWidth))
    s = groups.size() < 2 ? 1 : static_cast<int>(groups.size()) - 1;
  else
    s = StepFor(period, w->dItemWidth, &found);
  // Only a 1- or 5-minute chart whose pitch is beyond its whole table goes on to the clock labels:
  // a 1-minute pitch of 4 exceeds the last threshold, 3.7.
  if (found || (period != kPeriod1Min && period != kPeriod5Min)) {
    if (s <= 0)
      s = 1;
    // Starts as the first group's year, so the first label is month/day only, and the year is
    // written when it differs from that of the last labelled group.
    int year = groups.front().nKey / 10000;
    for (size_t i = 0; i < groups.size(); i += static_cast<size_t>(s)) {
      const DateGroup& g = groups[i];
      const int y = g.nKey / 10000, m = g.nKey / 100 % 100, d = g.nKey % 100;
      if (y == year) {
        w->vecDateLabels.push_back({g.nX, Format(L"%.2d/%.2d", m, d)});
      } else {
        w->vecDateLabels.push_back({g.nX, Format(L"%.4d/%.2d/%.2d", y, m, d)});
        year = y;
      }
    }
    return;
  }
  auto it = Nth(show, w->nShowBegin);
  // The first shown day counts as already current, so it gets clock labels but no date label.
  int cur_date = it->second.date;
  int cur_year = cur_date / 10000;
  for (int i = w->nShowBegin; i <= w->nShowEnd && it != show.end(); ++i, ++it) {
    const KLineBar& bar = it->second;
    auto next = std::next(it);
    // Without this, a day ending at 15:00 would get a time label one bar before the next day's
    // date. The very last bar of the map has no successor and is not skipped.
    if (next != show.end() && next->second.date != bar.date)
      continue;  // the last bar of a trading day
    const int x = IndexToLeftX(*w, i);
    if (bar.date == cur_date) {
      // Minutes count from midnight: 570 is a multiple of 30 and prints as 09:30.
      if (bar.minutes % 30 == 0)
        w->vecDateLabels.push_back({x, Format(L"%.2d:%.2d", bar.minutes / 60, bar.minutes % 60)});
      continue;
    }
    cur_date = bar.date;
    const int y = bar.date / 10000, m = bar.date / 100 % 100, d = bar.date % 100;
    if (y != cur_year) {
      cur_year = y;
      w->vecDateLabels.push_back({x, Format(L"%.4d/%.2d/%.2d", y, m, d)});
    } else {
      w->vecDateLabels.push_back({x, Format(L"%.2d/%.2d", m, d)});
    }
  }
}

}  // namespace

// Pairs of pitch limit and label step, by period code. Steps are in months for day-based periods
// and in trading days for minute ones. A period without a table, such as the time-sharing ones,
// gets the empty list, and both rules then write no labels.
const std::vector<std::pair<double, int>>& LabelSteps(int32_t period) {
  static const std::map<int32_t, std::vector<std::pair<double, int>>> table = {
      {1, {{0.08, 16}, {0.15, 8}, {0.3, 4}, {0.5, 2}, {3.7, 1}}},
      {2, {{0.2, 32}, {0.4, 16}, {0.75, 8}, {1.5, 4}, {2.5, 2}, {18.5, 1}}},
      {3, {{0.3, 64}, {0.6, 32}, {1.2, 16}, {2.25, 8}, {4.5, 4}, {7.5, 2}, {55.5, 1}}},
      {4, {{0.3, 128}, {0.6, 64}, {1.2, 32}, {2.4, 16}, {4.5, 8}, {9.0, 4}, {15.0, 2}, {111.0, 1}}},
      {5,
       {{0.3, 256}, {0.6, 128}, {1.2, 64}, {2.4, 32}, {4.8, 16}, {9.0, 8}, {18.0, 4}, {30.0, 2}}},
      {0, {{0.1, 120}, {0.2, 60}, {0.5, 12}, {1.0, 6}, {3.0, 3}}},
      {7, {{0.5, 120}, {1.0, 60}, {2.5, 12}, {5.0, 6}, {15.0, 3}}},
      {8, {{2.0, 120}, {4.0, 60}, {10.0, 12}, {20.0, 6}, {60.0, 3}}},
      {9, {{6.0, 120}, {12.0, 60}, {40.0, 12}}},
      {10, {{24.0, 120}, {48.0, 60}}},
  };
  static const std::vector<std::pair<double, int>> none;
  auto it = table.find(period);
  return it == table.end() ? none : it->second;
}

// With 200 bars and 150 visible the range is 50 to 199; with 100 bars it is 0 to 99. No bars give
// 0 and 0, which FollowTodayItem reads as not placed yet.
void ShowNewest(size_t count, int visible, KLineWindow* w) {
  const int n = static_cast<int>(count);
  w->nShowEnd = n > 0 ? n - 1 : 0;
  w->nShowBegin = std::max(0, n - visible);
}

void ResetWindow(const BarMap* show,
                 int32_t period,
                 std::vector<OverlaySeries>* overlays,
                 KLineWindow* w) {
  // Kept before the reset so that the code below can tell whether the left edge moved.
  const int64_t old_first = w->llFirstKey;
  w->llFirstKey = 0;
  w->llNextKey = 0;
  w->vecDateGroups.clear();
  w->vecDateLabels.clear();
  w->vecShownKeys.clear();
  w->bValid = false;
  if (!show || show->empty()) {
    w->nShowBegin = w->nShowEnd = 0;
    // An inverted range together with bValid false makes PriceToY and YToPrice return their
    // no-value markers.
    w->dShowHigh = -DBL_MAX;
    w->dShowLow = DBL_MAX;
    return;
  }
  const int count = static_cast<int>(show->size());
  // A range that doesn't fit the map is replaced by the whole map; the walks below rely on both
  // ends being valid positions.
  if (w->nShowBegin < 0 || w->nShowEnd < w->nShowBegin || w->nShowEnd >= count) {
    fw::log::LogError(L"CKLineChartPanelUI::ResetCurShowData index invalid !");
    w->nShowBegin = 0;
    w->nShowEnd = count - 1;
  }
  if (w->nCursorIndex != INT_MAX)
    w->nCursorIndex = std::clamp(w->nCursorIndex, 0, count - 1);
  const double width = std::max(0.0, std::fabs(double(w->rcPlot.right - w->rcPlot.left)) - 5);
  // The cap keeps a few bars from stretching: a 705-pixel plot leaves 700, so the pitch is at most
  // 20 and ten bars fill only the left 200. With 140 bars the pitch is 5, split into a candle of 4
  // and a gap of 1.
  const double max_pitch = width / 35;
  const int shown = w->nShowEnd - w->nShowBegin + 1;
  double pitch = shown == 1 ? max_pitch : width / shown;
  pitch = std::min(pitch, max_pitch);
  w->dItemWidth = pitch;
  w->dItemGap = pitch / 5;
  w->dCandleWidth = pitch / 5 * 4;

  auto it = Nth(*show, w->nShowBegin);
  w->llFirstKey = it->first;
  // The overlays are scaled at this key. It is renewed when the left edge moves to another bar,
  // and kept while only the right end changes.
  if (w->llFirstKey != old_first || w->llRefKey == 0)
    w->llRefKey = w->llFirstKey;
  w->dShowHigh = it->second.high;
  w->dShowLow = it->second.low;
  w->nHighIndex = w->nLowIndex = w->nShowBegin;
  const bool by_month = IsDayBased(period);
  auto group_key = [by_month](const KLineBar& b) { return by_month ? b.date / 100 * 100 : b.date; };
  w->vecDateGroups.push_back({group_key(it->second), w->nShowBegin, w->rcPlot.left, 1});
  w->vecShownKeys.reserve(static_cast<size_t>(shown));
  w->vecShownKeys.push_back(it->first);
  int64_t last_shown_key = it->first;
  auto cur = it;
  for (int i = w->nShowBegin + 1; i <= w->nShowEnd; ++i) {
    ++cur;
    const KLineBar& b = cur->second;
    w->vecShownKeys.push_back(cur->first);
    last_shown_key = cur->first;
    // Equal values move the mark too, so the latest of several equal highs or lows carries the
    // index.
    if (b.high >= w->dShowHigh) {
      w->dShowHigh = b.high;
      w->nHighIndex = i;
    }
    if (b.low <= w->dShowLow) {
      w->dShowLow = b.low;
      w->nLowIndex = i;
    }
    const int32_t key = group_key(b);
    if (key == w->vecDateGroups.back().nKey)
      ++w->vecDateGroups.back().nCount;
    else
      w->vecDateGroups.push_back(
          {key, i, static_cast<int32_t>((i - w->nShowBegin) * pitch + w->rcPlot.left), 1});
  }
  auto after = std::next(cur);
  // The key just right of the window, or the last shown key when the window ends at the newest
  // bar.
  w->llNextKey = after == show->end() ? cur->first : after->first;

  if (overlays) {
    auto ref = show->find(w->llRefKey);
    if (ref != show->end()) {
      // An overlay is scaled so that its open meets the main stock's open at the reference bar: 10
      // against 50 gives 0.2, and an overlay high of 60 then counts as 12.
      const double p = ref->second.open;
      for (OverlaySeries& o : *overlays) {
        if (!o.bars || o.bars->empty())
          continue;
        auto ob = o.bars->find(w->llRefKey);
        if (ob == o.bars->end()) {
          ob = o.bars->begin();
          // An overlay that begins beyond the window keeps the scale it came with.
          if (ob->first > w->llNextKey)
            continue;
        }
        if (!NearZero(ob->second.open))
          o.scale = static_cast<float>(p / ob->second.open);
      }
    }
    // The overlay bars of the shown keys widen the range.
    for (const OverlaySeries& o : *overlays) {
      if (!o.bars || o.bars->empty() || std::fabs(o.scale) < 1e-7)
        continue;
      for (auto ob = o.bars->lower_bound(w->llFirstKey);
           ob != o.bars->end() && ob->first <= last_shown_key; ++ob) {
        w->dShowLow = std::min(w->dShowLow, ob->second.low * o.scale);
        w->dShowHigh = std::max(w->dShowHigh, ob->second.high * o.scale);
      }
    }
  }
  // A flat range would leave PriceToY no height to divide by, so 10 becomes 9.5 to 10.5.
  if (std::fabs(w->dShowLow - w->dShowHigh) < 1e-6) {
    w->dShowHigh = w->dShowHigh * 1.05;
    w->dShowLow = std::max(0.0, w->dShowLow * 0.95);
  }
  w->bValid = true;
  if (IsDayBased(period))
    ResetXDayRule(period, w);
  else
    ResetXMinuteRule(period, *show, w);
}

// A window that ended on the newest bar moves along with added bars: 50 to 199 of 200 becomes 51
// to 200 of 201. One scrolled back stays where it is.
void FollowTodayItem(int old_count, int new_count, int visible, KLineWindow* w) {
  const bool was_newest = old_count > 0 && w->nShowEnd == old_count - 1;
  const bool unplaced = w->nShowBegin == 0 && w->nShowEnd == 0;
  if (new_count > old_count) {
    if (was_newest && !unplaced) {
      const int diff = new_count - old_count;
      w->nShowBegin += diff;
      w->nShowEnd += diff;
    } else if (unplaced) {
      ShowNewest(static_cast<size_t>(new_count), visible, w);
    }
  } else if (unplaced && new_count > 0) {
    ShowNewest(static_cast<size_t>(new_count), visible, w);
  }
  // Covers a map that shrank: 50 to 199 with 100 bars left becomes 50 to 99.
  w->nShowBegin = std::clamp(w->nShowBegin, 0, std::max(0, new_count - 1));
  w->nShowEnd = std::clamp(w->nShowEnd, 0, std::max(0, new_count - 1));
}

// With the left edge at 10, a pitch of 5 and first bar 50, x 27 is bar 53. Plot space to the right
// of the last bar maps to that bar.
int XToIndex(const KLineWindow& w, int x) {
  if (NearZero(w.dItemWidth) || x < w.rcPlot.left || x > w.rcPlot.right)
    return INT_MAX;
  const int i = w.nShowBegin + static_cast<int>((x - w.rcPlot.left) / w.dItemWidth);
  if (i < w.nShowBegin)
    return INT_MAX;
  return std::min(i, w.nShowEnd);
}

int IndexToLeftX(const KLineWindow& w, int index) {
  if (index < w.nShowBegin || index > w.nShowEnd)
    return INT_MAX;
  return static_cast<int>((index - w.nShowBegin) * w.dItemWidth + w.rcPlot.left);
}

int CenterOffset(const KLineWindow& w) {
  const long half = std::lround(w.dCandleWidth * 0.5);
  // At least one pixel, even when half the candle rounds to 0.
  return half == 0 ? 1 : static_cast<int>(half);
}

int IndexToCenterX(const KLineWindow& w, int index) {
  const int left = IndexToLeftX(w, index);
  // The marker is passed on as it is, since adding the offset to INT_MAX would overflow.
  return left == INT_MAX ? INT_MAX : left + CenterOffset(w);
}

int PriceToY(const KLineWindow& w, double price) {
  const int height = w.rcPlot.bottom - w.rcPlot.top;
  if (height < 1 || !w.bValid || !(w.dShowHigh > w.dShowLow))
    return INT_MAX;
  // Y grows downwards, so the low lies on the bottom edge: with a plot from 100 to 300 and prices
  // 10 to 20, 15 gives 200. Prices outside the range are not clamped and land outside the plot.
  const double y = w.rcPlot.bottom - (price - w.dShowLow) / (w.dShowHigh - w.dShowLow) * height;
  // Casting a non-finite or oversized double to int is undefined, so such values stop here.
  if (!std::isfinite(y) || std::fabs(y) > 1e9)
    return INT_MAX;
  return static_cast<int>(y);
}

double YToPrice(const KLineWindow& w, int y) {
  const int height = w.rcPlot.bottom - w.rcPlot.top;
  if (height < 1 || !w.bValid || !(w.dShowHigh > w.dShowLow) || y < w.rcPlot.top ||
      y > w.rcPlot.bottom)
    return DBL_MAX;
  return w.dShowLow + double(w.rcPlot.bottom - y) / height * (w.dShowHigh - w.dShowLow);
}

}  // namespace kline
