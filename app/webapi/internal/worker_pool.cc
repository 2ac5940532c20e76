#include "app/webapi/internal/worker_pool.h"

#include <pthread.h>

#include "platform/crashrpt/crash_rpt.h"

namespace data_wapi {

WorkerPool::WorkerPool(int threads, const std::string& name) {
  std::lock_guard<std::mutex> lock(lock_);
  for (int i = 0; i < threads; ++i) {
    ++alive_;
    threads_.emplace_back([this] {
      // A crash of a task (a stack overflow too) is reported.
      crashrpt::crPrepareThread();
      Run();
    });
    // The kernel keeps 15 bytes of a thread's name.
    const std::string thread_name = (name + std::to_string(i)).substr(0, 15);
    pthread_setname_np(threads_.back().native_handle(), thread_name.c_str());
  }
}

WorkerPool::~WorkerPool() {
  Shutdown(std::chrono::milliseconds::max());
}

bool WorkerPool::Schedule(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> lock(lock_);
    if (stopping_)
      return false;
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
  return true;
}

size_t WorkerPool::Clear() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard<std::mutex> lock(lock_);
    dropped.swap(tasks_);
  }
  idle_.notify_all();
  return dropped.size();  // Destroyed here, outside the lock.
}

void WorkerPool::Wait() {
  std::unique_lock<std::mutex> lock(lock_);
  idle_.wait(lock, [this] { return tasks_.empty() && running_ == 0; });
}

int WorkerPool::Shutdown(std::chrono::milliseconds limit) {
  std::deque<std::function<void()>> dropped;
  std::vector<std::thread> threads;
  bool all_ended = false;
  int busy = 0;
  {
    std::unique_lock<std::mutex> lock(lock_);
    if (stopping_ && threads_.empty())
      return 0;
    stopping_ = true;
    dropped.swap(tasks_);
    threads.swap(threads_);
    wake_.notify_all();
    auto ended = [this] { return alive_ == 0; };
    if (limit == std::chrono::milliseconds::max()) {
      idle_.wait(lock, ended);
      all_ended = true;
    } else {
      all_ended = idle_.wait_for(lock, limit, ended);
    }
    busy = all_ended ? 0 : running_;
  }
  for (std::thread& t : threads) {
    // A thread still inside a task goes on using |this|: the owner keeps
    // the pool for the rest of the process then.
    if (all_ended)
      t.join();
    else
      t.detach();
  }
  return busy;
}

size_t WorkerPool::queued() const {
  std::lock_guard<std::mutex> lock(lock_);
  return tasks_.size();
}

int WorkerPool::running() const {
  std::lock_guard<std::mutex> lock(lock_);
  return running_;
}

void WorkerPool::Run() {
  std::unique_lock<std::mutex> lock(lock_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
    if (stopping_)
      break;
    std::function<void()> task = std::move(tasks_.front());
    tasks_.pop_front();
    ++running_;
    lock.unlock();
    task();
    task = nullptr;  // Its copies die outside the lock too.
    lock.lock();
    --running_;
    idle_.notify_all();
  }
  --alive_;
  idle_.notify_all();
}

}  // namespace data_wapi
