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
