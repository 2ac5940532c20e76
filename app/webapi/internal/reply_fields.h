#ifndef APP_WEBAPI_INTERNAL_REPLY_FIELDS_H_
#define APP_WEBAPI_INTERNAL_REPLY_FIELDS_H_

// Typed reads of reply members for the family readers: each takes the
// member only when it is present, not null and of the type asked for, and
// gives the fallback otherwise, so a reply of another shape never throws.
// Narrow texts come out as GBK.
//
// Stateless; any thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "app/webapi/json_reply.h"
#include "app/webapi/record_texts.h"
#include "platform/sysapi/encoding.h"

namespace data_wapi::reply {

// A JSON integer that fits an int.
inline int Int(const JsonValue& object, const char* name, int fallback = 0) {
  const JsonValue* v = JsonMember(object, name);
  return v != nullptr && v->IsInt() ? v->GetInt() : fallback;
}

// A JSON integer that fits 64 bits.
inline int64_t Int64(const JsonValue& object, const char* name, int64_t fallback = 0) {
  const JsonValue* v = JsonMember(object, name);
  return v != nullptr && v->IsInt64() ? v->GetInt64() : fallback;
}

// A number of any kind, truncated toward zero into an int (0 beyond it).
inline int TruncatedInt(const JsonValue& object, const char* name, int fallback = 0) {
  const JsonValue* v = JsonMember(object, name);
  return v != nullptr && v->IsNumber() ? JsonTruncatedInt(*v) : fallback;
}

// A text value as GBK; |fallback| for a value that is no text. ASCII is
// the same in both.
inline std::string Gbk(const JsonValue* value, const std::string& fallback = "") {
  if (value == nullptr || !value->IsString())
    return fallback;
  const std::string_view utf8(value->GetString(), value->GetStringLength());
  return sysapi::IsAscii(utf8) ? std::string(utf8) : sysapi::Utf8ToGbk(utf8);
}
inline std::string Gbk(const JsonValue& value) {
  return Gbk(&value);
}
// A member's text as GBK.
inline std::string Gbk(const JsonValue& object,
                       const char* name,
                       const std::string& fallback = "") {
  return Gbk(JsonMember(object, name), fallback);
}

// A text value as wide text; empty for a value that is no text.
inline std::wstring Wide(const JsonValue* value) {
  if (value == nullptr || !value->IsString())
    return std::wstring();
  const std::string_view utf8(value->GetString(), value->GetStringLength());
  if (!sysapi::IsAscii(utf8))
    return sysapi::Utf8ToWide(utf8);
  return std::wstring(utf8.begin(), utf8.end());
}
inline std::wstring Wide(const JsonValue& value) {
  return Wide(&value);
}
// A member's text as wide text.
inline std::wstring WText(const JsonValue& object, const char* name) {
  return Wide(JsonMember(object, name));
}

// A text value as wide text into |*out|, an ASCII one that fits in place
// widened where it stays; empty for a value that is no text.
template <size_t N>
void WideInto(const JsonValue* value, data_wapi_signal::InlineText<wchar_t, N>* out) {
  if (value == nullptr || !value->IsString()) {
    out->clear();
    return;
  }
  const std::string_view utf8(value->GetString(), value->GetStringLength());
  if (utf8.size() <= N) {
    wchar_t* wide = out->resize_for_overwrite(utf8.size());
    unsigned char all = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
      const auto c = static_cast<unsigned char>(utf8[i]);
      all |= c;
      wide[i] = c;
    }
    if ((all & 0x80) == 0)
      return;
  }
  *out = Wide(value);
}

// The converted texts of one reply, each conversion made once: lists of
// entries repeat their names and kinds. A short ASCII text is the same in
// both forms and is copied as it stands, which costs less than finding it.
// The keys view the parsed document, so a cache lives no longer than the
// document it reads.
class TextCache {
 public:
  TextCache() = default;
  // Not copied: the last look-up points into its own table.
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  std::string Gbk(const JsonValue* value) { return std::string(GbkView(value)); }
  // The GBK text without a copy: a short ASCII text where it lies in the
  // document, another in the cache; valid while both live.
  std::string_view GbkView(const JsonValue* value) {
    if (value == nullptr || !value->IsString())
      return std::string_view();
    const std::string_view utf8(value->GetString(), value->GetStringLength());
    if (ShortAscii(utf8))
      return utf8;
    // The text of the last look-up first: an entry's texts come again at
    // the same place in the next entry.
    if (last_gbk_ != nullptr && SameBytes(last_gbk_->first, utf8))
      return last_gbk_->second;
    auto it = gbk_.find(utf8);
    if (it == gbk_.end())
      it = gbk_.emplace(utf8, reply::Gbk(value)).first;
    last_gbk_ = &*it;
    return it->second;
  }
  std::wstring Wide(const JsonValue* value) {
    if (value == nullptr || !value->IsString())
      return std::wstring();
    const std::string_view utf8(value->GetString(), value->GetStringLength());
    if (ShortAscii(utf8))
      return std::wstring(utf8.begin(), utf8.end());
    auto it = wide_.find(utf8);
    if (it == wide_.end())
      it = wide_.emplace(utf8, reply::Wide(value)).first;
    return it->second;
  }

 private:
  // Up to 15 bytes, all below 0x80: tested a word at a time (two words
  // that overlap when the text is shorter than both).
  static bool ShortAscii(std::string_view text) {
    const size_t n = text.size();
    if (n > 15)
      return false;
    const char* p = text.data();
    if (n >= 8) {
      uint64_t a = 0;
      uint64_t b = 0;
      std::memcpy(&a, p, 8);
      std::memcpy(&b, p + n - 8, 8);
      return ((a | b) & 0x8080808080808080ull) == 0;
    }
    if (n >= 4) {
      uint32_t a = 0;
      uint32_t b = 0;
      std::memcpy(&a, p, 4);
      std::memcpy(&b, p + n - 4, 4);
      return ((a | b) & 0x80808080u) == 0;
    }
    unsigned char all = 0;
    for (size_t i = 0; i < n; ++i)
      all |= static_cast<unsigned char>(p[i]);
    return (all & 0x80) == 0;
  }

  static bool SameBytes(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
  }

  std::unordered_map<std::string_view, std::string> gbk_;
  std::unordered_map<std::string_view, std::wstring> wide_;
  // The entry of the last GBK look-up (nodes stay where they are).
  const std::pair<const std::string_view, std::string>* last_gbk_ = nullptr;
};

// The typed reads of a value picked by PickMembers (null when missing).
inline int IntOf(const JsonValue* v, int fallback = 0) {
  return v != nullptr && v->IsInt() ? v->GetInt() : fallback;
}
inline double NumberOf(const JsonValue* v, double fallback = 0) {
  return v != nullptr && v->IsNumber() ? v->GetDouble() : fallback;
}

// Two member names alike, compared in line a word at a time (the last
// word overlapping the one before it, so no byte beyond either name is
// read): names are short, and most comparisons are of the name a reader
// expects next with itself.
inline bool SameName(std::string_view a, std::string_view b) {
  const size_t n = a.size();
  if (n != b.size())
    return false;
  const char* x = a.data();
  const char* y = b.data();
  if (n >= 8) {
    uint64_t p = 0;
    uint64_t q = 0;
    for (size_t i = 0; i + 8 < n; i += 8) {
      std::memcpy(&p, x + i, 8);
      std::memcpy(&q, y + i, 8);
      if (p != q)
        return false;
    }
    std::memcpy(&p, x + n - 8, 8);
    std::memcpy(&q, y + n - 8, 8);
    return p == q;
  }
  if (n >= 4) {
    uint32_t p = 0;
    uint32_t q = 0;
    std::memcpy(&p, x, 4);
    std::memcpy(&q, y, 4);
    if (p != q)
      return false;
    std::memcpy(&p, x + n - 4, 4);
    std::memcpy(&q, y + n - 4, 4);
    return p == q;
  }
  for (size_t i = 0; i < n; ++i) {
    if (x[i] != y[i])
      return false;
  }
  return true;
}

namespace pick_internal {

// The members from |m| to |end|, after the |next| names before them were
// taken in order: each of the others is looked up among the names.
template <size_t N>
void PickRest(JsonValue::ConstMemberIterator m,
              JsonValue::ConstMemberIterator end,
              size_t next,
              const std::array<std::string_view, N>& names,
              std::array<const JsonValue*, N>* out) {
  for (size_t i = next; i < N; ++i)
    (*out)[i] = nullptr;
  if (m == end)
    return;
  std::array<bool, N> seen{};
  for (size_t i = 0; i < next; ++i)
    seen[i] = true;
  for (; m != end; ++m) {
    const std::string_view key(m->name.GetString(), m->name.GetStringLength());
    size_t found = N;
    if (next < N && SameName(names[next], key)) {
      found = next;
    } else {
      for (size_t i = 0; i < N; ++i) {
        if (SameName(names[i], key)) {
          found = i;
          break;
        }
      }
    }
    if (found == N)
      continue;
    next = found + 1;
    if (seen[found])
      continue;
    seen[found] = true;
    if (!m->value.IsNull())
      (*out)[found] = &m->value;
  }
}

// Member |I| of |members| (|count| in all) when it is names[I]: its value
// (null for a null one) goes to slot I.
template <const auto& kNames, size_t I, class Out>
bool TakeInOrder(const JsonValue::Member* members, size_t count, Out* out) {
  constexpr std::string_view kName = kNames[I];
  if (I >= count)
    return false;
  const JsonValue::Member& m = members[I];
  if (!SameName(kName, std::string_view(m.name.GetString(), m.name.GetStringLength())))
    return false;
  (*out)[I] = m.value.IsNull() ? nullptr : &m.value;
  return true;
}

// How many members from the first are the names in order, their slots
// written. Flattened, so that each comparison is made in line with its
// name's bytes as constants.
template <const auto& kNames, class Out, size_t... I>
[[gnu::flatten]] size_t TakeAllInOrder(const JsonValue::Member* members,
                                       size_t count,
                                       Out* out,
                                       std::index_sequence<I...>) {
  size_t taken = 0;
  static_cast<void>(((TakeInOrder<kNames, I>(members, count, out) && (++taken, true)) && ...));
  return taken;
}

}  // namespace pick_internal

// One pass over the members of |object| for the |N| names a reader takes:
// (*out)[i] is the value of names[i], null when it is missing or null; a
// name given twice keeps its first value, as a look-up by name finds it.
// Replies list their members in a steady order, so the name after the last
// one found is tried first.
template <size_t N>
void PickMembers(const JsonValue& object,
                 const std::array<std::string_view, N>& names,
                 std::array<const JsonValue*, N>* out) {
  if (!object.IsObject()) {
    out->fill(nullptr);
    return;
  }
  auto m = object.MemberBegin();
  const auto end = object.MemberEnd();
  // Most objects hold the names in the order given: those are taken by
  // position, up to the first member that is not the next name, and the
  // slots are written as they are reached.
  size_t next = 0;
  for (; next < N && m != end; ++next, ++m) {
    if (!SameName(names[next], std::string_view(m->name.GetString(), m->name.GetStringLength())))
      break;
    (*out)[next] = m->value.IsNull() ? nullptr : &m->value;
  }
  if (next == N && m == end)
    return;
  pick_internal::PickRest(m, end, next, names, out);
}

// The same for names fixed when the program is built (|kNames|, a
// constexpr std::array of std::string_view): the members in the order
// given are compared with the names' bytes as constants, one step per
// name, without a loop.
template <const auto& kNames, size_t N = std::tuple_size_v<std::remove_cvref_t<decltype(kNames)>>>
void PickMembers(const JsonValue& object, std::array<const JsonValue*, N>* out) {
  if (!object.IsObject()) {
    out->fill(nullptr);
    return;
  }
  const size_t count = object.MemberCount();
  const JsonValue::Member* members = count == 0 ? nullptr : &*object.MemberBegin();
  const size_t next =
      pick_internal::TakeAllInOrder<kNames>(members, count, out, std::make_index_sequence<N>());
  if (next == N && count == N)
    return;
  pick_internal::PickRest(object.MemberBegin() + static_cast<std::ptrdiff_t>(next),
                          object.MemberEnd(), next, kNames, out);
}

// True only for JSON true.
inline bool True(const JsonValue& object, const char* name) {
  const JsonValue* v = JsonMember(object, name);
  return v != nullptr && v->IsBool() && v->GetBool();
}

// The member when it is an array, or an object.
inline const JsonValue* Array(const JsonValue& object, const char* name) {
  const JsonValue* v = JsonMember(object, name);
  return v != nullptr && v->IsArray() ? v : nullptr;
}
inline const JsonValue* Object(const JsonValue& object, const char* name) {
  const JsonValue* v = JsonMember(object, name);
  return v != nullptr && v->IsObject() ? v : nullptr;
}

// The paging members of a paged list's "data" (total, pages, page number
// and size, the neighbours and the four edge flags) into |page|, a
// data_wapi_signal::ListPageInfo.
template <class Page>
void ReadListPage(const JsonValue& data, Page* page) {
  page->total = Int(data, "total");
  page->pages = Int(data, "pages");
  page->pageNum = Int(data, "pageNum");
  page->pageSize = Int(data, "pageSize");
  page->size = Int(data, "size");
  page->prePage = Int(data, "prePage");
  page->nextPage = Int(data, "nextPage");
  page->isFirstPage = True(data, "isFirstPage");
  page->isLastPage = True(data, "isLastPage");
  page->hasPreviousPage = True(data, "hasPreviousPage");
  page->hasNextPage = True(data, "hasNextPage");
}

// True when |object| holds |name| (null or not).
inline bool Has(const JsonValue& object, const char* name) {
  return object.IsObject() && object.FindMember(name) != object.MemberEnd();
}

}  // namespace data_wapi::reply

#endif  // APP_WEBAPI_INTERNAL_REPLY_FIELDS_H_
