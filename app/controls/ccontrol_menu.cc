/*
 * Fills and empties the pop-up's list, which is looked up on each call, and hands notifications to
 * OnMenuNotify without calling the base class's Notify.
 */
#include "app/controls/ccontrol_menu.h"

void CCControlMenu::ClearItems() {
  if (DuiLib::CMenuUI* list = GetMenuUI())
    list->RemoveAll();
}

DuiLib::CMenuElementUI* CCControlMenu::AddItem(const std::wstring& text,
                                               UINT_PTR tag,
                                               int width,
                                               int height,
                                               const std::wstring& user_data) {
  auto* item = new DuiLib::CMenuElementUI;
  item->SetText(text.c_str());
  item->SetTag(tag);
  item->SetUserData(user_data.c_str());
  item->SetFixedWidth(width);
  item->SetFixedHeight(height);
  DuiLib::CMenuUI* list = GetMenuUI();
  // Once added, the item belongs to the list. Until then it is owned here, so a failure must
  // delete it.
  if (list == nullptr || !list->Add(item)) {
    delete item;
    return nullptr;
  }
  return item;
}

void CCControlMenu::Notify(DuiLib::TNotifyUI& msg) {
  OnMenuNotify(&msg);
}
