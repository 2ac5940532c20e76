#include "app/duilib_base/page_tag_handler.h"

namespace global {
namespace {
IPageTagHandler* g_handler = nullptr;

std::map<HWND, IPageTagHandler*>& Windows() {
  static std::map<HWND, IPageTagHandler*> windows;
  return windows;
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

}  // namespace global
