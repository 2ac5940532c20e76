// Part of the program (both editions), not of the panel library: before main
// runs, the main window module gets the factory of the real main panel, so
// the window that App::Run creates after the login shows it instead of the
// stand-in layout; the control factory gets the grid hosts' creators; and
// the grids get the program's shell services.
#include "app/main/grid_shell_services.h"
#include "app/main/panel/frame_command_services.h"
#include "app/main/panel/hs_list_page.h"

namespace {

const bool kMainPanelRegistered = (mainpanel::RegisterWithMainFrame(),
                                   mainpanel::SupplyGridControlCreators(),
                                   app::BindGridShellServices(),
                                   true);

}  // namespace
