#include "app/main/panel/window_slot_standins.h"

#include "app/webapi/web_rules.h"
#include "base/log.h"

namespace mainpanel {

bool CommonPopWebFrmRegistry::OpenPopWeb(const std::wstring& title,
                                         const std::wstring& url,
                                         uint16_t type) {
  NameMissingWindow();
  fw::log::LogInfo(L"[MainPanel] page [%s] %s of pop-up type %u is not shown.", title.c_str(),
                   RedactForLog(url).c_str(), static_cast<unsigned>(type));
  return false;
}

}  // namespace mainpanel
