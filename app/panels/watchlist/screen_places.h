// The screen places of named controls of a panel as one log line each,
// written again only when one of them moved: the program's Xvfb stages
// click what these lines place.
//
// UI thread only.
#ifndef APP_PANELS_WATCHLIST_SCREEN_PLACES_H_
#define APP_PANELS_WATCHLIST_SCREEN_PLACES_H_

#include <initializer_list>
#include <string>

#include "base/log.h"
#include "platform/duikit/container_ui.h"
#include "platform/duikit/paint_manager_ui.h"
#include "platform/sysapi/format.h"

namespace watchlist {

// Logs "<tag> control[<name>] screen rect[l,t,r,b]" for each visible named
// control of |root| when the set of places differs from |*last|.
inline void LogScreenPlaces(DuiLib::CContainerUI* root,
                            const wchar_t* tag,
                            std::initializer_list<const wchar_t*> names,
                            std::wstring* last) {
  DuiLib::CPaintManagerUI* pm = root ? root->GetManager() : nullptr;
  if (!pm || !pm->GetPaintWindow())
    return;
  POINT origin{0, 0};
  ::ClientToScreen(pm->GetPaintWindow(), &origin);
  std::wstring lines;
  for (const wchar_t* n : names) {
    DuiLib::CControlUI* c = root->FindSubControl(n);
    if (!c || !c->IsVisible())
      continue;
    const RECT& r = c->GetPos();
    if (r.right <= r.left || r.bottom <= r.top)
      continue;
    lines += sysapi::FormatW(
        L"%s control[%s] screen rect[%ld,%ld,%ld,%ld]\n", tag, n,
        static_cast<long>(r.left + origin.x), static_cast<long>(r.top + origin.y),
        static_cast<long>(r.right + origin.x), static_cast<long>(r.bottom + origin.y));
  }
  if (lines == *last)
    return;
  *last = lines;
  size_t start = 0;
  while (start < lines.size()) {
    const size_t end = lines.find(L'\n', start);
    fw::log::LogInfoForce(L"%s", lines.substr(start, end - start).c_str());
    start = end + 1;
  }
}

}  // namespace watchlist

#endif  // APP_PANELS_WATCHLIST_SCREEN_PLACES_H_
