#include "qnet/internal/sio_backoff.h"

#include <algorithm>
#include <cmath>

namespace sioclient {

Backoff::Backoff(const ReconnectPolicy& policy)
    : policy_(policy), random_(policy.seed != 0 ? policy.seed : std::random_device{}()) {
  if (policy_.initial_delay.count() < 1)
    policy_.initial_delay = std::chrono::milliseconds(1);
  if (policy_.max_delay < policy_.initial_delay)
    policy_.max_delay = policy_.initial_delay;
  policy_.jitter = std::clamp(policy_.jitter, 0.0, 1.0);
}

std::chrono::milliseconds Backoff::Next() {
  const double max_ms = static_cast<double>(policy_.max_delay.count());
  // 2^attempt stops growing once the cap is reached, so it cannot overflow.
  double base =
      static_cast<double>(policy_.initial_delay.count()) * std::ldexp(1.0, std::min(attempt_, 30));
  base = std::min(base, max_ms);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  double delay = std::min(max_ms, base * (1.0 + policy_.jitter * unit(random_)));
  if (attempt_ < 1000)
    ++attempt_;
  return std::chrono::milliseconds(static_cast<int64_t>(delay));
}

}  // namespace sioclient
