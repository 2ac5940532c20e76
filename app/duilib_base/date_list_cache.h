// DateListCache: the process-wide date lists (yyyymmdd) that panels, the
// login and main windows and the date controls share, so a list fetched
// once serves every window:
//   list 0: the dates of a panel's latest date-list answer (panels replace
//           it whole when the answer holds a date); OffsetDate steps in it;
//   list 1: dates with stock-picking results (SetPickDates);
//   list 2: dates with block money-flow data (the money-flow panel merges
//           into it);
//   list 3: trading days (SetTradeDates), read by the date controls.
// Lists 1 to 3 stay ascending without repetitions.
//
// UI thread only; no lock. Created empty on first use, destroyed at exit.
#ifndef APP_DUILIB_BASE_DATE_LIST_CACHE_H_
#define APP_DUILIB_BASE_DATE_LIST_CACHE_H_

#include <cstdint>
#include <vector>

class DateListCache {
 public:
  static DateListCache* GetInstance();

  // Merge |dates| into list 1 or list 3 (ascending, duplicates dropped).
  void SetPickDates(const std::vector<int32_t>& dates);
  void SetTradeDates(const std::vector<int32_t>& dates);
  // Merges |dates| into |list| the same way.
  static void MergeInto(std::vector<int32_t>* list, const std::vector<int32_t>& dates);

  // The date |n| places from the first place of |date| in list 0, held at
  // the list's ends; |date| itself when list 0 does not hold it or n is 0.
  int32_t OffsetDate(int32_t date, int n) const;
  // The same in list |list| (0 to 3; another index gives |date|): the date
  // |step| places from the first place of |date|, held at the list's ends.
  int32_t StepDate(int list, int32_t date, int step) const;

  std::vector<int32_t>& panel_dates() { return lists_[0]; }
  const std::vector<int32_t>& pick_dates() const { return lists_[1]; }
  std::vector<int32_t>& money_flow_dates() { return lists_[2]; }
  const std::vector<int32_t>& trade_dates() const { return lists_[3]; }
  // List |index| (0 to 3).
  std::vector<int32_t>& list(int index) { return lists_[index]; }

 private:
  std::vector<int32_t> lists_[4];
};

#endif  // APP_DUILIB_BASE_DATE_LIST_CACHE_H_
