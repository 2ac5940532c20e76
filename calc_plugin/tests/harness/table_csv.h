// CSV texts of the developer tools: the registered table (the columns of
// tests/data/descriptors.csv, optionally with the help texts) and one
// computed series.
#ifndef CALC_PLUGIN_TESTS_HARNESS_TABLE_CSV_H_
#define CALC_PLUGIN_TESTS_HARNESS_TABLE_CSV_H_

#include <string>
#include <vector>

#include "calc_plugin/tests/harness/fixture.h"
#include "calc_plugin/tests/harness/harness_kernel.h"
#include "calc_plugin/tests/harness/registry.h"

namespace extcalc::harness {

// index, category, name, display_name, arg_kinds, class, drawing_slots,
// drawing, fewest_args, most_args, handler_of (the first index with the
// same handler) and, with |with_help|, help_text. Texts in UTF-8; a cell is
// quoted when it holds a comma, a quote or a line break.
std::string TableCsv(const Registry& registry, bool with_help);

// bar, date, time and the call's value at every bar (golden texts).
std::string SeriesCsv(const Fixture& fixture, const std::string& call, const CallOutcome& outcome);
// The same with one column per call, in order.
std::string SeriesCsv(const Fixture& fixture,
                      const std::vector<std::string>& calls,
                      const std::vector<CallOutcome>& outcomes);

}  // namespace extcalc::harness

#endif  // CALC_PLUGIN_TESTS_HARNESS_TABLE_CSV_H_
