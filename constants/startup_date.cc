#include "constants/startup_date.h"

static_assert(std::atomic<int32_t>::is_always_lock_free);

int32_t DateNumberFromTm(const std::tm& local) {
  return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

int32_t LocalDateNumber(std::time_t when) {
  std::tm local{};
  if (localtime_r(&when, &local) == nullptr)
    return 0;
  return DateNumberFromTm(local);
}

std::atomic<int32_t> StartupDate{LocalDateNumber(std::time(nullptr))};
