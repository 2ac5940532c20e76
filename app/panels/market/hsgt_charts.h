// The two line charts of the connect page: the northbound net buying by
// day (three lines, a label every sixth day and on the newest) and the
// southbound remaining quota or net inflow by minute (two lines on a fixed
// scale of 360 positions). Both are built whole from the page's lists.
//
// Plain functions; UI thread (they read nothing shared).
#ifndef APP_PANELS_MARKET_HSGT_CHARTS_H_
#define APP_PANELS_MARKET_HSGT_CHARTS_H_

#include <string>
#include <vector>

#include "app/controls/line_chart_ui.h"
#include "app/webapi/fund_records.h"

// One day of northbound net buying as the connect page keeps it.
using SnNorthFundHistoryItem = data_wapi_signal::NorthFundHistoryItem;

namespace market {

inline constexpr DWORD kLineShanghai = 0xFF2C7EFF;
inline constexpr DWORD kLineShenzhen = 0xFFFF8A00;
inline constexpr DWORD kLineNorthSum = 0xFFEA2827;
inline constexpr int kSouthChartPositions = 360;

// Sorts |days| by date and builds the northbound chart (values in 亿);
// false when there is no day.
bool BuildNorthChart(std::vector<SnNorthFundHistoryItem>* days,
                     LineChartKeyedHeader* header,
                     LineChartLineMap* lines,
                     std::vector<std::wstring>* tips);

// The southbound chart of at most 360 records, oldest first: the balances
// (|inflow| false) or the net inflows, in 万 on every path. False when
// there is no record.
bool BuildSouthChart(const std::vector<data_wapi_signal::SnFundSouthTrendItem>& trend,
                     bool inflow,
                     LineChartHeader* header,
                     LineChartLineMap* lines,
                     std::vector<std::wstring>* tips);

}  // namespace market

#endif  // APP_PANELS_MARKET_HSGT_CHARTS_H_
