/*
 * Converts text between wide strings, UTF-16 code units and GBK, and handles case and blanks by
 * ASCII rules. ToU16 and the non-ASCII path of GbkToU16 both go through AppendU16, so surrogate
 * pairs are made in one place, and FromU16 joins them again. No function keeps state between
 * calls.
 */
#include "app/keyboard/internal/search_text.h"

#include "platform/sysapi/encoding.h"

namespace keyboard::internal {

void AppendU16(std::wstring_view text, std::u16string* out) {
  for (wchar_t wc : text) {
    char32_t c = static_cast<char32_t>(wc);
    // Beyond U+FFFF the character is split into ten high and ten low bits: U+1F600 less 0x10000 is
    // 0xF600, which gives 0xD83D and 0xDE00. Above U+10FFFF no pair exists, so the value takes the
    // else branch and becomes U+FFFD.
    if (c > 0xFFFF && c <= 0x10FFFF) {
      c -= 0x10000;
      out->push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out->push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out->push_back(static_cast<char16_t>(c > 0xFFFF ? 0xFFFD : c));
    }
  }
}

std::u16string ToU16(std::wstring_view text) {
  std::u16string out;
  out.reserve(text.size());
  AppendU16(text, &out);
  return out;
}

std::wstring FromU16(std::u16string_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // The length test stands before the reads of text[i + 1], so a high surrogate at the very end
    // is copied alone.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    out.push_back(static_cast<wchar_t>(c));
  }
  return out;
}

std::wstring GbkToWideFast(const std::string& gbk) {
  if (sysapi::IsAscii(gbk))
    return std::wstring(gbk.begin(), gbk.end());
  return sysapi::GbkToWide(gbk);
}

std::u16string GbkToU16(const std::string& gbk) {
  if (sysapi::IsAscii(gbk))
    return std::u16string(gbk.begin(), gbk.end());
  return ToU16(sysapi::GbkToWide(gbk));
}

void UpperAscii(std::u16string* text) {
  for (char16_t& c : *text) {
    if (c >= u'a' && c <= u'z')
      c = static_cast<char16_t>(c - u'a' + u'A');
  }
}

void UpperAscii(std::wstring* text) {
  for (wchar_t& c : *text) {
    if (c >= L'a' && c <= L'z')
      c = static_cast<wchar_t>(c - L'a' + L'A');
  }
}

bool IsAllAsciiDigits(std::u16string_view text) {
  // Empty text passes, since no character fails the test.
  for (char16_t c : text) {
    if (c < u'0' || c > u'9')
      return false;
  }
  return true;
}

bool EqualsIgnoreAsciiCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i];
    char16_t y = b[i];
    if (x >= u'a' && x <= u'z')
      x = static_cast<char16_t>(x - u'a' + u'A');
    if (y >= u'a' && y <= u'z')
      y = static_cast<char16_t>(y - u'a' + u'A');
    if (x != y)
      return false;
  }
  return true;
}

std::vector<std::wstring> SplitBlanks(const std::wstring& text) {
  std::vector<std::wstring> words;
  size_t i = 0;
  while (i < text.size()) {
    size_t sp = text.find(L' ', i);
    if (sp == std::wstring::npos)
      sp = text.size();
    // Adjacent blanks give sp == i and no word: with two blanks between a and b, sp is 1, 2 and
    // then 4.
    if (sp > i)
      words.push_back(text.substr(i, sp - i));
    i = sp + 1;
  }
  return words;
}

std::wstring TrimBlanks(const std::wstring& text) {
  size_t b = text.find_first_not_of(L' ');
  if (b == std::wstring::npos)
    return std::wstring();
  size_t e = text.find_last_not_of(L' ');
  return text.substr(b, e - b + 1);
}

bool HasInnerSpace(const std::wstring& text) {
  return text.find_first_of(L" \u3000") != std::wstring::npos;
}

}  // namespace keyboard::internal
