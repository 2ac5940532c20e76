/*
 * Opens a pop-up menu for the drawing tool bar and relays its item clicks to the tool bar's paint
 * manager. Show creates the menu and runs Init, which notes where clicks must go; Notify later
 * forwards them with the clicked item as sender.
 */
#include "app/charts/drawing/select_tools_menu_wnd.h"

CSelectToolsMenuWnd::CSelectToolsMenuWnd() = default;

CSelectToolsMenuWnd::~CSelectToolsMenuWnd() = default;

CSelectToolsMenuWnd* CSelectToolsMenuWnd::Show(const wchar_t* layout,
                                               POINT screen_pt,
                                               DuiLib::CPaintManagerUI* tool_bar_pm) {
  auto* menu = new CSelectToolsMenuWnd;
  menu->Init(nullptr, layout, screen_pt, tool_bar_pm, nullptr,
             DuiLib::eMenuAlignment_Left | DuiLib::eMenuAlignment_Top);
  return menu;
}

void CSelectToolsMenuWnd::Init(DuiLib::CMenuElementUI* pOwner,
                               DuiLib::STRINGorID xml,
                               POINT point,
                               DuiLib::CPaintManagerUI* pMainPaintManager,
                               std::map<DuiLib::CDuiString, bool>* pMenuCheckInfo,
                               DWORD dwAlignment) {
  // Stored ahead of the base Init, so that it is already in place if Notify is called during it.
  target_ = pMainPaintManager;
  DuiLib::CMenuWnd::Init(pOwner, xml, point, pMainPaintManager, pMenuCheckInfo, dwAlignment);
}

void CSelectToolsMenuWnd::Notify(DuiLib::TNotifyUI& msg) {
  // Other notifications end here; they are not passed to the base class.
  if (target_ && msg.sType == DUI_MSGTYPE_ITEMCLICK)
    target_->SendNotify(msg.pSender, DUI_MSGTYPE_ITEMCLICK);
}
