// The download of a data file from the file CDN with the quote server's
// file route as fallback, through the web API client
// (DataWapi::HttpRequestFileCDNFirst). The answer arrives on the UI loop as
// data_wapi_signal::GetCommonSignals().sigHttpRequestFileCDNFirst with the
// returned id in its request record.
#ifndef APP_DATA_FILES_HTTP_FILE_CDN_H_
#define APP_DATA_FILES_HTTP_FILE_CDN_H_

#include <cstdint>
#include <string>

namespace data_center {

// Downloads |server_path| (relative to the CDN root and to the quote
// server) to |local_path|: from the CDN first when |flag| is non-zero, else
// from the quote server only. UI thread. Returns the download's request id
// (the web API client's next task id; never -1).
int64_t HttpRequestFileCDNFirst(const std::wstring& server_path,
                                const std::wstring& local_path,
                                int flag);

}  // namespace data_center

#endif  // APP_DATA_FILES_HTTP_FILE_CDN_H_
