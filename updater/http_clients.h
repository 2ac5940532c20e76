// The updater's two HTTP clients over libcurl: file downloads straight into
// a file of the cache folder (with a progress callback that feeds the
// update window), and the one GET of the version query. Both have a connect
// time-out, a low-speed limit and a size cap, follow at most five
// redirects and speak only HTTP and HTTPS; HTTPS checks the certificate.
//
// Any thread; each call makes its own easy handle.
#ifndef UPDATER_HTTP_CLIENTS_H_
#define UPDATER_HTTP_CLIENTS_H_

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/winc/types.h"

namespace updater {

// Custom message of the progress callback (PostMessage): wParam the percent
// of the current file.
constexpr UINT UPDATE_MSG_FILE_PERCENT = 2003;

struct HttpLimits {
  std::chrono::milliseconds connect_timeout{15000};
  // A transfer slower than 1 byte/s for this long is given up.
  std::chrono::seconds low_speed_time{60};
  // No transfer may take longer than this in all (0: no limit).
  std::chrono::seconds total_timeout{0};
  // The body may not grow past this many bytes (0: no cap).
  uint64_t max_bytes = 0;
  // At least this long between two progress posts (at most 20 a second).
  std::chrono::milliseconds progress_interval{50};
  // A CA bundle for HTTPS (empty: the system's).
  std::string ca_file;
  // When set, grows by the number of progress posts (also those a null
  // window does not receive).
  int* progress_posts = nullptr;
};

// Process-wide libcurl initialisation, run once; its clean-up at exit.
class CurlGlobal {
 public:
  static CurlGlobal& Init();

 private:
  CurlGlobal();
  ~CurlGlobal();
};

// The MD5 of a download, taken as its bytes arrive (no second read).
struct DownloadDigest {
  uint32_t words[4] = {};  // The MD5 state words, as md5.txt lists them.
  uint64_t bytes = 0;      // Bytes written.
  bool valid = false;      // Set when the transfer succeeded.
};

// Downloads |url| into |fd| (truncated first). True when the transfer
// ended without error with status 200 or 304 and stayed within the cap.
// |*curlCode| is -1 and |*httpCode| 0 until set; a body past the cap ends
// the transfer with CURLE_WRITE_ERROR. Posts UPDATE_MSG_FILE_PERCENT to
// |window| (may be null) when the total is known.
bool CurlDownload(HWND window,
                  const std::string& url,
                  int fd,
                  const HttpLimits& limits,
                  int* curlCode,
                  int* httpCode,
                  DownloadDigest* digest = nullptr);

struct RestResponse {
  int code = -1;  // The HTTP status; -1 when no answer came.
  std::string body;
  std::map<std::string, std::string> headers;  // Values cut before ";".
};

// What RestClient::Get sets up for its request. The updater leaves the
// proxy and the basic authentication empty (a direct connection).
struct RestRequestOptions {
  int timeout = 5000;  // Milliseconds, for the connect and each phase.
  int followRedirects = 1;
  std::map<std::string, std::string> headers = {{"User-Agent", "restclient for cpp v1.0"}};
  struct {
    std::string host, user, password;
  } proxy;
  struct {
    std::string user, password;
  } basicAuth;
};

// The version query: GET with RestRequestOptions' defaults and a 1 MiB cap.
class RestClient {
 public:
  static RestResponse Get(const std::string& url, const std::string& ca_file);
};

}  // namespace updater

#endif  // UPDATER_HTTP_CLIENTS_H_
