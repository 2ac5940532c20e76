// The time source of window timers and timed message waits. Steady by default;
// tests install a ManualClock and move time with Advance().
#ifndef PLATFORM_WINC_CLOCK_H_
#define PLATFORM_WINC_CLOCK_H_

#include <atomic>
#include <cstdint>

namespace winc {

// A monotonic microsecond clock. Implementations are safe to read from any
// thread.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t NowUs() const = 0;
  // True when time moves only by explicit steps. Waits against such a clock
  // have no real-time limit; they end when the clock is stepped (which wakes
  // every message queue) or work arrives.
  virtual bool IsManual() const { return false; }
};

// std::chrono::steady_clock in microseconds.
class SteadyClock : public Clock {
 public:
  int64_t NowUs() const override;
};

// A clock for tests. Any thread. Advance() wakes every waiting message queue
// so that timers and timed waits look at the new time.
class ManualClock : public Clock {
 public:
  explicit ManualClock(int64_t start_us = 1'000'000) : now_us_(start_us) {}
  int64_t NowUs() const override { return now_us_.load(std::memory_order_acquire); }
  bool IsManual() const override { return true; }
  void Advance(int64_t delta_us);
  void AdvanceMs(int64_t delta_ms) { Advance(delta_ms * 1000); }

 private:
  std::atomic<int64_t> now_us_;
};

// Installs |clock| for window timers and timed waits of the whole process;
// null restores the steady clock. Not owned; it must outlive every use, so
// tests install it before their windows and restore it afterwards.
void SetClock(const Clock* clock);
const Clock& GetClock();

// Wakes every thread blocked in a message wait so that it re-reads the clock.
void NotifyClockChanged();

}  // namespace winc

#endif  // PLATFORM_WINC_CLOCK_H_
