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

#include <stdexcept>
#include <string>

namespace data_wapi {

class JsonAccessError : public std::logic_error {
 public:
  explicit JsonAccessError(const char* what) : std::logic_error(what) {}
};

[[noreturn]] void ThrowJsonAccessError(const char* what);

}  // namespace data_wapi

#define RAPIDJSON_ASSERT(x) ((x) ? static_cast<void>(0) : ::data_wapi::ThrowJsonAccessError(#x))
#define RAPIDJSON_HAS_STDSTRING 1

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

namespace data_wapi {

using JsonDocument = rapidjson::Document;
using JsonValue = rapidjson::Value;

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
