// The network runtime's HTTP interfaces: the process-wide manager that the
// runtime factory hands out (QNETFactory::GetHttpManager) and the client, one
// object per transfer.
#ifndef QNET_I_HTTP_MANAGER_H_
#define QNET_I_HTTP_MANAGER_H_

#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qnet {

// Which redirects a request into memory follows. Unrestricted (the default):
// every redirect over http or https, up to five. Restricted: only a redirect
// to an https URL whose authority is one of |https_hosts| ("host" matches
// "host" and "host:443", "host:port" that port only; letter case is
// ignored); any other Location ends the request with its 3xx status before
// anything is sent to it. Requests that carry the user's token use the
// restricted rule with the service domains.
struct RedirectRule {
  bool restricted = false;
  std::vector<std::string> https_hosts;
};

// One HTTP or HTTPS transfer and its outcome. Made by IHttpManager::Open and
// destroyed by IHttpManager::Close. Not shared between threads while a
// transfer runs. Texts returned stay valid until the next change of the
// client.
class IHttpClient {
 public:
  // An empty map is refused (false) and the headers stay as they were;
  // otherwise the request headers become a copy of |headers|.
  virtual bool SetHeaders(const std::map<std::string, std::string>& headers) = 0;
  // The entity tag to compare on the next download.
  virtual void SetETag(const std::string& etag) = 0;
  // The entity tag received by the last successful download.
  virtual const char* GetETag() const = 0;
  // Null data or a zero count is refused (false); otherwise a copy becomes
  // the post data.
  virtual bool SetPostData(const char* data, size_t size) = 0;
  // True: verify servers against the certificate bundle file; false: against
  // the system's certificate store.
  virtual void SetUseCaFile(bool use_ca_file) = 0;
  // The redirect rule of the next requests into memory (downloads follow
  // every http and https redirect).
  virtual void SetRedirectRule(const RedirectRule& rule) = 0;
  // Once |*cancel| reads true (set from any thread) the running transfer
  // and every later one of this client end at once with libcurl's result
  // 42 (aborted by callback). Null: never cancelled.
  virtual void SetCancelFlag(std::shared_ptr<const std::atomic<bool>> cancel) = 0;
  // The largest replies the next transfers may take: a request into memory
  // whose (decoded) body grows past |in_memory_bytes| is aborted in the
  // write callback; a download whose announced size is over
  // |download_bytes| is not started, and one that brings more is aborted.
  // Either fails with libcurl's result 23 and the error text "reply larger
  // than N bytes". 0: no limit (the default).
  virtual void SetReplyLimits(size_t in_memory_bytes, size_t download_bytes) = 0;
  // Performs the request into memory. True when the transfer completed,
  // whatever the HTTP status. Redirects are always followed;
  // |disable_auto_redirect| is only logged.
  virtual bool SendHttpRequest(bool is_post, bool disable_auto_redirect) = 0;
  virtual int GetHttpCode() const = 0;
  // libcurl's result code of the last transfer; -1 before any.
  virtual int GetCurlCode() const = 0;
  virtual void GetErrorString(std::string& error) const = 0;
  virtual const char* GetResponseHeader() const = 0;
  // The response body; its length goes to |*length| (when not null).
  virtual const char* GetResponseData(size_t* length) const = 0;
  virtual const char* GetResponseText() const = 0;
  // Total time limit of a download in seconds; 0 or less: none (the
  // default). Stalled downloads still end by the low-speed rule.
  virtual void SetDownloadTimeout(int seconds) = 0;
  // Null is refused (false).
  virtual bool SetDownloadFilePath(const wchar_t* path) = 0;
  // 0 is refused (false). Nothing reads the value.
  virtual bool SetReservedValue(int value) = 0;
  // Downloads the URL into the download file path. True when the file was
  // written and moved into place, or the server's entity tag equals the one
  // set with SetETag (then nothing is written and GetHttpCode reads 304).
  virtual bool DownloadFile() = 0;
  // A caller's tag that travels with the client. Null is refused (false).
  virtual bool SetUserData(const char* data) = 0;
  virtual const char* GetUserData() const = 0;

 protected:
  virtual ~IHttpClient() = default;
};

// Called on the manager's worker thread when a queued transfer has ended. It
// owns |client| from then on and passes it to IHttpManager::Close.
typedef void (*HttpCompletionCallback)(IHttpClient* client, bool success);

// Opens clients and runs queued transfers, one at a time in the order queued,
// on its one worker thread. Any thread.
class IHttpManager {
 public:
  // A new client for |url| (not checked); null for a null |url|. The caller
  // owns it until it passes it to Close.
  virtual IHttpClient* Open(const char* url) = 0;
  // Destroys |client| (null is ignored).
  virtual void Close(IHttpClient* client) = 0;
  // Queue a GET request or a download of |client| on the worker thread;
  // |callback| (may be null) then receives the client. True when queued;
  // false when the manager is not initialised (|client| stays the caller's).
  virtual bool SendRequest(IHttpClient* client, HttpCompletionCallback callback) = 0;
  virtual bool DownloadFile(IHttpClient* client, HttpCompletionCallback callback) = 0;

 protected:
  virtual ~IHttpManager() = default;
};

}  // namespace qnet

#endif  // QNET_I_HTTP_MANAGER_H_
