// Text helpers of the main program: code-page conversions between wide text,
// UTF-8 and GBK (code page 936, whatever the system's own code page is),
// splitting, replacing, erasing and filtering.
//
// None of these functions keeps state, takes a lock or logs; all may be
// called from any thread. Conversions never fail visibly: bytes the system
// cannot convert become "?" (GBK) or U+FFFD (UTF-8), characters without a
// GBK form become "?".
#ifndef BASE_MISCUTIL_TEXT_H_
#define BASE_MISCUTIL_TEXT_H_

#include <string>
#include <vector>

namespace miscutil {

// Code-page conversions. C-string forms take null as the empty text; string
// forms convert up to their first NUL.
std::string WideToUtf8(const wchar_t* text);
std::wstring Utf8ToWide(const std::string& text);
std::wstring AnsiToWide(const char* text);    // GBK in.
std::string WideToAnsi(const wchar_t* text);  // GBK out.
std::string GbkToUtf8(const std::string& text);
std::string Utf8ToGbk(const std::string& text);

// Splits |text| at every whole occurrence of |delimiter|. A trailing
// delimiter yields a final empty piece and the empty text one empty piece,
// unless |skip_empty| is set. An empty delimiter yields the whole text.
std::vector<std::string> SplitString(const std::string& text,
                                     const std::string& delimiter,
                                     bool skip_empty);
std::vector<std::wstring> SplitWString(const std::wstring& text,
                                       const std::wstring& delimiter,
                                       bool skip_empty);
// Appends the non-empty pieces of |text| split at |delimiter| (read up to its
// first NUL) to |pieces|.
void SplitToArray(const std::wstring& text,
                  const std::wstring& delimiter,
                  std::vector<std::wstring>* pieces);

// Replaces each occurrence of |pattern| in one forward scan; replacements are
// not scanned again. An empty text or pattern is returned unchanged.
std::string ReplaceAllText(const std::string& text,
                           const std::string& pattern,
                           const std::string& replacement);
std::wstring ReplaceAllTextW(const std::wstring& text,
                             const std::wstring& pattern,
                             const std::wstring& replacement);

// Removes |pattern| until none is left, so erasing "ab" from "aabb" leaves
// the empty text. An empty text or pattern is returned unchanged.
std::string EraseAll(const std::string& text, const std::string& pattern);
std::wstring EraseAllW(const std::wstring& text, const std::wstring& pattern);

// |text| without any "\r" or "\n".
std::string RemoveLineBreaks(const std::string& text);

// |text| without the digits "0" to "9" ("MA10" gives "MA").
std::wstring FilterWString(const std::wstring& text);

// True when |text| holds any of "0123456789".
bool ContainsDigit(const std::wstring& text);

// Maps full-width forms to their half-width forms in place, as the Windows
// half-width mapping of the Chinese locale does: full-width ASCII
// (U+FF01..U+FF5E), the ideographic space, the full-width signs
// U+FFE0..U+FFE6 and the CJK punctuation that has half-width forms.
// Returns false, leaving |text| as it was, only for a null pointer.
bool ToHalfWidth(std::wstring* text);

// True for a null pointer or the empty text.
bool IsEmptyText(const char* text);

// |url| with today's local date added as "date=yyyymmdd" ("?" or "&" as the
// URL needs). A URL that already holds "date=" or is "about:blank" comes
// back unchanged.
std::wstring AppendDateParam(const std::wstring& url);

}  // namespace miscutil

#endif  // BASE_MISCUTIL_TEXT_H_
