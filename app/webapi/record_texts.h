#ifndef APP_WEBAPI_RECORD_TEXTS_H_
#define APP_WEBAPI_RECORD_TEXTS_H_

// Text fields for the response records whose replies repeat them hundreds
// of times: InlineText keeps a text of up to N characters inside the
// record, TextList keeps a list of texts in one such buffer, so reading an
// entry of short texts allocates nothing. A longer content moves to the
// heap whole; no character is ever cut.
//
// Plain values (copied across threads with their records); not safe for
// concurrent writes.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <new>
#include <string>
#include <string_view>

#include "base/short_copy.h"

namespace data_wapi_signal {

// A text of |Char| that holds up to |N| characters in place and a longer
// one on the heap. Always ends in a NUL past size() for c_str().
template <class Char, size_t N>
class InlineText {
  static_assert(N > 0 && N < std::numeric_limits<uint32_t>::max() / 2);

 public:
  using value_type = Char;
  using View = std::basic_string_view<Char>;
  static constexpr size_t kInPlace = N;

  InlineText() { local_[0] = Char(); }
  InlineText(View text) : InlineText() { assign(text); }  // NOLINT: a text.
  InlineText(const Char* text) : InlineText(View(text)) {}
  InlineText(const std::basic_string<Char>& text) : InlineText(View(text)) {}
  InlineText(const InlineText& other) : InlineText() { assign(other.view()); }
  InlineText(InlineText&& other) noexcept : InlineText() { Take(&other); }
  ~InlineText() { Release(); }

  InlineText& operator=(const InlineText& other) {
    if (this != &other)
      assign(other.view());
    return *this;
  }
  InlineText& operator=(InlineText&& other) noexcept {
    if (this != &other) {
      Release();
      Take(&other);
    }
    return *this;
  }
  InlineText& operator=(View text) {
    assign(text);
    return *this;
  }
  InlineText& operator=(const Char* text) { return *this = View(text); }
  InlineText& operator=(const std::basic_string<Char>& text) { return *this = View(text); }

  // |text| may lie inside this text.
  void assign(View text) {
    if (text.size() > capacity_) {
      InlineText bigger;
      bigger.Grow(text.size());
      bigger.assign(text);
      *this = std::move(bigger);
      return;
    }
    Char* d = data();
    MoveChars(d, text.data(), text.size());
    size_ = static_cast<uint32_t>(text.size());
    d[size_] = Char();
  }
  // |text| may not lie inside this text.
  void append(View text) { MoveChars(extend(text.size()), text.data(), text.size()); }
  // Makes the text |n| characters longer and returns the first of them,
  // for the caller to write; the NUL after them is set.
  Char* extend(size_t n) {
    const size_t need = size_ + n;
    if (need > capacity_)
      Grow(need > 2 * size_t{capacity_} ? need : 2 * size_t{capacity_});
    Char* d = data();
    Char* at = d + size_;
    size_ = static_cast<uint32_t>(need);
    d[size_] = Char();
    return at;
  }
  // Makes the text |n| characters long and returns them for the caller to
  // write (their content is undefined until then); the NUL after them is
  // set.
  Char* resize_for_overwrite(size_t n) {
    clear();
    return extend(n);
  }
  void push_back(Char c) { append(View(&c, 1)); }
  void clear() {
    size_ = 0;
    data()[0] = Char();
  }

  const Char* data() const { return OnHeap() ? heap_ : local_; }
  Char* data() { return OnHeap() ? heap_ : local_; }
  const Char* c_str() const { return data(); }
  size_t size() const { return size_; }
  size_t length() const { return size_; }
  bool empty() const { return size_ == 0; }
  const Char* begin() const { return data(); }
  const Char* end() const { return data() + size_; }
  Char operator[](size_t i) const { return data()[i]; }
  // True while the text lies inside the record.
  bool in_place() const { return !OnHeap(); }

  View view() const { return View(data(), size_); }
  operator View() const { return view(); }  // NOLINT: reads as a text.
  std::basic_string<Char> str() const { return std::basic_string<Char>(view()); }

  friend bool operator==(const InlineText& a, View b) { return a.view() == b; }
  friend auto operator<=>(const InlineText& a, View b) { return a.view() <=> b; }

 private:
  bool OnHeap() const { return capacity_ > N; }
  static void MoveChars(Char* to, const Char* from, size_t n) {
    short_copy::MoveBytes(reinterpret_cast<char*>(to), reinterpret_cast<const char*>(from),
                          n * sizeof(Char));
  }
  void Release() {
    if (OnHeap())
      delete[] heap_;
    capacity_ = N;
  }
  // Moves the content to a heap buffer of |capacity| characters.
  void Grow(size_t capacity) {
    if (capacity > std::numeric_limits<uint32_t>::max() - 1)
      throw std::bad_alloc();
    Char* bigger = new Char[capacity + 1];
    std::memcpy(bigger, data(), (size_ + 1) * sizeof(Char));
    Release();
    heap_ = bigger;
    capacity_ = static_cast<uint32_t>(capacity);
  }
  // REQUIRES: this text holds no heap buffer.
  void Take(InlineText* other) {
    size_ = other->size_;
    if (other->OnHeap()) {
      heap_ = other->heap_;
      capacity_ = other->capacity_;
      other->capacity_ = N;
    } else {
      capacity_ = N;
      std::memcpy(local_, other->local_, (size_ + 1) * sizeof(Char));
    }
    other->size_ = 0;
    other->local_[0] = Char();
  }

  uint32_t size_ = 0;
  uint32_t capacity_ = N;  // Beyond N: the content is on the heap.
  union {
    Char local_[N + 1];
    Char* heap_;
  };
};

// The encoding of a TextList's texts.
enum class TextCode : uint8_t {
  kGbk,   // As the records' narrow texts.
  kUtf8,  // As the reply gave them, converted where shown.
};

// A list of narrow texts in one InlineText buffer: each text as its length
// (seven bits a byte, low first, the high bit on all but the last) and its
// bytes. Texts are read as string views, valid while the list is unchanged.
template <TextCode Code, size_t N>
class TextList {
 public:
  static constexpr TextCode kCode = Code;

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = const std::string_view*;
    using reference = std::string_view;

    const_iterator() = default;
    std::string_view operator*() const { return text_; }
    const std::string_view* operator->() const { return &text_; }
    const_iterator& operator++() {
      at_ = text_.data() + text_.size();
      Decode();
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++*this;
      return before;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) {
      return a.at_ == b.at_;
    }

   private:
    friend class TextList;
    const_iterator(const char* at, const char* end) : at_(at), end_(end) { Decode(); }
    void Decode() {
      if (at_ == end_) {
        text_ = std::string_view();
        return;
      }
      size_t length = 0;
      int shift = 0;
      const char* p = at_;
      for (;;) {
        const auto byte = static_cast<unsigned char>(*p++);
        length |= static_cast<size_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0)
          break;
        shift += 7;
      }
      text_ = std::string_view(p, length);
    }

    const char* at_ = nullptr;  // The length of the current text.
    const char* end_ = nullptr;
    std::string_view text_;
  };
  using iterator = const_iterator;
  using value_type = std::string_view;

  TextList() = default;
  TextList(std::initializer_list<std::string_view> texts) {
    for (std::string_view text : texts)
      push_back(text);
  }

  void push_back(std::string_view text) {
    size_t n = 1;
    for (size_t rest = text.size() >> 7; rest != 0; rest >>= 7)
      ++n;
    char* at = bytes_.extend(n + text.size());
    size_t rest = text.size();
    for (size_t i = 0; i + 1 < n; ++i, rest >>= 7)
      *at++ = static_cast<char>((rest & 0x7F) | 0x80);
    *at++ = static_cast<char>(rest);
    short_copy::MoveBytes(at, text.data(), text.size());
    ++count_;
  }
  void clear() {
    bytes_.clear();
    count_ = 0;
  }

  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const_iterator begin() const { return const_iterator(bytes_.begin(), bytes_.end()); }
  const_iterator end() const { return const_iterator(bytes_.end(), bytes_.end()); }
  // REQUIRES: !empty().
  std::string_view front() const { return *begin(); }
  // REQUIRES: i < size(). Steps over the texts before it.
  std::string_view operator[](size_t i) const {
    const_iterator it = begin();
    while (i-- > 0)
      ++it;
    return *it;
  }
  bool in_place() const { return bytes_.in_place(); }

  friend bool operator==(const TextList& a, const TextList& b) {
    return a.count_ == b.count_ && a.bytes_.view() == b.bytes_.view();
  }

 private:
  InlineText<char, N> bytes_;
  uint32_t count_ = 0;
};

}  // namespace data_wapi_signal

#endif  // APP_WEBAPI_RECORD_TEXTS_H_
