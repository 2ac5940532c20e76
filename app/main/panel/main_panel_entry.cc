/*
 * Creates the main panel with borrowed or owned command services, initialises it under the root
 * container and returns it as its interface, or null on failure.
 */
#include "app/main/panel/main_panel_entry.h"

#include "app/main/panel/main_panel.h"

namespace mainpanel {

namespace {

IMainPanelHandle* Build(MainPanel* panel, DuiLib::CContainerUI* root, DuiLib::CNotifyPump* pump) {
  if (!panel->Init(root, pump)) {
    // A failed Init may or may not have added the panel to root. A panel that root lists is taken
    // out through root, because deleting it directly would leave root a dangling child; otherwise
    // nobody else holds it.
    if (root->GetItemIndex(panel) >= 0) {
      root->Remove(panel);
    } else {
      delete panel;
    }
    return nullptr;
  }
  return panel;
}

}  // namespace

IMainPanelHandle* CreateMainPanel(DuiLib::CPaintManagerUI* pm,
                                  DuiLib::CContainerUI* root,
                                  DuiLib::CNotifyPump* pump,
                                  ICommandServices* services) {
  if (!pm || !root)
    return nullptr;
  return Build(new MainPanel(pm, services), root, pump);
}

IMainPanelHandle* CreateMainPanel(DuiLib::CPaintManagerUI* pm,
                                  DuiLib::CContainerUI* root,
                                  DuiLib::CNotifyPump* pump,
                                  std::unique_ptr<ICommandServices> services) {
  if (!pm || !root)
    return nullptr;
  return Build(new MainPanel(pm, std::move(services)), root, pump);
}

}  // namespace mainpanel
