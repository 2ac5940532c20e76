// Number texts of the main program: padded integers, fixed decimals, the
// large-amount form with the units 万亿/亿/万, and the no-value markers.
//
// Quote fields without a value hold a marker: 7654321.0 for doubles,
// 87654321 for 32- and 64-bit counts, 32689 for 16-bit members. The
// large-amount formatters show a marker as the empty text.
//
// Stateless; any thread.
#ifndef BASE_NUMBER_FORMAT_H_
#define BASE_NUMBER_FORMAT_H_

#include <cstdint>
#include <string>

namespace miscutil {

inline constexpr double kNoValueDouble = 7654321.0;
inline constexpr int64_t kNoValueInt = 87654321;
inline constexpr int16_t kNoValueInt16 = 32689;

// Decimal text right-aligned in at least |width| characters, filled on the
// left with "0" (before a minus sign too: -5 in width 4 gives "00-5").
// Width 0 or less means no padding.
std::string IntToPaddedString(int32_t value, int width);
std::wstring IntToPaddedWString(int32_t value, int width);

// Fixed notation with exactly two decimals.
std::wstring FormatFixed2(double value);

// Reads the number at the start of |text| (leading blanks skipped, the rest
// ignored). False, leaving |value| unchanged, when no number starts the text
// or it lies outside the range of a double.
[[nodiscard]] bool StringToDouble(const std::string& text, double* value);

// Decimal text of |value| with a leading "-" for negative values.
std::string Int64ToText(int64_t value);
// The same under the name the web-API builders use.
inline std::string Int64ToString(int64_t value) {
  return Int64ToText(value);
}

// |decimals| > 0: "%.<decimals>f" of |value|. Otherwise the value truncated
// toward zero to a 64-bit integer ("%I64d"); values beyond that range are
// clamped to it and NaN counts as 0.
void FormatNumber(std::wstring* out, int decimals, double value);

// Drops a leading "-" when no digit 1..9 follows it ("-0.00%" reads
// "0.00%"); "-" alone becomes empty.
void StripNegativeZeroSign(std::wstring* text);

// Drops trailing zeros of a decimal fraction and then a trailing point:
// "12.50" gives "12.5", "12.00" "12", "100" stays. The first character is
// never dropped.
std::wstring TrimWString(const std::wstring& text);

// True exactly when |value| is the integer no-value marker 87654321.
bool IsInvalidValue(int64_t value);

// True when |value| is within 1e-6 of zero.
bool IsZero(double value);

// |value| rounded half away from zero to two decimals.
double Round2(double value);

// Large amounts by magnitude: from 10^12 the value / 10^12 with "万亿", from
// 10^8 / 10^8 with "亿", from 10^4 / 10^4 with "万", else the value itself;
// two decimals with trailing zeros and a trailing point removed, then the
// unit (700000 gives "70万"). The marker 7654321.0, NaN and infinities give
// the empty text.
std::wstring FormatAmountText(double value);

// The same for 64-bit counts; below 10^4 the whole number. The marker
// 87654321 gives the empty text.
std::wstring FormatInt64AmountText(int64_t value);

// Other names under which lists, books and tool panels call the 64-bit
// amount text above; they are the same rule.
inline std::wstring FormatInt64AmountCompact(int64_t value) {
  return FormatInt64AmountText(value);
}
inline std::wstring FormatInt64WithUnit(int64_t value) {
  return FormatInt64AmountText(value);
}
inline std::wstring FormatVolumeText(int64_t value) {
  return FormatInt64AmountText(value);
}

// The grid cells' amount text: from 10^10 the value / 10^8 truncated toward
// zero with "亿", from 10^8 / 10^8 with two decimals and "亿", from 10^6
// / 10^4 truncated with "万", from 10^4 / 10^4 with two decimals and "万",
// else the value with two decimals and no unit; trailing zeros stay
// (15000 gives "1.50万", 2500000 "250万", 9999.999 "10000.00"). No 万亿
// step. Writes into |out| and returns it. NaN and infinities give the
// empty text.
const std::wstring& FormatAmountWithUnit(double value, std::wstring& out);
std::wstring FormatAmountWithUnit(double value);

// The order book's and tick list's amount text: the same steps as
// FormatAmountWithUnit, but below 10^4 the whole number (9999 gives "9999",
// 12345 "1.23万", 12345678901 "123亿"). Trailing zeros stay.
std::wstring FormatInt64AmountWithUnit(int64_t value);

// Large amounts with exactly two decimals: from 10^12 / 10^12 with "万亿",
// from 10^8 / 10^8 with "亿", from 10^4 / 10^4 with "万", below 10^4 the
// whole number (10000 gives "1.00万", -123456789 "-1.23亿").
std::wstring FormatLargeInt64W(int64_t value);
// The same for 32-bit values (123456 gives "12.35万").
std::wstring FormatLargeNumberW(int32_t value);
// The same for doubles, below 10^4 with two decimals too (12.5 gives
// "12.50", 0 "0.00"). NaN and infinities give the empty text.
std::wstring FormatLargeNumberW64(double value);

// A NUL-terminated wide text as a decimal int by the rules of std::stoi
// (leading blanks, an optional sign, the digits up to the first other
// character: "2024-01" gives 2024); 0 when no digit starts the number, the
// number does not fit an int, or |text| is null. Never throws.
int WStrToInt(const wchar_t* text);
// The same rule under the name the web-API readers use.
inline int WStringToInt(const std::wstring& text) {
  return WStrToInt(text.c_str());
}

}  // namespace miscutil

#endif  // BASE_NUMBER_FORMAT_H_
