#ifndef APP_MAIN_APP_RUN_H_
#define APP_MAIN_APP_RUN_H_

// The UI run's building blocks: the program's UI loop class, the pump
// observer that holds back queued system commands, the login step and the
// "active.dat" marker.
// Threads: UI thread only.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/message_loop.h"
#include "base/message_pump_win.h"

namespace app {

// A posted task that runs |fn| once.
using FnTask = async_task::FunctionTask;

// The UI loop; its destructor deletes pending tasks (also those that
// deleting tasks posts), at most 100 passes, before the base loop goes.
class MainMessageLoopForUI : public async_task::MessageLoopForUI {
 public:
  explicit MainMessageLoopForUI(const async_task::TickClock* clock = nullptr)
      : async_task::MessageLoopForUI(clock) {}
  ~MainMessageLoopForUI() override;
};

// Observes the UI pump: messages of the pump's own window are skipped;
// further WM_SYSCOMMAND messages queued behind one are taken out and
// dispatched after it, in arrival order.
class MainMessageLoopWrapper : public async_task::MessagePumpWin::Observer {
 public:
  void BeforeMessage(const MSG& msg) override;
  void AfterMessage(const MSG& msg) override;

 private:
  std::vector<MSG> held_;
  bool has_held_ = false;
};

// Shows the login window; true when the user logged in. Runs inside the UI
// loop, whose tasks carry the sign-in's answers.
bool ShowLoginWindow();
// The login window while it is shown, else null. UI thread.
HWND GetLoginWndHandle();
// Creates the empty marker file in |app_data| when it is absent.
void CreateActiveMarker(const std::wstring& app_data);

}  // namespace app

#endif  // APP_MAIN_APP_RUN_H_
