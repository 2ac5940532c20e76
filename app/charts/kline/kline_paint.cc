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
// Objects.

void CKLineChartPanelUI::EnsureFonts() {
  if (!m_hFontChart)
    m_hFontChart = ChartCreateFont(m_nFontHeight, FW_NORMAL, m_strFontFace.c_str());
  if (!m_hFontTitle)
    m_hFontTitle = ChartCreateFont(m_nTitleFontHeight, FW_NORMAL, m_strFontFace.c_str());
  if (!m_hFontSmall)
    m_hFontSmall = ChartCreateFont(-12, FW_NORMAL, m_strFontFace.c_str());
  if (!m_hPenBlack)
    m_hPenBlack = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
}

void CKLineChartPanelUI::FreePaintObjects() {
  if (m_hCacheDC) {
    if (m_hCacheOldBitmap)
      SelectObject(m_hCacheDC, m_hCacheOldBitmap);
    DeleteDC(m_hCacheDC);
  }
  if (m_hCacheBitmap)
    DeleteObject(m_hCacheBitmap);
  m_hCacheDC = nullptr;
  m_hCacheBitmap = nullptr;
  m_hCacheOldBitmap = nullptr;
  for (HFONT* f : {&m_hFontChart, &m_hFontTitle, &m_hFontSmall, &m_hFontMark, &m_hFontMarkHover}) {
    if (*f)
      DeleteObject(*f);
    *f = nullptr;
  }
  if (m_hPenBlack)
    DeleteObject(m_hPenBlack);
  m_hPenBlack = nullptr;
}

// ---------------------------------------------------------------------------
// The pipeline.

void CKLineChartPanelUI::PaintBodyInto(HDC dc) {
  FillArgb(dc, m_rcClient, m_clrBack);
  DrawChartBody(dc);
  ++m_nBodyRebuilds;
}

void CKLineChartPanelUI::PaintChart(HDC hdc) {
  if (!hdc || !IsVisible() || IsRectEmpty(&m_rcClient))
    return;
  const int saved = SaveDC(hdc);
  SetBkMode(hdc, TRANSPARENT);
  EnsureFonts();
  SelectObject(hdc, m_hFontChart);
  const int width = m_rcClient.right - m_rcClient.left;
  const int height = m_rcClient.bottom - m_rcClient.top;
  bool copied = false;
  // The picture of the same size is painted over in place: no new bitmap
  // (and no clearing of one) per rebuild.
  if (m_bRedrawAll && m_hCacheDC && m_hCacheBitmap) {
    BITMAP info{};
    GetObjectW(m_hCacheBitmap, sizeof info, &info);
    if (info.bmWidth == width && info.bmHeight == height) {
      SelectObject(m_hCacheDC, m_hFontChart);
      SetViewportOrgEx(m_hCacheDC, -m_rcClient.left, -m_rcClient.top, nullptr);
      PaintBodyInto(m_hCacheDC);
      SetViewportOrgEx(m_hCacheDC, 0, 0, nullptr);
      m_bRedrawAll = false;
    }
  }
  if (m_bRedrawAll || !m_hCacheDC) {
    HBITMAP bitmap = CreateCompatibleBitmap(hdc, width, height);
    HDC mem = bitmap ? CreateCompatibleDC(hdc) : nullptr;
    if (bitmap && mem) {
      // The new picture replaces the old one.
      FreePaintObjects();
      EnsureFonts();
      SelectObject(hdc, m_hFontChart);
      m_hCacheOldBitmap = SelectObject(mem, bitmap);
      m_hCacheDC = mem;
      m_hCacheBitmap = bitmap;
      SetBkMode(mem, TRANSPARENT);
      SelectObject(mem, m_hFontChart);
      SetViewportOrgEx(mem, -m_rcClient.left, -m_rcClient.top, nullptr);
      PaintBodyInto(mem);
      SetViewportOrgEx(mem, 0, 0, nullptr);
      m_bRedrawAll = false;
    } else {
      // No picture: paint straight into the screen and try again next time.
      if (bitmap)
        DeleteObject(bitmap);
      PaintBodyInto(hdc);
      copied = true;
    }
  }
  if (!copied && m_hCacheDC)
    BitBlt(hdc, m_rcClient.left, m_rcClient.top, width, height, m_hCacheDC, 0, 0, SRCCOPY);
  DrawTitleBar(hdc);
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

void CKLineChartPanelUI::DrawChartBody(HDC hdc) {
  if (IsTimeSharing(m_nPeriod) || !m_pShowData || m_pShowData->empty())
    return;
  m_painter.DrawChartFrame(hdc);
  for (const PaneAxis& axis : m_vecPaneAxes) {
    if (!axis.bValid)
      continue;
    if (axis.bPercent)
      m_painter.DrawPercentAxis(hdc, axis);
    else
      m_painter.DrawValueAxis(hdc, axis);
  }
  m_painter.DrawDateAxis(hdc);
  m_painter.DrawCandles(hdc);
  if (m_data.overlay_on() && m_nChartMode == 0 && m_nPeriod == kPeriodDay)
    m_painter.DrawOverlayCandles(hdc);
  if (m_painter.gap_count() > 0)
    m_painter.DrawPriceGaps(hdc);
  m_painter.DrawExtremeMarks(hdc);
  DrawPaneHeaders(hdc);
  DrawMarkIcons(hdc);
  DrawExRightsMarks(hdc, false);
}

void CKLineChartPanelUI::PaintLiveLayer(HDC hdc) {
  if (!m_pShowData || m_pShowData->empty())
    return;
  DrawCrosshair(hdc);
  DrawPaneTitles(hdc);
  UpdateIntervalPos();
  DrawInterval(hdc);
  // The user's drawings over the price pane's plot, live: a shape being
  // placed or dragged follows the mouse without a body rebuild.
  // Without indicator panes the plot maps the prices.
  if (m_nChartMode != 1 && m_pDrawMgr)
    m_pDrawMgr->Draw(hdc, IsRectEmpty(&m_rcMainPane) ? m_window.rcPlot : m_rcMainPane);
  if (m_nChartMode == 0)
    DrawExRightsMarks(hdc, true);
  DrawDragBoxes(hdc);
  DrawHeaderButtons(hdc);
}

// ---------------------------------------------------------------------------
// Furniture.

void CKLineChartPanelUI::DrawTitleBar(HDC hdc) {
  if (m_nChartMode == 0) {
    if (!IsRectEmpty(&m_rcTopBar)) {
      SelectionGuard guard(hdc);
      SelectObject(hdc, m_hPenBlack);
      MoveToEx(hdc, m_rcTopBar.left, m_rcTopBar.top, nullptr);
      LineTo(hdc, m_rcTopBar.right, m_rcTopBar.top);
      MoveToEx(hdc, m_rcTopBar.left, m_rcTopBar.bottom - 1, nullptr);
      LineTo(hdc, m_rcTopBar.right, m_rcTopBar.bottom - 1);
    }
    return;
  }
  if (m_bPeriodBox && !IsRectEmpty(&m_rcTitle)) {
    const std::wstring period = KLinePeriodText(m_nPeriod);
    EnsureFonts();
    SelectionGuard font_guard(hdc);
    SelectObject(hdc, m_hFontChart);
    // A name wider than the box ("60分钟") widens it, and the title beside
    // it moves right, so that no character is cut.
    SIZE size{0, 0};
    GetTextExtentPoint32W(hdc, period.c_str(), static_cast<int>(period.size()), &size);
    const int grow = size.cx + 4 + 16 - (m_rcTitle.right - m_rcTitle.left);
    if (grow > 0) {
      m_rcTitle.right += grow;
      m_rcInfo.left = std::min(m_rcInfo.left + grow, m_rcInfo.right);
    }
    ChartFillRoundRect(hdc, m_rcTitle, m_bPeriodBoxHover ? 0x4E596C : 0x343844);
    RECT text = m_rcTitle;
    text.right -= 16;
    ChartDrawText(hdc, &text, period.c_str(), DT_RIGHT | DT_VCENTER | DT_SINGLELINE, 0xFFFFFF);
    const int h = m_rcTitle.bottom - m_rcTitle.top;
    if (h > 5) {
      PaintObjects objects(hdc);
      SelectionGuard guard(hdc);
      const COLORREF c = m_bPeriodBoxHover ? RGB(0xFF, 0xFF, 0xFF) : RGB(0x9D, 0xA5, 0xAB);
      SelectObject(hdc, objects.Pen(c));
      SelectObject(hdc, objects.Brush(c));
      const POINT tri[3] = {{m_rcTitle.right - 11, m_rcTitle.top + 6},
                            {m_rcTitle.right - 3, m_rcTitle.top + 6},
                            {m_rcTitle.right - 7, m_rcTitle.top + static_cast<int>(0.6 * h)}};
      Polygon(hdc, tri, 3);
    }
  }
  DrawCompactTitle(hdc);
}

void CKLineChartPanelUI::DrawCompactTitle(HDC hdc) {
  if (m_nChartMode != 1 || IsRectEmpty(&m_rcInfo))
    return;
  EnsureFonts();
  SelectionGuard guard(hdc);
  SelectObject(hdc, m_hFontTitle);
  std::wstring name = m_strName;
  if (m_bMaskName && !name.empty())
    name = L"*****";
  int x = m_rcInfo.left;
  if (!name.empty()) {
    RECT r = m_rcInfo;
    Text(hdc, r, name, DT_LEFT | DT_BOTTOM | DT_SINGLELINE, 0xFFF0F888);
    SIZE size{0, 0};
    GetTextExtentPoint32W(hdc, name.c_str(), static_cast<int>(name.size()), &size);
    x += size.cx;
  }
  if (!m_bPeriodBox) {
    RECT box{m_rcInfo.right - 55, m_rcInfo.top, m_rcInfo.right - 15, m_rcInfo.bottom - 3};
    ChartFillRoundRect(hdc, box, 0x343844);
    SelectObject(hdc, m_hFontSmall);
    ChartDrawText(hdc, &box, KLinePeriodText(m_nPeriod).c_str(),
                  DT_CENTER | DT_BOTTOM | DT_SINGLELINE, Rgb(kChartColors[kChartAxisText]));
    SelectObject(hdc, m_hFontTitle);
  }
  if (IsTimeSharing(m_nPeriod) || !m_pShowData || m_pShowData->empty())
    return;
  int bar = m_nCursorIndex;
  if (bar == INT_MAX && m_ptMouse.x != INT_MAX)
    bar = XToIndex(m_ptMouse.x);
  if (bar == INT_MAX)
    bar = m_nShowEnd;
  const KLineBar* b = GetShowItem(bar);
  if (!b)
    return;
  x += 20;
  const int limit = m_rcInfo.right - 55;
  const std::wstring label = KLineText(L"IDR_TEXT_BIZ_ZHANGDIEFU", L"涨跌幅") + L": ";
  const KLineBar* prev = bar > 0 ? GetShowItem(bar - 1) : nullptr;
  SIZE size{0, 0};
  if (prev && std::fabs(prev->close) > 1e-9) {
    const auto [number, colour] = FormatBarChange(b->close, prev->close);
    Text(hdc, RECT{x, m_rcInfo.top, limit, m_rcInfo.bottom}, label,
         DT_LEFT | DT_BOTTOM | DT_SINGLELINE, kChartColors[colour]);
    GetTextExtentPoint32W(hdc, label.c_str(), static_cast<int>(label.size()), &size);
    x += size.cx;
    Text(hdc, RECT{x, m_rcInfo.top, std::min(limit, x + 60), m_rcInfo.bottom}, number,
         DT_LEFT | DT_BOTTOM | DT_SINGLELINE, kChartColors[colour]);
    x += 60;
  }
  const std::wstring volume = KLineText(L"IDR_TEXT_BIZ_CHENGJIAOLIANG", L"成交量") + L"：" +
                              FormatNumberWanYi(static_cast<double>(b->volume)) +
                              KLineText(L"IDR_TEXT_BIZ_HAND", L"手");
  // Shown whole or not at all: a narrow chart (the 沪深 page's) has no room
  // for it beside the period box.
  GetTextExtentPoint32W(hdc, volume.c_str(), static_cast<int>(volume.size()), &size);
  if (x + 5 + size.cx <= limit)
    Text(hdc, RECT{x + 5, m_rcInfo.top, limit, m_rcInfo.bottom}, volume,
         DT_LEFT | DT_BOTTOM | DT_SINGLELINE, 0xFFB2B2B2);
}

// ---------------------------------------------------------------------------
// Candles, overlays, extremes, gaps.

}  // namespace kline
