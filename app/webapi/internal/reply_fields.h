#ifndef APP_WEBAPI_INTERNAL_REPLY_FIELDS_H_
#define APP_WEBAPI_INTERNAL_REPLY_FIELDS_H_

// Typed reads of reply members for the family readers: each takes the
// member only when it is present, not null and of the type asked for, and
// gives the fallback otherwise, so a reply of another shape never throws.
// Narrow texts come out as GBK.
//
// Stateless; any thread.

#include <cstdint>
#include <string>

#include "app/webapi/json_reply.h"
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

// A text as GBK.
inline std::string Gbk(const JsonValue& object,
                       const char* name,
                       const std::string& fallback = "") {
  const JsonValue* v = JsonMember(object, name);
  if (v == nullptr || !v->IsString())
    return fallback;
  return sysapi::Utf8ToGbk(std::string_view(v->GetString(), v->GetStringLength()));
}

inline std::string Gbk(const JsonValue& value) {
  return value.IsString()
             ? sysapi::Utf8ToGbk(std::string_view(value.GetString(), value.GetStringLength()))
             : std::string();
}

inline std::wstring Wide(const JsonValue& value) {
  return value.IsString()
             ? sysapi::Utf8ToWide(std::string_view(value.GetString(), value.GetStringLength()))
             : std::wstring();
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

// True when |object| holds |name| (null or not).
inline bool Has(const JsonValue& object, const char* name) {
  return object.IsObject() && object.FindMember(name) != object.MemberEnd();
}

}  // namespace data_wapi::reply

#endif  // APP_WEBAPI_INTERNAL_REPLY_FIELDS_H_
