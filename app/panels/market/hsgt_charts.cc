/*
 * Turns the page's record lists into the labels, line points and tip texts of a line chart. Both
 * builders push one point per line and one tip for each record they take, so a position means the
 * same record in the lines and in the tips. Points and tips are appended, not replaced, so the
 * caller has to pass an empty line map and an empty tip list. Without records both return false
 * before touching any output.
 */
#include "app/panels/market/hsgt_charts.h"

#include <algorithm>

#include "app/panels/market/chart_values.h"
#include "base/miscutil_text.h"
#include "base/number_format.h"
#include "platform/sysapi/format.h"

namespace market {
namespace {

// Splits the number by its digits: 20240315 gives 2024, then 202403 % 100 = 3, then 15, so the
// text is "2024-03-15".
std::wstring DayText(int yyyymmdd) {
  return sysapi::FormatW(L"%04d-%02d-%02d", yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100);
}

LineChartPoint Point(double value) {
  LineChartPoint p;
  p.value = value;
  return p;
}

}  // namespace

bool BuildNorthChart(std::vector<SnNorthFundHistoryItem>* days,
                     LineChartKeyedHeader* header,
                     LineChartLineMap* lines,
                     std::vector<std::wstring>* tips) {
  if (!days || days->empty())
    return false;
  // The dates must ascend before the newest day is read from the end of the list. The caller's own
  // list stays sorted afterwards; days with equal dates keep their order.
  std::stable_sort(days->begin(), days->end(),
                   [](const SnNorthFundHistoryItem& a, const SnNorthFundHistoryItem& b) {
                     return a.tradeDate < b.tradeDate;
                   });
  header->title = L"时间";
  header->x_labels.clear();
  const int n = static_cast<int>(days->size());
  int last_key = -1;
  for (int h = 0; h < n; ++h) {
    // With 20 days this sets labels at 0, 6, 12 and 18; the erase below drops 18 and position 19
    // gets the newest date. With 13 days position 12 is erased and then set again.
    if (h % 6 != 0)
      continue;
    const int d = (*days)[static_cast<size_t>(h)].tradeDate;
    header->x_labels[h] = sysapi::FormatW(L"%02d-%02d", d / 100 % 100, d % 100);
    last_key = h;
  }
  // The newest day always carries its label; the one just before it goes.
  if (last_key >= 0)
    header->x_labels.erase(last_key);
  const int newest = (*days)[static_cast<size_t>(n - 1)].tradeDate;
  header->x_labels[n - 1] = sysapi::FormatW(L"%02d-%02d", newest / 100 % 100, newest % 100);

  std::vector<LineChartPoint>& sh = (*lines)[kLineShanghai];
  std::vector<LineChartPoint>& sz = (*lines)[kLineShenzhen];
  std::vector<LineChartPoint>& sum = (*lines)[kLineNorthSum];
  for (const SnNorthFundHistoryItem& d : *days) {
    sh.push_back(Point(d.netValSh / 1e8f));
    sz.push_back(Point(d.netValSz / 1e8f));
    sum.push_back(Point(d.netValSum / 1e8f));
    tips->push_back(sysapi::FormatW(
        L" %s\r\n 沪股通：%s\r\n 深股通：%s\r\n 北向资金：%s", DayText(d.tradeDate).c_str(),
        FormatAmountWithUnitF(d.netValSh).c_str(), FormatAmountWithUnitF(d.netValSz).c_str(),
        FormatAmountWithUnitF(d.netValSum).c_str()));
  }
  return true;
}

bool BuildSouthChart(const std::vector<data_wapi_signal::SnFundSouthTrendItem>& trend,
                     bool inflow,
                     LineChartHeader* header,
                     LineChartLineMap* lines,
                     std::vector<std::wstring>* tips) {
  if (trend.empty())
    return false;
  header->title = L"时间";
  const std::string& first = trend.front().tradeDate;
  // A date without a space makes find return npos, and the whole text becomes the first label.
  header->x_labels = {miscutil::AnsiToWide(first.substr(0, first.find(' ')).c_str()),
                      L"10:00",
                      L"11:00",
                      L"13:00",
                      L"14:00",
                      L"15:00",
                      L"16:00"};
  // Records past the fixed 360 positions are dropped; a shorter list gives fewer points.
  const size_t n = std::min<size_t>(trend.size(), kSouthChartPositions);
  std::vector<LineChartPoint>& sh = (*lines)[kLineShanghai];
  std::vector<LineChartPoint>& sz = (*lines)[kLineShenzhen];
  for (size_t i = 0; i < n; ++i) {
    const data_wapi_signal::SnFundSouthTrendItem& t = trend[i];
    const size_t space = t.tradeDate.find(' ');
    const std::wstring time = space == std::string::npos
                                  ? std::wstring()
                                  : miscutil::AnsiToWide(t.tradeDate.substr(space + 1).c_str());
    // The tips get the amount as it is, the points a ten-thousandth of it: 25000 is drawn at 2.5.
    const double h = inflow ? t.hNetFlowIn : t.hBalance;
    const double z = inflow ? t.zNetFlowIn : t.zBalance;
    // One scale on every path: the answer and the option clicks alike.
    sh.push_back(Point(h / 10000.0));
    sz.push_back(Point(z / 10000.0));
    tips->push_back(sysapi::FormatW(L" %s\r\n 港股通(沪)：%s\r\n 港股通(深)：%s", time.c_str(),
                                    miscutil::FormatAmountWithUnit(h).c_str(),
                                    miscutil::FormatAmountWithUnit(z).c_str()));
  }
  return true;
}

}  // namespace market
