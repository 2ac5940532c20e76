// The records of the keyboard search: a ranked hit (KeySearchHit), a
// search-history entry (SearchHistoryEntry), the match kinds and hit
// categories, and the search id of a security (its position in its
// market's key-search list and its market). Plain values; any thread.
#ifndef APP_KEYBOARD_KEY_SEARCH_TYPES_H_
#define APP_KEYBOARD_KEY_SEARCH_TYPES_H_

#include <cstdint>
#include <string>

namespace keyboard {

// What matched; lower kinds rank first.
enum MatchKind : int {
  KindCode = 0,              // the code
  KindInitials = 1,          // an initials spelling of the current name
  KindFullPinyin = 2,        // a full-pinyin spelling of the current name
  KindName = 3,              // the current name, as stored or normalised
  KindFormerInitials = 4,    // an initials spelling of a former name
  KindFormerFullPinyin = 5,  // a full-pinyin spelling of a former name
  KindFormerName = 6,        // a former name, as stored or normalised
};

// The display group of a hit.
enum HitCategory : int {
  CategoryFunction = 0,  // the shortcut entries
  CategoryShanghaiA = 1,
  CategoryShenzhenA = 2,
  CategoryIndex = 3,
  CategoryBlock = 4,
  CategoryBeijing = 5,
  CategoryShanghaiB = 6,
  CategoryShenzhenB = 7,
  CategoryOther = 8,
  CategoryFormerName = 9,  // any security found through a former name
};

// The category of a security type.
inline int CategoryOfSecurityType(int type) {
  switch (type) {
    case 2:
    case 4:
      return CategoryShanghaiA;
    case 7:
    case 9:
    case 10:
      return CategoryShenzhenA;
    case 1:
    case 6:
      return CategoryIndex;
    case 3:
      return CategoryShanghaiB;
    case 8:
      return CategoryShenzhenB;
    default:
      break;
  }
  if (type >= 22 && type <= 32)
    return CategoryBlock;
  if (type >= 70 && type <= 75)
    return CategoryBeijing;
  return CategoryOther;
}

// The search id: (position << 16) | market, compared as a signed number.
// Positions above kMaxSearchPosition cannot be represented.
inline constexpr int kMaxSearchPosition = 0xFFFF;
inline int32_t MakeSearchId(int market, int position) {
  return static_cast<int32_t>((static_cast<uint32_t>(position) << 16) |
                              (static_cast<uint32_t>(market) & 0xFFFF));
}
inline int SearchIdMarket(int32_t id) {
  return static_cast<int>(static_cast<uint32_t>(id) & 0xFFFF);
}
inline int SearchIdPosition(int32_t id) {
  return static_cast<int>(static_cast<uint32_t>(id) >> 16);
}

}  // namespace keyboard

// One search result; the shortcut entries use the same record.
struct KeySearchHit {
  int kind = 0;
  int category = keyboard::CategoryIndex;
  bool exact = false;       // The matched text equals the query, ignoring case.
  bool formerName = false;  // Found through a former name.
  int id = 0;               // Search id; 0 for shortcut entries.
  int position = 0;         // Rank position of the match; lower ranks first.
  std::wstring code;
  std::wstring name;  // The name that matched (current, former or title).
  bool fromHistory = false;
  bool operator==(const KeySearchHit&) const = default;
};

// A search-history row as the ranking reads it. |timestamp| is the epoch
// milliseconds of the row's last write; values below 86,400,000 are rows of
// the older time-of-day stamps and count as older than any epoch stamp.
struct SearchHistoryEntry {
  std::wstring code;
  std::wstring name;
  int64_t timestamp = 0;
  bool operator==(const SearchHistoryEntry&) const = default;
};

#endif  // APP_KEYBOARD_KEY_SEARCH_TYPES_H_
