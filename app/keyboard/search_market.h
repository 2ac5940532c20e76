// The one search entry point of every search edit (SearchMarket) and what
// turns a ranked hit into a display row: the category texts of the skin's
// string bundle and the block-kind texts of blocks. Also the path of the
// search-history file.
//
// UI thread only.
#ifndef APP_KEYBOARD_SEARCH_MARKET_H_
#define APP_KEYBOARD_SEARCH_MARKET_H_

#include <string>
#include <vector>

#include "app/keyboard/key_search_types.h"
#include "app/keyboard/search_result_item.h"

// Searches |query| (with the signed-in account's history) and appends one
// row per hit, in rank order (at most 20). False, adding nothing, when
// there is no search manager; true otherwise, also without a hit.
bool SearchMarket(const std::wstring& query, std::vector<SearchResultItem>* rows);

// The display row of |hit|: its code and matched name, the market of its
// search id, both flags, the category text and, for blocks, the block-kind
// text.
SearchResultItem ToSearchResultItem(const KeySearchHit& hit);

// The block-kind text of a market-8 row (by its code), empty for others.
void FillBlockKindText(SearchResultItem* row);

// The string-bundle key of a hit category; empty for an unknown one.
const wchar_t* CategoryTextKey(int category);
// The text of that key (empty for an unknown category).
std::wstring CategoryText(int category);
// 地域板块, 行业板块, ... by BlockFileData's kind; 未知 for any other kind.
const wchar_t* BlockKindText(int kind);

// The full path of the search-history file: the per-user data folder +
// "work\userinfo\userinfo2.dat". The first call (for a data folder) makes
// the folder; the path is kept.
std::wstring GetSearchRecordDbPath();

#endif  // APP_KEYBOARD_SEARCH_MARKET_H_
