// The HTTP convenience calls on the runtime factory's HTTP manager.
#include "qnet/autil_net.h"

#include "qnet/i_http_manager.h"
#include "qnet/qnet_factory.h"

namespace AUtil::Net {
namespace {

qnet::IHttpManager* RuntimeHttpManager() {
  return qnet::GetQnetFactory()->GetHttpManager();
}

}  // namespace

bool HttpRequestMethod(std::wstring& response,
                       bool is_post,
                       const std::wstring& url,
                       const std::wstring& post_data,
                       int* http_status,
                       const HeaderMap& headers,
                       int* curl_code) {
  return HttpRequestMethodWith(RuntimeHttpManager(), response, is_post, url, post_data, http_status,
                               headers, curl_code);
}

bool HttpRequestMethod(const std::wstring& url,
                       const std::wstring& post_data,
                       int* http_status,
                       const HeaderMap& headers,
                       std::vector<char>& bytes,
                       bool is_post) {
  return HttpRequestMethodWith(RuntimeHttpManager(), url, post_data, http_status, headers, bytes,
                               is_post);
}

bool DownloadFile(const std::wstring& url, const std::wstring& path, int timeout_seconds) {
  return DownloadFileWith(RuntimeHttpManager(), url, path, timeout_seconds);
}

}  // namespace AUtil::Net
