// The day tables of the valuation-space page and what its two charts take
// from them: the valuation channel (a security's price between five price
// bands at five PE-TTM multiples) and the PE-TTM percentile (the PE-TTM
// against a high, a middle and a low level, with the share of time it was
// lower), each over the last 3, 5 or 10 years.
//
// Plain values and pure functions: no thread rules of their own.
#ifndef APP_PANELS_DECISION_VALUATION_SPACE_DATA_H_
#define APP_PANELS_DECISION_VALUATION_SPACE_DATA_H_

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/controls/line_chart_ui.h"
#include "app/controls/line_chart_val_s_ex_ui.h"
#include "app/webapi/file_records.h"

namespace decision {

// One day of the valuation channel: prices and multiples × 10000.
struct GztdDayRecord {
  int32_t date = 0;  // yyyymmdd
  int32_t price = 0;
  int32_t bands[3][5] = {};      // 3, 5, 10 years: band prices 1 to 5
  int32_t multiples[3][5] = {};  // 3, 5, 10 years: PE multiples 1 to 5
};

// One day of the percentile table: PE and levels × 10000, percentiles as
// delivered (percent).
struct GzfwDayRecord {
  int32_t date = 0;
  int32_t pe = 0;
  int32_t levels[3][3] = {};  // 3, 5, 10 years: high, middle, low
  int32_t percentiles[3] = {};
};

using GztdTable = std::map<int32_t, GztdDayRecord>;
using GzfwTable = std::map<int32_t, GzfwDayRecord>;

// The file records as the charts read them.
GztdTable GztdTableOf(const std::map<int, ZbGztdItem>& items);
GzfwTable GzfwTableOf(const std::map<int, ZbGzfwItem>& items);

// 3 → 0, 5 → 1, 10 → 2; anything else 0.
int PeriodIndex(int years);
// "三年", "五年" or "十年".
const wchar_t* PeriodWord(int years);
// |ymd| moved back |years| years; a 29 February lands on the 28th when the
// year it lands in has none.
int YmdYearsBefore(int ymd, int years);

// The records dated |start| or later, in date order.
template <class Record>
std::vector<Record> PartFrom(const std::map<int32_t, Record>& table, int start) {
  std::vector<Record> out;
  for (auto it = table.lower_bound(start); it != table.end(); ++it)
    out.push_back(it->second);
  return out;
}

// The ten line colours (ARGB): 0 price, 1–5 bands, 6 PE, 7–9 levels.
const std::array<DWORD, 10>& ValuationColours();

// What a chart is handed.
struct ValuationChartSet {
  LineChartKeyedHeader header;
  LineChartLineMap lines;
  std::map<DWORD, CLineChartValSExUI::SeriesValues> tips;
  std::map<DWORD, int> widths;
  std::map<DWORD, int> order;
};

// The x labels "%04d-%02d-%02d" at the first, middle and last positions.
void PutAxisLabel(int i, int n, int date, LineChartKeyedHeader* header);
// The channel chart of |part| for the period |years|; empty lines for an
// empty part.
ValuationChartSet BuildGztdChart(const std::vector<GztdDayRecord>& part, int years);
// The percentile chart of |part| for the period |years|.
ValuationChartSet BuildGzfwChart(const std::vector<GzfwDayRecord>& part, int years);

// The five multiples (× 10000) of the legend: for each, the newest record
// whose value is at least 1; false when one is not found.
bool LegendMultiples(const std::vector<GztdDayRecord>& part,
                     int years,
                     std::array<int32_t, 5>* out);

// The percentile sentence of one record.
struct GzfwSentence {
  bool negative = true;  // "市盈率PE(TTM)为负数，本估值法不适用" alone
  std::wstring start;
  std::wstring year;
  std::wstring value;
  std::wstring end;
};
inline constexpr const wchar_t* kNegativePeText = L"市盈率PE(TTM)为负数，本估值法不适用";
GzfwSentence SentenceOf(const GzfwDayRecord& record, int years);
// The records of |part| whose PE × 10000 is below 1.
int CountNonPositivePe(const std::vector<GzfwDayRecord>& part);
// The record under the cross-hair at |position| (counted from the oldest),
// or null when the hover is to be ignored: |shown| false, the position
// INT_MAX, negative or not below the count, or no record with a PE of 1 or
// more.
const GzfwDayRecord* HoveredRecord(const std::vector<GzfwDayRecord>& part,
                                   int position,
                                   bool shown);

}  // namespace decision

#endif  // APP_PANELS_DECISION_VALUATION_SPACE_DATA_H_
