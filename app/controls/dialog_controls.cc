/*
 * Builds, on the first call, one constant table that pairs five layout class names with their
 * MakeControl functions, and returns a reference to that same table on later calls.
 */
#include "app/controls/dialog_controls.h"

#include "app/controls/block_switch_ui.h"
#include "app/controls/common_grid_ui.h"
#include "app/controls/text_ex_ui.h"

namespace app_controls {

const std::vector<ControlClass>& DialogControlClasses() {
  static const std::vector<ControlClass> classes = {
      {L"CTextExUI", &MakeControl<DuiLib::CTextExUI>},
      {L"CBlockSwitchOptionUI", &MakeControl<CBlockSwitchOptionUI>},
      {L"CBlockSwitchButtonUI", &MakeControl<CBlockSwitchButtonUI>},
      {L"CBlockSwitchListUI", &MakeControl<CBlockSwitchListUI>},
      {L"CCommonGridUI", &MakeControl<CCommonGridUI>},
  };
  return classes;
}

}  // namespace app_controls
