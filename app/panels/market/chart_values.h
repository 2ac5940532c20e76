// Values of the market pages' chart texts and colours.
//
// Plain functions; any thread.
#ifndef APP_PANELS_MARKET_CHART_VALUES_H_
#define APP_PANELS_MARKET_CHART_VALUES_H_

#include <cstdint>
#include <string>

#include "platform/sysapi/win_types.h"

namespace market {

inline constexpr DWORD kRiseARGB = 0xFFEA2827;
inline constexpr DWORD kFallARGB = 0xFF0FBA0F;
inline constexpr DWORD kEqualARGB = 0xFFBCBFC4;

// The rise colour when |value| is above |reference|, the fall colour below,
// the equal colour otherwise (also when either is not a number).
DWORD RiseFallColorARGB(const double* value, const double* reference);

// A single-precision amount with its unit, by magnitude: from 10^10 the
// whole part of value / 10^8 and "亿", from 10^8 two decimals and "亿", from
// 10^6 the whole part of value / 10^4 and "万", from 10^4 two decimals and
// "万", else two decimals. Whole parts have at least three digits ("250亿");
// trailing zeros stay ("-2.50万"). Not a number gives the empty text.
std::wstring FormatAmountWithUnitF(float value);

}  // namespace market

#endif  // APP_PANELS_MARKET_CHART_VALUES_H_
