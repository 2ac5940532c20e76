// The detail pages' shared valuation page: the two web-API requests, their
// answers, the chart in either mode and the labels above it.
#include "app/panels/detail/valuation_view.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <utility>

#include "app/controls/button_variants_ui.h"
#include "app/controls/line_chart_val_s_ex_ui.h"
#include "app/panels/detail/detail_services.h"
#include "base/number_format.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace single_detail {

// Splits the yyyymmdd number by division and remainder: 20240615 gives 2024, 6 and 15, and five
// years back makes 20190615. The result is used as a lower bound on map keys, so it need not be a
// day the data holds.
int YearsAgoDate(int today, int years) {
  int y = today / 10000 - years;
  int m = today / 100 % 100;
  int d = today % 100;
  // 29 February of a year that has none becomes the 28th.
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // The leap test is on the year after the subtraction: 20240229 less 3 years lands in 2021, so
  // the result is 20210228, while a target year such as 2020 would keep the 29th.
  if (m == 2 && d == 29 && !leap)
    d = 28;
  return y * 10000 + m * 100 + d;
}

// Copies one day of the channel file without scaling; the figures stay integers times 10^4 until
// they are drawn. The two memcpy calls take their size from the destination, so the item's arrays
// must have the same element type and the same [3][5] order of period and line.
ValuationChannelRecord ChannelRecordOf(const ZbGztdItem& item) {
  ValuationChannelRecord r;
  r.date = item.date;
  // The file keeps the close price in the word after the date; the web
  // API's reader carries it through unread.
  r.close = item.unused;
  std::memcpy(r.lines, item.lines, sizeof(r.lines));
  std::memcpy(r.multiples, item.seconds, sizeof(r.multiples));
  return r;
}

PeBandRecord PeBandRecordOf(const ZbGzfwItem& item) {
  PeBandRecord r;
  r.date = item.date;
  r.pe = item.current;
  std::memcpy(r.bands, item.ranges, sizeof(r.bands));
  // The last 12 bytes, kept as received by the web API's reader: the
  // percentiles of the three periods, little-endian int32.
  for (int k = 0; k < 3; ++k) {
    // Period k starts at byte 4 * k. Building the number from bytes avoids an unaligned read, and
    // widening to uint32_t before the shift keeps a top byte of 0x80 or more out of the sign bit
    // of an int. Bytes 37 00 00 00 (hex) give 55.
    const uint8_t* b = item.reserved + 4 * k;
    r.percentiles[k] =
        static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                             static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
  }
  return r;
}

// The result indexes the first dimension of the record arrays. A value other than 5 or 10 falls
// back to the three-year slot, so the index stays within 0 to 2.
int ValuationPeriodIndex(int years) {
  return years == 10 ? 2 : years == 5 ? 1 : 0;
}

}  // namespace single_detail

namespace detail_views {

namespace {

constexpr const wchar_t* kNegativePe = L"市盈率PE(TTM)为负数，本估值法不适用";
constexpr double kScale = 10000.0;
constexpr double kNoPercentile = 7654321;
// In the order of the tips array in Init: the channel's layout first, then the P/E position's.
constexpr const wchar_t* kTipLayouts[] = {
    L"panel_layout\\market_hushenpanel\\market_hushen_juece_panel\\gztd_tip_frame.xml",
    L"panel_layout\\market_hushenpanel\\market_hushen_juece_panel\\gzfw_tip_frame.xml"};
// Parallel to channel_periods and pe_periods in ValuationNames; OnOption uses one index for the
// option's name and its years.
constexpr int kYears[] = {3, 5, 10};

std::wstring AxisDate(int date) {
  return sysapi::FormatW(L"%04d-%02d-%02d", date / 10000, date / 100 % 100, date % 100);
}

// Copies the part of a date-keyed map from |start| on. The start day itself is kept, and when it
// has no record the copy begins at the next day that has one.
template <class Map>
Map FromDate(const Map& all, int start) {
  return Map(all.lower_bound(start), all.end());
}

}  // namespace

ValuationView::ValuationView(const ValuationNames& names, ControlFinder find)
    : names_(names), find_(std::move(find)) {}

// The cast is unchecked, so a layout must use the name linechart_gzkj for a control of this class.
// Callers test for nullptr because a page may lack the chart.
CLineChartValSExUI* ValuationView::Chart() const {
  DuiLib::CControlUI* c = find_(L"linechart_gzkj");
  return c ? static_cast<CLineChartValSExUI*>(c) : nullptr;
}

// The tab's pages as this class uses them: 0 the chart, 1 while a request is out, 2 when there is
// nothing to show.
void ValuationView::SelectPage(int page) {
  if (auto* tab = static_cast<DuiLib::CTabLayoutUI*>(find_(L"gzkj_tab")))
    tab->SelectItem(page);
}

// Meant to run once per layout: a second call would add another chart delegate and append a second
// suffix to the group names. It requests nothing; the first data comes with RequestChannel,
// RequestPeBand or a mode option.
void ValuationView::Init(int today, const void* group_owner, bool hook_chart) {
  channel_years_ = pe_years_ = 3;
  channel_start_ = pe_start_ = single_detail::YearsAgoDate(today, 3);
  CLineChartValSExUI* chart = hook_chart ? Chart() : nullptr;
  if (chart)
    chart->OnNotify += DuiLib::MakeDelegate(this, &ValuationView::OnChartNotify);
  const wchar_t* tips[] = {names_.channel_tip, names_.pe_tip};
  for (int k = 0; k < 2; ++k) {
    // A tip name may be null, the control may be missing, or it may be of another class; the
    // dynamic_cast leaves such a control untouched.
    if (DuiLib::CControlUI* c = tips[k] ? find_(tips[k]) : nullptr) {
      if (auto* b = dynamic_cast<DuiLib::CButtonTipExUI*>(c))
        b->tip_layout = kTipLayouts[k];
    }
  }
  // Three independent radio groups: the mode, the channel's period and the P/E period. The first
  // option of a group supplies the base name, so a group whose first option is missing is left as
  // the layout has it.
  const std::vector<const wchar_t*> groups[] = {
      {names_.channel_option, names_.pe_option},
      {names_.channel_periods[0], names_.channel_periods[1], names_.channel_periods[2]},
      {names_.pe_periods[0], names_.pe_periods[1], names_.pe_periods[2]}};
  for (const auto& group : groups) {
    auto* first = group[0] ? static_cast<DuiLib::COptionUI*>(find_(group[0])) : nullptr;
    if (!first)
      continue;
    // Built once before the loop, because the loop renames |first| too; reading its group again
    // there would add the suffix twice. The owner's address makes the name differ between two live
    // pages.
    const std::wstring name =
        sysapi::FormatW(L"%s_%llX", first->GetGroup(),
                        static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(group_owner)));
    for (const wchar_t* option : group) {
      if (auto* o = option ? static_cast<DuiLib::COptionUI*>(find_(option)) : nullptr)
        o->SetGroup(name.c_str());
    }
  }
}

// Stores the security without clearing or requesting anything; the next request reads it through
// SecurityId.
void ValuationView::SetSecurity(int market, const std::wstring& code) {
  market_ = market;
  code_ = code;
}

int ValuationView::SecurityId() const {
  return data_center::SecurityIdFromMarketCode(sysapi::WideToGbk(code_), market_);
}

bool ValuationView::OnOption(const std::wstring& name, int today) {
  if (name == names_.channel_option || name == names_.pe_option) {
    // The mode is set before the request goes out, since the answer handlers compare it to decide
    // whether their data is the one on show.
    channel_mode_ = name == names_.channel_option;
    if (CLineChartValSExUI* chart = Chart())
      chart->HideTipWnd();
    const std::pair<const wchar_t*, bool> rows[] = {{names_.channel_period_row, channel_mode_},
                                                    {names_.pe_period_row, !channel_mode_},
                                                    {names_.channel_title, channel_mode_},
                                                    {names_.pe_title, !channel_mode_}};
    for (const auto& [row, shown] : rows) {
      if (DuiLib::CControlUI* c = row ? find_(row) : nullptr)
        c->SetVisible(shown);
    }
    // Switching back to a mode fetches its file again rather than drawing the map that may still
    // be there from before.
    if (channel_mode_)
      RequestChannel();
    else
      RequestPeBand();
    return true;
  }
  // A period needs no new request: a day's record carries the figures of the three periods, so
  // only the start date and the array index change. The choice is stored for the mode the option
  // belongs to, while DrawChart draws the mode that is on.
  for (int k = 0; k < 3; ++k) {
    if (name == names_.channel_periods[k]) {
      channel_years_ = kYears[k];
      channel_start_ = single_detail::YearsAgoDate(today, kYears[k]);
    } else if (name == names_.pe_periods[k]) {
      pe_years_ = kYears[k];
      pe_start_ = single_detail::YearsAgoDate(today, kYears[k]);
    } else {
      continue;
    }
    // DrawChart comes first because it refills the filtered map from the new start date, and
    // UpdateLabels reads that map.
    DrawChart();
    UpdateLabels();
    return true;
  }
  return false;
}

// Replacing the stored id is what retires an earlier request: if the user changes security twice
// quickly, the first answer still arrives but no longer matches and is dropped. Emptying the maps
// keeps a period option pressed meanwhile from drawing the previous data.
void ValuationView::RequestChannel() {
  channel_map_.clear();
  channel_filtered_.clear();
  SelectPage(1);
  channel_request_id_ = single_detail::SingleStockServices().RequestValuationFile(
      single_detail::ISingleStockServices::ValuationFile::kChannel, SecurityId());
}

void ValuationView::RequestPeBand() {
  pe_map_.clear();
  pe_filtered_.clear();
  SelectPage(1);
  pe_request_id_ = single_detail::SingleStockServices().RequestValuationFile(
      single_detail::ISingleStockServices::ValuationFile::kPeBand, SecurityId());
}

bool ValuationView::OnChannelAnswer(int ok, const data_wapi_signal::GetZbDataGztdRsp& rsp) {
  if (rsp.request.requestId != channel_request_id_)
    return false;
  // A success with no items counts as no data, the same as a failure.
  const bool any = ok && !rsp.items.empty();
  if (any && !channel_mode_)
    return false;
  channel_map_.clear();
  channel_filtered_.clear();
  if (any) {
    for (const auto& [date, item] : rsp.items)
      channel_map_[date] = single_detail::ChannelRecordOf(item);
  }
  if (channel_mode_)
    ShowAnswer(any);
  return true;
}

bool ValuationView::OnPeBandAnswer(int ok, const data_wapi_signal::GetDataGzfwRsp& rsp) {
  if (rsp.request.requestId != pe_request_id_)
    return false;
  const bool any = ok && !rsp.items.empty();
  if (any && channel_mode_)
    return false;
  pe_map_.clear();
  pe_filtered_.clear();
  if (any) {
    for (const auto& [date, item] : rsp.items)
      pe_map_[date] = single_detail::PeBandRecordOf(item);
  }
  if (!channel_mode_)
    ShowAnswer(any);
  return true;
}

// Shared end of both answer handlers, called only for the mode on show. With data, DrawChart has
// to run before UpdateLabels because it builds the filtered map.
void ValuationView::ShowAnswer(bool any) {
  if (!any) {
    // The figures above the chart belong to the data that is gone (another
    // security's, perhaps): the row goes with it.
    const wchar_t* title = channel_mode_ ? names_.channel_title : names_.pe_title;
    if (DuiLib::CControlUI* row = title ? find_(title) : nullptr)
      row->SetVisible(false);
    SelectPage(2);
    return;
  }
  SelectPage(0);
  DrawChart();
  UpdateLabels();
}

// Rebuilds the filtered map of the current mode and hands the chart a complete new set of series.
// Lines, tips, styles and order are all keyed by colour from kValuationColours: 0 the price, 1 to
// 5 the channel, 6 the P/E, 7 to 9 its bands. Each line gets one point per day, so a slot number
// is also the day's position in the filtered map.
void ValuationView::DrawChart() {
  CLineChartValSExUI* chart = Chart();
  if (!chart)
    return;
  const std::array<DWORD, 10>& colours = kValuationColours;
  LineChartKeyedHeader header;
  header.title = L"时间";
  LineChartLineMap lines;
  std::map<DWORD, CLineChartValSExUI::SeriesValues> tips;
  std::map<DWORD, int> styles, order;
  // Labels only the first, middle and last slots: 5 days label slots 0, 2 and 4. The date check
  // leaves out values too small to be a yyyymmdd date.
  auto axis_label = [&header](int i, int n, int date) {
    if ((i == 0 || i + 1 == n || i == n / 2) && date > 10000000)
      header.x_labels[i] = AxisDate(date);
  };
  if (channel_mode_) {
    chart->positive_maximum = true;
    chart->positive_minimum = true;
    chart->SetCaption(L"股价");
    channel_filtered_ = FromDate(channel_map_, channel_start_);
    if (channel_filtered_.empty()) {
      drawing_ = ValuationDrawing{};
      return;
    }
    const int p = single_detail::ValuationPeriodIndex(channel_years_);
    const int n = static_cast<int>(channel_filtered_.size());
    int i = 0;
    for (const auto& [date, r] : channel_filtered_) {
      LineChartPoint price;
      price.value = r.close / kScale;
      lines[colours[0]].push_back(price);
      // A tip entry is a pair of multiple and price. The price line has no multiple and carries 0;
      // a channel line with multiple 250000 and price 128640 carries 25.0 and 12.864.
      tips[colours[0]][date] = {0, r.close / kScale};
      for (int k = 0; k < 5; ++k) {
        LineChartPoint line;
        line.value = r.lines[p][k] / kScale;
        lines[colours[1 + k]].push_back(line);
        tips[colours[1 + k]][date] = {r.multiples[p][k] / kScale, r.lines[p][k] / kScale};
      }
      axis_label(i, n, date);
      ++i;
    }
    styles[colours[0]] = 3;
    order[colours[0]] = 0;
    for (int k = 1; k <= 5; ++k) {
      styles[colours[k]] = 1;
      order[colours[k]] = k;
    }
  } else {
    chart->positive_maximum = false;
    chart->positive_minimum = false;
    chart->SetCaption(L"市盈率");
    pe_filtered_ = FromDate(pe_map_, pe_start_);
    if (pe_filtered_.empty()) {
      drawing_ = ValuationDrawing{};
      return;
    }
    const int p = single_detail::ValuationPeriodIndex(pe_years_);
    // The bands are drawn as level lines across the whole period, taken from the newest day alone;
    // the bands of earlier days are not used.
    const single_detail::PeBandRecord& newest = pe_filtered_.rbegin()->second;
    const double bands[3] = {newest.bands[p][0] / kScale, newest.bands[p][1] / kScale,
                             newest.bands[p][2] / kScale};
    const int n = static_cast<int>(pe_filtered_.size());
    int not_positive = 0, i = 0;
    std::vector<LineChartPoint> pe_line, band_lines[3];
    for (const auto& [date, r] : pe_filtered_) {
      LineChartPoint pe;
      pe.value = r.pe / kScale;
      pe_line.push_back(pe);
      tips[colours[6]][date] = {0, r.pe / kScale};
      for (int k = 0; k < 3; ++k) {
        LineChartPoint band;
        band.value = bands[k];
        band_lines[k].push_back(band);
      }
      // Counts the days without a positive P/E. The count decides below whether the bands are
      // drawn at all.
      not_positive += r.pe <= 0;
      axis_label(i, n, date);
      ++i;
    }
    // With at least one positive day, losses are raised to 0 so that the line stays on or above
    // the axis. When no day is positive, the P/E line keeps its own values and the bands are left
    // out. The tips were filled earlier and keep the true figure.
    if (not_positive != n) {
      for (LineChartPoint& pt : pe_line)
        pt.value = std::max(pt.value, 0.0);
      int drawn = 0;
      for (int k = 0; k < 3; ++k) {
        if (!(bands[k] > 0))
          continue;
        lines[colours[7 + k]] = band_lines[k];
        styles[colours[7 + k]] = 1;
        // The order number grows only for bands that are drawn, so it has no gaps: if the high
        // band is not positive, the middle gets 1 and the low 2.
        order[colours[7 + k]] = ++drawn;
      }
    }
    lines[colours[6]] = pe_line;
    styles[colours[6]] = 3;
    order[colours[6]] = 0;
  }
  // Taken after the clamping and the dropping of bands, so drawing() reports the values the chart
  // receives.
  drawing_ = ValuationDrawing{header.x_labels, {}, order};
  for (const auto& [colour, points] : lines) {
    std::vector<double>& values = drawing_.lines[colour];
    for (const LineChartPoint& pt : points)
      values.push_back(pt.value);
  }
  chart->SetSeriesMap(tips, owner_window_);
  chart->SetDataEx(header, lines, {});
  chart->SetLineWidthMap(styles);
  chart->SetSeriesOrderMap(order);
}

// Sets the row's width to the sum of its visible children, each the larger of its estimated and
// fixed width plus side padding. Call it once the texts and visibilities are final, since both
// enter the sum. A sum of 200 at a scale of 150 percent gives 300.
void ValuationView::FitTitle(const wchar_t* name) {
  auto* title = name ? static_cast<DuiLib::CContainerUI*>(find_(name)) : nullptr;
  if (!title)
    return;
  int width = 0;
  for (int k = 0; k < title->GetCount(); ++k) {
    DuiLib::CControlUI* c = title->GetItemAt(k);
    if (!c->IsOwnVisible())
      continue;
    const SIZE sz = c->EstimateSize(SIZE{9999, 20});
    const RECT pad = c->GetPadding();
    width += std::max<LONG>(sz.cx, c->GetFixedWidth()) + pad.left + pad.right;
  }
  DuiLib::CPaintManagerUI* pm = title->GetManager();
  const int scale = pm ? pm->GetScale() : 100;
  title->SetFixedWidth(width * scale / 100);
}

void ValuationView::ShowPercentileSentence(const single_detail::PeBandRecord& r) {
  DuiLib::CControlUI* start = find_(L"lbl_gzfw_msg_start");
  DuiLib::CControlUI* year = find_(L"lbl_gzfw_year");
  DuiLib::CControlUI* value = find_(L"lbl_gzfw_value");
  DuiLib::CControlUI* end = find_(L"lbl_gzfw_msg_end");
  // The four labels form one sentence, so a page lacking one of them gets no text change at all.
  if (!start || !year || !value || !end)
    return;
  // A day of loss has no meaningful percentile. The first label then carries the whole message and
  // the other three are hidden; the positive branch has to show them again, because the cross-hair
  // can move from one kind of day to the other.
  if (r.pe <= 0) {
    start->SetText(kNegativePe);
    year->SetVisible(false);
    value->SetVisible(false);
    end->SetVisible(false);
    return;
  }
  year->SetVisible(true);
  value->SetVisible(true);
  end->SetVisible(true);
  year->SetText(pe_years_ == 10 ? L"十年" : pe_years_ == 5 ? L"五年" : L"三年");
  start->SetText(L"高于近");
  // Uses the same period as the year label. The stored number is already a percentage and is not
  // divided by kScale: 55 shows as 55.00%.
  const int percentile = r.percentiles[single_detail::ValuationPeriodIndex(pe_years_)];
  if (percentile != kNoPercentile)
    value->SetText(sysapi::FormatW(L"%.2lf%%", static_cast<double>(percentile)).c_str());
  end->SetText(L"的时间");
}

void ValuationView::UpdateLabels() {
  if (channel_mode_) {
    if (channel_filtered_.empty())
      return;
    const int p = single_detail::ValuationPeriodIndex(channel_years_);
    // Walks back from the newest day and takes, for each of the five lines, the most recent
    // positive multiple. If the newest day has 0 for one line and the day before has 251234, that
    // label shows 25.12x while the others keep the newest figures.
    int found[5] = {0, 0, 0, 0, 0};
    int left = 5;
    for (auto it = channel_filtered_.rbegin(); it != channel_filtered_.rend() && left > 0; ++it) {
      for (int k = 0; k < 5; ++k) {
        if (found[k] <= 0 && it->second.multiples[p][k] > 0) {
          found[k] = it->second.multiples[p][k];
          --left;
        }
      }
    }
    DuiLib::CControlUI* title = names_.channel_title ? find_(names_.channel_title) : nullptr;
    if (!title)
      return;
    // One line without a positive multiple in the whole period hides the row, as the five figures
    // are shown together or not at all. A longer period may find the missing one, so the row is
    // shown again below.
    if (left > 0) {
      title->SetVisible(false);
      return;
    }
    title->SetVisible(true);
    const wchar_t* labels[5] = {L"lbl_max", L"lbl_three", L"lbl_two", L"lbl_one", L"lbl_min"};
    for (int k = 0; k < 5; ++k) {
      if (DuiLib::CControlUI* l = find_(labels[k]))
        l->SetText(sysapi::FormatW(L"%.2lfx", miscutil::Round2(found[k] / kScale)).c_str());
    }
    FitTitle(names_.channel_title);
    return;
  }
  if (pe_filtered_.empty())
    return;
  const bool any_positive = std::any_of(pe_filtered_.begin(), pe_filtered_.end(),
                                        [](const auto& e) { return e.second.pe > 0; });
  DuiLib::CControlUI* title = names_.pe_title ? find_(names_.pe_title) : nullptr;
  // Undoes the hiding done by ShowAnswer for an earlier empty answer.
  if (title && any_positive)
    title->SetVisible(true);
  if (any_positive) {
    const single_detail::PeBandRecord& newest = pe_filtered_.rbegin()->second;
    ShowPercentileSentence(newest);
    const int p = single_detail::ValuationPeriodIndex(pe_years_);
    const wchar_t* labels[3] = {L"lbl_height", L"lbl_middle", L"lbl_low"};
    for (int k = 0; k < 3; ++k) {
      if (DuiLib::CControlUI* l = find_(labels[k]))
        l->SetText(sysapi::FormatW(L"%.2lf", newest.bands[p][k] / kScale).c_str());
    }
  }
  FitTitle(names_.pe_title);
}

bool ValuationView::OnChartNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg)
    return false;
  if (msg->sType != L"mousemove_when_drawcross" || msg->lParam == 0 || channel_mode_)
    return true;
  // wParam is the slot under the cross, which counts days of pe_filtered_ in date order as
  // DrawChart pushed them. The range check matters because the map may have been emptied by a new
  // request while the chart still shows the old lines.
  const int64_t k = static_cast<int64_t>(msg->wParam);
  const int n = static_cast<int>(pe_filtered_.size());
  if (k == INT_MAX || k < 0 || k >= n)
    return true;
  // Without a positive day in the period UpdateLabels writes no sentence, and moving the cross
  // must not bring one up.
  if (std::none_of(pe_filtered_.begin(), pe_filtered_.end(),
                   [](const auto& e) { return e.second.pe > 0; }))
    return true;
  auto it = pe_filtered_.begin();
  std::advance(it, k);
  ShowPercentileSentence(it->second);
  return true;
}

}  // namespace detail_views
