#ifndef APP_MAIN_STANDINS_SHELL_STANDINS_H_
#define APP_MAIN_STANDINS_SHELL_STANDINS_H_

// The neighbours the backbone starts and stops, in one include: the login
// state signal, the watchlist centre, the shortcut manager, the message
// centre and the push service. Each is its own module's; the main window
// (app/main/frame) is bound to them by BackboneFrameServices.

#include <cstdint>
#include <string>
#include <vector>

#include "app/grid/grid_services.h"
#include "app/main/services/msg_center.h"
#include "app/main/services/push_service.h"
#include "app/zxg/zxg_mgr_center.h"
#include "base/sigslot.h"

// The login-state signal is the window bases' (LoginStateSignal).
#include "app/duilib_base/main_frame_state.h"

// The shortcut manager is app/main/shortcut_mgr.h.
#include "app/main/shortcut_mgr.h"

#endif  // APP_MAIN_STANDINS_SHELL_STANDINS_H_
