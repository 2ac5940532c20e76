// The K-line chart's painter of indicator outputs and the pane headers: for
// every output line of every indicator of a pane, its style (polyline,
// volume sticks, colour sticks, dots, triangles) or its drawing directive
// (DRAWTEXTEX, DRAWTEXT, STICKLINE, STICKLINE3DEX, DRAWICON, DRAWSL,
// FILLBACK, FILLRGN, PARTLINE) over the shown bars (the pane headers and
// titles are kline_pane_titles.cc).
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
#include "app/charts/kline/kline_chart.h"
#include "app/charts/kline/kline_columns.h"
#include "app/charts/kline/kline_paint_util.h"
#include "base/log.h"
#include "platform/gfx/gdiplus.h"
#include "platform/gfx/surface.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/paths.h"

namespace kline {
namespace {

// Ignores case, so a directive matches however its name is capitalised.
bool Is(const char* name, const char* want) {
  return strcasecmp(name, want) == 0;
}

// Directives that draw nothing in a K-line pane.
bool DrawsNothing(const char* name) {
  // The list matters because DrawPaneFormulas draws an unknown directive as a plain line: a name
  // removed from here would show up as a line in the pane. Both POLYLINE and PLOYLINE are matched.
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

// A slot beyond the table gives null, which Get and First accept. Slots may also hold text, so the
// caller must know that the slot it names is a number series.
const float* Param(const CalcOutputDesc& d, size_t slot) {
  return slot < kCalcOutputParamSlots ? static_cast<const float*>(d.params[slot]) : nullptr;
}

// Leaves *v untouched when there is no value. The pointer carries no length, so the caller has to
// keep i below the number of bars in the series.
bool Get(const float* p, int i, float* v) {
  if (!p || i < 0)
    return false;
  const float x = p[i];
  if (NoValue(x))
    return false;
  *v = x;
  return true;
}

// Reads a parameter that is one number for the whole line, stored in the first element of its
// series. A missing slot or a missing value reads as 0, and the painters build their defaults on
// that.
float First(const float* p) {
  float v = 0;
  return Get(p, 0, &v) ? v : 0.0f;
}

// An indicator that is unnamed, or whose formula the kernel does not find under its kind and name,
// is left undrawn.
bool KnownFormula(const ZBModul* m) {
  quantcore::ISelfFace* self = ZBMgr::GetInstance()->self();
  return m && !m->name.empty() && self && self->GetFormula(m->kind, m->name.c_str()) != nullptr;
}

// A VOL pane with a second VOL indicator: every indicator is drawn as
// outlined sticks in its own palette colour.
bool TwoVolIndicators(const _tagTREGION& pane) {
  // The first indicator must itself be VOL, and another one must follow at any place. VOL, X, VOL
  // qualifies; X, VOL, VOL does not.
  const auto& m = pane.moduls;
  if (m.size() < 2 || !IsVolIndicator(m[0]->name.c_str()))
    return false;
  return std::any_of(m.begin() + 1, m.end(),
                     [](const ZBModul* z) { return IsVolIndicator(z->name.c_str()); });
}

}  // namespace

// The line colours of one indicator: a new colour when the group id
// changes (its own, or the cycle from the second group on; the first keeps
// #E3E3E3). Lines of one group share their first line's colour.
std::vector<COLORREF> LineColors(const CalcOutputDesc* descs, int count) {
  std::vector<COLORREF> out(static_cast<size_t>(std::max(count, 0)));
  // With groups 1, 1, 2, 3 and no own colours, the first two lines get ChartColor(15), the third
  // palette colour 1 and the fourth palette colour 2. A group with its own colour does not advance
  // the cycle: if group 2 had one, group 3 would get palette colour 1.
  COLORREF c = ChartColor(15);
  int cycle = 0;
  bool first = true;
  uint32_t group = 0;
  for (int k = 0; k < count; ++k) {
    const CalcOutputDesc& d = descs[k];
    if (first || d.groupId != group) {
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
  // Without a kernel the result is null and the count stays 0, so callers can test either.
  if (!m || !m->kernel)
    return nullptr;
  int32_t n = 0;
  const CalcOutputDesc* descs = m->kernel->GetOutputs(&n);
  // A different number means the stored outputs belong to another state of the formula. The
  // descriptions are asked for again after Calc, since those fetched before it describe the
  // earlier run.
  if (n != m->output_count) {
    m->kernel->Calc();
    descs = m->kernel->GetOutputs(&n);
  }
  *count = std::min<int32_t>(n, kZBMaxOutputs);
  return descs;
}

// ---------------------------------------------------------------------------
// Dispatch.

void CKLineChartPanelUI::DrawPaneFormulas(HDC hdc, int index) {
  if (!m_pZBRegionMgr)
    return;
  _tagTREGION* pane = m_pZBRegionMgr->GetRegion(index);
  if (!pane || pane->moduls.empty())
    return;
  const RECT& r = pane->inner;
  // An all-zero rectangle is taken as a pane that has not been laid out.
  if (r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0)
    return;
  // Without both ends of the value range there is no scale to turn values into rows.
  if (ZBIsUnset(pane->min) || ZBIsUnset(pane->max))
    return;
  const bool vol_rule = TwoVolIndicators(*pane);
  // A pane whose values span 1e-4 or less has no usable price scale. Directives placed by value
  // then fall back to the line's style; DRAWTEXTEX still runs because it is placed by fractions of
  // the pane.
  const bool ranged = pane->max - pane->min > 1e-4;
  for (size_t z = 0; z < pane->moduls.size(); ++z) {
    ZBModul* m = pane->moduls[z];
    if (!m || !KnownFormula(m))
      continue;
    int count = 0;
    const CalcOutputDesc* descs = Descriptions(m, &count);
    if (!descs)
      continue;
    // The lowered count stays in the indicator: with 5 stored outputs and 3 descriptions it
    // becomes 3. Ref refuses lines from that count on, so the painters cannot reach an output
    // without a description.
    m->output_count = std::min(m->output_count, count);
    const std::vector<COLORREF> colours = LineColors(descs, count);
    bool have_previous = false;
    uint32_t previous_group = 0;
    for (int k = 0; k < count && k < m->output_count; ++k) {
      const CalcOutputDesc& d = descs[k];
      // Kind '0' counts as data even without a series. A line without data is passed over before
      // the group test, so it does not use up its group's turn.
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
        int style = d.style;
        // Under the two-VOL rule styles 2 and 4 are drawn as plain lines. Outside it, style 2
        // gives colour sticks and style 4 draws nothing.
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
      // The two-VOL rule goes before directives: in such a pane even a line with a directive is
      // drawn by its style.
      if (vol_rule || !d.directive) {
        by_style(vol_rule);
        continue;
      }
      const char* name = d.directiveName;
      // Falls back to the style before any name is compared, so on a flat pane a directive listed
      // in DrawsNothing is drawn by its style as well.
      if (!ranged && !Is(name, "DRAWTEXTEX")) {
        by_style(false);
        continue;
      }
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

namespace {

// What every painter needs of one output line.
struct LineRef {
  // These point into the region manager's pane, its indicator and the kernel's descriptions.
  // Nothing is owned, so a LineRef is meant to live for one painter call.
  _tagTREGION* pane = nullptr;
  ZBModul* m = nullptr;
  const CalcOutputDesc* d = nullptr;
  const std::vector<float>* values = nullptr;
  bool ok() const { return pane && m && d; }
  // Checks the index against the stored output on both sides, unlike Get, and leaves *v untouched
  // when the bar has no value.
  bool Value(int i, float* v) const {
    if (!values || i < 0 || static_cast<size_t>(i) >= values->size())
      return false;
    const float x = (*values)[static_cast<size_t>(i)];
    if (NoValue(x))
      return false;
    *v = x;
    return true;
  }
};

// Gives either a complete reference or one whose ok() is false, so a painter needs a single test.
// It does not run the kernel again; DrawPaneFormulas has already matched descriptions and outputs
// through Descriptions.
LineRef Ref(ZBRegionMgr* mgr, int pane, int zb, int line) {
  LineRef ref;
  if (!mgr)
    return ref;
  ref.pane = mgr->GetRegion(pane);
  if (!ref.pane || zb < 0 || static_cast<size_t>(zb) >= ref.pane->moduls.size())
    return LineRef{};
  ref.m = ref.pane->moduls[static_cast<size_t>(zb)];
  if (!ref.m || !ref.m->kernel || line < 0 || line >= ref.m->output_count)
    return LineRef{};
  int32_t n = 0;
  const CalcOutputDesc* descs = ref.m->kernel->GetOutputs(&n);
  if (!descs || line >= n)
    return LineRef{};
  ref.d = &descs[line];
  ref.values = &ref.m->outputs[static_cast<size_t>(line)];
  return ref;
}

}  // namespace

// ---------------------------------------------------------------------------
// Styles.

void CKLineChartPanelUI::DrawFormulaLine(HDC hdc,
                                         int pane,
                                         int zb,
                                         int line,
                                         COLORREF colour,
                                         int width) {
  const LineRef ref = Ref(m_pZBRegionMgr, pane, zb, line);
  if (!ref.ok())
    return;
  Gdiplus::Graphics g(hdc);
  g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  // The line stays in its pane; the clip also keeps the line renderer to
  // the pane's rows.
  const RECT& plot = ref.pane->inner;
  // Widens the clip so that a line running along the pane's edge is not cut through its thickness:
  // width 3 leaves 4 pixels on each side.
  const int reach = std::max(width, 1) + 1;
  g.SetClip(Gdiplus::Rect(plot.left - reach, plot.top - reach, plot.right - plot.left + 2 * reach,
                          plot.bottom - plot.top + 2 * reach));
  Gdiplus::Pen pen(Gdiplus::Color(255, GetRValue(colour), GetGValue(colour), GetBValue(colour)),
                   static_cast<Gdiplus::REAL>(width > 0 ? width : 1));
  // Collects neighbouring bars that have a point. A bar without a value or position flushes the
  // run, so the line breaks there instead of bridging the gap. A run of one point draws nothing,
  // as a line needs two.
  std::vector<Gdiplus::Point> run;
  auto flush = [&] {
    if (run.size() >= 2)
      g.DrawLines(&pen, run.data(), static_cast<INT>(run.size()));
    run.clear();
  };
  const PaneRows rows(ref.pane);
  const int half = CenterOffset(m_window);
  for (int i = m_nShowBegin; i <= m_nShowEnd; ++i) {
    float v = 0;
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
    const size_t n = run.size();
    // With points at rows 100 and 120 in one column, a new row 140 moves the last point to 140. A
    // new row 110 turns back and is added as a point, so the stroke still reaches 120.
    if (n >= 2 && run[n - 1].X == x && run[n - 2].X == x &&
        (run[n - 1].Y - run[n - 2].Y > 0) == (y - run[n - 1].Y > 0)) {
      run.back().Y = y;
      continue;
    }
    run.emplace_back(x, y);
  }
  flush();
}

void CKLineChartPanelUI::DrawVolumeSticks(HDC hdc,
                                          int pane,
                                          int zb,
                                          int line,
                                          bool ownColour,
                                          COLORREF colour) {
  const LineRef ref = Ref(m_pZBRegionMgr, pane, zb, line);
  if (!ref.ok() || !m_pShowData)
    return;
  PaintObjects o(hdc);
  const auto [rise_colour, fall_colour, flat_colour, rise, fall, flat, fall_brush] =
      MakeBarPaint(o);
  HGDIOBJ null_brush = GetStockObject(NULL_BRUSH);
  const bool vol_rule = TwoVolIndicators(*ref.pane);
  // Cycles through five colours by the indicator's place: the first gets 15, the fifth 19 and the
  // sixth 15 again.
  const COLORREF rule_colour = ChartColor(15 + zb % 5);
  HPEN rule_pen = vol_rule ? o.Pen(rule_colour) : nullptr;
  HBRUSH own_brush = ownColour ? o.Brush(colour) : nullptr;
  HPEN own_pen = ownColour ? o.Pen(colour) : nullptr;
  const bool selected = IsSelectedLine(pane, zb, ref.m->kind, line);
  // More bars than pixel columns and sticks two pixels wide, whose
  // outline leaves no hollow: the sticks are drawn per column, as the few
  // runs of colour they leave there.
  const bool per_column = m_window.dItemWidth < 1 && std::lround(m_window.dCandleWidth * 0.5) <= 1;
  ColumnSpans spans;
  const PaneRows rows(ref.pane);
  const int half = CenterOffset(m_window);
  // Far enough to the left that the first stick drawn on a selected line gets a marker.
  int last_marker = INT_MIN / 2;
  const int bottom = ref.pane->inner.bottom;
  double previous_close = 0;
  bool have_previous = false;
  // The iterator and the index move together in the loop header, so a skipped bar keeps the value
  // from the output and the bar from the map in step.
  auto it = Nth(*m_pShowData, m_nShowBegin);
  for (int i = m_nShowBegin; i <= m_nShowEnd && it != m_pShowData->end(); ++i, ++it) {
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
    // Keeps a small volume visible when its row falls on the bottom edge. With the bottom at 300
    // the top becomes 301; in chart mode 2, where the stick is one vertical line, an equal top
    // would give a line of no length.
    if (v > 0.1 && top >= bottom)
      top = bottom + 1;
    // Mirrors the left edge about the centre, so the stick is symmetric: left 10 and centre 13
    // give right 16.
    const int r = 2 * c - l;
    // The first bar drawn has no earlier close to compare with and takes its own. If it also
    // opened and closed at one price, it therefore counts as rising.
    if (!have_previous) {
      previous_close = bar.close;
      have_previous = true;
    }
    if (m_nChartMode == 2) {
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
        // The bar's own open and close decide. Only when they are equal does the previous close
        // count: open and close 10.00 after a close of 10.05 is falling, after 10.00 or less it is
        // rising.
        bool falling;
        if (std::fabs(bar.close - bar.open) > 1e-6)
          falling = bar.close < bar.open;
        else
          falling = bar.close < previous_close;
        pen = falling ? fall : rise;
        brush = falling ? static_cast<HGDIOBJ>(fall_brush) : null_brush;
        stick = falling ? fall_colour : rise_colour;
      }
      if (per_column) {
        // A stick without width or height is given as a line, since a rectangle of that size would
        // have no area. The direct drawing below makes the same choice.
        if (r <= l || bottom <= top)
          spans.AddLine(l, top, r, bottom, stick);
        else
          spans.AddRect(l, top, r, bottom, stick);
      } else {
        SelectObject(hdc, pen);
        SelectObject(hdc, brush);
        if (r <= l || bottom <= top) {
          MoveToEx(hdc, l, top, nullptr);
          LineTo(hdc, r, bottom);
        } else {
          Rectangle(hdc, l, top, r, bottom);
        }
      }
    }
    previous_close = bar.close;
    // In per-column mode the marker has to go into the spans. They are painted after the loop and
    // would cover a marker drawn straight onto the DC.
    if (selected)
      MarkSelectedLine(hdc, per_column ? &spans : nullptr, c, top, &last_marker);
  }
  spans.Paint(hdc);
}

// The kind is compared besides the position, so an indicator of another kind at the same place in
// the pane is not taken for the selected one.
bool CKLineChartPanelUI::IsSelectedLine(int pane, int zb, uint8_t kind, int line) const {
  return m_selLine.bSet && m_selLine.nPane == pane && m_selLine.nZB == zb &&
         m_selLine.nKind == kind && m_selLine.nLine == line;
}

// Marks the line at one point with a small square and remembers where. After a marker at x = 100 a
// point at 140 is passed over and one at 141 is marked. This relies on the caller going from left
// to right with one last_marker per line.
void CKLineChartPanelUI::MarkSelectedLine(HDC hdc,
                                          ColumnSpans* spans,
                                          int x,
                                          int y,
                                          int* last_marker) {
  // One marker every 40 pixels at most, so that a dense line shows where
  // it runs without being covered.
  if (x <= *last_marker + 40)
    return;
  const COLORREF flat = ChartColor(8);
  if (spans) {
    spans->AddRect(x - 2, y - 2, x + 2, y + 2, flat);
  } else {
    PaintObjects o(hdc);
    RECT mark{x - 2, y - 2, x + 2, y + 2};
    FillRect(hdc, &mark, o.Brush(flat));
  }
  *last_marker = x;
  // Set only when a square was really added, not when the spacing test refused it.
  m_bSelMarkerDrawn = true;
}

void CKLineChartPanelUI::DrawColorSticks(HDC hdc, int pane, int zb, int line) {
  const LineRef ref = Ref(m_pZBRegionMgr, pane, zb, line);
  if (!ref.ok())
    return;
  PaintObjects o(hdc);
  const PaneRows rows(ref.pane);
  // The sticks start from the row of value 0. If that row cannot be computed there is nothing to
  // draw them from.
  const int y0 = rows.Y(0);
  if (y0 == INT_MAX)
    return;
  // More bars than pixel columns: the sticks are drawn per column.
  const bool per_column = m_window.dItemWidth < 1;
  ColumnSpans spans;
  const int half = CenterOffset(m_window);
  // One pass per colour, so the pen is selected twice in all and not once per bar.
  for (int pass = 0; pass < 2; ++pass) {
    const COLORREF colour = ChartColor(pass == 0 ? kChartRise : kChartFall);
    SelectObject(hdc, o.Pen(colour));
    for (int i = m_nShowBegin; i <= m_nShowEnd; ++i) {
      float v = 0;
      // The first pass takes values from 0.001 up and the second all others, so 0 and 0.0005
      // belong to the falling colour. Each value is drawn in exactly one pass.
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
    // A loop of its own, because the two colour passes each run from left to right and the marker
    // spacing needs one run over all bars.
    int last_marker = INT_MIN / 2;
    for (int i = m_nShowBegin; i <= m_nShowEnd; ++i) {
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

void CKLineChartPanelUI::DrawDots(HDC hdc, int pane, int zb, int line, COLORREF colour, int size) {
  const LineRef ref = Ref(m_pZBRegionMgr, pane, zb, line);
  if (!ref.ok())
    return;
  PaintObjects o(hdc);
  SelectObject(hdc, GetStockObject(NULL_PEN));
  SelectObject(hdc, o.Brush(colour));
  const bool selected = IsSelectedLine(pane, zb, ref.m->kind, line);
  int last_marker = INT_MIN / 2;
  for (int i = m_nShowBegin; i <= m_nShowEnd; ++i) {
    float v = 0;
    if (!ref.Value(i, &v))
      continue;
    const int x = IndexToCenterX(i), y = GetZBValueY(v, pane);
    if (x == INT_MAX || y == INT_MAX)
      continue;
    // Sizes up to 3 become a single pixel. Above that the ellipse's box is exactly size pixels
    // wide: size 5 at x = 100 spans 98 to 103.
    if (size <= 3)
      SetPixel(hdc, x, y, colour);
    else
      Ellipse(hdc, x - size / 2, y - size / 2, x - size / 2 + size, y - size / 2 + size);
    // The dots go straight onto the DC, so the markers do too and lie over the dots drawn so far.
    if (selected)
      MarkSelectedLine(hdc, nullptr, x, y, &last_marker);
  }
}

void CKLineChartPanelUI::DrawTriangles(HDC hdc,
                                       int pane,
                                       int zb,
                                       int line,
                                       COLORREF colour,
                                       int size) {
  const LineRef ref = Ref(m_pZBRegionMgr, pane, zb, line);
  if (!ref.ok())
    return;
  PaintObjects o(hdc);
  SelectObject(hdc, GetStockObject(NULL_PEN));
  SelectObject(hdc, o.Brush(colour));
  const double half = size / 2.0;
  // Half the height of an equilateral triangle with side size. The triangle points right: size 8
  // at (100, 50) gives half 4 and f about 3.46, so its base runs from (97, 46) to (97, 54) and its
  // tip is at (103, 50).
  const double f = std::sqrt(size * size - half * half) * 0.5;
  for (int i = m_nShowBegin; i <= m_nShowEnd; ++i) {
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
    const POINT tri[3] = {{static_cast<int>(std::lround(x - f)), static_cast<int>(y - half)},
                          {static_cast<int>(std::lround(x - f)), static_cast<int>(y + half)},
                          {static_cast<int>(std::lround(x + f)), y}};
    Polygon(hdc, tri, 3);
  }
}

// ---------------------------------------------------------------------------
// Directives.

void CKLineChartPanelUI::DrawTextExDirective(HDC hdc, int pane, int zb, int line, COLORREF c) {
  const LineRef ref = Ref(m_pZBRegionMgr, pane, zb, line);
  if (!ref.ok())
    return;
  const CalcOutputDesc& d = *ref.d;
  // Slot 0 switches the whole text on or off by its first value, not bar by bar. A missing slot
  // reads as 0 and hides the text.
  if (std::fabs(First(Param(d, 0))) < 1e-9)
    return;
  // Alignment 0 starts the text at the point, 1 ends it there and 2 centres it. Any other number
  // is treated as 0.
  int align = static_cast<int>(First(Param(d, 1)));
  if (align < 0 || align > 2)
    align = 0;
  const RECT& r = ref.pane->inner;
  const char* t = static_cast<const char*>(d.params[4]);
  if (!t)
    return;
  // strnlen bounds the copy, so a text that fills its slot without a closing zero is still read
  // correctly.
  const std::string text(t, strnlen(t, kCalcTextSlotSize));
  // Measures before placing, as alignments 1 and 2 need the width. Slots 2 and 3 are fractions of
  // the pane: in a pane from 100 to 500 a fraction of 0.5 gives x = 300, and a centred text 60
  // pixels wide starts at 270.
  const SIZE size = ChartTextOut(hdc, kMeasureOnly, kMeasureOnly, 0, "%s", text.c_str());
  const int y = static_cast<int>(r.top + (r.bottom - r.top) * First(Param(d, 3)));
  int x = static_cast<int>(r.left + (r.right - r.left) * First(Param(d, 2)));
  if (align == 1)
    x -= size.cx;
  else if (align == 2)
    x -= size.cx / 2;
  ChartTextOut(hdc, x, y, RgbOfGdi(c), "%s", text.c_str());
}

void CKLineChartPanelUI::DrawTextDirective(HDC hdc, int pane, int zb, int line, COLORREF c) {
  const LineRef ref = Ref(m_pZBRegionMgr, pane, zb, line);
  if (!ref.ok())
    return;
  const CalcOutputDesc& d = *ref.d;
  const float* cond = Param(d, 0);
  const float* price = Param(d, 1);
  const char* texts = static_cast<const char*>(d.params[2]);
  if (!texts)
    return;
  for (int i = m_nShowBegin; i <= m_nShowEnd; ++i) {
    float on = 0, p = 0;
    if (!Get(cond, i, &on) || on <= 0.001f || !Get(price, i, &p))
      continue;
    const int x = IndexToCenterX(i), y = GetZBValueY(p, pane);
    if (x == INT_MAX || y == INT_MAX)
      continue;
    // The texts lie one after another in slots of fixed size, one per bar. The offset counts from
    // bar 0 of the series, not from the first bar shown.
    const char* t = texts + static_cast<size_t>(i) * kCalcTextSlotSize;
    ChartTextOut(hdc, x, y - 11, RgbOfGdi(c), "%s",
                 std::string(t, strnlen(t, kCalcTextSlotSize)).c_str());
  }
}

void CKLineChartPanelUI::DrawStickLine(HDC hdc, int pane, int zb, int line, COLORREF c) {
  const LineRef ref = Ref(m_pZBRegionMgr, pane, zb, line);
  if (!ref.ok())
    return;
  const CalcOutputDesc& d = *ref.d;
  const float* cond = Param(d, 0);
  const float* p1 = Param(d, 1);
  const float* p2 = Param(d, 2);
  const float* empty_flags = Param(d, 4);
  const float w = First(Param(d, 3));
  const double pitch = m_window.dItemWidth;
  const int body = static_cast<int>(m_window.dCandleWidth);
  int half = 0;
  const bool whole = std::fabs(w - 16) < 1e-6;
  // Width 8 stands for the candle's body and 16 for the full pitch of a bar. Any other width is in
  // tenths of the pitch: width 5 at a pitch of 12 gives a half width of 3.
  if (std::fabs(w - 8) < 1e-6)
    half = body / 2;
  else if (!whole)
    half = static_cast<int>(std::trunc(w * pitch / 10 * 0.5));
  PaintObjects o(hdc);
  HPEN pen = o.Pen(c);
  HBRUSH brush = o.Brush(c);
  SelectObject(hdc, pen);
  // The hollow flag carries over: a bar without a flag uses the last one read, starting from the
  // series' first value. It is read before the condition is tested, so bars that draw nothing
  // update it as well.
  float empty = First(empty_flags);
  for (int i = m_nShowBegin; i <= m_nShowEnd; ++i) {
    float on = 0, a = 0, b = 0, e = 0;
    if (Get(empty_flags, i, &e))
      empty = e;
    if (!Get(cond, i, &on) || on <= 0.001f || !Get(p1, i, &a) || !Get(p2, i, &b))
      continue;
    const int x = IndexToCenterX(i);
    const int y1 = GetZBValueY(a, pane), y2 = GetZBValueY(b, pane);
    if (x == INT_MAX || y1 == INT_MAX || y2 == INT_MAX)
      continue;
    // A stick under two pixels wide is one vertical line. Equal rows need SetPixel, because a line
    // to its own starting point paints nothing.
    if (!whole && half < 1) {
      if (y1 == y2) {
        SetPixel(hdc, x, y1, c);
      } else {
        MoveToEx(hdc, x, y1, nullptr);
        LineTo(hdc, x, y2);
      }
      continue;
    }
    RECT r;
    if (whole) {
      const int l = IndexToLeftX(i);
      // The extra pixel makes up for the cut fraction of the pitch: a pitch of 8.6 gives 9 pixels,
      // so full-width sticks of neighbouring bars leave no gap.
      r = {l, std::min(y1, y2), l + static_cast<int>(pitch) + 1, std::max(y1, y2)};
    } else {
      // Restores the pixel lost by halving an odd body: a body of 7 has half 3 and runs from x - 3
      // to x + 4, 7 pixels in all.
      r = {x - half, std::min(y1, y2), x + half + (body > 2 * half ? 1 : 0), std::max(y1, y2)};
    }
    // Equal rows make a rectangle without height, which FillRect would not paint, so a horizontal
    // line takes its place.
    if (y1 == y2) {
      MoveToEx(hdc, r.left, y1, nullptr);
      LineTo(hdc, r.right, y1);
    } else if (std::fabs(empty) < 1e-4) {
      FillRect(hdc, &r, brush);
    } else {
      RECT frame = r;
      frame.bottom -= 1;
      ChartDrawRect(hdc, frame, RgbOfGdi(c));
    }
  }
}

void CKLineChartPanelUI::DrawStickLine3DEx(HDC hdc, int pane, int zb, int line, COLORREF c) {
  const LineRef ref = Ref(m_pZBRegionMgr, pane, zb, line);
  if (!ref.ok())
    return;
  const CalcOutputDesc& d = *ref.d;
  const float* cond = Param(d, 0);
  const float* p1 = Param(d, 1);
  const float* p2 = Param(d, 2);
  const float w = First(Param(d, 3));
  const float* empty_flags = Param(d, 4);
  // Without a name the second colour equals the line's colour, and the sticks are filled plainly
  // instead of with a gradient.
  const char* second_name = static_cast<const char*>(d.params[5]);
  // The second colour is a colour name (GDI order).
  const uint32_t second =
      second_name ? ColorFromName(std::string(second_name, strnlen(second_name, 256)).c_str()) : c;
  // Width 8 again means the candle's body, but 16 has no special meaning here. The half width is
  // rounded, not cut: width 5 at a pitch of 10 gives 3, where DrawStickLine gets 2.
  const double v = std::fabs(w - 8) < 1e-6 ? m_window.dCandleWidth : w * m_window.dItemWidth * 0.1;
  const int half = static_cast<int>(std::lround(v * 0.5));
  const COLORREF c2 = static_cast<COLORREF>(second & 0xFFFFFF);
  float empty = First(empty_flags);
  Gdiplus::Graphics g(hdc);
  auto argb = [](COLORREF x) {
    return Gdiplus::Color(255, GetRValue(x), GetGValue(x), GetBValue(x));
  };
  for (int i = m_nShowBegin; i <= m_nShowEnd; ++i) {
    float on = 0, a = 0, b = 0, e = 0;
    if (Get(empty_flags, i, &e))
      empty = e;
    if (!Get(cond, i, &on) || on <= 0.001f || !Get(p1, i, &a) || !Get(p2, i, &b))
      continue;
    const int x = IndexToCenterX(i);
    const int y1 = GetZBValueY(a, pane), y2 = GetZBValueY(b, pane);
    if (x == INT_MAX || y1 == INT_MAX || y2 == INT_MAX)
      continue;
    RECT r{x - half, std::min(y1, y2), x + half, std::max(y1, y2)};
    if (half < 1 || y1 == y2) {
      ChartDrawStyledLine(hdc, r.left, y1, std::max(r.right, r.left), y2, RgbOfGdi(c), PS_SOLID);
      continue;
    }
    if (std::fabs(empty) >= 1e-4) {
      ChartDrawRect(hdc, r, RgbOfGdi(c));
      continue;
    }
    // Counts both edge pixels, since the fill takes a width and not a right edge: x - 3 to x + 3
    // is 7 pixels.
    const int width = r.right - r.left + 1, height = r.bottom - r.top + 1;
    if (c == c2) {
      Gdiplus::SolidBrush fill(argb(c));
      g.FillRectangle(&fill, r.left, r.top, width, height);
      continue;
    }
    // Two gradients meet in the middle, from the line's colour to the second and back. For a width
    // of 7 the left part takes 3 pixels and the right one the other 4, so no column is left out.
    const int mid = width / 2;
    Gdiplus::LinearGradientBrush left_half(Gdiplus::Point(r.left, r.top),
                                           Gdiplus::Point(r.left + mid, r.top), argb(c), argb(c2));
    g.FillRectangle(&left_half, r.left, r.top, mid, height);
    Gdiplus::LinearGradientBrush right_half(Gdiplus::Point(r.left + mid, r.top),
                                            Gdiplus::Point(r.left + width, r.top), argb(c2),
                                            argb(c));
    g.FillRectangle(&right_half, r.left + mid, r.top, width - mid, height);
  }
}

void CKLineChartPanelUI::DrawIconDirective(HDC hdc, int pane, int zb, int line, COLORREF) {
  const LineRef ref = Ref(m_pZBRegionMgr, pane, zb, line);
  if (!ref.ok())
    return;
  const CalcOutputDesc& d = *ref.d;
  // One icon serves the whole line. The number comes from the first value of slot 2: 7 loads
  // image/icon/7.ico from the install folder, and without such an image nothing is drawn.
  const int number = static_cast<int>(First(Param(d, 2)));
  const std::string path =
      sysapi::JoinPath(sysapi::InstallDir(), "image/icon/" + std::to_string(number) + ".ico");
  HBITMAP icon = gfx::LoadBitmapFromFile(path);
  if (!icon)
    return;
  BITMAP info{};
  GetObjectW(icon, sizeof info, &info);
  HDC src = CreateCompatibleDC(hdc);
  HGDIOBJ old = SelectObject(src, icon);
  const bool raise = First(Param(d, 3)) > 0;
  for (int i = m_nShowBegin; i <= m_nShowEnd; ++i) {
    float on = 0, p = 0;
    // The condition has to be 1 within 0.001. A value such as 2, which DRAWTEXT would accept as
    // true, shows no icon.
    if (!Get(Param(d, 0), i, &on) || std::fabs(on - 1) > 0.001f || !Get(Param(d, 1), i, &p))
      continue;
    const int x = IndexToCenterX(i);
    int y = GetZBValueY(p, pane);
    if (x == INT_MAX || y == INT_MAX)
      continue;
    if (raise)
      y -= 16;
    AlphaBlend(hdc, x - info.bmWidth / 2, y, info.bmWidth, info.bmHeight, src, 0, 0, info.bmWidth,
               info.bmHeight, BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
  }
  // The order matters: GDI does not delete a bitmap that is still selected into a DC, so the old
  // one goes back first.
  SelectObject(src, old);
  DeleteDC(src);
  DeleteObject(icon);
}

void CKLineChartPanelUI::DrawSLDirective(HDC hdc, int pane, int zb, int line, COLORREF c) {
  const LineRef ref = Ref(m_pZBRegionMgr, pane, zb, line);
  if (!ref.ok())
    return;
  const CalcOutputDesc& d = *ref.d;
  const float* cond = Param(d, 0);
  int start = INT_MAX;
  bool before = false;
  // The search covers the whole series from bar 0, so a condition met to the left of the shown
  // bars can still give a line.
  const int count = ref.m->bar_count;
  for (int i = 0; i < count; ++i) {
    float on = 0;
    if (!Get(cond, i, &on) || std::fabs(on) < 1e-9)
      continue;
    // The first bar after the left edge that meets the condition wins; earlier ones, and the edge
    // bar itself, are only remembered. With bar 100 leftmost, conditions at 80 and 130 start the
    // line at 130, and one at 80 alone starts it at 100.
    if (i > m_nShowBegin) {
      start = i;
      break;
    }
    before = true;
  }
  if (start == INT_MAX) {
    if (!before)
      return;
    start = m_nShowBegin;
  }
  // Slot 3 gives the length in bars, cut off at the last shown bar. A length of 0 or less, or a
  // start at or past the end, draws nothing.
  const int end = std::min(m_nShowEnd, start + static_cast<int>(First(Param(d, 3))));
  if (start >= end)
    return;
  const int y = GetZBValueY(First(Param(d, 1)), pane);
  const int x1 = IndexToCenterX(start), x2 = IndexToCenterX(end);
  if (y == INT_MAX || x1 == INT_MAX || x2 == INT_MAX)
    return;
  ChartDrawStyledLine(hdc, x1, y, x2, y, RgbOfGdi(c), PS_SOLID);
}

void CKLineChartPanelUI::FillBackDirective(HDC hdc, int pane, int zb, int line, COLORREF) {
  const LineRef ref = Ref(m_pZBRegionMgr, pane, zb, line);
  if (!ref.ok())
    return;
  const CalcOutputDesc& d = *ref.d;
  const float* open_cond = Param(d, 0);
  const float* close_cond = Param(d, 1);
  const float* direction = Param(d, 2);
  // The two colours are colour names (GDI order).
  auto named = [&](size_t slot) {
    // A missing name gives colour 0, which is black.
    const char* t =
        slot < kCalcOutputParamSlots ? static_cast<const char*>(d.params[slot]) : nullptr;
    return t ? ColorFromName(std::string(t, strnlen(t, kCalcTextSlotSize)).c_str()) : 0u;
  };
  const uint32_t c1 = named(3);
  const uint32_t c2 = named(4);
  const RECT& plot = ref.pane->inner;
  Gdiplus::Graphics g(hdc);
  auto colour = [](uint32_t gdi) {
    // An alpha of 100 out of 255 lets what is already painted show through the band.
    return Gdiplus::Color(100, GetRValue(gdi), GetGValue(gdi), GetBValue(gdi));
  };
  // INT_MAX means no span is open. The loop looks for an opening bar, then from the next bar on
  // for a closing one. A span still open at the right edge is not filled, and one opened left of
  // the shown bars is not seen.
  int start = INT_MAX;
  for (int i = m_nShowBegin; i <= m_nShowEnd; ++i) {
    float v = 0;
    if (start == INT_MAX) {
      if (Get(open_cond, i, &v) && v > 0.001f)
        start = i;
      continue;
    }
    if (!Get(close_cond, i, &v) || v <= 0.001f)
      continue;
    const int x1 = IndexToCenterX(start), x2 = IndexToCenterX(i);
    // Reset before the position checks, so a span that cannot be drawn is dropped and the search
    // for the next opening goes on.
    start = INT_MAX;
    if (x1 == INT_MAX || x2 == INT_MAX || x2 <= x1)
      continue;
    float dir = 0;
    // The direction is read at the closing bar: above 0.001 the colours run from top to bottom,
    // otherwise, or without a value, from left to right.
    const bool vertical = Get(direction, i, &dir) && dir > 0.001f;
    const Gdiplus::Point a(x1, plot.top);
    const Gdiplus::Point b =
        vertical ? Gdiplus::Point(x1, plot.bottom) : Gdiplus::Point(x2, plot.top);
    Gdiplus::LinearGradientBrush brush(a, b, colour(c1), colour(c2));
    g.FillRectangle(&brush, x1, plot.top, x2 - x1, plot.bottom - plot.top);
  }
}

void CKLineChartPanelUI::FillRgnDirective(HDC hdc, int pane, int zb, int line, COLORREF) {
  const LineRef ref = Ref(m_pZBRegionMgr, pane, zb, line);
  if (!ref.ok())
    return;
  const CalcOutputDesc& d = *ref.d;
  const float* sa = Param(d, 0);
  const float* sb = Param(d, 1);
  if (!sa || !sb)
    return;
  auto colour_at = [&](int i) {
    COLORREF c = 0;
    // From slot 2 on the slots go in pairs, a condition and its colour. Later pairs overrule
    // earlier ones when several conditions are 1, and the first missing condition ends the list.
    // If none holds, the colour is 0, black.
    for (size_t s = 2; s + 1 < kCalcOutputParamSlots; s += 2) {
      const float* cond = Param(d, s);
      if (!cond)
        break;
      float on = 0;
      if (Get(cond, i, &on) && std::fabs(on - 1) <= 1e-4f)
        c = static_cast<COLORREF>(static_cast<uint32_t>(First(Param(d, s + 1))) & 0xFFFFFF);
    }
    return c;
  };
  PaintObjects o(hdc);
  SelectObject(hdc, GetStockObject(NULL_PEN));
  auto fill = [&](const POINT* pts, int n, COLORREF c) {
    SelectObject(hdc, o.Brush(c));
    Polygon(hdc, pts, n);
  };
  bool have_prev = false;
  double px = 0, pa = 0, pb = 0;
  COLORREF prev_colour = 0;
  for (int i = m_nShowBegin; i <= m_nShowEnd; ++i) {
    const COLORREF c = colour_at(i);
    float a = 0, b = 0;
    const int x = IndexToCenterX(i);
    // A gap in either series ends the band. The next complete bar only becomes a new starting edge
    // and fills nothing by itself.
    if (x == INT_MAX || !Get(sa, i, &a) || !Get(sb, i, &b)) {
      have_prev = false;
      continue;
    }
    const int ya = GetZBValueY(a, pane), yb = GetZBValueY(b, pane);
    if (ya == INT_MAX || yb == INT_MAX) {
      have_prev = false;
      continue;
    }
    if (have_prev) {
      double cx = 0, cy = 0;
      // The edges cross when their difference changes sign. Rows 10 and 20 followed by 30 and 15
      // give -10 and 15, so they cross; over a step of 10 pixels that is 4 pixels in, at row 18.
      const bool parallel = std::fabs((pa - pb) - (ya - yb)) < 1e-8;
      const bool cross = !parallel && ((pa - pb) * (ya - yb) < 0) &&
                         ZBSegmentsCross(px, pa, x, ya, px, pb, x, yb, &cx, &cy);
      if (!cross) {
        const POINT quad[4] = {{static_cast<int>(px), static_cast<int>(pa)},
                               {x, ya},
                               {x, yb},
                               {static_cast<int>(px), static_cast<int>(pb)}};
        fill(quad, 4, c);
      } else {
        const POINT cp{static_cast<int>(std::lround(cx)), static_cast<int>(std::lround(cy))};
        const POINT left[3] = {{static_cast<int>(px), static_cast<int>(pa)},
                               cp,
                               {static_cast<int>(px), static_cast<int>(pb)}};
        const POINT right[3] = {cp, {x, ya}, {x, yb}};
        // At a crossing the part before it keeps the previous bar's colour and the part after it
        // takes this bar's. Without a crossing the whole piece has this bar's colour.
        fill(left, 3, prev_colour);
        fill(right, 3, c);
      }
    }
    have_prev = true;
    px = x;
    pa = ya;
    pb = yb;
    prev_colour = c;
  }
}

void CKLineChartPanelUI::DrawPartLine(HDC hdc, int pane, int zb, int line, COLORREF) {
  const LineRef ref = Ref(m_pZBRegionMgr, pane, zb, line);
  if (!ref.ok())
    return;
  const CalcOutputDesc& d = *ref.d;
  const float* price = Param(d, 0);
  const float* colours = Param(d, 1);
  const float* styles = Param(d, 2);
  // The name is stored in GBK, so it is converted before it is compared with the wide literal.
  // Only this indicator gives styles above 10 a special meaning.
  const bool channel = sysapi::GbkToWide(ref.m->name) == L"估值通道";
  const RECT& plot = ref.pane->inner;
  struct Pt {
    POINT p;
    COLORREF c;
    int style;
  };
  // Bars without a value or position are simply not collected, so the line joins the points on
  // either side of a gap, unlike DrawFormulaLine, which breaks there.
  std::vector<Pt> pts;
  for (int i = m_nShowBegin; i <= m_nShowEnd; ++i) {
    float v = 0;
    if (!Get(price, i, &v))
      continue;
    const int x = IndexToCenterX(i);
    if (x == INT_MAX)
      continue;
    float cv = 0, sv = 0;
    const COLORREF c = Get(colours, i, &cv) ? static_cast<COLORREF>(static_cast<uint32_t>(cv)) : 0;
    int style = Get(styles, i, &sv) ? static_cast<int>(sv) : 0;
    int y;
    // Here the style is a level on a grid of sixths, and the price only has to exist. In a pane
    // from 100 to 700, style 13 gives row 100 + 3 * 100 = 400, drawn dotted as style 1.
    if (channel && style > 10) {
      y = plot.top + (style - 10) * ((plot.bottom - plot.top) / 6);
      style = 1;
    } else {
      y = GetZBValueY(v, pane);
      if (y == INT_MAX)
        continue;
    }
    pts.push_back({{x, y}, c & 0xFFFFFF, style});
  }
  if (pts.size() < 2)
    return;
  PaintObjects o(hdc);
  const int width = std::max(1, ref.d->width);
  // Each segment takes the colour and style of its end point. The first pen therefore comes from
  // the second point, and the first point gives only a position.
  COLORREF pen_colour = pts[1].c;
  int pen_style = pts[1].style;
  SelectObject(hdc, o.Pen(pen_colour, width, pen_style == 1 ? PS_DOT : PS_SOLID));
  MoveToEx(hdc, pts[0].p.x, pts[0].p.y, nullptr);
  for (size_t n = 1; n < pts.size(); ++n) {
    // A new pen is made only where colour or style changes. Selecting it does not move the current
    // position, so the next LineTo goes on from the last point without a break.
    if (pts[n].c != pen_colour || pts[n].style != pen_style) {
      pen_colour = pts[n].c;
      pen_style = pts[n].style;
      SelectObject(hdc, o.Pen(pen_colour, width, pen_style == 1 ? PS_DOT : PS_SOLID));
    }
    LineTo(hdc, pts[n].p.x, pts[n].p.y);
  }
}

}  // namespace kline
