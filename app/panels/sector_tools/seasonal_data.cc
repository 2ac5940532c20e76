/*
 * Turns daily and monthly bars into the tables behind the chart, the tip and the month grid.
 * TakeDaily and TakeMonthly store one year per call; the monthly percentages are finished at once,
 * while the daily data needs Rebuild. Rebuild derives everything from raw_ and days_, and its
 * month paths read the aligned table, so Align has to run before MonthPaths.
 */
#include "app/panels/sector_tools/seasonal_data.h"

#include <cmath>

namespace seasonal {

namespace structs = data_center::structs;

// The colours also serve as map keys for chart lines and pop-up series, so they must stay
// distinct: two equal entries would merge two years.
const DWORD kYearColours[kMaxYears] = {0xFFB463FF, 0xFF00C7FF, 0xFFED2FFF, 0xFFFF1A5B, 0xFFFF983A,
                                       0xFF2EA742, 0xFFFFEA74, 0xFF96F1FF, 0xFF91760A, 0xFFFF8581,
                                       0xFFC32F21, 0xFF5A741A, 0xFFFFAA5D, 0xFFC49D00, 0xFFFF3E6B,
                                       0xFF00ABDB, 0xFF2985FF, 0xFF008369, 0xFF02FF2B, 0xFF00A81B};

bool CellColour(bool change_mode, double v, DWORD* colour) {
  if (change_mode) {
    struct Band {
      double below;
      DWORD colour;
    };
    static constexpr Band kBelow[] = {
        {-12, 0xFF34CC5C}, {-8, 0xFF31AF55}, {-4, 0xFF33914E}, {0, 0xFF193A27}};
    // The first bound above v wins: -5 is not below -12 or -8 but is below -4, so it takes the
    // third colour. Exactly -12 belongs to the second band.
    for (const Band& b : kBelow) {
      if (v < b.below) {
        *colour = b.colour;
        return true;
      }
    }
    if (v == 0)
      *colour = 0xFF3B3D46;
    else if (v < 4)
      *colour = 0xFF35191E;
    else if (v < 8)
      *colour = 0xFFA5383D;
    else if (v < 12)
      *colour = 0xFFEF3F47;
    else
      *colour = 0xFFFF383B;
    return true;
  }
  if (v < 0 || std::isnan(v))
    return false;
  static constexpr DWORD kAmplitude[] = {0xFF153240, 0xFF054F68, 0xFF1B3966,
                                         0xFF0E2C7C, 0xFF43268F, 0xFF5C12AA};
  // Bands are 5 wide, so 12.3 gives index 2. From 25 up the index is held at 5, which keeps it
  // inside the table.
  const int band = v >= 25 ? 5 : static_cast<int>(v / 5);
  *colour = kAmplitude[band];
  return true;
}

void SeasonalData::Clear() {
  days_.clear();
  raw_.clear();
  aligned_.clear();
  by_day_.clear();
  change_.clear();
  amplitude_.clear();
  paths_.clear();
  month_start_.clear();
}

int SeasonalData::TakeDaily(const std::map<int64_t, structs::KLineBar>& bars) {
  if (bars.empty())
    return 0;
  // Dates read as YYYYMMDD: 20240105 gives year 2024 and day key 105.
  const int year = bars.rbegin()->second.date / 10000;
  // Merged, not replaced: a pushed update carries only the newest bars of
  // the year, and a request's first answer comes into an empty year.
  DayMap& days = raw_[year];
  for (auto it = bars.rbegin(); it != bars.rend(); ++it) {
    const structs::KLineBar& bar = it->second;
    days_.insert(bar.date % 10000);
    if (bar.date / 10000 != year)
      break;
    days[bar.date % 10000] = {bar.close, bar.preClose};
  }
  return year;
}

int SeasonalData::TakeMonthly(const std::map<int64_t, structs::KLineBar>& bars) {
  if (bars.empty())
    return 0;
  const int year = bars.rbegin()->second.date / 10000;
  MonthMap& change = change_[year];
  MonthMap& amplitude = amplitude_[year];
  for (auto it = bars.rbegin(); it != bars.rend(); ++it) {
    const structs::KLineBar& bar = it->second;
    if (bar.date / 10000 != year)
      break;
    // In reverse order the next element is the older bar, whose close is the base. The oldest bar
    // has none and ends the loop. With base 10, close 11, high 12 and low 9.5, the change is 10
    // and the amplitude 25.
    auto older = std::next(it);
    if (older == bars.rend())
      break;
    const double p = older->second.close;
    if (p == 0)
      continue;  // no base: the month stays "--"
    const int month = bar.date % 10000 / 100;
    change[month] = (bar.close - p) / p * 100;
    amplitude[month] = (bar.high - bar.low) / p * 100;
  }
  return year;
}

void SeasonalData::Rebuild() {
  Align();
  ByDay();
  MonthPaths();
}

void SeasonalData::Align() {
  aligned_ = raw_;
  // Gives the years the same day keys, so that a position means the same day in all of them. A gap
  // inside a year repeats the day before: with 102 and 104 present, 103 gets 102's pair. Days
  // before its first or after its last bar get the no-value pair.
  for (auto& [year, map] : aligned_) {
    const DayMap& own = raw_[year];
    if (own.empty())
      continue;
    const int first = own.begin()->first;
    const int last = own.rbegin()->first;
    int previous = -1;
    for (int d : days_) {
      if (!map.count(d)) {
        if (d > first && d < last) {
          auto prev = previous >= 0 ? map.find(previous) : map.end();
          if (prev != map.end())
            map[d] = prev->second;
        } else {
          map[d] = DayPair{};
        }
      }
      previous = d;
    }
  }
}

void SeasonalData::ByDay() {
  by_day_.clear();
  for (int d : days_) {
    for (const auto& [year, map] : raw_) {
      // Looks forward, unlike Align: a year with bars on 105 and 108 answers day 106 with the pair
      // of 108.
      auto it = map.lower_bound(d);
      by_day_[d][year] = it == map.end() ? DayPair{-1.0, -1.0} : it->second;
    }
  }
}

void SeasonalData::MonthPaths() {
  paths_.clear();
  month_start_.clear();
  for (const auto& [year, map] : aligned_) {
    std::map<int, double> base;
    int position = 0;
    // Missing values are pushed too, so an index in a path remains a day of the month's axis. The
    // first usable previous close is the base and its day counts as 0; with base 50, a later close
    // of 52 gives 4.
    for (const auto& [day, pair] : map) {
      const int m = day / 100;
      double value = kNoValue;
      auto b = base.find(m);
      if (b == base.end()) {
        if (!month_start_.count(m))
          month_start_[m] = position;
        // A day without a previous close cannot start the path: the next
        // day with one does.
        if (pair.pre_close != kNoValue && pair.pre_close != 0) {
          base[m] = pair.pre_close;
          value = 0.0;
        }
      } else if (pair.close != kNoValue) {
        value = (pair.close - b->second) / std::fabs(b->second) * 100;
      }
      paths_[m][year].push_back(value);
      ++position;
    }
  }
}

}  // namespace seasonal
