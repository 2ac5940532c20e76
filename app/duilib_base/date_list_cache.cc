/*
 * Holds the shared date lists and steps through them by position, not by calendar, so gaps between
 * listed dates do not count.
 */
#include "app/duilib_base/date_list_cache.h"

#include <cstddef>
#include <set>

DateListCache* DateListCache::GetInstance() {
  static DateListCache instance;
  return &instance;
}

void DateListCache::MergeInto(std::vector<int32_t>* list, const std::vector<int32_t>& dates) {
  // The set sorts and drops repeats, including any |list| already held. It is a copy, so |dates|
  // may be |list| itself.
  std::set<int32_t> merged(list->begin(), list->end());
  merged.insert(dates.begin(), dates.end());
  list->assign(merged.begin(), merged.end());
}

void DateListCache::SetPickDates(const std::vector<int32_t>& dates) {
  MergeInto(&lists_[1], dates);
}

void DateListCache::SetTradeDates(const std::vector<int32_t>& dates) {
  MergeInto(&lists_[3], dates);
}

int32_t DateListCache::OffsetDate(int32_t date, int n) const {
  return StepDate(0, date, n);
}

int32_t DateListCache::StepDate(int list, int32_t date, int step) const {
  if (list < 0 || list > 3)
    return date;
  const std::vector<int32_t>& dates = lists_[list];
  long i = -1;
  for (size_t k = 0; k < dates.size(); ++k) {
    if (dates[k] == date) {
      i = static_cast<long>(k);
      break;
    }
  }
  // An empty list also ends here, so back() and front() below have an element.
  if (i < 0 || step == 0)
    return date;
  // Signed, so one step back from place 0 gives -1 and is held at the front.
  const long target = i + step;
  if (target > static_cast<long>(dates.size()) - 1)
    return dates.back();
  if (target < 0)
    return dates.front();
  return dates[static_cast<size_t>(target)];
}
