/*
 * Supplies the time source in two forms: the system's steady clock, and a clock that moves only
 * when Advance is called and then runs its observers.
 */
#include "qnet/sio_options.h"

#include <vector>

namespace sioclient {
namespace {

class SteadyClockImpl : public Clock {
 public:
  TimePoint Now() const override { return std::chrono::steady_clock::now(); }
};

}  // namespace

// Never deleted, so it stays usable during static destruction.
std::shared_ptr<Clock> SteadyClock() {
  static const std::shared_ptr<Clock>* clock = new std::shared_ptr<Clock>(new SteadyClockImpl);
  return *clock;
}

// Starting an hour in leaves a default time_point in the past.
ManualClock::ManualClock()
    : now_(std::chrono::steady_clock::time_point() + std::chrono::hours(1)) {}

Clock::TimePoint ManualClock::Now() const {
  std::lock_guard<std::mutex> hold(lock_);
  return now_;
}

int ManualClock::AddObserver(Observer observer) {
  std::lock_guard<std::mutex> hold(lock_);
  int id = next_id_++;
  observers_[id] = std::move(observer);
  return id;
}

void ManualClock::RemoveObserver(int id) {
  // Waits for a notification in progress, so the observer is not running
  // when this returns.
  std::lock_guard<std::mutex> notifying(notify_lock_);
  std::lock_guard<std::mutex> hold(lock_);
  observers_.erase(id);
}

// Observers run from a copy with lock_ released, so they may call Now or AddObserver; Advance or
// RemoveObserver would block on notify_lock_.
void ManualClock::Advance(std::chrono::milliseconds step) {
  std::lock_guard<std::mutex> notifying(notify_lock_);
  std::vector<Observer> observers;
  {
    std::lock_guard<std::mutex> hold(lock_);
    now_ += step;
    for (const auto& [id, observer] : observers_)
      observers.push_back(observer);
  }
  for (const Observer& observer : observers)
    observer();
}

}  // namespace sioclient
