#include "platform/duikit/dui_string.h"

#include <cstdarg>
#include <cwctype>

#include "platform/duikit/ui_defs.h"
#include "platform/sysapi/format.h"

namespace DuiLib {

CDuiString::CDuiString(const wchar_t* text, int length) {
  Assign(text, length);
}

void CDuiString::Assign(const wchar_t* text, int length) {
  if (!text) {
    s_.clear();
    return;
  }
  if (length < 0)
    s_ = text;
  else
    s_.assign(text, std::wstring_view(text).substr(0, length).size());
}

wchar_t CDuiString::GetAt(int index) const {
  if (index < 0 || index >= GetLength())
    return 0;
  return s_[index];
}

void CDuiString::SetAt(int index, wchar_t ch) {
  if (index >= 0 && index < GetLength())
    s_[index] = ch;
}

int CDuiString::Compare(const wchar_t* text) const {
  return s_.compare(text ? text : L"");
}

int CDuiString::CompareNoCase(const wchar_t* text) const {
  const wchar_t* a = s_.c_str();
  const wchar_t* b = text ? text : L"";
  for (;; ++a, ++b) {
    const wint_t ca = FoldCase(*a);
    const wint_t cb = FoldCase(*b);
    if (ca != cb)
      return ca < cb ? -1 : 1;
    if (ca == 0)
      return 0;
  }
}

void CDuiString::MakeUpper() {
  for (wchar_t& c : s_)
    c = static_cast<wchar_t>(std::towupper(c));
}

void CDuiString::MakeLower() {
  for (wchar_t& c : s_)
    c = static_cast<wchar_t>(std::towlower(c));
}

CDuiString CDuiString::Left(int length) const {
  if (length < 0)
    length = 0;
  return s_.substr(0, length);
}

CDuiString CDuiString::Mid(int pos, int length) const {
  if (pos < 0)
    pos = 0;
  if (pos >= GetLength())
    return CDuiString();
  return length < 0 ? s_.substr(pos) : s_.substr(pos, length);
}

CDuiString CDuiString::Right(int length) const {
  if (length <= 0)
    return CDuiString();
  if (length >= GetLength())
    return *this;
  return s_.substr(s_.size() - length);
}

int CDuiString::Find(wchar_t ch, int pos) const {
  if (pos < 0 || pos > GetLength())
    return -1;
  size_t at = s_.find(ch, pos);
  return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

int CDuiString::Find(const wchar_t* text, int pos) const {
  if (!text || pos < 0 || pos > GetLength())
    return -1;
  size_t at = s_.find(text, pos);
  return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

int CDuiString::ReverseFind(wchar_t ch) const {
  size_t at = s_.rfind(ch);
  return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

int CDuiString::Replace(const wchar_t* from, const wchar_t* to) {
  if (!from || !*from)
    return 0;
  std::wstring_view f(from);
  std::wstring_view t(to ? to : L"");
  int count = 0;
  size_t pos = 0;
  while ((pos = s_.find(f, pos)) != std::wstring::npos) {
    s_.replace(pos, f.size(), t);
    pos += t.size();
    ++count;
  }
  return count;
}

int CDuiString::Format(const wchar_t* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  s_ = sysapi::VFormatW(fmt, args);
  va_end(args);
  return GetLength();
}

void CDuiString::TrimLeft() {
  size_t n = 0;
  while (n < s_.size() && std::iswspace(s_[n]))
    ++n;
  s_.erase(0, n);
}

void CDuiString::TrimRight() {
  while (!s_.empty() && std::iswspace(s_.back()))
    s_.pop_back();
}

}  // namespace DuiLib
