// Date and time texts and calendar arithmetic of the main program.
//
// Dates travel as integers yyyymmdd (year * 10000 + month * 100 + day), times
// of day as hhmmss (93000 for 09:30:00), instants as 64-bit counts of seconds
// or milliseconds since 1970-01-01 00:00:00 UTC. Functions that read the
// clock or convert instants use the machine's local time zone (TZ).
//
// Stateless; any thread.
#ifndef BASE_TIME_FORMAT_H_
#define BASE_TIME_FORMAT_H_

#include <cstdint>
#include <string>

#include "platform/sysapi/win_types.h"

namespace miscutil {

// "%02d:%02d  " of |seconds| / 60 and |seconds| % 60 (two blanks at the end).
std::wstring FormatMinSec(int seconds);

// "hh:mm:ss" of an hhmmss number (93000 gives "09:30:00").
std::wstring FormatTimeHms(int hhmmss);

// "yyyy-mm-dd" of a yyyymmdd number.
std::wstring FormatDateYmd(int yyyymmdd);

// Year, month and day of a yyyymmdd number; every other field 0.
SYSTEMTIME DateIntToTime(int yyyymmdd);

// Local date "%Y-%m-%d" of an instant in seconds; empty when the instant
// cannot be converted.
std::wstring FormatDateOfTime(int64_t seconds);

// Local date "%Y-%m-%d" of an instant in milliseconds; empty when the instant
// cannot be converted.
std::wstring FormatDate(int64_t milliseconds);

// Local calendar fields of an instant in seconds, milliseconds 0; all fields
// 0 when the instant cannot be converted.
SYSTEMTIME TimeToSystemTime(int64_t seconds);

// Today's local date as yyyymmdd.
int TodayYmd();

// Local date of an instant in milliseconds as yyyymmdd; 0 when it cannot be
// converted.
int MsToLocalYmd(int64_t milliseconds);

// The local date |days| days before today (negative: after) as yyyymmdd; 0
// when the calendar conversion fails.
int DateDaysAgo(int days);

// Days from |from| to |to| (both yyyymmdd), positive when |to| is later;
// computed on UTC midnights, so no daylight-saving shift enters.
int64_t DaysBetween(int from, int to);

// The current time in milliseconds since 1970.
int64_t NowMs();

namespace internal {
// DateDaysAgo as seen at the instant |now_seconds|.
int DateDaysAgoAt(int64_t now_seconds, int days);
}  // namespace internal

}  // namespace miscutil

#endif  // BASE_TIME_FORMAT_H_
