/*
 * Draws valuation lines over time on a two-sided value axis, solid where values are positive and
 * dashed where they are not, with a dotted vertical crosshair and a popup listing the hovered
 * date's values. Owners supply the curves through the base class's data calls and, separately, the
 * dated values, widths and order numbers, all tied together by line colour. Each paint derives the
 * range, steps and slot spacing first, then strokes the curves and finally the crosshair. Hover
 * lookup reads the plot rectangle and slot spacing that the last paint left.
 */
#include "app/controls/line_chart_val_s_ex_ui.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <iterator>

#include "app/controls/internal/chart_draw.h"

using namespace app_controls::internal;  // NOLINT: the charts' shared helpers.

namespace {

bool IsPositive(double v) {
  return v > 0;  // The no-value marker 7654321 counts as positive.
}

// The entry at |position| of |values| in key order, or null.
const std::pair<const int, std::pair<double, double>>* EntryAt(
    const CLineChartValSExUI::SeriesValues& values,
    int position) {
  // Position counts entries in key order, so the lookup walks the map from its start. The pointer
  // stays valid only until the map is replaced.
  if (position < 0 || position >= static_cast<int>(values.size()))
    return nullptr;
  return &*std::next(values.begin(), position);
}

}  // namespace

// Cuts a line into adjoining runs that together cover every point. Zero counts as not positive: 3,
// 5, 0, -1, 2 gives runs starting at 0, 2 and 4 with counts 2, 2 and 1.
std::vector<ValuationRun> SplitBySign(const std::vector<LineChartPoint>& points) {
  std::vector<ValuationRun> runs;
  for (size_t i = 0; i < points.size(); ++i) {
    const bool positive = IsPositive(points[i].value);
    if (runs.empty() || runs.back().positive != positive)
      runs.push_back(ValuationRun{i, 0, positive});
    ++runs.back().count;
  }
  return runs;
}

CLineChartValSExUI::CLineChartValSExUI() = default;
CLineChartValSExUI::~CLineChartValSExUI() = default;

LPCTSTR CLineChartValSExUI::GetClass() const {
  return L"LineChartValSExUI";
}

// Copies the values without invalidating, so they show up with the next paint or hover. The owner
// window is needed to create the tip and to map its position to the screen.
void CLineChartValSExUI::SetSeriesMap(const std::map<DWORD, SeriesValues>& series, HWND owner) {
  series_values_ = series;
  owner_window_ = owner;
}

void CLineChartValSExUI::SetLineWidthMap(const std::map<DWORD, int>& widths) {
  line_widths_ = widths;
}

// Number 0 marks the line the tip treats apart; 1 up to count - 1 are the bands. The map's size
// also divides the value range into base levels, so adding an entry shifts the level of the
// others.
void CLineChartValSExUI::SetSeriesOrderMap(const std::map<DWORD, int>& order) {
  series_order_ = order;
}

void CLineChartValSExUI::AppendText(const std::wstring& text) {
  caption_ += text;
}

void CLineChartValSExUI::HideTipWnd() {
  if (!tip_)
    return;
  // Clearing the flag keeps the next paint from drawing the line and reopening the tip.
  cross_shown_ = false;
  tip_->ClearContent();
  if (HWND w = tip_->GetHWND())
    ::ShowWindow(w, SW_HIDE);
}

void CLineChartValSExUI::DoEvent(DuiLib::TEventUI& event) {
  if (event.Type == DuiLib::UIEVENT_KILLFOCUS && tip_)
    HideTipWnd();
  CLineChartUI::DoEvent(event);
}

int CLineChartValSExUI::GetIndexFromX(int x) {
  if (x < inner_plot_.left || x > inner_plot_.right)
    return INT_MAX;
  size_t n = 0;
  for (const auto& [color, values] : series_values_)
    n = std::max(n, values.size());
  // With left 50 and a step of 10, x 68 gives 19 / 10 = slot 1 and x 69 gives slot 2. A zero step,
  // as with a single slot, maps the whole plot to slot 0. The bound below comes from the dated
  // values, not from the curves.
  const int index = x_step_ > 0 ? TruncToInt((x - inner_plot_.left + 1) / x_step_) : 0;
  if (index < 0 || index > static_cast<int>(n) - 1)
    return INT_MAX;
  return index;
}

bool CLineChartValSExUI::DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) {
  if (!Meets(rcPaint, m_rcItem))
    return true;
  CControlUI::DoPaint(hDC, rcPaint, pStopControl);
  drawn_runs_.clear();
  const RECT& rc = m_rcItem;
  RECT plot{rc.left + y_scale_width_, rc.top + 10, rc.right - y_scale_width_,
            rc.bottom - x_scale_height_};
  DuiLib::CRenderEngine::DrawRect(hDC, plot, 1, m_dwBorderColor);
  inner_plot_ = plot;
  const int plot_w = plot.right - plot.left;

  // Value range under the two positive flags.
  double hi = 0, lo = kLineChartNoValue, lowest = kLineChartNoValue;
  bool any_value = false;
  size_t longest = 0;
  for (const auto& [color, points] : lines_) {
    longest = std::max(longest, points.size());
    for (const LineChartPoint& p : points) {
      const double v = p.value;
      if (v == kLineChartNoValue)
        continue;
      const bool raises = !(positive_maximum && v < 0);
      const bool lowers = !(positive_minimum && v <= 0);
      // With include_zero the maximum starts from 0, so -5 and -3 give a maximum of 0; without it
      // the first value seeds the range and they give -3. The minimum starts at the marker, so
      // zero is not forced into it.
      if (include_zero || hi != 0 || lo != kLineChartNoValue) {
        if (raises)
          hi = std::max(hi, v);
        if (lowers)
          lo = std::min(lo, v);
      } else {
        if (raises)
          hi = v;
        if (lowers)
          lo = v;
      }
      lowest = any_value ? std::min(lowest, v) : v;
      any_value = true;
    }
  }
  if (auto_slot_count)
    slot_count = static_cast<int>(std::min<size_t>(longest, INT_MAX));
  if (!any_value) {
    // No value at all leaves no range: draw the axis of 0 (widened) and the
    // no-data text.
    hi = lo = 0;
  } else if (lo == kLineChartNoValue) {
    // Every value was kept out of the minimum: the smallest one bounds it.
    lo = std::min(lowest, hi);
  }
  // Adds 5% on both ends and moves to whole numbers: 20 to 100 has a margin of 4 and becomes 15 to
  // 104.
  const double margin = (hi - lo) * 0.05;
  hi = std::trunc(hi + margin + 0.9);
  lo = std::trunc(lo - margin - 0.9);
  WidenFlatRange(&lo, &hi);
  SetSteps(hi, lo, plot.bottom - plot.top);
  // More intervals than units in the range means fractional steps, which need decimals. SetSteps
  // must run first because it sets the interval count.
  const int decimals = intervals_ > (hi - lo) ? 2 : 0;
  PaintTwoSidedValueAxis(hDC, plot, decimals);

  if (lines_.empty() || !any_value) {
    DrawRuleText(hDC, plot, kNoDataText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    return true;
  }

  PaintPlotXLabels(hDC, plot, true);

  // Curves, run by run: solid where the values are positive, dashed where
  // they are not; each run starts at the previous run's last point.
  if (slot_count > 250)
    x_step_ = static_cast<double>(plot_w) / slot_count;
  else
    x_step_ = slot_count > 1 ? static_cast<double>(plot_w) / (slot_count - 1) : 0;
  // A single slot has no spacing, so its point goes to the middle of the plot.
  const double slot_offset = slot_count == 1 ? plot_w / 2.0 : 0;
  const double range = hi - lo;
  const int order_count = static_cast<int>(series_order_.size());
  const Gdiplus::REAL dash[] = {16.0f, 6.0f};
  Gdiplus::Graphics g(hDC);
  g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  for (const auto& [color, points] : lines_) {
    auto width_entry = line_widths_.find(color);
    const int run_width = width_entry != line_widths_.end() ? width_entry->second : 1;
    Gdiplus::Pen pen(Gdiplus::Color{color}, static_cast<Gdiplus::REAL>(line_width_));
    auto order = series_order_.find(color);
    const int order_number = order != series_order_.end() ? order->second : 0;
    // Holds the last point drawn so far, which joins neighbouring runs without a gap. A run
    // holding only marker values passes it on unchanged, so the curve bridges missing points.
    std::vector<Gdiplus::PointF> carry;
    for (const ValuationRun& run : SplitBySign(points)) {
      bool has_base = false;
      double base = 0;
      if (run.first == 0 && order_number > 0 && !run.positive && order_count > 0) {
        // A band that begins without positive values gets a flat level by its order number: with a
        // range of 100, 5 entries and number 2, it lies 100 - 20 * 2 = 60 above the minimum.
        base = range - range / order_count * order_number;
        has_base = true;
      }
      // The pen is shared by all runs of the line, so the dash pattern of an earlier run has to be
      // reset.
      pen.SetDashStyle(Gdiplus::DashStyleSolid);
      if (run_width > 0)
        pen.SetWidth(static_cast<Gdiplus::REAL>(run_width));
      bool dashed = false;
      std::vector<Gdiplus::PointF> pts = carry;
      for (size_t j = run.first; j < run.first + run.count; ++j) {
        const double v = points[j].value;
        if (v == kLineChartNoValue)
          continue;
        // All values in a run share one sign, so its first valid point settles the style for the
        // whole run, including the piece from the carried point.
        if (v <= 0 && !dashed) {
          pen.SetDashPattern(dash, 2);
          pen.SetDashOffset(16.0f);
          pen.SetWidth(1.0f);
          dashed = true;
        }
        const Gdiplus::REAL x =
            static_cast<Gdiplus::REAL>(j * x_step_ + slot_offset + plot.left + 1);
        double y;
        if (v <= 0 && positive_minimum) {
          // Flat at the previous point's height; a line that starts here
          // sits at its base level (the minimum when it has none).
          y = !pts.empty() ? pts.back().Y
                           : plot.bottom - (has_base ? base : 0) / value_step_ * pixel_step_;
        } else {
          const double h = has_base ? base : v - lo;
          // Value 40 over a minimum of 15, with steps of 10 units and 30 pixels, lies 25 / 10 * 30
          // = 75 pixels above the bottom.
          y = plot.bottom - h / value_step_ * pixel_step_;
        }
        pts.emplace_back(x, static_cast<Gdiplus::REAL>(y));
      }
      if (pts.size() >= 2) {
        g.DrawCurve(&pen, pts.data(), static_cast<INT>(pts.size()), 0.1f);
        drawn_runs_[color].push_back(DrawnRun{pts, dashed});
      }
      if (!pts.empty())
        carry.assign(1, pts.back());
    }
  }

  // Comes last so that the line lies over the curves and the slot lookup uses this paint's
  // spacing.
  if (cross_enabled_)
    PaintCross(hDC, plot);
  return true;
}

void CLineChartValSExUI::PaintCross(HDC hDC, const RECT& area) {
  // Outside the plot nothing changes here, not even a visible tip.
  if (mouse_.x == INT_MAX || mouse_.y == INT_MAX || !InsideInclusive(area, mouse_))
    return;
  if (cross_shown_) {
    DrawDottedLine(hDC, mouse_.x, area.top, mouse_.x, area.bottom, cross_color_);
    ShowTipWnd(RECT{mouse_.x, area.top, mouse_.x, area.bottom});
  } else if (tip_ && tip_->GetHWND() && ::IsWindowVisible(tip_->GetHWND())) {
    ::ShowWindow(tip_->GetHWND(), SW_HIDE);
  }
}

void CLineChartValSExUI::ShowTipWnd(const RECT& line) {
  if (!tip_ && owner_window_)
    tip_ = app_controls::MakeValuationTipFrame(owner_window_, m_pManager, this);
  if (!tip_)
    return;
  if (m_pManager)
    tip_->SetDPI(m_pManager->GetDPIObj()->GetDPI());
  const int index = GetIndexFromX(mouse_.x);
  // The INT_MAX of a missed slot ends here, before the old rows are cleared.
  if (index < 0 || index > slot_count)
    return;
  tip_->ClearContent();

  // c: the bands without a positive value on the date; when that is every
  // band, the tip lists the price line alone, with the caption.
  const int n = static_cast<int>(series_order_.size());
  int c = 0;
  for (const auto& [color, order] : series_order_) {
    if (order < 1 || order > n - 1)
      continue;
    auto values = series_values_.find(color);
    if (values == series_values_.end())
      continue;
    const auto* entry = EntryAt(values->second, index);
    if (entry && !(entry->second.second > 0))
      ++c;
  }
  // With six series and orders 0 to 5, c = 5 means no band has a positive value, and only order 0
  // is listed. Any smaller c lists the bands and leaves order 0 out.
  const int last = static_cast<int>(series_values_.size()) - 1;
  // Walking the numbers instead of the map gives rows in order sequence, since the map is sorted
  // by colour.
  for (int order = 0; order < n; ++order) {
    auto with_order = std::find_if(series_order_.begin(), series_order_.end(),
                                   [order](const auto& e) { return e.second == order; });
    if (with_order == series_order_.end())
      continue;
    const DWORD color = with_order->first;
    auto values = series_values_.find(color);
    if (values == series_values_.end())
      continue;
    const auto* entry = EntryAt(values->second, index);
    if (!entry)
      continue;
    if ((c != last && order == 0) || (c == last && order != 0))
      continue;
    const int date = entry->first;
    wchar_t text[32];
    // The key packs the date in decimal digits: 20240315 becomes 2024-03-15.
    std::swprintf(text, 32, L"%d-%02d-%02d", date / 10000, date / 100 % 100, date % 100);
    tip_->SetDate(date, text);
    if (c == last)
      tip_->AddTextItem(entry->second.second, caption_, color);
    else
      tip_->AddValueItem(entry->second.first, entry->second.second, color);
  }

  HWND w = tip_->GetHWND();
  if (!w || !owner_window_)
    return;
  POINT top_left{line.left, line.top};
  POINT bottom_right{line.right, line.bottom};
  ::ClientToScreen(owner_window_, &top_left);
  ::ClientToScreen(owner_window_, &bottom_right);
  // Read after the rows are added, as the height serves to centre the tip on the line.
  const int tip_height = tip_->GetTipHeight();
  int x = top_left.x + 10;
  const int y = top_left.y + (bottom_right.y - top_left.y) / 2 - tip_height / 2;
  // A hidden tip is sized from its columns and row count, then shown without activation: taking
  // the focus could trigger the kill-focus handling that hides it again.
  if (!::IsWindowVisible(w)) {
    const int margin = ScaleDpi(m_pManager, 10);
    const int width = tip_->GetColumnWidth() + 2 * margin;
    const int height = tip_->GetRowCount() == 1 ? 74 : 150;
    ::ShowWindow(w, SW_HIDE);
    ::MoveWindow(w, x, y, width, height, TRUE);
    ::ShowWindow(w, SW_SHOWNOACTIVATE);
    return;
  }
  const int width = ScaleDpi(m_pManager, 220);
  POINT chart_right{m_rcItem.right, m_rcItem.top};
  if (m_pManager && m_pManager->GetPaintWindow())
    ::ClientToScreen(m_pManager->GetPaintWindow(), &chart_right);
  // Flips the tip to the left when it would reach the chart's right edge. With the line at 900,
  // width 220 and the edge at 1000, x goes from 910 to 669, leaving 11 pixels between tip and
  // line.
  if (!(x + 10 + width < chart_right.x))
    x = x - 21 - width;
  ::SetWindowPos(w, HWND_TOP, x, y, width, tip_height, SWP_NOACTIVATE);
}
