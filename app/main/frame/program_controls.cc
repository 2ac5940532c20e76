#include "app/main/frame/program_controls.h"

#include "app/controls/chart_controls.h"
#include "app/controls/dialog_controls.h"
#include "app/controls/layout_controls.h"
#include "app/main/frame/skin_resources.h"
#include "base/log.h"

namespace app_main_frame {

int SupplyProgramControls() {
  int supplied = 0;
  for (const std::vector<app_controls::ControlClass>* table :
       {&app_controls::ChartControlClasses(), &app_controls::DialogControlClasses(),
        &app_controls::LayoutControlClasses()}) {
    for (const app_controls::ControlClass& c : *table) {
      if (SetCustomControlCreator(c.name, c.create))
        ++supplied;
      else
        fw::log::LogError(L"SupplyProgramControls | %s is not in the custom control table", c.name);
    }
  }
  return supplied;
}

}  // namespace app_main_frame
