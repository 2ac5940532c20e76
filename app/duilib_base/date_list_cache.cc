#include "app/duilib_base/date_list_cache.h"

#include <cstddef>
#include <set>

DateListCache* DateListCache::GetInstance() {
  static DateListCache instance;
  return &instance;
}

void DateListCache::MergeInto(std::vector<int32_t>* list, const std::vector<int32_t>& dates) {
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
  const std::vector<int32_t>& dates = lists_[0];
  long i = -1;
  for (size_t k = 0; k < dates.size(); ++k) {
    if (dates[k] == date) {
      i = static_cast<long>(k);
      break;
    }
  }
  if (i < 0 || n == 0)
    return date;
  const long target = i + n;
  if (target > static_cast<long>(dates.size()) - 1)
    return dates.back();
  if (target < 0)
    return dates.front();
  return dates[static_cast<size_t>(target)];
}
