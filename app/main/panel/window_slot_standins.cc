/*
 * Logs the slot's name when it is made and at each request to show it, and answers false because
 * nothing appears.
 */
#include "app/main/panel/window_slot_standins.h"

#include "base/log.h"

namespace mainpanel {

WindowSlotStandIn::WindowSlotStandIn(HWND owner, const wchar_t* name) : owner_(owner), name_(name) {
  fw::log::LogInfo(L"[MainPanel] %s: the window is not available in this build.", name_);
}

bool WindowSlotStandIn::Show() {
  fw::log::LogInfo(L"[MainPanel] %s is not available: nothing is shown.", name_);
  return false;
}

}  // namespace mainpanel
