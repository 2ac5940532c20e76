// The K-line chart's pane headers: the header strips of the panes and the
// title lines with the values of the bar under the cursor.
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
#include "app/charts/kline/kline_paint_util.h"
#include "base/log.h"
#include "platform/gfx/gdiplus.h"
#include "platform/sysapi/encoding.h"

namespace kline {
namespace {

// The length is bounded before the std::string is built, so a name without a terminator is cut at
// 126 bytes and a shorter one at its zero byte.
std::wstring Gbk(const char* s) {
  return sysapi::GbkToWide(std::string(s, strnlen(s, 126)));
}

}  // namespace

// ---------------------------------------------------------------------------
// Pane headers and titles.

int CKLineChartPanelUI::DrawPaneTitles(HDC hdc) {
  // Without panes, data or a valid window there is no bar to report, and INT_MAX says so. Past
  // this test the result is a bar index.
  if (!m_pZBRegionMgr || !m_pShowData || m_pShowData->empty() || !m_window.bValid)
    return INT_MAX;
  // The cursor's bar wins over the mouse position, which is converted just when no cursor bar is
  // set and the mouse has a position.
  int bar = m_nCursorIndex;
  if (bar == INT_MAX && m_pointer.mouse.x != INT_MAX)
    bar = XToIndex(m_pointer.mouse.x);
  // Both "no bar" and a bar scrolled out of view end up at m_nShowEnd, so values are shown even
  // with the mouse off the chart.
  if (bar == INT_MAX || bar < m_nShowBegin || bar > m_nShowEnd)
    bar = m_nShowEnd;
  for (int i = 0; i < m_pZBRegionMgr->region_count(); ++i) {
    const int x = DrawPaneTitle(hdc, i, bar);
    // Overlay names belong to the price pane of the full daily chart. They need x > 0, since they
    // start where that pane's own title ended; a hidden header returns 0 and drops them too.
    if (i == 0 && x > 0 && m_nChartMode == 0 && m_nPeriod == kPeriodDay) {
      _tagTREGION* pane = m_pZBRegionMgr->GetRegion(0);
      RECT strip;
      pane->GetHeaderRect(&strip);
      int ox = x;
      const int limit = GetFirstRightBtnPosX(0);
      for (const auto& [key, o] : m_mapOverlay) {
        const std::wstring t = L"【" + (o.name.empty() ? o.code : o.name) + L"】";
        SIZE size{0, 0};
        GetTextExtentPoint32W(hdc, t.c_str(), static_cast<int>(t.size()), &size);
        if (ox + size.cx >= limit)
          break;
        RECT r{ox, strip.top, ox + size.cx, strip.bottom};
        // The clamp keeps the colour index within 0 to 5 whatever slot the overlay carries.
        ChartDrawText(hdc, &r, t.c_str(), DT_LEFT | DT_VCENTER | DT_SINGLELINE,
                      Rgb(kChartColors[std::clamp(o.slot, 0, 5)]));
        // Leaves 13 pixels between names, the same gap that DrawPaneTitle puts between its values.
        ox += size.cx + 13;
      }
    }
  }
  return bar;
}

// Returns the right edge of the last text drawn, or 0 when the header is hidden, the pane has no
// usable module or the name itself does not fit. DrawPaneTitles relies on that 0 to leave out the
// overlay names.
int CKLineChartPanelUI::DrawPaneTitle(HDC hdc, int index, int barIndex) {
  if (!m_pZBRegionMgr || !m_pShowData || m_pShowData->empty())
    return 0;
  // Pane 0 has its own header switch; the panes below it share the other one.
  const bool shown = index == 0 ? m_bShowMainZBHeader != 0 : m_bShowSubZBHeader != 0;
  _tagTREGION* pane = m_pZBRegionMgr->GetRegion(index);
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
  // Starts as an empty rectangle. Sub pane i uses entry i - 1 of m_vecZBButtons; pane 0, or a pane
  // without an entry there, takes the header's first button.
  RECT button{0, 0, 0, 0};
  // A sub pane's title follows its own indicator-menu button.
  if (index > 0 && static_cast<size_t>(index - 1) < m_vecZBButtons.size())
    m_vecZBButtons[static_cast<size_t>(index - 1)][0]->GetRect(&button);
  else
    m_btnHeader[0].GetRect(&button);
  const int first_button = button.right - button.left;
  // With strip.left = 0 and a button 30 pixels wide, the title starts at 10 + 30 + 10 = 50;
  // without a width it starts at 10.
  if (first_button > 0)
    x += first_button + 10;
  // GetFirstRightBtnPosX measures from the client's left edge while the strip is in window
  // coordinates, so the edge is added back. The pane was found above, so the INT_MAX it returns
  // for a missing pane does not enter this sum.
  const int limit = GetFirstRightBtnPosX(index) + m_rcClient.left;
  int end = 0;
  // Everything in the title goes through here, so x and end move just when a text was really
  // drawn. The caller decides by the returned flag whether to go on.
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
  // Digits were removed above, so the comparison is with the bare name. On other periods the pane
  // stays without a title.
  if (name == L"估值通道" && m_nPeriod != kPeriodDay)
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
    params.push_back(v);
    // The opening bracket is written with the first positive value and closed below just if there
    // was one. Values 5 and 10 give "MA(5,10) ", and a module without positive parameters shows
    // its bare name.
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
  // Both bounds are needed: count limits the descriptions and output_count the outputs read at the
  // same index.
  for (int k = 0; k < count && k < m->output_count; ++k) {
    const CalcOutputDesc& d = descs[k];
    if (d.directive || (d.kind != '0' && d.value.series == nullptr))
      continue;
    const std::string line_name(d.name, strnlen(d.name, sizeof(d.name)));
    if (line_name.find("DUMP") != std::string::npos || line_name.find("IFF") != std::string::npos)
      continue;
    const std::vector<float>& values = m->outputs[static_cast<size_t>(k)];
    // The outputs can differ in length, so the bar is checked against each one. An output that
    // does not reach the bar is skipped and the rest are still shown.
    if (barIndex < 0 || static_cast<size_t>(barIndex) >= values.size())
      continue;
    const float v = values[static_cast<size_t>(barIndex)];
    // Counted even if the value turns out to be missing, which keeps the later averages paired
    // with their own parameters.
    const int param_index = ma_line++;
    if (NoValue(v))
      continue;
    std::wstring text;
    if (name == L"MA") {
      // 64 characters hold the longest case: "MA", 11 for the int, " : ", and a float of up to 39
      // digits with sign and two decimals make 59 and the terminator.
      wchar_t buf[64];
      const int p = param_index < static_cast<int>(params.size()) ? params[param_index] : 0;
      std::swprintf(buf, 64, L"MA%d : %.2f", p, static_cast<double>(v));
      text = buf;
    } else {
      text = Gbk(d.name) + L" : " + FormatValueWithUnit(v);
    }
    if (!put(text, colours[static_cast<size_t>(k)], 0))
      break;
  }
  return end;
}

// Gives the x at which a pane's title has to stop, measured from the client's left edge. It is 8
// pixels short of the nearest button on the right: a button at 600 with the client at 20 gives 600
// - 20 - 8 = 572.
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
    for (size_t k = 1; k < m_btnHeader.size(); ++k) {
      if (k >= 5 && k <= 7)
        continue;
      RECT r{0, 0, 0, 0};
      const_cast<EvntButton&>(m_btnHeader[k]).GetRect(&r);
      // A button without width or near the pane's left edge is not a limit for the title, and in
      // pane 0 an invisible one is not either. The cast is needed because std::min takes two
      // values of one type and r.left is a LONG.
      if (m_btnHeader[k].visible && r.right > r.left && r.left > pane->rc.left + 20)
        leftmost = std::min(leftmost, static_cast<int>(r.left));
    }
    // If no button qualified, leftmost is still INT_MAX and control falls through to the right
    // scale's edge at the end.
    if (leftmost != INT_MAX)
      return leftmost - m_rcClient.left - 8;
  }
  if (index > 0 && static_cast<size_t>(index - 1) < m_vecZBButtons.size()) {
    // The leftmost placed button right of the title (the menu button is
    // left of it).
    int leftmost = INT_MAX;
    const auto& buttons = m_vecZBButtons[static_cast<size_t>(index - 1)];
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

// Works on the double copy, so the division does not lose further digits. 123456789 is at least
// 1e8 and comes out as 1.23亿.
std::wstring CKLineChartPanelUI::FormatValueWithUnit(float value) {
  const double v = value;
  const double a = std::fabs(v);
  double shown = v;
  std::wstring unit;
  // The largest threshold has to be tested first, since a value over 1e12 would also pass the two
  // tests below.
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
  // Even the largest float divided by 1e12 has 27 digits before the point, so the text fits the
  // buffer.
  wchar_t buf[64];
  std::swprintf(buf, 64, L"%.2f", shown);
  std::wstring text = buf;
  TrimTrailingZeros(&text);
  return text + unit;
}

}  // namespace kline
