#ifndef APP_MAIN_STANDINS_SHELL_STANDINS_H_
#define APP_MAIN_STANDINS_SHELL_STANDINS_H_

// Stand-ins of the neighbours the backbone starts and stops before they are
// built: the login-state signal, the watchlist centre and the shortcut
// manager (the quote-server manager is app/login's). Each has only the
// surface the backbone calls and is replaced by its own module. The message centre and the push
// service are the real ones (app/main/services), included here for the
// backbone. Nothing here shows a window; the login window (app/login) and
// the main window (app/main/frame) are the real ones, the main window bound
// to these stand-ins by BackboneFrameServices.
//
// Threads: UI thread only, unless a method says otherwise.
// Ownership: the singletons are lazy pointers created on first use on the
// UI thread.

#include <cstdint>
#include <string>
#include <vector>

#include "app/grid/grid_services.h"
#include "app/main/services/msg_center.h"
#include "app/main/services/push_service.h"
#include "app/zxg/zxg_mgr_center.h"
#include "base/sigslot.h"

// Login state (5: a registered account is signed in).
sigslot::signal1<int, sigslot::multi_threaded_local>& LoginStateSignal();

// The shortcut manager is app/main/shortcut_mgr.h.
#include "app/main/shortcut_mgr.h"

#endif  // APP_MAIN_STANDINS_SHELL_STANDINS_H_
