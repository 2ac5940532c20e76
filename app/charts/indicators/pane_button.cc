/*
 * Keeps a pane button as plain state (host, rectangle, texts and images) without making a window
 * for it, and passes a click to the stored handler.
 */
#include "app/charts/indicators/pane_button.h"

#include "platform/duikit/resource_manager.h"
#include "platform/sysapi/encoding.h"

bool ZBPaneButton::Create(HWND host, int x, int y, int width, int height, const char* text) {
  if (host == nullptr)
    return false;
  host_ = host;
  Move(x, y, width, height);
  // Without a text the earlier caption stays.
  if (text != nullptr)
    caption_ = sysapi::GbkToWide(text);
  return true;
}

void ZBPaneButton::Move(int x, int y, int width, int height) {
  rect = RECT{x, y, x + width, y + height};
}

void ZBPaneButton::SetImages(const wchar_t* normal, const wchar_t* hover, const wchar_t* pressed) {
  images_[0] = normal != nullptr ? normal : L"";
  images_[1] = hover != nullptr ? hover : L"";
  images_[2] = pressed != nullptr ? pressed : L"";
}

void ZBPaneButton::SetTipTextFromResource(const wchar_t* id) {
  tip_ = DuiLib::CResourceManager::GetInstance()->GetText(id).GetData();
}

// The handler runs before this returns; without one a click does nothing.
void ZBPaneButton::Click() {
  if (on_click_)
    on_click_(id, caption_.c_str());
}
