// The one text order of the program's list sorts: two wide texts compare
// character by character in the order of their GBK (code page 936) bytes;
// characters that GBK cannot hold come after every GBK character, by code
// point. A shorter text that is the start of a longer one comes first. This
// is the order every "lstrcmpW"/"lstrcmpA" sort of the lists uses.
//
// Any thread. The first call builds a table of the GBK code of every
// character of the basic plane (a few milliseconds, once per process).
#ifndef BASE_TEXT_COLLATION_H_
#define BASE_TEXT_COLLATION_H_

#include <cstdint>
#include <string_view>

namespace miscutil {

// -1, 0 or 1.
int CompareTextGbk(std::wstring_view a, std::wstring_view b);

// The sort key of one character: its GBK code (one byte, or lead byte * 256
// + trail byte) when GBK holds it, else 0x10000 + the code point.
uint32_t GbkCollationKey(wchar_t c);

}  // namespace miscutil

#endif  // BASE_TEXT_COLLATION_H_
