// The chart controls of this module, for the program's control table: each
// class name as layouts name it ("C" + tag + "UI") with its creator. The
// program (and tools that render its skins) hand every entry to the main
// window's custom control table before the skin is built.
//
// The table is constant; any thread may read it.
#ifndef APP_CONTROLS_CHART_CONTROLS_H_
#define APP_CONTROLS_CHART_CONTROLS_H_

#include <vector>

#include "platform/duikit/control_factory.h"

namespace app_controls {

struct ControlClass {
  const wchar_t* name;
  DuiLib::CreateClass create;
};

// The creator of a table entry: a new control of class T.
template <class T>
DuiLib::CControlUI* MakeControl() {
  return new T;
}

// The twelve chart classes: CChartPieUI, CBarChartUI, CBarChartExUI,
// CDashboardUI, CPolygonLabelUI, CPolygonMultiLabelUI, CTreeMapUI,
// CLineChartUI, CLineChartExUI, CLineChartValSExUI, CSubjectStarPanelUI,
// CRingProgressUI.
const std::vector<ControlClass>& ChartControlClasses();

}  // namespace app_controls

#endif  // APP_CONTROLS_CHART_CONTROLS_H_
