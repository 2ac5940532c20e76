// KLinePainter: the dispatch over a pane's indicator outputs and the styles
// (polyline, volume sticks, colour sticks, dots, triangles); the directives
// are kline_formula_directives.cc.
#include "app/charts/kline/kline_painter.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/charts/indicators/chart_colors.h"
#include "app/charts/indicators/chart_draw.h"
#include "app/charts/indicators/zb_mgr.h"
#include "app/charts/indicators/zb_paint.h"
#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/kline/kline_columns.h"
#include "app/charts/kline/kline_data.h"
#include "app/charts/kline/kline_formula_util.h"
#include "app/charts/kline/kline_paint_util.h"
#include "app/charts/kline/kline_window.h"
#include "base/log.h"
#include "platform/gfx/gdiplus.h"
#include "platform/gfx/surface.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/paths.h"

namespace kline {
namespace {

// Paints the indicator outputs of one pane over the shown bars. DrawPaneFormulas walks the pane's
// indicators, fetches each one's output descriptions and line colours, and hands a line to a style
// painter or a directive painter by its number. Each style painter finds that line again through
// Ref, takes x from the window and y from the pane's rows, and leaves out a bar when either is
// INT_MAX. Volume and colour sticks gather in a ColumnSpans when bars are denser than pixels,
// painted once at the end. Selected-line markers share one spacing rule and raise a flag that
// stays up until cleared.
bool Is(const char* name, const char* want) {
  return strcasecmp(name, want) == 0;
}

// Directives that draw nothing in a K-line pane.
bool DrawsNothing(const char* name) {
  // The names are compared whole, so STICKLINE3D here does not catch STICKLINE3DEX, which has a
  // painter. A directive that is neither here nor handled by the dispatch is drawn as a polyline,
  // so a name must be listed to stay invisible.
  static const char* const kNames[] = {"DRAWKLINE",   "POLYLINE",    "PLOYLINE",    "DRAWLINE",
                                       "DRAWNUMBER",  "DRAWBMP",     "DRAWGBK",     "DRAWGBKLAST",
                                       "DRAWTEXTABS", "DRAWTEXTREL", "STRIP",       "TIPTEXT",
                                       "VERTLINE",    "PLOTNUMERIC", "STICKLINE3D", "FILLALLBACK"};
  for (const char* n : kNames) {
    if (Is(name, n))
      return true;
  }
  return false;
}

// The null test comes first because the name is read next. An indicator whose kind and name the
// formula store does not find, or any indicator while there is no store, is skipped by the
// dispatch.
bool KnownFormula(const ZBModul* m) {
  quantcore::ISelfFace* self = ZBMgr::GetInstance()->self();
  return m && !m->name.empty() && self && self->GetFormula(m->kind, m->name.c_str()) != nullptr;
}

// A VOL pane with a second VOL indicator: every indicator is drawn as
// outlined sticks in its own palette colour.
bool TwoVolIndicators(const _tagTREGION& pane) {
  // The first indicator must itself be a VOL one: VOL, MA, VOL passes, but MA, VOL, VOL does not.
  const auto& m = pane.moduls;
  if (m.size() < 2 || !IsVolIndicator(m[0]->name.c_str()))
    return false;
  return std::any_of(m.begin() + 1, m.end(),
                     [](const ZBModul* z) { return IsVolIndicator(z->name.c_str()); });
}

}  // namespace

BarChangeText FormatBarChange(double close, double prev_close) {
  BarChangeText out;
  // From 10 to 10.5 gives 5.00% in the rise colour. From 10 to 10.0004 is 0.004, which prints as
  // 0.00 and takes the unchanged branch.
  const double percent = (close - prev_close) / prev_close * 100;
  out.text = paint::Fixed(percent, 2);
  // A change under half a hundredth of a percent shows as zero: no "-0.00",
  // and the unchanged colour.
  if (out.text == L"-0.00" || out.text == L"0.00") {
    out.text = L"0.00%";
    out.colour = 8;
    return out;
  }
  out.text += L"%";
  out.colour = percent > 0 ? kChartRise : kChartFall;
  return out;
}

// The line colours of one indicator: a new colour when the group id
// changes (its own, or the cycle from the second group on; the first keeps
// #E3E3E3). Lines of one group share their first line's colour.
std::vector<COLORREF> LineColors(const CalcOutputDesc* descs, int count) {
  // A negative count gives an empty list, and the descriptions are then never read.
  std::vector<COLORREF> out(static_cast<size_t>(std::max(count, 0)));
  COLORREF c = ChartColor(15);
  int cycle = 0;
  bool first = true;
  uint32_t group = 0;
  for (int k = 0; k < count; ++k) {
    const CalcOutputDesc& d = descs[k];
    // Group 0 can be a real id, equal to the initial value of group; without the first flag such a
    // line would miss its own colour. Only neighbours are compared, so ids 1, 2, 1 make three
    // colour changes.
    if (first || d.groupId != group) {
      // An own colour must fit in 24 bits, else the group is treated as having none. Own colours
      // do not advance the cycle: for groups 1, 1, 2, 3 where only 2 has its own, the lines get
      // colour 15 twice, the own colour, then the first step of the palette cycle.
      if (d.ownColor && d.color <= 0xFFFFFF)
        c = d.color;
      else if (!first)
        c = ChartPaletteColor(++cycle);  // 16, 17, 18, 19, 20, 15, ...
      else
        c = ChartColor(15);
      group = d.groupId;
      first = false;
    }
    out[static_cast<size_t>(k)] = c;
  }
  return out;
}

// The indicator's output descriptions, the kernel run again when their
// number no longer matches the stored outputs.
const CalcOutputDesc* Descriptions(ZBModul* m, int* count) {
  *count = 0;
  // The count is already 0 here, so a caller that gets null also has nothing to loop over.
  if (!m || !m->kernel)
    return nullptr;
  int32_t n = 0;
  const CalcOutputDesc* descs = m->kernel->GetOutputs(&n);
  // After a new run both the list and its length are read again, since the ones fetched before
  // belong to the earlier run. The stored count is left as it is; DrawPaneFormulas trims it.
  if (n != m->output_count) {
    m->kernel->Calc();
    descs = m->kernel->GetOutputs(&n);
  }
  *count = std::min<int32_t>(n, kZBMaxOutputs);
  return descs;
}

KLinePainter::KLinePainter(const KLineData& data, const KLineWindow& window, IKLinePaintHost& host)
    : data_(data), window_(window), host_(host) {}

int KLinePainter::IndexToLeftX(int index) const {
  return kline::IndexToLeftX(window_, index);
}

int KLinePainter::IndexToCenterX(int index) const {
  return kline::IndexToCenterX(window_, index);
}

int KLinePainter::GetZBValueY(double value, int pane) const {
  ZBRegionMgr* panes = host_.PaintPanes();
  return panes ? PaneRows(panes->GetRegion(pane)).Y(value) : INT_MAX;
}

int KLinePainter::ValueToYInPane(double value, int pane) const {
  ZBRegionMgr* panes = host_.PaintPanes();
  // The test is on pane 0 whichever pane is asked for: once that pane exists, the view's price
  // range is no longer used, not even for the price pane.
  if (!panes || !panes->GetRegion(0))
    return pane == 0 ? kline::PriceToY(window_, value) : INT_MAX;
  return GetZBValueY(value, pane);
}

// ---------------------------------------------------------------------------
// Dispatch.

void KLinePainter::DrawPaneFormulas(HDC hdc, int index) {
  if (!host_.PaintPanes())
    return;
  _tagTREGION* pane = host_.PaintPanes()->GetRegion(index);
  if (!pane || pane->moduls.empty())
    return;
  const RECT& r = pane->inner;
  // An all-zero rectangle stands for a pane that has not been placed yet.
  if (r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0)
    return;
  if (ZBIsUnset(pane->min) || ZBIsUnset(pane->max))
    return;
  const bool vol_rule = TwoVolIndicators(*pane);
  // A pane whose range is nearly flat, such as 5 to 5.00005, cannot spread values over its rows.
  // Its directives fall back to the line's plain style below, except DRAWTEXTEX.
  const bool ranged = pane->max - pane->min > 1e-4;
  for (size_t z = 0; z < pane->moduls.size(); ++z) {
    ZBModul* m = pane->moduls[z];
    if (!m || !KnownFormula(m))
      continue;
    int count = 0;
    const CalcOutputDesc* descs = Descriptions(m, &count);
    if (!descs)
      continue;
    // Keeps the stored count within the descriptions, so that k is a valid index for both. This
    // changes the indicator itself, and the lower count remains after the paint.
    m->output_count = std::min(m->output_count, count);
    const std::vector<COLORREF> colours = LineColors(descs, count);
    bool have_previous = false;
    uint32_t previous_group = 0;
    for (int k = 0; k < count && k < m->output_count; ++k) {
      const CalcOutputDesc& d = descs[k];
      // A line without data is skipped before its group is remembered. If the first line of a
      // group is empty, the next line of that group is therefore drawn in its place, in the
      // group's colour.
      const bool has_data = d.kind == '0' || d.value.series != nullptr || d.directive;
      if (!has_data)
        continue;
      if (have_previous && d.groupId == previous_group)
        continue;
      have_previous = true;
      previous_group = d.groupId;
      const COLORREF c = colours[static_cast<size_t>(k)];
      const int zb = static_cast<int>(z);
      auto by_style = [&](bool vol) {
        // Under the two-VOL rule, styles 2 and 4 become polylines; otherwise 2 draws colour sticks
        // and 4 draws nothing. Style 0 and numbers not listed below end in the polyline as well.
        int style = d.style;
        if (vol && (style == 2 || style == 4))
          style = 0;
        switch (style) {
          case 1:
            DrawVolumeSticks(hdc, index, zb, k, d.ownColor != 0, c);
            return;
          case 2:
            DrawColorSticks(hdc, index, zb, k);
            return;
          case 8:
            DrawDots(hdc, index, zb, k, c, d.width);
            return;
          case 9:
            DrawTriangles(hdc, index, zb, k, c, d.width);
            return;
          case 3:
          case 4:
          case 5:
          case 6:
          case 7:
          case 255:
            return;
          default:
            DrawFormulaLine(hdc, index, zb, k, c, d.width);
        }
      };
      // The two-VOL rule outranks directives: a line that carries one is then drawn by its style
      // number.
      if (vol_rule || !d.directive) {
        by_style(vol_rule);
        continue;
      }
      const char* name = d.directiveName;
      if (!ranged && !Is(name, "DRAWTEXTEX")) {
        by_style(false);
        continue;
      }
      // The range test above has let DRAWTEXTEX through even on a flat pane, so its painter must
      // cope with a range near zero. The other directive painters are reached only with a usable
      // range.
      if (Is(name, "DRAWTEXTEX"))
        DrawTextExDirective(hdc, index, zb, k, c);
      else if (Is(name, "DRAWTEXT"))
        DrawTextDirective(hdc, index, zb, k, c);
      else if (Is(name, "STICKLINE"))
        DrawStickLine(hdc, index, zb, k, c);
      else if (Is(name, "STICKLINE3DEX"))
        DrawStickLine3DEx(hdc, index, zb, k, c);
      else if (Is(name, "DRAWICON"))
        DrawIconDirective(hdc, index, zb, k, c);
      else if (Is(name, "DRAWSL"))
        DrawSLDirective(hdc, index, zb, k, c);
      else if (Is(name, "FILLBACK"))
        FillBackDirective(hdc, index, zb, k, c);
      else if (Is(name, "FILLRGN"))
        FillRgnDirective(hdc, index, zb, k, c);
      else if (Is(name, "PARTLINE"))
        DrawPartLine(hdc, index, zb, k, c);
      else if (!DrawsNothing(name))
        DrawFormulaLine(hdc, index, zb, k, c, d.width);
    }
  }
}

// ---------------------------------------------------------------------------
// Styles.

void KLinePainter::DrawFormulaLine(HDC hdc,
                                   int pane,
                                   int zb,
                                   int line,
                                   COLORREF colour,
                                   int width) {
  const LineRef ref = Ref(host_.PaintPanes(), pane, zb, line);
  if (!ref.ok())
    return;
  Gdiplus::Graphics g(hdc);
  g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  // The line stays in its pane; the clip also keeps the line renderer to
  // the pane's rows.
  const RECT& plot = ref.pane->inner;
  // Room for the stroke outside the pane's rectangle, so that a line along the top or bottom row
  // is not cut: width 3 leaves 4 pixels on each side, width 0 counts as 1 and leaves 2.
  const int reach = std::max(width, 1) + 1;
  g.SetClip(Gdiplus::Rect(plot.left - reach, plot.top - reach, plot.right - plot.left + 2 * reach,
                          plot.bottom - plot.top + 2 * reach));
  Gdiplus::Pen pen(Gdiplus::Color(255, GetRValue(colour), GetGValue(colour), GetBValue(colour)),
                   static_cast<Gdiplus::REAL>(width > 0 ? width : 1));
  std::vector<Gdiplus::Point> run;
  auto flush = [&] {
    // A polyline needs two points, so a single value between two gaps leaves no mark.
    if (run.size() >= 2)
      g.DrawLines(&pen, run.data(), static_cast<INT>(run.size()));
    run.clear();
  };
  const PaneRows rows(ref.pane);
  const int half = CenterOffset(window_);
  for (int i = window_.nShowBegin; i <= window_.nShowEnd; ++i) {
    float v = 0;
    // A missing value and a row that cannot be computed both become INT_MAX, which ends the
    // current run; the next good point starts a new one and the gap stays open.
    const int y = ref.Value(i, &v) ? rows.Y(v) : INT_MAX;
    const int left = IndexToLeftX(i);
    const int x = left == INT_MAX ? INT_MAX : left + half;
    if (y == INT_MAX || x == INT_MAX) {
      flush();
      continue;
    }
    // Points that add nothing at this resolution are left out: a repeat
    // of the last point, or one that goes on a vertical stroke of the
    // same column in the same direction (many bars to a pixel).
    if (!run.empty() && run.back().X == x && run.back().Y == y)
      continue;
    // In column 50 with y 100, 110, 120 the third point replaces the second, leaving a stroke from
    // 100 to 120. A following 115 turns back and is added as a new point, so the turning points
    // survive. Equal y values were dropped just above, so the direction is never zero here.
    const size_t n = run.size();
    if (n >= 2 && run[n - 1].X == x && run[n - 2].X == x &&
        (run[n - 1].Y - run[n - 2].Y > 0) == (y - run[n - 1].Y > 0)) {
      run.back().Y = y;
      continue;
    }
    run.emplace_back(x, y);
  }
  flush();
}

void KLinePainter::DrawVolumeSticks(HDC hdc,
                                    int pane,
                                    int zb,
                                    int line,
                                    bool ownColour,
                                    COLORREF colour) {
  const LineRef ref = Ref(host_.PaintPanes(), pane, zb, line);
  const BarMap* shown = data_.Series().m_pShowData;
  if (!ref.ok() || !shown)
    return;
  PaintObjects o(hdc);
  // The names bind by position and must follow the field order of BarPaint: three colours, three
  // pens, the brush.
  const auto [rise_colour, fall_colour, flat_colour, rise, fall, flat, fall_brush] =
      MakeBarPaint(o);
  HGDIOBJ null_brush = GetStockObject(NULL_BRUSH);
  const bool vol_rule = TwoVolIndicators(*ref.pane);
  // The five colours repeat by indicator position: indicator 0 takes colour 15, indicator 6 takes
  // 16.
  const COLORREF rule_colour = ChartColor(15 + zb % 5);
  HPEN rule_pen = vol_rule ? o.Pen(rule_colour) : nullptr;
  HBRUSH own_brush = ownColour ? o.Brush(colour) : nullptr;
  HPEN own_pen = ownColour ? o.Pen(colour) : nullptr;
  const bool selected = IsSelectedLine(pane, zb, ref.m->kind, line);
  // More bars than pixel columns and sticks two pixels wide, whose
  // outline leaves no hollow: the sticks are drawn per column, as the few
  // runs of colour they leave there.
  const bool per_column = window_.dItemWidth < 1 && std::lround(window_.dCandleWidth * 0.5) <= 1;
  ColumnSpans spans;
  const PaneRows rows(ref.pane);
  const int half = CenterOffset(window_);
  // Far left of any pixel, so the first marker passes the spacing test, yet adding 40 to it cannot
  // overflow.
  int last_marker = INT_MIN / 2;
  const int bottom = ref.pane->inner.bottom;
  double previous_close = 0;
  bool have_previous = false;
  // The iterator and the index advance together in the loop header, so the early continues below
  // cannot put a bar beside another bar's value.
  auto it = Nth(*shown, window_.nShowBegin);
  for (int i = window_.nShowBegin; i <= window_.nShowEnd && it != shown->end(); ++i, ++it) {
    const KLineBar& bar = it->second;
    float v = 0;
    if (!ref.Value(i, &v))
      continue;
    const int l = IndexToLeftX(i);
    if (l == INT_MAX)
      continue;
    const int c = l + half;
    int top = rows.Y(v);
    if (top == INT_MAX)
      continue;
    // Keeps a tiny but real value visible. A line from the bottom row to itself would draw no
    // pixel in chart mode 2; ending one row lower leaves one. The other modes then take their line
    // branch, because the box would have no height.
    if (v > 0.1 && top >= bottom)
      top = bottom + 1;
    // The right edge mirrors the left about the centre: l 10 and c 13 give r 16.
    const int r = 2 * c - l;
    // The first stick has no earlier close and is compared with its own, so a first bar with equal
    // open and close counts as rising.
    if (!have_previous) {
      previous_close = bar.close;
      have_previous = true;
    }
    if (data_.Series().m_nChartMode == 2) {
      if (per_column) {
        spans.AddLine(c, bottom, c, top, flat_colour);
      } else {
        SelectObject(hdc, flat);
        MoveToEx(hdc, c, bottom, nullptr);
        LineTo(hdc, c, top);
      }
    } else {
      HPEN pen = flat;
      HGDIOBJ brush = null_brush;
      COLORREF stick = flat_colour;
      if (vol_rule) {
        pen = rule_pen;
        stick = rule_colour;
      } else if (ownColour) {
        pen = own_pen;
        brush = own_brush;
        stick = colour;
      } else {
        bool falling;
        // Open and close decide the colour unless they are equal within 1e-6; then the earlier
        // close does. A bar opening and closing at 10 after a close of 10.2 is falling.
        if (std::fabs(bar.close - bar.open) > 1e-6)
          falling = bar.close < bar.open;
        else
          falling = bar.close < previous_close;
        pen = falling ? fall : rise;
        brush = falling ? static_cast<HGDIOBJ>(fall_brush) : null_brush;
        stick = falling ? fall_colour : rise_colour;
      }
      if (per_column) {
        if (r <= l || bottom <= top)
          spans.AddLine(l, top, r, bottom, stick);
        else
          spans.AddRect(l, top, r, bottom, stick);
      } else {
        SelectObject(hdc, pen);
        SelectObject(hdc, brush);
        // A rectangle without width or height would be empty, so such a stick becomes a line
        // between its corners.
        if (r <= l || bottom <= top) {
          MoveToEx(hdc, l, top, nullptr);
          LineTo(hdc, r, bottom);
        } else {
          Rectangle(hdc, l, top, r, bottom);
        }
      }
    }
    // Must follow the colour choice, which still needs the earlier close. Bars skipped above do
    // not get here, so the comparison is with the last bar that had a stick.
    previous_close = bar.close;
    if (selected)
      MarkSelectedLine(hdc, per_column ? &spans : nullptr, c, top, &last_marker);
  }
  // Nothing gathered per column, markers included, reaches the DC before this call.
  spans.Paint(hdc);
}

bool KLinePainter::IsSelectedLine(int pane, int zb, uint8_t kind, int line) const {
  return selected_line_.bSet && selected_line_.nPane == pane && selected_line_.nZB == zb &&
         selected_line_.nKind == kind && selected_line_.nLine == line;
}

void KLinePainter::MarkSelectedLine(HDC hdc, ColumnSpans* spans, int x, int y, int* last_marker) {
  // One marker every 40 pixels at most, so that a dense line shows where
  // it runs without being covered.
  if (x <= *last_marker + 40)
    return;
  const COLORREF flat = ChartColor(8);
  if (spans) {
    spans->AddRect(x - 2, y - 2, x + 2, y + 2, flat);
  } else {
    // FillRect takes its brush as an argument, so the caller's selected pen and brush remain in
    // force for its next bar.
    PaintObjects o(hdc);
    RECT mark{x - 2, y - 2, x + 2, y + 2};
    FillRect(hdc, &mark, o.Brush(flat));
  }
  *last_marker = x;
  selected_marker_drawn_ = true;
}

void KLinePainter::DrawColorSticks(HDC hdc, int pane, int zb, int line) {
  const LineRef ref = Ref(host_.PaintPanes(), pane, zb, line);
  if (!ref.ok())
    return;
  PaintObjects o(hdc);
  const PaneRows rows(ref.pane);
  // Sticks run from the row of value 0, so without that row nothing can be drawn.
  const int y0 = rows.Y(0);
  if (y0 == INT_MAX)
    return;
  // More bars than pixel columns: the sticks are drawn per column.
  const bool per_column = window_.dItemWidth < 1;
  ColumnSpans spans;
  const int half = CenterOffset(window_);
  // One pass for each colour, so the pen is selected twice instead of once a bar.
  for (int pass = 0; pass < 2; ++pass) {
    const COLORREF colour = ChartColor(pass == 0 ? kChartRise : kChartFall);
    SelectObject(hdc, o.Pen(colour));
    for (int i = window_.nShowBegin; i <= window_.nShowEnd; ++i) {
      float v = 0;
      // Each present value belongs to exactly one pass: 0.001 and above rise, anything smaller
      // falls, including 0 and 0.0005.
      if (!ref.Value(i, &v) || (pass == 0) != (v >= 0.001f))
        continue;
      const int left = IndexToLeftX(i), y = rows.Y(v);
      if (left == INT_MAX || y == INT_MAX)
        continue;
      const int x = left + half;
      if (per_column) {
        spans.AddLine(x, y0, x, y, colour);
      } else {
        MoveToEx(hdc, x, y0, nullptr);
        LineTo(hdc, x, y);
      }
    }
  }
  // The selected line's markers at the sticks' ends, over the sticks.
  if (IsSelectedLine(pane, zb, ref.m->kind, line)) {
    int last_marker = INT_MIN / 2;
    for (int i = window_.nShowBegin; i <= window_.nShowEnd; ++i) {
      float v = 0;
      if (!ref.Value(i, &v))
        continue;
      const int left = IndexToLeftX(i), y = rows.Y(v);
      if (left != INT_MAX && y != INT_MAX)
        MarkSelectedLine(hdc, per_column ? &spans : nullptr, left + half, y, &last_marker);
    }
  }
  spans.Paint(hdc);
}

void KLinePainter::DrawDots(HDC hdc, int pane, int zb, int line, COLORREF colour, int size) {
  const LineRef ref = Ref(host_.PaintPanes(), pane, zb, line);
  if (!ref.ok())
    return;
  PaintObjects o(hdc);
  // Without the null pen the ellipses would be outlined in whatever pen the DC holds.
  SelectObject(hdc, GetStockObject(NULL_PEN));
  SelectObject(hdc, o.Brush(colour));
  const bool selected = IsSelectedLine(pane, zb, ref.m->kind, line);
  int last_marker = INT_MIN / 2;
  for (int i = window_.nShowBegin; i <= window_.nShowEnd; ++i) {
    float v = 0;
    if (!ref.Value(i, &v))
      continue;
    const int x = IndexToCenterX(i), y = GetZBValueY(v, pane);
    if (x == INT_MAX || y == INT_MAX)
      continue;
    // Up to size 3 a dot is one pixel. Beyond that the right and bottom are counted from the left
    // and top, so odd sizes keep their full width: size 5 at x 50 spans 48 to 53.
    if (size <= 3)
      SetPixel(hdc, x, y, colour);
    else
      Ellipse(hdc, x - size / 2, y - size / 2, x - size / 2 + size, y - size / 2 + size);
    if (selected)
      MarkSelectedLine(hdc, nullptr, x, y, &last_marker);
  }
}

void KLinePainter::DrawTriangles(HDC hdc, int pane, int zb, int line, COLORREF colour, int size) {
  const LineRef ref = Ref(host_.PaintPanes(), pane, zb, line);
  if (!ref.ok())
    return;
  PaintObjects o(hdc);
  SelectObject(hdc, GetStockObject(NULL_PEN));
  SelectObject(hdc, o.Brush(colour));
  const double half = size / 2.0;
  // Half the height of an equilateral triangle with side size, so that the shape is centred on x:
  // size 10 gives about 4.33.
  const double f = std::sqrt(size * size - half * half) * 0.5;
  for (int i = window_.nShowBegin; i <= window_.nShowEnd; ++i) {
    float v = 0;
    if (!ref.Value(i, &v))
      continue;
    const int x = IndexToCenterX(i), y = GetZBValueY(v, pane);
    if (x == INT_MAX || y == INT_MAX)
      continue;
    if (size <= 3) {
      SetPixel(hdc, x, y, colour);
      continue;
    }
    // The triangle points right. Size 10 at (50, 100) has corners (46, 95), (46, 105) and (54,
    // 100).
    const POINT tri[3] = {{static_cast<int>(std::lround(x - f)), static_cast<int>(y - half)},
                          {static_cast<int>(std::lround(x - f)), static_cast<int>(y + half)},
                          {static_cast<int>(std::lround(x + f)), y}};
    Polygon(hdc, tri, 3);
  }
}

}  // namespace kline
