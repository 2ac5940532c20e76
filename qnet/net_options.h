// Periods, limits and the clock of the framed-connection runtime. The
// defaults are the runtime's designed values; tests shorten the periods and
// drive the clock so that reconnects, heartbeats and the silence rule run
// in seconds.
#ifndef QNET_NET_OPTIONS_H_
#define QNET_NET_OPTIONS_H_

#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>

#include "qnet/frame.h"

namespace qnet {

struct NetOptions {
  // Period of the connection manager's check (reconnect, silence rule,
  // heartbeat requests).
  std::chrono::milliseconds check_period{3000};
  // A heartbeat is asked for when more than this many seconds have passed
  // since the last send.
  int64_t heartbeat_after_s = 30;
  // A connection that has sent but received nothing for more than this many
  // seconds is closed.
  int64_t silence_limit_s = 300;
  // Longest time a proxy handshake may take before it fails.
  std::chrono::milliseconds proxy_handshake_timeout{10000};
  // Longest HTTP CONNECT reply head read before the blank line.
  uint32_t max_proxy_reply_len = 8192;
  // Largest body length accepted from the wire.
  uint32_t max_body_len = frame::kDefaultMaxBodyLen;
  // Seconds since 1970 for the send, receive and activity times. Empty
  // means the system clock (time()).
  std::function<int64_t()> now_s;

  int64_t Now() const { return now_s ? now_s() : static_cast<int64_t>(std::time(nullptr)); }
};

}  // namespace qnet

#endif  // QNET_NET_OPTIONS_H_
