/*
 * Works out the numbers and texts that a K-line chart shows around its bars: the next zoom count,
 * the rows of the cursor box and the statistics of a marked range of bars. The builders take bars
 * in and hand back plain rows or a plain record, formatting dates through one shared helper and
 * taking labels from the skin with built-in fallbacks. BuildIntervalRecord only computes; its
 * record is laid out later by the interval dialog. A thin adapter puts the watchlist centre behind
 * the interface that charts use.
 */
#include "app/charts/kline/kline_interaction.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "app/charts/indicators/chart_draw.h"
#include "app/charts/indicators/chart_texts.h"
#include "app/charts/kline/kline_calc.h"
#include "app/charts/kline/kline_window.h"
#include "app/zxg/zxg_mgr_center.h"
#include "base/log.h"
#include "datacenter/stock_category.h"
#include "platform/duikit/duilib.h"

namespace kline {

// The interval dialog reads this one each time it is filled, to choose between its tall and its
// short layout.
int g_nKLineSettingQjtj = 0;
int g_nKLineSettingKxdq = 0;
int g_nKLineSettingGpdb = 0;

namespace {

constexpr uint32_t kRiseColor = 0xffea2827;
constexpr uint32_t kFallColor = 0xff0fba0f;
constexpr uint32_t kEqualColor = 0xffbcbfc4;

// The id is tested first so that a skin without it still gives a readable label.
std::wstring Text(const wchar_t* id, const wchar_t* fallback) {
  auto* rm = DuiLib::CResourceManager::GetInstance();
  if (rm->HasText(id))
    return rm->GetText(id).GetData();
  return fallback;
}

// The comparison is exact, with no tolerance, and a NaN on either side ends in the equal colour.
uint32_t ColorBy(double value, double reference) {
  if (value > reference)
    return kRiseColor;
  if (value < reference)
    return kFallColor;
  return kEqualColor;
}

// The format is itself formatted first: 3 decimals make "%.3lf", which prints 12.3456 as 12.346. A
// negative count means 2 decimals.
std::wstring Price(double value, int decimals) {
  wchar_t format[16];
  std::swprintf(format, 16, L"%%.%dlf", decimals < 0 ? 2 : decimals);
  wchar_t buf[64];
  std::swprintf(buf, 64, format, value);
  return buf;
}

// The date is one decimal number, so 20240315 splits into 2024, 3 and 15. Day-based periods show
// the full date, shorter ones drop the year and add the time.
std::wstring DateText(const KLineBar& bar, int32_t period, bool dialog) {
  wchar_t buf[64];
  const int y = static_cast<int>(bar.date / 10000), m = static_cast<int>(bar.date / 100 % 100),
            d = static_cast<int>(bar.date % 100);
  if (IsDayBased(period)) {
    if (dialog) {
      std::swprintf(buf, 64, L"%.4d-%.2d-%.2d", y, m, d);
    } else {
      // The skin's week text holds the weekday at its "%ls"; it is never
      // used as a format.
      std::wstring week = Text(charttext::IDR_TEXT_BIZ_WEEK, L"周%ls");
      // The marker is replaced as plain text, 3 being its length. A skin text without the marker
      // gets the weekday appended instead.
      const size_t at = week.find(L"%ls");
      const std::wstring name = WeekdayName(y, m, d);
      if (at != std::wstring::npos)
        week.replace(at, 3, name);
      else
        week += name;
      std::swprintf(buf, 64, L"%.4d/%.2d/%.2d %ls", y, m, d, week.c_str());
    }
  } else {
    // Minutes count from midnight: 570 prints as 09:30.
    std::swprintf(buf, 64, dialog ? L"%.2d-%.2d %.2d:%.2d" : L"%.2d/%.2d %.2d:%.2d", m, d,
                  bar.minutes / 60, bar.minutes % 60);
  }
  return buf;
}

// The watchlist centre: membership, groups (the default group first, then
// the user's), adding and removing. A change is applied when the user
// centre acknowledges it; the centre's signal then tells every view.
class CentreWatchlist : public IKLineWatchlist {
 public:
  int IsInZxg(int16_t market, const std::wstring& code, int group) override {
    return ZxgMgrCenter::GetInstance()->IsInZxg(market, code, group);
  }
  bool AddToZxg(int16_t market, const std::wstring& code, int group, int price_flag) override {
    // The centre's 0 is turned into true. As the change is applied later, true does not mean that
    // IsInZxg already reports it.
    return ZxgMgrCenter::GetInstance()->AddToZxg(market, code, group, price_flag != 0) == 0;
  }
  bool DelFromZxg(int16_t market, const std::wstring& code, int group) override {
    return ZxgMgrCenter::GetInstance()->DelFromZxg(market, code, group) == 0;
  }
  // Builds a fresh copy in the centre's order, so a list the caller holds does not follow later
  // changes of the groups.
  std::vector<WatchGroup> Groups() override {
    std::vector<WatchGroup> out;
    for (const ZxgPlateInfo& p : ZxgMgrCenter::GetInstance()->plate_list)
      out.push_back({p.name, p.id, p.userGroup});
    return out;
  }
};

}  // namespace

// The first row whose threshold the count reaches gives the step, so the rows must stay in
// descending order. 150 bars reach 100 and move by 50, to 100 or 200; below 10 the step is 5.
// Steps need not undo each other: 100 zooms in to 50, but 50 zooms out to 70. Nothing is clamped
// here, 3 zooms in to -2, so the caller has to apply its own limits.
int NextZoomCount(int count, bool zoomIn) {
  static constexpr int kSteps[][2] = {{2700, 2000}, {1700, 1000}, {1200, 500}, {800, 400},
                                      {500, 300},   {300, 200},   {200, 100},  {100, 50},
                                      {60, 40},     {20, 20},     {10, 10}};
  int step = 5;
  for (const auto& s : kSteps) {
    if (count >= s[0]) {
      step = s[1];
      break;
    }
  }
  return zoomIn ? count - step : count + step;
}

bool TypeHasTurnover(int type) {
  return stockcategory::IsSingleStockType(type);
}

std::wstring TurnoverText(int64_t volume, double shares) {
  // Written as a negation so that a NaN share count also takes this way out.
  if (!(shares > 0))
    return L"---";
  wchar_t buf[32];
  std::swprintf(buf, 32, L"%.2f%%", static_cast<double>(volume) / shares * 10000);
  return buf;
}

// Price rows are coloured against the reference, not against the bar's open, and the order in
// which rows are pushed is the order returned.
std::vector<FxtInfoItem> BuildCursorInfoRows(const KLineBar& bar,
                                             double reference,
                                             int32_t period,
                                             int decimals,
                                             const std::wstring* turnover) {
  std::vector<FxtInfoItem> rows;
  rows.push_back({Text(L"IDR_TEXT_BIZ_DATE", L"时间"), DateText(bar, period, false), 0});
  const std::pair<const wchar_t*, const wchar_t*> prices[] = {
      {charttext::IDR_TEXT_BIZ_OPEN_ABBREVIATION, L"开盘"},
      {charttext::IDR_TEXT_BIZ_HIGH_ABBREVIATION, L"最高"},
      {charttext::IDR_TEXT_BIZ_LOW_ABBREVIATION, L"最低"},
      {charttext::IDR_TEXT_BIZ_CLOSE_ABBREVIATION, L"收盘"}};
  const double values[] = {bar.open, bar.high, bar.low, bar.close};
  for (int i = 0; i < 4; ++i)
    rows.push_back({Text(prices[i].first, prices[i].second), Price(values[i], decimals),
                    ColorBy(values[i], reference)});
  // A reference this close to 0 counts as missing, so the change and ratio rows keep their dashes
  // and nothing is divided by it. With 10 as reference and a close of 10.5 they read 0.50 and
  // 5.00%.
  const bool no_reference = std::fabs(reference) <= 1e-6;
  const double change = bar.close - reference;
  FxtInfoItem change_row{Text(charttext::E_ABBREVIATION, L"涨跌"), L"---", kEqualColor};
  FxtInfoItem ratio_row{Text(L"IDR_TEXT_BIZ_ZHANGDIEFU_ABBREVIATION", L"涨幅"), L"---",
                        kEqualColor};
  if (!no_reference) {
    change_row.value = Price(change, decimals);
    change_row.color = ColorBy(change, 0);
    wchar_t buf[32];
    std::swprintf(buf, 32, L"%.2lf%%", change / reference * 100);
    ratio_row.value = buf;
    ratio_row.color = change_row.color;
  }
  rows.push_back(change_row);
  rows.push_back(ratio_row);
  rows.push_back({Text(L"IDR_TEXT_BIZ_CHENGJIAOLIANG_ABBREVIATION", L"成交量"),
                  FormatNumberWanYi(static_cast<double>(bar.volume)), 0});
  rows.push_back(
      {Text(L"IDR_TEXT_BIZ_CHENGJIAOE_ABBREVIATION", L"成交额"), FormatNumberWanYi(bar.amount), 0});
  if (turnover != nullptr)
    rows.push_back({Text(charttext::IDR_TEXT_BIZ_HUANSHOULV_ABBREVIATION, L"换手"), *turnover, 0});
  return rows;
}

// Totals are added onto what the record holds, so pass a freshly constructed one. When false is
// returned the record is untouched. The name and code are left for the caller to fill.
bool BuildIntervalRecord(const IntervalInput& in, KLineIntervalRecord* out) {
  const KLineBar* first = BarAt(in.bars, in.begin);
  const KLineBar* last = BarAt(in.bars, in.end);
  if (first == nullptr || last == nullptr || in.end < in.begin)
    return false;
  KLineIntervalRecord& r = *out;
  r.begin_time = DateText(*first, in.period, true);
  r.end_time = DateText(*last, in.period, true);
  // Both ends belong to the interval: 3 to 7 is 5 bars.
  r.count = in.end - in.begin + 1;
  r.day_period = in.period == kPeriodDay;
  r.start_price = first->preClose;
  r.end_price = last->close;
  r.high = first->high;
  r.low = first->low;
  double close_sum = 0;
  // The position is looked up once and then the iterator walks along, which spares a lookup by
  // index for each bar.
  auto it = Nth(*in.bars, in.begin);
  for (int i = in.begin; i <= in.end && it != in.bars->end(); ++i, ++it) {
    const KLineBar& b = it->second;
    r.high = std::max(r.high, b.high);
    r.low = std::min(r.low, b.low);
    r.volume += b.volume;
    r.amount += b.amount;
    close_sum += b.close;
    // Bars are judged by close against open, not against the previous close, and the tolerance
    // puts each bar in exactly one of the three counts.
    if (b.close - b.open > 1e-6)
      ++r.rising;
    else if (b.open - b.close > 1e-6)
      ++r.falling;
    else
      ++r.flat;
    // Flow is stored per date. Intraday bars share a date and would add the same day repeatedly,
    // hence the day period only. Days without an entry add nothing.
    if (r.day_period && in.mflow_ex != nullptr) {
      auto f = in.mflow_ex->find(b.date);
      if (f != in.mflow_ex->end()) {
        // Inflows and outflows alternate in the array: slots 0, 2, 4, 6 are added to one side and
        // 1, 3, 5, 7 to the other.
        for (int k = 0; k < 4; ++k) {
          r.inflow += f->second.amounts[2 * k];
          r.outflow += f->second.amounts[2 * k + 1];
        }
        r.main_buy += f->second.extra[0];
        r.main_sell += f->second.extra[1];
        r.main_net += f->second.extra[2];
      }
    }
  }
  // An index or block takes the plain mean of its closes. Otherwise it is the traded average,
  // where the 100 treats volume as lots of 100 shares: 1,050,000 over 1,000 lots gives 10.50.
  if (in.index_or_block)
    r.average = close_sum / r.count;
  else
    r.average = r.volume > 0 ? r.amount / static_cast<double>(r.volume) / 100 : 0;
  // Measured from the first open, while the ratio below starts at the previous close, so their
  // signs can differ: previous close 10, open 10.5 and last close 10.2 give -0.30 but +2%.
  r.change = last->close - first->open;
  // A start price at 0 (a new listing's first bar, a broken record) leaves
  // no ratio: the dialog shows "---" instead of a division by ~0.
  r.has_ratios = std::fabs(r.start_price) > 1e-6;
  // Dividing by the absolute value keeps the sign of the move for negative prices: -2 to -1 gives
  // +50%.
  r.change_ratio = r.has_ratios ? (last->close - r.start_price) / std::fabs(r.start_price) : 0;
  r.amplitude = r.has_ratios ? std::fabs((r.high - r.low) / r.start_price) : 0;
  const double flow = r.inflow + r.outflow;
  if (std::fabs(flow) > 1e-6) {
    r.inflow_ratio = r.inflow / flow;
    r.outflow_ratio = r.outflow / flow;
  }
  // Retail is what the main part leaves of the total amount, so each side adds up to the amount
  // and the two nets cancel out.
  r.retail_buy = r.amount - r.main_buy;
  r.retail_sell = r.amount - r.main_sell;
  r.retail_net = -r.main_net;
  if (r.day_period) {
    // Overlays are matched by bar key, not by index, because their series may start elsewhere. One
    // that lacks a bar at either end gets no entry.
    const int64_t k0 = BarKey(*first), k1 = BarKey(*last);
    for (const auto& [name, bars] : in.overlays) {
      if (bars == nullptr || bars->empty())
        continue;
      // The overlay's pre-close is the previous bar's close (the first
      // bar's open).
      auto s = bars->find(k0);
      auto e = bars->find(k1);
      if (s == bars->end() || e == bars->end())
        continue;
      const double pre = s == bars->begin() ? s->second.open : std::prev(s)->second.close;
      // A fraction, 0.08 for 10 to 10.8; a pre-close near 0 yields 0, which the dialog prints as
      // "--". Overlays of the same name share one entry and the last one wins.
      r.overlay_changes[name] =
          std::fabs(pre) > 1e-6 ? static_cast<float>((e->second.close - pre) / std::fabs(pre)) : 0;
    }
  }
  return true;
}

IKLineWatchlist& WatchlistCentre() {
  static CentreWatchlist w;
  return w;
}

}  // namespace kline
