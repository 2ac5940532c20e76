/*
 * Draws seasonal curves with value labels on both sides and a marked slot, using the records and
 * mouse state inherited from CLineChartUI. In DoPaint, ScanValues and SeasonalRoundedRange fix the
 * range, SetSteps turns it into a scale, and the axis, curves and marker rings are placed by that
 * scale. Each paint leaves inner_plot_, x_step_ and marker_line_ behind; GetIndexFromX and
 * ShowFloatingFrame read them, so both work on the geometry last painted. PaintCurves keeps a
 * bitmap and strokes the curves again only when their points or pens differ.
 */
#include "app/controls/line_chart_ex_ui.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/controls/internal/chart_draw.h"
#include "platform/gfx/surface.h"

using namespace app_controls::internal;  // NOLINT: the charts' shared helpers.

namespace {

constexpr int kFrameWidth = 484;
constexpr int kFrameHeight = 254;
constexpr DWORD kMarkerColor = 0xFFBCBFC4;
// Slots closer than this (px) draw as a polyline rather than a spline.
constexpr double kDenseSlotPx = 8.0;
// The spline's tension.
constexpr Gdiplus::REAL kTension = 0.1f;

// |x| cut toward zero to its round unit; the unit goes to |unit| (1 when
// no rounding applies).
double CutToUnit(double x, double* unit) {
  *unit = 1;
  // log10 has no finite result for zero or an infinity, and fmod of an infinity is not a number.
  if (x == 0 || !std::isfinite(x))
    return x;
  // The exponent is one less than the digit count: 198 gives 2 and a unit of 100, 1357 gives 3 and
  // also 100, 13570 gives 4 and 1000.
  const int e = TruncToInt(std::log10(std::fabs(x)));
  if (e < 2)
    return x;
  *unit = e == 2 ? 100.0 : std::pow(10.0, e - 1);
  // fmod keeps the sign of x, so both signs move toward zero: 198 becomes 100 and -855 becomes
  // -800.
  return x - std::fmod(x, *unit);
}

}  // namespace

void SeasonalRoundedRange(double maximum, double minimum, double* top, double* bottom) {
  // Each cut leaves its unit here for the step outward. A maximum of 1234 grows to 1357 and is cut
  // to 1300, which already covers the data; 0.5 is cut to 0 and moves out to 1.
  double unit = 1;
  *top = CutToUnit(std::trunc(std::trunc(maximum) * 1.1), &unit);
  // The cut top may fall below the data (180 -> 198 -> 100): move it out.
  if (*top < maximum)
    *top = std::ceil(maximum / unit) * unit;
  *bottom = CutToUnit(std::trunc(std::trunc(minimum) * 0.9), &unit);
  // A negative minimum shrunk toward zero lies above the data: move it out.
  if (*bottom > minimum)
    *bottom = std::floor(minimum / unit) * unit;
}

CLineChartExUI::CLineChartExUI() = default;

CLineChartExUI::~CLineChartExUI() {
  if (frame_ && frame_->GetHWND() && ::IsWindow(frame_->GetHWND()))
    ::ShowWindow(frame_->GetHWND(), SW_HIDE);
  if (layer_)
    ::DeleteObject(layer_);
}

LPCTSTR CLineChartExUI::GetClass() const {
  return L"LineChartExUI";
}

bool CLineChartExUI::DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) {
  if (!Meets(rcPaint, m_rcItem))
    return true;
  CControlUI::DoPaint(hDC, rcPaint, pStopControl);
  DuiLib::CPaintManagerUI* pm = m_pManager;
  const RECT& rc = m_rcItem;

  const int side = ScaleDpi(pm, y_scale_width_);
  RECT plot{rc.left + side, rc.top + 10, rc.right - side, rc.bottom - x_scale_height_};
  DuiLib::CRenderEngine::DrawRect(hDC, plot, 1, m_dwBorderColor);
  inner_plot_ = plot;
  const int plot_w = plot.right - plot.left;

  double hi = 0, lo = 0;
  // The magnitude flag makes the top the largest absolute value: -950 and 100 scan to 950 and
  // -950. The scan may also set slot_count, so it has to come before x_step_ is computed.
  const bool any_value = ScanValues(&hi, &lo, nullptr, nullptr, true);
  double top = 0, bottom = 0;
  SeasonalRoundedRange(hi, lo, &top, &bottom);
  if (any_value)
    WidenFlatRange(&bottom, &top);
  SetSteps(top, bottom, plot.bottom - plot.top);
  PaintTwoSidedValueAxis(hDC, plot, 0);

  // Returning here skips the marker as well, so a pending refresh_frame waits for a paint that has
  // lines.
  if (lines_.empty()) {
    DrawRuleText(hDC, plot, kNoDataText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    return true;
  }

  PaintPlotXLabels(hDC, plot, false);

  // Curves; one slot sits in the middle.
  x_step_ = slot_count > 1 ? static_cast<double>(plot_w) / (slot_count - 1) : 0;
  // Slots span the plot from edge to edge: 400 px and 5 slots give a step of 100. A single slot
  // has step 0, and this offset moves it to the middle.
  const double slot_offset = slot_count == 1 ? plot_w / 2.0 : 0;
  std::vector<Curve> curves;
  curves.reserve(lines_.size());
  for (const auto& [color, points] : lines_) {
    auto width = line_widths.find(color);
    Curve curve;
    curve.color = color;
    curve.pen_width = width != line_widths.end() && width->second > 0 ? width->second : line_width_;
    // Points closer than kDenseSlotPx lie on the slack spline within a
    // fraction of a pixel of their chords: the polyline looks the same and
    // strokes without the spline's many short pieces.
    curve.spline = x_step_ >= kDenseSlotPx;
    curve.points.reserve(points.size());
    for (size_t j = 0; j < points.size(); ++j) {
      // A gap is left out of the curve, yet j still counts it, so later points keep their slots
      // and the curve joins the neighbours across the gap.
      if (points[j].value == kLineChartNoValue)
        continue;
      const int x = TruncToInt(plot.left + j * x_step_ + slot_offset);
      const int y =
          TruncToInt(plot.bottom - (points[j].value - minimum_) / value_step_ * pixel_step_);
      curve.points.emplace_back(static_cast<Gdiplus::REAL>(x), static_cast<Gdiplus::REAL>(y));
    }
    if (curve.points.size() >= 2)
      curves.push_back(std::move(curve));
  }
  PaintCurves(hDC, std::move(curves));

  if (cross_enabled_)
    PaintCross(hDC, plot);
  if (!marker_shown)
    return true;

  // The marker line, the floating frame beside it and a ring on each curve.
  const int marker_x = inner_plot_.left + TruncToInt(marker_slot * x_step_ + slot_offset);
  // ShowFloatingFrame places the window from marker_line_, so the line has to be stored before
  // that call.
  marker_line_ = RECT{marker_x, inner_plot_.top, marker_x, inner_plot_.bottom};
  DuiLib::CRenderEngine::DrawLine(hDC, marker_line_, 2, kMarkerColor, PS_SOLID);
  // Clearing the flag after one use keeps repaints caused by the mouse from hiding, moving and
  // showing the window again.
  if (refresh_frame) {
    ShowFloatingFrame();
    refresh_frame = false;
  }
  Gdiplus::Graphics g(hDC);
  g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  for (const auto& [color, values] : marker_values) {
    if (marker_slot < 0 || marker_slot >= static_cast<int>(values.size()))
      continue;
    // marker_slot counts entries in key order and is not looked up as a key; the range test above
    // keeps std::next inside the map.
    const double v = std::next(values.begin(), marker_slot)->second;
    if (v == kLineChartNoValue)
      continue;
    const int y = TruncToInt(inner_plot_.bottom - (v - minimum_) / value_step_ * pixel_step_);
    Gdiplus::Pen pen(Gdiplus::Color{color}, 2.0f);
    g.DrawEllipse(&pen, marker_x - 3, y - 3, 6, 6);
  }
  return true;
}

// Exact float comparison is enough because DoPaint stores coordinates already cut to whole pixels.
bool CLineChartExUI::Curve::operator==(const Curve& o) const {
  return color == o.color && pen_width == o.pen_width && spline == o.spline &&
         std::equal(points.begin(), points.end(), o.points.begin(), o.points.end(),
                    [](const Gdiplus::PointF& a, const Gdiplus::PointF& b) {
                      return a.X == b.X && a.Y == b.Y;
                    });
}

void CLineChartExUI::PaintCurves(HDC hDC, std::vector<Curve> curves) {
  if (curves.empty())
    return;
  // The points are device coordinates, so a resize or a new value scale that moves them also
  // counts as a change.
  if (!layer_ || curves != layer_curves_) {
    // The box of every point, grown by how far a stroke reaches past its
    // points: a miter tip (the pen's limit of 10 half widths) and a
    // spline's swing, which stays within tension / 3 of the step between
    // a point's neighbours.
    double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
    double margin = 2;
    for (const Curve& c : curves) {
      double swing = 0;
      for (size_t i = 0; i < c.points.size(); ++i) {
        const Gdiplus::PointF& p = c.points[i];
        left = std::min<double>(left, p.X);
        right = std::max<double>(right, p.X);
        top = std::min<double>(top, p.Y);
        bottom = std::max<double>(bottom, p.Y);
        if (c.spline && i >= 1 && i + 1 < c.points.size()) {
          const Gdiplus::PointF& a = c.points[i - 1];
          const Gdiplus::PointF& b = c.points[i + 1];
          swing = std::max({swing, std::fabs(b.X - a.X) * kTension / 3.0,
                            std::fabs(b.Y - a.Y) * kTension / 3.0});
        }
      }
      // Pen width 2 with neighbours 60 px apart gives 10 + 2 + 2 = 14. The largest margin serves
      // the one box shared by the curves.
      margin = std::max(margin, 5.0 * c.pen_width + swing + 2);
    }
    // Inside the control, which is all a paint of it shows.
    const RECT box{std::max(m_rcItem.left, TruncToInt(std::floor(left - margin))),
                   std::max(m_rcItem.top, TruncToInt(std::floor(top - margin))),
                   std::min(m_rcItem.right, TruncToInt(std::ceil(right + margin)) + 1),
                   std::min(m_rcItem.bottom, TruncToInt(std::ceil(bottom + margin)) + 1)};
    // The old picture and its curves go before anything can fail, so an early return leaves layer_
    // null and the next paint tries again.
    if (layer_)
      ::DeleteObject(layer_);
    layer_ = nullptr;
    layer_curves_.clear();
    if (box.right <= box.left || box.bottom <= box.top)
      return;
    layer_ = gfx::CreateArgbBitmap(box.right - box.left, box.bottom - box.top);
    if (!layer_)
      return;
    layer_box_ = box;
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, layer_);
    {
      // The inner scope ends the Graphics while its bitmap is still selected in the DC.
      Gdiplus::Graphics g(dc);
      g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
      // Whole-pixel shifts: the picture is the one drawn in place.
      const auto dx = static_cast<Gdiplus::REAL>(box.left),
                 dy = static_cast<Gdiplus::REAL>(box.top);
      std::vector<Gdiplus::PointF> shifted;
      for (const Curve& c : curves) {
        Gdiplus::Pen pen(Gdiplus::Color{c.color}, static_cast<Gdiplus::REAL>(c.pen_width));
        shifted.clear();
        for (const Gdiplus::PointF& p : c.points)
          shifted.emplace_back(p.X - dx, p.Y - dy);
        const auto n = static_cast<INT>(shifted.size());
        if (c.spline)
          g.DrawCurve(&pen, shifted.data(), n, kTension);
        else
          g.DrawLines(&pen, shifted.data(), n);
      }
    }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    layer_curves_ = std::move(curves);
  }
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, layer_);
  const int w = layer_box_.right - layer_box_.left, h = layer_box_.bottom - layer_box_.top;
  ::AlphaBlend(hDC, layer_box_.left, layer_box_.top, w, h, dc, 0, 0, w, h,
               BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
}

// Replaces the base version with the vertical line alone: no horizontal line, rings or tip.
void CLineChartExUI::PaintCross(HDC hDC, const RECT& area) {
  if (mouse_.x == INT_MAX || mouse_.y == INT_MAX || !InsideInclusive(area, mouse_) || !cross_shown_)
    return;
  DrawDottedLine(hDC, mouse_.x, area.top, mouse_.x, area.bottom, cross_color_);
}

// The bound is the longest entry of marker_values, not the tips, so the answer stays INT_MAX until
// marker_values is filled.
int CLineChartExUI::GetIndexFromX(int x) {
  if (x < inner_plot_.left || x > inner_plot_.right)
    return INT_MAX;
  size_t n = 0;
  for (const auto& [color, values] : marker_values)
    n = std::max(n, values.size());
  const int index = x_step_ > 0 ? TruncToInt((x - inner_plot_.left) / x_step_) : 0;
  if (index < 0 || index > static_cast<int>(n) - 1)
    return INT_MAX;
  return index;
}

void CLineChartExUI::HideFloatingFrame() {
  if (!marker_shown)
    return;
  marker_shown = false;
  if (frame_ && frame_->GetHWND() && ::IsWindow(frame_->GetHWND()))
    ::ShowWindow(frame_->GetHWND(), SW_HIDE);
  Invalidate();
}

void CLineChartExUI::ShowFloatingFrame() {
  if (!frame_ && owner_window) {
    frame_ = app_controls::MakeSeasonalFloatingFrame(owner_window);
    // A failed creation drops the object, so a later call starts afresh instead of moving a window
    // that does not exist.
    if (frame_ && !frame_->Create(owner_window, L"MarketSeasonalFloatingFrame", WS_CHILD,
                                  WS_EX_NOACTIVATE, 0, 0, kFrameWidth, kFrameHeight))
      frame_.reset();
  }
  if (!frame_)
    return;
  HWND hwnd = frame_->GetHWND();
  const int line_h = marker_line_.bottom - marker_line_.top;
  const int half = (line_h - kFrameHeight) / 2;
  const int y = half > 0 ? marker_line_.top + half : marker_line_.top;
  int x = marker_line_.left + 10;
  // With the plot ending at 1000, a marker at 500 leaves 490 px and the frame stays on the right;
  // at 600 only 390 remain, so it goes to the left, at 106.
  if (inner_plot_.right - x < kFrameWidth)
    x = marker_line_.left - kFrameWidth - 10;
  ::ShowWindow(hwnd, SW_HIDE);
  ::MoveWindow(hwnd, x, y, kFrameWidth, kFrameHeight, TRUE);
  ::ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  frame_->SetSeriesMap(frame_series);
}
