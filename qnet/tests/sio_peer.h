// The socket.io peer of the push-session tests and benchmarks: the npm
// socket.io server run by tools/sio_peer/sio_peer.js on 127.0.0.1, plain or
// TLS, recording each namespace connect (query and auth) and pushing or
// dropping on command. Stopped by the destructor.
#ifndef QNET_TESTS_SIO_PEER_H_
#define QNET_TESTS_SIO_PEER_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "qnet/tests/net_test_util.h"

namespace sioclient::testing {

using qnet::test::milliseconds;

// One connect recorded by the peer.
struct PeerConnect {
  std::string nsp;
  std::map<std::string, std::string> query;
  std::map<std::string, std::string> auth;
  bool secure = false;
};

struct PeerOptions {
  std::string cert;  // With key: TLS.
  std::string key;
  int ping_interval_ms = 25000;
  int ping_timeout_ms = 20000;
  int max_payload = 1000000;
  bool old_revision = false;
  bool refuse = false;  // Every namespace connect gets a connect error.
};

class SioPeer {
 public:
  SioPeer() = default;
  ~SioPeer();

  // Why the peer cannot run here (no node, or tools/sio_peer not installed
  // by scripts/deps); empty when it can.
  static std::string Unavailable();

  bool Start(const PeerOptions& options);
  uint16_t port() const { return port_; }
  std::string Url() const;  // http:// or https:// 127.0.0.1 and the port.

  // Sends a command line without waiting.
  bool Send(const std::string& line) { return port_ != 0 && process_.WriteLine(line); }
  // Sends a command line and waits for its "done" line.
  bool Command(const std::string& line, milliseconds timeout = qnet::test::kEventTimeout);
  // Waits for the |n|-th connect (from 1) and returns it.
  bool WaitConnect(size_t n,
                   PeerConnect* connect = nullptr,
                   milliseconds timeout = qnet::test::kEventTimeout);
  // Waits until the peer printed |n| events of |kind| ("disconnect",
  // "refused").
  bool WaitCount(const std::string& kind,
                 size_t n,
                 milliseconds timeout = qnet::test::kEventTimeout);
  size_t count(const std::string& kind) const;
  size_t connects() const { return connects_.size(); }
  // Reads what the peer printed for up to |time|.
  void Drain(milliseconds time);
  void Stop();

 private:
  bool ReadEvent(milliseconds timeout);

  qnet::test::ChildProcess process_;
  uint16_t port_ = 0;
  bool tls_ = false;
  std::vector<PeerConnect> connects_;
  std::map<std::string, size_t> counts_;
  std::vector<std::string> done_;
};

}  // namespace sioclient::testing

#endif  // QNET_TESTS_SIO_PEER_H_
