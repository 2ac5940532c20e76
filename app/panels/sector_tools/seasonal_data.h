// SeasonalData: the numbers of the seasonality page (季节分析): each year's
// daily closes and previous closes by calendar day (month × 100 + day),
// the monthly change and amplitude in percent, the days of all years
// aligned on one day axis, the closes of every year by day, and each
// month's cumulative percent path per year. It is filled from the daily
// and monthly K-line answers, one pair per year, and knows nothing of
// windows.
//
// 7654321 marks a day without a value; {-1, -1} a year without data at or
// after a day. UI thread only (the page owns it).
#ifndef APP_PANELS_SECTOR_TOOLS_SEASONAL_DATA_H_
#define APP_PANELS_SECTOR_TOOLS_SEASONAL_DATA_H_

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "datacenter/answer_records.h"
#include "platform/winc/winc.h"

namespace seasonal {

inline constexpr double kNoValue = 7654321.0;
// The years the page shows at most: one colour and legend slot each.
inline constexpr int kMaxYears = 20;
// The curve colour of slot j (j = end year − year).
extern const DWORD kYearColours[kMaxYears];

struct DayPair {
  double close = kNoValue;
  double pre_close = kNoValue;
  bool operator==(const DayPair&) const = default;
};
using DayMap = std::map<int, DayPair>;   // day key -> pair
using MonthMap = std::map<int, double>;  // month 1..12 -> percent

// The colour of a month cell; false when |value| leaves the colour as it is
// (a negative amplitude).
bool CellColour(bool change_mode, double value, DWORD* colour);

class SeasonalData {
 public:
  void Clear();

  // A daily answer: the bars of its newest bar's year, newest first, until
  // a bar of another year, merged into that year's days (a pushed update
  // brings only the newest). Returns the year taken, 0 when there were none.
  int TakeDaily(const std::map<int64_t, data_center::structs::KLineBar>& bars);
  // A monthly answer: each month of the newest bar's year with an older bar
  // before it (December of the year before gives January's base).
  int TakeMonthly(const std::map<int64_t, data_center::structs::KLineBar>& bars);

  // Aligns the days, the closes by day and the month paths; run once the
  // end year's daily answer is in.
  void Rebuild();

  bool HasDaily(int year) const { return raw_.count(year) != 0; }
  bool HasMonthly(int year) const { return change_.count(year) && amplitude_.count(year); }

  const std::set<int>& days() const { return days_; }
  const std::map<int, DayMap>& raw() const { return raw_; }
  const std::map<int, DayMap>& aligned() const { return aligned_; }
  const std::map<int, std::map<int, DayPair>>& by_day() const { return by_day_; }
  const std::map<int, MonthMap>& change() const { return change_; }
  const std::map<int, MonthMap>& amplitude() const { return amplitude_; }
  const std::map<int, std::map<int, std::vector<double>>>& month_paths() const { return paths_; }
  const std::map<int, int>& month_start() const { return month_start_; }

 private:
  void Align();
  void ByDay();
  void MonthPaths();

  std::set<int> days_;
  std::map<int, DayMap> raw_;
  std::map<int, DayMap> aligned_;
  std::map<int, std::map<int, DayPair>> by_day_;  // day -> year -> pair
  std::map<int, MonthMap> change_;
  std::map<int, MonthMap> amplitude_;
  std::map<int, std::map<int, std::vector<double>>> paths_;  // month -> year -> path
  std::map<int, int> month_start_;
};

}  // namespace seasonal

#endif  // APP_PANELS_SECTOR_TOOLS_SEASONAL_DATA_H_
