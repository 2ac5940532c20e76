/*
 * Turns stored day records and fund answers into the bars, lines, axis labels and tips that the
 * trend page draws. Raw records are first decoded into small structs by fixed byte offsets; the
 * builders then choose the newest days, put them in ascending order and fill their outputs index
 * by index, so that point, label and tip of one day match. No state is kept between calls. The
 * fund builders return false on empty input before touching their outputs, so a caller's earlier
 * chart data survives.
 */
#include "app/panels/sector_tools/trend_analysis_charts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "base/number_format.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace trend_analysis {

namespace {

// Assembles four bytes, lowest first, which makes the result independent of the machine's byte
// order and of alignment. The bytes 28 00 00 00 (hex) give 40, and FE FF FF FF gives -2. The
// offset plus 3 must lie inside the record.
int32_t Field(const data_center::DayStatRecord& raw, size_t at) {
  uint32_t v = 0;
  // The step through unsigned char matters: where char is signed, a byte such as FE would
  // otherwise widen to FFFFFFFE and overwrite the higher bytes.
  for (size_t i = 0; i < 4; ++i)
    v |= static_cast<uint32_t>(static_cast<unsigned char>(raw[at + i])) << (8 * i);
  return static_cast<int32_t>(v);
}

std::wstring Day(int32_t d) {
  return sysapi::FormatW(L"%d", d);
}

}  // namespace

std::wstring ShareText(int32_t x, int32_t total) {
  if (total <= 0)
    return L"0%";
  std::wstring text = sysapi::FormatW(L"%.2f", x * 100.0 / total);
  // Two decimals are printed, so the loop stops at the point at the latest and zeros of the whole
  // part survive: 40.00 becomes "40." here and "40" below.
  while (!text.empty() && text.back() == L'0')
    text.pop_back();
  if (!text.empty() && text.back() == L'.')
    text.pop_back();
  return text + L"%";
}

std::vector<PolygonSegment> SummarySegments(int32_t first, int32_t second, int32_t base) {
  // Widened to 64 bits so that subtracting two large counts from the base cannot overflow. For
  // (-5, 10, 100) the segments are 0, 90 and 10; for (2500, 900, 3000) the rest would be -400 and
  // becomes 0.
  const int64_t a = std::max<int32_t>(first, 0);
  const int64_t b = std::max<int32_t>(second, 0);
  const int64_t rest = std::max<int64_t>(0, static_cast<int64_t>(base) - a - b);
  return {{static_cast<double>(a), 0xFFEA2827},
          {static_cast<double>(rest), 0xFF666666},
          {static_cast<double>(b), 0xFF61C869}};
}

uint32_t GradeColour(int grade) {
  static const uint32_t kColours[41] = {
      0xFF006C05, 0xFF00A81B, 0xFF00AE1C, 0xFF4C9C4A, 0xFF02FF2B, 0xFF42FF61, 0xFF008369,
      0xFF459383, 0xFF016D64, 0xFF00B38F, 0xFF004EB3, 0xFF2967B6, 0xFF147AFF, 0xFF3582E6,
      0xFF00ABDB, 0xFF44D6FF, 0xFF461674, 0xFF5F00B8, 0xFF8F1EF7, 0xFFB463FF,  // -20 .. -1
      0xFFFF983A,                                                              // 0
      0xFFFF3E6B, 0xFFFF144B, 0xFFF51F60, 0xFFAB1F4A, 0xFFFFE88B, 0xFFFFD631, 0xFFC49D00,
      0xFF91760A, 0xFFFFC38C, 0xFFFFAA5D, 0xFFFF891E, 0xFFD46500, 0xFFEEFF8D, 0xFFF1FF4F,
      0xFFAB9F1F, 0xFF696002, 0xFFFFB1A9, 0xFFFF7F72, 0xFFEE5243, 0xFFC32F21};  // 1 .. 20
  // The table runs from grade -20 at index 0 to grade 20 at index 40, so -2 reads index 18.
  // Clamping keeps grades outside that range on the end colours and the index within bounds.
  return kColours[std::clamp(grade, -20, 20) + 20];
}

// Returns exactly one label per day, empty ones included, because callers match labels to points
// by index.
std::vector<std::wstring> DayAxisLabels(const std::vector<int32_t>& days) {
  std::vector<std::wstring> labels;
  labels.reserve(days.size());
  std::set<int32_t> months;
  std::set<int32_t> years;
  for (int32_t d : days) {
    const int32_t year = d / 10000;
    // The key keeps the year (20240115 gives 202401), so January of two different years counts as
    // two months.
    const int32_t month = d / 100;
    // The year is looked up only when the month is new. 20231227, 20240102, 20240115, 20240201
    // give "2023", "2024", an empty label and "02".
    if (!months.insert(month).second) {
      labels.emplace_back();
    } else if (years.insert(year).second) {
      labels.push_back(sysapi::FormatW(L"%04d", year));
    } else {
      labels.push_back(sysapi::FormatW(L"%02d", month % 100));
    }
  }
  return labels;
}

// The braces fill the struct in declaration order, so the offsets and the order of its members
// must be changed together.
GradeRecord ReadGradeRecord(const data_center::DayStatRecord& raw) {
  return {Field(raw, 0), Field(raw, 4), Field(raw, 8), Field(raw, 12), Field(raw, 16)};
}

BreadthRecord ReadBreadthRecord(const data_center::DayStatRecord& raw) {
  return {Field(raw, 0), Field(raw, 4), Field(raw, 8)};
}

// Walks the map from its newest day backwards, makes one bar per day, and turns the result round
// at the end. With days at 0 or below there are no bars and both axis limits are zero.
BarChartData BuildGradeBars(
    const std::map<int32_t, std::vector<data_center::DayStatRecord>>& grades,
    int days) {
  BarChartData data;
  std::vector<int32_t> shown;
  double largest = 0;
  int taken = 0;
  for (auto it = grades.rbegin(); it != grades.rend() && taken < days; ++it, ++taken) {
    BarChartItem bar;
    int rising = 0, falling = 0, flat = 0;
    std::vector<std::pair<int32_t, uint32_t>> segments;
    for (const data_center::DayStatRecord& raw : it->second) {
      const GradeRecord r = ReadGradeRecord(raw);
      // The sign of the grade decides which count is used, and falling counts are negated to hang
      // below the axis. Records with grades 3, -2 and 0 may thus yield 40, -12 and 9, while the
      // tip sums the same counts unsigned.
      int32_t value = 0;
      if (r.grade > 0) {
        value = r.rising;
        rising += r.rising;
      } else if (r.grade < 0) {
        value = -r.falling;
        falling += r.falling;
      } else {
        value = r.flat;
        flat += r.flat;
      }
      segments.emplace_back(value, GradeColour(r.grade));
      largest = std::max(largest, std::fabs(static_cast<double>(value)));
    }
    // Must stay stable: with equal values the colour of the earlier record is the one kept. Two
    // rising records of 7 each leave a single segment at 7, yet the tip counts 14.
    std::stable_sort(segments.begin(), segments.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Equal values share one slot of the bar's map: the first record's stays.
    for (const auto& [value, colour] : segments)
      bar.segments.emplace(value,
                           std::make_pair(static_cast<DWORD>(colour), static_cast<DWORD>(colour)));
    bar.tip =
        sysapi::FormatW(L"%d\r\n涨：%d\r\n跌：%d\r\n平：%d", it->first, rising, falling, flat);
    data.items.push_back(std::move(bar));
    shown.push_back(it->first);
  }
  // Both lists are reversed together, since labels are assigned by index and DayAxisLabels expects
  // ascending days.
  std::reverse(data.items.begin(), data.items.end());
  std::reverse(shown.begin(), shown.end());
  const std::vector<std::wstring> labels = DayAxisLabels(shown);
  for (size_t i = 0; i < labels.size(); ++i)
    data.items[i].x_label = labels[i];
  // One magnitude serves both ends, which keeps zero in the middle of the axis.
  data.minimum = -largest;
  data.maximum = largest;
  return data;
}

// On false the two names are left untouched.
bool TrendKindNames(int kind, std::wstring* first, std::wstring* second) {
  static const wchar_t* const kNames[4][2] = {
      {L"上涨", L"下跌"}, {L"涨停", L"跌停"}, {L"创新高", L"创新低"}, {L"上穿MA5", L"下穿MA5"}};
  if (kind < 0 || kind > 3)
    return false;
  *first = kNames[kind][0];
  *second = kNames[kind][1];
  return true;
}

int TrendKindList(int kind) {
  // The store keeps rising/falling, limits, crossings, new high/low.
  static const int kLists[4] = {0, 1, 3, 2};
  // Kinds 2 and 3 trade places: new high/low, kind 2, is read from list 3, and the crossings, kind
  // 3, from list 2.
  return kind >= 0 && kind <= 3 ? kLists[kind] : -1;
}

void BuildTrendStat(int kind,
                    const std::vector<data_center::DayStatRecord>& records,
                    int days,
                    LineChartHeader* header,
                    LineChartLineMap* lines,
                    std::vector<std::wstring>* tips) {
  std::wstring first_name, second_name;
  header->title = L"时间";
  header->x_labels.clear();
  lines->clear();
  tips->clear();
  // All three lines are created before the kind is checked, so an unknown kind leaves three empty
  // lines, with no labels or tips.
  LineChartLine& net = (*lines)[0xFF687BF2];
  LineChartLine& first = (*lines)[0xFFEA2827];
  LineChartLine& second = (*lines)[0xFF22AB37];
  if (!TrendKindNames(kind, &first_name, &second_name))
    return;
  // A negative period is raised to 0 before the cast, as it would otherwise become a huge unsigned
  // number. 100 records and 60 days start at index 40; a period of 0 starts at the end and draws
  // nothing.
  const size_t from = records.size() > static_cast<size_t>(std::max(days, 0))
                          ? records.size() - static_cast<size_t>(std::max(days, 0))
                          : 0;
  std::vector<int32_t> shown;
  for (size_t i = from; i < records.size(); ++i) {
    const BreadthRecord r = ReadBreadthRecord(records[i]);
    shown.push_back(r.day);
    const int32_t diff = r.first - r.second;
    net.push_back({static_cast<double>(diff)});
    first.push_back({static_cast<double>(r.first)});
    second.push_back({static_cast<double>(r.second)});
    tips->push_back(sysapi::FormatW(L"%d\r\n%s：%d\r\n%s：%d\r\n净值：%d", r.day,
                                    first_name.c_str(), r.first, second_name.c_str(), r.second,
                                    diff));
  }
  header->x_labels = DayAxisLabels(shown);
}

std::wstring FormatConnectFlowAmount(double value) {
  if (!std::isfinite(value))
    return L"-";
  // The unit is chosen by magnitude, so outflows scale like inflows: -250000000 gives "-2.50亿" and
  // 25000 gives "2.50万".
  const double m = std::fabs(value);
  if (m >= 1e8)
    return sysapi::FormatW(L"%.2f亿", value / 1e8);
  if (m >= 1e4)
    return sysapi::FormatW(L"%.2f万", value / 1e4);
  return sysapi::FormatW(L"%.2f", value);
}

bool BuildNorthFund(std::vector<data_wapi_signal::NorthFundHistoryItem> items,
                    LineChartKeyedHeader* header,
                    LineChartLineMap* lines,
                    std::vector<std::wstring>* tips) {
  if (items.empty())
    return false;
  // The items came by value, so sorting changes this copy and not the caller's list.
  std::stable_sort(items.begin(), items.end(),
                   [](const auto& a, const auto& b) { return a.tradeDate < b.tradeDate; });
  header->title = L"时间";
  header->x_labels.clear();
  lines->clear();
  tips->clear();
  LineChartLine& sh = (*lines)[0xFF2C7EFF];
  LineChartLine& sz = (*lines)[0xFFFF8A00];
  LineChartLine& sum = (*lines)[0xFFEA2827];
  const int n = static_cast<int>(items.size());
  for (int i = 0; i < n; ++i) {
    const auto& it = items[static_cast<size_t>(i)];
    const int d = it.tradeDate;
    sh.push_back({it.netValSh / 1e8});
    sz.push_back({it.netValSz / 1e8});
    sum.push_back({it.netValSum / 1e8});
    const std::wstring label = sysapi::FormatW(L"%02d-%02d", d / 100 % 100, d % 100);
    if (i % 9 == 0)
      header->x_labels[i] = label;
    // The last day always gets a label, and the nearest ninth before it is removed to make room.
    // With 20 items, 18 is erased and 19 labelled. Erasing comes first because both can be the
    // same index, as 18 is with 19 items. With nine or fewer items the erased index is 0, so just
    // the last day is labelled.
    if (i == n - 1) {
      header->x_labels.erase((n - 1) / 9 * 9);
      header->x_labels[i] = label;
    }
    tips->push_back(sysapi::FormatW(
        L" %04d-%02d-%02d\r\n 沪股通：%s\r\n 深股通：%s\r\n 北向资金：%s", d / 10000, d / 100 % 100,
        d % 100, FormatConnectFlowAmount(it.netValSh).c_str(),
        FormatConnectFlowAmount(it.netValSz).c_str(),
        FormatConnectFlowAmount(it.netValSum).c_str()));
  }
  return true;
}

bool BuildSouthFund(const std::vector<data_wapi_signal::SnFundSouthTrendItem>& items,
                    LineChartHeader* header,
                    LineChartLineMap* lines,
                    std::vector<std::wstring>* tips) {
  if (items.empty())
    return false;
  // The answer lists the newest first: the newest kSouthSlots, oldest first.
  const size_t n = std::min(items.size(), kSouthSlots);
  std::vector<const data_wapi_signal::SnFundSouthTrendItem*> shown;
  // Counts down from n - 1 to 0 without the unsigned index going below zero inside the body. With
  // 400 items it takes 359 first, the oldest one kept, and 0 last. The pointers refer into the
  // caller's list, which outlives them.
  for (size_t i = n; i-- > 0;)
    shown.push_back(&items[i]);
  header->title = L"时间";
  const std::string& first = shown.front()->tradeDate;
  // The first label is the date of the oldest point shown; if there is no blank, the whole text is
  // used.
  header->x_labels = {sysapi::GbkToWide(first.substr(0, first.find(' '))),
                      L"10:00",
                      L"11:00",
                      L"13:00",
                      L"14:00",
                      L"15:00",
                      L"16:00"};
  lines->clear();
  tips->clear();
  LineChartLine& h = (*lines)[0xFF2C7EFF];
  LineChartLine& z = (*lines)[0xFFFF8A00];
  for (const auto* it : shown) {
    // The lines are scaled down by 100000, while the tips format the unscaled balances.
    h.push_back({it->hBalance / 100000});
    z.push_back({it->zBalance / 100000});
    const size_t blank = it->tradeDate.find(' ');
    const std::wstring time =
        blank == std::string::npos ? L"" : sysapi::GbkToWide(it->tradeDate.substr(blank + 1));
    tips->push_back(sysapi::FormatW(L" %s\r\n 港股通(沪)：%s\r\n 港股通(深)：%s", time.c_str(),
                                    miscutil::FormatAmountWithUnit(it->hBalance).c_str(),
                                    miscutil::FormatAmountWithUnit(it->zBalance).c_str()));
  }
  return true;
}

// The text must match exactly. The 0 for an unknown text is a signal to the caller, not a period:
// passed on to BuildGradeBars it would draw no bars.
int PeriodDays(const std::wstring& text) {
  if (text == L"最近一个月")
    return 20;
  if (text == L"最近三个月")
    return 60;
  if (text == L"最近半年")
    return 120;
  if (text == L"最近一年")
    return 240;
  return 0;
}

}  // namespace trend_analysis
