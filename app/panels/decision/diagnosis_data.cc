#include "app/panels/decision/diagnosis_data.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/number_format.h"
#include "base/time_format.h"
#include "platform/sysapi/format.h"

namespace decision {
namespace {

using data_wapi_signal::kDiagnoseNoId;
using data_wapi_signal::kDiagnoseNoValue;

bool HasBound(int v) {
  return v != kDiagnoseNoId;
}

std::wstring BoundText(int v) {
  return HasBound(v) ? sysapi::FormatW(L"%.2f", v / 10000.0) : std::wstring(L"---");
}

}  // namespace

const wchar_t* ChangeColourText(double v) {
  return v > 0 ? L"#EA2827" : (v < 0 ? L"#27EA8C" : L"#FFFFFF");
}

double RingScore(double total_score) {
  if (total_score == kDiagnoseNoValue || std::isnan(total_score))
    return 0;
  return std::clamp(total_score, 0.0, 100.0);
}

bool IsNewStock(int listing_ymd, int today_ymd) {
  return listing_ymd > 0 && miscutil::DaysBetween(listing_ymd, today_ymd) <= 30;
}

PriceMarker PlacePrice(int gauge_height,
                       int marker_height,
                       int line_height,
                       int top,
                       int bottom,
                       double price) {
  const bool usable = HasBound(top) && HasBound(bottom) && top != 0 && bottom != 0;
  const long long range = usable && bottom < top ? static_cast<long long>(top) - bottom : 0;
  const int h = gauge_height;
  int y = h / 2;
  if (range != 0)
    y = static_cast<int>(h * (static_cast<long long>(top) - static_cast<long long>(price)) / range);
  PriceMarker m;
  if (h < y + marker_height / 2)
    m.marker_y = h - marker_height;
  else if (y < marker_height / 2)
    m.marker_y = y;
  else
    m.marker_y = y - marker_height / 2;
  m.line_y = h < y + line_height ? y - line_height : y;
  return m;
}

std::wstring ZoneText(int first, int second) {
  const bool none1 = first == 0 || !HasBound(first);
  const bool none2 = second == 0 || !HasBound(second);
  if (none1 && none2)
    return L"---";
  return BoundText(first) + L"-" + BoundText(second);
}

int ZoneBound(int first, int second) {
  if (second != 0 && HasBound(second))
    return second;
  return HasBound(first) ? first : 0;
}

void BucketMoneyFlow(const std::vector<data_wapi_signal::DiagnoseCapitalFlowDay>& days,
                     int trade_date,
                     MoneyFlowMap* daily,
                     MoneyFlowMap* five_day,
                     MoneyFlowDay* today) {
  int bucket_date = 0;
  int bucket_days = 0;
  for (auto it = days.rbegin(); it != days.rend(); ++it) {
    MoneyFlowDay day{it->tradeDate,
                     it->mainNetTurnover == kDiagnoseNoValue ? 0 : it->mainNetTurnover,
                     it->tradeValue == kDiagnoseNoValue ? 0 : it->tradeValue};
    if (day.date == trade_date) {
      *today = day;
      continue;
    }
    if (daily->size() < 4)
      (*daily)[day.date] = day;
    const bool start =
        bucket_date == 0 || bucket_days == 5 || (five_day->size() == 1 && bucket_days == 4);
    if (start) {
      if (five_day->size() == 5)
        break;
      bucket_date = day.date;
      bucket_days = 0;
      (*five_day)[bucket_date] = MoneyFlowDay{bucket_date, 0, 0};
    }
    MoneyFlowDay& b = (*five_day)[bucket_date];
    b.net += day.net;
    b.amount += day.amount;
    ++bucket_days;
  }
}

MoneyFlowMap WithToday(const MoneyFlowMap& map, const MoneyFlowDay& today, int kind) {
  MoneyFlowMap copy = map;
  if (today.date == 0)
    return copy;
  if (kind == 1 && !copy.empty()) {
    MoneyFlowDay newest = copy.rbegin()->second;
    copy.erase(std::prev(copy.end()));
    newest.date = today.date;
    newest.net += today.net;
    newest.amount += today.amount;
    copy[today.date] = newest;
  } else {
    copy[today.date] = today;
  }
  return copy;
}

std::wstring AmountText(double value) {
  return miscutil::FormatAmountText(value);
}

BarChartData MoneyFlowBars(const MoneyFlowMap& map, const MoneyFlowDay& today, int kind) {
  BarChartData data;
  int largest = 0;
  for (const auto& [date, day] : WithToday(map, today, kind)) {
    BarChartItem item;
    item.x_label = sysapi::FormatW(L"%02d/%02d", date / 100 % 100, date % 100);
    item.value_text = AmountText(day.net);
    item.value_text_color = day.net < 0 ? 0xFF27EA8C : 0xFFEA2827;
    const int key = static_cast<int>(std::fabs(day.net) / 10000);
    if (day.net > 0 && key > 0)
      item.segments[key] = {0xFFEA2827, 0xFF670000};
    else if (day.net < 0 && key > 0)
      item.segments[key] = {0xFF27EA8C, 0xFF008D6A};
    const double share = day.amount != 0 ? day.net / day.amount * 100 : 0;
    item.tip = sysapi::FormatW(
        L"{f 1300} %4d/%02d/%02d\r\n 主力净流入：{c %s}%s{/c}\r\n 占成交额比例：%.2f%%{/f}",
        date / 10000, date / 100 % 100, date % 100, ChangeColourText(day.net),
        item.value_text.c_str(), share);
    item.tip_is_html = true;
    largest = std::max(largest, key);
    data.items.push_back(std::move(item));
  }
  // A scale of 0 would divide by zero: the bars stay out and the scale keeps
  // a height.
  if (largest == 0) {
    for (BarChartItem& item : data.items)
      item.segments.clear();
    data.maximum = 1;
  } else {
    data.maximum = 1.3 * largest;
  }
  data.minimum = 0;
  return data;
}

std::map<int, double> CumulativeChange(
    const std::vector<data_wapi_signal::DiagnosePricePoint>& list) {
  std::map<int, double> out;
  double first = 0;
  for (const auto& p : list) {
    if (p.priceNowFwd == kDiagnoseNoValue)
      continue;
    if (first == 0)
      first = p.priceNowFwd;
    out[p.tradeDate] = first != 0 ? p.priceNowFwd / first - 1 : 0;
  }
  return out;
}

}  // namespace decision
