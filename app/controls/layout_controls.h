// The layout and widget controls of this module for the program's control
// table (the same shape as the chart controls' table): each class name as
// layouts name it with its creator.
//
// The table is constant; any thread may read it.
#ifndef APP_CONTROLS_LAYOUT_CONTROLS_H_
#define APP_CONTROLS_LAYOUT_CONTROLS_H_

#include <vector>

#include "app/controls/chart_controls.h"

namespace app_controls {

const std::vector<ControlClass>& LayoutControlClasses();

}  // namespace app_controls

#endif  // APP_CONTROLS_LAYOUT_CONTROLS_H_
