// Bar fixtures in CSV and the call texts of the reference goldens and the
// developer tools, such as "MA(C,5)".
//
// A fixture file: lines starting with "#" are comments ("# period=4" sets
// the period code), then a header row "date,time,open,high,low,close,amount,
// volume,settle" followed by any further series columns, then one row per
// bar. A value "NV" is NO_VALUE; other values are decimal floats.
#ifndef CALC_PLUGIN_TESTS_HARNESS_FIXTURE_H_
#define CALC_PLUGIN_TESTS_HARNESS_FIXTURE_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "calc_plugin/tests/harness/harness_kernel.h"
#include "platform/quantcore/calc_abi.h"

namespace extcalc::harness {

struct Fixture {
  uint16_t period = kPeriodDay;
  std::vector<BarRecord> bars;
  std::vector<std::string> series_names;  // the extra columns, in file order
  std::map<std::string, std::vector<float>> series;
};

bool ReadFixture(const std::string& path, Fixture* fixture, std::string* error);

// The series a call may name: O/OPEN, H/HIGH, L/LOW, C/CLOSE, V/VOL
// (hundreds of shares), AMOUNT, and the fixture's own columns.
bool SeriesByName(const Fixture& fixture, const std::string& name, std::vector<float>* values);

struct ParsedCall {
  std::string name;
  std::vector<std::string> args;
};

// Parses "NAME(arg, arg, ...)" (or a bare "NAME"); arguments are series
// names or numbers, not nested calls.
bool ParseCall(const std::string& text, ParsedCall* call, std::string* error);

// Turns the call's arguments into series (named) and constants (numbers).
bool ResolveArgs(const Fixture& fixture,
                 const ParsedCall& call,
                 std::vector<Arg>* args,
                 std::string* error);

// The text of one output word as goldens write it: "U" for the canary
// (untouched), "NV", "nan", "inf", "-inf" or the value with nine
// significant digits.
std::string FormatWord(uint32_t word);
// Reads such a text back; false for text that is none of them.
bool ParseWord(const std::string& text, uint32_t* word);

}  // namespace extcalc::harness

#endif  // CALC_PLUGIN_TESTS_HARNESS_FIXTURE_H_
