#include "helpers/clock_tool.h"

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <ctime>

namespace helpers {

int SetSystemClock(const SystemTime& /*local*/, int64_t seconds) {
  // The moment itself, not the local fields: a local time in the hour that
  // a change from summer time repeats would be ambiguous.
  struct timespec ts {};
  ts.tv_sec = static_cast<time_t>(seconds);
  ts.tv_nsec = 0;
  return ::clock_settime(CLOCK_REALTIME, &ts) == 0 ? 0 : errno;
}

bool ParseClockValue(const std::string& text, int32_t* value) {
  const std::string head = text.substr(0, 10);
  size_t i = 0;
  while (i < head.size() && std::isspace(static_cast<unsigned char>(head[i])))
    ++i;
  bool negative = false;
  if (i < head.size() && (head[i] == '+' || head[i] == '-'))
    negative = head[i++] == '-';
  const size_t first_digit = i;
  int64_t v = 0;
  for (; i < head.size() && head[i] >= '0' && head[i] <= '9'; ++i)
    v = v * 10 + (head[i] - '0');  // At most 10 digits: no overflow.
  if (i == first_digit)
    return false;
  if (negative)
    v = -v;
  if (v > INT32_MAX || v < INT32_MIN)
    return false;
  *value = static_cast<int32_t>(v);
  return true;
}

int ClockToolMain(int argc, char** argv, const ClockSetter& setter) {
  if (argc < 2 || argv[1] == nullptr)
    return -1;
  int32_t value = 0;
  if (!ParseClockValue(argv[1], &value) || value <= 0)
    return -1;
  const time_t t = static_cast<time_t>(value);
  struct tm parts {};
  if (::localtime_r(&t, &parts) == nullptr)
    return -2;
  SystemTime local;
  local.year = parts.tm_year + 1900;
  local.month = parts.tm_mon + 1;
  local.dayOfWeek = parts.tm_wday;
  local.day = parts.tm_mday;
  local.hour = parts.tm_hour;
  local.minute = parts.tm_min;
  local.second = parts.tm_sec;
  local.milliseconds = 0;
  return setter(local, value) == 0 ? 1 : -3;
}

bool KeepOnlyClockCapability() {
  struct __user_cap_header_struct header {};
  header.version = _LINUX_CAPABILITY_VERSION_3;
  header.pid = 0;
  struct __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (::syscall(SYS_capget, &header, data) != 0)
    return false;
  const bool had = (data[CAP_TO_INDEX(CAP_SYS_TIME)].permitted & CAP_TO_MASK(CAP_SYS_TIME)) != 0;
  // Nothing gained by a later exec either.
  ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
  struct __user_cap_data_struct keep[_LINUX_CAPABILITY_U32S_3] = {};
  if (had) {
    keep[CAP_TO_INDEX(CAP_SYS_TIME)].permitted = CAP_TO_MASK(CAP_SYS_TIME);
    keep[CAP_TO_INDEX(CAP_SYS_TIME)].effective = CAP_TO_MASK(CAP_SYS_TIME);
  }
  return ::syscall(SYS_capset, &header, keep) == 0;
}

}  // namespace helpers
