// Text helpers of the keyboard search: UTF-16 code units (the unit the
// index and the matching count in), ASCII case rules and the GBK texts of
// the market store. Pure functions; any thread.
#ifndef APP_KEYBOARD_INTERNAL_SEARCH_TEXT_H_
#define APP_KEYBOARD_INTERNAL_SEARCH_TEXT_H_

#include <string>
#include <string_view>
#include <vector>

namespace keyboard::internal {

// Wide text (UTF-32 here) as UTF-16 code units; characters beyond U+FFFF
// become surrogate pairs.
std::u16string ToU16(std::wstring_view text);
void AppendU16(std::wstring_view text, std::u16string* out);
// UTF-16 back to wide text; an unpaired surrogate stays one character.
std::wstring FromU16(std::u16string_view text);
// GBK bytes as UTF-16 (ASCII bytes are copied without a conversion).
std::u16string GbkToU16(const std::string& gbk);
std::wstring GbkToWideFast(const std::string& gbk);

// ASCII letters upper-cased; everything else unchanged.
void UpperAscii(std::u16string* text);
void UpperAscii(std::wstring* text);
bool IsAllAsciiDigits(std::u16string_view text);
// Equal when the ASCII letters are compared without case.
bool EqualsIgnoreAsciiCase(std::u16string_view a, std::u16string_view b);
// The blank-separated words of |text|, in order (empty words dropped).
std::vector<std::wstring> SplitBlanks(const std::wstring& text);
// |text| without U+0020 at either end.
std::wstring TrimBlanks(const std::wstring& text);
// Whether |text| holds U+0020 or U+3000.
bool HasInnerSpace(const std::wstring& text);

}  // namespace keyboard::internal

#endif  // APP_KEYBOARD_INTERNAL_SEARCH_TEXT_H_
