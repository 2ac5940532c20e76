// RegisterPageCommands: the one registration of a web view's page commands
// with their receiver. Each command that fails to register logs its own
// failure line. Which result the caller keeps is its rule:
// - kAll: true only when every command registered;
// - kFirst: the first command's result (the others are logged only);
// - kLast: the last command's result; a web tag panel whose clean-up
//   hangs on one flag keeps this one.
//
// UI thread only, as the web view.
#ifndef APP_DUILIB_BASE_PAGE_COMMAND_REGISTRATION_H_
#define APP_DUILIB_BASE_PAGE_COMMAND_REGISTRATION_H_

#include <string>
#include <vector>

#include "platform/webview/cef_web_ui.h"

namespace duilib_base {

struct PageCommandRegistration {
  std::wstring command;  // the page command's name (plain ASCII)
  std::wstring failure;  // the log line when it fails to register
};

enum class RegistrationResult { kAll, kFirst, kLast };

// Registers every command of |registrations| with |receiver| on |web|, in
// order; returns the result |rule| keeps (true for an empty list).
bool RegisterPageCommands(CCefWebUI* web,
                          cefrel::IOnjsDialogHandler* receiver,
                          const std::vector<PageCommandRegistration>& registrations,
                          RegistrationResult rule);

}  // namespace duilib_base

#endif  // APP_DUILIB_BASE_PAGE_COMMAND_REGISTRATION_H_
