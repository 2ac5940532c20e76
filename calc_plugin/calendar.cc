// Calendar, clock and security-type functions. Each fills every bar whatever
// `computeAll` says: the date and time parts of each bar, the same clock
// value at every bar, or the same security-type value at every bar. The
// clock is the host's (the real local clock when the host offers none),
// read once per call.
//
// The per-bar loops run in parallel, except CURRENTDATE and CURTDDATE.

#include <cstdint>

#include "calc_plugin/handlers.h"
#include "calc_plugin/host_link.h"
#include "calc_plugin/internal/series.h"
#include "calc_plugin/security_type.h"

namespace extcalc {
namespace {

// Unsigned 32-bit arithmetic throughout: years are 16-bit, so every day
// count fits, and the divisions by constants stay cheap.
bool IsLeapYear(uint32_t y) {
  return y % 400 == 0 || (y % 4 == 0 && y % 100 != 0);
}

// Leap years from 1980 up to |y| - 1, for |y| above 1980.
uint32_t LeapYearsSince1980(uint32_t y) {
  auto upto = [](uint32_t v) { return v / 4 - v / 100 + v / 400; };  // in 1..v
  return upto(y - 1) - upto(1979);
}

// Days from 1980-01-01 to the first of month |month| of |year|; years
// before 1980 count from their own 1 January as if it were 1980's. Months
// beyond December count as December (the month table has twelve entries).
uint32_t DaysToMonth(uint32_t year, uint32_t month) {
  // Days in the months before month m + 1 of a common year.
  static constexpr uint32_t kDaysBefore[13] = {0,   31,  59,  90,  120, 151, 181,
                                               212, 243, 273, 304, 334, 365};
  uint32_t days = 0;
  if (year > 1980)
    days = 365 * (year - 1980) + LeapYearsSince1980(year);
  const uint32_t months = month < 1 ? 0 : (month > 13 ? 12 : month - 1);
  days += kDaysBefore[months];
  if (months >= 2 && IsLeapYear(year))
    ++days;
  return days;
}

// 0 Sunday to 6 Saturday (1980-01-01 was a Tuesday) at every bar. Each
// worker keeps the day count of the last month it met, since bars of one
// month follow each other.
void Weekdays(const BarRecord* bars, int64_t count, float* y) {
  const int team = ParallelTeam(count);
#pragma omp parallel num_threads(team) if (team > 1)
  {
    uint32_t year = 0, month = 0, days = DaysToMonth(0, 0);
#pragma omp for schedule(static)
    for (int64_t i = 0; i < count; ++i) {
      const BarRecord& b = bars[i];
      if (b.year != year || b.month != month) {
        year = b.year;
        month = b.month;
        days = DaysToMonth(year, month);
      }
      y[i] = static_cast<float>((b.day + days + 1) % 7);
    }
  }
}

// Minutes since the market opened, from 09:30.
int32_t MinutesFromOpen(int32_t hour, int32_t minute) {
  const int32_t hhmm = hour * 100 + minute;
  if (hhmm < 930)
    return 0;
  if (hhmm <= 1130)
    return hour * 60 + minute - 569;
  if (hhmm < 1300)
    return 120;
  if (hhmm <= 1500)
    return hour * 60 + minute - 659;
  return 240;
}

// The STKTYPE value of an internal type; -1 where the output stays as it is.
int32_t StkType(int type) {
  switch (type) {
    case 0:
    case 10:
      return 1;
    case 7:
    case 17:
      return 2;
    case 6:
    case 16:
      return 3;
    case 19:
      return 4;
    case 2:
    case 3:
    case 4:
    case 12:
    case 13:
    case 14:
      return 5;
    case 8:
      return 6;
    case 24:
      return 7;
    case 9:
    case 18:
      return 8;
    case 20:
      return 9;
    case 43:
      return 10;
    case 32:
      return 11;
    case 33:
      return 12;
    case 34:
      return 13;
    case 35:
      return 14;
    case 36:
      return 15;
    case 37:
      return 16;
    case 40:
      return 17;
    default:  // 1, 5, 11, 15, 22, 30 and any other
      return -1;
  }
}

// Writes value(bar) at every bar (parallel).
template <class Value>
void* PerBar(ICalcKernel* kernel, void* out, Value value) {
  const CallShape s = ShapeOf(kernel);
  float* y = static_cast<float*>(out);
  const BarRecord* bars = kernel != nullptr ? kernel->bars : nullptr;
  if (s.bars == 0 || bars == nullptr || y == nullptr)
    return out;
  ForBars(0, s.bars, [&](int64_t i) { y[i] = static_cast<float>(value(bars[i])); });
  return out;
}

// Writes |v| at every bar (parallel unless |sequential|).
void* Same(ICalcKernel* kernel, void* out, float v, bool sequential = false) {
  const CallShape s = ShapeOf(kernel);
  float* y = static_cast<float*>(out);
  if (y == nullptr)
    return out;
  if (sequential) {
    for (int64_t i = 0; i < s.bars; ++i)
      y[i] = v;
  } else {
    FillBars(y, s.bars, v);
  }
  return out;
}

// Today as (years since 1900) x 10000 + month x 100 + day.
void* Today(ICalcKernel* kernel, void* out) {
  if (ShapeOf(kernel).bars == 0)
    return out;
  const CalcLocalTime now = LocalNow(kernel);
  const int64_t date = static_cast<int64_t>(now.year - 1900) * 10000 + now.month * 100 + now.day;
  return Same(kernel, out, static_cast<float>(date), true);
}

std::string_view CodeOf(const ICalcKernel* kernel) {
  return kernel != nullptr ? KernelCode(kernel->code) : std::string_view();
}

}  // namespace

namespace fn {

void* DATE(ICalcKernel* kernel, void* out, void* const*, uint32_t) {
  return PerBar(kernel, out, [](const BarRecord& b) {
    const int32_t year = b.year;
    return year >= 1900 ? ((year - 1900) * 100 + b.month) * 100 + b.day : b.month * 100 + b.day;
  });
}

// Also CURRENTTIME.
void* TIME(ICalcKernel* kernel, void* out, void* const*, uint32_t) {
  return PerBar(kernel, out,
                [](const BarRecord& b) { return b.hour * 10000 + b.minute * 100 + b.second; });
}

void* YEAR(ICalcKernel* kernel, void* out, void* const*, uint32_t) {
  return PerBar(kernel, out, [](const BarRecord& b) { return b.year >= 1900 ? b.year - 1900 : 0; });
}
void* MONTH(ICalcKernel* kernel, void* out, void* const*, uint32_t) {
  return PerBar(kernel, out, [](const BarRecord& b) { return b.month; });
}
void* DAY(ICalcKernel* kernel, void* out, void* const*, uint32_t) {
  return PerBar(kernel, out, [](const BarRecord& b) { return b.day; });
}
void* HOUR(ICalcKernel* kernel, void* out, void* const*, uint32_t) {
  return PerBar(kernel, out, [](const BarRecord& b) { return b.hour; });
}
void* MINUTE(ICalcKernel* kernel, void* out, void* const*, uint32_t) {
  return PerBar(kernel, out, [](const BarRecord& b) { return b.minute; });
}
void* WEEKDAY(ICalcKernel* kernel, void* out, void* const*, uint32_t) {
  const CallShape s = ShapeOf(kernel);
  float* y = static_cast<float*>(out);
  if (s.bars != 0 && y != nullptr && kernel->bars != nullptr)
    Weekdays(kernel->bars, s.bars, y);
  return out;
}

void* CURRENTDATE(ICalcKernel* kernel, void* out, void* const*, uint32_t) {
  return Today(kernel, out);
}
void* CURTDDATE(ICalcKernel* kernel, void* out, void* const*, uint32_t) {
  return Today(kernel, out);
}

// Hour x 60 + minute of the clock.
void* TradeTime(ICalcKernel* kernel, void* out, void* const*, uint32_t) {
  if (ShapeOf(kernel).bars == 0)
    return out;
  const CalcLocalTime now = LocalNow(kernel);
  return Same(kernel, out, static_cast<float>(now.hour * 60 + now.minute));
}

void* FROMOPEN(ICalcKernel* kernel, void* out, void* const*, uint32_t) {
  if (ShapeOf(kernel).bars == 0)
    return out;
  const CalcLocalTime now = LocalNow(kernel);
  return Same(kernel, out, static_cast<float>(MinutesFromOpen(now.hour, now.minute)));
}

// 0 for an index, else the value of the security's type; some types leave
// the output untouched.
void* STKTYPE(ICalcKernel* kernel, void* out, void* const*, uint32_t) {
  if (kernel == nullptr)
    return out;
  const std::string_view code = CodeOf(kernel);
  const int32_t v =
      IsIndexCode(kernel->market, code) ? 0 : StkType(ClassifySecurity(kernel->market, code));
  if (v < 0)
    return out;
  return Same(kernel, out, static_cast<float>(v));
}

// Shares per lot: 10 for the bond-like types, 100 for every other.
void* VOLUNIT(ICalcKernel* kernel, void* out, void* const*, uint32_t) {
  if (kernel == nullptr)
    return out;
  switch (ClassifySecurity(kernel->market, CodeOf(kernel))) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 11:
    case 12:
    case 13:
    case 15:
      return Same(kernel, out, 10.0f);
    default:
      return Same(kernel, out, 100.0f);
  }
}

}  // namespace fn
}  // namespace extcalc
