#ifndef APP_WEBAPI_RESPONSE_FRAME_H_
#define APP_WEBAPI_RESPONSE_FRAME_H_

// The frame every JSON operation's task runs on a pool thread:
//
//   1. the HTTP exchange of the request (GET, or POST with its body) through
//      AUtil::Net on the given manager; no 200: the failure line, flag 0;
//   2. the reply parsed as UTF-8 JSON (nothing may follow the root value);
//      a parse error: the parse line, flag 0;
//   3. the envelope: an object with a non-null "status", else flag 0 and
//      no line;
//   4. the status, read by the row's variant: INTEGER takes only a JSON
//      integer (1.0 or "1" count as another value); TEXT also reads a text
//      by the text-to-integer rule (a text without a leading number is 0);
//   5. status 1: the operation's reader fills the record and flag 1
//      follows when it accepts "data"; under the *_EARLY and *_ENVELOPE
//      variants flag 1 follows from status 1 alone (a missing or mistyped
//      "data" leaves the record's defaults);
//   6. status 200001 on a row with the token check: the token-expiry notice
//      and no result; any other status: flag 0.
//
// An exception while the reply is read (a reader's, or a JSON value used
// as the wrong type) gives flag 0 and an error line; the caller hands over
// the record with its defaults only, never a half-filled one. Only status 1
// ever gives flag 1.
//
// Failure lines never show a body, a reply, a token or a cipher text: the
// URL passes qnet::RedactUrl, bodies and replies appear by their length
// (LogRedactor).
//
// Stateless; any pool thread.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "app/webapi/data_wapi_records.h"
#include "app/webapi/json_reply.h"
#include "app/webapi/operation_table.h"

namespace Json {
class Value;
}
namespace qnet {
class IHttpManager;
}

namespace data_wapi {

// What the frame needs of an operation's row.
struct FrameSpec {
  const char* task;  // "DataWapi::DoGetStockRadar": the head of its log lines.
  HttpMethod method;
  FrameVariant variant;
  bool token_check;
};

enum class FrameOutcome {
  kSuccess,        // Flag 1.
  kHttpFailure,    // No 200 (or no connection).
  kParseError,     // Not JSON, or more than one root value.
  kNoEnvelope,     // Not an object, no "status" or a null one.
  kStatusFailure,  // A status other than 1 (and 200001 under the check).
  kNoPayload,      // Status 1, but the reader refused "data".
  kTokenExpired,   // Status 200001 under the token check: no result.
  kException,      // The reader or a JSON access threw.
};

struct FrameResult {
  int flag = 0;
  FrameOutcome outcome = FrameOutcome::kHttpFailure;
  int http_status = 0;
  int status = 0;    // The status as read (0 when none).
  int attempts = 0;  // HTTP exchanges made.
};

// How often step 1 is tried. After an exchange without 200 the frame waits
// |pause| through |wait| and tries again, up to |attempts| exchanges in all
// (no wait after the last); only the final failure logs its line. |wait|
// returns false when the client is stopping: then no further exchange is
// made and the failure stands. Without |wait| the frame tries once.
struct FrameRetry {
  int attempts = 1;
  std::chrono::milliseconds pause{0};
  std::function<bool(std::chrono::milliseconds)> wait;
};

// Fills the record from the parsed root object; false when "data" is
// missing or not of the shape the operation needs. May throw.
using PayloadReader = std::function<bool(const JsonValue& root)>;

// Runs steps 1 to 6 for |request| on |http|. |read_failure|, when given,
// reads the root of a reply whose status is neither 1 nor the token expiry
// under the check (the login family keeps "status" and "message" of a
// refusal); its result does not change the flag. |retry| repeats step 1
// after a failed exchange.
FrameResult RunResponseFrame(qnet::IHttpManager* http,
                             const FrameSpec& spec,
                             const HttpRequestInfo& request,
                             const PayloadReader& read,
                             const PayloadReader& read_failure = nullptr,
                             const FrameRetry& retry = {});

// The status of |root|["status"] by |variant|; false when it is missing,
// null or (integer variants) not a JSON integer, (text variants) neither an
// integer nor a text.
bool ReadStatus(const JsonValue& root, FrameVariant variant, int* status);

// The texts that failure lines may show.
class LogRedactor {
 public:
  // The URL with its secrets masked (qnet::RedactUrl).
  static std::wstring Url(const std::wstring& url);
  // A body or reply by its size only: "[body: 42 bytes]".
  static std::wstring Body(const std::wstring& body);
  static std::wstring Reply(size_t bytes, const std::string& parse_error = "");
};

// The wide text of a reply's "status" text or number, 64-bit, by the
// text-to-integer rule: leading white space, an optional sign, decimal
// digits; 0 when no digit starts it or it is out of range.
int64_t WStringToInt64(const std::wstring& text);

// A JSON request body: |root| written compactly by jsoncpp with its UTF-8
// texts as they are (no "\u" escapes), then one line feed; as wide text for
// HttpRequestInfo::body (the HTTP layer sends it as UTF-8).
std::wstring WriteJsonBody(const Json::Value& root);

}  // namespace data_wapi

#endif  // APP_WEBAPI_RESPONSE_FRAME_H_
