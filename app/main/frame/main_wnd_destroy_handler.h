// The handler the main window calls once it has been destroyed: the
// application object stops what the window used. UI thread only; the
// window does not own the handler.
#ifndef APP_MAIN_FRAME_MAIN_WND_DESTROY_HANDLER_H_
#define APP_MAIN_FRAME_MAIN_WND_DESTROY_HANDLER_H_

namespace app {

// Called once, on the UI thread, when the main window has been destroyed.
class IMainWndDestroyHandler {
 public:
  virtual void OnMainWndDestroy() = 0;

 protected:
  virtual ~IMainWndDestroyHandler() = default;
};

}  // namespace app

#endif  // APP_MAIN_FRAME_MAIN_WND_DESTROY_HANDLER_H_
