// KLinePainter: the live layer drawn over the body picture on every paint:
// the crosshair with its value and date tags, the interval with its
// handles, and the drag boxes.
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cwchar>
#include <iterator>

#include "app/charts/base_line.h"
#include "app/charts/indicators/chart_colors.h"
#include "app/charts/indicators/chart_draw.h"
#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/kline/kline_data.h"
#include "app/charts/kline/kline_input.h"
#include "app/charts/kline/kline_paint_util.h"
#include "app/charts/kline/kline_painter.h"
#include "app/charts/kline/kline_window.h"
#include "base/log.h"
#include "platform/gfx/gdiplus.h"

namespace kline {

using paint::DottedBox;
using paint::FillArgb;
using paint::Fixed;
using paint::Line;
using paint::Text;

namespace {

bool ValidPoint(const POINT& p) {
  return p.x != kNoneIndex && p.y != kNoneIndex;
}

}  // namespace

void KLinePainter::DrawCrosshair(HDC hdc) {
  const KLineSeries& series = data_.Series();
  const KLineBodyRects rects = host_.PaintRects();
  const ZBRegionMgr* panes = host_.PaintPanes();
  const KLinePointer& pointer = host_.PaintPointer();
  const double dpi = host_.PaintDpiScale();

  if (!g_bShowCross || !series.m_pShowData || series.m_pShowData->empty() || !panes)
    return;
  // The cursor's bar (the mouse's too while the crosshair is on); a cursor
  // moved by the keys stands on the close of the price pane.
  const bool keyboard = window_.nCursorIndex != INT_MAX;
  const int a = (pointer.mouse_pane == INT_MAX || pointer.key_cursor) ? 0 : pointer.mouse_pane;
  const _tagTREGION* pane = panes->GetRegion(a);
  if (!pane)
    return;
  const int b = keyboard ? window_.nCursorIndex : kline::XToIndex(window_, pointer.mouse.x);
  const KLineBar* bar = b == INT_MAX ? nullptr : series.GetShowItem(b);
  if (!bar)
    return;
  int x = pointer.mouse.x, y = pointer.mouse.y;
  if (keyboard) {
    x = IndexToCenterX(window_.nCursorIndex);
    if (pointer.key_cursor)
      y = ValueToYInPane(bar->close, a);
  }
  // A key cursor on a bar the window no longer shows (scrolled or zoomed
  // away from it) has no place: no crosshair until it is moved back.
  if (x == INT_MAX)
    return;
  // The date tag.
  wchar_t date[64];
  const int yy = bar->date / 10000, mm = bar->date / 100 % 100, dd = bar->date % 100;
  if (IsDayBased(series.m_nPeriod))
    std::swprintf(date, 64, L"%.4d-%.2d-%.2d/%ls", yy, mm, dd, WeekdayName(yy, mm, dd).c_str());
  else
    std::swprintf(date, 64, L"%.2d-%.2d %.2d:%.2d", mm, dd, bar->minutes / 60, bar->minutes % 60);
  const int axis_h = rects.date_axis.bottom - rects.date_axis.top;
  const int m = static_cast<int>(std::ceil((axis_h - 20 * dpi) * 0.5));
  RECT tag{x - 50, rects.date_axis.top, x + 50,
           rects.date_axis.bottom - m - static_cast<int>(std::lround(dpi))};
  if (tag.bottom > tag.top) {
    FillArgb(hdc, tag, colours_.cross);
    RECT inset{tag.left + 1, tag.top + 1, tag.right - 1, tag.bottom - 1};
    FillArgb(hdc, inset, colours_.date_tag_back);
    Text(hdc, tag, date, DT_CENTER | DT_VCENTER | DT_SINGLELINE, colours_.date_tag_text);
  }
  // The value tag and the lines.
  long long divisor = 1;
  const double mid = (pane->max + pane->min) / 2;
  const std::wstring unit = pointer.mouse_pane == 0 ? ChooseAmountUnit(mid, &divisor)
                                                    : ChooseAmountUnitWan(mid, &divisor);
  (void)unit;
  const double value =
      (keyboard && pointer.key_cursor) ? bar->close : YToValue(y, pointer.mouse_pane);
  if (value == DBL_MAX || y == INT_MAX)
    return;
  const std::wstring text =
      Fixed(value / static_cast<double>(divisor ? divisor : 1), host_.PaintPaneDecimals(a));
  auto value_tag = [&](const RECT& side) {
    RECT r{side.left, y - 9, side.right, y + 9};
    FillArgb(hdc, r, colours_.cross);
    RECT inset{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    FillArgb(hdc, inset, colours_.value_tag_back);
    Text(hdc, r, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, colours_.value_tag_text);
  };
  value_tag(RECT{pane->rc.left, pane->inner.top, pane->inner.left - 5, pane->rc.bottom});
  if (colours_.right_axis_text)
    value_tag(RECT{pane->inner.right + 5, pane->inner.top, pane->rc.right, pane->rc.bottom});
  for (int i = 0; i < panes->region_count(); ++i) {
    const _tagTREGION* p = panes->GetRegion(i);
    if (p && p->inner.bottom > p->inner.top)
      Line(hdc, x, p->inner.top, x, p->inner.bottom, colours_.cross, PS_DOT);
  }
  Line(hdc, pane->inner.left, y, pane->inner.right, y, colours_.cross, PS_DOT);
}

bool KLinePainter::UpdateIntervalPos() {
  const KLineSeries& series = data_.Series();
  const KLineBodyRects rects = host_.PaintRects();
  const KLinePointer& pointer = host_.PaintPointer();
  const RECT labels_rect = host_.PaintDateLabels();

  auto clear = [this] {
    interval_.x1 = interval_.x2 = 0;
    interval_.shown = false;
    return false;
  };
  // The selection of the mouse and the keys: its edges are the bar centres
  // the input keeps (and moves while a handle or the band is dragged).
  if (pointer.selection) {
    const int left = rects.plot.left, right = std::max(rects.plot.left, rects.plot.right);
    interval_.x1 = std::clamp(static_cast<int>(pointer.sel_start.x), left, right);
    interval_.x2 = std::clamp(static_cast<int>(pointer.sel_end.x), left, right);
    interval_.shown = true;
    interval_.dirty = true;  // an interval by keys is placed again after it
    return true;
  }
  if (interval_.begin == 0 || interval_.end == 0)
    return clear();
  if (!interval_.dirty)
    return interval_.shown;
  interval_.dirty = false;
  if (!series.m_pCurPeriodData || !series.m_pShowData) {
    fw::log::LogError(L"KLinePainter::DisposeHisData,pCurPeriodData = NULL");
    return clear();
  }
  auto a = series.m_pShowData->lower_bound(interval_.begin);
  auto b = series.m_pShowData->lower_bound(interval_.end);
  if (a == series.m_pShowData->end() || b == series.m_pShowData->end())
    return clear();
  const int i1 = static_cast<int>(std::distance(series.m_pShowData->begin(), a));
  const int i2 = static_cast<int>(std::distance(series.m_pShowData->begin(), b));
  const double pitch = window_.dItemWidth;
  // An end outside the window stands at the plot's edge, not at INT_MAX.
  auto edge_x = [&](int index, bool centre) {
    if (index < window_.nShowBegin)
      return static_cast<int>(rects.plot.left);
    if (index > window_.nShowEnd)
      return static_cast<int>(rects.plot.right);
    return centre ? IndexToCenterX(index) : IndexToLeftX(index);
  };
  auto inside = [this](int index) {
    return index >= window_.nShowBegin && index <= window_.nShowEnd;
  };
  if (interval_.at_centers) {
    interval_.x1 = edge_x(i1, true);
    interval_.x2 = edge_x(i2, true);
  } else {
    interval_.x1 = edge_x(i1, false);
    if (inside(i1))
      interval_.x1 = std::max(static_cast<int>(interval_.x1 - pitch / 5 * 0.5),
                              static_cast<int>(labels_rect.left));
    interval_.x2 = edge_x(i2, true);
    if (inside(i2))
      interval_.x2 = static_cast<int>(interval_.x2 + pitch * 0.5);
  }
  interval_.x1 = std::clamp(interval_.x1, static_cast<int>(rects.plot.left),
                            static_cast<int>(std::max(rects.plot.left, rects.plot.right)));
  interval_.x2 = std::clamp(interval_.x2, static_cast<int>(rects.plot.left),
                            static_cast<int>(std::max(rects.plot.left, rects.plot.right)));
  interval_.shown = interval_.x1 != 0 || interval_.x2 != 0;
  return interval_.shown;
}

void KLinePainter::DrawInterval(HDC hdc) {
  const KLineSeries& series = data_.Series();
  const KLineBodyRects rects = host_.PaintRects();
  const ZBRegionMgr* panes = host_.PaintPanes();
  KLinePointer& pointer = host_.PaintPointer();

  if (!interval_.shown || !panes || !panes->GetRegion(0))
    return;
  const int top = series.m_nChartMode == 1 ? rects.panes.top : rects.panes.top + 20;
  const int bottom = rects.panes.bottom;
  const int l = std::min(interval_.x1, interval_.x2);
  const int r = std::max(interval_.x1, interval_.x2);
  // The selection's handles, where the input takes a press as a drag of an
  // edge (or, between them, of the band).
  bool hover = false;
  if (pointer.selection) {
    pointer.start_handle = {l - 2, top, l + 2, bottom};
    pointer.end_handle = {r - 2, top, r + 2, bottom};
    hover = pointer.drag_start_handle || pointer.drag_end_handle ||
            (ValidPoint(pointer.mouse) && (PtInRect(&pointer.start_handle, pointer.mouse) ||
                                           PtInRect(&pointer.end_handle, pointer.mouse)));
  }
  Line(hdc, l, top, l, bottom, colours_.interval, PS_DOT);
  Line(hdc, r, top, r, bottom, colours_.interval, PS_DOT);
  if (hover) {
    const int mid = (top + bottom) / 2;
    FillArgb(hdc, RECT{l - 5, mid - 5, l + 6, mid + 6}, colours_.interval);
    FillArgb(hdc, RECT{r - 5, mid - 5, r + 6, mid + 6}, colours_.interval);
  }
  if (r > l && bottom > top) {
    Gdiplus::Graphics g(hdc);
    Gdiplus::SolidBrush fill(Gdiplus::Color(20, (colours_.interval_fill >> 16) & 0xFF,
                                            (colours_.interval_fill >> 8) & 0xFF,
                                            colours_.interval_fill & 0xFF));
    g.FillRectangle(&fill, l, top, r - l, bottom - top);
  }
}

void KLinePainter::DrawDragBoxes(HDC hdc) {
  const KLineSeries& series = data_.Series();
  const KLinePointer& pointer = host_.PaintPointer();
  const RECT labels_rect = host_.PaintDateLabels();
  if (series.m_nChartMode != 0)
    return;
  auto valid = [](const POINT& p) { return p.x != kNoneIndex && p.y != kNoneIndex; };
  // The box zoom: the left button held and moved off its press, neither on
  // the date strip (a drag scroll) nor moving the selection.
  const POINT& down = pointer.left_down_at;
  const bool moving_selection =
      pointer.drag_start_handle || pointer.drag_end_handle || pointer.drag_selection;
  if (pointer.left_down && valid(down) && ValidPoint(pointer.mouse) &&
      (down.x != pointer.mouse.x || down.y != pointer.mouse.y) && !PtInRect(&labels_rect, down) &&
      !moving_selection)
    DottedBox(hdc, down.x, down.y, pointer.mouse.x, pointer.mouse.y, colours_.drag_box);
  // The right drag from its press to the bar under the mouse.
  if (pointer.right_drag && valid(pointer.right_drag_start) && valid(pointer.cross))
    DottedBox(hdc, pointer.right_drag_start.x, pointer.right_drag_start.y, pointer.cross.x,
              pointer.cross.y, colours_.drag_box);
}

double KLinePainter::YToValue(int y, int pane) const {
  // Without panes (no indicators yet) the price mapping of the display window serves.
  if (!host_.PaintPanes() || !host_.PaintPanes()->GetRegion(0)) {
    if (pane != 0)
      return DBL_MAX;
    return kline::YToPrice(window_, y);
  }
  const _tagTREGION* region = host_.PaintPanes()->GetRegion(pane);
  if (!region || ZBIsUnset(region->min) || ZBIsUnset(region->max))
    return DBL_MAX;
  const int height = std::abs(region->inner.bottom - region->inner.top);
  if (height < 1 || y < region->inner.top || y > region->inner.bottom)
    return DBL_MAX;
  return region->min + (region->inner.bottom - y) * (region->max - region->min) / height;
}

}  // namespace kline
