#include "app/duilib_base/page_tag_handler.h"

#include <utility>

#include "base/log.h"

namespace global {
namespace {
IPageTagHandler* g_handler = nullptr;

std::map<HWND, IPageTagHandler*>& Windows() {
  static std::map<HWND, IPageTagHandler*> windows;
  return windows;
}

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

IPageTagHandler* PageTagHandlerOfWindow(HWND hwnd) {
  auto it = Windows().find(hwnd);
  return it == Windows().end() ? nullptr : it->second;
}

void SetPageTagHandlerOfWindow(HWND hwnd, IPageTagHandler* handler) {
  if (handler)
    Windows()[hwnd] = handler;
  else
    Windows().erase(hwnd);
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
