// The address and token rules live with the web API client, below the
// charts and panels that use them.
#ifndef APP_MAIN_PANEL_WEB_RULES_H_
#define APP_MAIN_PANEL_WEB_RULES_H_

#include "app/webapi/web_rules.h"  // IWYU pragma: export

#endif  // APP_MAIN_PANEL_WEB_RULES_H_
