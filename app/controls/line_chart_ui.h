// CLineChartUI: the program's general line chart: smooth curves over a
// common row of x slots, a value axis with grid lines, x labels, labels at
// single points and a crosshair with hover rings and a tip. Feature panels
// hand it whole data sets (SetData / SetDataEx) and it redraws from the last
// one on every paint. The seasonality (CLineChartExUI) and valuation
// (CLineChartValSExUI) charts reuse its data and mouse handling and replace
// the drawing. Layout tag "LineChart".
//
// Notification "mousemove_when_drawcross" (sender the chart): wParam = slot
// index (INT_MAX for none), lParam = whether the crosshair is shown.
//
// UI thread only.
#ifndef APP_CONTROLS_LINE_CHART_UI_H_
#define APP_CONTROLS_LINE_CHART_UI_H_

#include <climits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/duikit/control_ui.h"
#include "platform/gfx/gdiplus.h"

namespace app_controls::internal {
class StampCache;
}

// The value of a point without a value: it is skipped (no curve point, no
// label) but still takes its slot.
inline constexpr double kLineChartNoValue = 7654321;

struct LineChartPoint {
  double value = kLineChartNoValue;
  std::wstring label;  // Drawn at the point when not empty.
  bool label_below = false;
  DWORD label_color = 0xFFFFFFFF;
};

// The points of one line; point i belongs to slot i.
struct LineChartLine : std::vector<LineChartPoint> {
  using std::vector<LineChartPoint>::vector;
  LineChartLine() = default;
  LineChartLine(const std::vector<LineChartPoint>& points)  // NOLINT: a plain vector is a line.
      : std::vector<LineChartPoint>(points) {}
  LineChartLine(std::vector<LineChartPoint>&& points)  // NOLINT
      : std::vector<LineChartPoint>(std::move(points)) {}
  // Drops the points and gives their storage back.
  void FreePoints();
};

// The lines by colour (the colour is the line's identity); point i of every
// line belongs to slot i. Lines are drawn in ascending colour order.
struct LineChartLineMap : std::map<DWORD, LineChartLine> {
  using std::map<DWORD, LineChartLine>::map;
  LineChartLineMap() = default;
  LineChartLineMap(const LineChartLineMap&) = default;
  LineChartLineMap(LineChartLineMap&&) = default;
  LineChartLineMap& operator=(const LineChartLineMap&) = default;
  LineChartLineMap& operator=(LineChartLineMap&&) = default;
  // Frees every line's points with the map.
  ~LineChartLineMap();
};

// Labels by slot index (slots without an entry stay bare).
struct LineChartLabelMap : std::map<int, std::wstring> {
  using std::map<int, std::wstring>::map;
  LineChartLabelMap() = default;
  LineChartLabelMap(const LineChartLabelMap&) = default;
  LineChartLabelMap(LineChartLabelMap&&) = default;
  LineChartLabelMap& operator=(const LineChartLabelMap&) = default;
  LineChartLabelMap& operator=(LineChartLabelMap&&) = default;
  ~LineChartLabelMap();
};

struct LineChartHeader {
  std::wstring title;                  // Kept, not drawn.
  std::vector<std::wstring> x_labels;  // One per slot.
};

struct LineChartKeyedHeader {
  std::wstring title;          // Kept, not drawn.
  LineChartLabelMap x_labels;  // Slot index -> label; others get none.
};

// The y of a cardinal spline (tension 0.1) through |points| at |x|, read
// from the spline flattened as the chart draws it. False for fewer than two
// points. An x beyond the curve gives the last point's y.
bool GetCurveYAtX(const std::vector<Gdiplus::PointF>& points, double x, int* y);

class CLineChartUI : public DuiLib::CControlUI {
 public:
  CLineChartUI();
  ~CLineChartUI() override;

  LPCTSTR GetClass() const override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void DoEvent(DuiLib::TEventUI& event) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) override;

  // Stores the set with plain x labels and invalidates.
  void SetData(const LineChartHeader& header,
               const LineChartLineMap& lines,
               const std::vector<std::wstring>& tips);
  // Stores the set with keyed x labels and invalidates.
  void SetDataEx(const LineChartKeyedHeader& header,
                 const LineChartLineMap& lines,
                 const std::vector<std::wstring>& tips);

  // Draws the crosshair, the hover rings and the tip inside |area|.
  virtual void PaintCross(HDC hDC, const RECT& area);
  // The slot under |x|, INT_MAX when none.
  virtual int GetIndexFromX(int x);

  // Settings that owners set directly after creation.
  bool include_zero = true;
  bool auto_slot_count = true;
  int slot_count = 0;
  bool html_tip = false;
  DWORD tip_text_color = 0xFFFFFFFF;
  std::map<DWORD, DWORD> ring_colors;  // Ring outline by line colour; white when none.

  // What the last paint and event left (for the subclasses and tests).
  const RECT& inner_plot_rect() const { return inner_plot_; }
  double range_maximum() const { return maximum_; }
  double range_minimum() const { return minimum_; }
  double value_step() const { return value_step_; }
  int pixel_step() const { return pixel_step_; }
  int interval_count() const { return intervals_; }
  double x_step() const { return x_step_; }
  bool cross_shown() const { return cross_shown_; }
  POINT mouse_point() const { return mouse_; }
  const RECT& last_tip_rect() const { return last_tip_; }
  // The device points of each line's last curve (with "showhcrossring").
  const std::map<DWORD, std::vector<Gdiplus::PointF>>& curve_cache() const { return curve_cache_; }

 protected:
  // Draws the ring of a point: a 10-pixel outline in the line's ring colour
  // around an 8-pixel disc of the line colour.
  void DrawPointRing(Gdiplus::Graphics* g, int x, int y, DWORD line_color);
  // The range of every valid value, as the include-zero rule forms it; false
  // when no line holds a value.
  bool ScanValues(double* maximum,
                  double* minimum,
                  bool* any_label,
                  bool* any_label_below,
                  bool magnitude_maximum);
  // The number of x labels of the selected form.
  int LabelCount() const;
  // The labels of the selected form with their slot index.
  std::vector<std::pair<int, const std::wstring*>> Labels() const;
  // The text width of |text| in the rule font.
  int RuleTextWidth(HDC hDC, const std::wstring& text) const;
  // Draws |text| with the rule font and text colour.
  void DrawRuleText(HDC hDC, RECT box, const std::wstring& text, UINT style) const;
  // The value labels of the current range on both sides of |plot| (with
  // |decimals|) and the grid lines in the border colour, 2 pixels wide at
  // the value 0: the axis of the seasonality and valuation charts.
  void PaintTwoSidedValueAxis(HDC hDC, const RECT& plot, int decimals);
  // The x labels and ticks of the seasonality and valuation charts: label i
  // at plot left + i x (plot width / (label count - 1)) (one label in the
  // middle), (text width + 4) wide, shifted left to end at the plot's right
  // edge. With |centre_keyed| keyed labels take the DPI-scaled text width
  // and are centred on their tick unless they touch an end.
  void PaintPlotXLabels(HDC hDC, const RECT& plot, bool centre_keyed);
  // Sets the interval count, value step and pixel step for |plot_height|
  // and the range |minimum| ... |maximum|.
  void SetSteps(double maximum, double minimum, int plot_height);

  // Stored data.
  std::wstring title_;
  std::vector<std::wstring> x_labels_;
  std::map<int, std::wstring> keyed_x_labels_;
  bool keyed_ = false;
  LineChartLineMap lines_;
  std::vector<std::wstring> tips_;

  // Attributes.
  int rule_font_ = 0;
  DWORD text_color_ = 0xFFBCBFC4;
  int line_width_ = 0;
  int y_scale_width_ = 0;
  int x_scale_height_ = 0;
  bool cross_enabled_ = false;
  DWORD cross_color_ = 0xFFCCCCCC;
  bool show_y_rule_text_ = true;
  DWORD y_rule_color_ = 0;
  bool show_h_cross_ = true;
  RECT spacing_{0, 0, 0, 0};
  bool show_h_cross_ring_ = false;
  bool show_line_ring_ = false;
  int bar_font_ = 1300;
  DWORD tip_bk_color_ = 0xE0414663;

  // Derived state.
  RECT inner_plot_{0, 0, 0, 0};
  double maximum_ = 0;
  double minimum_ = 0;
  double value_step_ = 0;
  int pixel_step_ = 0;
  int intervals_ = 1;
  double x_step_ = 0;
  POINT mouse_{INT_MAX, INT_MAX};
  bool cross_shown_ = false;
  RECT last_tip_{0, 0, 0, 0};
  std::map<DWORD, std::vector<Gdiplus::PointF>> curve_cache_;
  std::unique_ptr<app_controls::internal::StampCache> ring_stamps_;
};

#endif  // APP_CONTROLS_LINE_CHART_UI_H_
