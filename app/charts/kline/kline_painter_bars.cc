// KLinePainter: the candles of the overlaid stocks on the price pane and
// the open price gaps of the shown bars.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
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

using paint::SelectionGuard;

// Each overlaid stock is matched to the shown bars by key, its prices multiplied by its own scale
// and drawn against pane 0. The main stock itself, hidden stocks and stocks with no bars are left
// out. A bar for which a coordinate comes back as INT_MAX has no place on the pane and is skipped.
void KLinePainter::DrawOverlayCandles(HDC hdc) {
  const KLineSeries& series = data_.Series();
  const BarMap* bars = series.m_pShowData;
  if (!bars || bars->empty() || series.m_mapOverlay.empty() || !host_.PaintPanes() ||
      !host_.PaintPanes()->GetRegion(0))
    return;
  const int n = window_.nShowEnd - window_.nShowBegin;
  const bool bodies = n < 400;
  // More bars than pixel columns: the wicks are drawn per column.
  const bool per_column = !bodies && window_.dItemWidth < 1;
  ColumnSpans spans;
  const int half = CenterOffset(window_);
  SelectionGuard guard(hdc);
  HGDIOBJ null_brush = GetStockObject(NULL_BRUSH);
  for (const auto& [key, o] : series.m_mapOverlay) {
    if ((o.codeA == series.m_strCodeA && o.market == series.m_nMarket) || !o.shown ||
        o.shown->empty())
      continue;
    PaintObjects objects(hdc);
    // Slots outside 0 to 5 are clamped, so slot 7 shares the colour of slot 5. Colour 8 stays
    // apart for bars whose open and close are equal.
    const COLORREF c = ChartColor(std::clamp(o.slot, 0, 5));
    HPEN pen = objects.Pen(c);
    HPEN flat = objects.Pen(ChartColor(8));
    HBRUSH brush = objects.Brush(c);
    const double f = o.scale;
    int i = window_.nShowBegin;
    for (int64_t k : window_.vecShownKeys) {
      // The index has to advance before any continue: a key this stock lacks still takes up a
      // column, and later candles would otherwise shift left.
      const int index = i++;
      auto ob = o.shown->find(k);
      if (ob == o.shown->end())
        continue;
      const int left = IndexToLeftX(index);
      if (left == INT_MAX)
        continue;
      const int cx = left + half;
      const int lx = bodies ? left : cx;
      // Mirrors the left edge about the centre: left 100 and half 3 give 103 and 106. Without
      // bodies all three x values coincide.
      const int rx = 2 * cx - lx;
      const double open = ob->second.open * f, close = ob->second.close * f;
      const int yo = GetZBValueY(open, 0);
      const int yc = GetZBValueY(close, 0);
      const int yh = GetZBValueY(ob->second.high * f, 0);
      const int yl = GetZBValueY(ob->second.low * f, 0);
      if (yo == INT_MAX || yc == INT_MAX || yh == INT_MAX || yl == INT_MAX)
        continue;
      const bool hollow = open < close && std::fabs(open - close) > 1e-6;
      if (per_column) {
        spans.AddLine(cx, yh, cx, yl, std::fabs(open - close) <= 1e-6 ? ChartColor(8) : c);
        continue;
      }
      SelectObject(hdc, std::fabs(open - close) <= 1e-6 ? flat : pen);
      SelectObject(hdc, hollow ? null_brush : brush);
      DrawWick(hdc, cx, yh, yl, yc, yo, hollow && bodies);
      if (!bodies)
        continue;
      // A body without width or height would be an empty rectangle, so it is drawn as a line
      // instead.
      if (lx == rx || yo == yc) {
        MoveToEx(hdc, lx, yo, nullptr);
        LineTo(hdc, rx, yc);
      } else {
        // GDI leaves out a rectangle's right edge, hence the + 1 to reach column rx.
        Rectangle(hdc, lx, std::min(yo, yc), rx + 1, std::max(yo, yc));
      }
    }
    // Painted once per stock, so the wicks of a later stock lie over those of an earlier one.
    spans.Paint(hdc);
  }
}

// One pass over the shown bars keeps the gaps still open, keyed by the index of the bar before the
// gap; the value is the far edge, which moves as later bars fill it. The newest gap_count_ of them
// are then drawn as strips with their two prices.
void KLinePainter::DrawPriceGaps(HDC hdc) {
  const KLineSeries& series = data_.Series();
  const BarMap* bars = series.m_pShowData;
  const RECT date_labels = host_.PaintDateLabels();
  if (!bars || bars->empty())
    return;
  std::map<int, double> up, down;
  const int count = static_cast<int>(bars->size());
  auto it = Nth(*bars, window_.nShowBegin);
  for (int i = window_.nShowBegin; i <= window_.nShowEnd && i + 1 < count && it != bars->end();
       ++i, ++it) {
    const KLineBar& bar = it->second;
    const KLineBar& next = std::next(it)->second;
    if (IndexToLeftX(i) == INT_MAX || IndexToCenterX(i) == INT_MAX ||
        ValueToYInPane(bar.open, 0) == INT_MAX)
      continue;
    // Say bar i has high 10 and the next bar low 12: up[i] is 12. A later low of 11 narrows the
    // gap to 10-11, and a low of 10 or less closes it and erases the entry.
    for (auto g = up.begin(); g != up.end();) {
      if (g->second > next.low) {
        const KLineBar* gb = series.GetShowItem(g->first);
        if (gb && next.low <= gb->high) {
          g = up.erase(g);
          continue;
        }
        g->second = next.low;
      }
      ++g;
    }
    if (next.low > bar.high)
      up[i] = next.low;
    // The mirror case: a low of 20 followed by a high of 18 stores 18. A later high of 19 narrows
    // the gap, and one of 20 or more closes it.
    for (auto g = down.begin(); g != down.end();) {
      if (g->second < next.high) {
        const KLineBar* gb = series.GetShowItem(g->first);
        if (gb && next.high >= gb->low) {
          g = down.erase(g);
          continue;
        }
        g->second = next.high;
      }
      ++g;
    }
    if (next.high < bar.low)
      down[i] = next.high;
  }
  std::vector<int> gaps;
  for (const auto& [i, e] : up)
    gaps.push_back(i);
  for (const auto& [i, e] : down)
    gaps.push_back(i);
  // Sorting through reverse iterators gives descending order, so the cap below keeps the latest
  // gaps: 3, 9, 5 with a cap of 2 leaves 9 and 5.
  std::sort(gaps.rbegin(), gaps.rend());
  if (gaps.empty())
    return;
  PaintObjects objects(hdc);
  SelectionGuard guard(hdc);
  HFONT font = ChartCreateFont(15, FW_BOLD, L"宋体");
  objects.Keep(font);
  SelectObject(hdc, font);
  SelectObject(hdc, objects.Pen(RGB(0x71, 0x73, 0x7B)));
  SelectObject(hdc, objects.Brush(RGB(0x71, 0x73, 0x7B)));
  const int shown = std::min(gap_count_, static_cast<int>(gaps.size()));
  for (int n = 0; n < shown; ++n) {
    const int k = gaps[static_cast<size_t>(n)];
    const KLineBar* b = series.GetShowItem(k);
    if (!b)
      continue;
    const bool is_up = up.count(k) != 0;
    const double edge = is_up ? up[k] : down[k];
    const double side = is_up ? b->high : b->low;
    const int c = IndexToCenterX(k);
    const int right_edge = 2 * c - IndexToLeftX(k);
    int y1 = ValueToYInPane(edge, 0), y2 = ValueToYInPane(side, 0);
    if (c == INT_MAX || y1 == INT_MAX || y2 == INT_MAX)
      continue;
    RECT r{c, std::min(y1, y2), date_labels.right - 5, std::max(y1, y2)};
    // A gap thinner than a pixel maps both prices to one y; the extra row gives the strip some
    // height.
    if (r.bottom == r.top)
      r.bottom = r.top + 1;
    Rectangle(hdc, r.left, r.top, r.right, r.bottom);
    char buf[64];
    // The price at the bar comes first and the far edge second, so a down gap reads from high to
    // low, as in 20.00-18.00.
    std::snprintf(buf, sizeof(buf), "%.2f-%.2f", side, edge);
    const std::wstring t(buf, buf + std::strlen(buf));
    SIZE size{0, 0};
    GetTextExtentPoint32W(hdc, t.c_str(), static_cast<int>(t.size()), &size);
    // An up gap has its label below the strip, a down gap above it, raised by the measured text
    // height.
    const int ty = is_up ? r.bottom + 1 : r.top - 2 - size.cy;
    ChartTextOutW(hdc, right_edge + 4, ty, 0xD9E7FF, t.c_str());
  }
}

}  // namespace kline
