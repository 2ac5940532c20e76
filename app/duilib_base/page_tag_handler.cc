#include "app/duilib_base/page_tag_handler.h"

namespace global {
namespace {
IPageTagHandler* g_handler = nullptr;
}  // namespace

IPageTagHandler* MainPanelPageHandler() {
  return g_handler;
}

void SetMainPanelPageHandler(IPageTagHandler* handler) {
  g_handler = handler;
}

}  // namespace global
