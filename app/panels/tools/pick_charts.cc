/*
 * Creates the chart control for a layout, finds it again once the layout is built, and resets its
 * indicator panes.
 */
#include "app/panels/tools/pick_charts.h"

#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/kline/kline_chart.h"
#include "platform/duikit/container_ui.h"

namespace pick_charts {

DuiLib::CControlUI* CreateChartControl(LPCTSTR cls) {
  if (DuiLib::EqualNoCase(cls, L"KLineChartPanel"))
    return new kline::CKLineChartPanelUI;
  return nullptr;
}

kline::CKLineChartPanelUI* BindDayChart(DuiLib::CContainerUI* panel,
                                        const wchar_t* name,
                                        bool zxg_shortcut) {
  DuiLib::CControlUI* c = panel->FindSubControl(name);
  // GetInterface yields null for a control of another kind, so the cast is reached only by a real
  // chart panel.
  auto* chart =
      c ? static_cast<kline::CKLineChartPanelUI*>(c->GetInterface(L"KLineChartPanelUI")) : nullptr;
  if (!chart)
    return nullptr;
  chart->SetPeriod(0);
  if (zxg_shortcut)
    chart->SetWatchlistKeys(true);
  return chart;
}

void ShowIndicators(kline::CKLineChartPanelUI* chart, const std::vector<std::wstring>& names) {
  if (ZBRegionMgr* mgr = chart->ZBPanes()) {
    // Deletes from the highest index down, because removing a pane would shift the ones behind it.
    // With three panes it removes 2, then 1; pane 0, the main one, stays.
    for (int i = mgr->region_count() - 1; i > 0; --i)
      chart->DeleteZBPane(i);
  }
  for (const std::wstring& name : names)
    chart->ToggleZB(name);
}

}  // namespace pick_charts
