// The UI thread's queue wait under the GTK backend: it runs a GLib main
// context while it waits, so GTK events (turned into queue input, which
// signals), GLib timers and idle sources are served in the one loop.
#ifndef PLATFORM_WINC_GTK_GLIB_WAIT_SOURCE_H_
#define PLATFORM_WINC_GTK_GLIB_WAIT_SOURCE_H_

#include <memory>

#include "platform/winc/backend.h"

typedef struct _GMainContext GMainContext;

namespace winc::gtk {

// A WaitSource over |context|, which must outlive it. Wait() and Poll() are
// called on the queue's thread, which iterates |context|; Signal() from any
// thread wakes it.
std::unique_ptr<WaitSource> MakeGlibWaitSource(GMainContext* context);

}  // namespace winc::gtk

#endif  // PLATFORM_WINC_GTK_GLIB_WAIT_SOURCE_H_
