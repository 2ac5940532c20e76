#include "app/main/panel/main_panel_entry.h"

#include "app/main/panel/main_panel.h"

namespace mainpanel {

IMainPanelHandle* CreateMainPanel(DuiLib::CPaintManagerUI* pm, DuiLib::CContainerUI* root,
                                  DuiLib::CNotifyPump* pump, ICommandServices* services) {
  if (!pm || !root) return nullptr;
  auto* panel = new MainPanel(pm, services);
  if (!panel->Init(root, pump)) {
    if (root->GetItemIndex(panel) >= 0) {
      root->Remove(panel);
    } else {
      delete panel;
    }
    return nullptr;
  }
  return panel;
}

}  // namespace mainpanel
