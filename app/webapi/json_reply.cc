#include "app/webapi/json_reply.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include <rapidjson/reader.h>

#include "base/log.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace data_wapi {
namespace {

// Hands the reader's events to the document and refuses an object or array
// that would open deeper than kReplyMaxDepth; the reader then stops with a
// termination error at that place.
class DepthLimitedHandler {
 public:
  explicit DepthLimitedHandler(JsonDocument& doc) : doc_(doc) {}

  bool Null() { return doc_.Null(); }
  bool Bool(bool b) { return doc_.Bool(b); }
  bool Int(int i) { return doc_.Int(i); }
  bool Uint(unsigned u) { return doc_.Uint(u); }
  bool Int64(int64_t i) { return doc_.Int64(i); }
  bool Uint64(uint64_t u) { return doc_.Uint64(u); }
  // A number beyond the range of a double would reach the readers as an
  // infinity: the reply is refused as RapidJSON refuses a too-big number.
  bool Double(double d) {
    if (!std::isfinite(d)) {
      too_big_ = true;
      return false;
    }
    return doc_.Double(d);
  }
  bool RawNumber(const char* str, rapidjson::SizeType length, bool copy) {
    return doc_.RawNumber(str, length, copy);
  }
  bool String(const char* str, rapidjson::SizeType length, bool copy) {
    return doc_.String(str, length, copy);
  }
  bool Key(const char* str, rapidjson::SizeType length, bool copy) {
    return doc_.Key(str, length, copy);
  }
  bool StartObject() { return Open() && doc_.StartObject(); }
  bool EndObject(rapidjson::SizeType members) {
    --depth_;
    return doc_.EndObject(members);
  }
  bool StartArray() { return Open() && doc_.StartArray(); }
  bool EndArray(rapidjson::SizeType elements) {
    --depth_;
    return doc_.EndArray(elements);
  }

  bool too_deep() const { return too_deep_; }
  bool too_big() const { return too_big_; }

 private:
  bool Open() {
    if (depth_ >= kReplyMaxDepth) {
      too_deep_ = true;
      return false;
    }
    ++depth_;
    return true;
  }

  JsonDocument& doc_;
  int depth_ = 0;
  bool too_deep_ = false;
  bool too_big_ = false;
};

// The copy of a reply the parse reads in place, owned by the document's
// allocator. It ends at a NUL, as the reply's bytes do for the readers (a
// NUL inside them ends the value as the end of the bytes does), followed by
// NULs to 16 in all, so that no 16-byte scan starting at or before the
// first NUL looks past the copy.
constexpr size_t kScanPadding = 16;

void RefillCopy(std::string_view text, char* copy) {
  if (!text.empty())
    std::memcpy(copy, text.data(), text.size());
  std::memset(copy + text.size(), 0, kScanPadding);
}

char* ReplyCopy(std::string_view text, JsonDocument* doc) {
  char* copy = static_cast<char*>(doc->GetAllocator().Malloc(text.size() + kScanPadding));
  RefillCopy(text, copy);
  return copy;
}

// The reader of the replies that make up nearly all traffic: one pass over
// the padded copy, texts decoded in place, the document built through the
// same calls RapidJSON's reader makes, so that the values are those its
// reader gives. It takes only what it reads exactly as RapidJSON's reader
// with its default flags does, and gives up (false) on everything else:
// any error, a "\u" escape, an exponent, an integer of more than 18
// digits, a decimal of more than 22 decimals or whose digits pass 2^53 - 1,
// a nesting beyond kReplyMaxDepth. ParseWapiReply then lets RapidJSON's
// reader decide on a fresh copy, with its own error and offset.
class PaddedReplyReader {
 public:
  PaddedReplyReader(char* text, JsonDocument& doc) : p_(text), doc_(doc) {}

  bool Read() {
    struct Level {
      bool object;
      rapidjson::SizeType count;
    };
    Level levels[kReplyMaxDepth];
    int depth = 0;
    SkipSpace();
    // Each turn reads one value at p_, then what follows it: the levels it
    // closes, and the next member's name or the next element.
    while (true) {
      switch (*p_) {
        case '{':
          if (depth == kReplyMaxDepth)
            return false;
          doc_.StartObject();
          ++p_;
          SkipSpace();
          if (*p_ == '}') {
            ++p_;
            doc_.EndObject(0);
            break;
          }
          levels[depth++] = {true, 0};
          if (!ReadKey())
            return false;
          continue;
        case '[':
          if (depth == kReplyMaxDepth)
            return false;
          doc_.StartArray();
          ++p_;
          SkipSpace();
          if (*p_ == ']') {
            ++p_;
            doc_.EndArray(0);
            break;
          }
          levels[depth++] = {false, 0};
          continue;
        case '"': {
          char* text = nullptr;
          rapidjson::SizeType length = 0;
          if (!ReadText(&text, &length))
            return false;
          doc_.String(text, length, false);
          break;
        }
        case 't':
          if (!Literal("true", 4))
            return false;
          doc_.Bool(true);
          break;
        case 'f':
          if (!Literal("false", 5))
            return false;
          doc_.Bool(false);
          break;
        case 'n':
          if (!Literal("null", 4))
            return false;
          doc_.Null();
          break;
        default:
          if (!ReadNumber())
            return false;
          break;
      }
      // After a value: the ends of the levels it closes, then the next.
      while (true) {
        SkipSpace();
        if (depth == 0)
          return *p_ == '\0';
        Level& level = levels[depth - 1];
        ++level.count;
        if (*p_ == ',') {
          ++p_;
          SkipSpace();
          if (level.object && !ReadKey())
            return false;
          break;
        }
        if (*p_ != (level.object ? '}' : ']'))
          return false;
        ++p_;
        if (level.object)
          doc_.EndObject(level.count);
        else
          doc_.EndArray(level.count);
        --depth;
      }
    }
  }

 private:
  void SkipSpace() {
    while (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')
      ++p_;
  }

  bool Literal(const char* word, int length) {
    // A NUL of the copy ends the comparison before its end.
    for (int i = 0; i < length; ++i) {
      if (p_[i] != word[i])
        return false;
    }
    p_ += length;
    return true;
  }

  // A member's name at p_, then its ":".
  bool ReadKey() {
    if (*p_ != '"')
      return false;
    char* text = nullptr;
    rapidjson::SizeType length = 0;
    if (!ReadText(&text, &length))
      return false;
    doc_.Key(text, length, false);
    SkipSpace();
    if (*p_ != ':')
      return false;
    ++p_;
    SkipSpace();
    return true;
  }

  // A text at p_ (its opening quote), decoded in place and ended by a NUL
  // at its new end.
  bool ReadText(char** text, rapidjson::SizeType* length) {
    char* const begin = ++p_;
    char* src = begin;
    char* dst = begin;
    while (true) {
#if defined(__SSE2__)
      // 16 bytes at a time: a load starting at or before the copy's first
      // NUL ends within its padding.
      const __m128i quote = _mm_set1_epi8('"');
      const __m128i backslash = _mm_set1_epi8('\\');
      const __m128i control = _mm_set1_epi8(0x1f);
      while (true) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        const __m128i special =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(s, quote), _mm_cmpeq_epi8(s, backslash)),
                         _mm_cmpeq_epi8(_mm_max_epu8(s, control), control));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(special));
        if (mask != 0) {
          const unsigned plain = static_cast<unsigned>(__builtin_ctz(mask));
          if (dst != src)
            std::memmove(dst, src, plain);
          src += plain;
          dst += plain;
          break;
        }
        if (dst != src)
          _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), s);
        src += 16;
        dst += 16;
      }
#else
      while (*src != '"' && *src != '\\' && static_cast<unsigned char>(*src) >= 0x20)
        *dst++ = *src++;
#endif
      if (*src == '"')
        break;
      if (*src != '\\')
        return false;  // A control character or the end of the copy.
      char decoded;
      switch (src[1]) {
        case '"':
          decoded = '"';
          break;
        case '\\':
          decoded = '\\';
          break;
        case '/':
          decoded = '/';
          break;
        case 'b':
          decoded = '\b';
          break;
        case 'f':
          decoded = '\f';
          break;
        case 'n':
          decoded = '\n';
          break;
        case 'r':
          decoded = '\r';
          break;
        case 't':
          decoded = '\t';
          break;
        default:
          return false;  // "\u" and faults: RapidJSON's reader decides.
      }
      *dst++ = decoded;
      src += 2;
    }
    const size_t bytes = static_cast<size_t>(dst - begin);
    if (bytes > 0xFFFFFFFFu)
      return false;
    *dst = '\0';
    p_ = src + 1;
    *text = begin;
    *length = static_cast<rapidjson::SizeType>(bytes);
    return true;
  }

  static bool Digit(char c) {
    return c >= '0' && c <= '9';
  }

  // A number at p_. An integer goes to the document as RapidJSON's reader
  // gives it (its kinds follow from its value alone); a decimal is its
  // digits as an exact integer divided by the exact power of ten, the one
  // operation RapidJSON's default number reading makes for it.
  bool ReadNumber() {
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr uint64_t kExactInDouble = (uint64_t{1} << 53) - 1;
    const bool minus = *p_ == '-';
    if (minus)
      ++p_;
    uint64_t digits = 0;
    if (*p_ == '0') {
      ++p_;
    } else if (*p_ >= '1' && *p_ <= '9') {
      int count = 0;
      while (Digit(*p_)) {
        if (++count > 18)
          return false;
        digits = digits * 10 + static_cast<uint64_t>(*p_++ - '0');
      }
    } else {
      return false;
    }
    if (*p_ == 'e' || *p_ == 'E')
      return false;
    if (*p_ != '.') {
      if (minus)
        doc_.Int64(-static_cast<int64_t>(digits));
      else
        doc_.Uint64(digits);
      return true;
    }
    ++p_;
    if (!Digit(*p_) || digits > kExactInDouble)
      return false;
    int decimals = 0;
    while (Digit(*p_)) {
      digits = digits * 10 + static_cast<uint64_t>(*p_++ - '0');
      if (digits > kExactInDouble || ++decimals > 22)
        return false;
    }
    if (*p_ == 'e' || *p_ == 'E')
      return false;
    const double value = static_cast<double>(digits) / kPow10[decimals];
    doc_.Double(minus ? -value : value);
    return true;
  }

  char* p_;
  JsonDocument& doc_;
};

// RapidJSON's iterative reader over the copy, in place, with the nesting
// limit and the refusal of numbers beyond a double's range.
ReplyParse ParseCopyByReader(char* copy, JsonDocument* doc) {
  ReplyParse result;
  rapidjson::InsituStringStream bytes(copy);
  rapidjson::Reader reader;
  bool too_deep = false;
  bool too_big = false;
  auto generate = [&](JsonDocument& target) {
    DepthLimitedHandler handler(target);
    reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseInsituFlag>(bytes, handler);
    too_deep = handler.too_deep();
    too_big = handler.too_big();
    return !reader.HasParseError();
  };
  doc->SetNull();
  doc->Populate(generate);
  if (!reader.HasParseError()) {
    result.ok = true;
    return result;
  }
  doc->SetNull();
  result.offset = reader.GetErrorOffset();
  if (too_deep) {
    result.code = kReplyTooDeep;
    result.reason = "nested deeper than " + std::to_string(kReplyMaxDepth) + " at " +
                    std::to_string(result.offset);
  } else if (too_big) {
    result.code = static_cast<int>(rapidjson::kParseErrorNumberTooBig);
    result.reason = std::string(rapidjson::GetParseError_En(rapidjson::kParseErrorNumberTooBig)) +
                    " at " + std::to_string(result.offset);
  } else {
    result.code = static_cast<int>(reader.GetParseErrorCode());
    result.reason = std::string(rapidjson::GetParseError_En(reader.GetParseErrorCode())) + " at " +
                    std::to_string(result.offset);
  }
  return result;
}

std::wstring ReplyBySize(size_t bytes, const std::string& reason) {
  std::wstring text = L"[reply: " + std::to_wstring(bytes) + L" bytes";
  if (!reason.empty())
    text += L", " + std::wstring(reason.begin(), reason.end());
  return text + L"]";
}

}  // namespace

void ThrowJsonAccessError(const char* what) {
  throw JsonAccessError(what);
}

ReplyParse ParseWapiReply(std::string_view text, JsonDocument* doc) {
  doc->SetNull();
  char* copy = ReplyCopy(text, doc);
  auto read = [copy](JsonDocument& target) { return PaddedReplyReader(copy, target).Read(); };
  doc->Populate(read);
  if (!doc->IsNull()) {
    ReplyParse result;
    result.ok = true;
    return result;
  }
  // Not taken (or a null root): RapidJSON's reader decides, on the bytes
  // as they came.
  RefillCopy(text, copy);
  return ParseCopyByReader(copy, doc);
}

ReplyParse ParseWapiReplyByReader(std::string_view text, JsonDocument* doc) {
  doc->SetNull();
  return ParseCopyByReader(ReplyCopy(text, doc), doc);
}

ReplyParse ParseWapiReplyOrLog(const char* task,
                               std::string_view text,
                               JsonDocument* doc,
                               bool with_code) {
  ReplyParse result = ParseWapiReply(text, doc);
  if (result)
    return result;
  if (with_code) {
    fw::log::LogError(L"%S | response error, parseErrorCode:%d, reason:%s", task, result.code,
                      ReplyBySize(text.size(), result.reason).c_str());
  } else {
    fw::log::LogError(L"%S | response error,reason:%s", task,
                      ReplyBySize(text.size(), result.reason).c_str());
  }
  return result;
}

}  // namespace data_wapi
