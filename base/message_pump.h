// The part of a message loop that waits for work and drives the loop: it asks
// its delegate (the loop) to run immediate, delayed and idle work and sleeps
// in between. One pump belongs to the thread that runs its loop; only
// WakeUp() may be called from other threads.
#ifndef BASE_MESSAGE_PUMP_H_
#define BASE_MESSAGE_PUMP_H_

#include <cstdint>

#include "base/ref_counted.h"

namespace async_task {

class MessagePump : public RefCountedThreadSafe<MessagePump> {
 public:
  // Implemented by the message loop. Times are microseconds of the loop clock.
  class Delegate {
   public:
    virtual ~Delegate() = default;
    // True when it did work and more may be waiting.
    virtual bool RunImmediateWork() = 0;
    // Runs a due delayed task; writes the due time of the earliest remaining
    // delayed task (0 when none) into |next_time_us|.
    virtual bool RunDelayedWork(int64_t& next_time_us) = 0;
    virtual bool RunIdleWork() = 0;
  };

  virtual ~MessagePump() = default;
  // Runs until Quit(); may be nested.
  virtual void Run(Delegate* delegate) = 0;
  // Ends the innermost Run.
  virtual void Quit() = 0;
  // Any thread. Makes a sleeping Run call its delegate again.
  virtual void WakeUp() = 0;
  // Loop thread. The earliest delayed task is due at |time_us|.
  virtual void SetWakeUpTime(int64_t time_us) = 0;
};

}  // namespace async_task

#endif  // BASE_MESSAGE_PUMP_H_
