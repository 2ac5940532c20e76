// The dialog controls of this module for the program's control table (the
// same shape as the chart controls' table): each class name as layouts
// name it with its creator. The program hands every entry to the main
// window's custom control table before the skin is built.
//
// The table is constant; any thread may read it.
#ifndef APP_CONTROLS_DIALOG_CONTROLS_H_
#define APP_CONTROLS_DIALOG_CONTROLS_H_

#include <vector>

#include "app/controls/chart_controls.h"

namespace app_controls {

// CTextExUI (class text "TextUI"), CBlockSwitchOptionUI,
// CBlockSwitchButtonUI, CBlockSwitchListUI and CCommonGridUI.
const std::vector<ControlClass>& DialogControlClasses();

}  // namespace app_controls

#endif  // APP_CONTROLS_DIALOG_CONTROLS_H_
