// The controls of the watchlist group bar: the group item
// (CContainerzxgExUI: a name button, a name edit and a delete button), its
// name button (COptionExUI), its delete button (CDelButtonExUI) and the bar
// (CZXGTabLayoutUI), which moves a dragged group item to the place under
// the mouse. The controls only report what the user does through their
// event lists; the group bar gives it meaning.
//
// The bar's first seven children and its last two (the add button and the
// hidden-group button) are fixed; the group items lie between them.
//
// UI thread only.
#ifndef APP_PANELS_WATCHLIST_ZXG_GROUP_CONTROLS_H_
#define APP_PANELS_WATCHLIST_ZXG_GROUP_CONTROLS_H_

#include <string>
#include <utility>
#include <vector>

#include "platform/duikit/delegate.h"
#include "platform/duikit/edit_ui.h"
#include "platform/duikit/horizontal_layout_ui.h"
#include "platform/duikit/option_ui.h"

namespace watchlist {

// The controls' names in the control factory, with their creators.
struct GroupControlClass {
  const wchar_t* name;
  DuiLib::CControlUI* (*create)();
};
const std::vector<GroupControlClass>& GroupControlClasses();

}  // namespace watchlist

class COptionExUI : public DuiLib::COptionUI {
 public:
  LPCTSTR GetClass() const override { return L"OptionExUI"; }
  LPVOID GetInterface(LPCTSTR name) override;
  void DoEvent(DuiLib::TEventUI& event) override;

  DuiLib::CEventSource OnRightClick;  // The control.
  DuiLib::CEventSource OnClick;       // The control, on a release ending no drag.
  DuiLib::CEventSource OnUnused;
  DuiLib::CEventSource OnDragEnd;  // POINT* of the release.
  bool dragging() const { return dragging_; }

 private:
  void ToParent(DuiLib::TEventUI& event);
  bool dragging_ = false;
  bool pressed_ = false;
  POINT press_{0, 0};
};

class CDelButtonExUI : public DuiLib::COptionUI {
 public:
  LPCTSTR GetClass() const override { return L"DelButtonExUI"; }
  LPVOID GetInterface(LPCTSTR name) override;
  void DoEvent(DuiLib::TEventUI& event) override;
  DuiLib::CEventSource OnDelete;  // The control, on a button down.
};

class CContainerzxgExUI : public DuiLib::CHorizontalLayoutUI {
 public:
  CContainerzxgExUI();
  ~CContainerzxgExUI() override;
  LPCTSTR GetClass() const override { return L"ContainerzxgExUI"; }
  LPVOID GetInterface(LPCTSTR name) override;
  void DoEvent(DuiLib::TEventUI& event) override;

  COptionExUI* name_button() const { return name_button_; }
  DuiLib::CEditUI* name_edit() const { return name_edit_; }
  CDelButtonExUI* delete_button() const { return delete_button_; }
  bool moving() const { return moving_; }
  void set_moving(bool on) { moving_ = on; }

  DuiLib::CEventSource OnUnused;
  int group_id = 0;
  std::wstring name;
  int stock_count = 0;

 private:
  COptionExUI* name_button_;       // Owned by the item.
  DuiLib::CEditUI* name_edit_;     // Placed by the group bar when needed.
  CDelButtonExUI* delete_button_;  // Placed by the group bar when needed.
  bool moving_ = false;
};

class CZXGTabLayoutUI : public DuiLib::CHorizontalLayoutUI {
 public:
  static constexpr int kLeadingFixed = 7;
  static constexpr int kTrailingFixed = 2;

  LPCTSTR GetClass() const override { return L"CZXGTabLayoutUI"; }
  LPVOID GetInterface(LPCTSTR name) override;
  // Moves the group item being dragged to the place under (x, y) in the
  // bar's client coordinates; fires OnItemMoved with (new, old) index.
  void DragMove(int x, int y);
  bool DoPaint(HDC hdc, const RECT& paint, DuiLib::CControlUI* stop) override;

  DuiLib::CEventSource OnItemMoved;  // std::pair<int, int>* (new, old).
  DuiLib::CEventSource OnPainted;    // The bar, after each paint.
};

#endif  // APP_PANELS_WATCHLIST_ZXG_GROUP_CONTROLS_H_
