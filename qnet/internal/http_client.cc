/*
 * Stores the settings of one URL and runs blocking transfers with them, either a request whose
 * reply stays in memory or a download into a file. Setters come first, since each transfer builds
 * a fresh request or downloader from the stored fields and copies the outcome back when it ends.
 * The getters read that outcome, and those that return pointers point into the client's own
 * strings.
 */
#include "qnet/internal/http_client.h"

#include <curl/curl.h>

#include "platform/sysapi/encoding.h"
#include "qnet/internal/http_downloader.h"
#include "qnet/internal/http_globals.h"
#include "qnet/internal/http_request.h"
#include "qnet/qnet_log.h"
#include "qnet/url_redact.h"

namespace qnet::http {

HttpClient::HttpClient(const char* url) : url_(url != nullptr ? url : "") {}

HttpClient::~HttpClient() = default;

bool HttpClient::SetHeaders(const std::map<std::string, std::string>& headers) {
  // An empty map is refused and leaves the earlier headers in place, so it cannot be used to clear
  // them.
  if (headers.empty())
    return false;
  headers_ = headers;
  return true;
}

void HttpClient::SetETag(const std::string& etag) {
  etag_to_compare_ = etag;
}

const char* HttpClient::GetETag() const {
  return etag_received_.c_str();
}

bool HttpClient::SetPostData(const char* data, size_t size) {
  if (data == nullptr || size == 0)
    return false;
  QNET_LOGS_INFO("qnet::http::HttpClient::SetPostData") << "size=" << size;
  // The explicit size keeps zero bytes inside the body; a refused call leaves the previous body as
  // it was.
  post_data_.assign(data, size);
  return true;
}

void HttpClient::SetUseCaFile(bool use_ca_file) {
  use_ca_file_ = use_ca_file;
}

void HttpClient::SetRedirectRule(const RedirectRule& rule) {
  redirect_rule_ = rule;
}

void HttpClient::SetCancelFlag(std::shared_ptr<const std::atomic<bool>> cancel) {
  cancel_ = std::move(cancel);
}

bool HttpClient::SendHttpRequest(bool is_post, bool disable_auto_redirect) {
  QNET_LOGS_INFO("qnet::http::HttpClient::SendHttpRequest")
      << "beg. is_post=" << is_post << ", disable_auto_redirect=" << disable_auto_redirect;
  HttpRequest request(use_ca_file_);
  HttpRequest::RequestHelper* helper = request.helper();
  bool success = false;
  if (helper->handle() != nullptr) {
    curl_easy_setopt(helper->handle(), CURLOPT_URL, url_.c_str());
    for (const auto& [name, value] : headers_) {
      // libcurl drops a "Name:" line without a value; "Name;" sends it
      // empty, as a header of the map with an empty value must be.
      if (!helper->AppendHeader(value.empty() ? name + ";" : name + ": " + value))
        break;
    }
    // Capturing this is fine because the request is a local and is gone before the client can be.
    request.SetReplyCallback(
        [this](int request_id, bool ok, int curl_code, int http_code, const std::string& body) {
          OnPostReply(request_id, ok, curl_code, http_code, body);
        });
    if (is_post)
      request.SetPostBody(post_data_.data(), post_data_.size());
    helper->set_redirect_rule(redirect_rule_);
    helper->set_cancel(cancel_);
    helper->set_max_body(max_reply_bytes_);
    curl_easy_setopt(helper->handle(), CURLOPT_TIMEOUT, static_cast<long>(kRequestTimeoutSeconds));
  }
  int result = helper->Perform();
  success = result == 0;
  curl_code_ = result;
  if (!helper->error().empty())
    error_ = helper->error();
  // After a failure the status and headers still hold the values of an earlier successful
  // transfer, so callers check the return value first.
  if (success) {
    http_code_ = helper->http_code();
    response_headers_ = helper->headers();
    response_body_ = helper->body();
  }
  QNET_LOGS_INFO("qnet::http::HttpClient::SendHttpRequest")
      << "end. suc=" << success << ", http_code_=" << http_code_;
  return success;
}

// Stores the body whatever success says; after a successful request SendHttpRequest then
// overwrites it with the helper's copy.
void HttpClient::OnPostReply(int request_id,
                             bool success,
                             int curl_code,
                             int http_code,
                             const std::string& body) {
  QNET_LOGS_INFO("qnet::http::HttpClient::OnPostReply")
      << "beg. request_id=" << request_id << ", success=" << success << ", curl_code=" << curl_code
      << ",http_code=" << http_code;
  response_body_ = body;
}

int HttpClient::GetHttpCode() const {
  return http_code_;
}

int HttpClient::GetCurlCode() const {
  return curl_code_;
}

void HttpClient::GetErrorString(std::string& error) const {
  error = error_;
}

const char* HttpClient::GetResponseHeader() const {
  return response_headers_.c_str();
}

// The body may contain zero bytes, so binary replies need the length; the pointer holds until the
// next transfer changes the body.
const char* HttpClient::GetResponseData(size_t* length) const {
  if (length != nullptr)
    *length = response_body_.size();
  return response_body_.data();
}

const char* HttpClient::GetResponseText() const {
  return response_body_.c_str();
}

void HttpClient::SetDownloadTimeout(int seconds) {
  download_timeout_ = seconds;
}

bool HttpClient::SetDownloadFilePath(const wchar_t* path) {
  if (path == nullptr)
    return false;
  download_path_ = path;
  QNET_LOGS_INFO("qnet::http::HttpClient::SetDownloadFilePath")
      << "path=" << sysapi::WideToGbk(download_path_);
  return true;
}

bool HttpClient::SetReservedValue(int value) {
  if (value == 0)
    return false;
  reserved_value_ = value;
  return true;
}

bool HttpClient::DownloadFile() {
  QNET_LOGS_INFO("qnet::http::HttpClient::DownloadFile")
      << "beg. file_path=" << sysapi::WideToGbk(download_path_);
  // The helper's destructor joins its cleanup thread, so this method returns only once a replaced
  // old target has been unlinked.
  HttpDownloader downloader;
  InitHttpGlobals();
  HttpDownloader::DownloadHelper* helper = downloader.helper();
  // Zero and negative values both become 0, for which the parts set no total time limit.
  helper->set_timeout_seconds(download_timeout_ > 0 ? download_timeout_ : 0);
  helper->set_url(url_);
  helper->set_etag_to_compare(etag_to_compare_);
  helper->set_target_path(download_path_);
  helper->set_use_ca_file(use_ca_file_);
  helper->set_cancel(cancel_);
  // Caps the count derived from the size: an 80 MiB file gives 80 / 10 = 8 parts, cut to 5 of 16
  // MiB each if the server accepts ranges.
  helper->set_max_parts(kClientMaxDownloadParts);
  helper->set_max_bytes(static_cast<int64_t>(max_download_bytes_));
  // Must return 0, because any other value makes libcurl abort the transfer.
  downloader.SetProgressCallback([](double, double, int) { return 0; });
  downloader.SetCompletionCallback([](int, bool, const std::string&) {});
  // Clears the outcome fields but none of the settings made above, so it can follow the setters.
  helper->Reset();
  int result = helper->Download();
  // An unchanged file also counts as success: if the probe finds the tag equal to the one to
  // compare, Download returns 0 with status 304 and writes nothing.
  bool success = result == 0;
  curl_code_ = helper->curl_code();
  if (!helper->error().empty())
    error_ = helper->error();
  // If a part answers 404, the curl code becomes 22 while the status and tag here keep their
  // earlier values.
  if (success) {
    http_code_ = helper->http_code();
    etag_received_ = helper->etag_received();
  }
  QNET_LOGS_INFO("qnet::http::HttpClient::DownloadFile") << "end. suc=" << success;
  return success;
}

bool HttpClient::SetUserData(const char* data) {
  if (data == nullptr)
    return false;
  user_data_ = data;
  return true;
}

const char* HttpClient::GetUserData() const {
  return user_data_.c_str();
}

}  // namespace qnet::http
