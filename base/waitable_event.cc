/*
 * Keeps one flag under a mutex: Signal sets it, the waits sleep on it, and in auto-reset mode the
 * call that finds it set clears it under the same lock. Signals are not counted, so two before a
 * wait release one waiter.
 */
#include "base/waitable_event.h"

#include <chrono>

namespace async_task {

WaitableEvent::WaitableEvent(bool manual_reset, bool initially_signaled)
    : manual_reset_(manual_reset), signaled_(initially_signaled) {}

void WaitableEvent::Signal() {
  // Notify under the lock: a woken waiter may destroy the event at once.
  std::lock_guard<std::mutex> lock(mu_);
  signaled_ = true;
  if (manual_reset_) {
    cv_.notify_all();
  } else {
    cv_.notify_one();
  }
}

void WaitableEvent::Reset() {
  std::lock_guard<std::mutex> lock(mu_);
  signaled_ = false;
}

void WaitableEvent::Wait() {
  std::unique_lock<std::mutex> lock(mu_);
  cv_.wait(lock, [this] { return signaled_; });
  if (!manual_reset_)
    signaled_ = false;
}

bool WaitableEvent::TimedWait(int64_t timeout_us) {
  std::unique_lock<std::mutex> lock(mu_);
  // The flag is tested before sleeping and again at the deadline, so a zero timeout just polls.
  if (!cv_.wait_for(lock, std::chrono::microseconds(timeout_us), [this] { return signaled_; })) {
    return false;
  }
  if (!manual_reset_)
    signaled_ = false;
  return true;
}

bool WaitableEvent::IsSignaled() {
  std::lock_guard<std::mutex> lock(mu_);
  bool was = signaled_;
  // In auto-reset mode this query consumes the signal: a second call returns false.
  if (!manual_reset_)
    signaled_ = false;
  return was;
}

}  // namespace async_task
