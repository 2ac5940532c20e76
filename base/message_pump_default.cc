/*
 * Alternates the delegate's immediate, delayed and idle work, and sleeps on an event only after a
 * pass in which none of them reported more to do.
 */
#include "base/message_pump_default.h"

namespace async_task {

MessagePumpDefault::MessagePumpDefault(const TickClock* clock)
    : clock_(clock ? *clock : DefaultTickClock()) {}

void MessagePumpDefault::Run(Delegate* delegate) {
  for (;;) {
    bool did_work = delegate->RunImmediateWork();
    if (quit_)
      break;
    did_work |= delegate->RunDelayedWork(delayed_work_time_);
    if (quit_)
      break;
    if (did_work)
      continue;
    did_work = delegate->RunIdleWork();
    if (quit_)
      break;
    if (did_work)
      continue;

    if (delayed_work_time_ == 0) {
      event_.Wait();
    } else {
      int64_t remaining_us = delayed_work_time_ - clock_.NowUs();
      // With 1500 us left the wait is (1500 + 999) / 1000 * 1000 = 2000 us; a task already due
      // skips the wait.
      if (remaining_us > 0) {
        // Whole milliseconds, rounded up, so the wait never ends early.
        event_.TimedWait((remaining_us + 999) / 1000 * 1000);
      }
    }
  }
  quit_ = false;  // The pump can run again.
}

void MessagePumpDefault::Quit() {
  quit_ = true;
}

void MessagePumpDefault::WakeUp() {
  event_.Signal();
}

// Needs no signal: the caller is the loop's thread, so Run cannot be asleep.
void MessagePumpDefault::SetWakeUpTime(int64_t time_us) {
  delayed_work_time_ = time_us;
}

}  // namespace async_task
