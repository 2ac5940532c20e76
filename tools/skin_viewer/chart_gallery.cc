/*
 * Fills a page of chart controls with made-up but repeatable market data, so the controls can be
 * viewed without a live source. FillChartGallery runs one filler per chart; a filler looks up its
 * control by a fixed layout name, builds the data in memory and returns false if that control is
 * absent. OpenGalleryTips then feeds synthetic mouse events to three of the charts to bring up
 * their hover state. It reads positions from the controls, so it belongs after the fill and after
 * the window's layout has run. Several charts tell the same story with the same totals, and these
 * are kept equal by hand.
 */
#include "tools/skin_viewer/chart_gallery.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

#include "app/controls/bar_chart_ex_ui.h"
#include "app/controls/bar_chart_ui.h"
#include "app/controls/chart_pie_ui.h"
#include "app/controls/line_chart_ex_ui.h"
#include "app/controls/line_chart_ui.h"
#include "app/controls/line_chart_val_s_ex_ui.h"
#include "app/controls/polygon_label_ui.h"
#include "app/controls/subject_star_panel_ui.h"
#include "app/controls/tree_map_ui.h"
#include "platform/duikit/duilib.h"

namespace skin_viewer {

namespace {

// Colours are ARGB with full alpha. Several fillers also use them as map keys that identify a
// line, so two lines of one chart must not share a colour.
constexpr DWORD kRise = 0xFFEA2827;
constexpr DWORD kFall = 0xFF26DE5B;
constexpr DWORD kFlat = 0xFF666666;
constexpr DWORD kPriceLine = 0xFFE6E8EB;
constexpr DWORD kAverageLine = 0xFFFFC75C;
// FillSeasonality takes one entry per year as that year's map key, so this needs at least five
// entries and the first five must differ.
constexpr DWORD kPalette[] = {0xFFB463FF, 0xFF00C7FF, 0xFFED2FFF, 0xFFFF983A,
                              0xFF2EA742, 0xFF96F1FF, 0xFFFF8581};

// A fixed pseudo-random sequence in [-1, 1).
class Noise {
 public:
  // Equal seeds give equal sequences, which keeps the drawn charts identical from run to run. An
  // extra draw inside a loop shifts every later value of that chart.
  explicit Noise(uint32_t seed) : state_(seed) {}
  double Next() {
    state_ = state_ * 1664525u + 1013904223u;
    // The top 24 bits give 0 to 16777215; dividing by 2^23 maps them to [0, 2), and subtracting 1
    // to [-1, 1). A state of 0x80000000 gives 0.
    return static_cast<double>(state_ >> 8) / (1u << 23) - 1.0;
  }

 private:
  uint32_t state_;
};

// With |sign| a positive number gets a plus: Fixed(5.82, 2, true) is "+5.82", while Fixed(23.6, 1)
// is "23.6". Negative numbers carry their minus either way.
std::wstring Fixed(double v, int decimals, bool sign = false) {
  wchar_t buf[64];
  std::swprintf(buf, 64, sign ? L"%+.*f" : L"%.*f", decimals, v);
  return buf;
}

// Gives null both when no control has the name and when the control is of another class, so the
// fillers need one check for the two cases. |pm| itself must not be null.
template <class T>
T* Find(DuiLib::CPaintManagerUI* pm, const wchar_t* name) {
  return dynamic_cast<T*>(pm->FindControl(name));
}

// The heat colours of a change in percent, opaque.
DWORD HeatColor(double change) {
  // The tests run from high to low and the first match wins, so their order matters. Rises have
  // four steps and falls three: 2.67 gives 0xFFEF3F47, -0.62 gives 0xFF245A36, and exactly -1
  // already falls into the next step, 0xFF33914E.
  if (change >= 3)
    return 0xFFFF383B;
  if (change >= 2)
    return 0xFFEF3F47;
  if (change >= 1)
    return 0xFFA5383D;
  if (change > 0)
    return 0xFF692F34;
  if (change == 0)
    return 0xFF3B3D46;
  if (change > -1)
    return 0xFF245A36;
  if (change > -2)
    return 0xFF33914E;
  return 0xFF31AF55;
}

// Minute |i| of the trading day (0 = 09:30, 120 = 11:30, 121 = 13:01).
std::wstring MinuteText(int i) {
  // The lunch break takes no index: 120 is 570 + 120 = 690 minutes, or 11:30, and 121 is 780 + 1 =
  // 781, or 13:01. The last index, 240, gives 15:00.
  int minutes = i <= 120 ? 9 * 60 + 30 + i : 13 * 60 + (i - 120);
  wchar_t buf[16];
  std::swprintf(buf, 16, L"%02d:%02d", minutes / 60, minutes % 60);
  return buf;
}

bool FillBreadthLine(DuiLib::CPaintManagerUI* pm) {
  auto* chart = Find<CLineChartUI>(pm, L"gallery_line");
  if (!chart)
    return false;
  // The numbers of rising and falling stocks through the day: a broad
  // morning rally that fades after the break and firms into the close.
  Noise noise(20240517);
  // Matches the totals of the other charts: 2148 rising, 1582 falling and 120 flat stocks in
  // FillDistribution and FillRiseFall add up to 3850.
  constexpr int kTotal = 3850;
  std::vector<double> rising, falling;
  double r = 1650;
  for (int i = 0; i < 241; ++i) {
    // The drift turns down at index 70 (10:40) and up again at 150 (13:30). The noise of up to 55
    // a minute is larger than the drift, so the trend shows over many minutes and not from one to
    // the next.
    const double drift = i < 70 ? 16 : (i < 150 ? -9 : 6);
    // |r| stays unrounded between minutes; only the stored copies are rounded. The clamp also
    // keeps the falling count positive: at 3400 it is still 330, give or take 20.
    r = std::clamp(r + drift + noise.Next() * 55, 600.0, 3400.0);
    rising.push_back(std::round(r));
    // The 120 are the flat stocks. With r = 1650 the falling count is 2080, moved by at most 20,
    // so the three groups only roughly add up to the total.
    falling.push_back(std::round(kTotal - 120 - r + noise.Next() * 20));
  }
  // max_element returns the first of equal maxima, so one point per line gets the peak label.
  // |low| is the index where the falling count peaks, not a minimum.
  const auto high = std::max_element(rising.begin(), rising.end()) - rising.begin();
  const auto low = std::max_element(falling.begin(), falling.end()) - falling.begin();
  std::vector<LineChartPoint> up, down;
  std::vector<std::wstring> tips;
  for (int i = 0; i < 241; ++i) {
    LineChartPoint a, b;
    a.value = rising[i];
    b.value = falling[i];
    if (i == high) {
      a.label = L"峰值 " + Fixed(rising[i], 0);
      a.label_color = kRise;
    }
    if (i == low) {
      b.label = L"峰值 " + Fixed(falling[i], 0);
      b.label_color = kFall;
    }
    up.push_back(a);
    down.push_back(b);
    // One tip per minute, in step with the points of both lines.
    tips.push_back(MinuteText(i) + L"\n上涨  " + Fixed(rising[i], 0) + L" 家\n下跌  " +
                   Fixed(falling[i], 0) + L" 家");
  }
  LineChartKeyedHeader header;
  header.title = L"涨跌家数";
  // The keys are point indexes, not times. Index 120 carries both 11:30 and 13:00 because the two
  // sessions join there.
  header.x_labels = {{0, L"09:30"}, {60, L"10:30"}, {120, L"11:30/13:00"}, {240, L"15:00"}};
  chart->ring_colors = {{kRise, 0xFF15181E}, {kFall, 0xFF15181E}};
  chart->SetDataEx(header, {{kRise, up}, {kFall, down}}, tips);
  return true;
}

bool FillSeasonality(DuiLib::CPaintManagerUI* pm) {
  auto* chart = Find<CLineChartExUI>(pm, L"gallery_season");
  if (!chart)
    return false;
  LineChartHeader header;
  for (int m = 1; m <= 12; ++m)
    header.x_labels.push_back(std::to_wstring(m));
  LineChartLineMap lines;
  Noise noise(2019);
  // A shared seasonal shape (strong spring, weak summer, year-end rally)
  // with each year's own noise.
  const double shape[] = {4, 7, 3, -1, -3, -2, 2, -4, -6, 1, 5, 8};
  for (int y = 0; y < 5; ++y) {
    const DWORD color = kPalette[y];
    std::vector<LineChartPoint> points;
    for (int m = 0; m < 12; ++m) {
      LineChartPoint pt;
      // Rounds to one decimal: a shape of 4 with noise 0.25 gives 5.25, stored as 5.3. The noise
      // moves a month by up to 5 either way.
      pt.value = std::round((shape[m] + noise.Next() * 5) * 10) / 10;
      points.push_back(pt);
      // The marker holds its own copy of the values, keyed by the line's colour and the zero-based
      // month, so it must be filled from the same rounded number as the point.
      chart->marker_values[color][m] = pt.value;
    }
    lines[color] = points;
    chart->frame_series[color] = {};
  }
  chart->line_widths[kPalette[4]] = 3;  // The latest year stands out.
  chart->SetData(header, lines, {});
  chart->marker_shown = true;
  // Counted from zero like the months above, so key 5 holds the values of June.
  chart->marker_slot = 5;
  return true;
}

bool FillValuation(DuiLib::CPaintManagerUI* pm) {
  auto* chart = Find<CLineChartValSExUI>(pm, L"gallery_valuation");
  if (!chart)
    return false;
  // Five years of month ends; the earnings turn to a loss for a stretch of
  // the third year, where the bands have no value and run dashed.
  const double multiples[] = {15, 25, 35, 45};
  // Parallel to |multiples|: entry b of both describes one band, and the colour is the key under
  // which the line, its series and its order are stored.
  const DWORD band_colors[] = {0xFF2EA742, 0xFF00C7FF, 0xFFB463FF, 0xFFFF983A};
  std::map<DWORD, int> order = {{kPriceLine, 0}};
  std::map<DWORD, CLineChartValSExUI::SeriesValues> series;
  LineChartLineMap lines;
  LineChartKeyedHeader header;
  Noise noise(1789);
  double price = 98;
  for (int m = 0; m < 60; ++m) {
    // A date as the number yyyymmdd. Day 28 exists in every month; m = 26 gives 20210328.
    const int date = (2019 + m / 12) * 10000 + (m % 12 + 1) * 100 + 28;
    if (m % 12 == 0)
      header.x_labels[m] = std::to_wstring(2019 + m / 12);
    // Months 26 to 32 are the loss, sinking from -0.4 to -0.7. Outside it earnings grow slowly
    // with a small wave; month 0 gives 2.6, which puts the bands at 39, 65, 91 and 117 around a
    // price that starts near 98.
    const double eps =
        m >= 26 && m < 33 ? -0.4 - 0.05 * (m - 26) : 2.6 + 0.06 * m + 0.2 * std::sin(m / 4.0);
    price = std::max(30.0, price + noise.Next() * 7 + (m < 30 ? 0.9 : -0.3));
    LineChartPoint p;
    p.value = std::round(price * 100) / 100;
    lines[kPriceLine].push_back(p);
    // The first number is the band's multiple; the price line has none and stores 0. Line and
    // series must use the same colour key.
    series[kPriceLine][date] = {0, p.value};
    for (int b = 0; b < 4; ++b) {
      LineChartPoint band;
      band.value = std::round(eps * multiples[b] * 100) / 100;
      lines[band_colors[b]].push_back(band);
      series[band_colors[b]][date] = {multiples[b], band.value};
      order[band_colors[b]] = b + 1;
    }
  }
  chart->include_zero = false;
  chart->SetLineWidthMap({{kPriceLine, 2}});
  chart->SetSeriesOrderMap(order);
  chart->SetSeriesMap(series, pm->GetPaintWindow());
  chart->AppendText(L"收盘价");
  chart->SetDataEx(header, lines, {});
  return true;
}

bool FillTreeMap(DuiLib::CPaintManagerUI* pm) {
  auto* map = Find<CTreeMapUI>(pm, L"gallery_treemap");
  if (!map)
    return false;
  struct Stock {
    const wchar_t* name;
    double change;
  };
  struct Block {
    const wchar_t* name;
    std::vector<Stock> stocks;
  };
  const Block kBlocks[] = {
      {L"半导体",
       {{L"中芯国际", 5.82},
        {L"北方华创", 3.41},
        {L"韦尔股份", 2.15},
        {L"兆易创新", 4.36},
        {L"长电科技", 1.12}}},
      {L"新能源",
       {{L"宁德时代", -1.84}, {L"比亚迪", 2.67}, {L"隆基绿能", -3.21}, {L"阳光电源", 0.75}}},
      {L"白酒", {{L"贵州茅台", -0.62}, {L"五粮液", -1.47}, {L"泸州老窖", -2.33}}},
      {L"银行", {{L"招商银行", 0.38}, {L"工商银行", 0.12}, {L"兴业银行", -0.27}}},
      {L"医药", {{L"恒瑞医药", 1.96}, {L"药明康德", -2.88}, {L"迈瑞医疗", 0.54}}},
  };
  std::vector<TreeMapItem> items;
  // One counter serves blocks and stocks, so ids are unique across the whole tree: the first block
  // is 1, its five stocks 2 to 6, the next block 7.
  int id = 1;
  for (const Block& block : kBlocks) {
    TreeMapItem parent;
    parent.name = block.name;
    parent.id = id++;
    for (const Stock& s : block.stocks) {
      TreeMapItem leaf;
      leaf.name = s.name;
      // Hundredths of a percent with the sign kept, so -1.84 becomes -184.
      leaf.value = s.change * 100;
      leaf.label = Fixed(s.change, 2, true).c_str();
      leaf.label += L"%";
      leaf.color = HeatColor(s.change);
      leaf.id = id++;
      // Sums magnitudes, since signed values would cancel out in a mixed block. The first block
      // gets 582 + 341 + 215 + 436 + 112 = 1686.
      parent.value += std::fabs(leaf.value);
      parent.children.push_back(leaf);
    }
    // The block is copied into the list here, so its children and sum must be complete by now.
    items.push_back(parent);
  }
  map->SetItems(items);
  return true;
}

bool FillMoneyFlow(DuiLib::CPaintManagerUI* pm) {
  auto* chart = Find<CBarChartExUI>(pm, L"gallery_moneyflow");
  if (!chart)
    return false;
  struct Flow {
    const wchar_t* name;
    double amount;  // 亿元
  };
  const Flow kFlows[] = {{L"芯片", 23.6}, {L"券商", 15.2}, {L"军工", 9.8},   {L"医药", 4.1},
                         {L"地产", -3.5}, {L"银行", -8.7}, {L"白酒", -12.4}, {L"光伏", -19.9}};
  BarChartExData data;
  for (const Flow& f : kFlows) {
    BarChartExItem item;
    // The bar takes the size without the sign; direction is carried by |up| and the colour, while
    // the text keeps the sign. -3.5 becomes value 3.5, not up, with the text "-3.5". An amount of
    // 0 would count as down.
    item.value = std::fabs(f.amount);
    item.up = f.amount > 0;
    item.color = item.up ? 0xFFA8302E : 0xFF1E8A44;
    item.value_text = Fixed(f.amount, 1);
    item.x_label = f.name;
    item.spare = 2;
    item.tip = std::wstring(f.name) + L" 主力净流入 " + Fixed(f.amount, 1) + L" 亿";
    data.items.push_back(item);
  }
  chart->SetData(data);
  chart->SelectFirstBar();
  return true;
}

bool FillDistribution(DuiLib::CPaintManagerUI* pm) {
  auto* chart = Find<CBarChartUI>(pm, L"gallery_bar");
  if (!chart)
    return false;
  struct Bucket {
    const wchar_t* label;
    const wchar_t* range;
    int32_t count;
    DWORD color;
  };
  // The falling buckets add up to 1582 and the rising ones to 2148, the figures written out in the
  // legend below and in FillRiseFall. A changed count must be carried over there.
  const Bucket kBuckets[] = {
      {L"跌停", L"跌停", 7, kFall},      {L"-7", L"-9% ~ -7%", 45, kFall},
      {L"-5", L"-7% ~ -5%", 130, kFall}, {L"-3", L"-5% ~ -3%", 420, kFall},
      {L"-1", L"-3% ~ 0", 980, kFall},   {L"平", L"平盘", 120, kFlat},
      {L"1", L"0 ~ 3%", 1150, kRise},    {L"3", L"3% ~ 5%", 610, kRise},
      {L"5", L"5% ~ 7%", 240, kRise},    {L"7", L"7% ~ 9%", 80, kRise},
      {L"涨停", L"涨停", 68, kRise},
  };
  BarChartData data;
  data.minimum = 0;
  // Set by hand just above the largest count, 1150; a larger bucket needs a higher maximum.
  data.maximum = 1200;
  for (const Bucket& b : kBuckets) {
    BarChartItem item;
    item.x_label = b.label;
    item.value_text = std::to_wstring(b.count);
    item.value_text_color = b.color;
    item.segments[b.count] = {b.color, b.color};
    item.tip = std::wstring(b.range) + L"：" + std::to_wstring(b.count) + L" 家";
    data.items.push_back(item);
  }
  // The value colours are strings that repeat kRise and kFall without alpha, so they must be
  // changed together with those constants.
  const struct {
    const wchar_t* name;
    const wchar_t* value;
    DWORD color;
    const wchar_t* value_color;
  } kLegend[] = {{L"上涨", L"2148 家", kRise, L"#EA2827"},
                 {L"下跌", L"1582 家", kFall, L"#26DE5B"}};
  for (const auto& l : kLegend) {
    BarChartLegendEntry e;
    e.marker_size = 8;
    e.name = l.name;
    e.value = l.value;
    e.color = l.color;
    e.name_color = L"#8A9099";
    e.value_color = l.value_color;
    data.legend.push_back(e);
  }
  chart->data = data;
  return true;
}

bool FillStars(DuiLib::CPaintManagerUI* pm) {
  auto* chart = Find<CSubjectStarPanelUI>(pm, L"gallery_star");
  if (!chart)
    return false;
  struct Theme {
    const wchar_t* name;
    int time, count, change;
    int64_t amount;
  };
  // OpenGalleryTips finds one of these themes by its exact name, L"华为"; renaming it there or here
  // alone leaves that hover out.
  const Theme kThemes[] = {
      {L"机器人", 18, 18, 512, 31'000'000'000LL},  {L"低空经济", 25, 15, 436, 26'000'000'000LL},
      {L"算力", 36, 12, 328, 28'000'000'000LL},    {L"固态电池", 52, 10, 281, 18'000'000'000LL},
      {L"光刻机", 66, 9, 245, 23'000'000'000LL},   {L"创新药", 78, 7, 166, 15'000'000'000LL},
      {L"数据要素", 93, 6, 121, 12'000'000'000LL}, {L"卫星", 108, 5, 95, 9'000'000'000LL},
      {L"华为", 125, 11, 204, 25'000'000'000LL},   {L"充电桩", 146, 4, 58, 7'000'000'000LL},
      {L"黄金", 163, 2, -42, 11'000'000'000LL},    {L"煤炭", 182, 3, -118, 8'000'000'000LL},
      {L"银行", 200, 6, 12, 22'000'000'000LL},     {L"白酒", 216, 2, -236, 21'000'000'000LL},
      {L"地产", 233, 1, -321, 14'000'000'000LL},   {L"游戏", 248, 1, 0, 6'000'000'000LL},
  };
  std::vector<StarItem> items;
  int id = 3001;
  for (const Theme& t : kThemes) {
    StarItem item;
    item.id = std::to_wstring(id++);
    item.name = t.name;
    item.time = t.time;
    item.count = t.count;
    item.change = t.change;
    item.amount = t.amount;
    items.push_back(item);
  }
  chart->SetItems(items);
  return true;
}

bool FillPie(DuiLib::CPaintManagerUI* pm) {
  auto* pie = Find<CChartPieUI>(pm, L"gallery_pie");
  if (!pie)
    return false;
  const struct {
    const wchar_t* name;
    double share;
    DWORD color;
  } kSlices[] = {{L"机构投资者", 42.6, 0xFF2985FF},
                 {L"个人投资者", 31.5, 0xFFB463FF},
                 {L"北向资金", 18.3, 0xFFFF983A},
                 {L"其他", 7.6, 0xFF2EA742}};
  auto* legend = Find<DuiLib::CContainerUI>(pm, L"gallery_pie_legend");
  for (const auto& s : kSlices) {
    pie->AddItem(s.name, s.share, s.color);
    // The legend is optional: without its container the pie still gets its slices and counts as
    // filled.
    if (!legend)
      continue;
    auto* row = new DuiLib::CLabelUI;
    row->SetFixedHeight(18);
    // The text below uses {c} colour tags, which the label shows as plain characters unless this
    // is on.
    row->SetShowHtml(true);
    wchar_t text[128];
    // The mask drops the alpha byte so that %06X prints six digits: 0xFF2985FF becomes 2985FF.
    // Unmasked it would print eight.
    std::swprintf(text, 128, L"{c #%06X}■{/c} %ls  {c #E6E8EB}%.1f%%{/c}",
                  static_cast<unsigned>(s.color & 0xFFFFFF), s.name, s.share);
    row->SetText(text);
    row->SetTextColor(0xFF8A9099);
    // The container takes over the row and deletes it with its other children. A second fill would
    // add the rows again.
    legend->Add(row);
  }
  return true;
}

bool FillRiseFall(DuiLib::CPaintManagerUI* pm) {
  auto* updown = Find<CPolygonMultiLabelUI>(pm, L"gallery_updown");
  auto* limit = Find<CPolygonMultiLabelUI>(pm, L"gallery_limit");
  // Fails only if both controls are absent; with one of them present, that one is filled and the
  // chart counts.
  if (!updown && !limit)
    return false;
  HFONT font = pm->GetFont(4);
  if (updown) {
    // The polygons and both text lists go by position, so entry i of each belongs to the same
    // group. The numbers are those of FillDistribution.
    updown->SetPolygons({{2148, kRise}, {120, kFlat}, {1582, 0xFF61C869}}, false);
    updown->inner_texts = {
        {L"2148", 0xFFFFFFFF, font}, {L"120", 0xFFFFFFFF, font}, {L"1582", 0xFFFFFFFF, font}};
    updown->upper_texts = {
        {L"上涨", kRise, font}, {L"平", 0xFF8A9099, font}, {L"下跌", 0xFF61C869, font}};
    updown->upper_text_offset = 24;
  }
  if (limit) {
    // 68 and 7 are the limit-up and limit-down buckets of FillDistribution.
    limit->SetPolygons({{68, kRise}, {21, 0xFFFF983A}, {7, 0xFF61C869}}, false);
    limit->inner_texts = {
        {L"涨停 68", 0xFFFFFFFF, font}, {L"炸板 21", 0xFFFFFFFF, font}, {L"7", 0xFFFFFFFF, font}};
  }
  return true;
}

// Sends a double click and a move to |control| at the fractions |fx|, |fy|
// of its rectangle.
void DoubleClickAndHover(DuiLib::CControlUI* control, double fx, double fy) {
  // The control must already have its place. A rectangle from 100 to 600 with fx = 0.62 gives x =
  // 410; the casts drop any fraction.
  const RECT& rc = control->GetPos();
  DuiLib::TEventUI e;
  e.pSender = control;
  e.ptMouse = POINT{static_cast<LONG>(rc.left + (rc.right - rc.left) * fx),
                    static_cast<LONG>(rc.top + (rc.bottom - rc.top) * fy)};
  e.Type = DuiLib::UIEVENT_DBLCLICK;
  // Goes straight to the control, past the window's own hit test, so the real mouse position plays
  // no part. The move comes second and reuses the same point.
  control->Event(e);
  e.Type = DuiLib::UIEVENT_MOUSEMOVE;
  control->Event(e);
}

}  // namespace

// Returns how many charts were filled, 0 to 9, and 0 for a null |pm|. A filler that fails does not
// stop the ones after it, so a layout may hold just some of the charts.
int FillChartGallery(DuiLib::CPaintManagerUI* pm) {
  if (!pm)
    return 0;
  int filled = 0;
  for (bool (*fill)(DuiLib::CPaintManagerUI*) :
       {&FillBreadthLine, &FillSeasonality, &FillValuation, &FillTreeMap, &FillMoneyFlow,
        &FillDistribution, &FillStars, &FillPie, &FillRiseFall}) {
    if (fill(pm))
      ++filled;
  }
  return filled;
}

// Charts absent from the layout are skipped. |pm| must not be null here.
void OpenGalleryTips(DuiLib::CPaintManagerUI* pm) {
  if (auto* line = Find<CLineChartUI>(pm, L"gallery_line"))
    DoubleClickAndHover(line, 0.62, 0.45);
  if (auto* bar = Find<CBarChartUI>(pm, L"gallery_bar"))
    DoubleClickAndHover(bar, 0.62, 0.35);
  // The hovered theme is drawn opaque and larger, on top.
  if (auto* star = Find<CSubjectStarPanelUI>(pm, L"gallery_star")) {
    for (const StarItem& item : star->items) {
      if (item.name != L"华为")
        continue;
      DuiLib::TEventUI e;
      e.pSender = star;
      e.Type = DuiLib::UIEVENT_MOUSEMOVE;
      // FillStars leaves x and y unset, so this point is only meaningful once the panel has placed
      // its stars.
      e.ptMouse = POINT{item.x, item.y};
      star->Event(e);
      break;
    }
  }
}

}  // namespace skin_viewer
