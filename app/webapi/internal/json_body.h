#ifndef APP_WEBAPI_INTERNAL_JSON_BODY_H_
#define APP_WEBAPI_INTERNAL_JSON_BODY_H_

// A flat JSON request body written directly, byte for byte as
// WriteJsonBody writes the same object through jsoncpp: the members in the
// order of their names' bytes (a name that is the start of another first),
// a name set twice keeping its last value, no blanks, UTF-8 texts as they
// are with '"', '\\' and the control characters escaped as jsoncpp escapes
// them, then one line feed. The builders' bodies are small objects of
// integers, booleans and texts; making a jsoncpp tree and its stream writer
// for each costs several times the rest of a request.
//
// Member names are literals (the writer keeps views of them). One writer
// per body; any thread.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/sysapi/encoding.h"

namespace data_wapi {

class JsonBodyWriter {
 public:
  // The most members a body holds.
  static constexpr size_t kMaxMembers = 16;

  JsonBodyWriter() { values_.reserve(128); }

  JsonBodyWriter& Int(std::string_view name, int64_t value) {
    char digits[24];
    char* end = digits + sizeof(digits);
    char* p = end;
    uint64_t magnitude =
        value < 0 ? ~static_cast<uint64_t>(value) + 1 : static_cast<uint64_t>(value);
    do {
      *--p = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
      *--p = '-';
    const size_t at = Begin(name);
    values_.append(p, static_cast<size_t>(end - p));
    End(at);
    return *this;
  }

  JsonBodyWriter& Bool(std::string_view name, bool value) {
    const size_t at = Begin(name);
    values_ += value ? "true" : "false";
    End(at);
    return *this;
  }

  // |utf8| as a JSON text.
  JsonBodyWriter& Text(std::string_view name, std::string_view utf8) {
    const size_t at = Begin(name);
    values_ += '"';
    size_t run = 0;  // Start of the bytes not yet copied.
    for (size_t i = 0; i < utf8.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(utf8[i]);
      if (c >= 0x20 && c != '"' && c != '\\')
        continue;
      values_.append(utf8.data() + run, i - run);
      run = i + 1;
      switch (c) {
        case '"':
          values_ += "\\\"";
          break;
        case '\\':
          values_ += "\\\\";
          break;
        case '\b':
          values_ += "\\b";
          break;
        case '\f':
          values_ += "\\f";
          break;
        case '\n':
          values_ += "\\n";
          break;
        case '\r':
          values_ += "\\r";
          break;
        case '\t':
          values_ += "\\t";
          break;
        default: {
          static constexpr char kHex[] = "0123456789abcdef";
          const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
          values_.append(escape, sizeof(escape));
          break;
        }
      }
    }
    values_.append(utf8.data() + run, utf8.size() - run);
    values_ += '"';
    End(at);
    return *this;
  }
  // |wide| as UTF-8 JSON text.
  JsonBodyWriter& WideText(std::string_view name, std::wstring_view wide) {
    if (IsAsciiWide(wide)) {
      std::array<char, 64> small;
      if (wide.size() <= small.size()) {
        std::copy(wide.begin(), wide.end(), small.begin());
        return Text(name, std::string_view(small.data(), wide.size()));
      }
    }
    return Text(name, sysapi::WideToUtf8(wide));
  }
  // |gbk| (GBK) as UTF-8 JSON text.
  JsonBodyWriter& GbkText(std::string_view name, std::string_view gbk) {
    if (sysapi::IsAscii(gbk))
      return Text(name, gbk);
    return Text(name, sysapi::GbkToUtf8(gbk));
  }

  // The body as UTF-8, "\n" ended.
  std::string Utf8() const {
    std::array<const Member*, kMaxMembers> order;
    for (size_t i = 0; i < count_; ++i)
      order[i] = &members_[i];
    std::sort(order.begin(), order.begin() + count_,
              [](const Member* a, const Member* b) { return a->name < b->name; });
    std::string out;
    size_t size = 3;
    for (size_t i = 0; i < count_; ++i)
      size += order[i]->name.size() + order[i]->size + 4;
    out.reserve(size);
    out += '{';
    for (size_t i = 0; i < count_; ++i) {
      if (i > 0)
        out += ',';
      out += '"';
      out += order[i]->name;  // Names are plain identifiers: nothing to escape.
      out += "\":";
      out.append(values_, order[i]->at, order[i]->size);
    }
    out += "}\n";
    return out;
  }
  // The body as wide text, for HttpRequestInfo::body (the HTTP layer sends
  // it as UTF-8).
  std::wstring Wide() const {
    const std::string utf8 = Utf8();
    if (sysapi::IsAscii(utf8))
      return std::wstring(utf8.begin(), utf8.end());
    return sysapi::Utf8ToWide(utf8);
  }

 private:
  struct Member {
    std::string_view name;
    size_t at = 0;  // The value's bytes in values_.
    size_t size = 0;
  };

  static bool IsAsciiWide(std::wstring_view wide) {
    for (wchar_t c : wide) {
      if (static_cast<uint32_t>(c) >= 0x80)
        return false;
    }
    return true;
  }

  // The member |name| (an earlier value of it dropped); its value follows
  // in values_ from the returned offset.
  size_t Begin(std::string_view name) {
    for (size_t i = 0; i < count_; ++i) {
      if (members_[i].name == name) {
        // The last value of a name wins, as in a jsoncpp object.
        members_[i] = members_[count_ - 1];
        --count_;
        break;
      }
    }
    pending_ = name;
    return values_.size();
  }
  void End(size_t at) {
    if (count_ == kMaxMembers)
      std::abort();  // A builder's body never holds this many members.
    members_[count_++] = Member{pending_, at, values_.size() - at};
  }

  std::array<Member, kMaxMembers> members_;
  size_t count_ = 0;
  std::string_view pending_;
  std::string values_;
};

}  // namespace data_wapi

#endif  // APP_WEBAPI_INTERNAL_JSON_BODY_H_
