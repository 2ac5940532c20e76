/*
 * Keeps two threads and a run flag for each, and passes tasks to the worker thread. Init and
 * UnInit change threads and flags under one lock. PostWorkerTask takes no lock: it checks the
 * worker flag, then posts through the loop's proxy, so a post can overlap a stop.
 */
#include "datacenter/data_center_threads.h"

#include "base/log.h"
#include "base/message_loop_proxy.h"

namespace data_center {

namespace {
constexpr int kLogWarning = 2;
constexpr int kLogInfo = 1;
}  // namespace

AsyncTaskManager* AsyncTaskManager::GetInstance() {
  static AsyncTaskManager* const instance = new AsyncTaskManager();
  return instance;
}

AsyncTaskManager::AsyncTaskManager()
    : worker_thread_(std::make_unique<CLogicThread>("data_worker_thread")),
      io_thread_(std::make_unique<CLogicThread>("data_io_thread")) {}

bool AsyncTaskManager::Init() {
  std::lock_guard<std::mutex> lock(lifecycle_lock_);
  const async_task::Thread::Options options(0, 0);
  // Each thread has its own flag, so a repeated Init starts only what is not running: after a
  // failed I/O start the worker stays up and the next call tries the I/O thread alone.
  if (!worker_running_.load()) {
    if (!worker_thread_->Start(options))
      return false;
    worker_running_.store(true, std::memory_order_release);
    // Rearms the drop warning, so the next stop logs its first dropped task again.
    drop_logged_.store(false);
  }
  if (io_running_.load())
    return true;
  if (!io_thread_->Start(options))
    return false;
  io_running_.store(true, std::memory_order_release);
  return true;
}

void AsyncTaskManager::UnInit() {
  fw::log::LogMessage(__FILE__, __LINE__, "AsyncTaskManager::UnInit", kLogInfo).stream() << "";
  std::lock_guard<std::mutex> lock(lifecycle_lock_);
  // The flag is cleared before Stop, so later posts are already dropped while the thread winds
  // down, and a second UnInit skips the Stop.
  if (io_running_.exchange(false))
    io_thread_->Stop();
  if (worker_running_.exchange(false))
    worker_thread_->Stop();
}

void AsyncTaskManager::PostWorkerTask(async_task::Task* task) {
  if (task == nullptr)
    return;
  if (!worker_running_.load(std::memory_order_acquire)) {
    // Once per stop: the connection may go on delivering frames while the program ends.
    if (!drop_logged_.exchange(true)) {
      fw::log::LogMessage(__FILE__, __LINE__, "AsyncTaskManager::PostWorkerTask", kLogWarning)
              .stream()
          << "worker thread not running; tasks are dropped until it runs again";
    }
    // The caller gave the task away, so a path that does not post it must delete it.
    delete task;
    return;
  }
  async_task::scoped_refptr<async_task::MessageLoopProxy> proxy =
      worker_thread_->message_loop_proxy();
  if (!proxy) {
    fw::log::LogMessage(__FILE__, __LINE__, "AsyncTaskManager::PostWorkerTask", kLogWarning)
            .stream()
        << "message loop null";
    delete task;
    return;
  }
  // A loop that is already gone makes the proxy delete the task.
  proxy->PostTask(task);
}

bool AsyncTaskManager::OnWorkerThread() const {
  async_task::scoped_refptr<async_task::MessageLoopProxy> proxy =
      worker_thread_->message_loop_proxy();
  return proxy && proxy->IsOnCurrentThread();
}

}  // namespace data_center
