/*
 * Turns a market number and a code's text into a type number, and separately decides whether the
 * pair is an index. ClassifySecurity picks a rule set by market: prefix tables for markets 0 and
 * 1, number ranges for market 2, a fixed type for several others. The tables are scanned in order
 * and hold no state between calls.
 */
#include "calc_plugin/security_type.h"

#include <cstring>
#include <initializer_list>

namespace extcalc {
namespace {

// The code's leading digits as a number; 0 when it has none.
int64_t CodeNumber(std::string_view code) {
  int64_t n = 0;
  for (char ch : code) {
    if (ch < '0' || ch > '9')
      break;
    // There is no overflow check; up to 18 digits fit in 64 bits, and KernelCode yields at most
    // 10.
    n = n * 10 + (ch - '0');
  }
  return n;
}

bool StartsWithAny(std::string_view code, std::initializer_list<std::string_view> prefixes) {
  for (std::string_view p : prefixes)
    if (code.substr(0, p.size()) == p)
      return true;
  return false;
}

// One prefix row: the first row whose prefixes the code begins with wins.
struct PrefixRow {
  std::initializer_list<std::string_view> prefixes;
  int type;
};

int ByPrefix(std::string_view code, std::initializer_list<PrefixRow> rows, int otherwise) {
  for (const PrefixRow& row : rows)
    if (StartsWithAny(code, row.prefixes))
      return row.type;
  return otherwise;
}

int ShenzhenType(std::string_view code) {
  // Longer prefixes must stay above the shorter ones they begin with: 300750 stops at "300" and
  // gives 24, while 301000 falls through to "3" and gives 9.
  return ByPrefix(code,
                  {{{"003"}, 22},
                   {{"300"}, 24},
                   {{"002"}, 8},
                   {{"00"}, 0},
                   {{"03", "08"}, 1},
                   {{"10"}, 2},
                   {{"11"}, 3},
                   {{"12"}, 4},
                   {{"13"}, 5},
                   {{"15", "16"}, 19},
                   {{"17", "18"}, 6},
                   {{"1"}, 9},
                   {{"2"}, 7},
                   {{"38"}, 1},
                   {{"3"}, 9},
                   {{"40", "42", "43"}, 20}},
                  9);
}

int ShanghaiType(std::string_view code) {
  const int64_t n = CodeNumber(code);
  // The number splits codes sharing this digit: 000300 reads as 300 and gives 18, 001000 gives 12.
  if (StartsWithAny(code, {"0"}))
    return n < 1000 ? 18 : 12;
  if (StartsWithAny(code, {"9"}))
    return n > 908999 ? 18 : 17;
  return ByPrefix(code,
                  {{{"12"}, 13},
                   {{"1"}, 14},
                   {{"2"}, 15},
                   {{"58"}, 11},
                   {{"5"}, 16},
                   {{"6"}, 10},
                   {{"75", "77"}, 12},
                   {{"70"}, 11},
                   {{"7"}, 18}},
                  18);
}

// Market 2 by the code's number.
int HongKongType(std::string_view code) {
  struct Range {
    int64_t lo, hi;
    int type;
  };
  // The ranges don't overlap, so their order is free; numbers in the gaps, such as 4300 or 30000,
  // give 0.
  static constexpr Range kRanges[] = {{1, 2799, 32},      {2850, 2999, 32},  {3100, 3999, 32},
                                      {4330, 7999, 32},   {9000, 9999, 32},  {8000, 8999, 33},
                                      {2800, 2849, 34},   {3000, 3099, 34},  {4000, 4299, 35},
                                      {10000, 29999, 36}, {60000, 69999, 37}};
  const int64_t n = CodeNumber(code);
  for (const Range& r : kRanges)
    if (n >= r.lo && n <= r.hi)
      return r.type;
  return 0;
}

}  // namespace

int ClassifySecurity(uint16_t market, std::string_view code) {
  switch (market) {
    case 0:
      return ShenzhenType(code);
    case 1:
      return ShanghaiType(code);
    case 2:
      return HongKongType(code);
    case 7:
      return 30;
    case 13:
    case 14:
    case 15:
      return 40;
    case 17:
      return 20;
    case 18:
    case 19:
      return 43;
    default:
      // Not a distinct "unknown" mark: market 0 also gives 0 for "00" codes.
      return 0;
  }
}

bool IsIndexCode(uint16_t market, std::string_view code) {
  if (market == 1) {
    // A code without leading digits reads as 0 and so counts as an index here.
    const int64_t n = CodeNumber(code);
    return n <= 30 || n > 999000;
  }
  return StartsWithAny(code, {"39"});
}

std::string_view KernelCode(const char (&field)[10]) {
  // The length is bounded because a full field has no NUL; the view borrows the field's bytes and
  // must not outlive them.
  return std::string_view(field, strnlen(field, sizeof field));
}

}  // namespace extcalc
