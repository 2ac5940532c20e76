// The page bridge: how a hosted page sends a command to the program, and
// which pages may. A page sends the command text
//   vk://["name",second,parameter text]
// (through a prompt's default text or the page bridge's script message);
// SplitCommandUrl takes it apart. Only pages whose origin (scheme, host and
// port) the program itself loaded, or allowed by name, may send commands:
// a page that navigated elsewhere, or one a link opened, is refused.
//
// Threads: UI thread only.
#ifndef PLATFORM_WEBVIEW_PAGE_BRIDGE_H_
#define PLATFORM_WEBVIEW_PAGE_BRIDGE_H_

#include <string>
#include <string_view>

namespace webview {

// One page command, all UTF-8: the command name (the key its receivers are
// registered under), the second field carried unchanged, the parameter text.
struct JsCommand {
  std::string name;
  std::string second;
  std::string json;
};

// Splits a command text. False when it does not begin with "vk://[" (in any
// letter case), lacks either comma, or has nothing after the second one.
// The name runs from the body's second character to the character before
// the first comma (the quotes are dropped); only the first two commas split.
bool SplitCommandUrl(std::string_view text, JsCommand* out);

// "scheme://host:port" of an http or https address in lower case, the
// default port filled in; "" for anything else.
std::string UrlOrigin(std::string_view url);

// Remembers the origin of |url|, which the program loads itself.
void AllowPageOrigin(std::string_view url);
// True when |url|'s origin was allowed.
bool PageOriginAllowed(std::string_view url);
// Forgets every allowed origin (tests).
void ClearAllowedPageOrigins();

// |url| without its query and fragment, for log lines (tokens ride in the
// query).
std::string UrlForLog(std::string_view url);

}  // namespace webview

#endif  // PLATFORM_WEBVIEW_PAGE_BRIDGE_H_
