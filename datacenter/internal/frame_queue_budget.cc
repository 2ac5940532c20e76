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
    if (!logged_) {
      logged_ = true;
      fw::log::LogWarning(
          "HqConnection::RecvDataCallback|frame queue over %zu bytes (%zu queued): the socket "
          "is not read until the worker catches up",
          budget_, queued_);
    }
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
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    fw::log::LogInfo("HqConnection::RecvDataCallback|frame queue has room again after %lld ms",
                     static_cast<long long>(waited.count()));
  }
  queued_ += bytes;
  return ok;
}

void FrameQueueBudget::Give(size_t bytes) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    queued_ = bytes > queued_ ? 0 : queued_ - bytes;
  }
  room_.notify_all();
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
