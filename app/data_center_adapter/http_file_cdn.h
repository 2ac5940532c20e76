// The download of a data file from the file CDN with the web API's file
// route as fallback. The data-file client is not built yet: the call logs
// "not available" and starts nothing.
#ifndef APP_DATA_CENTER_ADAPTER_HTTP_FILE_CDN_H_
#define APP_DATA_CENTER_ADAPTER_HTTP_FILE_CDN_H_

#include <cstdint>
#include <string>

namespace data_center {

// Downloads |server_path| to |local_path|; the id of the started download,
// or -1 when none was started (always, for now).
int64_t HttpRequestFileCDNFirst(const std::wstring& server_path,
                                const std::wstring& local_path,
                                int flag);

}  // namespace data_center

#endif  // APP_DATA_CENTER_ADAPTER_HTTP_FILE_CDN_H_
