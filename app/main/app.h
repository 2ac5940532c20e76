#ifndef APP_MAIN_APP_H_
#define APP_MAIN_APP_H_

// The application object's interfaces: App (Init, Uninit, ShowUI, and the UI
// run of App::Run) and the main window's destroy handler.
// UI thread only.

namespace app {

// Called once, on the UI thread, when the main window has been destroyed.
class IMainWndDestroyHandler {
 public:
  virtual void OnMainWndDestroy() = 0;

 protected:
  virtual ~IMainWndDestroyHandler() = default;
};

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
