// One HTTP request into memory over a libcurl easy handle. The caller sets
// the URL, the header lines, the post body and a time limit on the handle and
// then calls Perform, which collects the status, the headers and the body
// and calls the reply function before it returns.
// One thread at a time; the object is not shared while a transfer runs.
#ifndef QNET_INTERNAL_HTTP_REQUEST_H_
#define QNET_INTERNAL_HTTP_REQUEST_H_

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "qnet/i_http_manager.h"

typedef void CURL;
struct curl_slist;

namespace qnet::http {

class HttpRequest {
 public:
  // request number, success (completed and status 200), libcurl result,
  // HTTP status, body.
  using ReplyCallback = std::function<
      void(int request_id, bool success, int curl_code, int http_code, const std::string& body)>;

  // The transfer state. Owned by HttpRequest through a shared pointer.
  class RequestHelper {
   public:
    explicit RequestHelper(bool use_ca_file);
    ~RequestHelper();
    RequestHelper(const RequestHelper&) = delete;
    RequestHelper& operator=(const RequestHelper&) = delete;

    // Adds one "Name: value" line. False when it cannot be added.
    bool AppendHeader(const std::string& line);
    // The redirect rule and the cancel flag of the next Perform (see
    // IHttpClient).
    void set_redirect_rule(const RedirectRule& rule) { redirect_rule_ = rule; }
    void set_cancel(std::shared_ptr<const std::atomic<bool>> cancel) {
      cancel_ = std::move(cancel);
    }
    // The largest body the next Perform takes (0: no limit); a larger one
    // ends it in the write callback with result 23 and a "reply larger"
    // error text.
    void set_max_body(size_t bytes) { max_body_ = bytes; }
    // Performs the request; returns libcurl's result (2 when there is no
    // handle or the transfer ended by an exception).
    int Perform();

    CURL* handle() const { return handle_; }
    int request_id() const { return request_id_; }
    int http_code() const { return http_code_; }
    int curl_code() const { return curl_code_; }
    const std::string& body() const { return body_; }
    const std::string& headers() const { return headers_; }
    const std::string& error() const { return error_; }

   private:
    friend class HttpRequest;

    CURL* handle_ = nullptr;
    curl_slist* header_list_ = nullptr;  // Consumed by one Perform.
    int request_id_ = 0;
    bool use_ca_file_ = true;
    int http_code_ = 0;
    int curl_code_ = -1;
    std::string body_;
    std::string headers_;
    std::string error_;
    std::unique_ptr<char[]> post_buffer_;
    bool is_post_ = false;
    RedirectRule redirect_rule_;
    std::shared_ptr<const std::atomic<bool>> cancel_;
    size_t max_body_ = 0;
    bool body_over_limit_ = false;
    ReplyCallback reply_;

    // The write function: appends to body_ up to max_body_.
    static size_t AppendBody(char* data, size_t size, size_t count, void* userdata);
  };

  explicit HttpRequest(bool use_ca_file);
  ~HttpRequest();

  // Makes the request a POST of a copy of |data|. 0 on success, 1 when a
  // libcurl option fails, 4 without a helper.
  int SetPostBody(const char* data, size_t length);
  // 0, or 4 without a helper.
  int SetReplyCallback(ReplyCallback reply);

  RequestHelper* helper() const { return helper_.get(); }

 private:
  std::shared_ptr<RequestHelper> helper_;
};

// The libcurl write and header function of every transfer: appends
// size * count bytes to the std::string |userdata| (when both pointers are
// set) and answers size * count.
size_t AppendToString(char* data, size_t size, size_t count, void* userdata);

// |text| with A-Z turned into a-z; other bytes stay (header names, hosts).
std::string AsciiLower(std::string text);

// True when |rule| lets a request follow a redirect to |url|.
bool RedirectAllowed(const RedirectRule& rule, const std::string& url);

// libcurl's progress function of cancellable transfers: |userdata| is the
// const std::atomic<bool> of the cancel flag; non-zero once it is set.
int CancelProgress(void* userdata, int64_t, int64_t, int64_t, int64_t);

}  // namespace qnet::http

#endif  // QNET_INTERNAL_HTTP_REQUEST_H_
