// What the grids need from the application shell and the watchlist: the
// shortcut manager's handler registration, the watchlist look-up of the
// code column's colour and the watchlist's groups (the watchlist centre
// ZxgMgrCenter by default), and the main window's state signal. The
// program binds them at start-up (SetGridShellServices) to the shell;
// until then registrations are logged and kept nowhere and the state
// signal is a signal of this module that nothing emits.
//
// Shortcut ids the grid hosts register: 7 Return/F5, 10 F10, 11 Insert,
// 12 Delete, 16 Page Up, 17 Page Down, 20 Ctrl+A.
//
// UI thread only. The bound services are not owned and outlive every grid.
#ifndef APP_GRID_GRID_SERVICES_H_
#define APP_GRID_GRID_SERVICES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "app/grid/shortcut_handler.h"
#include "base/sigslot.h"
#include "platform/winc/winc.h"

namespace grid {

inline constexpr int kShortcutReturn = 7;
inline constexpr int kShortcutF10 = 10;
inline constexpr int kShortcutInsert = 11;
inline constexpr int kShortcutDelete = 12;
inline constexpr int kShortcutPageUp = 16;
inline constexpr int kShortcutPageDown = 17;
inline constexpr int kShortcutSelectAll = 20;

// (state, window): 0 minimised, 3 hidden or minimised, other values shown.
using MainWindowStateSignal = sigslot::signal2<int, HWND, sigslot::multi_threaded_local>;

// A watchlist group: 0 the default group, 1 a user group, others not
// offered in menus.
struct ZxgGroup {
  std::wstring name;
  int id = 0;
  int type = 0;
};

class IGridShellServices {
 public:
  virtual ~IGridShellServices() = default;
  // |window| may be null (the shortcut then fires for any window).
  virtual void RegisterShortcutHandler(int id,
                                       shortcut_rel::IShortCutHandler* handler,
                                       HWND window) = 0;
  virtual void UnRegisterShortcutHandler(int id, shortcut_rel::IShortCutHandler* handler) = 0;
  // Non-zero when the security is in the watchlist group (-1: any group);
  // the watchlist centre's answer by default.
  virtual int IsInZxg(int16_t market, const std::wstring& code, int group);
  // The watchlist's groups in the watchlist's order (the centre's).
  virtual std::vector<ZxgGroup> GetZxgGroups();
  // The main window's state signal.
  virtual MainWindowStateSignal& MainWindowState() = 0;
};

// Binds the services (not owned; null restores the unbound ones).
void SetGridShellServices(IGridShellServices* services);
IGridShellServices& GridShellServices();

}  // namespace grid

#endif  // APP_GRID_GRID_SERVICES_H_
