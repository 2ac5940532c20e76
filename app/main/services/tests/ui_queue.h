// The UI loop of the push tests and benchmarks: tasks the push service
// posts to the UI thread wait here until the test's thread runs them, so the
// message centre's observers are called on that thread as in the program.
#ifndef APP_MAIN_SERVICES_TESTS_UI_QUEUE_H_
#define APP_MAIN_SERVICES_TESTS_UI_QUEUE_H_

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace shell_test {

class UiQueue {
 public:
  // Any thread.
  bool Post(std::function<void()> fn) {
    std::lock_guard<std::mutex> hold(lock_);
    tasks_.push_back(std::move(fn));
    cv_.notify_all();
    return true;
  }
  // Runs tasks until |done| holds or |timeout| passed; whether it holds. |done| is asked
  // without the queue's lock (it may take locks of the code under test, which post here
  // under them), at least every 20 ms, as it may turn true without a task.
  bool RunUntil(const std::function<bool()>& done,
                std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
      if (std::chrono::steady_clock::now() >= end)
        return false;
      std::function<void()> task;
      {
        std::unique_lock<std::mutex> hold(lock_);
        const auto slice =
            std::min(end, std::chrono::steady_clock::now() + std::chrono::milliseconds(20));
        if (!cv_.wait_until(hold, slice, [&] { return !tasks_.empty(); }))
          continue;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
    }
    return true;
  }

 private:
  std::mutex lock_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> tasks_;  // Guarded by lock_.
};

}  // namespace shell_test

#endif  // APP_MAIN_SERVICES_TESTS_UI_QUEUE_H_
