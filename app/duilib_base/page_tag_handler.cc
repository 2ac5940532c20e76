#include "app/duilib_base/page_tag_handler.h"

#include <utility>

#include "base/log.h"

namespace global {
namespace {
IPageTagHandler* g_handler = nullptr;

SharedPageCommandHandler& SharedHandler() {
  static SharedPageCommandHandler handler;
  return handler;
}
}  // namespace

IPageTagHandler* MainPanelPageHandler() {
  return g_handler;
}

void SetMainPanelPageHandler(IPageTagHandler* handler) {
  g_handler = handler;
}

void SetSharedPageCommandHandler(SharedPageCommandHandler handler) {
  SharedHandler() = std::move(handler);
}

bool HandleSharedPageCommand(const std::string& name,
                             const std::string& json,
                             webview::IWebPage* page,
                             const std::wstring& page_url) {
  if (!SharedHandler()) {
    fw::log::LogInfo("[PageCommands] %s dropped: no shared page-command handler", name.c_str());
    return false;
  }
  SharedHandler()(name, json, page, page_url);
  return true;
}

}  // namespace global
