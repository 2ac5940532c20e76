// The grids' shell services of the program: the shortcut manager and the
// main window's state signal for the grids and the single-stock page, and
// the common grids' services (the watchlist centre, the detail pages, the
// quote context menu).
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
