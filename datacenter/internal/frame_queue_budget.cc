#include "datacenter/internal/frame_queue_budget.h"

#include <chrono>

#include "base/log.h"

namespace data_center::net {

bool FrameQueueBudget::Take(size_t bytes, const std::function<bool()>& keep_waiting) {
  std::unique_lock<std::mutex> hold(lock_);
  auto fits = [&] { return queued_ == 0 || queued_ + bytes <= budget_; };
  bool ok = true;
  if (!fits()) {
    ++waits_;
    if (!flooding_) {
      flooding_ = true;
      flood_waits_ = 0;
      flood_waited_ = std::chrono::milliseconds(0);
      fw::log::LogWarning(
          "HqConnection::RecvDataCallback|frame queue over %zu bytes (%zu queued): the socket "
          "is not read until the worker catches up",
          budget_, queued_);
    }
    ++flood_waits_;
    const auto start = std::chrono::steady_clock::now();
    while (!fits()) {
      if (room_.wait_for(hold, std::chrono::milliseconds(100), fits))
        break;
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
  queued_ += bytes;
  return ok;
}

void FrameQueueBudget::Give(size_t bytes) {
  bool flood_over = false;
  int64_t waits = 0;
  long long waited_ms = 0;
  {
    std::lock_guard<std::mutex> hold(lock_);
    queued_ = bytes > queued_ ? 0 : queued_ - bytes;
    // A flood is over once the worker has worked the queue down to half the budget; the
    // reader waits again and again while it lasts, so only its end is logged, once.
    if (flooding_ && queued_ <= budget_ / 2) {
      flooding_ = false;
      flood_over = true;
      waits = flood_waits_;
      waited_ms = static_cast<long long>(flood_waited_.count());
    }
  }
  room_.notify_all();
  if (flood_over) {
    fw::log::LogInfo(
        "HqConnection::RecvDataCallback|frame queue has room again: the socket waited %lld "
        "times, %lld ms in all",
        static_cast<long long>(waits), waited_ms);
  }
}

size_t FrameQueueBudget::queued() const {
  std::lock_guard<std::mutex> hold(lock_);
  return queued_;
}

int64_t FrameQueueBudget::waits() const {
  std::lock_guard<std::mutex> hold(lock_);
  return waits_;
}

}  // namespace data_center::net
