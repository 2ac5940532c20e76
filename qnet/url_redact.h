// Masks the secrets a URL may carry before it reaches a log line: the values
// of sensitive query parameters (tokens, signatures, keys, passwords, user
// ids and the like) and any user-info part ("user:password@host").
// Every log line of the HTTP stack and of the HTTP convenience calls that
// shows a URL passes it through RedactUrl. Any thread; no state.
#ifndef QNET_URL_REDACT_H_
#define QNET_URL_REDACT_H_

#include <string>
#include <string_view>

namespace qnet {

// The text that replaces a masked value.
inline constexpr char kRedactedValue[] = "***";

// True when a query parameter named |key| holds a secret. Names are compared
// without regard to case; names ending in "key", names containing "token", "sign", "passw",
// "secret" or "session" count, and so do the exact names key, apikey,
// app_key, appkey, pwd, pass, uid, userid, user_id, auth, ticket, sid,
// cookie, smscode, vcode, verifycode, captcha and credential. Stock codes
// ("code=600000") are not secrets and stay readable.
bool IsSensitiveQueryKey(std::string_view key);

// |url| with the value of every sensitive query parameter (in the query and
// in a fragment that looks like a query) replaced by kRedactedValue and a
// user-info part replaced by kRedactedValue. Everything else, including the
// parameter order and separators, stays as it was.
std::string RedactUrl(std::string_view url);
std::wstring RedactUrl(std::wstring_view url);

}  // namespace qnet

#endif  // QNET_URL_REDACT_H_
