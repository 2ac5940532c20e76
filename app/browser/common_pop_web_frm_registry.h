// CommonPopWebFrmRegistry: the main window's registry of common web
// pop-ups, which pages open with the command "popup.webwnd". The pop-ups
// themselves are not built yet: OpenPopWeb names them through the
// not-available helper (a log line and, since the user asked, the notice)
// and opens nothing.
//
// Threads: UI thread only. Ownership: the main panel owns the registry.
#ifndef APP_BROWSER_COMMON_POP_WEB_FRM_REGISTRY_H_
#define APP_BROWSER_COMMON_POP_WEB_FRM_REGISTRY_H_

#include <cstdint>
#include <string>

#include "platform/winc/types.h"

class CommonPopWebFrmRegistry {
 public:
  explicit CommonPopWebFrmRegistry(HWND owner) : owner_(owner) {}

  // Opens |url| under |title| in the common pop-up of |type|; false while
  // the pop-ups are not available.
  bool OpenPopWeb(const std::wstring& title, const std::wstring& url, uint16_t type);

  HWND owner() const { return owner_; }

 private:
  HWND owner_ = nullptr;
};

#endif  // APP_BROWSER_COMMON_POP_WEB_FRM_REGISTRY_H_
