// Part of the program (both editions), not of the panel library: before main
// runs, the main window module gets the factory of the real main panel, so
// the window that App::Run creates after the login shows it instead of the
// stand-in layout.
#include "app/main/panel/frame_command_services.h"

namespace {

const bool kMainPanelRegistered = (mainpanel::RegisterWithMainFrame(), true);

}  // namespace
