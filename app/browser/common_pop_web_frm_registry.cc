#include "app/browser/common_pop_web_frm_registry.h"

#include "app/webapi/web_rules.h"
#include "base/log.h"
#include "base/not_available.h"

bool CommonPopWebFrmRegistry::OpenPopWeb(const std::wstring& title,
                                         const std::wstring& url,
                                         uint16_t type) {
  fw::log::LogInfo(L"[CommonPopWebFrmRegistry] OpenPopWeb title[%s], type[%u], url[%s].",
                   title.c_str(), static_cast<unsigned>(type),
                   mainpanel::RedactForLog(url).c_str());
  fw::NotAvailableNotice("the common web pop-ups");
  return false;
}
