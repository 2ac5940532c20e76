// CDuiString: the kit's text type, a small value wrapper over std::wstring
// with the MFC-style operations layouts and controls use. Any thread; each
// object belongs to one thread at a time.
#ifndef PLATFORM_DUIKIT_DUI_STRING_H_
#define PLATFORM_DUIKIT_DUI_STRING_H_

#include <string>
#include <string_view>

namespace DuiLib {

class CDuiString {
 public:
  CDuiString() = default;
  CDuiString(const wchar_t* text) : s_(text ? text : L"") {}  // NOLINT: implicit.
  CDuiString(const wchar_t* text, int length);
  CDuiString(wchar_t ch) : s_(1, ch) {}               // NOLINT: implicit.
  CDuiString(const std::wstring& s) : s_(s) {}        // NOLINT: implicit.
  CDuiString(std::wstring&& s) : s_(std::move(s)) {}  // NOLINT: implicit.
  CDuiString(std::wstring_view s) : s_(s) {}          // NOLINT: implicit.

  // Never null.
  const wchar_t* GetData() const { return s_.c_str(); }
  operator const wchar_t*() const { return s_.c_str(); }  // NOLINT: implicit.
  const std::wstring& str() const { return s_; }
  std::wstring& str() { return s_; }

  int GetLength() const { return static_cast<int>(s_.size()); }
  bool IsEmpty() const { return s_.empty(); }
  void Empty() { s_.clear(); }
  wchar_t GetAt(int index) const;
  void SetAt(int index, wchar_t ch);
  void Append(const wchar_t* text) { s_ += text ? text : L""; }
  void Assign(const wchar_t* text, int length = -1);

  int Compare(const wchar_t* text) const;
  int CompareNoCase(const wchar_t* text) const;
  void MakeUpper();
  void MakeLower();
  CDuiString Left(int length) const;
  CDuiString Mid(int pos, int length = -1) const;
  CDuiString Right(int length) const;
  // -1 when not found.
  int Find(wchar_t ch, int pos = 0) const;
  int Find(const wchar_t* text, int pos = 0) const;
  int ReverseFind(wchar_t ch) const;
  int Replace(const wchar_t* from, const wchar_t* to);
  // MSVC-dialect format (see platform/sysapi/format.h).
  int Format(const wchar_t* fmt, ...);
  void TrimLeft();
  void TrimRight();

  CDuiString& operator=(const wchar_t* text) {
    s_ = text ? text : L"";
    return *this;
  }
  CDuiString& operator=(wchar_t ch) {
    s_.assign(1, ch);
    return *this;
  }
  CDuiString& operator+=(const wchar_t* text) {
    Append(text);
    return *this;
  }
  CDuiString& operator+=(const CDuiString& other) {
    s_ += other.s_;
    return *this;
  }
  CDuiString& operator+=(wchar_t ch) {
    s_ += ch;
    return *this;
  }
  friend CDuiString operator+(const CDuiString& a, const CDuiString& b) { return a.s_ + b.s_; }
  friend CDuiString operator+(const CDuiString& a, const wchar_t* b) {
    return a.s_ + (b ? b : L"");
  }
  friend CDuiString operator+(const wchar_t* a, const CDuiString& b) {
    return std::wstring(a ? a : L"") + b.s_;
  }
  friend bool operator==(const CDuiString& a, const CDuiString& b) { return a.s_ == b.s_; }
  friend bool operator==(const CDuiString& a, const wchar_t* b) { return a.Compare(b) == 0; }
  friend bool operator!=(const CDuiString& a, const CDuiString& b) { return a.s_ != b.s_; }
  friend bool operator!=(const CDuiString& a, const wchar_t* b) { return a.Compare(b) != 0; }
  friend bool operator<(const CDuiString& a, const CDuiString& b) { return a.s_ < b.s_; }

 private:
  std::wstring s_;
};

}  // namespace DuiLib

#endif  // PLATFORM_DUIKIT_DUI_STRING_H_
