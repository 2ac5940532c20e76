/*
 * Picks a colour by comparing two optional numbers, and turns an amount into short text with its
 * unit. Both are stateless functions that give a neutral result for unusable input.
 */
#include "app/panels/market/chart_values.h"

#include <cmath>
#include <cwchar>

namespace market {

DWORD RiseFallColorARGB(const double* value, const double* reference) {
  if (!value || !reference || std::isnan(*value) || std::isnan(*reference))
    return kEqualARGB;
  if (*value < *reference)
    return kFallARGB;
  if (*value > *reference)
    return kRiseARGB;
  return kEqualARGB;
}

std::wstring FormatAmountWithUnitF(float value) {
  if (!std::isfinite(value))
    return std::wstring();
  const float a = std::fabs(value);
  wchar_t buf[64];
  // The magnitude picks the branch while the signed value is printed, so -25000 gives "-2.50万".
  // The cast cuts towards zero: 1999999 gives "199万".
  if (a >= 1e10f) {
    std::swprintf(buf, 64, L"%03d亿", static_cast<int>(value / 1e8f));
  } else if (a >= 1e8f) {
    std::swprintf(buf, 64, L"%.2f亿", static_cast<double>(value / 1e8f));
  } else if (a >= 1e6f) {
    std::swprintf(buf, 64, L"%03d万", static_cast<int>(value / 1e4f));
  } else if (a >= 1e4f) {
    std::swprintf(buf, 64, L"%.2f万", static_cast<double>(value / 1e4f));
  } else {
    std::swprintf(buf, 64, L"%.2f", static_cast<double>(value));
  }
  return buf;
}

}  // namespace market
