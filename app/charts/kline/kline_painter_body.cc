// KLinePainter: the body's furniture (the frame, the value, percent and
// date axes), the shown bars' candles and the arrows at their extremes.
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <set>
#include <vector>

#include "app/charts/indicators/chart_colors.h"
#include "app/charts/indicators/chart_draw.h"
#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/kline/kline_columns.h"
#include "app/charts/kline/kline_data.h"
#include "app/charts/kline/kline_paint_util.h"
#include "app/charts/kline/kline_painter.h"
#include "app/charts/kline/kline_window.h"

namespace kline {

using paint::Fixed;
using paint::Line;
using paint::SelectionGuard;
using paint::Text;

// The vertical borders take the frame colour and the horizontal ones the grid colour. All stop 5
// pixels short of the plot's right edge, so that the corners meet.
void KLinePainter::DrawChartFrame(HDC hdc) {
  const KLineBodyRects rects = host_.PaintRects();
  Line(hdc, rects.plot.left, rects.panes.top, rects.plot.left, rects.panes.bottom, colours_.frame);
  Line(hdc, rects.plot.right - 5, rects.panes.top, rects.plot.right - 5, rects.panes.bottom,
       colours_.frame);
  Line(hdc, rects.plot.left, rects.panes.top, rects.plot.right - 5, rects.panes.top, colours_.grid);
  Line(hdc, rects.plot.left, rects.panes.bottom, rects.plot.right - 5, rects.panes.bottom,
       colours_.grid);
}

// Labels a pane's values on the left, and on the right when right_axis_text is set, thinning the
// grid steps to fit the height. A range of zero to zero, or one still at DBL_MAX, counts as having
// no values and draws nothing.
void KLinePainter::DrawValueAxis(HDC hdc, const PaneAxis& axis) {
  if ((std::fabs(axis.dMin) <= 1e-6 && std::fabs(axis.dMax) <= 1e-6) || axis.dMin == DBL_MAX ||
      axis.dMax == DBL_MAX)
    return;
  const RECT& left = axis.rcLeft;
  const RECT& right = axis.rcRight;
  if (left.bottom - left.top < 40)
    return;
  long long divisor = 1;
  // The main pane picks its unit by the middle of its range, the others by the larger magnitude,
  // so that -500 to 20 is judged by 500.
  const std::wstring unit =
      axis.bMain
          ? ChooseAmountUnit((axis.dMin + axis.dMax) / 2, &divisor)
          : ChooseAmountUnitWan(std::max(std::fabs(axis.dMin), std::fabs(axis.dMax)), &divisor);
  if (divisor == 0)
    divisor = 1;
  const int spacing = axis.bMain && !unit.empty() ? 60 : 36;
  if (!unit.empty()) {
    Text(hdc, left, unit, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, colours_.axis_text);
    Text(hdc, RECT{right.left + 5, right.top, right.right, right.bottom}, unit,
         DT_LEFT | DT_BOTTOM | DT_SINGLELINE, colours_.axis_text);
  }
  const double div = static_cast<double>(divisor);
  // With no range or no step height there is nothing to spread over the pane, so the minimum alone
  // is written at mid height.
  if (std::fabs(axis.dMax - axis.dMin) <= 1e-6 || std::fabs(axis.dPixelsPerStep) <= 1e-6) {
    const int mid = (left.top + left.bottom) / 2;
    const std::wstring t = Fixed(axis.dMin / div, axis.nDecimals);
    Text(hdc, RECT{left.left, mid - 15, left.right, mid + 15}, t,
         DT_RIGHT | DT_VCENTER | DT_SINGLELINE, colours_.axis_text);
    if (colours_.right_axis_text)
      Text(hdc, RECT{right.left, mid - 15, right.right, mid + 15}, t,
           DT_LEFT | DT_VCENTER | DT_SINGLELINE, colours_.axis_text);
    return;
  }
  const int grid = axis.nGridCount;
  // With 10 grid steps, 200 pixels and a spacing of 36, n is 5 and the labels stand at steps 2, 4,
  // 6, 8 and 10. At 80 pixels n is 2 and they stand at 5 and 9. With n at 1 only the middle step,
  // 5, remains.
  const int n = std::max(1, static_cast<int>((left.bottom - left.top) / spacing));
  const int g = grid / n;
  int step = n == 2 ? g - 1 : g;
  const int first = step + g <= grid ? g : grid / 2;
  // With fewer grid steps than labels g is 0; a step of at least 1 keeps the loop below moving.
  step = std::max(1, step);
  const int h = axis.bMain ? 8 : 6;
  for (int l = first; l <= grid; l += step) {
    const int y = static_cast<int>(std::trunc(left.bottom - l * axis.dPixelsPerStep));
    // A label that would stick out of the pane is dropped together with its grid line.
    if (y - h < left.top || y + h > left.bottom)
      continue;
    const std::wstring t = Fixed((l * axis.dStep + axis.dMin) / div, axis.nDecimals);
    Text(hdc, RECT{left.left, y - h, left.right, y + h}, t, DT_RIGHT | DT_VCENTER | DT_SINGLELINE,
         colours_.axis_text);
    if (colours_.right_axis_text)
      Text(hdc, RECT{right.left, y - h, right.right, y + h}, t,
           DT_LEFT | DT_VCENTER | DT_SINGLELINE, colours_.axis_text);
    Line(hdc, axis.rcPlot.left, y, right.left, y, colours_.grid);
  }
}

// Starts at the reference price, which is the zero line, and steps up and down from it by whole
// pixels. Each label is worked out back from its y, so rounding the step does not make the text
// disagree with the line.
void KLinePainter::DrawPercentAxis(HDC hdc, const PaneAxis& axis) {
  const RECT& left = axis.rcLeft;
  const RECT& right = axis.rcRight;
  const int height = left.bottom - left.top;
  // No reference, no range or no height: no percent scale (it would divide
  // by them).
  if (height < 1 || std::fabs(axis.dRefPrice) < 1e-9 || axis.dRefPrice == DBL_MAX ||
      (std::fabs(axis.dMin) <= 1e-6 && std::fabs(axis.dMax) <= 1e-6) ||
      axis.dMax - axis.dMin <= 0 || axis.nGridCount < 1)
    return;
  // Pixels per unit of price, without the remainder rows: height 205, remainder 5 and a range of
  // 10 to 20 give 20. A reference of 12 then lies 40 pixels above the bottom.
  const double k = (height - axis.nPixelRemainder) / (axis.dMax - axis.dMin);
  // Written as a negation so that NaN is turned away too.
  if (!(k > 0))
    return;
  const int y0 = left.bottom - static_cast<int>(std::trunc((axis.dRefPrice - axis.dMin) * k));
  const int s = static_cast<int>(std::trunc(axis.dPixelsPerStep));
  if (s < 1)
    return;
  // Each line is labelled with the percent its own y stands for, in as many
  // decimals as one grid step needs.
  const double step_percent = s / k / std::fabs(axis.dRefPrice) * 100;
  // With a step of 20 pixels, k at 20 and a reference of 12, one step is about 8.33 percent and
  // gets one decimal.
  const int decimals = step_percent >= 10 ? 0 : step_percent >= 1 ? 1 : 2;
  // Any y outside the pane is ignored, so the loops below may run past its edges.
  auto label = [&](int y) {
    if (y < left.top || y > left.bottom)
      return;
    const double value = axis.dMin + (left.bottom - y) / k;
    // Dividing by the magnitude keeps the sign right for a negative reference: from -2 to -1 is
    // +50 percent.
    const double percent = (value - axis.dRefPrice) / std::fabs(axis.dRefPrice) * 100;
    std::wstring t = y == y0 ? L"0" : Fixed(percent, decimals);
    TrimTrailingZeros(&t);
    if (t == L"-0")
      t = L"0";
    if (y != y0)
      t += L"%";
    Text(hdc, RECT{left.left, y - 8, left.right, y + 8}, t, DT_RIGHT | DT_VCENTER | DT_SINGLELINE,
         colours_.axis_text);
    Text(hdc, RECT{right.left + 5, y - 8, right.right, y + 8}, t,
         DT_LEFT | DT_VCENTER | DT_SINGLELINE, colours_.axis_text);
    Line(hdc, axis.rcPlot.left, y, right.left, y, colours_.grid);
  };
  label(y0);
  // Shares nGridCount - 1 lines between the two sides by where the zero line stands. With 10
  // steps, height 205 and y0 165 pixels below the top, 7 go above and 2 below.
  const int above = static_cast<int>(
      std::trunc(static_cast<double>(y0 - left.top) / height * (axis.nGridCount - 1)));
  for (int i = 1; i <= above; ++i)
    label(y0 - s * i);
  for (int i = 1; i <= axis.nGridCount - above - 1; ++i)
    label(y0 + s * i);
}

// Goes from right to left so that the newest label is kept whatever the crowding. With labels at
// 200, 250 and 300, 300 is drawn, 250 is too close to it, and 200 is drawn because it is measured
// against 300, the last one drawn.
void KLinePainter::DrawDateAxis(HDC hdc) {
  const std::vector<DateLabel>& labels = window_.vecDateLabels;
  if (labels.empty())
    return;
  const KLineBodyRects rects = host_.PaintRects();
  int drawn = INT_MAX;
  for (size_t n = labels.size(); n-- > 0;) {
    const int x = labels[n].nX;
    const bool last = n + 1 == labels.size();
    if (!last && drawn - x < 70)
      continue;
    // The grid line is left out near an edge of the plot: the last label is checked against the
    // right edge, the others against the left. The text is drawn either way.
    const bool grid = last ? rects.plot.right - x >= 70 : x - rects.plot.left >= 70;
    if (grid)
      Line(hdc, x, rects.plot.top, x, rects.plot.bottom, colours_.frame);
    Text(hdc, RECT{x, rects.date_axis.top, x + 70, rects.date_axis.bottom}, labels[n].strText,
         DT_SINGLELINE | DT_VCENTER | DT_LEFT, colours_.date_text);
    drawn = x;
  }
}

// Draws the main stock's shown bars and hands each placed bar to the host for its marks.
// BeginBarMarks comes before the early return, so it runs even when there is nothing to draw;
// EndBarMarks runs only after a full pass.
void KLinePainter::DrawCandles(HDC hdc) {
  host_.BeginBarMarks();
  const BarMap* bars = data_.Series().m_pShowData;
  const ZBRegionMgr* panes = host_.PaintPanes();
  if (!bars || bars->empty() || !panes || !window_.bValid)
    return;
  PaintObjects objects(hdc);
  SelectionGuard guard(hdc);
  const auto [rise_colour, fall_colour, flat_colour, rise, fall, flat, fall_brush] =
      MakeBarPaint(objects);
  uint32_t highlight = 0;
  const std::set<int32_t>* lit_dates = host_.PaintHighlightDates(&highlight);
  const bool highlight_on = lit_dates && !lit_dates->empty();
  // Created only when there are dates to light; a bar can be lit only in that case, so the null
  // handles are never selected.
  HPEN hl_pen = highlight_on ? objects.Pen(Gdi(highlight)) : nullptr;
  HBRUSH hl_brush = highlight_on ? objects.Brush(Gdi(highlight)) : nullptr;
  HGDIOBJ null_brush = GetStockObject(NULL_BRUSH);
  SelectObject(hdc, objects.Pen(Gdi(colours_.candle_border)));
  const int n = window_.nShowEnd - window_.nShowBegin;
  const bool bodies = n < 400;
  // More bars than pixel columns: the wicks are drawn per column, as the
  // few runs of colour they leave there.
  const bool per_column = !bodies && window_.dItemWidth < 1;
  ColumnSpans spans;
  const _tagTREGION* main = panes->GetRegion(0);
  const PaneRows rows(main);
  // Without a main region the price mapping of the window takes over, so candles can be placed
  // before pane 0 exists.
  auto y_of = [&](double v) { return main ? rows.Y(v) : kline::PriceToY(window_, v); };
  const int half = CenterOffset(window_);
  auto it = Nth(*bars, window_.nShowBegin);
  for (int i = window_.nShowBegin; i <= window_.nShowEnd && it != bars->end(); ++i, ++it) {
    const KLineBar& bar = it->second;
    const int left = IndexToLeftX(i);
    if (left == INT_MAX)
      continue;
    const int c = left + half;
    const int l = bodies ? left : c;
    const int r = 2 * c - l;
    const int yo = y_of(bar.open);
    if (yo == INT_MAX)
      continue;
    const int yc = y_of(bar.close);
    const int yh = y_of(bar.high);
    const int yl = y_of(bar.low);
    if (yc == INT_MAX || yh == INT_MAX || yl == INT_MAX)
      continue;
    const bool lit = highlight_on && lit_dates->count(bar.date) != 0;
    // A bar that closes where it opened takes its colour from the previous close: 10 against 9.8
    // is a rise, 10 against 10 stays flat. Other bars compare open with close.
    HPEN pen = flat;
    if (std::fabs(bar.close - bar.open) <= 1e-6) {
      if (bar.close > bar.preClose + 1e-6)
        pen = rise;
      else if (bar.close < bar.preClose - 1e-6)
        pen = fall;
    } else {
      pen = bar.open > bar.close ? fall : rise;
    }
    if (per_column) {
      const COLORREF colour = lit           ? Gdi(highlight)
                              : pen == rise ? rise_colour
                              : pen == fall ? fall_colour
                                            : flat_colour;
      // The colour is found by comparing pen handles, so the pen has to be chosen before this
      // point.
      spans.AddLine(c, yh, c, yl, colour);
    } else {
      SelectObject(hdc, lit ? hl_pen : pen);
      const bool hollow = bar.open < bar.close;
      SelectObject(hdc, hollow ? null_brush : (lit ? hl_brush : fall_brush));
      DrawWick(hdc, c, yh, yl, yc, yo, hollow && bodies);
      if (bodies) {
        if (l == r) {
          MoveToEx(hdc, l, yo, nullptr);
          LineTo(hdc, r, yc);
        } else if (yo == yc) {
          MoveToEx(hdc, l, yo, nullptr);
          LineTo(hdc, r, yc);
        } else {
          Rectangle(hdc, l, std::min(yo, yc), r + 1, std::max(yo, yc));
        }
      }
    }
    // Neighbours come from the whole series, not the window, so the first and last shown bars
    // still get theirs; only the ends of the series pass null.
    const KLineBar* prev = it == bars->begin() ? nullptr : &std::prev(it)->second;
    const auto next = std::next(it);
    host_.PlaceBarMarks(c, yh, yl, bar, prev, next == bars->end() ? nullptr : &next->second);
  }
  // Painted before EndBarMarks, so that whatever it draws lands over the wicks.
  spans.Paint(hdc);
  host_.EndBarMarks(hdc);
}

// Labels the lowest and the highest shown bar with an arrow and the price. Both indices must lie
// within the series, otherwise neither is drawn.
void KLinePainter::DrawExtremeMarks(HDC hdc) {
  const KLineSeries& series = data_.Series();
  const BarMap* bars = series.m_pShowData;
  if (!bars || bars->empty())
    return;
  const int count = static_cast<int>(bars->size());
  const int lo = window_.nLowIndex, hi = window_.nHighIndex;
  if (lo < 0 || lo >= count || hi < 0 || hi >= count)
    return;
  const int d = host_.PaintPaneDecimals(0);
  const int labels_right = host_.PaintDateLabels().right;
  SelectionGuard guard(hdc);
  auto mark = [&](int index, double price, int yText, int yBar) {
    const int c = IndexToCenterX(index);
    // The text normally stands to the right of the bar and flips when fewer than 100 pixels
    // remain. With the labels ending at 800, a bar at 720 starts its arrow at 700 and its text
    // ends at 698.
    const int start = labels_right < c + 100 ? c - 20 : c + 20;
    ChartDrawArrow(hdc, Rgb(colours_.extreme), start, yText, c, yBar, 30);
    const std::wstring t = Fixed(price, d);
    SIZE size{0, 0};
    GetTextExtentPoint32W(hdc, t.c_str(), static_cast<int>(t.size()), &size);
    const int x = start < c ? start - 2 - size.cx : start + 2;
    ChartTextOutW(hdc, x, yText - size.cy / 2, Rgb(colours_.extreme), t.c_str());
  };
  const KLineBar* low = series.GetShowItem(lo);
  const int yl = low ? ValueToYInPane(low->low, 0) : INT_MAX;
  const bool low_drawn = low && yl != INT_MAX && IndexToLeftX(lo) != INT_MAX &&
                         ValueToYInPane(low->open, 0) != INT_MAX;
  if (low_drawn)
    mark(lo, low->low, yl, yl);
  const KLineBar* high = series.GetShowItem(hi);
  if (!high)
    return;
  const int t = ValueToYInPane(high->high, 0);
  if (t == INT_MAX || IndexToLeftX(hi) == INT_MAX)
    return;
  // A single bar whose high and low share one y would get two labels on the same spot; the low's
  // is kept.
  if (low_drawn && t == yl && hi == lo)
    return;
  // The high's text sits 5 pixels above the bar's tip, so its arrow slopes, while the low's runs
  // level.
  mark(hi, high->high, t - 5, t);
}

}  // namespace kline
