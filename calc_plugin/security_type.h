// The security types of the formula plug-in: the internal type number of a
// market and code, and whether a security is an index. STKTYPE and VOLUNIT
// read them, and so do the functions that fetch index data for a security.
//
// Threads: any thread; both are pure functions of their arguments.
#ifndef CALC_PLUGIN_SECURITY_TYPE_H_
#define CALC_PLUGIN_SECURITY_TYPE_H_

#include <cstdint>
#include <string_view>

namespace extcalc {

// The internal type number of the security |code| (a digit text) on
// |market|: 0 to 43 by the market's code prefixes and number ranges, 0 for
// markets without types.
int ClassifySecurity(uint16_t market, std::string_view code);

// Market 1: the code read as a number is 30 or less or above 999000. Every
// other market: the code begins with "39".
bool IsIndexCode(uint16_t market, std::string_view code);

// The code of the kernel record's 10-byte field, up to its NUL.
std::string_view KernelCode(const char (&field)[10]);

}  // namespace extcalc

#endif  // CALC_PLUGIN_SECURITY_TYPE_H_
