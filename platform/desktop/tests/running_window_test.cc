#include "platform/desktop/running_window.h"

#include <unistd.h>

// Xlib's macros (None, Bool, Status) come after the test framework's names.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// A withdrawn top-level window that says it belongs to |pid|.
Window MakeWindowOf(Display* d, unsigned long pid) {
  Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 40, 30, 0, 0, 0);
  const Atom wm_pid = XInternAtom(d, "_NET_WM_PID", False);
  XChangeProperty(d, w, wm_pid, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  XSync(d, False);
  return w;
}

bool IsMapped(Display* d, Window w) {
  XWindowAttributes attrs{};
  XGetWindowAttributes(d, w, &attrs);
  return attrs.map_state != IsUnmapped;
}

// The windows of the given process come up; another process's stay as
// they are, and a process without windows finds none.
TEST(RunningWindowTest, OnlyTheProcessWindowsAreBroughtUp) {
  Display* d = XOpenDisplay(nullptr);
  if (!d)
    GTEST_SKIP() << "no display";
  const unsigned long other_pid = static_cast<unsigned long>(::getpid()) + 100000;
  const Window first = MakeWindowOf(d, other_pid);
  const Window second = MakeWindowOf(d, other_pid);
  const Window stranger = MakeWindowOf(d, other_pid + 1);
  EXPECT_EQ(2, miscutil::FindRunningInstanceWindow(static_cast<DWORD>(other_pid)));
  XSync(d, False);
  EXPECT_TRUE(IsMapped(d, first));
  EXPECT_TRUE(IsMapped(d, second));
  EXPECT_FALSE(IsMapped(d, stranger));
  EXPECT_EQ(0, miscutil::FindRunningInstanceWindow(static_cast<DWORD>(other_pid + 2)));
  XDestroyWindow(d, first);
  XDestroyWindow(d, second);
  XDestroyWindow(d, stranger);
  XCloseDisplay(d);
}

}  // namespace
