#include "platform/desktop/running_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <vector>

namespace miscutil {
namespace {

// The CARDINAL/WINDOW list of |property| on |window|; empty when absent.
std::vector<unsigned long> ReadList(Display* d, Window window, Atom property, Atom type) {
  std::vector<unsigned long> out;
  if (property == None)
    return out;
  Atom actual = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, window, property, 0, 4096, False, type, &actual, &format, &count,
                         &after, &data) == Success &&
      data) {
    if (actual == type && format == 32) {
      const auto* values = reinterpret_cast<const unsigned long*>(data);
      out.assign(values, values + count);
    }
    XFree(data);
  }
  return out;
}

}  // namespace

int FindRunningInstanceWindow(DWORD pid) {
  Display* d = XOpenDisplay(nullptr);
  if (!d)
    return 0;
  const Window root = DefaultRootWindow(d);
  const Atom client_list = XInternAtom(d, "_NET_CLIENT_LIST", True);
  const Atom wm_pid = XInternAtom(d, "_NET_WM_PID", True);
  const Atom active = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
  int found = 0;
  if (wm_pid != None) {
    std::vector<unsigned long> windows = ReadList(d, root, client_list, XA_WINDOW);
    if (windows.empty()) {
      // No window manager lists its clients: the root's children.
      Window root_back = 0;
      Window parent = 0;
      Window* children = nullptr;
      unsigned int n = 0;
      if (XQueryTree(d, root, &root_back, &parent, &children, &n) && children) {
        windows.assign(children, children + n);
        XFree(children);
      }
    }
    for (unsigned long w : windows) {
      const std::vector<unsigned long> owner = ReadList(d, w, wm_pid, XA_CARDINAL);
      if (owner.empty() || owner.front() != pid)
        continue;
      ++found;
      // Mapping shows a withdrawn window and de-iconifies a minimised one.
      XMapRaised(d, w);
      XEvent e{};
      e.xclient.type = ClientMessage;
      e.xclient.window = w;
      e.xclient.message_type = active;
      e.xclient.format = 32;
      e.xclient.data.l[0] = 2;  // from a pager-like tool: always honoured
      e.xclient.data.l[1] = CurrentTime;
      XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    }
  }
  XFlush(d);
  XCloseDisplay(d);
  return found;
}

}  // namespace miscutil
