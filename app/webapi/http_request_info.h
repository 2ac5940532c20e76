#ifndef APP_WEBAPI_HTTP_REQUEST_INFO_H_
#define APP_WEBAPI_HTTP_REQUEST_INFO_H_

// The description of one web-API request, which heads every response record
// of data_wapi_signal. A plain value: copied into tasks and across threads.

#include <cstdint>
#include <map>
#include <string>

// One web-API request. |requestId| comes from DataWapi::AllocTaskId; |url|
// may still hold "#DOMAINNAME#", which the HTTP layer fills at send time;
// |headers| are sent as "name: value" lines (the client-information set
// and, for JSON bodies, "Content-Type"); |body| is sent as UTF-8 (empty for
// a GET).
struct HttpRequestInfo {
  int64_t requestId = 0;
  std::wstring url;
  std::map<std::string, std::string> headers;
  std::wstring body;
};

#endif  // APP_WEBAPI_HTTP_REQUEST_INFO_H_
