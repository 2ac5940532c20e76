#include "app/controls/dialog_controls.h"

#include "app/controls/block_switch_ui.h"
#include "app/controls/common_grid_ui.h"
#include "app/controls/text_ex_ui.h"

namespace app_controls {

namespace {

template <class T>
DuiLib::CControlUI* Make() {
  return new T;
}

}  // namespace

const std::vector<ControlClass>& DialogControlClasses() {
  static const std::vector<ControlClass> classes = {
      {L"CTextExUI", &Make<DuiLib::CTextExUI>},
      {L"CBlockSwitchOptionUI", &Make<CBlockSwitchOptionUI>},
      {L"CBlockSwitchButtonUI", &Make<CBlockSwitchButtonUI>},
      {L"CBlockSwitchListUI", &Make<CBlockSwitchListUI>},
      {L"CCommonGridUI", &Make<CCommonGridUI>},
  };
  return classes;
}

}  // namespace app_controls
