/*
 * Supplies the default monotonic clock as one function-local static, built on first use; callers
 * get a reference and must not delete it.
 */
#include "base/tick_clock.h"

#include <chrono>

namespace async_task {
namespace {

class SteadyTickClock : public TickClock {
 public:
  int64_t NowUs() const override {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};

}  // namespace

const TickClock& DefaultTickClock() {
  static const SteadyTickClock clock;
  return clock;
}

}  // namespace async_task
