// CCControlMenu: the program's pop-up menu window (the page tabs' control
// menu, the charts' menus). Every notification of the menu's own paint
// manager ("itemclick" of its elements among them) goes to one event,
// OnMenuNotify, whose listeners get the TNotifyUI. The opener may name
// itself as the menu's owner and, before the menu shows, empty the list
// and add elements of its own (text, tag, user data, size).
//
// UI thread only. Like every menu window it owns itself once Init has run
// and deletes itself when its window is closed; listeners must outlive the
// menu or never be called after they go (menus close on any click).
#ifndef APP_CONTROLS_CCONTROL_MENU_H_
#define APP_CONTROLS_CCONTROL_MENU_H_

#include <string>

#include "platform/duikit/delegate.h"
#include "platform/duikit/menu_ui.h"

class CCControlMenu : public DuiLib::CMenuWnd {
 public:
  // Alignment of the charts' menus: left and top edges at the point.
  static constexpr DWORD kChartAlignment = DuiLib::eMenuAlignment_Left | DuiLib::eMenuAlignment_Top;

  CCControlMenu() = default;

  void SetOwner(void* owner) { owner_ = owner; }
  void* owner() const { return owner_; }

  // Removes every element of the menu's list.
  void ClearItems();
  // Appends an element; null when the menu has no list (the element is
  // then destroyed).
  DuiLib::CMenuElementUI* AddItem(const std::wstring& text,
                                  UINT_PTR tag,
                                  int width,
                                  int height,
                                  const std::wstring& user_data = L"");
  // Sizes the window for the elements now visible and places it again.
  void Relayout() { ResizeMenu(); }

  void Notify(DuiLib::TNotifyUI& msg) override;

  DuiLib::CEventSource OnMenuNotify;

 protected:
  // Menus delete themselves with their windows (derived menus too).
  ~CCControlMenu() override = default;

 private:
  void* owner_ = nullptr;
};

#endif  // APP_CONTROLS_CCONTROL_MENU_H_
