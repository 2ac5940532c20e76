#include "base/miscutil_text.h"

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string_view>

#include "base/number_format.h"
#include "base/time_format.h"
#include "platform/sysapi/encoding.h"

namespace miscutil {
namespace {

template <typename S>
std::basic_string_view<typename S::value_type> UpToNul(const S& s) {
  std::basic_string_view<typename S::value_type> view(s);
  const size_t nul = view.find(typename S::value_type());
  return nul == view.npos ? view : view.substr(0, nul);
}

template <typename S>
std::vector<S> Split(const S& text, const S& delimiter, bool skip_empty) {
  std::vector<S> pieces;
  if (delimiter.empty()) {
    if (!(skip_empty && text.empty()))
      pieces.push_back(text);
    return pieces;
  }
  size_t pos = 0;
  for (;;) {
    const size_t found = text.find(delimiter, pos);
    const size_t end = found == S::npos ? text.size() : found;
    if (!(skip_empty && end == pos))
      pieces.push_back(text.substr(pos, end - pos));
    if (found == S::npos)
      break;
    pos = found + delimiter.size();
  }
  return pieces;
}

template <typename S>
S ReplaceAll(const S& text, const S& pattern, const S& replacement) {
  if (text.empty() || pattern.empty())
    return text;
  S out;
  out.reserve(text.size());
  size_t pos = 0;
  for (;;) {
    const size_t found = text.find(pattern, pos);
    if (found == S::npos)
      break;
    out.append(text, pos, found - pos);
    out.append(replacement);
    pos = found + pattern.size();
  }
  out.append(text, pos, S::npos);
  return out;
}

template <typename S>
S EraseRepeatedly(const S& text, const S& pattern) {
  if (text.empty() || pattern.empty())
    return text;
  S out = text;
  // An erase only changes the text from the erased position on, so a new
  // occurrence can start no earlier than pattern length - 1 before it; the
  // result equals searching again from the start each time.
  size_t from = 0;
  for (;;) {
    const size_t found = out.find(pattern, from);
    if (found == S::npos)
      break;
    out.erase(found, pattern.size());
    from = found >= pattern.size() - 1 ? found - (pattern.size() - 1) : 0;
  }
  return out;
}

wchar_t HalfWidthOf(wchar_t c) {
  const auto u = static_cast<uint32_t>(c);
  if (u >= 0xFF01 && u <= 0xFF5E)
    return static_cast<wchar_t>(u - 0xFF01 + 0x21);
  switch (u) {
    case 0x3000:
      return L' ';
    case 0xFFE0:
      return L'\x00A2';  // ¢
    case 0xFFE1:
      return L'\x00A3';  // £
    case 0xFFE2:
      return L'\x00AC';  // ¬
    case 0xFFE3:
      return L'\x00AF';  // ¯
    case 0xFFE4:
      return L'\x00A6';  // ¦
    case 0xFFE5:
      return L'\x00A5';  // ¥
    case 0xFFE6:
      return L'\x20A9';  // ₩
    case 0x3001:
      return L'\xFF64';  // 、
    case 0x3002:
      return L'\xFF61';  // 。
    case 0x300C:
      return L'\xFF62';  // 「
    case 0x300D:
      return L'\xFF63';  // 」
    case 0x30FB:
      return L'\xFF65';  // ・
    default:
      return c;
  }
}

}  // namespace

std::string WideToUtf8(const wchar_t* text) {
  return text ? sysapi::WideToUtf8(text) : std::string();
}

std::wstring Utf8ToWide(const std::string& text) {
  return sysapi::Utf8ToWide(UpToNul(text));
}

std::wstring AnsiToWide(const char* text) {
  return text ? sysapi::GbkToWide(text) : std::wstring();
}

std::string WideToAnsi(const wchar_t* text) {
  return text ? sysapi::WideToGbk(text) : std::string();
}

std::string GbkToUtf8(const std::string& text) {
  return sysapi::GbkToUtf8(UpToNul(text));
}

std::string Utf8ToGbk(const std::string& text) {
  return sysapi::Utf8ToGbk(UpToNul(text));
}

std::vector<std::string> SplitString(const std::string& text,
                                     const std::string& delimiter,
                                     bool skip_empty) {
  return Split(text, delimiter, skip_empty);
}

std::vector<std::wstring> SplitWString(const std::wstring& text,
                                       const std::wstring& delimiter,
                                       bool skip_empty) {
  return Split(text, delimiter, skip_empty);
}

void SplitToArray(const std::wstring& text,
                  const std::wstring& delimiter,
                  std::vector<std::wstring>* pieces) {
  if (!pieces)
    return;
  for (std::wstring& piece : Split(text, std::wstring(UpToNul(delimiter)), true))
    pieces->push_back(std::move(piece));
}

std::string ReplaceAllText(const std::string& text,
                           const std::string& pattern,
                           const std::string& replacement) {
  return ReplaceAll(text, pattern, replacement);
}

std::wstring ReplaceAllTextW(const std::wstring& text,
                             const std::wstring& pattern,
                             const std::wstring& replacement) {
  return ReplaceAll(text, pattern, replacement);
}

std::string EraseAll(const std::string& text, const std::string& pattern) {
  return EraseRepeatedly(text, pattern);
}

std::wstring EraseAllW(const std::wstring& text, const std::wstring& pattern) {
  return EraseRepeatedly(text, pattern);
}

std::string RemoveLineBreaks(const std::string& text) {
  return EraseAll(EraseAll(text, "\r"), "\n");
}

std::wstring FilterWString(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9')
      out.push_back(c);
  }
  return out;
}

bool ContainsDigit(const std::wstring& text) {
  // Every non-ASCII character is written with bytes above 0x7F in UTF-8, so
  // looking at the wide characters gives the same answer as at the bytes.
  for (wchar_t c : text) {
    if (c >= L'0' && c <= L'9')
      return true;
  }
  return false;
}

bool ToHalfWidth(std::wstring* text) {
  if (!text)
    return false;
  std::wstring mapped(*text);
  for (wchar_t& c : mapped)
    c = HalfWidthOf(c);
  text->swap(mapped);
  return true;
}

bool IsEmptyText(const char* text) {
  return text == nullptr || *text == '\0';
}

std::wstring AppendDateParam(const std::wstring& url) {
  if (url.find(L"date=") != std::wstring::npos || url.find(L"about:blank") != std::wstring::npos) {
    return url;
  }
  std::wstring date = IntToPaddedWString(TodayYmd(), 0);
  return url + (url.find(L'?') == std::wstring::npos ? L"?date=" : L"&date=") + date;
}

}  // namespace miscutil
