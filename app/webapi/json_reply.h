#ifndef APP_WEBAPI_JSON_REPLY_H_
#define APP_WEBAPI_JSON_REPLY_H_

// RapidJSON for web-API replies, parsed as UTF-8. Every file of the program
// that reads a reply includes RapidJSON through this header: a value used
// as a type it does not hold (GetInt on a text, a missing member through
// operator[]) throws data_wapi::JsonAccessError instead of aborting, so a
// task's catch ends it cleanly with flag 0.
//
// Stateless; any thread.

#ifdef RAPIDJSON_ASSERT
#error "include RapidJSON only through app/webapi/json_reply.h"
#endif

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace data_wapi {

class JsonAccessError : public std::logic_error {
 public:
  explicit JsonAccessError(const char* what) : std::logic_error(what) {}
};

[[noreturn]] void ThrowJsonAccessError(const char* what);

}  // namespace data_wapi

#define RAPIDJSON_ASSERT(x) ((x) ? static_cast<void>(0) : ::data_wapi::ThrowJsonAccessError(#x))
#define RAPIDJSON_HAS_STDSTRING 1
// RapidJSON's own 16-byte scans stay off: they let the control characters
// 0x1A to 0x1F through inside texts, depending on where a text lies in
// memory, where the byte-wise scan refuses every control character.

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

namespace data_wapi {

using JsonDocument = rapidjson::Document;
using JsonValue = rapidjson::Value;

// --- The one parse of every web-API reply ---------------------------------------
//
// Every reply a task reads (and the JSON inside the downloaded data files) is
// parsed by ParseWapiReply and by nothing else: iteratively, so that no input
// can use up a thread's stack, with objects and arrays nested at most
// kReplyMaxDepth deep (a deeper value is refused before it is built, so the
// document's own recursive clean-up stays shallow), as UTF-8 with RapidJSON's
// default flags otherwise, and nothing but white space after the root value.
// The document's texts are decoded in place in a copy of the reply that the
// document's allocator owns: they live as long as the document.

// How deep objects and arrays of a reply may nest: the root object is 1.
inline constexpr int kReplyMaxDepth = 64;

// RapidJSON's error codes, and one of ours for a value nested too deep.
inline constexpr int kReplyTooDeep = 1000;

struct ReplyParse {
  bool ok = false;
  int code = 0;       // 0, a rapidjson::ParseErrorCode or kReplyTooDeep.
  size_t offset = 0;  // Where the parse stopped.
  // "Invalid value. at 12", "nested deeper than 64 at 130"; empty when ok.
  std::string reason;
  explicit operator bool() const { return ok; }
};

// Parses |text| into |*doc|. On failure |*doc| holds null and the result
// says why and where; nothing is logged (ParseWapiReplyOrLog logs).
ReplyParse ParseWapiReply(std::string_view text, JsonDocument* doc);

// The same parse by RapidJSON's reader alone, which ParseWapiReply hands
// every reply its own one-pass reader does not take (a fault, a "\u"
// escape, an exponent, a long number): both give the same result and the
// same document for every input, which the tests and the reply fuzzer
// check against each other.
ReplyParse ParseWapiReplyByReader(std::string_view text, JsonDocument* doc);

// ParseWapiReply, and on failure the error line "<task> | response
// error,reason:[reply: N bytes, <reason>]" (the reply shown by its size
// only). |with_code| gives the form of the data files' JSON, "<task> |
// response error, parseErrorCode:%d, reason:...".
ReplyParse ParseWapiReplyOrLog(const char* task,
                               std::string_view text,
                               JsonDocument* doc,
                               bool with_code = false);

// |object|[|name|] when |object| is an object holding a non-null |name|;
// null otherwise.
const JsonValue* JsonMember(const JsonValue& object, const char* name);

// A member's text (UTF-8) when it is a string; |fallback| when it is
// missing, null or of another type.
std::string JsonText(const JsonValue& object, const char* name, const std::string& fallback = "");
std::wstring JsonWText(const JsonValue& object,
                       const char* name,
                       const std::wstring& fallback = L"");

// A member's number when it is one; |fallback| when it is missing, null or
// of another type.
double JsonNumber(const JsonValue& object, const char* name, double fallback = 0);
// |value| truncated toward zero into an int; 0 when it is no number or lies
// beyond the int range.
int JsonTruncatedInt(const JsonValue& value);

}  // namespace data_wapi

#endif  // APP_WEBAPI_JSON_REPLY_H_
