// qnet::IHttpClient over HttpRequest and HttpDownloader: keeps the request
// settings and the outcome of the last transfer. Made by HttpManager::Open
// and destroyed by HttpManager::Close. One thread at a time: the caller's
// thread, or the manager's worker thread while a queued transfer runs.
#ifndef QNET_INTERNAL_HTTP_CLIENT_H_
#define QNET_INTERNAL_HTTP_CLIENT_H_

#include <map>
#include <string>

#include "qnet/i_http_manager.h"

namespace qnet::http {

// Total time limit of a request into memory, in seconds.
inline constexpr int kRequestTimeoutSeconds = 6;
// Parts of one download the client allows.
inline constexpr int kClientMaxDownloadParts = 5;

class HttpClient : public IHttpClient {
 public:
  explicit HttpClient(const char* url);
  ~HttpClient() override;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  bool SetHeaders(const std::map<std::string, std::string>& headers) override;
  void SetETag(const std::string& etag) override;
  const char* GetETag() const override;
  bool SetPostData(const char* data, size_t size) override;
  void SetUseCaFile(bool use_ca_file) override;
  void SetRedirectRule(const RedirectRule& rule) override;
  void SetCancelFlag(std::shared_ptr<const std::atomic<bool>> cancel) override;
  void SetReplyLimits(size_t in_memory_bytes, size_t download_bytes) override {
    max_reply_bytes_ = in_memory_bytes;
    max_download_bytes_ = download_bytes;
  }
  bool SendHttpRequest(bool is_post, bool disable_auto_redirect) override;
  int GetHttpCode() const override;
  int GetCurlCode() const override;
  void GetErrorString(std::string& error) const override;
  const char* GetResponseHeader() const override;
  const char* GetResponseData(size_t* length) const override;
  const char* GetResponseText() const override;
  void SetDownloadTimeout(int seconds) override;
  bool SetDownloadFilePath(const wchar_t* path) override;
  bool SetReservedValue(int value) override;
  bool DownloadFile() override;
  bool SetUserData(const char* data) override;
  const char* GetUserData() const override;

  const std::string& url() const { return url_; }
  int download_timeout() const { return download_timeout_; }

 private:
  void OnPostReply(int request_id,
                   bool success,
                   int curl_code,
                   int http_code,
                   const std::string& body);

  std::string url_;
  std::string post_data_;
  std::map<std::string, std::string> headers_;
  std::string etag_to_compare_;
  std::string etag_received_;
  std::string response_body_;
  std::string response_headers_;
  int http_code_ = 0;
  int curl_code_ = -1;
  std::string error_;
  bool use_ca_file_ = true;
  RedirectRule redirect_rule_;
  std::shared_ptr<const std::atomic<bool>> cancel_;
  size_t max_reply_bytes_ = 0;     // 0: no limit.
  size_t max_download_bytes_ = 0;  // 0: no limit.
  // No total limit by default: downloads of large files take as long as
  // they take; a stall ends by the low-speed rule.
  int download_timeout_ = 0;
  std::wstring download_path_;
  int reserved_value_ = 0;
  std::string user_data_;
};

}  // namespace qnet::http

#endif  // QNET_INTERNAL_HTTP_CLIENT_H_
