// SharedWString: an immutable wide text shared by reference count, so
// copying a cell record shares its texts instead of copying characters.
// Assigning a new text replaces the shared one; a copy made before keeps
// the old text. Copies may be read on any thread; one object is not
// assigned on two threads at once.
#ifndef APP_GRID_SHARED_WSTRING_H_
#define APP_GRID_SHARED_WSTRING_H_

#include <memory>
#include <string>
#include <string_view>

class SharedWString {
 public:
  SharedWString() = default;
  SharedWString(std::wstring text)  // NOLINT: implicit, like the text it holds.
      : text_(text.empty() ? nullptr : std::make_shared<const std::wstring>(std::move(text))) {}
  SharedWString(const wchar_t* text) : SharedWString(std::wstring(text ? text : L"")) {}  // NOLINT

  const std::wstring& str() const { return text_ ? *text_ : Empty(); }
  const wchar_t* c_str() const { return str().c_str(); }
  bool empty() const { return !text_; }
  size_t size() const { return text_ ? text_->size() : 0; }
  // True when both share one text (for tests and diagnostics).
  bool SharesWith(const SharedWString& other) const { return text_ && text_ == other.text_; }

  bool operator==(const SharedWString& other) const { return str() == other.str(); }
  bool operator==(std::wstring_view other) const { return str() == other; }

 private:
  static const std::wstring& Empty() {
    static const std::wstring kEmpty;
    return kEmpty;
  }

  std::shared_ptr<const std::wstring> text_;
};

#endif  // APP_GRID_SHARED_WSTRING_H_
