// Helpers of the task-loop tests: a driven clock shared by loops and window
// timers, and small tasks.
#ifndef BASE_TESTS_ASYNC_TEST_UTIL_H_
#define BASE_TESTS_ASYNC_TEST_UTIL_H_

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "base/message_loop.h"
#include "base/task.h"
#include "base/thread.h"
#include "base/tick_clock.h"
#include "platform/winc/clock.h"

namespace async_test {

// One manual clock for the loop and for window timers and waits. Advance()
// wakes every waiting message queue.
class TestClock : public async_task::TickClock, public winc::Clock {
 public:
  int64_t NowUs() const override { return now_us_.load(); }
  bool IsManual() const override { return true; }
  void AdvanceMs(int64_t ms) { AdvanceUs(ms * 1000); }
  void AdvanceUs(int64_t us) {
    now_us_ += us;
    winc::NotifyClockChanged();
  }

 private:
  std::atomic<int64_t> now_us_{5'000'000};
};

using FnTask = async_task::FunctionTask;

inline async_task::Task* Fn(std::function<void()> fn) {
  return new FnTask(std::move(fn));
}

// Records its label when run and counts its deletion.
class Log {
 public:
  async_task::Task* Record(const std::string& label) { return new Recording(this, label); }
  void Add(const std::string& label) {
    std::lock_guard<std::mutex> lock(mu_);
    entries_.push_back(label);
  }
  std::vector<std::string> entries() {
    std::lock_guard<std::mutex> lock(mu_);
    return entries_;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mu_);
    entries_.clear();
  }
  int deleted() const { return deleted_.load(); }

 private:
  class Recording : public async_task::Task {
   public:
    Recording(Log* log, std::string label) : log_(log), label_(std::move(label)) {}
    ~Recording() override { ++log_->deleted_; }
    void Run() override { log_->Add(label_); }

   private:
    Log* log_;
    std::string label_;
  };
  std::mutex mu_;
  std::vector<std::string> entries_;
  std::atomic<int> deleted_{0};
};

// Runs |loop| until it has nothing left to do now.
inline void RunUntilIdle(async_task::MessageLoop* loop) {
  loop->PostTask(new async_task::ThreadQuitTask());
  loop->Run();
}

}  // namespace async_test

#endif  // BASE_TESTS_ASYNC_TEST_UTIL_H_
