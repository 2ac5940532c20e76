#include "app/controls/dialog_controls.h"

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
  };
  return classes;
}

}  // namespace app_controls
