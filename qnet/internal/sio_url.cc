#include "qnet/internal/sio_url.h"

#include <arpa/inet.h>

#include <cctype>

#include "base/base64.h"

namespace sioclient {

bool IsLoopbackLiteral(const std::string& host) {
  in_addr v4{};
  if (::inet_pton(AF_INET, host.c_str(), &v4) == 1)
    return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  if (::inet_pton(AF_INET6, host.c_str(), &v6) == 1)
    return IN6_IS_ADDR_LOOPBACK(&v6);
  return false;
}

std::string ServerUrl::Origin() const {
  std::string h = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  return (tls ? "wss://" : "ws://") + h + ":" + std::to_string(port);
}

std::string ServerUrl::EngineUri(const std::map<std::string, std::string>& query) const {
  std::string uri = Origin() + "/socket.io/?EIO=4&transport=websocket";
  for (const auto& [key, value] : query)
    uri += "&" + miscutil::UrlEncodeA(key) + "=" + miscutil::UrlEncodeA(value);
  return uri;
}

bool ParseServerUrl(const std::string& url, ServerUrl* out, std::string* error) {
  size_t colon = url.find("://");
  if (colon == std::string::npos) {
    *error = "push URL without a scheme";
    return false;
  }
  std::string scheme = url.substr(0, colon);
  for (char& c : scheme)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  ServerUrl parsed;
  if (scheme == "https" || scheme == "wss") {
    parsed.tls = true;
  } else if (scheme != "http" && scheme != "ws") {
    *error = "unsupported scheme \"" + scheme + "\"";
    return false;
  }
  std::string rest = url.substr(colon + 3);
  size_t end = rest.find_first_of("/?#");
  std::string authority = rest.substr(0, end);
  std::string tail = end == std::string::npos ? "" : rest.substr(end);
  if (authority.find('@') != std::string::npos) {
    *error = "push URL with user information";
    return false;
  }
  if (!tail.empty() && tail != "/") {
    *error = "push URL with a path, query or fragment";
    return false;
  }
  std::string port_text;
  if (!authority.empty() && authority[0] == '[') {
    size_t close = authority.find(']');
    if (close == std::string::npos) {
      *error = "malformed host";
      return false;
    }
    parsed.host = authority.substr(1, close - 1);
    std::string after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != ':') {
        *error = "malformed host";
        return false;
      }
      port_text = after.substr(1);
    }
  } else {
    size_t port_colon = authority.rfind(':');
    parsed.host = authority.substr(0, port_colon);
    if (port_colon != std::string::npos)
      port_text = authority.substr(port_colon + 1);
  }
  if (parsed.host.empty()) {
    *error = "push URL without a host";
    return false;
  }
  for (char c : parsed.host) {
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' ||
          c == '_')) {
      *error = "malformed host";
      return false;
    }
  }
  if (port_text.empty()) {
    parsed.port = parsed.tls ? 443 : 80;
  } else {
    if (port_text.size() > 5 || port_text.find_first_not_of("0123456789") != std::string::npos) {
      *error = "malformed port";
      return false;
    }
    unsigned long port = std::stoul(port_text);
    if (port == 0 || port > 65535) {
      *error = "malformed port";
      return false;
    }
    parsed.port = static_cast<uint16_t>(port);
  }
  if (!parsed.tls && !IsLoopbackLiteral(parsed.host)) {
    *error = "refused to send the push identity in clear to " + parsed.Origin() +
             ": use https:// (plain http:// only to 127.0.0.1)";
    return false;
  }
  *out = parsed;
  return true;
}

}  // namespace sioclient
