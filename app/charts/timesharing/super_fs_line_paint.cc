// CSuperFSLineChartUI: painting (the cached layer, the title strip, the
// cursor), the information box and the input.
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/charts/fs_jhjj_tip.h"
#include "app/charts/fxt_info_frame.h"
#include "app/charts/indicators/chart_draw.h"
#include "app/charts/timesharing/fs_line_chart.h"
#include "app/charts/timesharing/fs_texts.h"
#include "app/charts/timesharing/super_fs_line_chart.h"
#include "base/log.h"
#include "platform/gfx/area_fill.h"
#include "platform/gfx/gdiplus.h"
#include "platform/sysapi/format.h"
#include "platform/winc/cursor.h"

namespace fsline {

namespace {

// Paints the chart in two stages and turns the kit's events into cursor state. PaintTo rebuilds
// the cached layer through DrawLayer when m_bDirty or the size calls for it, copies it to a second
// bitmap, adds the title strip and cursor there, and puts the result on the target in one copy.
// Input reaches MessageHandler through DoEvent with points made relative to the control, and
// changes m_ptMouse, m_nKeyIndex or g_bShowCross before asking for a repaint. A set m_nKeyIndex
// means the keyboard drives the cursor; INT_MAX hands it back to the mouse. TipRows builds the
// texts that ShowTip puts in the information box.
constexpr uint32_t kRise = 0xFFEA2827;
constexpr uint32_t kFall = 0xFF02E2F4;
constexpr uint32_t kFlat = 0xFFBCBFC4;
constexpr uint32_t kReferenceLine = 0xFF383E47;
constexpr uint32_t kTopVolumeLine = 0xFF323840;
constexpr uint32_t kTitleLine = 0xFF434448;
constexpr UINT kLeftBox = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;
constexpr UINT kRightBox = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
constexpr UINT kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

// Absolute tolerance, not relative. DrawPriceAxis computes its row values as bottom + g * step,
// which may miss the reference price by a rounding error; an exact comparison could then lose the
// reference line.
bool Near(double a, double b) {
  return std::fabs(a - b) <= 1e-6;
}

// 0xAARRGGBB to the 0x00RRGGBB of the chart's text helpers.
int Rgb(uint32_t argb) {
  return static_cast<int>(argb & 0xFFFFFFu);
}

// The brush is created and deleted within the call, so nothing is left to release.
// ChartRgbToColorRef is needed because a GDI COLORREF keeps red in the low byte, unlike the
// 0xAARRGGBB colours here.
void Fill(HDC dc, const RECT& r, uint32_t argb) {
  HBRUSH b = CreateSolidBrush(ChartRgbToColorRef(Rgb(argb)));
  FillRect(dc, &r, b);
  DeleteObject(b);
}

void Text(HDC dc, RECT r, const std::wstring& text, UINT format, uint32_t argb) {
  ChartDrawText(dc, &r, text.c_str(), format, Rgb(argb));
}

// The tolerance is tested first, so a value of 10.0000005 against 10 is flat rather than rising.
uint32_t ColourOf(double value, double reference) {
  if (Near(value, reference))
    return kFlat;
  return value > reference ? kRise : kFall;
}

}  // namespace

// ---- Painting ----

bool CSuperFSLineChartUI::DoPaint(HDC hDC, const RECT&, DuiLib::CControlUI*) {
  // The dirty rectangle is ignored and the base class's painting is not called: the whole control
  // is composed again at each paint.
  PaintTo(hDC);
  return true;
}

void CSuperFSLineChartUI::PaintTo(HDC target) {
  const int w = ControlWidth();
  const int h = ControlHeight();
  // With no trading periods loaded nothing is drawn and m_bDirty keeps its value, so a pending
  // rebuild waits for the first paint that gets past this test.
  if (target == nullptr || !IsVisible() || w <= 0 || h <= 0 || m_mapTradePeriods.empty())
    return;
  if (m_hFont == nullptr)
    m_hFont = ChartCreateFont(m_nFontHeight, 400, m_strFontFace.c_str());
  if (m_hPaintDC == nullptr || paint_w_ != w || paint_h_ != h) {
    // The DC goes first: a bitmap cannot be deleted while it is still selected into a live DC.
    if (m_hPaintDC)
      DeleteDC(m_hPaintDC);
    if (m_hPaintBitmap)
      DeleteObject(m_hPaintBitmap);
    m_hPaintDC = CreateCompatibleDC(target);
    // Made from the target, not from the new memory DC, which starts with a monochrome bitmap and
    // would yield another monochrome one.
    m_hPaintBitmap = CreateCompatibleBitmap(target, w, h);
    SelectObject(m_hPaintDC, m_hPaintBitmap);
    SetBkMode(m_hPaintDC, TRANSPARENT);
    paint_w_ = w;
    paint_h_ = h;
  }
  // A size change rebuilds the layer even when m_bDirty is clear, because the new bitmap has no
  // content yet.
  if (m_bDirty || m_hBgDC == nullptr || bg_w_ != w || bg_h_ != h) {
    if (m_hBgDC == nullptr || bg_w_ != w || bg_h_ != h) {
      if (m_hBgDC)
        DeleteDC(m_hBgDC);
      if (m_hBgBitmap)
        DeleteObject(m_hBgBitmap);
      m_hBgDC = CreateCompatibleDC(target);
      m_hBgBitmap = CreateCompatibleBitmap(target, w, h);
      SelectObject(m_hBgDC, m_hBgBitmap);
      SetBkMode(m_hBgDC, TRANSPARENT);
      bg_w_ = w;
      bg_h_ = h;
    }
    // Cleared before drawing, so a change flagged while the layer is being drawn is kept for the
    // next paint.
    m_bDirty = false;
    HGDIOBJ old = SelectObject(m_hBgDC, m_hFont);
    DrawLayer(m_hBgDC);
    SelectObject(m_hBgDC, old);
  }
  HGDIOBJ old_font = SelectObject(m_hPaintDC, m_hFont);
  // The copy covers the full area and so wipes the previous title and cursor; both must be drawn
  // after it.
  BitBlt(m_hPaintDC, 0, 0, w, h, m_hBgDC, 0, 0, SRCCOPY);
  DrawTitle(m_hPaintDC);
  DrawCursor(m_hPaintDC);
  // The only write to the target. The drawing rectangles are relative to the control, so
  // m_rcItem's corner is added here and nowhere earlier.
  BitBlt(target, m_rcItem.left, m_rcItem.top, w, h, m_hPaintDC, 0, 0, SRCCOPY);
  SelectObject(m_hPaintDC, old_font);
}

// Later steps draw over earlier ones: background, time axis, grid with labels, then bars and
// lines. Leaves m_bDirty alone, so a direct caller does not affect the cached layer's state.
void CSuperFSLineChartUI::DrawLayer(HDC dc) {
  ++layer_builds_;
  Fill(dc, m_rcClient, m_clrBack);
  DrawTimeAxis(dc);
  // Percentages divide by the reference price and colours compare with it, so without a usable one
  // the plain grid replaces both axes.
  const bool no_reference = m_dPreClose == DBL_MAX || Near(m_dPreClose, 0);
  if (no_reference || m_mapDayPoints.empty()) {
    DrawEmptyGrid(dc);
  } else {
    DrawPriceAxis(dc);
    DrawVolumeAxis(dc);
  }
  DrawLinesAndBars(dc);
}

// Grid without labels, sized from pixels alone. The price pane gets an even number of rows about
// 20 pixels high, so that one line falls in the middle and can be drawn double.
void CSuperFSLineChartUI::DrawEmptyGrid(HDC dc) {
  DrawPenLine(dc, m_rcPrice.left, m_rcPrice.top, m_rcPrice.right, m_rcPrice.top, m_clrGrid, 1);
  const int price_h = std::abs(static_cast<int>(m_rcPrice.bottom - m_rcPrice.top));
  int q = price_h / 20;
  if (q % 2 == 1)
    q -= 1;
  // A pane 270 pixels high gives 13, made even as 12, with rows of 22 pixels; the 6 left over
  // widen the top row. The lower bound of 1 prevents a division by zero in a pane under 20 pixels,
  // or under 40 once an odd 1 has become 0.
  q = std::clamp(q, 1, 16);
  const int row = price_h / q;
  for (int i = 0; i < q; ++i) {
    const int y = m_rcPrice.bottom - i * row;
    DrawPenLine(dc, m_rcPrice.left, y, m_rcPrice.right, y, m_clrGrid, 1);
    if (i == q / 2)
      DrawPenLine(dc, m_rcPrice.left, y + 1, m_rcPrice.right, y + 1, m_clrGrid, 1);
  }
  const int volume_h = m_rcVolume.bottom - m_rcVolume.top;
  if (m_bShowVolume && volume_h >= 1) {
    if (volume_h >= 20) {
      const int rows = std::min(volume_h / 20, 6);
      for (int k = 1; k <= rows; ++k) {
        const int y = m_rcVolume.bottom - k * (volume_h / rows);
        DrawPenLine(dc, m_rcVolume.left, y, m_rcVolume.right, y, m_clrGrid, 1);
      }
    }
    DrawPenLine(dc, m_rcVolume.left, m_rcMain.bottom, m_rcVolume.right, m_rcMain.bottom, m_clrGrid,
                1);
  }
}

void CSuperFSLineChartUI::DrawPriceAxis(HDC dc) {
  if (m_dPreClose == DBL_MAX || Near(m_dPreClose, 0) || m_dAxisBottom == DBL_MAX)
    return;
  const double pre = m_dPreClose;
  // In compact mode an index or block shows whole numbers; otherwise m_nPriceDecimals decides. The
  // next line turns the count into a format, 2 giving "%.2lf".
  const int decimals = (m_bCompact && (m_bIsIndex || m_bIsBlock)) ? 0 : m_nPriceDecimals;
  const std::wstring format = sysapi::FormatW(L"%%.%dlf", decimals);
  // Both ends are included, so m_nPriceRows rows make one more line than rows. The position is
  // multiplied out for each line and then truncated, so the error stays under a pixel and does not
  // add up towards the top.
  for (int g = 0; g <= m_nPriceRows; ++g) {
    const double value = m_dAxisBottom + g * m_dPriceStep;
    const int y = m_rcPrice.bottom - static_cast<int>(g * m_dRowHeight);
    const uint32_t colour = ColourOf(value, pre);
    Text(dc, {m_rcPlot.left - 70, y - 8, m_rcPlot.left, y + 8},
         sysapi::FormatW(format.c_str(), value), kLeftBox, colour);
    // The percentage has no sign; the colour carries the direction. With a reference of 10.00, the
    // row at 9.80 reads 2.00% in the falling colour.
    Text(dc, {m_rcPlot.right + 5, y - 8, m_rcPlot.right + 75, y + 8},
         sysapi::FormatW(L"%.2lf%%", std::fabs(value - pre) / pre * 100), kRightBox, colour);
    const bool reference = Near(value, pre);
    DrawPenLine(dc, m_rcPrice.left, y, m_rcPrice.right, y, reference ? kReferenceLine : m_clrGrid,
                reference ? 2 : 1);
    if (reference && m_bShowAuction)
      DrawPenLine(dc, m_rcAuction.left, y, m_rcAuction.right, y, m_clrAuctionGrid, 1);
  }
  DrawPenLine(dc, m_rcPlot.left, m_rcGrid.top, m_rcPlot.right, m_rcGrid.top, m_clrGrid, 1);
  DrawPenLine(dc, m_rcPlot.left, m_rcMain.bottom, m_rcPlot.right, m_rcMain.bottom, m_clrGrid, 1);
}

void CSuperFSLineChartUI::DrawVolumeAxis(HDC dc) {
  if (!m_bShowVolume || m_llAxisMaxVolume <= 0)
    return;
  // The unit chosen here decides both the caption and the divisor of the row labels below, so the
  // two must change together.
  const int unit = VolumeUnit();
  std::wstring unit_text = FsText(IDR_TEXT_BIZ_HAND, L"手");
  if (unit == 1)
    unit_text = FsText(IDR_TEXT_BIZ_WAN, L"万") + unit_text;
  else if (unit == 2)
    unit_text = FsText(IDR_TEXT_BIZ_YI, L"亿") + unit_text;
  for (int h = 0; h <= m_nVolumeRows; ++h) {
    // y is the lower edge of a 16-pixel label box, 8 below its grid line, which centres the text
    // on the line. For a row height of 30.5, the first row's line is 30 above the pane's bottom
    // and its box runs from 38 to 22 above it.
    const int y = m_rcVolume.bottom - static_cast<int>(h * m_dVolumeRowHeight) + 8;
    // The bottom row shows the unit in place of a zero, and its box is moved up to stay inside the
    // pane.
    if (h == 0) {
      Text(dc, {m_rcPlot.left - 70, m_rcVolume.bottom - 16, m_rcPlot.left, m_rcVolume.bottom},
           unit_text, kLeftBox, m_clrVolumeText);
      Text(dc, {m_rcPlot.right + 5, m_rcVolume.bottom - 16, m_rcPlot.right + 75, m_rcVolume.bottom},
           unit_text, kRightBox, m_clrVolumeText);
      continue;
    }
    const double v = m_dVolumeStep * h;
    // Unit 0 prints whole hands. Units 1 and 2 are scaled to two decimals: 25000 hands under unit
    // 1 reads 2.50.
    std::wstring text;
    if (unit == 0)
      text = sysapi::FormatW(L"%d", static_cast<int>(v));
    else
      text = sysapi::FormatW(L"%0.2lf", v / (unit == 1 ? 10000.0 : 100000000.0));
    Text(dc, {m_rcPlot.left - 70, y - 16, m_rcPlot.left, y}, text, kLeftBox, m_clrVolumeText);
    Text(dc, {m_rcPlot.right + 5, y - 16, m_rcPlot.right + 75, y}, text, kRightBox,
         m_clrVolumeText);
    const int line_y = y - 8;
    DrawPenLine(dc, m_rcVolume.left, line_y, m_rcVolume.right, line_y,
                h == m_nVolumeRows ? kTopVolumeLine : m_clrGrid, 1);
    if (m_bShowAuction)
      DrawPenLine(dc, m_rcAuction.left, line_y, m_rcAuction.right, line_y, m_clrAuctionGrid, 1);
  }
}

void CSuperFSLineChartUI::DrawLinesAndBars(HDC dc) {
  // Draws the current trading day alone; other days held in the map are left out.
  auto day_it = m_mapDayPoints.find(s_curTradeTime.date);
  if (day_it == m_mapDayPoints.end())
    return;
  const std::vector<TLineData>& points = day_it->second;
  const bool averages = m_bShowAverage && !m_bIsIndex && !m_bIsBlock;
  std::vector<Gdiplus::PointF> price_path;
  std::vector<Gdiplus::PointF> avg_path;
  price_path.reserve(points.size());
  int visited = 0;
  double previous = m_dPreClose;
  // Counts back from the end so that the newest minute lands on TotalPoints(). The index is raised
  // before use, which makes positions 1-based.
  int index = TotalPoints() - static_cast<int>(points.size());
  for (const TLineData& p : points) {
    ++index;
    ++visited;
    const int x = IndexToX(index);
    const int yp = PriceToY(p.price);
    const int ya = PriceToY(p.average);
    // INT_MAX from a mapping means no position. Such a minute gets neither bar nor line point, and
    // the lines join its neighbours directly; its price is still remembered, so the next bar is
    // coloured against the minute just before it.
    if (x == INT_MAX || yp == INT_MAX || ya == INT_MAX) {
      previous = p.price;
      continue;
    }
    if (m_bShowVolume) {
      // Shares to hands, truncated: 12345 shares become 123. The axis maximum is in hands too, so
      // the comparison below needs the converted value.
      const int64_t v = static_cast<int64_t>(p.volume * 0.01);
      if (v >= 0 && v <= m_llAxisMaxVolume) {
        // A bar is coloured by the price against the minute before, white when unchanged. The
        // first bar of the day compares with the reference price that previous starts from.
        const uint32_t colour = p.price > previous + 1e-9   ? kRise
                                : p.price < previous - 1e-9 ? kFall
                                                            : 0xFFFFFFFF;
        const int top_y = VolumeToY(v);
        if (top_y != INT_MAX)
          DrawPenLine(dc, x, m_rcVolume.bottom, x, top_y, colour, 1);
      }
    }
    price_path.emplace_back(static_cast<float>(x), static_cast<float>(yp));
    if (averages)
      avg_path.emplace_back(static_cast<float>(x), static_cast<float>(ya));
    previous = p.price;
  }
  Gdiplus::Graphics g(dc);
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  // GDI+ honours alpha, so it is forced to opaque; a colour configured without alpha would
  // otherwise draw nothing.
  Gdiplus::Pen price_pen(Gdiplus::Color(m_clrPriceLine | 0xFF000000u), 1.0f);
  Gdiplus::Pen avg_pen(Gdiplus::Color(m_clrAvgLine | 0xFF000000u), 1.0f);
  // GDI+ needs at least two points for a polyline, so a day with a single minute shows no line.
  if (avg_path.size() > 1)
    g.DrawLines(&avg_pen, avg_path.data(), static_cast<int>(avg_path.size()));
  if (price_path.size() > 1)
    g.DrawLines(&price_pen, price_path.data(), static_cast<int>(price_path.size()));
  if (visited > 1 && !price_path.empty()) {
    gfx::AreaGradient gradient;
    gradient.rect = Gdiplus::RectF(
        static_cast<float>(m_rcPrice.left), static_cast<float>(m_rcPrice.top),
        static_cast<float>(m_rcPrice.right - m_rcPrice.left),
        static_cast<float>(std::max(1L, static_cast<long>(m_rcPrice.bottom - m_rcPrice.top))));
    // The alpha of the configured colours is replaced, here with 0x50 at the top and below with
    // 0x19 at the bottom. The fill comes after the lines and lies over them, so these low values
    // keep the lines visible.
    gradient.top = 0x50000000u | (m_clrAreaTop & 0xFFFFFFu);
    gradient.bottom = 0x19000000u | (m_clrAreaBottom & 0xFFFFFFu);
    // The area closes down to the pane's bottom and back to its left edge.
    std::vector<Gdiplus::PointF> area;
    area.reserve(price_path.size() + 1);
    // When the first drawn minute is not on the pane's left edge, a point at the same height is
    // added there, so that the shading starts at the edge. This is the extra place reserved above.
    if (price_path.front().X > static_cast<float>(m_rcPrice.left))
      area.emplace_back(static_cast<float>(m_rcPrice.left), price_path.front().Y);
    area.insert(area.end(), price_path.begin(), price_path.end());
    gfx::FillAreaUnderLine(dc, area, static_cast<float>(m_rcPrice.bottom), gradient);
  }
}

void CSuperFSLineChartUI::DrawTimeAxis(HDC dc) {
  RECT labels{m_rcPrice.left, m_rcMain.bottom + m_nTimeLabelOffset, m_rcPrice.right,
              m_rcMain.bottom + m_nTimeLabelOffset + 20};
  // Without data there are no labels: four quarter lines and the right edge are drawn, with the
  // left and middle lines doubled. A width of 240 puts them at 0, 60, 120, 180 and the edge.
  if (m_mapDayPoints.empty()) {
    const int width = m_rcPrice.right - m_rcPrice.left;
    for (int i = 0; i < 4; ++i) {
      const int x = m_rcPrice.left + i * (width / 4);
      DrawPenLine(dc, x, m_rcPrice.top, x, m_rcMain.bottom, m_clrGrid, 1);
      if (i == 0 || i == 2)
        DrawPenLine(dc, x + 1, m_rcPrice.top, x + 1, m_rcMain.bottom, m_clrGrid, 1);
    }
    DrawPenLine(dc, m_rcPrice.right, m_rcPrice.top, m_rcPrice.right, m_rcMain.bottom, m_clrGrid, 1);
    return;
  }
  if (!m_mapDayPoints.count(s_curTradeTime.date))
    return;
  auto periods = m_mapTradePeriods.find(m_nMarket);
  if (periods == m_mapTradePeriods.end())
    return;
  const std::vector<int>* marks = nullptr;
  if (auto it = s_mapTimeMarks.find(m_nMarket); it != s_mapTimeMarks.end())
    marks = &it->second;
  int last_right = INT_MIN;
  // Draws the vertical line at x and its text below. last_right holds the end of the previous
  // text, so labels must be requested from left to right.
  auto label = [&](int x, const std::wstring& text, uint32_t line) {
    DrawPenLine(dc, x, m_rcMain.top, x, m_rcMain.bottom, line, 1);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    int from = x - size.cx / 2;
    // Only the text moves, not the line. If a text 30 wide at x 100 ends at 115, one of the same
    // width at x 120 would start at 105 and is moved to 117.
    if (from <= last_right)
      from = last_right + 2;
    Text(dc, {from, labels.top, from + size.cx, labels.bottom}, text, kCentred, m_clrTimeText);
    last_right = from + size.cx;
  };
  auto hm = [](int minute) { return sysapi::FormatW(L"%02d:%02d", minute / 60, minute % 60); };
  // Positions as the points have them: the first period's begin and every
  // minute to its end, then each later period's minutes after its begin
  // (its begin shares the position of the previous period's end).
  int index = 0;
  const auto& list = periods->second;
  for (size_t k = 0; k < list.size(); ++k) {
    const TradeTime& p = list[k];
    for (int minute = p.begin; minute <= p.end; ++minute) {
      // For periods 570 to 690 and 780 to 900, minute 690 has position 121; 780 shares it and
      // labels it "11:30/13:00". Minute 781 then takes 122 and 900 takes 241. Raising the index
      // here would shift all later labels away from their points.
      if (k > 0 && minute == p.begin) {
        label(IndexToX(index), hm(list[k - 1].end) + L"/" + hm(minute), m_clrGrid);
        continue;
      }
      ++index;
      // The end of a period other than the last has no branch of its own, since the next period's
      // begin labels both times. Extra marks are found only among minutes inside a period.
      if (k == 0 && minute == p.begin)
        label(IndexToX(index), hm(minute), 0xFF25262A);
      else if (k + 1 == list.size() && minute == p.end)
        label(IndexToX(index), hm(minute), m_clrGrid);
      else if (marks && std::find(marks->begin(), marks->end(), minute) != marks->end())
        label(IndexToX(index), hm(minute), m_clrGrid);
    }
  }
}

void CSuperFSLineChartUI::DrawTitle(HDC dc) {
  if (m_bCompact)
    return;
  RECT strip{m_rcClient.left, m_rcClient.top, m_rcClient.right, m_rcClient.top + 19};
  Fill(dc, strip, m_clrTitleBack);
  DrawPenLine(dc, strip.left, strip.bottom, strip.right, strip.bottom, kTitleLine, 1);
  // An unknown reference price is shown as 0.00 instead of printing DBL_MAX.
  const double pre = m_dPreClose == DBL_MAX ? 0 : m_dPreClose;
  double price = pre, average = pre;
  const TLineData* point = nullptr;
  if (g_bShowCross && CursorIndex() != INT_MAX) {
    // Limited to the newest minute, so a cursor to the right of the data shows the latest values.
    point = GetTLineDataByOffset(std::min(TotalPoints(), CursorIndex()));
  } else {
    auto it = m_mapDayPoints.find(s_curTradeTime.date);
    if (it != m_mapDayPoints.end() && !it->second.empty())
      point = &it->second.back();
  }
  // A point with price zero is treated as having no trade, and both texts stay at the reference
  // price.
  if (point && !Near(point->price, 0)) {
    price = point->price;
    average = point->average;
  }
  const std::wstring first = sysapi::FormatW(L"分时走势 : %.2f", price);
  SIZE size{};
  GetTextExtentPoint32W(dc, first.c_str(), static_cast<int>(first.size()), &size);
  Text(dc, {strip.left + 10, strip.top, strip.left + 10 + size.cx, strip.bottom}, first, kRightBox,
       m_clrPriceLine);
  if (m_bShowAverage && !m_bIsIndex && !m_bIsBlock) {
    // Placed from the measured width of the first text, so the average moves along when the price
    // gains a digit.
    const int from = strip.left + 10 + size.cx + 13;
    Text(dc, {from, strip.top, strip.right, strip.bottom}, sysapi::FormatW(L"均线 : %.2f", average),
         kRightBox, m_clrAvgLine);
  }
}

// In mouse mode the tags follow the pointer's height; in keyboard mode both coordinates come from
// the selected minute. Drawn on the paint bitmap after the layer copy, so moving the cursor needs
// no layer rebuild.
void CSuperFSLineChartUI::DrawCursor(HDC dc) {
  if (m_nKeyIndex == INT_MAX) {
    // The position below the price pane is not tested, so the cursor also works over the volume
    // pane.
    if (m_ptMouse.x == INT_MAX || m_ptMouse.y < m_rcPrice.top || m_ptMouse.x < m_rcPrice.left ||
        m_ptMouse.x > m_rcPrice.right)
      return;
  }
  if (m_dPreClose == DBL_MAX || Near(m_dPreClose, 0))
    return;
  int index = CursorIndex();
  if (index == INT_MAX)
    return;
  int x = m_ptMouse.x;
  int y = m_ptMouse.y;
  // A pointer to the right of the newest minute is pulled back to it, so the line, the time tag
  // and the point agree. The keyboard index needs no such step.
  if (m_nKeyIndex == INT_MAX && IndexToX(TotalPoints()) < x) {
    index = TotalPoints();
    x = IndexToX(index);
  }
  int32_t date = 0;
  const TLineData* point = GetTLineDataByOffset(index, &date);
  if (!point)
    return;
  if (m_nKeyIndex != INT_MAX) {
    x = IndexToX(m_nKeyIndex);
    y = PriceToY(point->price);
    // If the price has no position on the axis, the cross falls back to the middle of the price
    // pane.
    if (y == INT_MAX)
      y = (m_rcPrice.top + m_rcPrice.bottom) / 2;
  }
  if (g_bShowCross) {
    ChartDrawStyledLine(dc, x, m_rcPrice.top, x, m_rcVolume.bottom, Rgb(m_clrCross), PS_DOT);
    // The horizontal line needs its own test because the height can lie outside the grid while the
    // vertical line is still wanted.
    if (x >= m_rcGrid.left && x <= m_rcGrid.right && y >= m_rcGrid.top && y <= m_rcGrid.bottom)
      ChartDrawStyledLine(dc, m_rcPrice.left, y, m_rcPrice.right, y, Rgb(m_clrCross), PS_DOT);
  }
  const RECT time_box{x - 42, m_rcMain.bottom + 2, x + 43, m_rcMain.bottom + 20};
  Fill(dc, time_box, m_clrCursorBox);
  Text(dc, time_box,
       sysapi::FormatW(L"%02d-%02d %02d:%02d", date / 100 % 100, date % 100, point->minute / 60,
                       point->minute % 60),
       kCentred, m_clrCursorText);
  std::wstring left_text, right_text;
  const bool in_price = y >= m_rcPrice.top && y <= m_rcPrice.bottom;
  const bool in_volume = y >= m_rcVolume.top && y <= m_rcVolume.bottom;
  if (in_price) {
    double value = point->price;
    // The pointer's height is turned back into a price. In a pane from 20 to 220 with rows of 20,
    // y 120 is 100 pixels or 5 rows above the bottom; a step of 0.10 adds 0.50 to the axis bottom.
    // In keyboard mode the minute's exact price is kept, free of pixel rounding.
    if (m_nKeyIndex == INT_MAX)
      value = (std::abs(static_cast<int>(m_rcPrice.bottom - m_rcPrice.top)) + m_rcPrice.top - y) /
                  m_dRowHeight * m_dPriceStep +
              m_dAxisBottom;
    const int decimals = (m_bCompact && (m_bIsIndex || m_bIsBlock)) ? 0 : 2;
    left_text = sysapi::FormatW(decimals == 0 ? L"%.0lf" : L"%.2lf", value);
    // Signed, unlike the axis labels: the tag has one text colour, so direction must show in the
    // number.
    right_text = sysapi::FormatW(L"%0.2lf%%", (value - m_dPreClose) / m_dPreClose * 100);
  } else if (in_volume && m_llAxisMaxVolume > 0) {
    // The share of the pane's height times the axis maximum: 25 pixels up in a pane of 100 with a
    // maximum of 80000 hands gives 20000, shown as 2.00 under unit 1.
    double v = static_cast<double>(m_rcVolume.bottom - y) /
               std::abs(static_cast<double>(m_rcVolume.bottom - m_rcVolume.top)) *
               static_cast<double>(m_llAxisMaxVolume);
    const int unit = VolumeUnit();
    if (unit == 0) {
      left_text = right_text = sysapi::FormatW(L"%d", static_cast<int>(v));
    } else {
      v /= unit == 1 ? 10000.0 : 100000000.0;
      v = RoundTo2(v);
      left_text = right_text = sysapi::FormatW(L"%0.2lf", v);
    }
  } else {
    // Outside both panes there is no value to show; the vertical line and time tag drawn above
    // remain.
    return;
  }
  const RECT lbox{m_rcPlot.left - 70, y - 9, m_rcPlot.left - 1, y + 9};
  const RECT rbox{m_rcPlot.right + 1, y - 9, m_rcPlot.right + 60, y + 9};
  Fill(dc, lbox, m_clrCursorBox);
  Fill(dc, rbox, m_clrCursorBox);
  Text(dc, {lbox.left, lbox.top, lbox.right - 4, lbox.bottom}, left_text, kLeftBox,
       m_clrCursorText);
  Text(dc, {rbox.left + 4, rbox.top, rbox.right, rbox.bottom}, right_text, kRightBox,
       m_clrCursorText);
}

// ---- Information box ----

std::vector<CSuperFSLineChartUI::TipRow> CSuperFSLineChartUI::TipRows(int index) {
  std::vector<TipRow> rows;
  int32_t date = 0;
  // A null point gives an empty list, which ShowTip takes as nothing to show.
  const TLineData* p = GetTLineDataByOffset(index, &date);
  if (!p)
    return rows;
  const bool priced = !Near(p->price, 0);
  auto it = m_mapPreClose.find(date);
  // Each day is measured against its own reference price where one is stored, with the current one
  // as fallback.
  const double pre = it != m_mapPreClose.end() ? it->second : m_dPreClose;
  const std::wstring dec = sysapi::FormatW(L"%%.%dlf", static_cast<int>(m_nPriceDecimals));
  auto price_text = [&](double v) { return sysapi::FormatW(dec.c_str(), v); };
  const bool averages = !m_bIsIndex && !m_bIsBlock;
  rows.push_back({FsText(L"IDR_TEXT_BIZ_TIME", L"时间"),
                  sysapi::FormatW(L"%02d-%02d %02d:%02d", date / 100 % 100, date % 100,
                                  p->minute / 60, p->minute % 60),
                  kFlat});
  rows.push_back({FsText(L"IDR_TEXT_BIZ_PRICE", L"价格"), priced ? price_text(p->price) : L"---",
                  ColourOf(p->price, pre)});
  // An index or block has no average row, so the rows after it move up; callers cannot rely on
  // fixed row numbers.
  if (averages)
    rows.push_back({FsText(IDR_TEXT_BIZ_AVAREGE, L"均价"), priced ? price_text(p->average) : L"---",
                    ColourOf(p->average, pre)});
  rows.push_back({FsText(L"IDR_TEXT_BIZ_ZHANGDIE_E", L"涨跌额"),
                  priced ? price_text(p->price - pre) : L"---", ColourOf(p->price, pre)});
  rows.push_back({FsText(IDR_TEXT_BIZ_ZHANGDIEFU, L"涨跌幅"),
                  priced && !Near(pre, 0) && pre != DBL_MAX
                      ? sysapi::FormatW(L"%.2lf%%", (p->price - pre) / pre * 100)
                      : L"---",
                  ColourOf(p->price, pre)});
  rows.push_back({FsText(IDR_TEXT_BIZ_CHENGJIAOLIANG, L"成交量"),
                  priced && p->volume > 0
                      ? FormatNumberWanYi(p->volume * 0.01) + FsText(IDR_TEXT_BIZ_HAND, L"手")
                      : L"---",
                  kFlat});
  rows.push_back({FsText(IDR_TEXT_BIZ_CHENGJIAO_E, L"成交额"),
                  priced && p->amount > 0 ? FormatNumberWanYi(p->amount) : L"---", kFlat});
  // The colours above were computed even for a zero price, which would count as falling. For such
  // a minute all rows become neutral and all values but the time become dashes.
  if (!priced) {
    for (TipRow& r : rows) {
      if (&r != &rows.front())
        r.value = L"---";
      r.color = kFlat;
    }
  }
  return rows;
}

void CSuperFSLineChartUI::ShowTip() {
  if (m_bCompact || !g_bShowCross || m_mapDayPoints.empty() ||
      m_mapDayPoints.begin()->second.empty() || m_dPreClose == DBL_MAX)
    return;
  const int cursor = CursorIndex();
  if (cursor == INT_MAX)
    return;
  // A cursor beyond the data is limited to the newest minute, matching the title strip.
  const int index = std::min(TotalPoints(), cursor);
  m_nTipIndex = index;
  const std::vector<TipRow> rows = TipRows(index);
  if (rows.empty() || m_hWnd == nullptr)
    return;
  FxtInfoFrame* box = FxtInfoFrame::GetInstance(m_hWnd);
  if (!box)
    return;
  // The box is placed only when it is being shown; later calls just replace its rows, leaving its
  // position alone. m_rcItem is in window coordinates, hence the conversion to screen coordinates.
  if (!box->IsShown()) {
    box->Show();
    POINT pt{m_rcItem.left + 70, m_rcItem.top + 20};
    ClientToScreen(m_hWnd, &pt);
    box->MoveTo(pt.x, pt.y);
  }
  std::vector<FxtInfoItem> items;
  for (const TipRow& r : rows)
    items.push_back({r.label, r.value, r.color});
  box->SetItems(items, 0);
}

void CSuperFSLineChartUI::HideTip() {
  if (m_bCompact)
    return;
  m_nTipIndex = INT_MAX;
  if (FxtInfoFrame* box = FxtInfoFrame::Current())
    box->Hide();
}

// ---- Input ----

void CSuperFSLineChartUI::DoEvent(DuiLib::TEventUI& event) {
  // Rectangles and m_ptMouse are relative to the control, so its corner is taken off here. Each
  // coordinate is packed into 16 bits; MessageHandler casts back through int16_t, so -5 for a
  // pointer left of the control survives.
  const LPARAM point = MAKELPARAM(event.ptMouse.x - m_rcItem.left, event.ptMouse.y - m_rcItem.top);
  switch (event.Type) {
    case DuiLib::UIEVENT_KEYDOWN:
      if (event.chKey == VK_RETURN)
        return;  // Enter goes nowhere
      MessageHandler(WM_KEYDOWN, event.chKey, 0);
      break;
    case DuiLib::UIEVENT_KEYUP:
      MessageHandler(WM_KEYUP, event.chKey, 0);
      break;
    case DuiLib::UIEVENT_MOUSEMOVE:
      MessageHandler(WM_MOUSEMOVE, event.wParam, point);
      break;
    case DuiLib::UIEVENT_BUTTONDOWN:
      MessageHandler(WM_LBUTTONDOWN, event.wParam, point);
      break;
    case DuiLib::UIEVENT_BUTTONUP:
      MessageHandler(WM_LBUTTONUP, event.wParam, point);
      break;
    case DuiLib::UIEVENT_RBUTTONDOWN:
      MessageHandler(WM_RBUTTONDOWN, event.wParam, point);
      break;
    case DuiLib::UIEVENT_RBUTTONUP:
      MessageHandler(WM_RBUTTONUP, event.wParam, point);
      break;
    case DuiLib::UIEVENT_DBLCLICK:
      MessageHandler(WM_LBUTTONDBLCLK, event.wParam, point);
      break;
    case DuiLib::UIEVENT_SCROLLWHEEL:
      MessageHandler(WM_MOUSEWHEEL, event.wParam, point);
      break;
    case DuiLib::UIEVENT_SETCURSOR:
      MessageHandler(WM_SETCURSOR, 0, 0);
      // Returns without the base class, so its cursor handling does not run after the arrow has
      // been set.
      return;
    case DuiLib::UIEVENT_MOUSELEAVE:
      MessageHandler(WM_MOUSELEAVE, 0, point);
      break;
    default:
      break;
  }
  // The handler's result is not consulted: apart from Enter and the cursor event, the base class
  // sees the event as well.
  CVerticalLayoutUI::DoEvent(event);
}

LRESULT CSuperFSLineChartUI::MessageHandler(UINT msg, WPARAM wparam, LPARAM lparam) {
  const int x = static_cast<int16_t>(LOWORD(lparam));
  const int y = static_cast<int16_t>(HIWORD(lparam));
  const POINT pt{x, y};
  switch (msg) {
    case WM_PAINT:
      Invalidate();
      return 1;
    case WM_SETCURSOR:
      ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
      return 1;
    case WM_KEYDOWN:
      if (wparam == VK_LEFT)
        ShiftLeft();
      else if (wparam == VK_RIGHT)
        ShiftRight();
      return 1;
    case WM_MOUSEMOVE:
      OnMouseMove(x, y);
      return 1;
    case WM_LBUTTONDOWN:
      // Records the point without a repaint; the button release repaints.
      m_ptMouse = pt;
      return 1;
    case WM_LBUTTONUP:
      ::ClipCursor(nullptr);
      Repaint();
      return 1;
    case WM_LBUTTONDBLCLK:
      if (PtInRect(&m_rcMain, pt)) {
        const bool was = g_bShowCross;
        // Switched before ShowTip is called, because ShowTip returns at once while g_bShowCross is
        // false.
        g_bShowCross = !g_bShowCross;
        if (was)
          HideTip();
        else
          ShowTip();
        Repaint();
      }
      return 1;
    case WM_MOUSELEAVE:
      // Tests the last recorded pointer position, not the event's point. If that was inside the
      // price pane, the cursor and box stay as they are.
      if (PtInRect(&m_rcPrice, m_ptMouse))
        return 1;
      ::ClipCursor(nullptr);
      m_ptMouse = {INT_MAX, INT_MAX};
      HideTip();
      Repaint();
      return 1;
    default:
      return 0;
  }
}

void CSuperFSLineChartUI::OnMouseMove(int x, int y) {
  // A move message may arrive without any movement. Without this test it would clear m_nKeyIndex
  // and take the cursor away from the keyboard.
  if (x == m_ptMouse.x && y == m_ptMouse.y)
    return;
  m_nKeyIndex = INT_MAX;
  m_ptMouse = {x, y};
  // The same bounds as in DrawCursor, so the box and the cross appear and vanish together; the
  // volume pane counts as inside.
  if (y < m_rcPrice.top || x < m_rcPrice.left || x > m_rcPrice.right) {
    if (m_bCompact) {
      Repaint();
      return;
    }
    HideTip();
  } else if (g_bShowCross) {
    ShowTip();
  }
  if (!m_bCompact && m_hWnd) {
    CFsJhjjTip* tip = CFsJhjjTip::GetInstance();
    if (tip && tip->TipWndIsVisible())
      tip->Hide();
  }
  Repaint();
}

void CSuperFSLineChartUI::ShiftLeft() {
  const int per_day = PointsPerDay(m_nMarket);
  // Skips one day of positions for each day asked for but not held: with 3 days wanted, 2 held and
  // 241 points a day, the first is 242.
  const int first = 1 + std::max(0, m_nDays - static_cast<int>(m_mapDayPoints.size())) * per_day;
  int index = 0;
  if (g_bShowCross) {
    int b = m_nKeyIndex;
    if (b == INT_MAX)
      b = std::min(TotalPoints(), XToIndex(m_ptMouse.x));
    index = std::max(b - 1, first);
  } else {
    g_bShowCross = true;
    // With the cross hidden, the first key press shows it at the newest minute and does not step.
    // ShiftRight starts at the first minute instead.
    index = TotalPoints();
  }
  fw::log::LogDebug(L"CSuperFSLineChartUI::ShiftLeft,nindex :%d", index);
  // Stored before ShowTip, which asks CursorIndex() for the position to describe.
  m_nKeyIndex = index;
  ShowTip();
  Repaint();
}

void CSuperFSLineChartUI::ShiftRight() {
  if (m_mapDayPoints.empty())
    return;
  const int per_day = PointsPerDay(m_nMarket);
  const int first = 1 + std::max(0, m_nDays - static_cast<int>(m_mapDayPoints.size())) * per_day;
  int index = 0;
  if (!g_bShowCross) {
    g_bShowCross = true;
    index = first;
  } else if (m_nKeyIndex != INT_MAX) {
    index = std::min(TotalPoints(), m_nKeyIndex + 1);
  } else {
    const int at = XToIndex(m_ptMouse.x);
    // INT_MAX is tested before adding 1, which would overflow; a pointer without a position starts
    // at minute 1.
    index = at == INT_MAX ? 1 : std::min(TotalPoints(), at + 1);
  }
  fw::log::LogDebug(L"CSuperFSLineChartUI::ShiftRight,nindex :%d", index);
  m_nKeyIndex = index;
  ShowTip();
  Repaint();
}

}  // namespace fsline
