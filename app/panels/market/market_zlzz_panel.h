// MarketHushenHangqingZLZZPanel: the main-force tracking page of the 沪深
// market (主力追踪, page 13): the A shares that entered the 2-, 3- or 5-day
// tracking list ("zjzz_day_num_combo") on the trading day chosen in
// "select_datetime", or, after a search ("search_edit", "search_btn"), every
// day one stock entered it; "clear_search_btn" or a chosen day go back to
// the day's list. The grid "grid_zjpm" (GridModelGGZJ, sorted by the
// tracking amount) shows ten rows a page with its pager "page_info_label"
// and the buttons "page_up_btn", "page_down_btn"; the selected row's stock
// shows in the day K-line "kchart" and the time-sharing chart "fchart".
// Every change and every showing builds a new list. The page starts on the
// last trading day with the 2-day list.
//
// UI thread only. The layout owns the controls, the grid its model.
#ifndef APP_PANELS_MARKET_MARKET_ZLZZ_PANEL_H_
#define APP_PANELS_MARKET_MARKET_ZLZZ_PANEL_H_

#include <cstdint>
#include <string>

#include "app/charts/base_line.h"
#include "app/duilib_base/panel_base.h"
#include "app/panels/market/internal/grid_place_log.h"

class CCommonGridUI;
namespace DuiLib {
class CDateTimeExUI;
}
namespace kline {
class CKLineChartPanelUI;
}

class MarketHushenHangqingZLZZPanel : public duilib_base::PanelBase,
                                      public IChartInfoChangedInterface {
 public:
  explicit MarketHushenHangqingZLZZPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketHushenHangqingZLZZPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  LPVOID GetInterface(LPCTSTR name) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
  void OnZxgChanged() override;
  void OnChartPageTurn(int direction) override;

  CCommonGridUI* grid() const { return grid_; }
  kline::CKLineChartPanelUI* kchart() const { return kchart_; }
  kline::CKLineChartPanelUI* fchart() const { return fchart_; }
  int day_kind() const { return dayKind_; }
  int mode() const { return mode_; }
  int32_t date() const { return date_; }
  const std::string& search_code() const { return searchCode_; }

 private:
  bool OnSelfNotify(void* param);
  bool OnControlNotify(void* param);
  void RebuildList();
  void SearchByCode();
  void BackToDateList();
  void RestyleSearchBar(bool focused);
  void OnGridPainted(WPARAM, LPARAM);

  int dayKind_ = 1;
  int marketType_ = 0;
  int mode_ = 1;
  int32_t date_ = 0;
  std::string searchCode_;
  CCommonGridUI* grid_ = nullptr;  // The controls are owned by the layout.
  DuiLib::CControlUI* pageLabel_ = nullptr;
  kline::CKLineChartPanelUI* kchart_ = nullptr;
  kline::CKLineChartPanelUI* fchart_ = nullptr;
  DuiLib::CControlUI* searchBar_ = nullptr;
  DuiLib::CControlUI* searchIcon_ = nullptr;
  DuiLib::CControlUI* searchEdit_ = nullptr;
  DuiLib::CDateTimeExUI* dateControl_ = nullptr;
  market_panels::GridPlaceLog place_log_;
};

#endif  // APP_PANELS_MARKET_MARKET_ZLZZ_PANEL_H_
