// The drawing data of the market trend page (大势分析): the change-grade
// bars, the breadth statistics lines, the north- and south-bound connect
// fund lines and the breadth summaries' shares and segments. Pure functions
// over copies of the stored statistics and the web-API records.
#ifndef APP_PANELS_SECTOR_TOOLS_TREND_ANALYSIS_CHARTS_H_
#define APP_PANELS_SECTOR_TOOLS_TREND_ANALYSIS_CHARTS_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/controls/bar_chart_ui.h"
#include "app/controls/line_chart_ui.h"
#include "app/controls/polygon_label_ui.h"
#include "app/store/block_file_data.h"
#include "app/webapi/fund_records.h"

namespace trend_analysis {

// The most south-bound points drawn (the newest are kept).
inline constexpr size_t kSouthSlots = 360;
// The share base of 888003 while no 888002 count is known.
inline constexpr int32_t kHighLowBase = 3000;

// x × 100 ÷ total with two decimals, trailing zeros and point dropped, and
// "%" (45.50 gives "45.5%", 40.00 "40%"); "0%" for a total of 0 or less.
std::wstring ShareText(int32_t x, int32_t total);

// The three segments {first, red}, {rest, grey}, {second, green}; rest =
// base − first − second, never below 0; negative counts count as 0.
std::vector<PolygonSegment> SummarySegments(int32_t first, int32_t second, int32_t base);

// The colour of a change grade.
uint32_t GradeColour(int grade);

// The x-axis labels of ascending yyyymmdd days: a month's first day gets the
// year ("%04d") when its year is new, else the month ("%02d"); others none.
std::vector<std::wstring> DayAxisLabels(const std::vector<int32_t>& days);

// One stored change-grade record.
struct GradeRecord {
  int32_t day = 0;
  int32_t rising = 0;
  int32_t falling = 0;
  int32_t flat = 0;
  int32_t grade = 0;
};
GradeRecord ReadGradeRecord(const data_center::DayStatRecord& raw);
// One stored breadth record: {day, first count, second count}.
struct BreadthRecord {
  int32_t day = 0;
  int32_t first = 0;
  int32_t second = 0;
};
BreadthRecord ReadBreadthRecord(const data_center::DayStatRecord& raw);

// The bars of the newest |days| days of |grades| (day -> records).
BarChartData BuildGradeBars(
    const std::map<int32_t, std::vector<data_center::DayStatRecord>>& grades,
    int days);

// The names of a statistics kind (0..3); false for another kind.
bool TrendKindNames(int kind, std::wstring* first, std::wstring* second);
// The store's breadth list of a kind: 0 rising/falling, 1 limits, 2 new
// high/low, 3 crossings of the 5-day average; -1 for another kind.
int TrendKindList(int kind);
// The lines of the last |days| records of |records| (ascending days).
void BuildTrendStat(int kind,
                    const std::vector<data_center::DayStatRecord>& records,
                    int days,
                    LineChartHeader* header,
                    LineChartLineMap* lines,
                    std::vector<std::wstring>* tips);

// Net amounts in 亿 from 10^8, in 万 from 10^4, else plain, two decimals.
std::wstring FormatConnectFlowAmount(double value);

// The north-bound lines; |items| get sorted by day. False when empty.
bool BuildNorthFund(std::vector<data_wapi_signal::NorthFundHistoryItem> items,
                    LineChartKeyedHeader* header,
                    LineChartLineMap* lines,
                    std::vector<std::wstring>* tips);
// The south-bound lines of |items| (newest first, as answered): oldest first
// on the chart, at most the newest kSouthSlots. False when empty.
bool BuildSouthFund(const std::vector<data_wapi_signal::SnFundSouthTrendItem>& items,
                    LineChartHeader* header,
                    LineChartLineMap* lines,
                    std::vector<std::wstring>* tips);

// The period of a combo item text: 20, 60, 120, 240; 0 for another text.
int PeriodDays(const std::wstring& text);

}  // namespace trend_analysis

#endif  // APP_PANELS_SECTOR_TOOLS_TREND_ANALYSIS_CHARTS_H_
