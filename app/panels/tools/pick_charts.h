// The day K-line chart the stock pickers and strategy pages show beside
// their stock grids: the control their layouts name "KLineChartPanel" and
// its setup once the layout is built.
//
// UI thread only.
#ifndef APP_PANELS_TOOLS_PICK_CHARTS_H_
#define APP_PANELS_TOOLS_PICK_CHARTS_H_

#include <string>
#include <vector>

#include "platform/duikit/ui_defs.h"

namespace DuiLib {
class CContainerUI;
class CControlUI;
}  // namespace DuiLib
namespace kline {
class CKLineChartPanelUI;
}

namespace pick_charts {

// A new K-line chart control for the layout class "KLineChartPanel"
// (caller owns it); null for every other class.
DuiLib::CControlUI* CreateChartControl(LPCTSTR cls);

// The K-line chart |name| under |panel|, set to the day period and, with
// |zxg_shortcut|, to the watchlist shortcut keys; null without the chart.
kline::CKLineChartPanelUI* BindDayChart(DuiLib::CContainerUI* panel,
                                        const wchar_t* name,
                                        bool zxg_shortcut);

// Leaves |chart| with its main pane only and then adds the indicator panes
// |names| in order.
void ShowIndicators(kline::CKLineChartPanelUI* chart, const std::vector<std::wstring>& names);

}  // namespace pick_charts

#endif  // APP_PANELS_TOOLS_PICK_CHARTS_H_
