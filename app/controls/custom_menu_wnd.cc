/*
 * Removes and retitles menu items while the window is being created, and passes item clicks on to
 * the manager of the window that opened the menu. The names and texts must therefore be set before
 * the menu is created.
 */
#include "app/controls/custom_menu_wnd.h"

LRESULT CCustomMenuWnd::OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  const LRESULT result = DuiLib::CMenuWnd::OnCreate(uMsg, wParam, lParam, bHandled);
  DuiLib::CMenuUI* list = GetMenuUI();
  // With nothing to change, the size the base class chose stands.
  if (!list || (removed_.empty() && texts_.empty()))
    return result;
  for (const std::wstring& name : removed_) {
    DuiLib::CControlUI* item = m_pm.FindControl(name.c_str());
    // Remove succeeds here only for a direct item of the menu's list; other items go on to the
    // parent lookup.
    if (!item || list->Remove(item))
      continue;
    // An item of a submenu sits in its owner element.
    DuiLib::CControlUI* parent = item->GetParent();
    if (auto* box = parent ? static_cast<DuiLib::IContainerUI*>(parent->GetInterface(L"IContainer"))
                           : nullptr)
      box->Remove(item);
  }
  for (const auto& [name, text] : texts_) {
    if (DuiLib::CControlUI* item = m_pm.FindControl(name.c_str()))
      item->SetText(text.c_str());
  }
  // The items left decide the menu's size.
  ResizeMenu();
  return result;
}

void CCustomMenuWnd::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_ITEMCLICK && msg.pSender) {
    // Without a main manager the click is not forwarded, but OnMenuNotify below still fires.
    if (DuiLib::CPaintManagerUI* main = GetGlobalContextMenuObserver().GetManager()) {
      msg.pSender->SetVirtualWnd(owner_virtual_wnd_.c_str());
      DuiLib::TNotifyUI out;
      out.sType = DUI_MSGTYPE_ITEMCLICK;
      out.pSender = msg.pSender;
      out.wParam = msg.wParam;
      out.lParam = msg.lParam;
      out.sVirtualWnd = owner_virtual_wnd_.c_str();
      main->SendNotify(out, false);
    }
  }
  OnMenuNotify(&msg);
}
