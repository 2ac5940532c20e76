// Prints every amount formatter of base/number_format.h over a list of
// values, one line per value, so their rules can be compared side by side:
//   format_table [value ...]
// Each value is read as a double and as a 64-bit integer (the formatters of
// integers get the integer reading; a value without one shows "-"). Without
// arguments the thresholds of the rules and their neighbours are printed.
// Values may also come one per line on standard input with "-".
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "base/number_format.h"
#include "platform/sysapi/encoding.h"

namespace {

const char* const kDefaultValues[] = {
    "0",
    "-0.5",
    "9999",
    "9999.999",
    "10000",
    "-12345",
    "15000",
    "999999",
    "1000000",
    "2500000",
    "99999999",
    "100000000",
    "150000000",
    "9999999999",
    "10000000000",
    "25000000000",
    "999999999999",
    "1000000000000",
    "3000000000000",
    "87654321",
    "7654321",
    "2147483647",
    "-2147483648",
    "9223372036854775807",
    "-9223372036854775808",
    "nan",
    "inf",
};

std::string Cell(const std::wstring& text) {
  return sysapi::WideToUtf8(text);
}

void PrintRow(const std::string& value) {
  char* end = nullptr;
  const double d = std::strtod(value.c_str(), &end);
  const bool has_double = end != value.c_str();
  errno = 0;
  const long long i = std::strtoll(value.c_str(), &end, 10);
  const bool has_int = end != value.c_str() && errno != ERANGE;
  const bool has_int32 = has_int && i >= INT_MIN && i <= INT_MAX;
  const std::wstring wide = sysapi::Utf8ToWide(value);
  std::printf("%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%d\n", value.c_str(),
              has_double ? Cell(miscutil::FormatAmountText(d)).c_str() : "-",
              has_int ? Cell(miscutil::FormatInt64AmountText(i)).c_str() : "-",
              has_double ? Cell(miscutil::FormatAmountWithUnit(d)).c_str() : "-",
              has_int ? Cell(miscutil::FormatInt64AmountWithUnit(i)).c_str() : "-",
              has_int ? Cell(miscutil::FormatLargeInt64W(i)).c_str() : "-",
              has_int32 ? Cell(miscutil::FormatLargeNumberW(static_cast<int32_t>(i))).c_str() : "-",
              has_double ? Cell(miscutil::FormatLargeNumberW64(d)).c_str() : "-",
              miscutil::WStrToInt(wide.c_str()));
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> values;
  if (argc == 2 && std::string(argv[1]) == "-") {
    std::string line;
    while (std::getline(std::cin, line)) {
      if (!line.empty())
        values.push_back(line);
    }
  } else if (argc > 1) {
    values.assign(argv + 1, argv + argc);
  } else {
    values.assign(std::begin(kDefaultValues), std::end(kDefaultValues));
  }
  std::printf(
      "value\tFormatAmountText\tFormatInt64AmountText\tFormatAmountWithUnit\t"
      "FormatInt64AmountWithUnit\tFormatLargeInt64W\tFormatLargeNumberW\t"
      "FormatLargeNumberW64\tWStrToInt\n");
  for (const std::string& v : values)
    PrintRow(v);
  return 0;
}
