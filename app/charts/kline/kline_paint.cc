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
          Line(hdc, m_rcPanes.left + 70, y, m_rcPanes.right - 60, y, m_clrGrid);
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
  DrawChartFrame(hdc);
  for (const PaneAxis& axis : m_vecPaneAxes) {
    if (!axis.bValid)
      continue;
    if (axis.bPercent)
      DrawPercentAxis(hdc, axis);
    else
      DrawValueAxis(hdc, axis);
  }
  DrawDateAxis(hdc);
  DrawCandles(hdc);
  if (m_data.overlay_on() && m_nChartMode == 0 && m_nPeriod == kPeriodDay)
    m_painter.DrawOverlayCandles(hdc);
  if (m_painter.gap_count() > 0)
    m_painter.DrawPriceGaps(hdc);
  DrawExtremeMarks(hdc);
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

void CKLineChartPanelUI::DrawChartFrame(HDC hdc) {
  Line(hdc, m_rcPlot.left, m_rcPanes.top, m_rcPlot.left, m_rcPanes.bottom, m_clrFrame);
  Line(hdc, m_rcPlot.right - 5, m_rcPanes.top, m_rcPlot.right - 5, m_rcPanes.bottom, m_clrFrame);
  Line(hdc, m_rcPlot.left, m_rcPanes.top, m_rcPlot.right - 5, m_rcPanes.top, m_clrGrid);
  Line(hdc, m_rcPlot.left, m_rcPanes.bottom, m_rcPlot.right - 5, m_rcPanes.bottom, m_clrGrid);
}

void CKLineChartPanelUI::DrawValueAxis(HDC hdc, const PaneAxis& axis) {
  if ((std::fabs(axis.dMin) <= 1e-6 && std::fabs(axis.dMax) <= 1e-6) || axis.dMin == DBL_MAX ||
      axis.dMax == DBL_MAX)
    return;
  const RECT& left = axis.rcLeft;
  const RECT& right = axis.rcRight;
  if (left.bottom - left.top < 40)
    return;
  long long divisor = 1;
  const std::wstring unit =
      axis.bMain
          ? ChooseAmountUnit((axis.dMin + axis.dMax) / 2, &divisor)
          : ChooseAmountUnitWan(std::max(std::fabs(axis.dMin), std::fabs(axis.dMax)), &divisor);
  if (divisor == 0)
    divisor = 1;
  const int spacing = axis.bMain && !unit.empty() ? 60 : 36;
  if (!unit.empty()) {
    Text(hdc, left, unit, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, m_clrAxisText);
    Text(hdc, RECT{right.left + 5, right.top, right.right, right.bottom}, unit,
         DT_LEFT | DT_BOTTOM | DT_SINGLELINE, m_clrAxisText);
  }
  const double div = static_cast<double>(divisor);
  if (std::fabs(axis.dMax - axis.dMin) <= 1e-6 || std::fabs(axis.dPixelsPerStep) <= 1e-6) {
    const int mid = (left.top + left.bottom) / 2;
    const std::wstring t = Fixed(axis.dMin / div, axis.nDecimals);
    Text(hdc, RECT{left.left, mid - 15, left.right, mid + 15}, t,
         DT_RIGHT | DT_VCENTER | DT_SINGLELINE, m_clrAxisText);
    if (m_bRightAxisText)
      Text(hdc, RECT{right.left, mid - 15, right.right, mid + 15}, t,
           DT_LEFT | DT_VCENTER | DT_SINGLELINE, m_clrAxisText);
    return;
  }
  const int grid = axis.nGridCount;
  const int n = std::max(1, static_cast<int>((left.bottom - left.top) / spacing));
  const int g = grid / n;
  int step = n == 2 ? g - 1 : g;
  const int first = step + g <= grid ? g : grid / 2;
  step = std::max(1, step);
  const int h = axis.bMain ? 8 : 6;
  for (int l = first; l <= grid; l += step) {
    const int y = static_cast<int>(std::trunc(left.bottom - l * axis.dPixelsPerStep));
    if (y - h < left.top || y + h > left.bottom)
      continue;
    const std::wstring t = Fixed((l * axis.dStep + axis.dMin) / div, axis.nDecimals);
    Text(hdc, RECT{left.left, y - h, left.right, y + h}, t, DT_RIGHT | DT_VCENTER | DT_SINGLELINE,
         m_clrAxisText);
    if (m_bRightAxisText)
      Text(hdc, RECT{right.left, y - h, right.right, y + h}, t,
           DT_LEFT | DT_VCENTER | DT_SINGLELINE, m_clrAxisText);
    Line(hdc, axis.rcPlot.left, y, right.left, y, m_clrGrid);
  }
}

void CKLineChartPanelUI::DrawPercentAxis(HDC hdc, const PaneAxis& axis) {
  const RECT& left = axis.rcLeft;
  const RECT& right = axis.rcRight;
  const int height = left.bottom - left.top;
  // No reference, no range or no height: no percent scale (it would divide
  // by them).
  if (height < 1 || std::fabs(axis.dRefPrice) < 1e-9 || axis.dRefPrice == DBL_MAX ||
      (std::fabs(axis.dMin) <= 1e-6 && std::fabs(axis.dMax) <= 1e-6) ||
      axis.dMax - axis.dMin <= 0 || axis.nGridCount < 1)
    return;
  const double k = (height - axis.nPixelRemainder) / (axis.dMax - axis.dMin);
  if (!(k > 0))
    return;
  const int y0 = left.bottom - static_cast<int>(std::trunc((axis.dRefPrice - axis.dMin) * k));
  const int s = static_cast<int>(std::trunc(axis.dPixelsPerStep));
  if (s < 1)
    return;
  // Each line is labelled with the percent its own y stands for, in as many
  // decimals as one grid step needs.
  const double step_percent = s / k / std::fabs(axis.dRefPrice) * 100;
  const int decimals = step_percent >= 10 ? 0 : step_percent >= 1 ? 1 : 2;
  auto label = [&](int y) {
    if (y < left.top || y > left.bottom)
      return;
    const double value = axis.dMin + (left.bottom - y) / k;
    const double percent = (value - axis.dRefPrice) / std::fabs(axis.dRefPrice) * 100;
    std::wstring t = y == y0 ? L"0" : Fixed(percent, decimals);
    TrimTrailingZeros(&t);
    if (t == L"-0")
      t = L"0";
    if (y != y0)
      t += L"%";
    Text(hdc, RECT{left.left, y - 8, left.right, y + 8}, t, DT_RIGHT | DT_VCENTER | DT_SINGLELINE,
         m_clrAxisText);
    Text(hdc, RECT{right.left + 5, y - 8, right.right, y + 8}, t,
         DT_LEFT | DT_VCENTER | DT_SINGLELINE, m_clrAxisText);
    Line(hdc, axis.rcPlot.left, y, right.left, y, m_clrGrid);
  };
  label(y0);
  const int above = static_cast<int>(
      std::trunc(static_cast<double>(y0 - left.top) / height * (axis.nGridCount - 1)));
  for (int i = 1; i <= above; ++i)
    label(y0 - s * i);
  for (int i = 1; i <= axis.nGridCount - above - 1; ++i)
    label(y0 + s * i);
}

void CKLineChartPanelUI::DrawDateAxis(HDC hdc) {
  const std::vector<DateLabel>& labels = m_window.vecDateLabels;
  if (labels.empty())
    return;
  int drawn = INT_MAX;
  for (size_t n = labels.size(); n-- > 0;) {
    const int x = labels[n].nX;
    const bool last = n + 1 == labels.size();
    if (!last && drawn - x < 70)
      continue;
    const bool grid = last ? m_rcPlot.right - x >= 70 : x - m_rcPlot.left >= 70;
    if (grid)
      Line(hdc, x, m_rcPlot.top, x, m_rcPlot.bottom, m_clrFrame);
    Text(hdc, RECT{x, m_rcDateAxis.top, x + 70, m_rcDateAxis.bottom}, labels[n].strText,
         DT_SINGLELINE | DT_VCENTER | DT_LEFT, m_clrDateText);
    drawn = x;
  }
}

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
    const double change = (b->close - prev->close) / prev->close;
    const int colour = std::fabs(change) <= 1e-6 ? 8 : change > 0 ? kChartRise : kChartFall;
    const std::wstring number = Fixed(change * 100, GetZBDecimal2(0)) + L"%";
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

void CKLineChartPanelUI::DrawCandles(HDC hdc) {
  m_vecExRightsMarks.clear();
  if (!m_pShowData || m_pShowData->empty() || !m_pZBRegionMgr || !m_window.bValid)
    return;
  PaintObjects objects(hdc);
  SelectionGuard guard(hdc);
  const auto [rise_colour, fall_colour, flat_colour, rise, fall, flat, fall_brush] =
      MakeBarPaint(objects);
  const bool highlight_on = !m_setHighlightDates.empty() && m_nPeriod == kPeriodDay;
  HPEN hl_pen = highlight_on ? objects.Pen(Gdi(m_clrHighlight)) : nullptr;
  HBRUSH hl_brush = highlight_on ? objects.Brush(Gdi(m_clrHighlight)) : nullptr;
  HGDIOBJ null_brush = GetStockObject(NULL_BRUSH);
  SelectObject(hdc, objects.Pen(Gdi(m_clrCandleBorder)));
  const int n = m_nShowEnd - m_nShowBegin;
  const bool bodies = n < 400;
  // More bars than pixel columns: the wicks are drawn per column, as the
  // few runs of colour they leave there.
  const bool per_column = !bodies && m_window.dItemWidth < 1;
  ColumnSpans spans;
  const _tagTREGION* main = m_pZBRegionMgr->GetRegion(0);
  const PaneRows rows(main);
  auto y_of = [&](double v) { return main ? rows.Y(v) : kline::PriceToY(m_window, v); };
  const QXTipTexts texts = m_vecQXData.empty() ? QXTipTexts{} : QXTexts();
  const int half = CenterOffset(m_window);
  auto it = Nth(*m_pShowData, m_nShowBegin);
  for (int i = m_nShowBegin; i <= m_nShowEnd && it != m_pShowData->end(); ++i, ++it) {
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
    const bool lit = highlight_on && m_setHighlightDates.count(bar.date) != 0;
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
      const COLORREF colour = lit           ? Gdi(m_clrHighlight)
                              : pen == rise ? rise_colour
                              : pen == fall ? fall_colour
                                            : flat_colour;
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
    const KLineBar* prev = it == m_pShowData->begin() ? nullptr : &std::prev(it)->second;
    const auto next = std::next(it);
    PlaceBarMarks(c, yh, yl, bar, prev, next == m_pShowData->end() ? nullptr : &next->second,
                  texts);
  }
  spans.Paint(hdc);
  if (m_bMarkSwitch[2] || m_bMarkSwitch[3])
    DrawPrivateFundSpans(hdc);
}

void CKLineChartPanelUI::DrawExtremeMarks(HDC hdc) {
  if (!m_pShowData || m_pShowData->empty())
    return;
  const int count = static_cast<int>(m_pShowData->size());
  const int lo = m_window.nLowIndex, hi = m_window.nHighIndex;
  if (lo < 0 || lo >= count || hi < 0 || hi >= count)
    return;
  const int d = GetZBDecimal(0, false);
  SelectionGuard guard(hdc);
  auto mark = [&](int index, double price, int yText, int yBar) {
    const int c = IndexToCenterX(index);
    const int start = m_rcDateLabels.right < c + 100 ? c - 20 : c + 20;
    ChartDrawArrow(hdc, Rgb(m_clrExtreme), start, yText, c, yBar, 30);
    const std::wstring t = Fixed(price, d);
    SIZE size{0, 0};
    GetTextExtentPoint32W(hdc, t.c_str(), static_cast<int>(t.size()), &size);
    const int x = start < c ? start - 2 - size.cx : start + 2;
    ChartTextOutW(hdc, x, yText - size.cy / 2, Rgb(m_clrExtreme), t.c_str());
  };
  const KLineBar* low = GetShowItem(lo);
  const int yl = low ? ValueToYInPane(low->low, 0) : INT_MAX;
  const bool low_drawn = low && yl != INT_MAX && IndexToLeftX(lo) != INT_MAX &&
                         ValueToYInPane(low->open, 0) != INT_MAX;
  if (low_drawn)
    mark(lo, low->low, yl, yl);
  const KLineBar* high = GetShowItem(hi);
  if (!high)
    return;
  const int t = ValueToYInPane(high->high, 0);
  if (t == INT_MAX || IndexToLeftX(hi) == INT_MAX)
    return;
  if (low_drawn && t == yl && hi == lo)
    return;
  mark(hi, high->high, t - 5, t);
}

}  // namespace kline
