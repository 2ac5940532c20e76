// KLinePainter: the title row: the full chart's top bar lines; the compact
// chart's period box, name, change and volume of the cursor's bar.
#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "app/charts/indicators/chart_colors.h"
#include "app/charts/indicators/chart_draw.h"
#include "app/charts/kline/kline_data.h"
#include "app/charts/kline/kline_paint_util.h"
#include "app/charts/kline/kline_painter.h"
#include "app/charts/kline/kline_window.h"

namespace kline {

using paint::SelectionGuard;
using paint::Text;

// Chart mode 0 just gets the two lines of the top bar; other modes go on to the period box and
// DrawCompactTitle. The row comes by pointer because a wide period name changes its rectangles,
// and the caller sees the new ones.
void KLinePainter::DrawTitleBar(HDC hdc, KLineTitleRow* row) {
  const KLineSeries& series = data_.Series();
  if (series.m_nChartMode == 0) {
    if (!IsRectEmpty(&row->top_bar)) {
      SelectionGuard guard(hdc);
      SelectObject(hdc, black_pen());
      MoveToEx(hdc, row->top_bar.left, row->top_bar.top, nullptr);
      LineTo(hdc, row->top_bar.right, row->top_bar.top);
      MoveToEx(hdc, row->top_bar.left, row->top_bar.bottom - 1, nullptr);
      LineTo(hdc, row->top_bar.right, row->top_bar.bottom - 1);
    }
    return;
  }
  if (row->period_box && !IsRectEmpty(&row->title)) {
    const std::wstring period = KLinePeriodText(series.m_nPeriod);
    EnsureFonts();
    SelectionGuard font_guard(hdc);
    SelectObject(hdc, chart_font());
    // A name wider than the box ("60分钟") widens it, and the title beside
    // it moves right, so that no character is cut.
    SIZE size{0, 0};
    GetTextExtentPoint32W(hdc, period.c_str(), static_cast<int>(period.size()), &size);
    // The text needs its own width plus 4 pixels of margin and 16 for the triangle. A 40-pixel
    // text in a 50-pixel box gives 40 + 4 + 16 - 50 = 10, so the box grows by 10. A second call
    // with the widened row gets 0 and changes nothing.
    const int grow = size.cx + 4 + 16 - (row->title.right - row->title.left);
    if (grow > 0) {
      row->title.right += grow;
      // The clamp stops the left edge from passing the right one. If the box takes all the room,
      // info becomes empty and DrawCompactTitle draws nothing.
      row->info.left = std::min(row->info.left + grow, row->info.right);
    }
    ChartFillRoundRect(hdc, row->title, row->period_box_hover ? 0x4E596C : 0x343844);
    RECT text = row->title;
    // Keeps the 16 pixels at the right free for the triangle, which spans right - 11 to right - 3.
    text.right -= 16;
    ChartDrawText(hdc, &text, period.c_str(), DT_RIGHT | DT_VCENTER | DT_SINGLELINE, 0xFFFFFF);
    const int h = row->title.bottom - row->title.top;
    if (h > 5) {
      // Locals are destroyed in reverse order, so the guard declared after objects ends first,
      // while the pen and brush still exist. Keep this order.
      PaintObjects objects(hdc);
      SelectionGuard guard(hdc);
      const COLORREF c = row->period_box_hover ? RGB(0xFF, 0xFF, 0xFF) : RGB(0x9D, 0xA5, 0xAB);
      SelectObject(hdc, objects.Pen(c));
      SelectObject(hdc, objects.Brush(c));
      // The tip lies at 60% of the height: a box 20 pixels high has its base at top + 6 and its
      // tip at top + 12, pointing down.
      const POINT tri[3] = {{row->title.right - 11, row->title.top + 6},
                            {row->title.right - 3, row->title.top + 6},
                            {row->title.right - 7, row->title.top + static_cast<int>(0.6 * h)}};
      Polygon(hdc, tri, 3);
    }
  }
  DrawCompactTitle(hdc, *row);
}

// Lays the texts out from left to right with x as the running position. The name and the period
// label come before the bar is looked up, so they appear even when there is no data to show.
void KLinePainter::DrawCompactTitle(HDC hdc, const KLineTitleRow& row) {
  const KLineSeries& series = data_.Series();
  if (series.m_nChartMode != 1 || IsRectEmpty(&row.info))
    return;
  EnsureFonts();
  SelectionGuard guard(hdc);
  SelectObject(hdc, title_font());
  std::wstring name = series.m_strName;
  // An empty name is left empty when masked, so it takes no room and shows no asterisks.
  if (row.mask_name && !name.empty())
    name = L"*****";
  int x = row.info.left;
  if (!name.empty()) {
    RECT r = row.info;
    Text(hdc, r, name, DT_LEFT | DT_BOTTOM | DT_SINGLELINE, 0xFFF0F888);
    SIZE size{0, 0};
    GetTextExtentPoint32W(hdc, name.c_str(), static_cast<int>(name.size()), &size);
    x += size.cx;
  }
  if (!row.period_box) {
    RECT box{row.info.right - 55, row.info.top, row.info.right - 15, row.info.bottom - 3};
    ChartFillRoundRect(hdc, box, 0x343844);
    SelectObject(hdc, small_font());
    ChartDrawText(hdc, &box, KLinePeriodText(series.m_nPeriod).c_str(),
                  DT_CENTER | DT_BOTTOM | DT_SINGLELINE, Rgb(kChartColors[kChartAxisText]));
    // The widths measured below depend on the selected font, so the title font has to be back
    // before them.
    SelectObject(hdc, title_font());
  }
  if (IsTimeSharing(series.m_nPeriod) || !series.m_pShowData || series.m_pShowData->empty())
    return;
  // INT_MAX means "no bar". The cursor's bar comes first, then the one under the mouse, then the
  // last visible one.
  int bar = window_.nCursorIndex;
  if (bar == INT_MAX && row.mouse.x != INT_MAX)
    bar = kline::XToIndex(window_, row.mouse.x);
  if (bar == INT_MAX)
    bar = window_.nShowEnd;
  const KLineBar* b = series.GetShowItem(bar);
  if (!b)
    return;
  x += 20;
  // Ends the texts where the 40-pixel period label starts, so they do not run into it. The same
  // limit holds when the label is not drawn.
  const int limit = row.info.right - 55;
  const std::wstring label = KLineText(L"IDR_TEXT_BIZ_ZHANGDIEFU", L"涨跌幅") + L": ";
  const KLineBar* prev = bar > 0 ? series.GetShowItem(bar - 1) : nullptr;
  SIZE size{0, 0};
  // The first bar has no predecessor, and a previous close of about zero gives no base for a
  // percentage. In both cases the change is left out and the volume moves up to its place.
  if (prev && std::fabs(prev->close) > 1e-9) {
    const auto [number, colour] = FormatBarChange(b->close, prev->close);
    Text(hdc, RECT{x, row.info.top, limit, row.info.bottom}, label,
         DT_LEFT | DT_BOTTOM | DT_SINGLELINE, kChartColors[colour]);
    GetTextExtentPoint32W(hdc, label.c_str(), static_cast<int>(label.size()), &size);
    x += size.cx;
    Text(hdc, RECT{x, row.info.top, std::min(limit, x + 60), row.info.bottom}, number,
         DT_LEFT | DT_BOTTOM | DT_SINGLELINE, kChartColors[colour]);
    // The number takes a fixed 60 pixels whatever its width, so the volume does not shift as the
    // cursor moves between bars with longer and shorter changes.
    x += 60;
  }
  const std::wstring volume = KLineText(L"IDR_TEXT_BIZ_CHENGJIAOLIANG", L"成交量") + L"：" +
                              FormatNumberWanYi(static_cast<double>(b->volume)) +
                              KLineText(L"IDR_TEXT_BIZ_HAND", L"手");
  // Shown whole or not at all: a narrow chart (the 沪深 page's) has no room
  // for it beside the period box.
  GetTextExtentPoint32W(hdc, volume.c_str(), static_cast<int>(volume.size()), &size);
  // With x = 200 and limit = 345 the volume is drawn if it is at most 140 pixels wide.
  if (x + 5 + size.cx <= limit)
    Text(hdc, RECT{x + 5, row.info.top, limit, row.info.bottom}, volume,
         DT_LEFT | DT_BOTTOM | DT_SINGLELINE, 0xFFB2B2B2);
}

}  // namespace kline
