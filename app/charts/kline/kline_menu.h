// The K-line chart's menus: the right-click menu CMenuKLineRight (which
// items a chart's state keeps, the marks of the current period, ex-rights
// mode, line width and gap mode, and the "kline_right_menu" notification
// of every click), the menu after an interval selection CMenuStockCompare,
// and the period names the period menus use.
//
// UI thread only. A menu owns itself once Init has run and deletes itself
// when its window closes.
#ifndef APP_CHARTS_KLINE_KLINE_MENU_H_
#define APP_CHARTS_KLINE_KLINE_MENU_H_

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/charts/kline/kline_interaction.h"
#include "app/controls/ccontrol_menu.h"

namespace kline {

class CKLineChartPanelUI;

// The period of a menu item name; false for other names.
bool PeriodOfItemName(const std::wstring& name, int* period);
// The ex-rights mode of a menu item name; false for other names.
bool QXModeOfItemName(const std::wstring& name, int* mode);
// The item index of |period| in the period menu (|right_menu| false) or in
// the right-click menu's period sub-menu; -1 for none.
int PeriodMenuIndex(int period, bool right_menu);

// What the right-click menu is built from.
struct RightMenuState {
  int market = 0;
  std::wstring code;
  bool in_no_group = true;
  std::vector<std::pair<std::wstring, int>> groups;  // name, id
  int qx_mode = kQXFront;
  int period = kPeriodDay;
  bool cross_shown = false;
  bool overlay_allowed = false;
  bool want_watchlist = true;
  bool want_cross = true;
  bool shape_selected = false;
  int shape_width = 1;
  bool shape_is_text = false;
  bool on_bar = false;
  int gap_mode = 0;
  bool a_or_b_share = true;
};

class CMenuKLineRight : public CCControlMenu {
 public:
  CMenuKLineRight(CKLineChartPanelUI* chart, RightMenuState state);
  void Init(DuiLib::CMenuElementUI* pOwner,
            DuiLib::STRINGorID xml,
            POINT point,
            DuiLib::CPaintManagerUI* pMainPaintManager,
            std::map<DuiLib::CDuiString, bool>* pMenuCheckInfo = nullptr,
            DWORD dwAlignment = DuiLib::eMenuAlignment_Left | DuiLib::eMenuAlignment_Top) override;
  // Removes and fills the items by the state; false when the layout lacks
  // one of the items the rules name (the layout then stands as it is).
  bool ApplyRules();
  // The click handler of every item.
  bool OnItemNotify(void* param);
  const RightMenuState& state() const { return state_; }

 private:
  ~CMenuKLineRight() override = default;
  CKLineChartPanelUI* chart_;  // not owned; outlives its menus
  RightMenuState state_;
  // The top-level item each clickable item belongs to.
  std::map<const DuiLib::CControlUI*, std::wstring> groups_;
};

class CMenuStockCompare : public CCControlMenu {
 public:
  explicit CMenuStockCompare(CKLineChartPanelUI* chart) : chart_(chart) {}
  void Init(DuiLib::CMenuElementUI* pOwner,
            DuiLib::STRINGorID xml,
            POINT point,
            DuiLib::CPaintManagerUI* pMainPaintManager,
            std::map<DuiLib::CDuiString, bool>* pMenuCheckInfo = nullptr,
            DWORD dwAlignment = DuiLib::eMenuAlignment_Left | DuiLib::eMenuAlignment_Top) override;
  bool OnItemNotify(void* param);
  bool chosen() const { return chosen_; }

 protected:
  void OnFinalMessage(HWND hWnd) override;

 private:
  ~CMenuStockCompare() override = default;
  CKLineChartPanelUI* chart_;
  bool chosen_ = false;
};

}  // namespace kline

#endif  // APP_CHARTS_KLINE_KLINE_MENU_H_
