// The K-line chart's live layer: the crosshair with its value and date
// tags, the interval selection and its statistics ends, the drag boxes,
// and the ex-rights marks with the event marks' call points, drawn over
// the body picture on every paint.
#include <algorithm>
#include <cmath>
#include <cwchar>

#include "app/charts/base_line.h"
#include "app/charts/indicators/chart_colors.h"
#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/kline/kline_chart.h"
#include "app/charts/kline/kline_paint_util.h"
#include "base/log.h"
#include "platform/gfx/gdiplus.h"

namespace kline {

using paint::DottedBox;
using paint::FillArgb;
using paint::Fixed;
using paint::Line;
using paint::SelectionGuard;
using paint::Text;

// ---------------------------------------------------------------------------
// Crosshair, interval, drag boxes.

int CKLineChartPanelUI::PaneOfY(int y) const {
  if (!m_pZBRegionMgr)
    return INT_MAX;
  if (!m_pZBRegionMgr->GetRegion(0))  // no panes yet: the plot is the price area
    return y >= m_rcPlot.top && y <= m_rcPlot.bottom ? 0 : INT_MAX;
  for (int i = 0; i < m_pZBRegionMgr->region_count(); ++i) {
    const _tagTREGION* p = m_pZBRegionMgr->GetRegion(i);
    if (p && y >= p->rc.top && y < p->rc.bottom)
      return i;
  }
  return INT_MAX;
}

void CKLineChartPanelUI::DrawCrosshair(HDC hdc) {
  if (!g_bShowCross || !m_pShowData || m_pShowData->empty() || !m_pZBRegionMgr)
    return;
  // The cursor's bar (the mouse's too while the crosshair is on); a cursor
  // moved by the keys stands on the close of the price pane.
  const bool keyboard = m_nCursorIndex != INT_MAX;
  const int a =
      (m_pointer.mouse_pane == INT_MAX || m_pointer.key_cursor) ? 0 : m_pointer.mouse_pane;
  const _tagTREGION* pane = m_pZBRegionMgr->GetRegion(a);
  if (!pane)
    return;
  const int b = keyboard ? m_nCursorIndex : XToIndex(m_pointer.mouse.x);
  const KLineBar* bar = b == INT_MAX ? nullptr : GetShowItem(b);
  if (!bar)
    return;
  int x = m_pointer.mouse.x, y = m_pointer.mouse.y;
  if (keyboard) {
    x = IndexToCenterX(m_nCursorIndex);
    if (m_pointer.key_cursor)
      y = ValueToYInPane(bar->close, a);
  }
  // A key cursor on a bar the window no longer shows (scrolled or zoomed
  // away from it) has no place: no crosshair until it is moved back.
  if (x == INT_MAX)
    return;
  // The date tag.
  wchar_t date[64];
  const int yy = bar->date / 10000, mm = bar->date / 100 % 100, dd = bar->date % 100;
  if (IsDayBased(m_nPeriod))
    std::swprintf(date, 64, L"%.4d-%.2d-%.2d/%ls", yy, mm, dd, WeekdayName(yy, mm, dd).c_str());
  else
    std::swprintf(date, 64, L"%.2d-%.2d %.2d:%.2d", mm, dd, bar->minutes / 60, bar->minutes % 60);
  const int axis_h = m_rcDateAxis.bottom - m_rcDateAxis.top;
  const int m = static_cast<int>(std::ceil((axis_h - 20 * m_dDpiScale) * 0.5));
  RECT tag{x - 50, m_rcDateAxis.top, x + 50,
           m_rcDateAxis.bottom - m - static_cast<int>(std::lround(m_dDpiScale))};
  if (tag.bottom > tag.top) {
    FillArgb(hdc, tag, m_clrCross);
    RECT inset{tag.left + 1, tag.top + 1, tag.right - 1, tag.bottom - 1};
    FillArgb(hdc, inset, m_clrDateTagBack);
    Text(hdc, tag, date, DT_CENTER | DT_VCENTER | DT_SINGLELINE, m_clrDateTagText);
  }
  // The value tag and the lines.
  long long divisor = 1;
  const double mid = (pane->max + pane->min) / 2;
  const std::wstring unit = m_pointer.mouse_pane == 0 ? ChooseAmountUnit(mid, &divisor)
                                                      : ChooseAmountUnitWan(mid, &divisor);
  (void)unit;
  const double value =
      (keyboard && m_pointer.key_cursor) ? bar->close : YToValue(y, m_pointer.mouse_pane);
  if (value == DBL_MAX || y == INT_MAX)
    return;
  const std::wstring text =
      Fixed(value / static_cast<double>(divisor ? divisor : 1), GetZBDecimal(a, false));
  auto value_tag = [&](const RECT& side) {
    RECT r{side.left, y - 9, side.right, y + 9};
    FillArgb(hdc, r, m_clrCross);
    RECT inset{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    FillArgb(hdc, inset, m_clrValueTagBack);
    Text(hdc, r, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, m_clrValueTagText);
  };
  value_tag(RECT{pane->rc.left, pane->inner.top, pane->inner.left - 5, pane->rc.bottom});
  if (m_painter.colours().right_axis_text)
    value_tag(RECT{pane->inner.right + 5, pane->inner.top, pane->rc.right, pane->rc.bottom});
  for (int i = 0; i < m_pZBRegionMgr->region_count(); ++i) {
    const _tagTREGION* p = m_pZBRegionMgr->GetRegion(i);
    if (p && p->inner.bottom > p->inner.top)
      Line(hdc, x, p->inner.top, x, p->inner.bottom, m_clrCross, PS_DOT);
  }
  Line(hdc, pane->inner.left, y, pane->inner.right, y, m_clrCross, PS_DOT);
}

bool CKLineChartPanelUI::UpdateIntervalPos() {
  auto clear = [this] {
    m_nIntervalX1 = m_nIntervalX2 = 0;
    m_bIntervalShown = false;
    return false;
  };
  // The selection of the mouse and the keys: its edges are the bar centres
  // the input keeps (and moves while a handle or the band is dragged).
  if (m_pointer.selection) {
    const int left = m_rcPlot.left, right = std::max(m_rcPlot.left, m_rcPlot.right);
    m_nIntervalX1 = std::clamp(static_cast<int>(m_pointer.sel_start.x), left, right);
    m_nIntervalX2 = std::clamp(static_cast<int>(m_pointer.sel_end.x), left, right);
    m_bIntervalShown = true;
    m_bIntervalDirty = true;  // an interval by keys is placed again after it
    return true;
  }
  if (m_llIntervalBegin == 0 || m_llIntervalEnd == 0)
    return clear();
  if (!m_bIntervalDirty)
    return m_bIntervalShown;
  m_bIntervalDirty = false;
  if (!m_pCurPeriodData || !m_pShowData) {
    fw::log::LogError(L"CKLineChartPanelUI::DisposeHisData,pCurPeriodData = NULL");
    return clear();
  }
  auto a = m_pShowData->lower_bound(m_llIntervalBegin);
  auto b = m_pShowData->lower_bound(m_llIntervalEnd);
  if (a == m_pShowData->end() || b == m_pShowData->end())
    return clear();
  const int i1 = static_cast<int>(std::distance(m_pShowData->begin(), a));
  const int i2 = static_cast<int>(std::distance(m_pShowData->begin(), b));
  const double pitch = m_window.dItemWidth;
  // An end outside the window stands at the plot's edge, not at INT_MAX.
  auto edge_x = [this](int index, bool centre) {
    if (index < m_nShowBegin)
      return static_cast<int>(m_rcPlot.left);
    if (index > m_nShowEnd)
      return static_cast<int>(m_rcPlot.right);
    return centre ? IndexToCenterX(index) : IndexToLeftX(index);
  };
  auto inside = [this](int index) { return index >= m_nShowBegin && index <= m_nShowEnd; };
  if (m_bIntervalAtCenters) {
    m_nIntervalX1 = edge_x(i1, true);
    m_nIntervalX2 = edge_x(i2, true);
  } else {
    m_nIntervalX1 = edge_x(i1, false);
    if (inside(i1))
      m_nIntervalX1 = std::max(static_cast<int>(m_nIntervalX1 - pitch / 5 * 0.5),
                               static_cast<int>(m_rcDateLabels.left));
    m_nIntervalX2 = edge_x(i2, true);
    if (inside(i2))
      m_nIntervalX2 = static_cast<int>(m_nIntervalX2 + pitch * 0.5);
  }
  m_nIntervalX1 = std::clamp(m_nIntervalX1, static_cast<int>(m_rcPlot.left),
                             static_cast<int>(std::max(m_rcPlot.left, m_rcPlot.right)));
  m_nIntervalX2 = std::clamp(m_nIntervalX2, static_cast<int>(m_rcPlot.left),
                             static_cast<int>(std::max(m_rcPlot.left, m_rcPlot.right)));
  m_bIntervalShown = m_nIntervalX1 != 0 || m_nIntervalX2 != 0;
  return m_bIntervalShown;
}

void CKLineChartPanelUI::DrawInterval(HDC hdc) {
  if (!m_bIntervalShown || !m_pZBRegionMgr || !m_pZBRegionMgr->GetRegion(0))
    return;
  const int top = m_nChartMode == 1 ? m_rcPanes.top : m_rcPanes.top + 20;
  const int bottom = m_rcPanes.bottom;
  const int l = std::min(m_nIntervalX1, m_nIntervalX2);
  const int r = std::max(m_nIntervalX1, m_nIntervalX2);
  // The selection's handles, where the input takes a press as a drag of an
  // edge (or, between them, of the band).
  bool hover = false;
  if (m_pointer.selection) {
    m_pointer.start_handle = {l - 2, top, l + 2, bottom};
    m_pointer.end_handle = {r - 2, top, r + 2, bottom};
    hover = m_pointer.drag_start_handle || m_pointer.drag_end_handle ||
            (ValidMouse() && (PtInRect(&m_pointer.start_handle, m_pointer.mouse) ||
                              PtInRect(&m_pointer.end_handle, m_pointer.mouse)));
  }
  Line(hdc, l, top, l, bottom, m_clrInterval, PS_DOT);
  Line(hdc, r, top, r, bottom, m_clrInterval, PS_DOT);
  if (hover) {
    const int mid = (top + bottom) / 2;
    FillArgb(hdc, RECT{l - 5, mid - 5, l + 6, mid + 6}, m_clrInterval);
    FillArgb(hdc, RECT{r - 5, mid - 5, r + 6, mid + 6}, m_clrInterval);
  }
  if (r > l && bottom > top) {
    Gdiplus::Graphics g(hdc);
    Gdiplus::SolidBrush fill(Gdiplus::Color(20, (m_clrIntervalFill >> 16) & 0xFF,
                                            (m_clrIntervalFill >> 8) & 0xFF,
                                            m_clrIntervalFill & 0xFF));
    g.FillRectangle(&fill, l, top, r - l, bottom - top);
  }
}

void CKLineChartPanelUI::DrawDragBoxes(HDC hdc) {
  if (m_nChartMode != 0)
    return;
  auto valid = [](const POINT& p) { return p.x != kNoneIndex && p.y != kNoneIndex; };
  // The box zoom: the left button held and moved off its press, neither on
  // the date strip (a drag scroll) nor moving the selection.
  const POINT& down = m_pointer.left_down_at;
  const bool moving_selection =
      m_pointer.drag_start_handle || m_pointer.drag_end_handle || m_pointer.drag_selection;
  if (m_pointer.left_down && valid(down) && ValidMouse() &&
      (down.x != m_pointer.mouse.x || down.y != m_pointer.mouse.y) &&
      !PtInRect(&m_rcDateLabels, down) && !moving_selection)
    DottedBox(hdc, down.x, down.y, m_pointer.mouse.x, m_pointer.mouse.y, m_clrDragBox);
  // The right drag from its press to the bar under the mouse.
  if (m_pointer.right_drag && valid(m_pointer.right_drag_start) && valid(m_pointer.cross))
    DottedBox(hdc, m_pointer.right_drag_start.x, m_pointer.right_drag_start.y, m_pointer.cross.x,
              m_pointer.cross.y, m_clrDragBox);
}

// ---------------------------------------------------------------------------
// Ex-rights marks and the event marks' call points.

void CKLineChartPanelUI::BeginBarMarks() {
  m_vecExRightsMarks.clear();
  m_qxMarkTexts = m_vecQXData.empty() ? QXTipTexts{} : QXTexts();
}

void CKLineChartPanelUI::PaintBodyMarks(HDC hdc) {
  DrawMarkIcons(hdc);
  DrawExRightsMarks(hdc, false);
}

void CKLineChartPanelUI::EndBarMarks(HDC hdc) {
  if (m_bMarkSwitch[2] || m_bMarkSwitch[3])
    DrawPrivateFundSpans(hdc);
}

const std::set<int32_t>* CKLineChartPanelUI::PaintHighlightDates(uint32_t* colour) const {
  if (m_setHighlightDates.empty() || m_nPeriod != kPeriodDay)
    return nullptr;
  *colour = m_clrHighlight;
  return &m_setHighlightDates;
}

void CKLineChartPanelUI::PlaceBarMarks(int centreX,
                                       int yHigh,
                                       int yLow,
                                       const KLineBar& bar,
                                       const KLineBar* prev,
                                       const KLineBar* next) {
  if (m_nChartMode == 1)
    return;
  if (!m_vecQXData.empty()) {
    bool place = true;
    int64_t to = kOpenDate;
    if (IsDayBased(m_nPeriod)) {
      if (next)
        to = next->date;
    } else {
      place = !prev || prev->date != bar.date;
      if (place) {
        // The range ends before the next trading day's first bar.
        auto it = m_pShowData->upper_bound(static_cast<int64_t>(bar.date) * 10000 + 9999);
        if (it != m_pShowData->end())
          to = it->second.date - 1;
      }
    }
    if (place) {
      std::vector<QXTipItem> tips;
      kline::BuildQXTips(bar.date, to, m_nPeriod, m_vecQXData, m_qxMarkTexts, &tips);
      const int bottom = m_rcMainPane.bottom;
      for (QXTipItem& tip : tips) {
        ExRightsMark mark;
        mark.date = bar.date;
        mark.tip = std::move(tip.text);
        mark.rc = {centreX - 7, bottom - 15, centreX + 7, bottom};
        m_vecExRightsMarks.push_back(std::move(mark));
      }
    }
  }
  if (m_nPeriod == kPeriodDay)
    PlaceEventMarks(centreX, yHigh, yLow, bar);
}

void CKLineChartPanelUI::DrawExRightsMarks(HDC hdc, bool hoverOnly) {
  if (m_nChartMode == 1 || m_vecExRightsMarks.empty())
    return;
  SelectionGuard guard(hdc);
  SelectObject(hdc, m_painter.MarkFont(hoverOnly));
  int shown_left = INT_MAX;
  for (size_t n = m_vecExRightsMarks.size(); n-- > 0;) {
    ExRightsMark& mark = m_vecExRightsMarks[n];
    const bool last = n + 1 == m_vecExRightsMarks.size();
    if (!last && std::abs(shown_left - mark.rc.left) < 8)
      continue;
    shown_left = mark.rc.left;
    if (hoverOnly && !PtInRect(&mark.rc, m_pointer.mouse))
      continue;
    Text(hdc, mark.rc, L"q", DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0xFFFF0000);
  }
}

}  // namespace kline
