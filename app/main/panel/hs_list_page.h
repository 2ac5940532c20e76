// The lists of the 沪深 page's second-level navigation (the market page
// maps them to its quote-list types) and the creators of the grid hosts for
// the control factory.
//
// UI thread only.
#ifndef APP_MAIN_PANEL_HS_LIST_PAGE_H_
#define APP_MAIN_PANEL_HS_LIST_PAGE_H_

namespace mainpanel {

// The lists, in the order of the navigation items IDR_TEXT_BIZ_HQ_0..6.
enum HsList {
  kHsAll = 0,       // 沪深A股
  kHsShanghai = 1,  // 上证A股
  kHsShenzhen = 2,  // 深证A股
  kHsStar = 3,      // 科创板
  kHsSme = 4,       // 中小板
  kHsGrowth = 5,    // 创业板
  kHsBeijing = 6,   // 北交所
  kHsListCount = 7,
};

// Supplies the control factory's creators of CGridCtrlUI, CMiniGridCtrlUI
// and CCommonGridUI, and of the level-2 window's chart CSuperFSLineChartUI
// (app_main_frame::SetCustomControlCreator).
void SupplyGridControlCreators();

}  // namespace mainpanel

#endif  // APP_MAIN_PANEL_HS_LIST_PAGE_H_
