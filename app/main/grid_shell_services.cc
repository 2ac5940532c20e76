#include "app/main/grid_shell_services.h"

#include "app/controls/common_grid_services.h"
#include "app/controls/menu_hq.h"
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

// The common grid's services: the watchlist centre's look-up and the quote
// context menu; the watchlist changes and the detail views say "not
// available" until their modules land.
class ProgramCommonGridServices : public common_grid::UnavailableServices {
 public:
  bool IsInZxg(int16_t market, const std::string& code, int group) override {
    return ZxgMgrCenter::GetInstance()->IsInZxg(market, std::wstring(code.begin(), code.end()),
                                                group) != 0;
  }
  void ShowQuoteMenu(const common_grid::QuoteMenuRequest& request) override {
    CMenuHQ::ShowFor(request);
  }
};

}  // namespace

void BindGridShellServices() {
  static ProgramGridServices* services = new ProgramGridServices;  // Lives to process exit.
  grid::SetGridShellServices(services);
  static ProgramCommonGridServices* common = new ProgramCommonGridServices;  // Lives to exit.
  common_grid::SetCommonGridServices(common);
}

}  // namespace app
