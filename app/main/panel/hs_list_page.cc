#include "app/main/panel/hs_list_page.h"

#include "app/charts/timesharing/super_fs_line_chart.h"
#include "app/controls/common_grid_ui.h"
#include "app/grid/grid_ctrl_ui.h"
#include "app/grid/mini_grid_ctrl_ui.h"
#include "app/main/frame/skin_resources.h"
#include "app/panels/watchlist/zxg_group_controls.h"

namespace mainpanel {

void SupplyGridControlCreators() {
  app_main_frame::SetCustomControlCreator(L"CGridCtrlUI", &CGridCtrlUI::Create);
  app_main_frame::SetCustomControlCreator(L"CMiniGridCtrlUI", &CMiniGridCtrlUI::Create);
  app_main_frame::SetCustomControlCreator(L"CCommonGridUI", &CCommonGridUI::Create);
  // The level-2 window's chart, by its class name in the control table.
  app_main_frame::SetCustomControlCreator(fsline::CSuperFSLineChartUI::kClassName,
                                          &fsline::CSuperFSLineChartUI::Create);
  // The watchlist's group bar and its items.
  for (const watchlist::GroupControlClass& c : watchlist::GroupControlClasses())
    app_main_frame::SetCustomControlCreator(c.name, c.create);
}

}  // namespace mainpanel
