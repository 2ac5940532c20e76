#ifndef APP_WEBAPI_INTERNAL_CANCELING_HTTP_MANAGER_H_
#define APP_WEBAPI_INTERNAL_CANCELING_HTTP_MANAGER_H_

// An IHttpManager that hands every client it opens the web API client's
// cancel flag, so DataWapi::Stop ends the transfers its tasks are running.
// Everything else goes to the wrapped manager. One per task call, on the
// task's stack.

#include <atomic>
#include <memory>

#include "qnet/i_http_manager.h"

namespace data_wapi {

class CancelingHttpManager : public qnet::IHttpManager {
 public:
  // |inner| (not owned; may be null, then every Open fails) outlives this.
  CancelingHttpManager(qnet::IHttpManager* inner, std::shared_ptr<const std::atomic<bool>> cancel)
      : inner_(inner), cancel_(std::move(cancel)) {}
  ~CancelingHttpManager() override = default;

  qnet::IHttpClient* Open(const char* url) override {
    if (inner_ == nullptr)
      return nullptr;
    qnet::IHttpClient* client = inner_->Open(url);
    if (client != nullptr)
      client->SetCancelFlag(cancel_);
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
};

}  // namespace data_wapi

#endif  // APP_WEBAPI_INTERNAL_CANCELING_HTTP_MANAGER_H_
