// Settings of the push connection's client: the trusted certificates, the
// reconnection back-off, limits and the clock its timers read. The defaults
// are the values the program runs with; tests shorten the limits, give a
// test certificate authority and drive a ManualClock.
#ifndef QNET_SIO_OPTIONS_H_
#define QNET_SIO_OPTIONS_H_

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace sioclient {

// The time the client's timers (reconnect back-off, ping time-out, connect
// time-out) are measured on. Any thread.
class Clock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  using Observer = std::function<void()>;

  virtual ~Clock() = default;
  virtual TimePoint Now() const = 0;
  // Registers |observer|, called (on the thread that moves the clock) every
  // time the clock moves other than with real time. Returns an id for
  // RemoveObserver. The steady clock never calls it.
  virtual int AddObserver(Observer observer) { return 0; }
  // After it returns, the observer is not running and is not called again.
  virtual void RemoveObserver(int id) {}
};

// The process's steady clock. Never null; lives as long as the process.
std::shared_ptr<Clock> SteadyClock();

// A clock that moves only when told to; starts at an arbitrary time point.
class ManualClock : public Clock {
 public:
  ManualClock();
  TimePoint Now() const override;
  int AddObserver(Observer observer) override;
  void RemoveObserver(int id) override;
  // Moves the clock forward and calls every observer.
  void Advance(std::chrono::milliseconds step);

 private:
  mutable std::mutex lock_;
  TimePoint now_;                      // Guarded by lock_.
  std::map<int, Observer> observers_;  // Guarded by lock_.
  int next_id_ = 1;                    // Guarded by lock_.
  std::mutex notify_lock_;             // Held while observers run.
};

// Delays between reconnection attempts: attempt n (from 0) waits
// min(max_delay, initial_delay * 2^n) stretched by a random factor from
// 1 to 1 + jitter, and never more than max_delay.
struct ReconnectPolicy {
  std::chrono::milliseconds initial_delay{1000};
  std::chrono::milliseconds max_delay{30000};
  double jitter = 0.5;
  // Seed of the jitter's generator; 0 takes one from the system.
  uint32_t seed = 0;
};

struct ClientOptions {
  // Certificate authorities (PEM file) trusted besides the system's; empty
  // trusts the system's only.
  std::string ca_file;
  ReconnectPolicy reconnect;
  // Longest wait from the start of an attempt to the namespace's answer.
  std::chrono::milliseconds connect_timeout{20000};
  // Largest WebSocket message accepted from the server; a larger one drops
  // the connection.
  size_t max_incoming_bytes = 1000000;
  // Null means SteadyClock().
  std::shared_ptr<Clock> clock;
};

}  // namespace sioclient

#endif  // QNET_SIO_OPTIONS_H_
