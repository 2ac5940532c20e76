// The records of quote-server choice: the proxy in front of a connection
// (ProxyInfo), a quote server to connect to (HqServerInfo) and one entry of
// a server list (ServerAddrItem). Narrow texts are GBK.
//
// Plain values; no thread rules of their own.
#ifndef APP_LOGIN_HQ_SERVER_INFO_H_
#define APP_LOGIN_HQ_SERVER_INFO_H_

#include <cstdint>
#include <string>

namespace login {

// The proxy settings of one connection; the kind is the network runtime's
// proxy number (0: none), passed on as it stands.
struct ProxyInfo {
  int32_t kind = 0;
  std::string address;
  int32_t port = 0;
  std::string user;
  std::string password;  // In clear, after the stored value was opened.

  bool operator==(const ProxyInfo&) const = default;
};

// A quote server: "ip:port", the servant name the quote connection uses,
// and the proxy in front of it. Equal only when all seven values are.
struct HqServerInfo {
  std::string addr;
  std::string serverName;
  ProxyInfo proxy;

  bool operator==(const HqServerInfo&) const = default;
  // Both the address and the server name are set.
  bool complete() const { return !addr.empty() && !serverName.empty(); }
};

// One entry of a server list: weight 1..99 for the configured lists, 50 for
// line lists and announced lists.
struct ServerAddrItem {
  std::string ip;
  int32_t port = 0;
  std::string serverName;
  int32_t weight = 0;

  bool operator==(const ServerAddrItem&) const = default;
  // "ip:port", the key of the speed-test tables.
  std::string key() const { return ip + ":" + std::to_string(port); }
};

}  // namespace login

#endif  // APP_LOGIN_HQ_SERVER_INFO_H_
