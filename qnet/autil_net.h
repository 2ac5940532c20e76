// Blocking one-call HTTP helpers over the runtime's HTTP client: fetch a URL
// as text or as bytes, or download it into a file. Each call gets the HTTP
// manager from the runtime factory, fills the "#DOMAINNAME#" placeholder
// with the current web-API domain, uses a client of its own and reports
// success as a boolean. Errors are logged once through fw::log with the URL
// redacted (qnet::RedactUrl).
// Any thread; each call blocks its thread until the transfer ends.
#ifndef QNET_AUTIL_NET_H_
#define QNET_AUTIL_NET_H_

#include <map>
#include <string>
#include <vector>

namespace Json {
class Value;
}
namespace qnet {
class IHttpManager;
}

namespace AUtil::Net {

using HeaderMap = std::map<std::string, std::string>;

// Text form. True exactly when the server answered 200; |response| then holds
// the body decoded from UTF-8 (untouched otherwise). |http_status| and
// |curl_code| (either may be null) receive the outcome in every case. A POST
// sends |post_data| as UTF-8, or no body when it is empty; a GET never sends
// it. A request whose |headers| hold "centralToken" (the user's token)
// follows redirects only over https to the service domains of SignedInUser;
// another redirect ends it with the 3xx status.
bool HttpRequestMethod(std::wstring& response,
                       bool is_post,
                       const std::wstring& url,
                       const std::wstring& post_data,
                       int* http_status = nullptr,
                       const HeaderMap& headers = HeaderMap(),
                       int* curl_code = nullptr);

// Byte form. True exactly on 200; the body's bytes are then appended to
// |bytes|, which is cleared first.
bool HttpRequestMethod(const std::wstring& url,
                       const std::wstring& post_data,
                       int* http_status,
                       const HeaderMap& headers,
                       std::vector<char>& bytes,
                       bool is_post);

// Downloads |url| into |path|, creating its folder. |timeout_seconds| is the
// total time limit; -1 keeps the client's default (none). True when the
// download succeeded with status 200 or 206 and the file exists.
bool DownloadFile(const std::wstring& url, const std::wstring& path, int timeout_seconds = -1);

// The same calls on an explicit manager (null fails like a runtime that is
// not initialised). The functions above pass the factory's manager.
bool HttpRequestMethodWith(qnet::IHttpManager* manager,
                           std::wstring& response,
                           bool is_post,
                           const std::wstring& url,
                           const std::wstring& post_data,
                           int* http_status,
                           const HeaderMap& headers,
                           int* curl_code);
bool HttpRequestMethodWith(qnet::IHttpManager* manager,
                           const std::wstring& url,
                           const std::wstring& post_data,
                           int* http_status,
                           const HeaderMap& headers,
                           std::vector<char>& bytes,
                           bool is_post);
bool DownloadFileWith(qnet::IHttpManager* manager,
                      const std::wstring& url,
                      const std::wstring& path,
                      int timeout_seconds);

// |url| with its first "#DOMAINNAME#" replaced by the current web-API domain.
std::wstring FillCurrentDomain(const std::wstring& url);

}  // namespace AUtil::Net

namespace miscutil {

// True and the member's text in |*out| when |object| has the member |name|
// and it holds a string; false otherwise (missing, null, another type or
// not an object), |*out| unchanged.
bool GetJsonString(const Json::Value& object, const std::string& name, std::string* out);

}  // namespace miscutil

#endif  // QNET_AUTIL_NET_H_
