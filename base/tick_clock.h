// The clock of message loops: monotonic microseconds. Run times of delayed
// tasks are read from it, so stepping the system time never moves them.
#ifndef BASE_TICK_CLOCK_H_
#define BASE_TICK_CLOCK_H_

#include <cstdint>

namespace async_task {

// Implementations are safe to read from any thread.
class TickClock {
 public:
  virtual ~TickClock() = default;
  virtual int64_t NowUs() const = 0;
};

// std::chrono::steady_clock in microseconds; shared by the whole process.
const TickClock& DefaultTickClock();

}  // namespace async_task

#endif  // BASE_TICK_CLOCK_H_
