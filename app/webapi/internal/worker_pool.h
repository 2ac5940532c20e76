#ifndef APP_WEBAPI_INTERNAL_WORKER_POOL_H_
#define APP_WEBAPI_INTERNAL_WORKER_POOL_H_

// The web API client's worker pool: a fixed number of named threads serving
// one unbounded first-in-first-out queue. A thread takes the task at the
// front, runs it and takes the next, so tasks start in the order they were
// scheduled, at most |threads| at a time.
//
// Any thread may call Schedule and Clear; Wait and Shutdown are for the
// owner's thread and never for a pool thread.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace data_wapi {

class WorkerPool {
 public:
  // Starts |threads| threads named |name| (suffixed with their number).
  WorkerPool(int threads, const std::string& name);
  // Shuts down without a time limit.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Appends |task| at the back of the queue and wakes one idle thread. False
  // (the task dropped unrun) once Shutdown has begun.
  bool Schedule(std::function<void()> task);
  // Drops every task that has not started; returns how many.
  size_t Clear();
  // Blocks until the queue is empty and no thread runs a task.
  void Wait();
  // Refuses new tasks, drops the queued ones and ends the threads once their
  // running tasks return. Joins them when they end within |limit|; else
  // every thread is detached, the busy ones left to finish on their own,
  // and the number of busy ones is returned (the owner must then keep the
  // pool alive for the rest of the process). Later calls return 0.
  int Shutdown(std::chrono::milliseconds limit);

  size_t queued() const;
  int running() const;

 private:
  void Run();

  mutable std::mutex lock_;
  std::condition_variable wake_;             // Signalled on Schedule and on shutdown.
  std::condition_variable idle_;             // Signalled when a task ends or a thread exits.
  std::deque<std::function<void()>> tasks_;  // Guarded by lock_.
  int running_ = 0;                          // Guarded by lock_.
  int alive_ = 0;                            // Threads not yet out of Run; guarded by lock_.
  bool stopping_ = false;                    // Guarded by lock_.
  std::vector<std::thread> threads_;         // Owner's thread only.
};

}  // namespace data_wapi

#endif  // APP_WEBAPI_INTERNAL_WORKER_POOL_H_
