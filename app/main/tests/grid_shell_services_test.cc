#include "app/main/grid_shell_services.h"

#include <gtest/gtest.h>

#include "app/grid/grid_services.h"
#include "app/main/frame/main_frame_state.h"
#include "app/main/standins/shell_standins.h"

namespace app {
namespace {

class NoShortcut : public shortcut_rel::IShortCutHandler {
 public:
  bool OnShortCut(int, bool, const shortcut_rel::ShortCutKey&) override { return true; }
};

// The grids reach the shortcut manager, the watchlist and the main window's
// state signal of the program once they are bound.
TEST(GridShellServicesTest, GridsReachTheProgramsServices) {
  BindGridShellServices();
  grid::IGridShellServices& services = grid::GridShellServices();
  ShortcutMgr* shortcuts = ShortcutMgr::GetInstance();
  const size_t before = shortcuts->handler_count();
  NoShortcut a, b;
  services.RegisterShortcutHandler(grid::kShortcutReturn, &a, nullptr);
  services.RegisterShortcutHandler(grid::kShortcutReturn, &a, nullptr);  // Kept once.
  services.RegisterShortcutHandler(grid::kShortcutReturn, &b, nullptr);
  services.RegisterShortcutHandler(grid::kShortcutSelectAll, &a, nullptr);
  EXPECT_EQ(shortcuts->handler_count(), before + 3);
  services.UnRegisterShortcutHandler(grid::kShortcutReturn, &a);
  EXPECT_EQ(shortcuts->handler_count(), before + 2);
  services.UnRegisterShortcutHandler(grid::kShortcutReturn, &b);
  services.UnRegisterShortcutHandler(grid::kShortcutSelectAll, &a);
  EXPECT_EQ(shortcuts->handler_count(), before);
  // The stand-in watchlist holds nothing.
  EXPECT_EQ(services.IsInZxg(1, L"600000", -1), 0);
  EXPECT_EQ(&services.MainWindowState(), &MainFrameStateSignal());
  grid::SetGridShellServices(nullptr);
  EXPECT_NE(&grid::GridShellServices().MainWindowState(), &MainFrameStateSignal());
}

}  // namespace
}  // namespace app
