/*
 * Logs the server path and flag as a warning and returns -1 on every call; nothing is written to
 * the local path.
 */
#include "app/data_center_adapter/http_file_cdn.h"

#include "base/log.h"

namespace data_center {

int64_t HttpRequestFileCDNFirst(const std::wstring& server_path,
                                const std::wstring& local_path,
                                int flag) {
  (void)local_path;
  fw::log::LogWarning(L"DataWapi::HttpRequestFileCDNFirst not available: %ls (flag %d)",
                      server_path.c_str(), flag);
  return -1;
}

}  // namespace data_center
