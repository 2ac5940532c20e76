#ifndef APP_MAIN_APP_H_
#define APP_MAIN_APP_H_

// The application object's interface: App (Init, Uninit, ShowUI, and the UI
// run of App::Run, which hands the main window its destroy handler).
// UI thread only.

#include "app/main/frame/main_wnd_destroy_handler.h"

namespace app {

class App {
 public:
  virtual ~App() = default;
  virtual bool Init() = 0;
  virtual void Uninit() = 0;
  virtual int ShowUI() = 0;

  // The UI run: loops, "logic_thread", login window, main window, UI loop
  // until the main window is gone, clean-up. Always true.
  static bool Run(IMainWndDestroyHandler* handler);
};

}  // namespace app

#endif  // APP_MAIN_APP_H_
