#include "qnet/url_redact.h"

#include <algorithm>
#include <array>

namespace qnet {
namespace {

constexpr std::array<std::string_view, 5> kSensitiveParts = {"token", "sign", "passw", "secret",
                                                             "session"};
constexpr std::array<std::string_view, 18> kSensitiveNames = {
    "key",    "apikey",  "app_key", "appkey",     "pwd",     "pass",
    "uid",    "userid",  "user_id", "auth",       "ticket",  "sid",
    "cookie", "smscode", "vcode",   "verifycode", "captcha", "credential"};

template <typename CharT>
std::string AsciiLower(std::basic_string_view<CharT> text) {
  std::string lower;
  lower.reserve(text.size());
  for (CharT c : text) {
    if (c >= 'A' && c <= 'Z')
      lower.push_back(static_cast<char>(c - 'A' + 'a'));
    else if (c > 0 && c < 0x80)
      lower.push_back(static_cast<char>(c));
    else
      lower.push_back('?');  // Never part of a key we look for.
  }
  return lower;
}

bool IsSensitiveLowerKey(const std::string& lower) {
  // "api_key", "secretKey", "accesskey" ...
  if (lower.size() >= 3 && lower.compare(lower.size() - 3, 3, "key") == 0)
    return true;
  for (std::string_view part : kSensitiveParts) {
    if (lower.find(part) != std::string::npos)
      return true;
  }
  return std::find(kSensitiveNames.begin(), kSensitiveNames.end(), lower) != kSensitiveNames.end();
}

template <typename CharT>
void AppendRedacted(std::basic_string<CharT>* out) {
  for (const char* p = kRedactedValue; *p; ++p)
    out->push_back(static_cast<CharT>(*p));
}

// Appends |params| ("a=1&b=2") to |out| with sensitive values masked.
template <typename CharT>
void RedactParams(std::basic_string<CharT>* out, std::basic_string_view<CharT> params) {
  using View = std::basic_string_view<CharT>;
  const CharT separators[] = {'&', ';', 0};
  size_t pos = 0;
  while (pos <= params.size()) {
    size_t sep = params.find_first_of(separators, pos);
    if (sep == View::npos)
      sep = params.size();
    View pair = params.substr(pos, sep - pos);
    size_t eq = pair.find(CharT('='));
    if (eq != View::npos && eq + 1 < pair.size() &&
        IsSensitiveLowerKey(AsciiLower(pair.substr(0, eq)))) {
      out->append(pair.substr(0, eq + 1));
      AppendRedacted(out);
    } else {
      out->append(pair);
    }
    if (sep < params.size())
      out->push_back(params[sep]);
    pos = sep + 1;
  }
}

template <typename CharT>
std::basic_string<CharT> Redact(std::basic_string_view<CharT> url) {
  using View = std::basic_string_view<CharT>;
  std::basic_string<CharT> out;
  out.reserve(url.size() + 8);

  // User info: "scheme://user:password@host/...".
  const CharT scheme_end[] = {':', '/', '/', 0};
  const CharT authority_stops[] = {'/', '?', '#', 0};
  size_t rest = 0;
  size_t authority = url.find(scheme_end);
  if (authority != View::npos) {
    authority += 3;
    size_t authority_end = url.find_first_of(authority_stops, authority);
    if (authority_end == View::npos)
      authority_end = url.size();
    View host_part = url.substr(authority, authority_end - authority);
    size_t at = host_part.rfind(CharT('@'));
    out.append(url.substr(0, authority));
    if (at != View::npos) {
      AppendRedacted(&out);
      rest = authority + at;  // Keeps the "@".
    } else {
      rest = authority;
    }
  }

  size_t fragment = url.find(CharT('#'), rest);
  size_t query = url.find(CharT('?'), rest);
  if (query != View::npos && fragment != View::npos && fragment < query)
    query = View::npos;  // A "?" inside the fragment belongs to it.
  size_t path_end = std::min({query, fragment, url.size()});
  out.append(url.substr(rest, path_end - rest));
  if (query != View::npos) {
    size_t query_end = fragment == View::npos ? url.size() : fragment;
    out.push_back(CharT('?'));
    RedactParams(&out, url.substr(query + 1, query_end - query - 1));
  }
  if (fragment != View::npos) {
    // Single-page links carry their parameters after "#" or "#/page?".
    out.push_back(CharT('#'));
    View frag = url.substr(fragment + 1);
    size_t inner = frag.find(CharT('?'));
    if (inner != View::npos) {
      out.append(frag.substr(0, inner + 1));
      frag = frag.substr(inner + 1);
    }
    RedactParams(&out, frag);
  }
  return out;
}

}  // namespace

bool IsSensitiveQueryKey(std::string_view key) {
  return IsSensitiveLowerKey(AsciiLower(key));
}

std::string RedactUrl(std::string_view url) {
  return Redact(url);
}

std::wstring RedactUrl(std::wstring_view url) {
  return Redact(url);
}

}  // namespace qnet
