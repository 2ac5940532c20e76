// The push server's URL as the client dials it: scheme, host and port, the
// security the scheme asks for, and the Engine.IO WebSocket address with
// its encoded query. Stateless; any thread.
//
// "https" and "wss" dial TLS with the certificate verified against the host.
// "http" and "ws" dial in clear and are refused unless the host is a
// loopback address literal (127.0.0.0/8 or ::1), so no token ever leaves
// the machine unencrypted. A path other than "/", a query, a fragment or a
// user-info part is refused too: the query is built by the client.
#ifndef QNET_INTERNAL_SIO_URL_H_
#define QNET_INTERNAL_SIO_URL_H_

#include <cstdint>
#include <map>
#include <string>

namespace sioclient {

struct ServerUrl {
  bool tls = false;
  std::string host;  // Without brackets for IPv6.
  uint16_t port = 0;

  // "wss://host:port" or "ws://host:port": the only form of the address
  // that log lines show.
  std::string Origin() const;
  // The WebSocket URI of the Engine.IO endpoint with EIO=4,
  // transport=websocket and |query|, keys and values percent-encoded.
  std::string EngineUri(const std::map<std::string, std::string>& query) const;
};

// Parses |url| into |out|. On refusal returns false with the reason in
// |error| (which never repeats the URL's query or user-info).
bool ParseServerUrl(const std::string& url, ServerUrl* out, std::string* error);

// True for 127.0.0.0/8 and ::1 written as address literals.
bool IsLoopbackLiteral(const std::string& host);

}  // namespace sioclient

#endif  // QNET_INTERNAL_SIO_URL_H_
