// Rules for the addresses the main panel hands out or opens: the user's
// token goes only to pages on the configured service domains (URL-encoded),
// only those pages may ask for it, only http and https addresses are opened
// in the default browser (through an argument vector, never a shell), and
// every address that reaches a log line has its secret values masked.
//
// The service domains are a setting: the skin's URL bundle entry
// "IDR_URL_SERVICE_DOMAINS", a comma-separated list of host names; a host
// matches a domain when it equals it or ends with "." and the domain.
//
// Threads: any; no state besides the values passed in.
#ifndef APP_WEBAPI_WEB_RULES_H_
#define APP_WEBAPI_WEB_RULES_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/webapi/data_wapi_records.h"

namespace mainpanel {

inline constexpr wchar_t kServiceDomainsKey[] = L"IDR_URL_SERVICE_DOMAINS";

// Host names from the comma-separated |setting| (blanks trimmed, lower
// case, empty parts dropped).
std::vector<std::wstring> ParseServiceDomains(std::wstring_view setting);

// The lower-case host of an http or https |url|; empty for any other
// scheme or a malformed address.
std::wstring UrlHost(std::wstring_view url);

// True when |url| is http(s) and its host lies on one of |domains|.
bool IsOnServiceDomain(std::wstring_view url, const std::vector<std::wstring>& domains);

// The token as it goes into a query: UTF-8, URL-encoded.
std::wstring EncodeTokenValue(std::wstring_view token);

// |url| with "?token=" or "&token=" and the encoded token appended when it
// lies on a service domain and the token is not empty; unchanged otherwise.
std::wstring AppendTokenParam(std::wstring_view url,
                              std::wstring_view token,
                              const std::vector<std::wstring>& domains);

// Expands |templ| with the parameters |params| (name, value) and TOKEN set
// to the encoded token, but only when the address lies on a service domain;
// elsewhere TOKEN expands to nothing.
std::wstring BuildTokenUrl(std::wstring_view templ,
                           const std::vector<std::pair<std::wstring, std::wstring>>& params,
                           std::wstring_view token,
                           const std::vector<std::wstring>& domains);

// True when a hosted page at |page_url| may be given the token.
bool MayReceiveToken(std::wstring_view page_url, const std::vector<std::wstring>& domains);

// The answer to a hosted page's token request: the token for a page on a
// service domain, none (and a warning without the address's secrets) for
// any other page.
std::optional<std::wstring> TokenForPage(std::wstring_view page_url,
                                         const std::wstring& token,
                                         const std::vector<std::wstring>& domains);

// True for an http or https address with a host and without blanks or
// control characters.
bool IsBrowserUrl(std::wstring_view url);

// Starts the default browser on |url| through |spawn| (an argument vector;
// the default uses sysapi::SpawnProcess with "xdg-open"). Refuses, logs and
// returns false for anything IsBrowserUrl rejects.
using SpawnFn = std::function<bool(const std::vector<std::string>& argv)>;
bool OpenInBrowser(std::wstring_view url, const SpawnFn& spawn = nullptr);

// What a tool panel does with the answer to its explanation request
// |asked_id| (DataWapi::GetFunctionExplainInfo): a successful answer of that
// request with a link opens the link (UTF-8) through OpenInBrowser, so only
// an http or https address reaches the browser. True when opened.
bool OpenExplainLink(int ok,
                     int64_t asked_id,
                     const data_wapi_signal::GetFunctionExplainInfoRsp& rsp,
                     const SpawnFn& spawn = nullptr);

// |url| with its secret values masked, for log lines.
std::wstring RedactForLog(std::wstring_view url);

}  // namespace mainpanel

#endif  // APP_WEBAPI_WEB_RULES_H_
