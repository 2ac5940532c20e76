#include "app/panels/web/page_command.h"

namespace mainpanel {

namespace {
cefrel::IOnjsDialogHandler* g_common_receiver = nullptr;
}  // namespace

cefrel::IOnjsDialogHandler* CommonPageReceiver() {
  return g_common_receiver;
}

void SetCommonPageReceiver(cefrel::IOnjsDialogHandler* receiver) {
  g_common_receiver = receiver;
}

}  // namespace mainpanel
