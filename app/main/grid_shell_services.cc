#include "app/main/grid_shell_services.h"

#include "app/browser/js_dialog_handler_base.h"
#include "app/controls/common_grid_services.h"
#include "app/duilib_base/main_frame_state.h"
#include "app/grid/grid_services.h"
#include "app/main/shortcut_mgr.h"
#include "app/panels/detail/detail_services.h"
#include "app/panels/detail/single_detail_tab_layout.h"

namespace app {
namespace {

// The shortcut manager and the main window's state signal; the watchlist
// look-up and groups are the watchlist centre's (the interface's own).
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
  grid::MainWindowStateSignal& MainWindowState() override { return MainFrameStateSignal(); }
};

// The single-stock page's shell service: the shortcut manager. The
// watchlist centre and the warning box are the page's defaults.
class ProgramSingleStockServices : public single_detail::ISingleStockServices {
 public:
  void RegisterShortcutHandler(int id,
                               shortcut_rel::IShortCutHandler* handler,
                               HWND window) override {
    ShortcutMgr::GetInstance()->RegisterShortcutHandler(id, handler, window);
  }
  void UnRegisterShortcutHandler(int id, shortcut_rel::IShortCutHandler* handler) override {
    ShortcutMgr::GetInstance()->UnRegisterShortcutHandler(id, handler);
  }
};

}  // namespace

void BindGridShellServices() {
  static ProgramSingleStockServices* single = new ProgramSingleStockServices;  // Lives to exit.
  single_detail::SetSingleStockServices(single);
  // Page Up/Down reach the detail container through the shortcut manager, so
  // its own key fallback stays off (both together stepped twice per key).
  static ProgramGridServices* services = new ProgramGridServices;  // Lives to process exit.
  grid::SetGridShellServices(services);
  // The common grids: the watchlist centre, the main panel's detail pages
  // and the quote menu.
  static common_grid::DefaultCommonGridServices* common =
      new common_grid::DefaultCommonGridServices;  // Lives to exit.
  common_grid::SetCommonGridServices(common);
  // A page's stock list becomes the detail container's list entry.
  CJsDialogHandlerBase::SetListEntryMaker([](const ::SingleDetailPanelListEnter& e) {
    auto entry = std::make_shared<SingleDetailListEnterInfo>();
    entry->list = e;
    return std::shared_ptr<SingleDetailPanelEnterInfo>(entry);
  });
}

}  // namespace app
