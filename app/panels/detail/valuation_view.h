// The valuation page the detail pages share: the valuation channel (the
// daily price with the prices at five P/E multiples) or the P/E position
// (the daily P/E (TTM) with the period's high, middle and low bands and the
// share of the period's days on which the P/E was lower), over the last
// three, five or ten years, from the web API's two valuation files.
//
// A page owns one ValuationView, names its controls in ValuationNames and
// hands in its control lookup; a control the page lacks is skipped.
//
// UI thread only. The view must outlive nothing it hooks: it hooks the
// chart's notify in Init, so it lives as long as the page's layout.
#ifndef APP_PANELS_DETAIL_VALUATION_VIEW_H_
#define APP_PANELS_DETAIL_VALUATION_VIEW_H_

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/panels/detail/money_flow_view.h"
#include "app/webapi/data_wapi_records.h"
#include "app/webapi/file_records.h"
#include "platform/winc/winc.h"

class CLineChartValSExUI;

namespace single_detail {

// The valuation day records, values scaled by 10^4 (percentiles: whole
// percentages); the periods in the order 3, 5, 10 years.
struct ValuationChannelRecord {
  int32_t date = 0;
  int32_t close = 0;
  int32_t lines[3][5] = {};      // the five channel lines, highest multiple first
  int32_t multiples[3][5] = {};  // their P/E multiples
};
struct PeBandRecord {
  int32_t date = 0;
  int32_t pe = 0;            // P/E (TTM)
  int32_t bands[3][3] = {};  // high, middle, low
  int32_t percentiles[3] = {};
};
// The records as the two valuation files hold them.
ValuationChannelRecord ChannelRecordOf(const ZbGztdItem& item);
PeBandRecord PeBandRecordOf(const ZbGzfwItem& item);
// The date |years| years before |today| (yyyymmdd); 29 February becomes the
// 28th in a year without it.
int YearsAgoDate(int today, int years);
// 0, 1, 2 for a period of 3, 5, 10 years.
int ValuationPeriodIndex(int years);

}  // namespace single_detail

namespace detail_views {

// The layout names of one page's valuation controls that differ between the
// pages. The chart "linechart_gzkj", its pages "gzkj_tab" and the labels
// "lbl_*" have the same names on every page.
struct ValuationNames {
  const wchar_t* channel_option;  // mode options
  const wchar_t* pe_option;
  const wchar_t* channel_periods[3];  // 3, 5, 10 years
  const wchar_t* pe_periods[3];
  const wchar_t* channel_title;  // the title rows of the two modes
  const wchar_t* pe_title;
  const wchar_t* channel_tip;  // the tip buttons
  const wchar_t* pe_tip;
  const wchar_t* channel_period_row;  // the period rows shown by mode; nullptr: none
  const wchar_t* pe_period_row;
};

// The price line and the five channel lines, then the P/E line and its
// high, middle and low bands.
inline constexpr std::array<DWORD, 10> kValuationColours = {
    0xFFEF3E46, 0xFFC80AE4, 0xFFFFA5DC, 0xFFF4A114, 0xFF3E7BEC,
    0xFF04B586, 0xFF00A1E9, 0xFFF42B2B, 0xFFFAA514, 0xFF04B888};

// What the last drawing gave the chart: the x labels by slot, the lines by
// colour and their drawing order.
struct ValuationDrawing {
  std::map<int, std::wstring> x_labels;
  std::map<DWORD, std::vector<double>> lines;
  std::map<DWORD, int> order;
};

class ValuationView {
 public:
  ValuationView(const ValuationNames& names, ControlFinder find);
  ValuationView(const ValuationView&) = delete;
  ValuationView& operator=(const ValuationView&) = delete;

  // Once the layout is built: both periods 3 years before |today|, the
  // chart's notify hooked (unless the page hooks it to its own handler of
  // the cross-hair, which calls OnChartNotify), the tip layouts set and the
  // option groups named with |group_owner| ("%s_%X") so two pages in a
  // window keep their own.
  void Init(int today, const void* group_owner, bool hook_chart = true);
  // The security the requests are for.
  void SetSecurity(int market, const std::wstring& code);

  // The mode and period options; false when |name| is none of them. A mode
  // option sends that mode's request; a period option redraws.
  bool OnOption(const std::wstring& name, int today);
  // Clears that request's data, shows the loading page and asks the web API.
  void RequestChannel();
  void RequestPeBand();
  // The answers, taken only with the request's own id. A non-empty success
  // of the shown mode stores and draws it (page 0); one of the other mode is
  // ignored; a failed or empty one clears its own data and shows the page
  // of no data (and hides that mode's figures row) when its mode is shown.
  // True when the answer was taken.
  bool OnChannelAnswer(int ok, const data_wapi_signal::GetZbDataGztdRsp& rsp);
  bool OnPeBandAnswer(int ok, const data_wapi_signal::GetDataGzfwRsp& rsp);
  // Redraw the chart and the labels from the stored maps.
  void DrawChart();
  void UpdateLabels();
  // "mousemove_when_drawcross" over the chart in P/E mode: the sentence for
  // the day under the cross. False only without a notification.
  bool OnChartNotify(void* param);

  // The window the chart's tips belong to.
  void set_owner_window(HWND owner) { owner_window_ = owner; }
  CLineChartValSExUI* Chart() const;
  const ValuationDrawing& drawing() const { return drawing_; }
  bool channel_mode() const { return channel_mode_; }
  int64_t channel_request_id() const { return channel_request_id_; }
  int64_t pe_request_id() const { return pe_request_id_; }
  int channel_start_date() const { return channel_start_; }
  int pe_start_date() const { return pe_start_; }
  size_t channel_size() const { return channel_map_.size(); }
  size_t pe_size() const { return pe_map_.size(); }
  size_t channel_filtered_size() const { return channel_filtered_.size(); }
  size_t pe_filtered_size() const { return pe_filtered_.size(); }

 private:
  void SelectPage(int page);
  void ShowAnswer(bool any);
  void FitTitle(const wchar_t* name);
  void ShowPercentileSentence(const single_detail::PeBandRecord& r);
  int SecurityId() const;

  ValuationNames names_;
  ControlFinder find_;
  HWND owner_window_ = nullptr;
  int market_ = 0;
  std::wstring code_;
  bool channel_mode_ = true;
  int channel_years_ = 3, pe_years_ = 3;
  int channel_start_ = 0, pe_start_ = 0;
  int64_t channel_request_id_ = 0, pe_request_id_ = 0;
  std::map<int, single_detail::ValuationChannelRecord> channel_map_, channel_filtered_;
  std::map<int, single_detail::PeBandRecord> pe_map_, pe_filtered_;
  ValuationDrawing drawing_;
};

}  // namespace detail_views

#endif  // APP_PANELS_DETAIL_VALUATION_VIEW_H_
