#include "base/number_format.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "base/vk_base.h"
#include "platform/sysapi/format.h"

namespace miscutil {
namespace {

template <typename S>
S Padded(S text, int width) {
  if (width > 0 && text.size() < static_cast<size_t>(width))
    text.insert(0, static_cast<size_t>(width) - text.size(), '0');
  return text;
}

// The digits of one number in a buffer on the stack; the texts are built
// from it with one allocation (this runs for every grid cell and list row).
struct Digits {
  char buf[400];  // Fixed notation of the largest double fits.
  char* end = buf;
};

void FixedDigits(double value, int precision, Digits* d) {
  d->end =
      std::to_chars(d->buf, d->buf + sizeof(d->buf), value, std::chars_format::fixed, precision)
          .ptr;
}

void IntDigits(int64_t value, Digits* d) {
  d->end = std::to_chars(d->buf, d->buf + sizeof(d->buf), value).ptr;
}

// Drops trailing zeros of a fraction and then a trailing point.
void TrimDigits(Digits* d) {
  if (std::find(d->buf, d->end, '.') == d->end)
    return;
  while (d->end > d->buf && d->end[-1] == '0')
    --d->end;
  if (d->end > d->buf && d->end[-1] == '.')
    --d->end;
}

void Put(const Digits& d, const wchar_t* unit, std::wstring* out) {
  const size_t unit_size = unit ? std::wcslen(unit) : 0;
  out->clear();
  out->reserve(static_cast<size_t>(d.end - d.buf) + unit_size);
  out->assign(static_cast<const char*>(d.buf), static_cast<const char*>(d.end));
  if (unit)
    out->append(unit, unit_size);
}

std::wstring Fixed(double value, int precision, const wchar_t* unit, bool trim) {
  Digits d;
  FixedDigits(value, precision, &d);
  if (trim)
    TrimDigits(&d);
  std::wstring out;
  Put(d, unit, &out);
  return out;
}

// Two decimals, then trailing zeros and a trailing point removed.
std::wstring Fixed2Trimmed(double value, const wchar_t* unit = nullptr) {
  return Fixed(value, 2, unit, true);
}

std::wstring Fixed2(double value, const wchar_t* unit = nullptr) {
  return Fixed(value, 2, unit, false);
}

std::wstring IntText(int64_t value) {
  Digits d;
  IntDigits(value, &d);
  std::wstring out;
  Put(d, nullptr, &out);
  return out;
}

// The magnitude of a 64-bit value as a double; the smallest value needs no
// case of its own.
double Magnitude(int64_t value) {
  const uint64_t x = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  return static_cast<double>(x);
}

// |value| truncated toward zero, printed without decimals. Printing the
// truncated double keeps every magnitude exact where a cast to an integer
// type could overflow.
std::wstring Truncated(double value, const wchar_t* unit) {
  return Fixed(std::trunc(value), 0, unit, false);
}

// The steps shared by the two "with unit" formatters from 10^4 upward;
// false below 10^4.
bool AppendWithUnit(double value, double magnitude, std::wstring* out) {
  if (magnitude >= 1e10)
    *out = Truncated(value / 1e8, L"亿");
  else if (magnitude >= 1e8)
    *out = Fixed2(value / 1e8, L"亿");
  else if (magnitude >= 1e6)
    *out = Truncated(value / 1e4, L"万");
  else if (magnitude >= 1e4)
    *out = Fixed2(value / 1e4, L"万");
  else
    return false;
  return true;
}

// The two-decimal large-amount steps from 10^4 upward; false below 10^4.
bool LargeWithUnit(double value, double magnitude, std::wstring* out) {
  if (magnitude >= 1e12)
    *out = Fixed2(value / 1e12, L"万亿");
  else if (magnitude >= 1e8)
    *out = Fixed2(value / 1e8, L"亿");
  else if (magnitude >= 1e4)
    *out = Fixed2(value / 1e4, L"万");
  else
    return false;
  return true;
}

}  // namespace

std::string IntToPaddedString(int32_t value, int width) {
  return Padded(std::to_string(value), width);
}

std::wstring IntToPaddedWString(int32_t value, int width) {
  return Padded(std::to_wstring(value), width);
}

std::wstring FormatFixed2(double value) {
  return Fixed2(value);
}

bool StringToDouble(const std::string& text, double* value) {
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  const double parsed = sysapi::StrToDoubleC(begin, &end);
  if (end == begin || errno == ERANGE)
    return false;
  *value = parsed;
  return true;
}

std::string Int64ToText(int64_t value) {
  return vk_base::Int64ToText(value);
}

void FormatNumber(std::wstring* out, int decimals, double value) {
  if (decimals > 0) {
    // The digits without printf for every price a list shows (a finite
    // value with up to 30 decimals fits the buffer); printf for the rest.
    if (std::isfinite(value) && decimals <= 30) {
      *out = Fixed(value, decimals, nullptr, false);
    } else {
      const std::wstring format = sysapi::FormatW(L"%%.%df", decimals);
      *out = sysapi::FormatW(format.c_str(), value);
    }
    return;
  }
  int64_t whole = 0;
  if (std::isnan(value))
    whole = 0;
  else if (value >= 9223372036854775807.0)
    whole = INT64_MAX;
  else if (value <= -9223372036854775808.0)
    whole = INT64_MIN;
  else
    whole = static_cast<int64_t>(value);
  *out = IntText(whole);
}

void StripNegativeZeroSign(std::wstring* text) {
  if (text->empty() || (*text)[0] != L'-')
    return;
  for (size_t i = 1; i < text->size(); ++i) {
    if ((*text)[i] >= L'1' && (*text)[i] <= L'9')
      return;
  }
  text->erase(0, 1);
}

std::wstring TrimWString(const std::wstring& text) {
  if (text.empty() || text.find(L'.') == std::wstring::npos)
    return text;
  std::wstring out = text;
  while (out.size() > 1) {
    const wchar_t c = out.back();
    if (c == L'0') {
      out.pop_back();
    } else {
      if (c == L'.')
        out.pop_back();
      break;
    }
  }
  return out;
}

bool IsInvalidValue(int64_t value) {
  return value == kNoValueInt;
}

bool IsZero(double value) {
  return std::fabs(value) <= 1e-6;
}

double Round2(double value) {
  return std::round(value * 100.0) / 100.0;
}

std::wstring FormatAmountText(double value) {
  if (value == kNoValueDouble || !std::isfinite(value))
    return std::wstring();
  const double x = std::fabs(value);
  if (x >= 1e12)
    return Fixed2Trimmed(value / 1e12, L"万亿");
  if (x >= 1e8)
    return Fixed2Trimmed(value / 1e8, L"亿");
  if (x >= 1e4)
    return Fixed2Trimmed(value / 1e4, L"万");
  return Fixed2Trimmed(value);
}

std::wstring FormatInt64AmountText(int64_t value) {
  if (value == kNoValueInt)
    return std::wstring();
  const double x = Magnitude(value);
  const auto v = static_cast<double>(value);
  if (x >= 1e12)
    return Fixed2Trimmed(v / 1e12, L"万亿");
  if (x >= 1e8)
    return Fixed2Trimmed(v / 1e8, L"亿");
  if (x >= 1e4)
    return Fixed2Trimmed(v / 1e4, L"万");
  return IntText(value);
}

const std::wstring& FormatAmountWithUnit(double value, std::wstring& out) {
  if (!std::isfinite(value)) {
    out.clear();
    return out;
  }
  if (!AppendWithUnit(value, std::fabs(value), &out))
    out = Fixed2(value);
  return out;
}

std::wstring FormatAmountWithUnit(double value) {
  std::wstring out;
  FormatAmountWithUnit(value, out);
  return out;
}

std::wstring FormatInt64AmountWithUnit(int64_t value) {
  std::wstring out;
  if (!AppendWithUnit(static_cast<double>(value), Magnitude(value), &out))
    out = IntText(value);
  return out;
}

std::wstring FormatLargeInt64W(int64_t value) {
  std::wstring out;
  if (!LargeWithUnit(static_cast<double>(value), Magnitude(value), &out))
    out = IntText(value);
  return out;
}

std::wstring FormatLargeNumberW(int32_t value) {
  return FormatLargeInt64W(value);
}

std::wstring FormatLargeNumberW64(double value) {
  if (!std::isfinite(value))
    return std::wstring();
  std::wstring out;
  if (!LargeWithUnit(value, std::fabs(value), &out))
    out = Fixed2(value);
  return out;
}

int WStrToInt(const wchar_t* text) {
  if (text == nullptr)
    return 0;
  wchar_t* end = nullptr;
  errno = 0;
  const long parsed = std::wcstol(text, &end, 10);
  if (end == text || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX)
    return 0;
  return static_cast<int>(parsed);
}

}  // namespace miscutil
