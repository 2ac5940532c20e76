/*
 * Converts between instants, packed date or time numbers and display text. Instants pass through
 * LocalTime, which rejects years that do not fit four digits, and the resulting fields are then
 * packed by YmdOf, printed or copied to a SYSTEMTIME. Packed numbers take another way: they are
 * written out in decimal and cut up by position.
 */
#include "base/time_format.h"

#include <chrono>
#include <cstdlib>
#include <ctime>

#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace miscutil {
namespace {

// Left, Mid and Right of a text, clamped to its length as the string class
// of the UI side does, so a short number gives short pieces, not a fault.
std::wstring Left(const std::wstring& s, size_t n) {
  return s.substr(0, n);
}
std::wstring Mid(const std::wstring& s, size_t pos, size_t n) {
  // The test is needed because substr throws when the start lies beyond the end.
  return pos < s.size() ? s.substr(pos, n) : std::wstring();
}
std::wstring Right(const std::wstring& s, size_t n) {
  return n < s.size() ? s.substr(s.size() - n) : s;
}

// Local calendar fields; years outside 1..9999 count as not convertible so
// the yyyymmdd arithmetic cannot overflow.
bool LocalTime(int64_t seconds, std::tm* out) {
  const auto t = static_cast<std::time_t>(seconds);
  if (localtime_r(&t, out) == nullptr)
    return false;
  return out->tm_year >= 1 - 1900 && out->tm_year <= 9999 - 1900;
}

// Floor division, so instants before 1970 land in the right second.
int64_t MsToSeconds(int64_t ms) {
  // Adding 1 before negating keeps the smallest int64_t from overflowing and leaves exact seconds
  // alone: -1000 gives -1, while -1001 gives -2.
  return ms >= 0 ? ms / 1000 : -((-(ms + 1)) / 1000) - 1;
}

int YmdOf(const std::tm& tm) {
  // The constant adds the 1900 that tm_year lacks and the 1 that tm_mon lacks. For 5 March 2024
  // that is 1240000 + 200 + 5 + 19000100 = 20240305.
  return (tm.tm_year) * 10000 + (tm.tm_mon) * 100 + tm.tm_mday + 19000100;
}

std::wstring LocalDateText(int64_t seconds) {
  std::tm tm{};
  if (!LocalTime(seconds, &tm))
    return std::wstring();
  char buffer[64];
  const size_t n = std::strftime(buffer, sizeof(buffer), "%Y-%m-%d", &tm);
  if (n == 0)
    return std::wstring();
  return sysapi::GbkToWide(std::string_view(buffer, n));
}

}  // namespace

std::wstring FormatMinSec(int seconds) {
  return sysapi::FormatW(L"%02d:%02d  ", seconds / 60, seconds % 60);
}

std::wstring FormatTimeHms(int hhmmss) {
  std::wstring text = std::to_wstring(hhmmss);
  // The number has lost its leading zeros, and the cuts below go by position: 93000 becomes
  // "093000", 5 becomes "000005".
  if (text.size() < 6)
    text.insert(0, 6 - text.size(), L'0');
  return sysapi::FormatW(L"%s:%s:%s", Left(text, 2).c_str(), Mid(text, 2, 2).c_str(),
                         Right(text, 2).c_str());
}

std::wstring FormatDateYmd(int yyyymmdd) {
  // Nothing is padded here, so the cuts fit a date of eight digits.
  const std::wstring text = std::to_wstring(yyyymmdd);
  return sysapi::FormatW(L"%s-%s-%s", Left(text, 4).c_str(), Mid(text, 4, 2).c_str(),
                         Right(text, 2).c_str());
}

SYSTEMTIME DateIntToTime(int yyyymmdd) {
  const std::wstring text = std::to_wstring(yyyymmdd);
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(std::wcstol(Left(text, 4).c_str(), nullptr, 10));
  st.wMonth = static_cast<WORD>(std::wcstol(Mid(text, 4, 2).c_str(), nullptr, 10));
  st.wDay = static_cast<WORD>(std::wcstol(Right(text, 2).c_str(), nullptr, 10));
  return st;
}

std::wstring FormatDateOfTime(int64_t seconds) {
  return LocalDateText(seconds);
}

std::wstring FormatDate(int64_t milliseconds) {
  return LocalDateText(MsToSeconds(milliseconds));
}

SYSTEMTIME TimeToSystemTime(int64_t seconds) {
  SYSTEMTIME st{};
  std::tm tm{};
  if (!LocalTime(seconds, &tm))
    return st;
  st.wYear = static_cast<WORD>(tm.tm_year + 1900);
  st.wMonth = static_cast<WORD>(tm.tm_mon + 1);
  st.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  st.wDay = static_cast<WORD>(tm.tm_mday);
  st.wHour = static_cast<WORD>(tm.tm_hour);
  st.wMinute = static_cast<WORD>(tm.tm_min);
  st.wSecond = static_cast<WORD>(tm.tm_sec);
  return st;
}

int TodayYmd() {
  std::tm tm{};
  if (!LocalTime(static_cast<int64_t>(std::time(nullptr)), &tm))
    return 0;
  return YmdOf(tm);
}

int MsToLocalYmd(int64_t milliseconds) {
  std::tm tm{};
  if (!LocalTime(MsToSeconds(milliseconds), &tm))
    return 0;
  return YmdOf(tm);
}

int DateDaysAgo(int days) {
  return internal::DateDaysAgoAt(static_cast<int64_t>(std::time(nullptr)), days);
}

int64_t DaysBetween(int from, int to) {
  auto midnight = [](int ymd) {
    std::tm tm{};
    tm.tm_year = ymd / 10000 - 1900;
    tm.tm_mon = ymd / 100 % 100 - 1;
    tm.tm_mday = ymd % 100;
    return static_cast<int64_t>(timegm(&tm));
  };
  // Both values are whole UTC days, so the division is exact: 20240228 to 20240301 is 172800 /
  // 86400 = 2, the leap day included.
  return (midnight(to) - midnight(from)) / 86400;
}

int64_t NowMs() {
  using std::chrono::duration_cast;
  using std::chrono::milliseconds;
  using std::chrono::system_clock;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

namespace internal {

int DateDaysAgoAt(int64_t now_seconds, int days) {
  // More than 9999 years either way cannot give a four-digit year.
  if (days > 3652500 || days < -3652500)
    return 0;
  std::tm tm{};
  if (!LocalTime(now_seconds, &tm))
    return 0;
  // The day may drop to zero or below; mktime carries it into earlier months. Ten days before 5
  // March 2024 is day -5 of March, which becomes 24 February.
  tm.tm_mday -= days;
  tm.tm_hour = 0;
  tm.tm_min = 0;
  tm.tm_sec = 0;
  // Makes mktime work out daylight saving for the target date. Today's flag could shift midnight
  // by an hour, and so into the day before.
  tm.tm_isdst = -1;
  // mktime has normalised the fields in place, so the year range is checked again after the shift.
  if (std::mktime(&tm) == static_cast<std::time_t>(-1) || tm.tm_year < 1 - 1900 ||
      tm.tm_year > 9999 - 1900)
    return 0;
  return YmdOf(tm);
}

}  // namespace internal
}  // namespace miscutil
