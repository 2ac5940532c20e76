#include "app/main/panel/window_slot_standins.h"

#include "app/webapi/web_rules.h"
#include "base/log.h"

namespace mainpanel {

WindowSlotStandIn::WindowSlotStandIn(HWND owner, const wchar_t* name) : owner_(owner), name_(name) {
  fw::log::LogInfo(L"[MainPanel] %s: the window is not available in this build.", name_);
}

bool WindowSlotStandIn::Show() {
  fw::log::LogInfo(L"[MainPanel] %s is not available: nothing is shown.", name_);
  return false;
}

bool CommonPopWebFrmRegistry::OpenPopWeb(const std::wstring& title,
                                         const std::wstring& url,
                                         uint16_t type) {
  fw::log::LogInfo(L"[MainPanel] %s is not available: page [%s] %s of type %u is not shown.",
                   name(), title.c_str(), RedactForLog(url).c_str(), static_cast<unsigned>(type));
  return false;
}

}  // namespace mainpanel
