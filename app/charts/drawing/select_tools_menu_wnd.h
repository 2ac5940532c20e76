// CSelectToolsMenuWnd: the drawing tool bar's pop-up menus, a tool group's
// menu ("draw_layout/menu_obj<group>.xml") and the line-width menu
// ("draw_layout/menu_width.xml"). A click on an item reaches the tool bar's
// Notify as an "itemclick" notification whose sender is the item.
//
// UI thread only. Like every menu window it owns itself from Init on and
// deletes itself when closed; the tool bar's paint manager outlives it.
#ifndef APP_CHARTS_DRAWING_SELECT_TOOLS_MENU_WND_H_
#define APP_CHARTS_DRAWING_SELECT_TOOLS_MENU_WND_H_

#include "platform/duikit/menu_ui.h"

class CSelectToolsMenuWnd : public DuiLib::CMenuWnd {
 public:
  CSelectToolsMenuWnd();
  ~CSelectToolsMenuWnd() override;

  // Opens |layout| with its top-left corner at |screen_pt|; item clicks go
  // to |tool_bar_pm|'s notifiers.
  static CSelectToolsMenuWnd* Show(const wchar_t* layout,
                                   POINT screen_pt,
                                   DuiLib::CPaintManagerUI* tool_bar_pm);

  void Init(DuiLib::CMenuElementUI* pOwner,
            DuiLib::STRINGorID xml,
            POINT point,
            DuiLib::CPaintManagerUI* pMainPaintManager,
            std::map<DuiLib::CDuiString, bool>* pMenuCheckInfo = nullptr,
            DWORD dwAlignment = DuiLib::eMenuAlignment_Left | DuiLib::eMenuAlignment_Top) override;
  void Notify(DuiLib::TNotifyUI& msg) override;

  // A text the menu carries for its opener (empty).
  DuiLib::CDuiString m_sData;

 private:
  DuiLib::CPaintManagerUI* target_ = nullptr;  // Not owned.
};

#endif  // APP_CHARTS_DRAWING_SELECT_TOOLS_MENU_WND_H_
