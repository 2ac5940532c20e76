#include "app/main/grid_shell_services.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/controls/common_grid_services.h"
#include "app/duilib_base/main_frame_state.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/grid/grid_services.h"
#include "app/main/shortcut_mgr.h"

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
  shortcuts->LoadShortcut();  // the start-up's table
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
  // The watchlist centre answers the look-up: nobody signed in, nothing in it.
  EXPECT_EQ(services.IsInZxg(1, L"600000", -1), 0);
  EXPECT_EQ(&services.MainWindowState(), &MainFrameStateSignal());
  grid::SetGridShellServices(nullptr);
  EXPECT_NE(&grid::GridShellServices().MainWindowState(), &MainFrameStateSignal());
}

class RecordingPanel : public global::IPageTagHandler {
 public:
  bool ShowSingleStock(int16_t market,
                       const std::wstring& code,
                       const std::wstring&,
                       int,
                       int,
                       int,
                       const global::ZBConfigs&) override {
    return Record(1, market, code);
  }
  bool ShowBlockStock(const std::wstring& code,
                      const std::wstring&,
                      int,
                      int,
                      int,
                      const global::ZBConfigs&) override {
    return Record(2, 8, code);
  }
  bool ShowIndexStock(int16_t market,
                      const std::wstring& code,
                      const std::wstring&,
                      int,
                      int,
                      int,
                      const global::ZBConfigs&) override {
    return Record(3, market, code);
  }
  void ShowZixuanPanel() override {}
  void ShowAgrdPanel(int) override {}
  void ShowGlobalListPanel(int) override {}
  int UpdateShowSingleDetailEnterInfo(std::shared_ptr<SingleDetailPanelEnterInfo>) override {
    return 0;
  }
  std::vector<std::wstring> shown;

 private:
  bool Record(int kind, int market, const std::wstring& code) {
    shown.push_back(std::to_wstring(kind) + L" " + std::to_wstring(market) + L" " + code);
    return true;
  }
};

// A list's row opens the main panel's detail page of its kind; with
// no main panel there is no page-tag handler and nothing opens.
TEST(GridShellServicesTest, RowsOpenTheCurrentMainPanelsDetailPages) {
  BindGridShellServices();
  common_grid::ICommonGridServices& services = common_grid::CommonGridServices();
  EXPECT_FALSE(services.HasPageTagHandler());
  services.ShowSingleStock(1, L"600000", L"浦发银行", 0);
  RecordingPanel panel;
  global::SetMainPanelPageHandler(&panel);
  EXPECT_TRUE(services.HasPageTagHandler());
  services.ShowSingleStock(1, L"600000", L"浦发银行", 0);
  services.ShowIndexStock(0, L"399001", L"深证成指", 0);
  services.ShowBlockStock(L"BK0001", L"银行", 0);
  global::SetMainPanelPageHandler(nullptr);
  services.ShowSingleStock(0, L"000001", L"平安银行", 0);
  EXPECT_EQ(panel.shown, (std::vector<std::wstring>{L"1 1 600000", L"3 0 399001", L"2 8 BK0001"}));
  common_grid::SetCommonGridServices(nullptr);
  grid::SetGridShellServices(nullptr);
}

}  // namespace
}  // namespace app
