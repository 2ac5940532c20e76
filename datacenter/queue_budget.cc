/*
 * Counts the units queued between two threads under one mutex. Take waits on a condition variable
 * until its units fit, Give subtracts units and wakes the waiters, and Add only counts. The first
 * wait over the budget opens a flood, later waits add to it, and the Give that brings the queue
 * down to half the budget closes it.
 */
#include "datacenter/queue_budget.h"

#include <chrono>

#include "base/log.h"

namespace data_center {

bool QueueBudget::Take(size_t units, const std::function<bool()>& keep_waiting) {
  std::unique_lock<std::mutex> hold(lock_);
  // With a budget of 100 and 80 queued, 30 units wait until at most 70 are queued. The test for
  // zero lets in an item larger than the budget, which could otherwise never pass.
  auto fits = [&] { return queued_ == 0 || queued_ + units <= budget_; };
  bool ok = true;
  if (!fits()) {
    ++waits_;
    if (!flooding_) {
      flooding_ = true;
      flood_waits_ = 0;
      flood_waited_ = std::chrono::milliseconds(0);
      fw::log::LogWarning("%s over %zu %s (%zu queued): %s", labels_.queue, budget_, labels_.unit,
                          queued_, labels_.effect);
    }
    ++flood_waits_;
    const auto start = std::chrono::steady_clock::now();
    while (!fits()) {
      if (room_.wait_for(hold, std::chrono::milliseconds(100), fits))
        break;
      // keep_waiting runs without the lock, so a slow answer does not block Give.
      hold.unlock();
      const bool go_on = keep_waiting == nullptr || keep_waiting();
      hold.lock();
      if (!go_on) {
        ok = false;
        break;
      }
    }
    flood_waited_ += std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
  }
  queued_ += units;
  return ok;
}

void QueueBudget::Add(size_t units) {
  std::lock_guard<std::mutex> hold(lock_);
  queued_ += units;
}

void QueueBudget::Give(size_t units) {
  bool flood_over = false;
  int64_t waits = 0;
  long long waited_ms = 0;
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Stops at zero, since the unsigned count would wrap to a huge value.
    queued_ = units > queued_ ? 0 : queued_ - units;
    // A flood is over once the consumer has worked the queue down to half the budget; the
    // producer waits again and again while it lasts, so only its end is logged, once.
    if (flooding_ && queued_ <= budget_ / 2) {
      flooding_ = false;
      flood_over = true;
      waits = flood_waits_;
      waited_ms = static_cast<long long>(flood_waited_.count());
    }
  }
  room_.notify_all();
  if (flood_over) {
    fw::log::LogInfo("%s has room again: %s waited %lld times, %lld ms in all", labels_.queue,
                     labels_.waiter, static_cast<long long>(waits), waited_ms);
  }
}

size_t QueueBudget::queued() const {
  std::lock_guard<std::mutex> hold(lock_);
  return queued_;
}

int64_t QueueBudget::waits() const {
  std::lock_guard<std::mutex> hold(lock_);
  return waits_;
}

}  // namespace data_center
