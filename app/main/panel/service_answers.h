// The pure parts of the main panel's service answers: the items of the
// service menu built from the server's entry list.
//
// Threads: any; no state.
#ifndef APP_MAIN_PANEL_SERVICE_ANSWERS_H_
#define APP_MAIN_PANEL_SERVICE_ANSWERS_H_

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace mainpanel {

// One entry of the service-menu answer: title, then page address.
using PnwfEntry = std::pair<std::wstring, std::wstring>;

struct ServiceMenuItem {
  int position;   // insertion index in the menu layout (its own first item is 0)
  uint16_t type;  // navigation type: entry number + 2599
  std::wstring title;
  std::wstring address;  // with the token when the page lies on a service domain
};

struct ServiceMenu {
  std::vector<ServiceMenuItem> items;
  std::map<int32_t, std::wstring> titles;  // navigation type -> title
};

// Entries without an address are skipped but keep their number; each item
// is inserted right after the items inserted before it, so a skipped entry
// never pushes later items past the end of the menu.
ServiceMenu BuildServiceMenu(const std::vector<PnwfEntry>& entries,
                             const std::wstring& token,
                             const std::vector<std::wstring>& domains);

}  // namespace mainpanel

#endif  // APP_MAIN_PANEL_SERVICE_ANSWERS_H_
