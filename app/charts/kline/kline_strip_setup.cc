// CKLineChartPanelUI: its period tab strip (set-up, place, clicks).
#include <map>

#include "app/charts/base_line.h"
#include "app/charts/kline/kline_chart.h"
#include "app/grid/grid_services.h"
#include "platform/duikit/resource_manager.h"
#include "platform/gfx/gdi.h"

namespace kline {

namespace {

// The charts by the number their strip passes to the notification.
std::map<int, CKLineChartPanelUI*>& StripCharts() {
  static std::map<int, CKLineChartPanelUI*> charts;
  return charts;
}

int g_nextStripId = 1;

}  // namespace

void CKLineChartPanelUI::InitPeriodStrip() {
  static constexpr std::pair<int, const wchar_t*> kCells[] = {
      {100, L"IDR_TEXT_KLINE_CYCLE_TLINE"}, {101, L"IDR_TEXT_KLINE_CYCLE_MOREDAYS"},
      {0, L"IDR_TEXT_KLINE_CYCLE_DAY"},     {1, L"IDR_TEXT_KLINE_CYCLE_1MIN"},
      {2, L"IDR_TEXT_KLINE_CYCLE_5MIN"},    {3, L"IDR_TEXT_KLINE_CYCLE_15MIN"},
      {4, L"IDR_TEXT_KLINE_CYCLE_30MIN"},   {5, L"IDR_TEXT_KLINE_CYCLE_60MIN"},
      {7, L"IDR_TEXT_KLINE_CYCLE_WEEK"},    {8, L"IDR_TEXT_KLINE_CYCLE_MONTH"},
      {9, L"IDR_TEXT_KLINE_CYCLE_SEASON"},  {10, L"IDR_TEXT_KLINE_CYCLE_YEAR"}};
  PeriodTabStrip& s = m_periodStrip;
  s.RemoveAllItems();
  s.m_clrBack = 0xFF2A2D36;
  s.m_clrNormal[0] = 0xFF2A2D36;
  s.m_clrNormal[1] = 0xFF949494;
  s.m_clrNormal[2] = 0xFF000000;
  s.m_clrHover[0] = 0xFF373C44;
  s.m_clrHover[1] = 0xFFE5E5E5;
  s.m_clrHover[2] = 0xFF000000;
  s.m_clrSelected[0] = 0xFF40464F;
  s.m_clrSelected[1] = 0xFFE5E5E5;
  s.m_clrSelected[2] = 0xFF000000;
  s.m_clrLine = 0xFF000000;
  s.m_nMarginLeft = s.m_nMarginTop = s.m_nSpacing = 0;
  s.m_bDrawLines = false;
  s.m_nPaintMode = 1;
  s.m_pfnNotify = &CKLineChartPanelUI::OnPeriodStripNotify;
  m_nStripId = g_nextStripId++;
  StripCharts()[m_nStripId] = this;
  s.m_nNotifyData = m_nStripId;
  auto* rm = DuiLib::CResourceManager::GetInstance();
  for (const auto& [id, text] : kCells) {
    const std::wstring t = rm->HasText(text) ? rm->GetText(text).GetData() : L"";
    s.AddItem({t, id, kStripCellWidth, kStripCellHeight});
  }
  s.SelectItemById(m_nPeriod);
}

void CKLineChartPanelUI::UnregisterPeriodStrip() {
  StripCharts().erase(m_nStripId);
}

void CKLineChartPanelUI::OnPeriodStripNotify(int code, int id, int data) {
  auto it = StripCharts().find(data);
  if (it == StripCharts().end())
    return;
  CKLineChartPanelUI* chart = it->second;
  if (code == WM_PAINT)
    chart->Invalidate();
  else if (code == WM_LBUTTONDOWN)
    chart->SetPeriod(id);
}

void CKLineChartPanelUI::SetPeriodStripOn(bool on) {
  m_bPeriodStripOn = on;
  SetPos(m_rcItem, true);
}

void CKLineChartPanelUI::LayoutPeriodStrip() {
  if (!m_bPeriodStripOn)
    return;
  m_periodStrip.SelectItemById(m_nPeriod);
  const int width = static_cast<int>(m_periodStrip.m_vecItems.size()) * kStripCellWidth;
  // The layout keeps the strip's row above the panes.
  m_periodStrip.SetPosition(m_rcItem.left, m_rcItem.top, width, kStripCellHeight);
}

}  // namespace kline

namespace kline {

void CKLineChartPanelUI::PaintInteraction(HDC dc) {
  if (m_bPeriodStripOn) {
    m_periodStrip.SelectItemById(m_nPeriod);
    m_periodStrip.Paint(dc);
  }
  // The crosshair and the selection are drawn by the live layer.
}

}  // namespace kline

namespace kline {

void CKLineChartPanelUI::RegisterShortcuts(bool shown) {
  // F5/Enter (7), Insert (11) and Delete (12) while the chart is shown.
  if (shown == m_bShortcutsRegistered)
    return;
  m_bShortcutsRegistered = shown;
  for (int id : {7, 11, 12}) {
    if (shown)
      grid::GridShellServices().RegisterShortcutHandler(id, this, m_hWnd);
    else
      grid::GridShellServices().UnRegisterShortcutHandler(id, this);
  }
}

}  // namespace kline
