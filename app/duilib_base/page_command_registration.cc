#include "app/duilib_base/page_command_registration.h"

#include "base/log.h"
#include "platform/sysapi/encoding.h"

namespace duilib_base {

bool RegisterPageCommands(CCefWebUI* web,
                          cefrel::IOnjsDialogHandler* receiver,
                          const std::vector<PageCommandRegistration>& registrations,
                          RegistrationResult rule) {
  bool all = true, first = true, last = true;
  for (size_t i = 0; i < registrations.size(); ++i) {
    const PageCommandRegistration& r = registrations[i];
    const bool ok = web->AddJsCallbackHandler(sysapi::WideToUtf8(r.command), receiver);
    if (!ok)
      fw::log::LogError(L"%s", r.failure.c_str());
    all = all && ok;
    if (i == 0)
      first = ok;
    last = ok;
  }
  switch (rule) {
    case RegistrationResult::kAll:
      return all;
    case RegistrationResult::kFirst:
      return first;
    case RegistrationResult::kLast:
      return last;
  }
  return all;
}

}  // namespace duilib_base
