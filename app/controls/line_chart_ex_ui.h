// CLineChartExUI: the industry-seasonality line chart: yearly curves over
// the same slots, value labels on both sides of the plot on a rounded
// range, and a selected slot marked by a vertical line with a ring on each
// curve and a floating frame (MarketSeasonalFloatingFrame) that shows the
// series of that slot. It keeps the line chart's records, setters,
// attributes and mouse handling and replaces the drawing; the curves'
// picture is kept between paints and drawn again only when they change.
// Layout tag "LineChartEx".
//
// UI thread only.
#ifndef APP_CONTROLS_LINE_CHART_EX_UI_H_
#define APP_CONTROLS_LINE_CHART_EX_UI_H_

#include <map>
#include <memory>
#include <vector>

#include "platform/gfx/gdiplus.h"

#include "app/controls/chart_tip_frames.h"
#include "app/controls/line_chart_ui.h"

// The rounded value range of the seasonality chart: |maximum| (the largest
// magnitude) grown by a tenth and |minimum| shrunk by a tenth, each cut
// toward zero to its round unit (100 for three digits, 10^(digits - 2)
// beyond); an end cut inside the data moves out to the next multiple of the
// unit beyond the data (180 -> 200, -950 -> -1000).
void SeasonalRoundedRange(double maximum, double minimum, double* top, double* bottom);

class CLineChartExUI : public CLineChartUI {
 public:
  CLineChartExUI();
  ~CLineChartExUI() override;

  LPCTSTR GetClass() const override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) override;
  void PaintCross(HDC hDC, const RECT& area) override;
  int GetIndexFromX(int x) override;

  // Ends the marker and hides the floating frame.
  void HideFloatingFrame();
  // Creates (once) and places the floating frame beside the marker line.
  void ShowFloatingFrame();

  // Set by the owning panel, which invalidates the chart afterwards.
  bool marker_shown = false;
  int marker_slot = -1;
  HWND owner_window = nullptr;
  bool refresh_frame = false;
  std::map<DWORD, int> line_widths;  // Overrides "linewidth" when positive.
  std::map<DWORD, std::vector<double>> frame_series;
  std::map<DWORD, std::map<int, double>> marker_values;

  // The marker line as last drawn.
  const RECT& marker_line_rect() const { return marker_line_; }
  app_controls::ISeasonalFloatingFrame* floating_frame() const { return frame_.get(); }

 private:
  // One curve as the chart strokes it: its pen and device points.
  struct Curve {
    DWORD color = 0;
    int pen_width = 0;
    bool spline = false;
    std::vector<Gdiplus::PointF> points;
    bool operator==(const Curve& o) const;
  };
  // Draws |curves| into |hDC|, from the picture of the curves kept since
  // they last changed: a chart of thousands of points is repainted for
  // every move of the cross-hair, and stroking them again each time costs
  // many times blending their picture.
  void PaintCurves(HDC hDC, std::vector<Curve> curves);

  RECT marker_line_{0, 0, 0, 0};
  // The curves' picture (premultiplied, transparent around them) covering
  // |layer_box_|, and the curves it shows.
  HBITMAP layer_ = nullptr;
  RECT layer_box_{0, 0, 0, 0};
  std::vector<Curve> layer_curves_;
  std::unique_ptr<app_controls::ISeasonalFloatingFrame> frame_;
};

#endif  // APP_CONTROLS_LINE_CHART_EX_UI_H_
