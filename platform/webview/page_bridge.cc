/*
 * Takes page command texts apart and keeps the set of origins that pages may send commands from.
 * AllowPageOrigin and PageOriginAllowed both reduce an address with UrlOrigin, so differences in
 * path, letter case or a written-out default port do not matter. The set is one static object
 * shared by the whole program and has no lock, so its users must stay on one thread.
 */
#include "platform/webview/page_bridge.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace webview {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::set<std::string>& Allowed() {
  static std::set<std::string> origins;
  return origins;
}

}  // namespace

bool SplitCommandUrl(std::string_view text, JsCommand* out) {
  constexpr std::string_view kPrefix = "vk://[";
  if (text.size() < kPrefix.size() || Lower(text.substr(0, kPrefix.size())) != kPrefix)
    return false;
  const std::string_view body = text.substr(text.find('[') + 1);
  const size_t first = body.find(',');
  if (first == std::string_view::npos)
    return false;
  const std::string_view rest = body.substr(first + 1);
  const size_t second = rest.find(',');
  if (second == std::string_view::npos)
    return false;
  const std::string_view remainder = rest.substr(second + 1);
  if (remainder.empty())
    return false;
  JsCommand command;
  // From the body's second character to the one before the comma; a comma
  // at or right after the bracket leaves the name running to the end.
  if (first >= 2)
    command.name = std::string(body.substr(1, first - 2));
  else
    command.name = body.size() > 1 ? std::string(body.substr(1)) : std::string();
  command.second = std::string(rest.substr(0, second));
  // The last character is dropped whatever it is, normally the closing bracket. Commas inside the
  // parameter text survive because only two are searched for.
  command.json = std::string(remainder.substr(0, remainder.size() - 1));
  *out = std::move(command);
  return true;
}

std::string UrlOrigin(std::string_view url) {
  const size_t colon = url.find("://");
  if (colon == std::string_view::npos)
    return {};
  const std::string scheme = Lower(url.substr(0, colon));
  if (scheme != "http" && scheme != "https")
    return {};
  std::string_view rest = url.substr(colon + 3);
  // The authority is cut off before the '@' search, so an '@' in a path or query cannot be taken
  // for the end of user information.
  rest = rest.substr(0, rest.find_first_of("/?#"));
  // User information before the host is no part of the origin.
  if (const size_t at = rest.rfind('@'); at != std::string_view::npos)
    rest = rest.substr(at + 1);
  std::string host(rest);
  std::string port = scheme == "https" ? "443" : "80";
  // A colon counts as a port separator only after the closing bracket, if there is one: "[::1]"
  // keeps its colons and gets the default port, while "[::1]:8080" is split.
  const size_t bracket = host.rfind(']');
  const size_t port_colon = host.rfind(':');
  if (port_colon != std::string::npos && (bracket == std::string::npos || port_colon > bracket)) {
    std::string digits = host.substr(port_colon + 1);
    host.resize(port_colon);
    if (!digits.empty()) {
      if (!std::all_of(digits.begin(), digits.end(),
                       [](unsigned char c) { return std::isdigit(c); }))
        return {};
      port = std::move(digits);
    }
  }
  if (host.empty())
    return {};
  return scheme + "://" + Lower(host) + ":" + port;
}

void AllowPageOrigin(std::string_view url) {
  std::string origin = UrlOrigin(url);
  if (!origin.empty())
    Allowed().insert(std::move(origin));
}

bool PageOriginAllowed(std::string_view url) {
  const std::string origin = UrlOrigin(url);
  // An address without an http or https origin is refused before the lookup.
  return !origin.empty() && Allowed().count(origin) != 0;
}

void ClearAllowedPageOrigins() {
  Allowed().clear();
}

std::string UrlForLog(std::string_view url) {
  return std::string(url.substr(0, url.find_first_of("?#")));
}

}  // namespace webview
