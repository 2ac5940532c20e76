// Builds the main panel into the main window's root container; the
// factory that RegisterWithMainFrame (frame_command_services.h) gives the
// main window calls it.
//
// Threads: UI thread. Ownership: the root container owns the panel;
// |services| (may be null) is not owned and outlives the panel.
#ifndef APP_MAIN_PANEL_MAIN_PANEL_ENTRY_H_
#define APP_MAIN_PANEL_MAIN_PANEL_ENTRY_H_

#include <memory>

#include "app/duilib_base/frame_services.h"
#include "app/main/panel/panel_commands.h"

namespace mainpanel {

// Null (and the panel gone again) when its layout cannot be built or the
// index bar is missing.
IMainPanelHandle* CreateMainPanel(DuiLib::CPaintManagerUI* pm,
                                  DuiLib::CContainerUI* root,
                                  DuiLib::CNotifyPump* pump,
                                  ICommandServices* services);
// As above, the panel owning |services|.
IMainPanelHandle* CreateMainPanel(DuiLib::CPaintManagerUI* pm,
                                  DuiLib::CContainerUI* root,
                                  DuiLib::CNotifyPump* pump,
                                  std::unique_ptr<ICommandServices> services);

}  // namespace mainpanel

#endif  // APP_MAIN_PANEL_MAIN_PANEL_ENTRY_H_
