// Short digit codes the keyboard wizard accepts besides security codes,
// names and pinyin, each opening a fixed screen or performing an action.
#ifndef CONSTANTS_HOT_CODES_H_
#define CONSTANTS_HOT_CODES_H_

#include <string_view>

struct HotCodeEntry {
  const wchar_t* code;
  const wchar_t* title;  // Shown in the wizard's result list.
};

inline constexpr int kHotCodeCount = 15;

// In the order the wizard compares them. Constant; any thread may read it.
extern const HotCodeEntry HotCodeTable[kHotCodeCount];

// The first entry whose code equals |text| as a whole, or null when none
// does ("00" and "0021" match nothing). Any thread.
const HotCodeEntry* FindHotCode(std::wstring_view text);

#endif  // CONSTANTS_HOT_CODES_H_
