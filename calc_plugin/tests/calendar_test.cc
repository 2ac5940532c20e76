// Calendar, clock and security-type functions: the date and time parts of
// bars (WEEKDAY's count from 1980 and its years before), the clock
// functions on a fixed host clock and on the real local clock with TZ
// pinned, ClassifySecurity and IsIndexCode row by row (with the number
// ranges of market 2 at their edges), STKTYPE with the types that leave the
// output untouched, and VOLUNIT.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "calc_plugin/security_type.h"
#include "calc_plugin/tests/harness/host_services.h"
#include "calc_plugin/tests/test_util.h"

namespace extcalc::testing {
namespace {

using harness::CallOptions;
using harness::HarnessKernel;
using harness::HostServices;

// Builds a bar from plain ints, with a close of 15:00:00 when no time is given. The casts narrow
// without a range check, so impossible months such as 0, 13 or 255 reach the functions as they
// stand; a month above 255 would wrap. The prices are a constant 10 because the date functions'
// expected values depend on the date and time fields alone.
BarRecord BarAt(int year, int month, int day, int hour = 15, int minute = 0, int second = 0) {
  BarRecord b{};
  b.year = static_cast<uint16_t>(year);
  b.month = static_cast<uint8_t>(month);
  b.day = static_cast<uint8_t>(day);
  b.hour = static_cast<uint8_t>(hour);
  b.minute = static_cast<uint8_t>(minute);
  b.second = static_cast<uint8_t>(second);
  b.open = b.high = b.low = b.close = 10.0f;
  return b;
}

// The four bars are an ordinary date, the last second before 1900, the first second of 1900 and a
// year past 2000. Dates are packed as (year - 1900) * 10000 + month * 100 + day, so 2024-03-05
// gives 124 * 10000 + 305 = 1240305. For 1899 the year part is held at 0 instead of going to -1,
// which leaves 1231.
TEST(CalendarTest, DateAndTimeParts) {
  HarnessKernel kernel;
  kernel.SetBars({BarAt(2024, 3, 5, 9, 31, 7), BarAt(1899, 12, 31, 23, 59, 59),
                  BarAt(1900, 1, 1, 0, 0, 0), BarAt(2100, 12, 31, 13, 5, 0)});
  // The values in want follow the order of the bars set above.
  struct Case {
    const char* name;
    std::vector<double> want;
  };
  // Times are packed as hour * 10000 + minute * 100 + second, so 09:31:07 gives 93107 and midnight
  // gives 0. CURRENTTIME is expected to equal TIME: it reads the bar and not a clock.
  const Case cases[] = {
      {"DATE", {1240305, 1231, 101, 2001231}},
      {"TIME", {93107, 235959, 0, 130500}},
      {"CURRENTTIME", {93107, 235959, 0, 130500}},
      {"YEAR", {124, 0, 0, 200}},
      {"MONTH", {3, 12, 1, 12}},
      {"DAY", {5, 31, 1, 31}},
      {"HOUR", {9, 23, 0, 13}},
      {"MINUTE", {31, 59, 0, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSeries(CallBothWays(kernel, c.name, {}), c.want);
    // Every bar whatever computeAll says.
    CallOptions single;
    // Asking for bar 1 alone must still fill all four bars, so the expected series is the same as
    // in the first call.
    single.all_bars = false;
    single.current_bar = 1;
    ExpectSeries(CallBothWays(kernel, c.name, {}, single), c.want);
  }
}

// Results run from 0 for Sunday to 6. The 2000 and 2100 rows pin the century rule: 2000-02-29 and
// 2000-03-01 are consecutive days (2, 3), while 2100 has no leap day, so its 1 March is a Monday
// (1). For years before 1980 only the day within the year counts: 1975-06-01 is day 152, and (152
// + 1) % 7 = 6. In the same way 1979-01-01 gives 2, as 1980-01-01 does, although it was a Monday.
TEST(CalendarTest, WeekdayCountsFrom1980) {
  HarnessKernel kernel;
  // 1980-01-01 was a Tuesday, 2024-03-01 a Friday. Before 1980 the year
  // term is 0: 1975-06-01, a Sunday, gives 6.
  kernel.SetBars({BarAt(1980, 1, 1), BarAt(2024, 3, 1), BarAt(1975, 6, 1), BarAt(2000, 2, 29),
                  BarAt(2000, 3, 1), BarAt(2100, 3, 1), BarAt(2023, 12, 31), BarAt(1979, 1, 1)});
  ExpectSeries(CallBothWays(kernel, "WEEKDAY", {}), {2, 5, 6, 2, 3, 1, 0, 2});
}

// From 1980 on WEEKDAY is the calendar's day of the week; over enough days
// for the parallel loop, on one and eight threads.
TEST(CalendarTest, WeekdayFrom1980IsTheCalendarsDay) {
  using namespace std::chrono;
  std::vector<BarRecord> bars;
  std::vector<double> want;
  // Steps through consecutive days, so month ends and leap days are crossed as they fall. The loop
  // stops at 2 * kParallelMinBars + 18 bars, a little past twice the parallel threshold.
  for (sys_days d = sys_days(year(1980) / January / 1);
       static_cast<int64_t>(bars.size()) <= 2 * kParallelMinBars + 17; d += days(1)) {
    const year_month_day ymd(d);
    bars.push_back(BarAt(static_cast<int>(ymd.year()), static_cast<int>(unsigned(ymd.month())),
                         static_cast<int>(unsigned(ymd.day()))));
    // c_encoding numbers Sunday as 0, the same numbering WEEKDAY uses, so no conversion is needed.
    want.push_back(weekday(d).c_encoding());
  }
  // Guards the purpose of the test: with fewer bars the parallel loop might not be reached and the
  // comparison would prove less.
  ASSERT_GT(static_cast<int64_t>(bars.size()), 2 * kParallelMinBars);
  HarnessKernel kernel;
  kernel.SetBars(bars);
  ExpectSeries(CallBothWays(kernel, "WEEKDAY", {}), want);
}

// The month is a raw byte of the bar, so the sum over month lengths has to be bounded by the
// twelve months and not by the value itself. Month 0 then acts like January: 2023-01-01 was a
// Sunday, hence 0.
TEST(CalendarTest, WeekdayOfCorruptMonthsStopsAtDecember) {
  HarnessKernel kernel;
  kernel.SetBars({BarAt(2023, 13, 1), BarAt(2023, 255, 1), BarAt(2023, 0, 1)});
  // Month 13 and 255 count all twelve months (2024-01-01, a Monday);
  // month 0 counts none.
  ExpectSeries(CallBothWays(kernel, "WEEKDAY", {}), {1, 1, 0});
}

// A host clock time with the two results expected for it: trade_time is the minutes since
// midnight, from_open the trading minutes counted by FROMOPEN.
struct ClockCase {
  int hour, minute;
  double trade_time, from_open;
};

// The clock's values are repeated on each bar, whatever the bar's own date. The services object is
// declared before the kernel, so it is destroyed after the kernel that was given its block.
TEST(CalendarTest, ClockFunctionsReadTheHostClock) {
  HostServices services;
  HarnessKernel kernel;
  kernel.SetHostServices(services.block());
  kernel.SetBars(FlatBars(3));
  // FROMOPEN counts the current minute in, so 09:30 is already 1 and 10:00 is 600 - 570 + 1 = 31.
  // The last minute of a session therefore goes one above the session's total: 11:30 gives 121,
  // then 11:31 falls back to 120 and stays there through the break. The afternoon continues from
  // 120, so 13:00 gives 121, 15:00 gives 241 and later times 240.
  const ClockCase cases[] = {
      {0, 0, 0, 0},       {9, 29, 569, 0},    {9, 30, 570, 1},    {10, 0, 600, 31},
      {11, 30, 690, 121}, {11, 31, 691, 120}, {12, 59, 779, 120}, {13, 0, 780, 121},
      {14, 59, 899, 240}, {15, 0, 900, 241},  {15, 1, 901, 240},  {23, 59, 1439, 240},
  };
  for (const ClockCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
    // The seconds are set to 42 to show that they do not enter the minute counts.
    services.SetClock({2024, 3, 5, c.hour, c.minute, 42, 2, 0});
    ExpectSeries(CallBothWays(kernel, "TradeTime", {}), {c.trade_time, c.trade_time, c.trade_time});
    ExpectSeries(CallBothWays(kernel, "FROMOPEN", {}), {c.from_open, c.from_open, c.from_open});
    ExpectSeries(CallBothWays(kernel, "CURRENTDATE", {}), {1240305, 1240305, 1240305});
    ExpectSeries(CallBothWays(kernel, "CURTDDATE", {}), {1240305, 1240305, 1240305});
  }
  // A year before 2000 gives a six-digit date: 99 * 10000 + 1231 = 991231.
  services.SetClock({1999, 12, 31, 8, 0, 0, 5, 0});
  ExpectSeries(CallBothWays(kernel, "CURRENTDATE", {}), {991231, 991231, 991231});
}

// Without host services the real local clock is read, in the zone TZ names.
TEST(CalendarTest, WithoutAHostClockTheLocalClockCounts) {
  const char* saved = std::getenv("TZ");
  // The value is copied because setenv may invalidate the pointer getenv returned. Afterwards the
  // pointer serves only to tell whether TZ was set at all.
  const std::string saved_tz = saved != nullptr ? saved : "";
  HarnessKernel kernel;
  kernel.SetBars(FlatBars(2));
  // POSIX zone strings count westward: CST-8 is eight hours ahead of UTC and EST+5 five hours
  // behind. The local date can therefore differ between the zones at the same moment.
  for (const char* zone : {"UTC0", "CST-8", "EST+5"}) {
    SCOPED_TRACE(zone);
    setenv("TZ", zone, 1);
    tzset();
    // The expected values come from the time read before the calls, so they hold only if no minute
    // passed until after them. The offsets are whole hours, so a minute of the epoch count is also
    // a minute of local time, and an unchanged minute means an unchanged date too.
    for (int attempt = 0; attempt < 3; ++attempt) {
      const std::time_t before = std::time(nullptr);
      const harness::CallOutcome date = CallBothWays(kernel, "CURRENTDATE", {});
      const harness::CallOutcome minutes = CallBothWays(kernel, "TradeTime", {});
      const std::time_t after = std::time(nullptr);
      std::tm tm{};
      localtime_r(&before, &tm);
      if (before / 60 != after / 60)
        continue;  // a minute turned during the calls
      // tm_year counts from 1900 and tm_mon from 0, so only the month needs adjusting to match the
      // packed date.
      const double want_date = tm.tm_year * 10000.0 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
      ExpectSeries(date, {want_date, want_date});
      const double want_minutes = tm.tm_hour * 60.0 + tm.tm_min;
      ExpectSeries(minutes, {want_minutes, want_minutes});
      break;
    }
  }
  // An unset TZ and an empty one mean different zones, so the two cases are restored differently.
  // The tzset that follows makes the C library take up the restored zone for later tests in the
  // process.
  if (saved != nullptr)
    setenv("TZ", saved_tz.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

struct TypeCase {
  uint16_t market;
  const char* code;
  int type;
};

// The same digits mean different types in different markets: 120001 is type 4 in market 0 and 13
// in market 1. Longer prefixes break out of shorter ones, as 002 and 003 do from 00 in market 0.
// Short and empty codes must get their market's fallback, which is 9 in market 0, 18 in market 1
// and 0 in market 2.
TEST(SecurityTypeTest, ClassifySecurityRowByRow) {
  const TypeCase cases[] = {
      // market 0
      {0, "003001", 22},
      {0, "300750", 24},
      {0, "002001", 8},
      {0, "000002", 0},
      {0, "001896", 0},
      {0, "030001", 1},
      {0, "080001", 1},
      {0, "100001", 2},
      {0, "110001", 3},
      {0, "120001", 4},
      {0, "130001", 5},
      {0, "150001", 19},
      {0, "160001", 19},
      {0, "170001", 6},
      {0, "180001", 6},
      {0, "190001", 9},
      {0, "140001", 9},
      {0, "200001", 7},
      {0, "380001", 1},
      {0, "399001", 9},
      {0, "301001", 9},
      {0, "400001", 20},
      {0, "420001", 20},
      {0, "430001", 20},
      {0, "410001", 9},
      {0, "500001", 9},
      {0, "900001", 9},
      {0, "", 9},
      {0, "0", 9},
      {0, "04", 9},
      // market 1
      {1, "000001", 18},
      {1, "000999", 18},
      {1, "001000", 12},
      {1, "010001", 12},
      {1, "120001", 13},
      {1, "110001", 14},
      {1, "100001", 14},
      {1, "200001", 15},
      {1, "580001", 11},
      {1, "510001", 16},
      {1, "600000", 10},
      {1, "688001", 10},
      {1, "750001", 12},
      {1, "770001", 12},
      {1, "700001", 11},
      {1, "730001", 18},
      {1, "900001", 17},
      {1, "908999", 17},
      {1, "909000", 18},
      {1, "999999", 18},
      {1, "300001", 18},
      {1, "", 18},
      // market 2, the ranges at their edges
      {2, "00000", 0},
      {2, "00001", 32},
      {2, "02799", 32},
      {2, "02800", 34},
      {2, "02849", 34},
      {2, "02850", 32},
      {2, "02999", 32},
      {2, "03000", 34},
      {2, "03099", 34},
      {2, "03100", 32},
      {2, "03999", 32},
      {2, "04000", 35},
      {2, "04299", 35},
      {2, "04300", 0},
      {2, "04329", 0},
      {2, "04330", 32},
      {2, "07999", 32},
      {2, "08000", 33},
      {2, "08999", 33},
      {2, "09000", 32},
      {2, "09999", 32},
      {2, "10000", 36},
      {2, "29999", 36},
      {2, "30000", 0},
      {2, "59999", 0},
      {2, "60000", 37},
      {2, "69999", 37},
      {2, "70000", 0},
      {2, "", 0},
      {2, "00700", 32},
      // the other markets
      {7, "IF2403", 30},
      {13, "x", 40},
      {14, "x", 40},
      {15, "x", 40},
      {17, "x", 20},
      {18, "x", 43},
      {19, "x", 43},
      {3, "600000", 0},
      {16, "x", 0},
      {20, "x", 0},
      {65535, "x", 0},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.market) + " " + c.code);
    EXPECT_EQ(ClassifySecurity(c.market, c.code), c.type);
  }
}

// In market 1 the edges are numeric: 000030 is an index and 000031 is not, 999000 is not and
// 999001 is. In markets 0 and 2 a leading 39 decides, even when the code is just those two
// characters. An empty code in market 1 counts as an index.
TEST(SecurityTypeTest, IndexCodes) {
  const struct {
    uint16_t market;
    const char* code;
    bool index;
  } cases[] = {
      {1, "000001", true}, {1, "000030", true},  {1, "000031", false}, {1, "999000", false},
      {1, "999001", true}, {1, "600000", false}, {1, "", true},        {0, "399001", true},
      {0, "390001", true}, {0, "300001", false}, {0, "000001", false}, {2, "39", true},
      {7, "3", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.market) + " " + c.code);
    EXPECT_EQ(IsIndexCode(c.market, c.code), c.index);
  }
}

// The first copy fills all ten bytes and leaves no terminator, so the length must come from the
// field's size; reading on for a NUL would run past the array. The second shows that an earlier
// NUL ends the code.
TEST(SecurityTypeTest, KernelCodeStopsAtTheFieldsEnd) {
  char field[10];
  std::memcpy(field, "1234567890", 10);
  EXPECT_EQ(KernelCode(field), "1234567890");
  std::memcpy(field, "600000\0\0\0\0", 10);
  EXPECT_EQ(KernelCode(field), "600000");
}

struct StkTypeCase {
  uint16_t market;
  const char* code;
  double value;  // U: untouched
};

// The index test comes before the type: 000001 in market 1 is type 18 and 399001 in market 0 is
// type 9, which would both give 8, yet they give 0. The rows 300001 and 500001 show those types
// without an index code.
TEST(SecurityTypeTest, StkTypeAndVolUnit) {
  const StkTypeCase cases[] = {
      {1, "000001", 0},  // index
      {0, "399001", 0},  // index
      {0, "000002", 1},  // type 0
      {1, "600000", 1},  // type 10
      {0, "200001", 2},  // type 7
      {1, "900001", 2},  // type 17
      {0, "170001", 3},  // type 6
      {1, "510001", 3},  // type 16
      {0, "150001", 4},  // type 19
      {0, "100001", 5},  // type 2
      {0, "110001", 5},  // type 3
      {0, "120001", 5},  // type 4
      {1, "001000", 5},  // type 12
      {1, "120001", 5},  // type 13
      {1, "110001", 5},  // type 14
      {0, "002001", 6},  // type 8
      {0, "300750", 7},  // type 24
      {0, "500001", 8},  // type 9
      {1, "300001", 8},  // type 18
      {0, "400001", 9},  // type 20
      {18, "x", 10},     // type 43
      {2, "00700", 11},  // type 32
      {2, "08001", 12},  // type 33
      {2, "02800", 13},  // type 34
      {2, "04001", 14},  // type 35
      {2, "10001", 15},  // type 36
      {2, "60001", 16},  // type 37
      {14, "AAPL", 17},  // type 40
      // types 1, 5, 11, 15, 22 and 30 leave the output untouched
      {0, "030001", U},
      {0, "130001", U},
      {1, "580001", U},
      {1, "200001", U},
      {0, "003001", U},
      {7, "IF2403", U},
  };
  HarnessKernel kernel;
  kernel.SetBars(FlatBars(3));
  for (const StkTypeCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.market) + " " + c.code);
    kernel.SetCode(c.market, c.code);
    ExpectSeries(CallBothWays(kernel, "STKTYPE", {}), {c.value, c.value, c.value});
    const int type = ClassifySecurity(c.market, c.code);
    // VOLUNIT writes a value even for the types STKTYPE leaves untouched. Its grouping is also
    // different: types 12, 13 and 14 share STKTYPE 5, but 14 is not in this list, so 110001 in
    // market 1 gets 100.
    const bool tens = type == 2 || type == 3 || type == 4 || type == 5 || type == 11 ||
                      type == 12 || type == 13 || type == 15;
    const double unit = tens ? 10 : 100;
    ExpectSeries(CallBothWays(kernel, "VOLUNIT", {}), {unit, unit, unit});
  }
  // These literal values do not go through ClassifySecurity, so they still catch a change of type
  // that would shift the computed expectation along with the result.
  kernel.SetCode(0, "110001");
  ExpectSeries(CallBothWays(kernel, "VOLUNIT", {}), {10, 10, 10});
  kernel.SetCode(1, "600000");
  ExpectSeries(CallBothWays(kernel, "VOLUNIT", {}), {100, 100, 100});
}

// Covers functions that read the bars, the clock and the security code, since the latter two have
// a value to give even when there is no bar to hold it.
TEST(CalendarTest, NoBarsWriteNothing) {
  HarnessKernel kernel;
  kernel.SetBars({});
  for (const char* name :
       {"DATE", "WEEKDAY", "CURRENTDATE", "FROMOPEN", "TradeTime", "STKTYPE", "VOLUNIT"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(CallBothWays(kernel, name, {}).bytes.empty());
  }
}

}  // namespace
}  // namespace extcalc::testing
