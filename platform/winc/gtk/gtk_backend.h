// The GTK 3 backend of the window layer: real X11/Wayland top-level windows
// for top-level HWNDs, input translated into Windows messages, WM_PAINT over
// double-buffered Cairo surfaces (see platform/gfx/paint.h), the cursor and
// mouse tracking, and a UI-thread wait that iterates the GLib main context
// so tasks, timers and GTK events interleave in one loop.
//
// Threads: InstallGtkBackend() is called once, on the thread that becomes
// the UI thread, before any window or message queue exists. Only windows of
// that thread get GTK windows; windows of other threads stay invisible, as
// with the headless backend. Every GTK call is made on the UI thread.
#ifndef PLATFORM_WINC_GTK_GTK_BACKEND_H_
#define PLATFORM_WINC_GTK_GTK_BACKEND_H_

#include <cairo.h>

typedef struct _GtkWidget GtkWidget;

#include "platform/winc/types.h"

namespace winc::gtk {

// The result of InstallGtkBackend.
enum class GtkInstallStatus {
  kInstalled,    // The backend is in use (also when it already was).
  kNoDisplay,    // GTK could not open a display.
  kQueueExists,  // A message queue exists already; the headless backend stays.
};
// A short English text of |status| for the caller's log line.
const char* GtkInstallStatusText(GtkInstallStatus status);

// Initializes GTK on the calling thread (|argc|/|argv| may be null) and
// installs the backend. Anything but kInstalled leaves the headless backend
// in use. The backend logs nothing: the caller reports the status.
[[nodiscard]] GtkInstallStatus InstallGtkBackend(int* argc = nullptr, char*** argv = nullptr);

// True once InstallGtkBackend() succeeded.
bool GtkBackendInstalled();

// Waits until the display has handled every request made so far (windows
// mapped, drawing flushed), e.g. before a screenshot. UI thread.
void SyncDisplay();

// The back buffer of a top-level window (not owned), for screenshots and
// picture checks; null when the window has none. UI thread.
cairo_surface_t* WindowBackBuffer(HWND hwnd);

// The layer (a GtkFixed filling the client area, not owned) that holds the
// native child widgets placed over top-level window |hwnd|, made on first
// use; they draw over the window's picture and get the input over them.
// Null when the window has no GTK window. UI thread.
GtkWidget* ChildWidgetLayer(HWND hwnd);

// The pointer grabs the display refused when a window took the mouse
// capture (the capture then gets the mouse over its own window only): how
// many, and the GdkGrabStatus of the last one (0: none).
struct GrabRefusals {
  int count = 0;
  int last_status = 0;
};
GrabRefusals PointerGrabRefusals();

}  // namespace winc::gtk

#endif  // PLATFORM_WINC_GTK_GTK_BACKEND_H_
