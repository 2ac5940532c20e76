// The seam between the window layer and what actually shows windows and
// delivers input: the headless backend (always built, used by tests) and
// the GTK backend behind the same interface, which also paints its windows
// and shows their cursor.
#ifndef PLATFORM_WINC_BACKEND_H_
#define PLATFORM_WINC_BACKEND_H_

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/winc/types.h"

struct TRACKMOUSEEVENT;

namespace winc {

// How one thread's message queue sleeps. The queue calls Wait() on its own
// thread when it has nothing to deliver; any thread calls Signal() after it
// has added work for the queue. A GTK backend's source also iterates the
// thread's GLib main context inside Wait(), turning window-system events into
// queue input, so that the UI thread's single wait covers both.
class WaitSource {
 public:
  virtual ~WaitSource() = default;
  // Queue's thread. Returns after Signal(), after |timeout_us| (negative: no
  // limit), or earlier. A Signal() that came before Wait() is not lost: the
  // next Wait() returns at once.
  virtual void Wait(int64_t timeout_us) = 0;
  // Any thread.
  virtual void Signal() = 0;
  // Queue's thread. Serves what is ready without blocking (a GTK source
  // dispatches pending window-system events, which become queue input), so
  // a loop that only peeks still sees them. The default has nothing to serve.
  virtual void Poll() {}
};

// One monitor of the desktop, in screen pixels.
struct MonitorSpec {
  RECT monitor;
  RECT work;
  bool primary;
};

// The window system. Installed once, before the first window or message
// queue exists, and kept for the life of the process. Notifications are made
// on the thread that owns the window, without any window-layer lock held.
class Backend {
 public:
  virtual ~Backend() = default;
  // Called once per thread, on that thread, when its message queue is made.
  virtual std::unique_ptr<WaitSource> CreateWaitSource() = 0;
  virtual void WindowCreated(HWND hwnd) {}
  virtual void WindowDestroyed(HWND hwnd) {}
  // |activate| false for the show commands that neither present nor focus
  // the window (SW_SHOWNOACTIVATE, SW_SHOWNA, SW_SHOWMINNOACTIVE).
  virtual void WindowShown(HWND hwnd, bool visible, bool activate) {}
  virtual void WindowMoved(HWND hwnd, const RECT& screen_rect) {}
  // GWL_STYLE or GWL_EXSTYLE of |hwnd| changed (WS_VISIBLE and WS_DISABLED
  // changes come through WindowShown and WindowEnabled instead).
  virtual void WindowStyleChanged(HWND hwnd) {}
  // |hwnd| was enabled or disabled (a modal dialog's owner is disabled).
  virtual void WindowEnabled(HWND hwnd, bool enabled) {}
  // The mouse capture moved from |old_capture| to |new_capture| (either may
  // be null). Made on the thread that set or released the capture.
  virtual void CaptureChanged(HWND old_capture, HWND new_capture) {}
  // The window text (a top-level window's title) of |hwnd| changed.
  virtual void WindowTextChanged(HWND hwnd) {}
  // |hwnd| asks for the user's attention (its taskbar entry flashes) or no
  // longer does (FlashWindow; activation clears it).
  virtual void WindowUrgencyChanged(HWND hwnd, bool urgent) {}
  // |hwnd| was made the foreground window (SetForegroundWindow): the window
  // system brings it to the front with the current event time.
  virtual void WindowBroughtToFront(HWND hwnd) {}
  // The thread's caret, owned by |hwnd|, now covers |client_rect| of |hwnd|
  // (made or moved); null when the caret was destroyed.
  virtual void CaretChanged(HWND hwnd, const RECT* client_rect) {}
  // The desktop's monitors; the first primary one is the primary monitor.
  virtual std::vector<MonitorSpec> Monitors() const = 0;

  // ---- Painting ----
  // The drawing layer's paint calls (platform/gfx/paint.h) hand each call
  // for a live window to the backend first. A backend that keeps a picture
  // of the window (a back buffer) takes the call and returns true; for any
  // other window (false, the default) the paint call serves it itself: a
  // scratch DC over the client area, no update region, no WM_PAINT. So
  // drawing code works on every window, and only shown windows are painted
  // by messages. Called on any thread; a backend takes only the calls of
  // the thread that owns its windows.
  //
  // Adds |rect| (client coordinates; null: the whole client area) to the
  // update region; |erase| makes the next paint send WM_ERASEBKGND.
  virtual bool InvalidateWindow(HWND hwnd, const RECT* rect, bool erase) { return false; }
  virtual bool ValidateWindow(HWND hwnd, const RECT* rect) { return false; }
  // The bounding box of the update region in |*rect|; false when it is
  // empty or the window is not the backend's.
  virtual bool WindowUpdateRect(HWND hwnd, RECT* rect) { return false; }
  // Sends WM_PAINT now when the update region is not empty.
  virtual bool PaintWindowNow(HWND hwnd) { return false; }
  // Fills |*ps| (zeroed by the caller) for a paint of the update region:
  // a DC over the back buffer clipped to it (null when none can be made),
  // the region's bounding box, the erase result.
  virtual bool BeginWindowPaint(HWND hwnd, PAINTSTRUCT* ps) { return false; }
  // After the paint's DC was deleted: puts the painted part on the screen.
  virtual bool EndWindowPaint(HWND hwnd, const PAINTSTRUCT& ps) { return false; }
  // A DC over the whole back buffer in |*dc|.
  virtual bool WindowDc(HWND hwnd, HDC* dc) { return false; }
  // True when |hwnd| has a back buffer WindowDc draws into.
  virtual bool HasWindowBuffer(HWND hwnd) { return false; }
  // After a DC of WindowDc was deleted: shows what it drew.
  virtual bool ReleaseWindowDc(HWND hwnd) { return false; }
  // Shapes the window (what shows and what takes the mouse) to |rects|, in
  // window coordinates; null restores the rectangle.
  virtual bool ShapeWindow(HWND hwnd, const std::vector<RECT>* rects, bool redraw) { return false; }

  // ---- Cursor and mouse tracking (platform/winc/cursor.h) ----
  // The cursor the backend shows for the calling thread: sets it and puts
  // the previous one in |*previous|, or reads it; false when the backend
  // shows no cursor for this thread.
  virtual bool SetWindowCursor(HCURSOR cursor, HCURSOR* previous) { return false; }
  virtual bool WindowCursor(HCURSOR* cursor) const { return false; }
  // Serves TrackMouseEvent (a checked, sized record) for a window a real
  // mouse reaches; false for other windows.
  virtual bool TrackMouse(TRACKMOUSEEVENT* track) { return false; }
};

// A WaitSource over a mutex and condition variable; the headless backend's.
class CondVarWaitSource : public WaitSource {
 public:
  CondVarWaitSource();
  ~CondVarWaitSource() override;
  void Wait(int64_t timeout_us) override;
  void Signal() override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Installs |backend| for the process. Returns false (and keeps the current
// backend) when a message queue already exists. Without a call, the headless
// backend is used.
[[nodiscard]] bool SetBackend(std::unique_ptr<Backend> backend);
Backend& GetBackend();

}  // namespace winc

#endif  // PLATFORM_WINC_BACKEND_H_
