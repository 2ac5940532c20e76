/*
 * Saves the names of a chart's indicators with the login user's data, as one comma-separated list
 * for the K-line panes and one for the time-sharing chart. The caller picks the two fields.
 */
#include "app/panels/detail/indicator_names.h"

#include <vector>

#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/kline/kline_chart.h"
#include "app/charts/timesharing/fs_line_chart.h"

namespace detail_views {

namespace {

std::wstring Join(const std::vector<std::wstring>& names) {
  std::wstring out;
  for (const std::wstring& n : names)
    out += (out.empty() ? L"" : L",") + n;
  return out;
}

}  // namespace

void SaveIndicatorNames(kline::CKLineChartPanelUI* chart,
                        std::wstring UserItem::*kline_names,
                        std::wstring UserItem::*timesharing_names) {
  UserDataMgr* store = UserDataMgr::GetInstance();
  UserItem* user = store ? store->GetLoginUserItem() : nullptr;
  if (!user || !chart)
    return;
  std::vector<std::wstring> names;
  // Without panes the list stays empty and the stored names are overwritten with empty text,
  // likewise for the time-sharing chart.
  if (ZBRegionMgr* mgr = chart->ZBPanes())
    mgr->GetAllZBNames(&names);
  user->*kline_names = Join(names);
  std::vector<std::wstring> fs_names;
  if (chart->FsChart())
    chart->FsChart()->GetZBNames(&fs_names);
  user->*timesharing_names = Join(fs_names);
  store->SaveUserData();
}

}  // namespace detail_views
