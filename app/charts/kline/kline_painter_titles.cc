// KLinePainter: the panes' title lines with the values of the bar under the
// cursor, and the overlaid stocks' names after the price pane's.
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
#include "app/charts/kline/kline_data.h"
#include "app/charts/kline/kline_paint_util.h"
#include "app/charts/kline/kline_painter.h"
#include "app/charts/kline/kline_window.h"
#include "base/log.h"
#include "platform/gfx/gdiplus.h"
#include "platform/sysapi/encoding.h"

namespace kline {
namespace {

// Reads up to the first zero byte but no more than 126 bytes, so a name that fills its array
// without a terminator does not run on without end.
std::wstring Gbk(const char* s) {
  return sysapi::GbkToWide(std::string(s, strnlen(s, 126)));
}

}  // namespace

// ---------------------------------------------------------------------------
// Pane titles.

int KLinePainter::DrawPaneTitles(HDC hdc) {
  const KLineSeries& series = data_.Series();
  const ZBRegionMgr* panes = host_.PaintPanes();
  const KLinePointer& pointer = host_.PaintPointer();
  // INT_MAX tells the caller that no title was drawn; otherwise the result is the bar whose values
  // the titles show.
  if (!panes || !series.m_pShowData || series.m_pShowData->empty() || !window_.bValid)
    return INT_MAX;
  int bar = window_.nCursorIndex;
  if (bar == INT_MAX && pointer.mouse.x != INT_MAX)
    bar = kline::XToIndex(window_, pointer.mouse.x);
  // A bar outside the visible range also falls back to the last visible one, so the titles
  // describe a bar that is on screen. With bars 100 to 180 shown, a cursor index of 90 gives 180.
  if (bar == INT_MAX || bar < window_.nShowBegin || bar > window_.nShowEnd)
    bar = window_.nShowEnd;
  for (int i = 0; i < panes->region_count(); ++i) {
    const int x = DrawPaneTitle(hdc, i, bar);
    // A positive x means that DrawPaneTitle found pane 0 and drew at least its name, so the region
    // needs no null test below. The overlay names continue from that x.
    if (i == 0 && x > 0 && series.m_nChartMode == 0 && series.m_nPeriod == kPeriodDay) {
      _tagTREGION* pane = panes->GetRegion(0);
      RECT strip;
      pane->GetHeaderRect(&strip);
      int ox = x;
      const int limit = host_.PaintTitleRight(0);
      for (const auto& [key, o] : series.m_mapOverlay) {
        const std::wstring t = L"【" + (o.name.empty() ? o.code : o.name) + L"】";
        SIZE size{0, 0};
        GetTextExtentPoint32W(hdc, t.c_str(), static_cast<int>(t.size()), &size);
        // The first name that does not fit ends the row, even if a later one is shorter.
        if (ox + size.cx >= limit)
          break;
        RECT r{ox, strip.top, ox + size.cx, strip.bottom};
        ChartDrawText(hdc, &r, t.c_str(), DT_LEFT | DT_VCENTER | DT_SINGLELINE,
                      Rgb(kChartColors[std::clamp(o.slot, 0, 5)]));
        ox += size.cx + 13;
      }
    }
  }
  return bar;
}

// Writes the title of the pane's first module and returns the right edge of the last text drawn,
// or 0 if none was. Widths are measured with the font the caller has selected into hdc.
int KLinePainter::DrawPaneTitle(HDC hdc, int index, int barIndex) {
  const KLineSeries& series = data_.Series();
  const ZBRegionMgr* panes = host_.PaintPanes();
  if (!panes || !series.m_pShowData || series.m_pShowData->empty())
    return 0;
  const bool shown = host_.PaintHeaderShown(index);
  _tagTREGION* pane = panes->GetRegion(index);
  if (!shown || !pane || pane->moduls.empty() || !pane->moduls[0])
    return 0;
  ZBModul* m = pane->moduls[0];
  int count = 0;
  const CalcOutputDesc* descs = Descriptions(m, &count);
  if (!descs)
    return 0;
  RECT strip;
  pane->GetHeaderRect(&strip);
  int x = strip.left + 10;
  const int first_button = host_.PaintTitleButtonWidth(index);
  if (first_button > 0)
    x += first_button + 10;
  const int limit = host_.PaintTitleRight(index) + host_.PaintRects().client.left;
  int end = 0;
  // Draws one text if it ends before limit, and otherwise leaves x and end alone and returns
  // false. From x = 100 a 40-pixel text sets end to 140 and the next x to 153.
  auto put = [&](const std::wstring& text, COLORREF colour, int extra) {
    SIZE size{0, 0};
    GetTextExtentPoint32W(hdc, text.c_str(), static_cast<int>(text.size()), &size);
    if (x + size.cx >= limit)
      return false;
    RECT r{x, strip.top, x + size.cx + 1, strip.bottom};
    ChartDrawText(hdc, &r, text.c_str(), DT_LEFT | DT_VCENTER | DT_SINGLELINE, RgbOfGdi(colour));
    end = x + size.cx;
    x += size.cx + 13 + extra;
    return true;
  };
  // The name without digits, with its parameters.
  std::wstring name;
  for (wchar_t ch : sysapi::GbkToWide(m->name)) {
    if (ch < L'0' || ch > L'9')
      name += ch;
  }
  // This indicator gets a title on the daily period alone; 0 tells the caller that nothing was
  // drawn.
  if (name == L"估值通道" && series.m_nPeriod != kPeriodDay)
    return 0;
  std::vector<int> params;
  int32_t pcount = 0;
  CalcParamEntry** entries = m->kernel ? m->kernel->GetParams(&pcount) : nullptr;
  std::wstring title = name;
  bool any = false;
  for (int p = 0; entries && p < pcount; ++p) {
    if (!entries[p])
      continue;
    const int v = static_cast<int>(entries[p]->value);
    // Zero and negative values are stored although the title leaves them out, because the MA lines
    // below look their parameter up by position. Values 5, 0, 20 give the title "MA(5,20) " but
    // params 5, 0, 20.
    params.push_back(v);
    if (entries[p]->value > 0) {
      title += (any ? L"," : L"(") + std::to_wstring(v);
      any = true;
    }
  }
  if (any)
    title += L") ";
  std::transform(title.begin(), title.end(), title.begin(),
                 [](wchar_t ch) { return static_cast<wchar_t>(std::towupper(ch)); });
  if (!put(title, ChartColor(15), 0))
    return end;
  const std::vector<COLORREF> colours = LineColors(descs, count);
  int ma_line = 0;
  for (int k = 0; k < count && k < m->output_count; ++k) {
    const CalcOutputDesc& d = descs[k];
    // Directives are not lines. Of the other outputs, those of a kind other than '0' need a
    // series.
    if (d.directive || (d.kind != '0' && d.value.series == nullptr))
      continue;
    const std::string line_name(d.name, strnlen(d.name, sizeof(d.name)));
    if (line_name.find("DUMP") != std::string::npos || line_name.find("IFF") != std::string::npos)
      continue;
    const std::vector<float>& values = m->outputs[static_cast<size_t>(k)];
    if (barIndex < 0 || static_cast<size_t>(barIndex) >= values.size())
      continue;
    const float v = values[static_cast<size_t>(barIndex)];
    // The counter moves on before the NoValue test, so a line without a value at this bar still
    // uses up its parameter. If the first average has no value yet, the second still reads
    // params[1].
    const int param_index = ma_line++;
    if (NoValue(v))
      continue;
    std::wstring text;
    if (name == L"MA") {
      wchar_t buf[64];
      const int p = param_index < static_cast<int>(params.size()) ? params[param_index] : 0;
      std::swprintf(buf, 64, L"MA%d : %.2f", p, static_cast<double>(v));
      text = buf;
    } else {
      text = Gbk(d.name) + L" : " + FormatValueWithUnit(v);
    }
    // Colours are looked up by output index, so skipped outputs do not shift them. The first text
    // that does not fit ends the title.
    if (!put(text, colours[static_cast<size_t>(k)], 0))
      break;
  }
  return end;
}

// The unit is chosen by magnitude and the sign is kept: -25000 is divided by 10000 and shown as
// -2.5万, and 2.5e12 becomes 2.5万亿.
std::wstring KLinePainter::FormatValueWithUnit(float value) {
  const double v = value;
  const double a = std::fabs(v);
  double shown = v;
  std::wstring unit;
  if (a >= 1e12) {
    shown = v / 1e12;
    unit = KLineText(L"IDR_TEXT_BIZ_WAN", L"万") + KLineText(L"IDR_TEXT_BIZ_YI", L"亿");
  } else if (a >= 1e8) {
    shown = v / 1e8;
    unit = KLineText(L"IDR_TEXT_BIZ_YI", L"亿");
  } else if (a >= 10000) {
    shown = v / 10000;
    unit = KLineText(L"IDR_TEXT_BIZ_WAN", L"万");
  }
  wchar_t buf[64];
  std::swprintf(buf, 64, L"%.2f", shown);
  std::wstring text = buf;
  // Trimming has to come before the unit is appended, because the zeros are at the end of the text
  // just here.
  TrimTrailingZeros(&text);
  return text + unit;
}

}  // namespace kline
