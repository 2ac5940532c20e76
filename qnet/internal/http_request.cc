/*
 * Performs one HTTP request on a libcurl easy handle and collects status, headers and body in
 * memory. HttpRequest owns a RequestHelper, which holds the handle and everything libcurl points
 * to during the transfer. The caller prepares URL, headers, body and limits, then Perform sets the
 * remaining options, runs the transfer and calls the reply function. Redirects are followed by
 * libcurl, or hop by hop in Perform when the redirect rule is restricted.
 */
#include "qnet/internal/http_request.h"

#include <curl/curl.h>

#include <cstring>
#include <exception>

#include "qnet/internal/http_globals.h"
#include "qnet/qnet_log.h"
#include "qnet/url_redact.h"

namespace qnet::http {

size_t AppendToString(char* data, size_t size, size_t count, void* userdata) {
  size_t length = size * count;
  if (data != nullptr && userdata != nullptr)
    static_cast<std::string*>(userdata)->append(data, length);
  // The full length is answered even when nothing was stored, because any other count makes
  // libcurl abort.
  return length;
}

namespace {

// Limits both libcurl's own redirects and the checked hops in Perform.
constexpr long kMaxRedirects = 5;

}  // namespace

size_t HttpRequest::RequestHelper::AppendBody(char* data,
                                              size_t size,
                                              size_t count,
                                              void* userdata) {
  auto* helper = static_cast<RequestHelper*>(userdata);
  const size_t length = size * count;
  // Compares with the room left: with a limit of 100 and 90 bytes stored, a chunk of 10 fits and
  // one of 11 stops the transfer. body_ stays within the limit, so the subtraction cannot wrap.
  if (helper->max_body_ != 0 && length > helper->max_body_ - helper->body_.size()) {
    // Returning less than was handed over makes libcurl stop the transfer.
    helper->body_over_limit_ = true;
    return 0;
  }
  if (data != nullptr)
    helper->body_.append(data, length);
  return length;
}

std::string AsciiLower(std::string text) {
  for (char& c : text) {
    // Works on ASCII only and does not depend on the locale, unlike tolower.
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

bool RedirectAllowed(const RedirectRule& rule, const std::string& url) {
  if (!rule.restricted)
    return true;
  const std::string lower = AsciiLower(url);
  static constexpr char kHttps[] = "https://";
  // Also refuses text shorter than the prefix, which cannot compare equal.
  if (lower.compare(0, sizeof(kHttps) - 1, kHttps) != 0)
    return false;
  const size_t begin = sizeof(kHttps) - 1;
  const size_t end = lower.find_first_of("/?#", begin);
  std::string authority = lower.substr(begin, end == std::string::npos ? end : end - begin);
  if (authority.empty() || authority.find('@') != std::string::npos)
    return false;
  // Port 443 is the https default, so a listed "cdn.example" matches both "cdn.example" and
  // "cdn.example:443". Any other port has to be listed with the host.
  const bool default_port = authority.size() > 4 && authority.ends_with(":443");
  const std::string bare = default_port ? authority.substr(0, authority.size() - 4) : authority;
  for (const std::string& host : rule.https_hosts) {
    const std::string h = AsciiLower(host);
    if (!h.empty() && (h == authority || h == bare))
      return true;
  }
  return false;
}

int CancelProgress(void* userdata, int64_t, int64_t, int64_t, int64_t) {
  const auto* cancel = static_cast<const std::atomic<bool>*>(userdata);
  // A non-zero answer makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK.
  return cancel != nullptr && cancel->load(std::memory_order_acquire) ? 1 : 0;
}

// Takes the current value of the counter that HttpRequest's constructor has just raised. The empty
// default reply function lets Perform call reply_ when none was set; calling an empty
// std::function would throw.
HttpRequest::RequestHelper::RequestHelper(bool use_ca_file)
    : handle_(curl_easy_init()),
      request_id_(CurrentRequestNumber()),
      use_ca_file_(use_ca_file),
      reply_([](int, bool, int, int, const std::string&) {}) {
  QNET_LOGS_INFO("HttpRequest::RequestHelper::RequestHelper")
      << "this=" << static_cast<const void*>(this);
}

HttpRequest::RequestHelper::~RequestHelper() {
  QNET_LOGS_INFO("HttpRequest::RequestHelper::~RequestHelper")
      << "this=" << static_cast<const void*>(this);
  if (header_list_ != nullptr)
    curl_slist_free_all(header_list_);
  if (handle_ != nullptr)
    curl_easy_cleanup(handle_);
}

bool HttpRequest::RequestHelper::AppendHeader(const std::string& line) {
  // On failure curl_slist_append returns null and leaves the old list intact, so header_list_ is
  // replaced only on success.
  curl_slist* list = curl_slist_append(header_list_, line.c_str());
  if (list == nullptr)
    return false;
  header_list_ = list;
  return true;
}

// Success needs both a completed transfer and status 200. A 404 makes the reply function report
// failure, yet the return value is 0, so callers have to look at http_code() too.
int HttpRequest::RequestHelper::Perform() {
  if (handle_ == nullptr) {
    reply_(request_id_, false, 2, http_code_, body_);
    return 2;
  }
  try {
    if (header_list_ != nullptr)
      curl_easy_setopt(handle_, CURLOPT_HTTPHEADER, header_list_);
    body_.clear();
    headers_.clear();

    curl_easy_setopt(handle_, CURLOPT_SHARE, HttpShareHandle());
    curl_easy_setopt(handle_, CURLOPT_DNS_CACHE_TIMEOUT, 300L);
    ApplyCertificateOptions(handle_, use_ca_file_);
    ApplyProtocolOptions(handle_);
    // A restricted rule follows redirects here, one checked hop at a time.
    const bool restricted = redirect_rule_.restricted;
    curl_easy_setopt(handle_, CURLOPT_FOLLOWLOCATION, restricted ? 0L : 1L);
    curl_easy_setopt(handle_, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(handle_, CURLOPT_HEADERFUNCTION, &AppendToString);
    curl_easy_setopt(handle_, CURLOPT_HEADERDATA, &headers_);
    curl_easy_setopt(handle_, CURLOPT_WRITEFUNCTION, &AppendBody);
    curl_easy_setopt(handle_, CURLOPT_WRITEDATA, this);
    body_over_limit_ = false;
    // Both branches set the progress option, because a handle used before may still carry the
    // other setting.
    if (cancel_) {
      curl_easy_setopt(handle_, CURLOPT_NOPROGRESS, 0L);
      curl_easy_setopt(handle_, CURLOPT_XFERINFOFUNCTION, &CancelProgress);
      curl_easy_setopt(handle_, CURLOPT_XFERINFODATA,
                       const_cast<std::atomic<bool>*>(cancel_.get()));
    } else {
      curl_easy_setopt(handle_, CURLOPT_NOPROGRESS, 1L);
    }
    // Keeps libcurl from using signals for timeouts, which is unsuitable with several threads.
    curl_easy_setopt(handle_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle_, CURLOPT_ACCEPT_ENCODING, "gzip");
    curl_easy_setopt(handle_, CURLOPT_IPRESOLVE, static_cast<long>(CURL_IPRESOLVE_V4));
    if (const long connect_ms = ConnectTimeoutMs(); connect_ms > 0)
      curl_easy_setopt(handle_, CURLOPT_CONNECTTIMEOUT_MS, connect_ms);

    // This result stands when the cancel flag is already set before the first hop.
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    long status = 0;
    for (long hops = 0;; ++hops) {
      if (cancel_ && cancel_->load(std::memory_order_acquire))
        break;
      // Drops the previous hop's answer, so the caller sees the last one and the body limit counts
      // per hop.
      body_.clear();
      headers_.clear();
      result = curl_easy_perform(handle_);
      status = 0;
      curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &status);
      if (!restricted || result != CURLE_OK || status < 300 || status > 399)
        break;
      char* location = nullptr;
      curl_easy_getinfo(handle_, CURLINFO_REDIRECT_URL, &location);
      if (location == nullptr)
        break;
      // Copied because the text belongs to the handle and the next transfer may replace it.
      const std::string next = location;
      // Hops 0 to 4 may each follow a redirect; at hop 5 the sixth is refused, and its 3xx status
      // is reported as a failure.
      if (hops >= kMaxRedirects || !RedirectAllowed(redirect_rule_, next)) {
        QNET_LOGS_WARN("HttpRequest::RequestHelper::Perform")
            << "redirect refused, status=" << status << ", to " << RedactUrl(next);
        break;
      }
      curl_easy_setopt(handle_, CURLOPT_URL, next.c_str());
      // As libcurl does: a POST answered 301, 302 or 303 goes on as a GET.
      if (is_post_ && (status == 301 || status == 302 || status == 303)) {
        curl_easy_setopt(handle_, CURLOPT_HTTPGET, 1L);
        is_post_ = false;
      }
    }
    curl_code_ = static_cast<int>(result);
    http_code_ = static_cast<int>(status);

    // Tested first, since the libcurl result alone would only tell of a failed write.
    if (body_over_limit_) {
      error_ = "reply larger than " + std::to_string(max_body_) + " bytes";
      QNET_LOGS_WARN("HttpRequest::RequestHelper::Perform")
          << error_ << ", aborted, status=" << status;
      // The part that came is no reply.
      body_.clear();
      reply_(request_id_, false, curl_code_, http_code_, body_);
    } else if (result != CURLE_OK || http_code_ != 200) {
      error_ = curl_easy_strerror(result);
      reply_(request_id_, false, curl_code_, http_code_, body_);
    } else {
      reply_(request_id_, true, 0, 200, body_);
    }
  } catch (const std::exception&) {
    curl_code_ = 2;
    reply_(request_id_, false, 2, http_code_, body_);
    QNET_LOGS_ERROR("HttpRequest::RequestHelper::Perform") << "exp";
  }
  // The handle keeps a pointer to the list, so it is detached before the list is freed. Headers
  // therefore have to be added again for another Perform.
  if (header_list_ != nullptr) {
    curl_easy_setopt(handle_, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(header_list_);
    header_list_ = nullptr;
  }
  return curl_code_;
}

HttpRequest::HttpRequest(bool use_ca_file) {
  // libcurl's global set-up must come before the first easy handle.
  InitHttpGlobals();
  helper_ = std::make_shared<RequestHelper>(use_ca_file);
}

HttpRequest::~HttpRequest() = default;

int HttpRequest::SetPostBody(const char* data, size_t length) {
  if (!helper_)
    return 4;
  CURL* handle = helper_->handle_;
  if (handle == nullptr)
    return 1;
  if (curl_easy_setopt(handle, CURLOPT_POST, 1L) != CURLE_OK)
    return 1;
  helper_->is_post_ = true;
  // libcurl does not copy CURLOPT_POSTFIELDS, so the helper keeps the bytes for the transfer. The
  // extra byte holds the closing zero and makes the pointer non-null for length 0.
  helper_->post_buffer_.reset(new char[length + 1]);
  if (length > 0 && data != nullptr)
    std::memcpy(helper_->post_buffer_.get(), data, length);
  helper_->post_buffer_[length] = '\0';
  // An empty body is sent as an empty text with length 0.
  if (curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(length)) !=
          CURLE_OK ||
      curl_easy_setopt(handle, CURLOPT_POSTFIELDS, helper_->post_buffer_.get()) != CURLE_OK) {
    return 1;
  }
  return 0;
}

int HttpRequest::SetReplyCallback(ReplyCallback reply) {
  if (!helper_)
    return 4;
  helper_->reply_ = std::move(reply);
  return 0;
}

}  // namespace qnet::http
