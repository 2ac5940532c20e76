/*
 * Holds the process-wide time source behind an atomic pointer, where null means the steady clock.
 * Replacing the clock or advancing a ManualClock ends in NotifyClockChanged(), which signals the
 * live thread queues so blocked waits recheck the time.
 */
#include "platform/winc/clock.h"

#include <chrono>
#include <memory>
#include <vector>

#include "platform/winc/internal/desktop.h"

namespace winc {
namespace {

const SteadyClock& DefaultClock() {
  static const SteadyClock clock;
  return clock;
}

std::atomic<const Clock*> g_clock{nullptr};

}  // namespace

int64_t SteadyClock::NowUs() const {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void ManualClock::Advance(int64_t delta_us) {
  now_us_.fetch_add(delta_us, std::memory_order_acq_rel);
  NotifyClockChanged();
}

void SetClock(const Clock* clock) {
  g_clock.store(clock, std::memory_order_release);
  NotifyClockChanged();
}

const Clock& GetClock() {
  const Clock* clock = g_clock.load(std::memory_order_acquire);
  return clock ? *clock : DefaultClock();
}

void NotifyClockChanged() {
  // Strong references keep queues alive until they are signalled, which happens after
  // WithDesktop() returns, outside its callback; expired entries are skipped.
  std::vector<std::shared_ptr<internal::ThreadQueue>> queues;
  internal::WithDesktop([&](internal::Desktop& desk) {
    for (auto& entry : desk.queues) {
      if (auto q = entry.second.lock())
        queues.push_back(std::move(q));
    }
  });
  for (auto& q : queues)
    q->wait->Signal();
}

}  // namespace winc
