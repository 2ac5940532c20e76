#include "base/time_format.h"

#include <stdlib.h>

#include <cstdint>
#include <ctime>
#include <string>

#include "gtest/gtest.h"

namespace {

// Pins the local time zone for one test and restores it afterwards. POSIX
// zone rules need no zone database: "CST-8" is UTC+8 all year, and the
// second zone has daylight saving from the second Sunday of March.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* tz) {
    const char* old = getenv("TZ");
    had_old_ = old != nullptr;
    if (had_old_)
      old_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (had_old_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  bool had_old_ = false;
  std::string old_;
};

constexpr const char* kChina = "CST-8";
constexpr const char* kNewYork = "EST5EDT,M3.2.0,M11.1.0";

// 2024-03-01 00:30:00 in UTC+8 is 2024-02-29 16:30:00 UTC.
constexpr int64_t kMarch1China = 1709224200;

TEST(TimeFormatTest, FixedTexts) {
  EXPECT_EQ(L"02:05  ", miscutil::FormatMinSec(125));
  EXPECT_EQ(L"00:00  ", miscutil::FormatMinSec(0));
  EXPECT_EQ(L"09:30:00", miscutil::FormatTimeHms(93000));
  EXPECT_EQ(L"00:30:00", miscutil::FormatTimeHms(3000));
  EXPECT_EQ(L"15:00:00", miscutil::FormatTimeHms(150000));
  EXPECT_EQ(L"00:00:00", miscutil::FormatTimeHms(0));
  EXPECT_EQ(L"2024-01-05", miscutil::FormatDateYmd(20240105));
  EXPECT_EQ(L"1999-12-31", miscutil::FormatDateYmd(19991231));
  // A number too short for a date gives short pieces, never a fault.
  EXPECT_EQ(L"0--0", miscutil::FormatDateYmd(0));
}

TEST(TimeFormatTest, DateIntToTime) {
  const SYSTEMTIME st = miscutil::DateIntToTime(20240105);
  EXPECT_EQ(2024, st.wYear);
  EXPECT_EQ(1, st.wMonth);
  EXPECT_EQ(5, st.wDay);
  EXPECT_EQ(0, st.wHour);
  EXPECT_EQ(0, st.wDayOfWeek);
  EXPECT_EQ(0, st.wMilliseconds);
}

TEST(TimeFormatTest, InstantsUseTheLocalZone) {
  ScopedTimeZone tz(kChina);
  EXPECT_EQ(L"2024-03-01", miscutil::FormatDateOfTime(kMarch1China));
  EXPECT_EQ(L"2024-03-01", miscutil::FormatDate(kMarch1China * 1000 + 999));
  EXPECT_EQ(20240301, miscutil::MsToLocalYmd(kMarch1China * 1000));
  EXPECT_EQ(20240229, miscutil::MsToLocalYmd(kMarch1China * 1000 - 1800 * 1000 - 1));
  EXPECT_EQ(L"1970-01-01", miscutil::FormatDate(-1));  // 07:59:59.999 local.

  const SYSTEMTIME st = miscutil::TimeToSystemTime(kMarch1China + 3600 + 62);
  EXPECT_EQ(2024, st.wYear);
  EXPECT_EQ(3, st.wMonth);
  EXPECT_EQ(1, st.wDay);
  EXPECT_EQ(5, st.wDayOfWeek);  // Friday.
  EXPECT_EQ(1, st.wHour);
  EXPECT_EQ(31, st.wMinute);
  EXPECT_EQ(2, st.wSecond);
  EXPECT_EQ(0, st.wMilliseconds);
}

TEST(TimeFormatTest, UnconvertibleInstantsGiveEmptyResults) {
  ScopedTimeZone tz(kChina);
  const int64_t huge = INT64_MAX / 2;
  EXPECT_EQ(L"", miscutil::FormatDateOfTime(huge));
  EXPECT_EQ(0, miscutil::MsToLocalYmd(INT64_MAX));
  EXPECT_EQ(0, miscutil::TimeToSystemTime(huge).wYear);
}

TEST(TimeFormatTest, DaysBetweenIgnoresDaylightSaving) {
  ScopedTimeZone tz(kNewYork);
  struct Case {
    int from;
    int to;
    int64_t days;
  };
  const Case kCases[] = {
      {20240301, 20240228, -2},                           // 2024 is a leap year.
      {20230301, 20230228, -1}, {20240308, 20240312, 4},  // Across the spring shift.
      {20231231, 20240101, 1},  {20240101, 20240101, 0}, {19700101, 20240101, 19723},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    EXPECT_EQ(c.days, miscutil::DaysBetween(c.from, c.to));
  }
}

TEST(TimeFormatTest, DateDaysAgoCarriesAcrossMonthsAndYears) {
  ScopedTimeZone tz(kChina);
  struct Case {
    int days;
    int ymd;
  };
  const Case kCases[] = {
      {0, 20240301},  {1, 20240229},    {30, 20240131},  {61, 20231231},
      {-1, 20240302}, {-305, 20241231}, {366, 20230301},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.days);
    EXPECT_EQ(c.ymd, miscutil::internal::DateDaysAgoAt(kMarch1China, c.days));
  }
}

TEST(TimeFormatTest, DateDaysAgoOverDaylightSavingStart) {
  ScopedTimeZone tz(kNewYork);
  // 2024-03-11 00:30 EDT; one day back is the day the clocks moved.
  const int64_t march11 = 1710131400;
  EXPECT_EQ(20240311, miscutil::internal::DateDaysAgoAt(march11, 0));
  EXPECT_EQ(20240310, miscutil::internal::DateDaysAgoAt(march11, 1));
  EXPECT_EQ(20240309, miscutil::internal::DateDaysAgoAt(march11, 2));
}

TEST(TimeFormatTest, ClockFunctionsAgree) {
  ScopedTimeZone tz(kChina);
  const int64_t before = static_cast<int64_t>(std::time(nullptr)) * 1000;
  const int64_t now = miscutil::NowMs();
  // time() may read the kernel's coarse clock, a few milliseconds behind the
  // fine one that NowMs() reads: allow one second more than its reading.
  const int64_t after = (static_cast<int64_t>(std::time(nullptr)) + 2) * 1000;
  EXPECT_LE(before, now);
  EXPECT_LE(now, after);
  // Today as seen by the three clock readers (a midnight in between is the
  // only way these can differ; then one retry settles it).
  int today = miscutil::TodayYmd();
  if (today != miscutil::MsToLocalYmd(miscutil::NowMs()))
    today = miscutil::TodayYmd();
  EXPECT_EQ(today, miscutil::MsToLocalYmd(miscutil::NowMs()));
  EXPECT_EQ(today, miscutil::DateDaysAgo(0));
}

}  // namespace
