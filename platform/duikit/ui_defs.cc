#include "platform/duikit/ui_defs.h"

#include <cwchar>
#include <cwctype>

namespace DuiLib {

int CompareNoCase(LPCTSTR a, LPCTSTR b) {
  if (!a)
    a = L"";
  if (!b)
    b = L"";
  for (;; ++a, ++b) {
    const wint_t ca = FoldCase(*a);
    const wint_t cb = FoldCase(*b);
    if (ca != cb)
      return ca < cb ? -1 : 1;
    if (ca == 0)
      return 0;
  }
}

bool ParseBool(LPCTSTR value) {
  return CompareNoCase(value, L"true") == 0;
}

DWORD ParseColor(LPCTSTR value) {
  if (!value)
    return 0;
  while (*value == L' ')
    ++value;
  if (*value == L'#')
    ++value;
  size_t digits = 0;
  DWORD v = 0;
  for (; value[digits]; ++digits) {
    wchar_t c = value[digits];
    int d;
    if (c >= L'0' && c <= L'9')
      d = c - L'0';
    else if (c >= L'a' && c <= L'f')
      d = c - L'a' + 10;
    else if (c >= L'A' && c <= L'F')
      d = c - L'A' + 10;
    else
      break;
    if (digits >= 8)
      return 0;
    v = (v << 4) | static_cast<DWORD>(d);
  }
  if (digits == 6)
    return 0xFF000000 | v;
  if (digits == 8)
    return v;
  return 0;
}

RECT ParseRect(LPCTSTR value) {
  RECT rc{0, 0, 0, 0};
  LONG* out[4] = {&rc.left, &rc.top, &rc.right, &rc.bottom};
  const wchar_t* p = value ? value : L"";
  for (LONG* field : out) {
    wchar_t* end = nullptr;
    long v = std::wcstol(p, &end, 10);
    if (end == p)
      break;
    *field = static_cast<LONG>(v);
    p = end;
    while (*p == L' ')
      ++p;
    if (*p != L',')
      break;
    ++p;
  }
  return rc;
}

SIZE ParseSize(LPCTSTR value) {
  RECT rc = ParseRect(value);
  return SIZE{rc.left, rc.top};
}

}  // namespace DuiLib
