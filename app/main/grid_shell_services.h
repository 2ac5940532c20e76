// The grids' shell services of the program: the shortcut manager and the
// watchlist centre (their stand-ins until their modules land) and the main
// window's state signal; the common grid's watchlist look-up and quote
// context menu.
//
// UI thread, once at start-up, before the first grid is made.
#ifndef APP_MAIN_GRID_SHELL_SERVICES_H_
#define APP_MAIN_GRID_SHELL_SERVICES_H_

namespace app {

// Binds grid::GridShellServices() and common_grid::CommonGridServices() to
// the program's services for the life of the process.
void BindGridShellServices();

}  // namespace app

#endif  // APP_MAIN_GRID_SHELL_SERVICES_H_
