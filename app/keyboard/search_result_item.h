// SearchResultItem: one display row of a search, as SearchMarket makes it
// of a ranked hit and the search-history store keeps it (category text as
// `setcodetype`, market as `setcode`, code and name). A new row has empty
// texts, market 0 and both flags off. Plain value; any thread.
#ifndef APP_KEYBOARD_SEARCH_RESULT_ITEM_H_
#define APP_KEYBOARD_SEARCH_RESULT_ITEM_H_

#include <cstdint>
#include <string>

struct SearchResultItem {
  std::wstring categoryText;  // The display name of the hit's group.
  int16_t market = 0;
  std::wstring code;
  std::wstring name;
  bool formerName = false;     // Found through a former name.
  std::wstring blockKindText;  // Empty except for blocks.
  bool fromHistory = false;    // Moved forward by an earlier pick.
  bool operator==(const SearchResultItem&) const = default;
};

#endif  // APP_KEYBOARD_SEARCH_RESULT_ITEM_H_
