// What the stock-diagnosis page works out from its answers: the score on
// its ring, the place of the current price on the support/resistance gauge,
// the daily and five-day money-flow buckets and their bars, and the
// cumulative change of the price-trend lines.
//
// Plain values and pure functions: no thread rules of their own.
#ifndef APP_PANELS_DECISION_DIAGNOSIS_DATA_H_
#define APP_PANELS_DECISION_DIAGNOSIS_DATA_H_

#include <map>
#include <string>
#include <vector>

#include "app/controls/bar_chart_ui.h"
#include "app/webapi/diagnosis_records.h"

namespace decision {

// The ring's value: 0 without a value, else limited to 0 … 100.
double RingScore(double total_score);

// Whether a stock listed on |listing_ymd| is new on |today_ymd| (30 days
// or fewer): such a stock is not diagnosed.
bool IsNewStock(int listing_ymd, int today_ymd);

// The marker of the current price on a gauge |gauge_height| high between
// |top| (resistance) and |bottom| (support), all prices × 10000: the y of
// the marker layout |marker_height| high and of the price line
// |line_height| high.
struct PriceMarker {
  int marker_y = 0;
  int line_y = 0;
};
PriceMarker PlacePrice(int gauge_height,
                       int marker_height,
                       int line_height,
                       int top,
                       int bottom,
                       double price);

// The zone text of two bounds × 10000 ("%.2f-%.2f", "---" parts) and the
// bound the gauge takes.
std::wstring ZoneText(int first, int second);
int ZoneBound(int first, int second);

struct MoneyFlowDay {
  int date = 0;
  double net = 0;     // main-force net inflow
  double amount = 0;  // traded amount
};
using MoneyFlowMap = std::map<int, MoneyFlowDay>;

// The capital-flow history (oldest first) walked from its newest day:
// |today| gets the entry of |trade_date|; the daily map keeps the four
// newest other days; the five-day map sums up to five buckets of days (the
// first bucket four days, the others five).
void BucketMoneyFlow(const std::vector<data_wapi_signal::DiagnoseCapitalFlowDay>& days,
                     int trade_date,
                     MoneyFlowMap* daily,
                     MoneyFlowMap* five_day,
                     MoneyFlowDay* today);

// The bars of |map| with today's record (date 0: none) put in: as its own
// day (kind 0) or added to the newest bucket (kind 1). A largest bar of 0
// gives items without bars.
BarChartData MoneyFlowBars(const MoneyFlowMap& map, const MoneyFlowDay& today, int kind);
// The map with today's record put in, as the bars show it.
MoneyFlowMap WithToday(const MoneyFlowMap& map, const MoneyFlowDay& today, int kind);
// The colour, as "#RRGGBB", of a change: red up, green down, white none.
const wchar_t* ChangeColourText(double v);
// The amount text of a net inflow ("1.23亿", "-4567.89万", ...).
std::wstring AmountText(double value);

// The change of each day since the list's first day, as a fraction.
std::map<int, double> CumulativeChange(
    const std::vector<data_wapi_signal::DiagnosePricePoint>& list);

}  // namespace decision

#endif  // APP_PANELS_DECISION_DIAGNOSIS_DATA_H_
