/*
 * Turns the server's entry list into menu items and a lookup from type to title in a single pass.
 */
#include "app/main/panel/service_answers.h"

#include "app/main/panel/web_rules.h"

namespace mainpanel {

ServiceMenu BuildServiceMenu(const std::vector<PnwfEntry>& entries,
                             const std::wstring& token,
                             const std::vector<std::wstring>& domains) {
  ServiceMenu menu;
  int number = 0;
  int inserted = 0;
  for (const PnwfEntry& entry : entries) {
    ++number;
    if (entry.second.empty())
      continue;
    ServiceMenuItem item;
    // The type counts all entries, the position only the inserted ones. With three entries, the
    // second without an address, the types are 2600 and 2602 and the positions 1 and 2.
    item.type = static_cast<uint16_t>(number + 2599);
    item.title = entry.first;
    item.address = AppendTokenParam(entry.second, token, domains);
    item.position = ++inserted;
    menu.titles[item.type] = item.title;
    menu.items.push_back(std::move(item));
  }
  return menu;
}

}  // namespace mainpanel
