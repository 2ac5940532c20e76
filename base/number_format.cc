#include "base/number_format.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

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

// Two decimals, then trailing zeros and a trailing point removed.
std::wstring Fixed2Trimmed(double value) {
  std::wstring text = sysapi::FormatW(L"%.2f", value);
  if (text.find(L'.') != std::wstring::npos) {
    while (!text.empty() && text.back() == L'0')
      text.pop_back();
    if (!text.empty() && text.back() == L'.')
      text.pop_back();
  }
  return text;
}

}  // namespace

std::string IntToPaddedString(int32_t value, int width) {
  return Padded(std::to_string(value), width);
}

std::wstring IntToPaddedWString(int32_t value, int width) {
  return Padded(std::to_wstring(value), width);
}

std::wstring FormatFixed2(double value) {
  return sysapi::FormatW(L"%.2f", value);
}

bool StringToDouble(const std::string& text, double* value) {
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  const double parsed = std::strtod(begin, &end);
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
    const std::wstring format = sysapi::FormatW(L"%%.%df", decimals);
    *out = sysapi::FormatW(format.c_str(), value);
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
  *out = sysapi::FormatW(L"%I64d", whole);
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
  if (value == kNoValueDouble)
    return std::wstring();
  const double x = std::fabs(value);
  if (x >= 1e12)
    return Fixed2Trimmed(value / 1e12) + L"万亿";
  if (x >= 1e8)
    return Fixed2Trimmed(value / 1e8) + L"亿";
  if (x >= 1e4)
    return Fixed2Trimmed(value / 1e4) + L"万";
  return Fixed2Trimmed(value);
}

std::wstring FormatInt64AmountText(int64_t value) {
  if (value == kNoValueInt)
    return std::wstring();
  // The magnitude as unsigned so the smallest value needs no case.
  const uint64_t x = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const auto v = static_cast<double>(value);
  if (x >= 1000000000000ULL)
    return Fixed2Trimmed(v / 1e12) + L"万亿";
  if (x >= 100000000ULL)
    return Fixed2Trimmed(v / 1e8) + L"亿";
  if (x >= 10000ULL)
    return Fixed2Trimmed(v / 1e4) + L"万";
  return std::to_wstring(value);
}

}  // namespace miscutil
