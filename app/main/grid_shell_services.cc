#include "app/main/grid_shell_services.h"

#include "app/grid/grid_services.h"
#include "app/main/frame/main_frame_state.h"
#include "app/main/standins/shell_standins.h"

namespace app {
namespace {

class ProgramGridServices : public grid::IGridShellServices {
 public:
  void RegisterShortcutHandler(int id,
                               shortcut_rel::IShortCutHandler* handler,
                               HWND window) override {
    ShortcutMgr::GetInstance()->RegisterShortcutHandler(id, handler, window);
  }
  void UnRegisterShortcutHandler(int id, shortcut_rel::IShortCutHandler* handler) override {
    ShortcutMgr::GetInstance()->UnRegisterShortcutHandler(id, handler);
  }
  int IsInZxg(int16_t market, const std::wstring& code, int group) override {
    return ZxgMgrCenter::GetInstance()->IsInZxg(market, code, group);
  }
  grid::MainWindowStateSignal& MainWindowState() override { return MainFrameStateSignal(); }
};

}  // namespace

void BindGridShellServices() {
  static ProgramGridServices* services = new ProgramGridServices;  // Lives to process exit.
  grid::SetGridShellServices(services);
}

}  // namespace app
