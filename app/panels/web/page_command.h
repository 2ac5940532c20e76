// One command a hosted page sends: its name, callback id and JSON text;
// and the process-wide common receiver of the commands a page leaves to
// the main panel.
#ifndef APP_PANELS_WEB_PAGE_COMMAND_H_
#define APP_PANELS_WEB_PAGE_COMMAND_H_

#include <string>

#include "platform/webview/cef_web_ui.h"

namespace mainpanel {

// One page command: name, callback id and JSON text, all UTF-8.
struct PageCommand {
  std::string name;
  std::string callback_id;
  std::string json;
};

// The process-wide common receiver (null while there is no main panel).
cefrel::IOnjsDialogHandler* CommonPageReceiver();
void SetCommonPageReceiver(cefrel::IOnjsDialogHandler* receiver);

}  // namespace mainpanel

#endif  // APP_PANELS_WEB_PAGE_COMMAND_H_
