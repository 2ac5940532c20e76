/*
 * Queues HTTP transfers onto a single worker thread and hands each finished client to its
 * completion function. SendRequest and DownloadFile pass through Queue, which posts a task to the
 * pool; the worker then runs the matching Inner method. The manager's lock_ guards whether work is
 * accepted, while the pool has its own lock_ for the tasks. Init has to come before queuing, and
 * UnInit refuses new work before it waits for the old.
 */
#include "qnet/internal/http_manager.h"

#include "qnet/internal/http_client.h"
#include "qnet/internal/http_globals.h"
#include "qnet/qnet_log.h"
#include "qnet/url_redact.h"

namespace qnet::http {

HttpWorkerPool::HttpWorkerPool() : thread_([this] { Run(); }) {}

HttpWorkerPool::~HttpWorkerPool() {
  {
    std::lock_guard<std::mutex> lock(lock_);
    // Set under the lock so that Run cannot miss it between testing its condition and going to
    // sleep.
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) {
    if (thread_.get_id() == std::this_thread::get_id())
      thread_.detach();  // Destroyed from its own task: cannot join itself.
    else
      thread_.join();
  }
}

void HttpWorkerPool::Post(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> lock(lock_);
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void HttpWorkerPool::WaitIdle() {
  std::unique_lock<std::mutex> lock(lock_);
  // Both tests are needed: Run takes a task off the queue before running it, so an empty queue
  // alone does not mean idle.
  idle_.wait(lock, [this] { return tasks_.empty() && !running_task_; });
}

void HttpWorkerPool::Run() {
  std::unique_lock<std::mutex> lock(lock_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !tasks_.empty(); });
    // Stop is tested before the queue, which is why tasks still waiting are dropped.
    if (stop_)
      break;
    std::function<void()> task = std::move(tasks_.front());
    tasks_.pop_front();
    running_task_ = true;
    // The task runs unlocked, so it can call Post itself.
    lock.unlock();
    task();
    // Destroys what the task captured while unlocked and before the pool counts as idle.
    task = nullptr;
    lock.lock();
    running_task_ = false;
    idle_.notify_all();
  }
  running_task_ = false;
  idle_.notify_all();
}

HttpManager::HttpManager() = default;

HttpManager::~HttpManager() {
  std::shared_ptr<HttpWorkerPool> pool;
  {
    std::lock_guard<std::mutex> lock(lock_);
    // Taken out under the lock but released outside it, because the join may wait for a completion
    // function that calls Queue and needs lock_.
    pool.swap(pool_);
  }
  pool.reset();  // Ends the worker thread.
}

IHttpClient* HttpManager::Open(const char* url) {
  if (url == nullptr)
    return nullptr;
  QNET_LOGS_INFO("qnet::http::HttpManager::Open") << "url=" << RedactUrl(url);
  return new HttpClient(url);
}

void HttpManager::Close(IHttpClient* client) {
  // |client| has to come from Open, as the cast is unchecked; null does nothing.
  delete static_cast<HttpClient*>(client);
}

bool HttpManager::Init() {
  QNET_LOGS_INFO("qnet::http::HttpManager::Init") << "beg";
  std::lock_guard<std::mutex> lock(lock_);
  if (initialised_)
    return true;
  InitHttpGlobals();
  pool_ = std::make_shared<HttpWorkerPool>();
  initialised_ = true;
  QNET_LOGS_INFO("qnet::http::HttpManager::Init") << "end";
  return true;
}

void HttpManager::UnInit() {
  QNET_LOGS_INFO("qnet::http::HttpManager::UnInit") << "beg";
  std::shared_ptr<HttpWorkerPool> pool;
  {
    std::lock_guard<std::mutex> lock(lock_);
    if (!initialised_)
      return;
    // Cleared before waiting, so Queue refuses new work and the wait can end. The wait itself runs
    // without lock_, which completion functions may need.
    initialised_ = false;
    pool = pool_;
  }
  if (pool)
    pool->WaitIdle();
  QNET_LOGS_INFO("qnet::http::HttpManager::UnInit") << "end";
}

bool HttpManager::SendRequest(IHttpClient* client, HttpCompletionCallback callback) {
  return Queue(client, callback, &HttpManager::SendRequestInner);
}

bool HttpManager::DownloadFile(IHttpClient* client, HttpCompletionCallback callback) {
  return Queue(client, callback, &HttpManager::DownloadFileInner);
}

bool HttpManager::Queue(IHttpClient* client,
                        HttpCompletionCallback callback,
                        bool (HttpManager::*inner)(IHttpClient*, HttpCompletionCallback)) {
  if (client == nullptr)
    return false;
  std::lock_guard<std::mutex> lock(lock_);
  if (!initialised_ || !pool_) {
    QNET_LOGS_ERROR("qnet::http::HttpManager::Queue") << "not initialised";
    return false;
  }
  // Posted while lock_ is held, so UnInit cannot slip in between the check and the post. The
  // client has to live until its task has run.
  pool_->Post([this, client, callback, inner] { (this->*inner)(client, callback); });
  return true;
}

bool HttpManager::SendRequestInner(IHttpClient* client, HttpCompletionCallback callback) {
  QNET_LOGS_INFO("qnet::http::HttpManager::SendRequestInner") << "beg";
  // Queued requests are always GET requests.
  bool success = client->SendHttpRequest(false, false);
  // A completion function takes over the client and may close it, so |client| is not touched
  // afterwards.
  if (callback != nullptr)
    callback(client, success);
  else
    Close(client);
  QNET_LOGS_INFO("qnet::http::HttpManager::SendRequestInner") << "end. suc=" << success;
  return true;
}

bool HttpManager::DownloadFileInner(IHttpClient* client, HttpCompletionCallback callback) {
  QNET_LOGS_INFO("qnet::http::HttpManager::DownloadFileInner") << "beg";
  bool success = client->DownloadFile();
  if (callback != nullptr)
    callback(client, success);
  else
    Close(client);
  QNET_LOGS_INFO("qnet::http::HttpManager::DownloadFileInner") << "end";
  return true;
}

}  // namespace qnet::http
