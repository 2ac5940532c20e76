// CBarChartUI: a vertical bar chart over a row of category slots: a framed
// plot, value-axis labels with an optional unit and grid lines, one bar per
// category made of segments that grow up or down from the zero line, solid
// or gradient fills, value labels, thinned x labels, separator ticks, a
// legend band, an optional dotted reference line and a crosshair with a
// hover tip. Feature panels copy a whole BarChartData record into `data`
// and invalidate the chart; every paint redraws from that record. Layout
// tag "BarChart".
//
// UI thread only.
#ifndef APP_CONTROLS_BAR_CHART_UI_H_
#define APP_CONTROLS_BAR_CHART_UI_H_

#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/duikit/control_ui.h"

// One category of the chart.
struct BarChartItem {
  std::wstring tip;            // Hover tip: plain text, or kit markup when tip_is_html.
  std::wstring x_label;        // Label under the category.
  std::wstring value_text;     // Label above the bar.
  DWORD value_text_color = 0;  // 0: the chart's text colour.
  bool tip_is_html = false;
  // The bar's segments, each from the zero line: key = value in data units,
  // first colour = fill, second = the gradient's end colour. Segments of
  // one item overlap; owners use one per item.
  std::map<int32_t, std::pair<DWORD, DWORD>> segments;
};

// One entry of the legend band.
struct BarChartLegendEntry {
  int32_t marker_size = 0;  // Side of the square marker, pixels.
  std::wstring name;
  DWORD color = 0;  // Marker colour; text colour when the name does not fit.
  std::wstring value;
  std::wstring name_color;   // "#RRGGBB" inside the legend's markup.
  std::wstring value_color;  // "#RRGGBB" inside the legend's markup.
};

struct BarChartData {
  std::vector<BarChartItem> items;
  double minimum = 0.0;
  double maximum = 1000.0;
  // Magnitude <= 1e-6: no reference line.
  double reference_value = 0.0;
  std::wstring spare_text;  // Copied with the record; not read.
  std::wstring unit;        // Appended to every value-axis label.
  std::wstring reference_text;
  DWORD reference_color = 0;
  std::vector<BarChartLegendEntry> legend;
};

class CBarChartUI : public DuiLib::CControlUI {
 public:
  CBarChartUI();

  LPCTSTR GetClass() const override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void DoEvent(DuiLib::TEventUI& event) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) override;

  // The record drawn by every paint; owners replace it as a whole.
  BarChartData data;

  // What the last paint found (for the crosshair and for tests).
  const RECT& plot_rect() const { return plot_; }
  double slot_width() const { return slot_width_; }
  int division_count() const { return divisions_; }
  bool cross_mode() const { return cross_mode_; }
  // The box of the last tip drawn; empty when none was.
  const RECT& last_tip_rect() const { return last_tip_; }

 private:
  void PaintCross(HDC hDC);

  int bar_font_ = 0;
  int label_font_ = 0;
  int rule_font_ = 0;
  DWORD text_color_ = 0xFFBCBFC4;
  DWORD line_color_ = 0xFF1E2127;
  DWORD cross_color_ = 0xFFCCCCCC;
  DWORD tip_bk_color_ = 0xE0414663;
  DWORD tip_text_color_ = 0xFFFFFFFF;
  bool show_x_separators_ = false;
  bool auto_x_labels_ = true;
  int item_left_spacing_ = 0;
  int item_right_spacing_ = 0;
  UINT x_label_align_ = DT_LEFT;
  bool cross_enabled_ = false;
  bool gradient_ = false;
  bool vertical_gradient_ = false;
  bool value_axis_ = true;
  bool horizontal_cross_ = true;
  RECT inner_padding_{50, 20, 40, 50};

  POINT mouse_{INT_MAX, INT_MAX};
  bool cross_mode_ = false;
  RECT plot_{0, 0, 0, 0};
  double slot_width_ = 0;
  int divisions_ = 5;
  RECT last_tip_{0, 0, 0, 0};
};

#endif  // APP_CONTROLS_BAR_CHART_UI_H_
