// The K-line chart's paint: the body picture (frame, axes, date axis,
// candles, overlays, gaps, extremes, pane headers with the formula outputs,
// marks) drawn once into a memory bitmap and copied on every paint, and the
// live layer over it (crosshair, pane titles, interval, the user's drawings,
// drag boxes) drawn on every paint, so a mouse move never rebuilds the body.
//
// Coordinates are the window's; the memory bitmap covers the chart and its
// DC's origin is moved so the same coordinates land in it.
#include <algorithm>
#include <cmath>
#include <cwchar>
#include <map>

#include "app/charts/base_line.h"
#include "app/charts/indicators/chart_colors.h"
#include "app/charts/indicators/chart_draw.h"
#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/kline/kline_chart.h"
#include "app/charts/kline/kline_columns.h"
#include "app/charts/kline/kline_paint_util.h"
#include "base/log.h"
#include "platform/gfx/gdiplus.h"

namespace kline {
using paint::FillArgb;
using paint::Fixed;
using paint::Line;
using paint::SelectionGuard;
using paint::Text;

// ---------------------------------------------------------------------------
// The pipeline.

void CKLineChartPanelUI::PaintChart(HDC hdc) {
  if (!hdc || !IsVisible() || IsRectEmpty(&m_rcClient))
    return;
  const int saved = SaveDC(hdc);
  SetBkMode(hdc, TRANSPARENT);
  m_painter.PaintBody(hdc, m_rcClient, &m_bRedrawAll);
  KLineTitleRow row{m_rcTopBar,        m_rcTitle,   m_rcInfo,       m_bPeriodBox,
                    m_bPeriodBoxHover, m_bMaskName, m_pointer.mouse};
  m_painter.DrawTitleBar(hdc, &row);
  m_rcTitle = row.title;
  m_rcInfo = row.info;
  const bool bars = m_pShowData && !m_pShowData->empty();
  if (!IsTimeSharing(m_nPeriod)) {
    if (!bars) {
      if (m_pZBRegionMgr && m_rcPanes.bottom - m_rcPanes.top > 25) {
        for (int y = m_rcPanes.bottom; y > m_rcPanes.top + 25; y -= 25)
          Line(hdc, m_rcPanes.left + 70, y, m_rcPanes.right - 60, y, m_painter.colours().grid);
      }
      // The server answered with a failure and nothing is held.
      if (m_data.no_data())
        Text(hdc, IsRectEmpty(&m_rcPanes) ? m_rcClient : m_rcPanes, L"暂无数据",
             DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0xFF999999);
    } else {
      PaintLiveLayer(hdc);
    }
  }
  RestoreDC(hdc, saved);
}

void CKLineChartPanelUI::PaintLiveLayer(HDC hdc) {
  if (!m_pShowData || m_pShowData->empty())
    return;
  m_painter.DrawCrosshair(hdc);
  m_painter.DrawPaneTitles(hdc);
  m_painter.UpdateIntervalPos();
  m_painter.DrawInterval(hdc);
  // The user's drawings over the price pane's plot, live: a shape being
  // placed or dragged follows the mouse without a body rebuild.
  // Without indicator panes the plot maps the prices.
  if (m_nChartMode != 1 && m_pDrawMgr)
    m_pDrawMgr->Draw(hdc, IsRectEmpty(&m_rcMainPane) ? m_window.rcPlot : m_rcMainPane);
  if (m_nChartMode == 0)
    DrawExRightsMarks(hdc, true);
  m_painter.DrawDragBoxes(hdc);
  DrawHeaderButtons(hdc);
}

int CKLineChartPanelUI::PaintTitleButtonWidth(int pane) const {
  RECT button{0, 0, 0, 0};
  // A sub pane's title follows its own indicator-menu button.
  if (pane > 0 && static_cast<size_t>(pane - 1) < m_controls.m_vecZBButtons.size())
    m_controls.m_vecZBButtons[static_cast<size_t>(pane - 1)][0]->GetRect(&button);
  else
    const_cast<EvntButton&>(m_controls.m_btnHeader[0]).GetRect(&button);
  return button.right - button.left;
}

int CKLineChartPanelUI::GetFirstRightBtnPosX(int index) const {
  const _tagTREGION* pane = m_pZBRegionMgr ? m_pZBRegionMgr->GetRegion(index) : nullptr;
  if (!pane) {
    fw::log::LogError(L"CKLineChartPanelUI::GetFirstRightBtnPosX,非法的 region:%d shareCode:%S",
                      index, m_strCodeA.c_str());
    return INT_MAX;
  }
  if (index == 0) {
    // The leftmost placed button right of the title (the menu button and
    // the trend-line switches are left of it): the header places its
    // buttons from the right by the period and the stock, so which one
    // comes first varies.
    int leftmost = INT_MAX;
    for (size_t k = 1; k < m_controls.m_btnHeader.size(); ++k) {
      if (k >= 5 && k <= 7)
        continue;
      RECT r{0, 0, 0, 0};
      const_cast<EvntButton&>(m_controls.m_btnHeader[k]).GetRect(&r);
      if (m_controls.m_btnHeader[k].visible && r.right > r.left && r.left > pane->rc.left + 20)
        leftmost = std::min(leftmost, static_cast<int>(r.left));
    }
    if (leftmost != INT_MAX)
      return leftmost - m_rcClient.left - 8;
  }
  if (index > 0 && static_cast<size_t>(index - 1) < m_controls.m_vecZBButtons.size()) {
    // The leftmost placed button right of the title (the menu button is
    // left of it).
    int leftmost = INT_MAX;
    const auto& buttons = m_controls.m_vecZBButtons[static_cast<size_t>(index - 1)];
    for (size_t k = 1; k < buttons.size(); ++k) {
      RECT r{0, 0, 0, 0};
      buttons[k]->GetRect(&r);
      if (r.right > r.left && r.left > pane->rc.left + 20)
        leftmost = std::min(leftmost, static_cast<int>(r.left));
    }
    if (leftmost != INT_MAX)
      return leftmost - m_rcClient.left - 8;
  }
  // Without buttons the title may run to the right scale.
  return pane->inner.right - m_rcClient.left;
}

}  // namespace kline
