#include "platform/webview/web_page.h"

namespace webview {
namespace {

WebPageMaker& Maker() {
  static WebPageMaker maker;
  return maker;
}

}  // namespace

void SetWebPageMaker(WebPageMaker maker) {
  Maker() = std::move(maker);
}

std::unique_ptr<IWebPage> MakeWebPage() {
  if (Maker())
    return Maker()();
  return std::make_unique<FakeWebPage>();
}

bool HasPageEngine() {
  return static_cast<bool>(Maker());
}

}  // namespace webview
