/*
 * Turns the text of a star chart file into sorted records and builds the file's names.
 * ParseStarChartFile reads the file and passes its text to ParseStarChartText, which splits lines
 * at line feeds and fields at tabs, checks the numbers with ReadNumber, turns the id into a block
 * code and asks the caller's lookup for the name. Nothing is kept between calls.
 */
#include "app/panels/longhubang/star_chart_file.h"

#include <algorithm>

#include "datacenter/stock_hq_record.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/files.h"
#include "platform/sysapi/paths.h"

namespace lhb {
namespace {

// The digits of |field| as a number; false when it holds anything else
// (a sign only in front).
bool ReadNumber(std::string_view field, int64_t* value) {
  bool negative = false;
  if (!field.empty() && field.front() == '-') {
    negative = true;
    field.remove_prefix(1);
  }
  if (!field.empty() && field.back() == '\r')
    field.remove_suffix(1);
  // With at most 18 digits the value stays below 10^18, so the sum below cannot overflow an
  // int64_t. A lone "-" is empty by now and fails here too.
  if (field.empty() || field.size() > 18)
    return false;
  int64_t v = 0;
  for (char ch : field) {
    if (ch < '0' || ch > '9')
      return false;
    v = v * 10 + (ch - '0');
  }
  *value = negative ? -v : v;
  return true;
}

}  // namespace

std::wstring StarChartFileName(int32_t date) {
  return L"sector_star_chart_" + std::to_wstring(date) + L".txt";
}

std::wstring StarChartRemotePath(int32_t date) {
  return L"/KData/sector_star_chart/" + StarChartFileName(date);
}

std::vector<SectorStarChartRecord> ParseStarChartText(std::string_view text,
                                                      const BlockNameLookup& lookup,
                                                      int* skipped) {
  std::vector<SectorStarChartRecord> out;
  int bad = 0;
  size_t pos = text.find('\n');
  // No header, or an empty one: nothing.
  if (text.empty() || pos == 0 || (pos == std::string_view::npos))
    pos = std::string_view::npos;
  std::vector<std::string_view> fields;
  while (pos != std::string_view::npos && pos + 1 <= text.size()) {
    const size_t start = pos + 1;
    const size_t end = text.find('\n', start);
    std::string_view line =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // Moved on before the checks, so that each continue below goes to the next line; after the
    // last line it is npos and ends the loop.
    pos = end;
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    if (line.empty())
      continue;
    fields.clear();
    size_t from = 0;
    while (true) {
      const size_t tab = line.find('\t', from);
      fields.push_back(line.substr(from, tab == std::string_view::npos ? line.npos : tab - from));
      if (tab == std::string_view::npos)
        break;
      from = tab + 1;
    }
    int64_t id = 0, c3 = 0, c4 = 0, c6 = 0;
    // The count is checked first because the indexes depend on it. The id must be positive and fit
    // the int32_t cast below, as 800880500 does.
    if (fields.size() < 7 || !ReadNumber(fields[1], &id) || !ReadNumber(fields[3], &c3) ||
        !ReadNumber(fields[4], &c4) || !ReadNumber(fields[6], &c6) || id <= 0 || id > INT32_MAX) {
      ++bad;
      continue;
    }
    const std::string code = data_center::MarketCodeFromSecurityId(static_cast<int32_t>(id)).code;
    std::string name;
    // An unknown block is dropped without counting as bad, and an empty lookup drops every block.
    if (!lookup || !lookup(code, &name))
      continue;
    SectorStarChartRecord& r = out.emplace_back();
    r.code = sysapi::GbkToWide(code);
    r.name = sysapi::GbkToWide(name);
    r.column3 = static_cast<int32_t>(c3);
    r.column4 = static_cast<int32_t>(c4);
    r.column6 = c6;
  }
  // Lines with the same column3 stay in file order.
  std::stable_sort(out.begin(), out.end(),
                   [](const SectorStarChartRecord& a, const SectorStarChartRecord& b) {
                     return a.column3 < b.column3;
                   });
  if (skipped)
    *skipped = bad;
  return out;
}

std::vector<SectorStarChartRecord> ParseStarChartFile(const std::wstring& path,
                                                      const BlockNameLookup& lookup,
                                                      int* skipped) {
  std::string text;
  // A failed read is parsed as empty text, so there are no records and |skipped| becomes 0.
  if (!sysapi::ReadFileToString(sysapi::NativePath(path), &text))
    text.clear();
  return ParseStarChartText(text, lookup, skipped);
}

}  // namespace lhb
