/*
 * Keeps one process-wide pointer to the shell's services and answers with a logging fallback while
 * that pointer is null. The watchlist queries have default bodies that ask ZxgMgrCenter, so the
 * fallback answers them as well.
 */
#include "app/grid/grid_services.h"

#include "app/zxg/zxg_mgr_center.h"
#include "base/log.h"

namespace grid {
namespace {

// Outside the program (tests, tools) no shortcut manager is bound: the
// registrations are logged and kept nowhere.
class UnboundServices : public IGridShellServices {
 public:
  void RegisterShortcutHandler(int id, shortcut_rel::IShortCutHandler*, HWND) override {
    fw::log::LogInfo(
        "[GridShellServices] RegisterShortcutHandler|id[%d]: no shortcut manager bound", id);
  }
  void UnRegisterShortcutHandler(int, shortcut_rel::IShortCutHandler*) override {}
  MainWindowStateSignal& MainWindowState() override { return state_; }

 private:
  MainWindowStateSignal state_;
};

IGridShellServices*& Bound() {
  static IGridShellServices* bound = nullptr;
  return bound;
}

UnboundServices& Unbound() {
  // Never deleted, so a reference or a signal connection held by a static object stays valid
  // during exit.
  static UnboundServices* unbound = new UnboundServices;  // Lives to process exit.
  return *unbound;
}

}  // namespace

int IGridShellServices::IsInZxg(int16_t market, const std::wstring& code, int group) {
  return ZxgMgrCenter::GetInstance()->IsInZxg(market, code, group);
}

std::vector<ZxgGroup> IGridShellServices::GetZxgGroups() {
  std::vector<ZxgGroup> out;
  for (const ZxgPlateInfo& p : ZxgMgrCenter::GetInstance()->plate_list)
    out.push_back({p.name, p.id, p.userGroup});
  return out;
}

void SetGridShellServices(IGridShellServices* services) {
  Bound() = services;
}

// Chosen anew at each call: a slot connected to the fallback's signal stays there and does not
// move to services bound later.
IGridShellServices& GridShellServices() {
  return Bound() ? *Bound() : Unbound();
}

}  // namespace grid
