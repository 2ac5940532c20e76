// What the web pages of the main window are given: the signed-in user
// (token, product and user id) and the service domains, the only hosts a
// page address carries the token to or whose pages may use the SQL bridge.
// The web panels, the message-centre and live panels and the page commands
// read them; none of them needs the panel factory for it.
//
// Threads: UI thread only.
#ifndef APP_MAIN_PANEL_WEB_USER_H_
#define APP_MAIN_PANEL_WEB_USER_H_

#include <string>
#include <vector>

namespace mainpanel {

// The signed-in user as the web panels need it, read from the process-wide
// record (SignedInUser) at each call: the token, the product id (0 when the
// sign-in gave none) and the user id (-1 while nobody is signed in).
struct WebUser {
  std::wstring token;
  int product_id = 0;
  int user_id = 0;
};
WebUser GetWebUser();
// The service domains from the URL bundle (cached after the first call).
const std::vector<std::wstring>& ServiceDomains();
void SetServiceDomainsForTesting(std::vector<std::wstring> domains);

}  // namespace mainpanel

#endif  // APP_MAIN_PANEL_WEB_USER_H_
