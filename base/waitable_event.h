// An event in the Windows sense: auto-reset (a Wait consumes the signal) or
// manual-reset (stays signalled until Reset). Any thread.
#ifndef BASE_WAITABLE_EVENT_H_
#define BASE_WAITABLE_EVENT_H_

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace async_task {

class WaitableEvent {
 public:
  WaitableEvent(bool manual_reset, bool initially_signaled);
  WaitableEvent(const WaitableEvent&) = delete;
  WaitableEvent& operator=(const WaitableEvent&) = delete;

  void Signal();
  void Reset();
  // Blocks until signalled.
  void Wait();
  // Blocks until signalled or |timeout_us| has passed; true when signalled.
  bool TimedWait(int64_t timeout_us);
  bool IsSignaled();

 private:
  const bool manual_reset_;
  std::mutex mu_;
  std::condition_variable cv_;
  bool signaled_;  // Guarded by mu_.
};

}  // namespace async_task

#endif  // BASE_WAITABLE_EVENT_H_
