// The runtime's HTTP manager: opens clients and runs queued transfers one at
// a time, first in first out, on its one worker thread, where their
// completion functions run too.
//
// The runtime factory owns it: it constructs it, calls Init right after, and
// at shutdown calls UnInit and then destroys it, which ends the worker
// thread. Open, Close, SendRequest and DownloadFile may be called from any
// thread; Init, UnInit and the destructor from the owner's thread.
#ifndef QNET_INTERNAL_HTTP_MANAGER_H_
#define QNET_INTERNAL_HTTP_MANAGER_H_

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "qnet/i_http_manager.h"

namespace qnet::http {

// A first-in-first-out task queue served by one thread. The thread starts
// with the pool and ends with its destruction; tasks still queued then are
// dropped unrun. Any thread.
class HttpWorkerPool {
 public:
  HttpWorkerPool();
  ~HttpWorkerPool();
  HttpWorkerPool(const HttpWorkerPool&) = delete;
  HttpWorkerPool& operator=(const HttpWorkerPool&) = delete;

  void Post(std::function<void()> task);
  // Blocks until the queue is empty and no task runs. Not on the worker.
  void WaitIdle();

 private:
  void Run();

  std::mutex lock_;
  std::condition_variable wake_;             // Signalled on Post and on stop.
  std::condition_variable idle_;             // Signalled when a task ends.
  std::deque<std::function<void()>> tasks_;  // Guarded by lock_.
  bool running_task_ = false;                // Guarded by lock_.
  bool stop_ = false;                        // Guarded by lock_.
  std::thread thread_;                       // Last: starts after the above.
};

class HttpManager : public IHttpManager {
 public:
  HttpManager();
  ~HttpManager() override;
  HttpManager(const HttpManager&) = delete;
  HttpManager& operator=(const HttpManager&) = delete;

  IHttpClient* Open(const char* url) override;
  void Close(IHttpClient* client) override;
  // Queue the transfer of |client|; see IHttpManager. A null |callback|
  // makes the manager close the client after the transfer. False before
  // Init and after UnInit.
  bool SendRequest(IHttpClient* client, HttpCompletionCallback callback) override;
  bool DownloadFile(IHttpClient* client, HttpCompletionCallback callback) override;

  // One-time HTTP set-up and the worker pool. Always true.
  bool Init();
  // Stops taking work and blocks until every queued transfer has ended.
  void UnInit();

  // Worker thread. Run one queued transfer and its completion function.
  bool SendRequestInner(IHttpClient* client, HttpCompletionCallback callback);
  bool DownloadFileInner(IHttpClient* client, HttpCompletionCallback callback);

 private:
  bool Queue(IHttpClient* client,
             HttpCompletionCallback callback,
             bool (HttpManager::*inner)(IHttpClient*, HttpCompletionCallback));

  std::mutex lock_;
  bool initialised_ = false;              // Guarded by lock_.
  std::shared_ptr<HttpWorkerPool> pool_;  // Guarded by lock_.
};

}  // namespace qnet::http

#endif  // QNET_INTERNAL_HTTP_MANAGER_H_
