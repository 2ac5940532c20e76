// The quote context menu of the lists, until the market quote panels
// bring theirs: a kit menu from the layout it is given
// ("menu_layout/menu_hq.xml") with 查看 ("menu_check"), 加入自选
// ("menu_add", with a submenu of the watchlist groups when there are
// several) shown for a stock in no group, and 删除自选 ("menu_delete") for
// one in the watchlist. A command comes back to the grid as
// "gridlist_menu" (lParam the common_grid::QuoteMenuItem, wParam the
// selected stocks), sent through the grid's paint manager while the menu
// still lives (the grid or any control that opened the menu).
//
// The menu opens right of and below its point, left of it when it would
// pass the main window's right edge, above it when it would come within 10
// pixels of the bottom (MenuHQAlignment).
//
// UI thread only. The menu owns itself once shown (the kit's menu window).
#ifndef APP_CONTROLS_MENU_HQ_H_
#define APP_CONTROLS_MENU_HQ_H_

#include <string>
#include <utility>
#include <vector>

#include "app/controls/common_grid_services.h"
#include "platform/duikit/menu_ui.h"

// The menu's alignment flags for a menu of |menu| size opened at |point|
// (main-window client coordinates) in a client area of |client|.
DWORD MenuHQAlignment(POINT point, SIZE menu, RECT client);

// The click record of "gridlist_menu" (lParam): market, code, name, the
// clicked element's name and its tag (a group sub-item's group id).
using MenuClickInfo = common_grid::QuoteMenuItem;

class CMenuHQ : public DuiLib::CMenuWnd {
 public:
  CMenuHQ(const std::wstring& text,
          int16_t market,
          const std::wstring& code,
          const std::wstring& name,
          DuiLib::CControlUI* grid,
          bool not_in_zxg,
          std::vector<std::pair<std::wstring, int>> groups,
          std::vector<HQRowIndex> selected);

  // Builds the menu from |skin| and shows it at |point| (screen).
  void Show(const wchar_t* skin,
            POINT point,
            DuiLib::CPaintManagerUI* main_manager,
            DWORD alignment);

  // Opens the menu a request describes (the program's binding of the
  // common grid's menu); the menu owns itself.
  static CMenuHQ* ShowFor(const common_grid::QuoteMenuRequest& request);

  // For tests: the alignment the menu was placed with.
  DWORD alignment() const { return m_dwAlignment; }

 private:
  bool OnItemNotify(void* param);
  void Bind(DuiLib::CControlUI* element);

  std::wstring text_;
  int16_t market_;
  std::wstring code_;
  std::wstring name_;
  DuiLib::CControlUI* grid_;  // Not owned; outlives the menu.
  bool not_in_zxg_;
  std::vector<std::pair<std::wstring, int>> groups_;
  std::vector<HQRowIndex> selected_;
};

#endif  // APP_CONTROLS_MENU_HQ_H_
