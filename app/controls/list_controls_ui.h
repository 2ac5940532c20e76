// List controls and rows of the feature panels:
// - CKeyListUI keeps Page Up and Page Down (shortcut ids 16, 17) for itself
//   while it is focused, visible and under the mouse; CListScrollFocusUI
//   moves a single selection with the arrow keys and takes the focus on a
//   wheel over its scroll bar;
// - CTickListUI scrolls line by line on the arrow keys and the wheel while
//   a keyboard "hot" row follows, reporting each step as "mousewheel";
//   its rows (CTickListContainerElementUI) draw their own backgrounds;
// - CMenuElementExUI opens its submenu empty and posts "POP_CHILD_MENU" for
//   the owner to fill it, and may leave out the list's selected image;
// - CListContainerElementExUI selects itself on a right click, sends
//   "itemclick"/"itemrclick" and "dbclick", keeps user values and raises
//   OnSizeChanged when its width changes.
//
// UI thread only; owned by their parent container.
#ifndef APP_CONTROLS_LIST_CONTROLS_UI_H_
#define APP_CONTROLS_LIST_CONTROLS_UI_H_

#include <map>
#include <string>
#include <variant>

#include "app/grid/shortcut_handler.h"
#include "platform/duikit/list_ui.h"
#include "platform/duikit/menu_ui.h"

namespace DuiLib {

constexpr int kShortcutPageUp = 16;
constexpr int kShortcutPageDown = 17;
constexpr wchar_t kPopChildMenu[] = L"POP_CHILD_MENU";

class CKeyListUI : public CListUI, public shortcut_rel::IShortCutHandler {
 public:
  ~CKeyListUI() override;
  void Init() override;
  // False (the key is used here) for Page Up/Down while the list has a
  // window, is focused and visible, and the cursor is over it in a visible
  // window; true otherwise.
  bool OnShortCut(int id, bool keyUp, const shortcut_rel::ShortCutKey& key) override;
  bool OnShortcut(int id);

 private:
  bool registered_ = false;
};

class CListScrollFocusUI : public CKeyListUI {
 public:
  LPCTSTR GetClass() const override;
  void DoEvent(TEventUI& event) override;
  bool SelectItem(int iIndex, bool bTakeFocus = false, bool bTriggerEvent = true) override;
};

class CTickListContainerElementUI : public CListContainerElementUI {
 public:
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void DoEvent(TEventUI& event) override;
  void DrawItemBk(HDC hDC, const RECT& rcItem) override;

  UINT GetState() const { return m_uButtonState; }
  void SetState(UINT state) { m_uButtonState = state; }

  bool no_background = false;
  bool hot_background = true;
  bool selected_background = true;
};

class CTickListUI : public CListUI {
 public:
  static constexpr UINT kHot = 8;

  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  void DoEvent(TEventUI& event) override;

  int GetLastState8Row() const;
  void MoveHot(bool down);

 private:
  CTickListContainerElementUI* Row(int i) const;
};

class CMenuElementExUI : public CMenuElementUI {
 public:
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void DrawItemBk(HDC hDC, const RECT& rcItem) override;
  void CreateMenuWnd() override;
  bool DrawsSelectedImage() const { return draw_selected_image_; }

 private:
  bool draw_selected_image_ = true;
};

class CListContainerElementExUI : public CListContainerElementUI {
 public:
  using UserValue = std::variant<std::monostate, int64_t, double, std::wstring>;

  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void DoEvent(TEventUI& event) override;

  void SetUserValue(const std::wstring& key, UserValue value) { values_[key] = std::move(value); }
  const UserValue* GetUserValue(const std::wstring& key) const;

  // Delegates are called in order until one returns false.
  CEventSource OnSizeChanged;

 private:
  std::map<std::wstring, UserValue> values_;
};

}  // namespace DuiLib

#endif  // APP_CONTROLS_LIST_CONTROLS_UI_H_
