#include "app/panels/decision/valuation_space_data.h"

#include <algorithm>
#include <climits>

#include "base/time_format.h"
#include "platform/sysapi/format.h"

namespace decision {
namespace {

constexpr double kScale = 10000.0;

bool IsLeap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

}  // namespace

GztdTable GztdTableOf(const std::map<int, ZbGztdItem>& items) {
  GztdTable table;
  for (const auto& [date, item] : items) {
    GztdDayRecord r;
    r.date = item.date;
    r.price = item.unused;
    for (int p = 0; p < 3; ++p) {
      for (int k = 0; k < 5; ++k) {
        r.bands[p][k] = item.lines[p][k];
        r.multiples[p][k] = item.seconds[p][k];
      }
    }
    table[date] = r;
  }
  return table;
}

GzfwTable GzfwTableOf(const std::map<int, ZbGzfwItem>& items) {
  GzfwTable table;
  for (const auto& [date, item] : items) {
    GzfwDayRecord r;
    r.date = item.date;
    r.pe = item.current;
    for (int p = 0; p < 3; ++p) {
      for (int k = 0; k < 3; ++k)
        r.levels[p][k] = item.ranges[p][k];
      int32_t v = 0;
      for (int b = 0; b < 4; ++b)
        v |= static_cast<int32_t>(item.reserved[p * 4 + b]) << (8 * b);
      r.percentiles[p] = v;
    }
    table[date] = r;
  }
  return table;
}

int PeriodIndex(int years) {
  return years == 5 ? 1 : (years == 10 ? 2 : 0);
}

const wchar_t* PeriodWord(int years) {
  return years == 5 ? L"五年" : (years == 10 ? L"十年" : L"三年");
}

int YmdYearsBefore(int ymd, int years) {
  const int y = ymd / 10000 - years;
  const int m = ymd / 100 % 100;
  int d = ymd % 100;
  if (m == 2 && d == 29 && !IsLeap(y))
    d = 28;
  return y * 10000 + m * 100 + d;
}

const std::array<DWORD, 10>& ValuationColours() {
  static const std::array<DWORD, 10> kColours = {0xFFEF3E46, 0xFFC80AE4, 0xFFFFA5DC, 0xFFF4A114,
                                                 0xFF3E7BEC, 0xFF04B586, 0xFF00A1E9, 0xFFF42B2B,
                                                 0xFFFAA514, 0xFF04B888};
  return kColours;
}

void PutAxisLabel(int i, int n, int date, LineChartKeyedHeader* header) {
  if ((i == 0 || i == n - 1 || i == n / 2) && date > 10000000)
    header->x_labels[i] = miscutil::FormatDateYmd(date);
}

ValuationChartSet BuildGztdChart(const std::vector<GztdDayRecord>& part, int years) {
  ValuationChartSet set;
  set.header.title = L"时间";
  const auto& c = ValuationColours();
  const int p = PeriodIndex(years);
  const int n = static_cast<int>(part.size());
  for (int i = 0; i < n; ++i) {
    const GztdDayRecord& r = part[static_cast<size_t>(i)];
    LineChartPoint price;
    price.value = r.price / kScale;
    set.lines[c[0]].push_back(price);
    set.tips[c[0]][r.date] = {r.price / kScale, r.price / kScale};
    for (int k = 0; k < 5; ++k) {
      LineChartPoint band;
      band.value = r.bands[p][k] / kScale;
      set.lines[c[1 + k]].push_back(band);
      set.tips[c[1 + k]][r.date] = {r.multiples[p][k] / kScale, r.bands[p][k] / kScale};
    }
    PutAxisLabel(i, n, r.date, &set.header);
  }
  if (n == 0)
    return set;
  set.widths[c[0]] = 3;
  set.order[c[0]] = 0;
  for (int k = 1; k <= 5; ++k) {
    set.widths[c[k]] = 1;
    set.order[c[k]] = k;
  }
  return set;
}

ValuationChartSet BuildGzfwChart(const std::vector<GzfwDayRecord>& part, int years) {
  ValuationChartSet set;
  set.header.title = L"时间";
  if (part.empty())
    return set;
  const auto& c = ValuationColours();
  const int p = PeriodIndex(years);
  const GzfwDayRecord& newest = part.back();
  const double levels[3] = {newest.levels[p][0] / kScale, newest.levels[p][1] / kScale,
                            newest.levels[p][2] / kScale};
  const int n = static_cast<int>(part.size());
  std::vector<LineChartPoint> pe_line, level_lines[3];
  for (int i = 0; i < n; ++i) {
    const GzfwDayRecord& r = part[static_cast<size_t>(i)];
    LineChartPoint pe;
    pe.value = r.pe / kScale;
    pe_line.push_back(pe);
    set.tips[c[6]][r.date] = {r.pe / kScale, r.pe / kScale};
    for (int k = 0; k < 3; ++k) {
      LineChartPoint level;
      level.value = levels[k];
      level_lines[k].push_back(level);
    }
    PutAxisLabel(i, n, r.date, &set.header);
  }
  if (CountNonPositivePe(part) != n) {
    for (LineChartPoint& pt : pe_line)
      pt.value = std::max(pt.value, 0.0);
    int drawn = 0;
    for (int k = 0; k < 3; ++k) {
      if (level_lines[k].empty() || !(levels[k] > 0))
        continue;
      set.lines[c[7 + k]] = level_lines[k];
      set.widths[c[7 + k]] = 1;
      set.order[c[7 + k]] = ++drawn;
    }
  }
  set.lines[c[6]] = pe_line;
  set.widths[c[6]] = 3;
  set.order[c[6]] = 0;
  return set;
}

bool LegendMultiples(const std::vector<GztdDayRecord>& part,
                     int years,
                     std::array<int32_t, 5>* out) {
  const int p = PeriodIndex(years);
  std::array<bool, 5> found{};
  int left = 5;
  for (auto it = part.rbegin(); it != part.rend() && left > 0; ++it) {
    for (int k = 0; k < 5; ++k) {
      if (!found[k] && it->multiples[p][k] >= 1) {
        found[k] = true;
        (*out)[k] = it->multiples[p][k];
        --left;
      }
    }
  }
  return left == 0;
}

GzfwSentence SentenceOf(const GzfwDayRecord& record, int years) {
  GzfwSentence s;
  if (record.pe < 1) {
    s.start = kNegativePeText;
    return s;
  }
  s.negative = false;
  s.start = L"高于近";
  s.year = PeriodWord(years);
  s.value =
      sysapi::FormatW(L"%.2lf%%", static_cast<double>(record.percentiles[PeriodIndex(years)]));
  s.end = L"的时间";
  return s;
}

int CountNonPositivePe(const std::vector<GzfwDayRecord>& part) {
  int n = 0;
  for (const GzfwDayRecord& r : part)
    n += r.pe < 1;
  return n;
}

const GzfwDayRecord* HoveredRecord(const std::vector<GzfwDayRecord>& part,
                                   int position,
                                   bool shown) {
  // A position equal to the count names no record: only positions below it.
  if (!shown || position == INT_MAX || position < 0 || position >= static_cast<int>(part.size()))
    return nullptr;
  if (CountNonPositivePe(part) == static_cast<int>(part.size()))
    return nullptr;
  return &part[static_cast<size_t>(position)];
}

}  // namespace decision
