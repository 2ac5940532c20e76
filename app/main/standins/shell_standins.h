#ifndef APP_MAIN_STANDINS_SHELL_STANDINS_H_
#define APP_MAIN_STANDINS_SHELL_STANDINS_H_

// Stand-ins of the neighbours the backbone starts and stops before they are
// built: the login-state signal, the quote-server manager, the watchlist
// centre and the shortcut manager. Each has only the surface the backbone
// calls and is replaced by its own module. The message centre and the push
// service are the real ones (app/main/services), included here for the
// backbone. Nothing here shows a window; the login window (app/login) and
// the main window (app/main/frame) are the real ones, the main window bound
// to these stand-ins by BackboneFrameServices.
//
// Threads: UI thread only, unless a method says otherwise.
// Ownership: the singletons are lazy pointers created on first use on the
// UI thread; ProxyAndServerManager is destroyed by the shutdown (its
// pointer cleared).
//
// For shutdown tests a stand-in can be made to hang: VSKA_STANDIN_HANG set
// to "proxy" makes ProxyAndServerManager's save of the chosen servers block.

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

class ProxyAndServerManager : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static ProxyAndServerManager* GetInstance();
  static void DestroyInstance();
  // Connects the quote server of VSKA_HQ_SERVER ("host:port"), else the
  // built-in default address.
  bool Init();
  void SaveServers();

 private:
  ProxyAndServerManager() = default;
  ~ProxyAndServerManager() override = default;
};

// The shortcut manager is app/main/shortcut_mgr.h.
#include "app/main/shortcut_mgr.h"

#endif  // APP_MAIN_STANDINS_SHELL_STANDINS_H_
