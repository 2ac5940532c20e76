#ifndef APP_MAIN_STANDINS_SHELL_STANDINS_H_
#define APP_MAIN_STANDINS_SHELL_STANDINS_H_

// Stand-ins of the neighbours the backbone starts and stops before they are
// built: the login-state signal and user store, the start-up login window,
// the quote-server manager, the message centre, the watchlist centre, the
// push service and the shortcut manager. Each has only the surface the
// backbone calls and is replaced by its own module.
// Nothing here shows a window (the login stand-in accepts at once); the
// main window is the real one (app/main/frame), bound to these stand-ins
// by BackboneFrameServices.
//
// Threads: UI thread only, unless a method says otherwise.
// Ownership: the singletons are lazy pointers created on first use on the
// UI thread; ProxyAndServerManager and ShortcutMgr are destroyed by the
// shutdown (their pointers cleared).
//
// For shutdown tests a stand-in can be made to hang: VSKA_STANDIN_HANG set
// to "proxy" makes ProxyAndServerManager's save of the chosen servers block.

#include <cstdint>
#include <string>
#include <vector>

#include "app/grid/grid_services.h"
#include "app/zxg/zxg_mgr_center.h"
#include "base/sigslot.h"

// Login state (5: a registered account is signed in).
sigslot::signal1<int, sigslot::multi_threaded_local>& LoginStateSignal();

// The signed-in account of the local user store (the store itself,
// UserDataMgr, comes with the login subsystem; qnet's SignedInUser holds
// the copy other threads read).
class LoginUserStandin {
 public:
  static LoginUserStandin* GetInstance();
  std::string user_name() const { return user_name_; }
  std::string user_id() const { return user_id_; }
  bool is_guest() const { return user_name_ == "visit7346"; }
  void SetForgetPwdPanel(int value) { forget_pwd_panel_ = value; }
  void SaveUserData() {}

 private:
  std::string user_name_ = "visit7346";
  std::string user_id_ = "0";
  int forget_pwd_panel_ = 0;
};

class MsgCenter {
 public:
  static void OnUserChanged();
};

// The start-up login window: it chooses the service domain
// (DataWapi::TestDomainName) as the real window does when it opens, then,
// headless, accepts at once (modal result 1).
class WeChatLoginFrame {
 public:
  int ShowModal();
};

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

class PushService {
 public:
  static PushService* GetInstance();
  bool Init();
  void UnInit();
};

// Keeps the handlers registered for shortcut ids. The stand-in reads no
// key assignments and dispatches no keys: registering says once that
// shortcut keys are not available yet.
class ShortcutMgr {
 public:
  static ShortcutMgr* GetInstance();
  static void DestroyInstance();
  void LoadShortcut();
  int shortcut_count() const { return count_; }
  // |window| null: the shortcut applies to any window. A handler is kept
  // once per id.
  void RegisterShortcutHandler(int id, shortcut_rel::IShortCutHandler* handler, HWND window);
  void UnRegisterShortcutHandler(int id, shortcut_rel::IShortCutHandler* handler);
  size_t handler_count() const { return bindings_.size(); }

 private:
  struct Binding {
    int id;
    shortcut_rel::IShortCutHandler* handler;  // Not owned.
    HWND window;
  };
  int count_ = 0;
  bool told_unavailable_ = false;
  std::vector<Binding> bindings_;
};

#endif  // APP_MAIN_STANDINS_SHELL_STANDINS_H_
