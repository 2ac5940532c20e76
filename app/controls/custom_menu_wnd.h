// CCustomMenuWnd: a pop-up menu window built from a menu layout, addressed
// to a page by its virtual-window name. Before it opens, the opener may
// name items to remove and items whose texts to replace; both apply when
// the layout is built, before the menu is sized. An "itemclick" of one of
// its elements is sent again, synchronously, through the main paint
// manager the menu was opened with, the element carrying the owner's
// virtual-window name, so that the click reaches that page's message map.
// Every notification of the menu (the item clicks too) then goes to its
// notify event, OnMenuNotify.
//
// UI thread only. Like every menu window it owns itself once Init has run
// and deletes itself when its window is closed; listeners must outlive the
// menu or never be called after they go.
#ifndef APP_CONTROLS_CUSTOM_MENU_WND_H_
#define APP_CONTROLS_CUSTOM_MENU_WND_H_

#include <map>
#include <string>
#include <vector>

#include "platform/duikit/delegate.h"
#include "platform/duikit/menu_ui.h"

class CCustomMenuWnd : public DuiLib::CMenuWnd {
 public:
  explicit CCustomMenuWnd(std::wstring owner_virtual_wnd = std::wstring())
      : owner_virtual_wnd_(std::move(owner_virtual_wnd)) {}

  void SetOwnerVirtualWnd(const std::wstring& name) { owner_virtual_wnd_ = name; }
  const std::wstring& owner_virtual_wnd() const { return owner_virtual_wnd_; }
  // Items (by name) the menu leaves out when it opens.
  void SetRemovedItems(std::vector<std::wstring> names) { removed_ = std::move(names); }
  // New texts of items (by name), set when it opens.
  void SetItemTexts(std::map<std::wstring, std::wstring> texts) { texts_ = std::move(texts); }

  void Notify(DuiLib::TNotifyUI& msg) override;

  DuiLib::CEventSource OnMenuNotify;

 protected:
  // Menus delete themselves with their windows.
  ~CCustomMenuWnd() override = default;
  LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

 private:
  std::wstring owner_virtual_wnd_;
  std::vector<std::wstring> removed_;
  std::map<std::wstring, std::wstring> texts_;
};

#endif  // APP_CONTROLS_CUSTOM_MENU_WND_H_
