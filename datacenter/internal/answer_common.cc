#include "datacenter/internal/answer_common.h"

#include <cstdlib>

#include "datacenter/frame_handler_registry.h"

namespace data_center::answers {

namespace {

// Days since 1970-01-01 to the civil date (proleptic Gregorian).
void CivilFromDays(int64_t z, int32_t* y, int32_t* m, int32_t* d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t dd = doy - (153 * mp + 2) / 5 + 1;
  const int64_t mm = mp < 10 ? mp + 3 : mp - 9;
  *y = static_cast<int32_t>(yoe + era * 400 + (mm <= 2 ? 1 : 0));
  *m = static_cast<int32_t>(mm);
  *d = static_cast<int32_t>(dd);
}

// Order-queue (entrust-change detail) pushes, frame type 165: accepted and dropped, as no
// view shows order queues from this push.
void OnOrderQueuePush(int32_t, int32_t, const char*, int32_t) {}

}  // namespace

UtcDayMinute UtcDayMinuteOf(int64_t seconds) {
  int64_t days = seconds / 86400;
  int64_t rest = seconds % 86400;
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  int32_t y = 0, m = 0, d = 0;
  CivilFromDays(days, &y, &m, &d);
  UtcDayMinute out;
  out.date = y * 10000 + m * 100 + d;
  out.minutes = static_cast<int32_t>(rest / 3600 * 60 + rest % 3600 / 60);
  return out;
}

bool IsValidYmd(int32_t ymd) {
  const int32_t y = ymd / 10000, m = ymd / 100 % 100, d = ymd % 100;
  if (y < 1990 || y > 2099 || m < 1 || m > 12 || d < 1)
    return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int max_day = kDays[m - 1];
  if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0))
    max_day = 29;
  return d <= max_day;
}

int32_t CodeValue(const std::string& code) {
  int64_t v = 0;
  for (char c : code) {
    if (c < '0' || c > '9')
      break;
    v = v * 10 + (c - '0');
    if (v > INT32_MAX)
      return INT32_MAX;
  }
  return static_cast<int32_t>(v);
}

}  // namespace data_center::answers

DC_REGISTER_FRAME_HANDLER(165, &data_center::answers::OnOrderQueuePush)
