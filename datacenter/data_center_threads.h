#ifndef DATACENTER_DATA_CENTER_THREADS_H_
#define DATACENTER_DATA_CENTER_THREADS_H_

// AsyncTaskManager: the data center's two named task threads.
// "data_worker_thread" runs every received frame, its handler and the answer
// callbacks, one frame at a time in arrival order; "data_io_thread" is started
// and stopped with it and runs no tasks.
//
// Threads: Init and UnInit run on the UI thread at start-up and shutdown.
// PostWorkerTask may be called from any thread (the network runtime's worker
// thread posts every received frame), also while UnInit runs: the post goes
// through the worker loop's proxy, so a task posted while the thread stops is
// discarded (destroyed without running), never handed to a dead loop.
// Ownership: one instance, created on first use, lives to process exit; it
// owns both thread objects.

#include <atomic>
#include <memory>
#include <mutex>

#include "base/logic_thread.h"
#include "base/task.h"

namespace data_center {

class AsyncTaskManager {
 public:
  static AsyncTaskManager* GetInstance();

  AsyncTaskManager(const AsyncTaskManager&) = delete;
  AsyncTaskManager& operator=(const AsyncTaskManager&) = delete;

  // Starts the worker thread, then the I/O thread (both with a default loop).
  // False when the worker cannot start (the I/O thread is then not started),
  // else the I/O thread's start result.
  bool Init();
  // Stops the I/O thread, then the worker thread; each waits for its thread.
  void UnInit();

  // Takes ownership of |task| and runs it later on data_worker_thread; when
  // the thread is not running it is destroyed without running (the first one
  // after a stop is logged).
  void PostWorkerTask(async_task::Task* task);

  // True on data_worker_thread.
  bool OnWorkerThread() const;
  // Whether data_worker_thread runs (between Init and UnInit).
  bool worker_running() const { return worker_running_.load(std::memory_order_acquire); }

 private:
  AsyncTaskManager();
  ~AsyncTaskManager() = default;

  std::mutex lifecycle_lock_;  // Serialises Init and UnInit.
  std::unique_ptr<CLogicThread> worker_thread_;
  std::unique_ptr<CLogicThread> io_thread_;
  std::atomic<bool> worker_running_{false};
  std::atomic<bool> io_running_{false};
  std::atomic<bool> drop_logged_{false};  // A dropped task was logged since the last stop.
};

}  // namespace data_center

#endif  // DATACENTER_DATA_CENTER_THREADS_H_
