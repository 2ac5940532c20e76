// The GTK 3 backend of the window layer: real X11/Wayland top-level windows
// for top-level HWNDs, input translated into Windows messages, WM_PAINT over
// double-buffered Cairo surfaces (see paint.h), and a UI-thread wait that
// iterates the GLib main context so tasks, timers and GTK events interleave
// in one loop.
//
// Threads: InstallGtkBackend() is called once, on the thread that becomes
// the UI thread, before any window or message queue exists. Only windows of
// that thread get GTK windows; windows of other threads stay invisible, as
// with the headless backend. Every GTK call is made on the UI thread.
#ifndef PLATFORM_WINC_GTK_GTK_BACKEND_H_
#define PLATFORM_WINC_GTK_GTK_BACKEND_H_

namespace winc::gtk {

// Initializes GTK on the calling thread (|argc|/|argv| may be null) and
// installs the backend. False, with the reason logged, when no display can be
// opened or a message queue already exists; the headless backend then stays.
[[nodiscard]] bool InstallGtkBackend(int* argc = nullptr, char*** argv = nullptr);

// True once InstallGtkBackend() succeeded.
bool GtkBackendInstalled();

// Waits until the display has handled every request made so far (windows
// mapped, drawing flushed), e.g. before a screenshot. UI thread.
void SyncDisplay();

}  // namespace winc::gtk

#endif  // PLATFORM_WINC_GTK_GTK_BACKEND_H_
