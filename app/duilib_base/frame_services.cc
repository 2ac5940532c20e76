#include "app/duilib_base/frame_services.h"

#include "base/log.h"
#include "edition/edition.h"
#include "platform/desktop/autostart.h"

// The entry stands in for the Run value: delete it, then write it again
// while start with the session is on.
void FrameServices::WriteAutoStartEntry(bool on, const std::string& program) {
  desktop::RemoveAutoStartEntry(edition::kRunValueName);
  if (on && !desktop::WriteAutoStartEntry(edition::kRunValueName, program))
    fw::log::LogWarning("FrameServices::WriteAutoStartEntry | cannot write %s",
                        desktop::AutoStartEntryPath(edition::kRunValueName).c_str());
}

namespace app_main_frame {

namespace {

// Function-local, so a registration from a static initialiser of another
// file finds it constructed.
MainPanelFactory& Factory() {
  static MainPanelFactory factory;
  return factory;
}

}  // namespace

void SetMainPanelFactory(MainPanelFactory factory) {
  Factory() = std::move(factory);
}

const MainPanelFactory& GetMainPanelFactory() {
  return Factory();
}

}  // namespace app_main_frame
