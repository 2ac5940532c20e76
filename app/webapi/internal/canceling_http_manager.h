#ifndef APP_WEBAPI_INTERNAL_CANCELING_HTTP_MANAGER_H_
#define APP_WEBAPI_INTERNAL_CANCELING_HTTP_MANAGER_H_

// An IHttpManager that hands every client it opens the web API client's
// cancel flag, so DataWapi::Stop ends the transfers its tasks are running,
// and the reply limits of the web API: a reply into memory (every JSON
// operation) of at most kJsonReplyLimit, a downloaded file of at most the
// data files' largest size. Everything else goes to the wrapped manager.
// One per task call, on the task's stack.

#include <atomic>
#include <cstddef>
#include <memory>

#include "qnet/i_http_manager.h"

namespace data_wapi {

// The largest JSON reply taken: the largest real answers (whole-market
// lists) are well under 1 MB.
inline constexpr size_t kJsonReplyLimit = size_t{8} << 20;

class CancelingHttpManager : public qnet::IHttpManager {
 public:
  // |inner| (not owned; may be null, then every Open fails) outlives this.
  // |max_file_bytes| 0: downloads without a limit.
  CancelingHttpManager(qnet::IHttpManager* inner,
                       std::shared_ptr<const std::atomic<bool>> cancel,
                       size_t max_file_bytes = 0,
                       size_t max_json_bytes = kJsonReplyLimit)
      : inner_(inner),
        cancel_(std::move(cancel)),
        max_file_bytes_(max_file_bytes),
        max_json_bytes_(max_json_bytes) {}
  ~CancelingHttpManager() override = default;

  qnet::IHttpClient* Open(const char* url) override {
    if (inner_ == nullptr)
      return nullptr;
    qnet::IHttpClient* client = inner_->Open(url);
    if (client != nullptr) {
      client->SetCancelFlag(cancel_);
      client->SetReplyLimits(max_json_bytes_, max_file_bytes_);
    }
    return client;
  }
  void Close(qnet::IHttpClient* client) override {
    if (inner_ != nullptr)
      inner_->Close(client);
  }
  bool SendRequest(qnet::IHttpClient* client, qnet::HttpCompletionCallback callback) override {
    return inner_ != nullptr && inner_->SendRequest(client, callback);
  }
  bool DownloadFile(qnet::IHttpClient* client, qnet::HttpCompletionCallback callback) override {
    return inner_ != nullptr && inner_->DownloadFile(client, callback);
  }

 private:
  qnet::IHttpManager* inner_;
  std::shared_ptr<const std::atomic<bool>> cancel_;
  size_t max_file_bytes_;
  size_t max_json_bytes_;
};

}  // namespace data_wapi

#endif  // APP_WEBAPI_INTERNAL_CANCELING_HTTP_MANAGER_H_
