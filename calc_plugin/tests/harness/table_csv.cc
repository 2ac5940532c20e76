/*
 * Builds CSV text from a registry or from computed series. Both writers pass free text through
 * Cell for quoting, and each row gets the same number of columns as the header, with empty cells
 * where data runs out.
 */
#include "calc_plugin/tests/harness/table_csv.h"

#include <algorithm>
#include <cstdio>

#include "platform/sysapi/encoding.h"

namespace extcalc::harness {
namespace {

std::string Cell(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos)
    return text;
  std::string quoted = "\"";
  for (char c : text) {
    // A quote inside a quoted cell is doubled: a"b becomes "a""b".
    if (c == '"')
      quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

std::string TableCsv(const Registry& registry, bool with_help) {
  std::string csv =
      "index,category,name,display_name,arg_kinds,class,drawing_slots,drawing,fewest_args,"
      "most_args,handler_of";
  csv += with_help ? ",help_text\n" : "\n";
  const std::vector<RegisteredFunction>& entries = registry.entries();
  for (size_t i = 0; i < entries.size(); ++i) {
    const RegisteredFunction& f = entries[i];
    // Starts at the entry's own index, which stays if no earlier entry has the same handler. If
    // entries 0 and 3 share one, both rows show 0.
    size_t first = i;
    for (size_t j = 0; j < i; ++j) {
      if (entries[j].handler == f.handler) {
        first = j;
        break;
      }
    }
    const std::string cells[] = {std::to_string(i),
                                 sysapi::GbkToUtf8(f.category),
                                 sysapi::GbkToUtf8(f.name),
                                 sysapi::GbkToUtf8(f.display_name),
                                 f.arg_kinds,
                                 std::to_string(f.class_byte),
                                 f.drawing_slots,
                                 std::to_string(f.drawing),
                                 std::to_string(f.fewest_args),
                                 std::to_string(f.most_args),
                                 std::to_string(first)};
    for (size_t c = 0; c < std::size(cells); ++c) {
      if (c != 0)
        csv += ',';
      csv += Cell(cells[c]);
    }
    if (with_help) {
      csv += ',';
      csv += Cell(sysapi::GbkToUtf8(f.help_text));
    }
    csv += "\n";
  }
  return csv;
}

std::string SeriesCsv(const Fixture& fixture, const std::string& call, const CallOutcome& outcome) {
  return SeriesCsv(fixture, std::vector<std::string>{call}, std::vector<CallOutcome>{outcome});
}

std::string SeriesCsv(const Fixture& fixture,
                      const std::vector<std::string>& calls,
                      const std::vector<CallOutcome>& outcomes) {
  std::string csv = "bar,date,time";
  size_t rows = 0;
  // The shorter of the two lists decides the columns, so a call without an outcome is dropped. The
  // longest series decides the number of rows; the row loop below uses the same bound to stay in
  // step with the header.
  for (size_t c = 0; c < calls.size() && c < outcomes.size(); ++c) {
    csv += "," + Cell(calls[c]);
    rows = std::max(rows, outcomes[c].words.size());
  }
  csv += "\n";
  for (size_t i = 0; i < rows; ++i) {
    char when[32] = "";
    if (i < fixture.bars.size()) {
      const BarRecord& b = fixture.bars[i];
      // Date and time fill two cells: 4 March 2021, 09:31:05 gives 20210304,093105.
      std::snprintf(when, sizeof when, "%04u%02u%02u,%02u%02u%02u", b.year, b.month, b.day, b.hour,
                    b.minute, b.second);
    } else {
      // Rows past the last bar keep the comma, so the date and time cells stay empty and the
      // values remain in their columns.
      std::snprintf(when, sizeof when, ",");
    }
    csv += std::to_string(i) + "," + when;
    for (size_t c = 0; c < calls.size() && c < outcomes.size(); ++c)
      csv += "," + (i < outcomes[c].words.size() ? FormatWord(outcomes[c].words[i]) : "");
    csv += "\n";
  }
  return csv;
}

}  // namespace extcalc::harness
