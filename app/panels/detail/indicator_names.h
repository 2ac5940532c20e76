// The indicator panes a detail page leaves behind: the names of its K-line
// chart's panes and of its time-sharing chart's panes, each joined by ",",
// stored in the signed-in user's entry of the local user store so that the
// next page of the same kind opens with them.
#ifndef APP_PANELS_DETAIL_INDICATOR_NAMES_H_
#define APP_PANELS_DETAIL_INDICATOR_NAMES_H_

#include <string>

#include "app/login/user_data_mgr.h"

namespace kline {
class CKLineChartPanelUI;
}

namespace detail_views {

// Stores the chart's pane names in the two fields of the current user's
// entry and saves the store. Does nothing without a signed-in user or a
// chart.
void SaveIndicatorNames(kline::CKLineChartPanelUI* chart,
                        std::wstring UserItem::*kline_names,
                        std::wstring UserItem::*timesharing_names);

}  // namespace detail_views

#endif  // APP_PANELS_DETAIL_INDICATOR_NAMES_H_
