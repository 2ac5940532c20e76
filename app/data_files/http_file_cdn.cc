/*
 * Queues one file download through the web API client and returns the task id by which the caller
 * can recognise its later answer.
 */
#include "app/data_files/http_file_cdn.h"

#include "app/webapi/data_wapi.h"
#include "base/log.h"

namespace data_center {

int64_t HttpRequestFileCDNFirst(const std::wstring& server_path,
                                const std::wstring& local_path,
                                int flag) {
  DataWapi* wapi = DataWapi::GetInstance();
  HttpRequestFileCDNFirstInfo request;
  request.requestId = wapi->AllocTaskId();
  request.relativePath = server_path;
  // Both separators count, so dir\sub/a.gz gives a.gz. A path without one is the file name itself,
  // and a path that ends in one gives an empty name.
  const size_t slash = local_path.find_last_of(L"/\\");
  request.fileName = slash == std::wstring::npos ? local_path : local_path.substr(slash + 1);
  request.localPath = local_path;
  request.cdnFirst = flag != 0;
  fw::log::LogInfo(L"DataWapi::HttpRequestFileCDNFirst | id[%lld] %ls (cdn first %d)",
                   static_cast<long long>(request.requestId), server_path.c_str(),
                   request.cdnFirst ? 1 : 0);
  wapi->HttpRequestFileCDNFirst(request);
  return request.requestId;
}

}  // namespace data_center
