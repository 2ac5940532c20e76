// CLineChartValSExUI: the valuation chart of the valuation-space, index and
// single-stock panels: a price curve with valuation bands (the price at
// fixed multiples) over a row of dates. Values that are not positive are
// drawn as dashed stretches; while the crosshair is shown a tip window
// (KLineChartGZKJFrame) lists, for the date under the mouse, each band's
// multiple and value, or the price alone when no band has a value. It keeps
// the line chart's records, setters and attributes and replaces the
// painting, the crosshair, the slot hit test and the focus handling.
// Layout tag "LineChartValSEx".
//
// UI thread only.
#ifndef APP_CONTROLS_LINE_CHART_VAL_S_EX_UI_H_
#define APP_CONTROLS_LINE_CHART_VAL_S_EX_UI_H_

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/controls/chart_tip_frames.h"
#include "app/controls/line_chart_ui.h"

// One run of a line: consecutive points whose "value > 0" status is the
// same (the no-value marker counts as positive).
struct ValuationRun {
  size_t first = 0;  // Index of the run's first point in the line.
  size_t count = 0;
  bool positive = true;
};
// Splits |points| into runs of the same sign status.
std::vector<ValuationRun> SplitBySign(const std::vector<LineChartPoint>& points);

class CLineChartValSExUI : public CLineChartUI {
 public:
  // Per date (yyyymmdd, in date order): the band's multiple and value.
  using SeriesValues = std::map<int, std::pair<double, double>>;

  CLineChartValSExUI();
  ~CLineChartValSExUI() override;

  LPCTSTR GetClass() const override;
  void DoEvent(DuiLib::TEventUI& event) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) override;
  void PaintCross(HDC hDC, const RECT& area) override;
  int GetIndexFromX(int x) override;

  // Replaces the series values (read by the tip) and stores the owner
  // window, the parent of the tip.
  void SetSeriesMap(const std::map<DWORD, SeriesValues>& series, HWND owner);
  // Replaces the pen widths by line colour.
  void SetLineWidthMap(const std::map<DWORD, int>& widths);
  // Replaces the order numbers (0 = the price line, 1 ... n - 1 = bands).
  void SetSeriesOrderMap(const std::map<DWORD, int>& order);
  // Appends to the caption shown when the tip lists only the price.
  void AppendText(const std::wstring& text);
  // Replaces the caption (a page whose chart changes what it shows).
  void SetCaption(const std::wstring& text) { caption_ = text; }
  // Turns the crosshair off, empties the tip and hides it.
  void HideTipWnd();
  // Refills and places the tip for the slot under the mouse.
  void ShowTipWnd(const RECT& line);

  // Negative values do not raise the maximum.
  bool positive_maximum = true;
  // Only positive values lower the minimum; values that are not positive
  // are drawn flat at the previous point's height.
  bool positive_minimum = true;

  app_controls::IValuationTipFrame* tip_frame() const { return tip_.get(); }
  const std::wstring& caption() const { return caption_; }
  // The segments the last paint drew, for the pictures' tests: per line,
  // each run with its points and whether it was dashed.
  struct DrawnRun {
    std::vector<Gdiplus::PointF> points;
    bool dashed = false;
  };
  const std::map<DWORD, std::vector<DrawnRun>>& drawn_runs() const { return drawn_runs_; }

 private:
  HWND owner_window_ = nullptr;
  std::map<DWORD, int> line_widths_;
  std::map<DWORD, int> series_order_;
  std::map<DWORD, SeriesValues> series_values_;
  std::unique_ptr<app_controls::IValuationTipFrame> tip_;
  std::wstring caption_;
  std::map<DWORD, std::vector<DrawnRun>> drawn_runs_;
};

#endif  // APP_CONTROLS_LINE_CHART_VAL_S_EX_UI_H_
