// The reconnection back-off of the push connection: capped exponential
// delays with random stretch (ReconnectPolicy in qnet/sio_options.h). One
// object per client, used on the client's network thread only.
#ifndef QNET_INTERNAL_SIO_BACKOFF_H_
#define QNET_INTERNAL_SIO_BACKOFF_H_

#include <chrono>
#include <random>

#include "qnet/sio_options.h"

namespace sioclient {

class Backoff {
 public:
  explicit Backoff(const ReconnectPolicy& policy);
  // The delay before the next attempt; each call counts one attempt.
  std::chrono::milliseconds Next();
  // After a successful connection the next delay is the first one again.
  void Reset() { attempt_ = 0; }
  int attempt() const { return attempt_; }

 private:
  ReconnectPolicy policy_;
  std::mt19937 random_;
  int attempt_ = 0;
};

}  // namespace sioclient

#endif  // QNET_INTERNAL_SIO_BACKOFF_H_
