// The page-tag strip of the main window and its tags.
//
// CCloseTabUI: an option button with a close button drawn at its right end
// and a tab-type icon; raises OnClose, OnDoubleClick and OnRightClick (the
// last not for the program's own synthesised right clicks).
//
// CTagTabLayoutUI: a horizontal strip that gives every visible tag one
// width. When the tags no longer fit at their minimum width it shows as
// many as fit, keeps the rest in |hidden_tags| and draws a "more" button
// after the last visible tag, raising OnMoreButtonClick when it is
// clicked. A tag added to the strip always lands among the visible ones.
//
// UI thread only; owned by their parent container.
#ifndef APP_CONTROLS_TAG_TAB_UI_H_
#define APP_CONTROLS_TAG_TAB_UI_H_

#include <vector>

#include "platform/duikit/horizontal_layout_ui.h"
#include "platform/duikit/option_ui.h"

namespace DuiLib {

class CCloseTabUI : public COptionUI {
 public:
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void DoInit() override;
  void DoEvent(TEventUI& event) override;
  void PaintStatusImage(HDC hDC) override;
  void Selected(bool bSelected, bool bTriggerEvent = true) override;

  // The close button's rectangle for the current position.
  RECT GetCloseRect() const;
  int GetCloseState() const { return close_state_; }
  int GetTabType() const { return tab_type_; }
  bool IsPressed() const { return pressed_; }
  bool IsDragged() const { return dragged_; }

  CEventSource OnClose;
  CEventSource OnDoubleClick;
  CEventSource OnRightClick;

 private:
  void UpdateIcon(bool active);

  CDuiString close_normal_;
  CDuiString close_hot_;
  CDuiString close_pushed_;
  RECT close_padding_{0, 0, 0, 0};
  SIZE close_size_{0, 0};
  int tab_type_ = -1;
  bool close_room_added_ = false;  // The close box's room is in the text padding.
  int close_state_ = 0;
  RECT close_rect_{0, 0, 0, 0};
  bool close_pressed_ = false;
  bool pressed_ = false;
  bool dragged_ = false;
};

class CTagTabLayoutUI : public CHorizontalLayoutUI {
 public:
  // The width the "more" button takes, unscaled.
  static constexpr int kMoreButtonWidth = 28;

  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override;
  void DoEvent(TEventUI& event) override;

  bool Add(CControlUI* pControl) override;
  bool AddAt(CControlUI* pControl, int iIndex) override;
  bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) override;
  bool RemoveAt(int iIndex, bool bDoNotDestroy = false) override;
  void RemoveAll() override;

  void UpdateLayout();
  void FitWidth();
  void ExtendToFullWidth();
  void BringHiddenTab(int index);
  void BringTabIntoView(LPCTSTR name, LPCTSTR user_data);
  void RemoveHidden(CControlUI* tag);

  void SetAvailableWidth(int width) { available_width_ = width; }
  int GetAvailableWidth() const { return available_width_; }
  int GetTagWidth() const { return tag_width_; }
  int GetVisibleCount() const { return visible_count_; }
  bool IsOverflow() const { return overflow_; }
  bool IsLaidOut() const { return laid_out_; }
  bool IsWidened() const { return widened_; }
  RECT GetMoreButtonRect() const { return more_rect_; }
  int GetMoreButtonState() const { return more_state_; }

  CEventSource OnMoreButtonClick;
  // The tags the layout hid, in the order they were hidden.
  std::vector<CControlUI*> hidden_tags;

 private:
  int item_min_width_ = 60;
  CDuiString more_normal_;
  CDuiString more_hot_;
  CDuiString more_pushed_;
  RECT more_rect_{0, 0, 0, 0};
  int more_state_ = 0;
  bool pressed_ = false;
  bool overflow_ = false;
  int first_left_ = 0;
  int tag_width_ = 0;
  int visible_count_ = 0;
  int available_width_ = 0;
  bool laid_out_ = false;
  bool widened_ = false;
};

}  // namespace DuiLib

#endif  // APP_CONTROLS_TAG_TAB_UI_H_
