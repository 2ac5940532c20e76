// The navigation titles and second-level items: the process-wide title
// table (panel type -> page-tag title) and each controller's second-level
// item lists (types 3 and 34). Text keys are looked up in the skin's string
// bundle when the tables are filled.
//
// Threads: UI thread only. The title table is process-wide; every Fill
// inserts or overwrites its entries and removes none.
#ifndef APP_MAIN_PANEL_NAVIGATION_DATA_H_
#define APP_MAIN_PANEL_NAVIGATION_DATA_H_

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace navigatetab {

// One second-level item: the first two texts stay empty, the third is the
// item title.
struct ItemInfo {
  std::wstring text1;
  std::wstring text2;
  std::wstring title;
};

// Text lookup by key (the skin's string bundle; a missing key yields the key).
using TextLookup = std::function<std::wstring(const std::wstring& key)>;
TextLookup DefaultTextLookup();

// The title keys (or literal titles) of every panel type, in type order.
struct TitleRow {
  int32_t type;
  const wchar_t* text;
  bool literal;  // stored as it stands, not looked up
};
const std::vector<TitleRow>& TitleRows();

// The process-wide title table.
void FillTitleTable(const TextLookup& lookup);
void RegisterTitles(const std::map<int32_t, std::wstring>& titles);
// True and the title when the table has |type| (taken as a 16-bit number,
// sign-extended); |*out| unchanged otherwise.
bool GetTitle(int32_t type, std::wstring* out);
// Empties the table (tests).
void ClearTitleTable();

// The second-level items of one controller.
class SecondLevelItems {
 public:
  explicit SecondLevelItems(const TextLookup& lookup);
  // False for a negative index, a null |out|, a type without items or an
  // index past the end; |*out| unchanged then.
  bool GetItemInfo(uint16_t type, int index, ItemInfo* out) const;

 private:
  std::map<uint16_t, std::vector<ItemInfo>> items_;
};

}  // namespace navigatetab

#endif  // APP_MAIN_PANEL_NAVIGATION_DATA_H_
