#include "app/grid/grid_services.h"

#include "base/log.h"

namespace grid {
namespace {

class UnboundServices : public IGridShellServices {
 public:
  void RegisterShortcutHandler(int id, shortcut_rel::IShortCutHandler*, HWND) override {
    fw::log::LogInfo(
        "[GridShellServices] RegisterShortcutHandler|id[%d]: the shortcut manager is "
        "not available",
        id);
  }
  void UnRegisterShortcutHandler(int, shortcut_rel::IShortCutHandler*) override {}
  int IsInZxg(int16_t, const std::wstring&, int) override { return 0; }
  MainWindowStateSignal& MainWindowState() override { return state_; }

 private:
  MainWindowStateSignal state_;
};

IGridShellServices*& Bound() {
  static IGridShellServices* bound = nullptr;
  return bound;
}

UnboundServices& Unbound() {
  static UnboundServices* unbound = new UnboundServices;  // Lives to process exit.
  return *unbound;
}

}  // namespace

std::vector<ZxgGroup> IGridShellServices::GetZxgGroups() {
  fw::log::LogInfo("[GridShellServices] GetZxgGroups: the watchlist groups are not available");
  return {};
}

void SetGridShellServices(IGridShellServices* services) {
  Bound() = services;
}

IGridShellServices& GridShellServices() {
  return Bound() ? *Bound() : Unbound();
}

}  // namespace grid
