// CTextExUI: the wrapping text of the message boxes' sub title and body,
// and of any layout that names "TextEx": the kit's running text without side
// padding, which measures the height its text needs inside its fixed width
// (CalcTextSize). As markup ("showhtml") it keeps up to eight link
// rectangles: over a link the cursor is the hand, a press on a link only
// repaints, and a release on a link sends "link" with the link's index as
// wParam; moving over the links tracks the hovered one.
//
// UI thread only. Owned by its parent container.
#ifndef APP_CONTROLS_TEXT_EX_UI_H_
#define APP_CONTROLS_TEXT_EX_UI_H_

#include "platform/duikit/text_ui.h"

namespace DuiLib {

class CTextExUI : public CTextUI {
 public:
  CTextExUI();

  // The size the text needs in the fixed width: laid out from the left text
  // padding to the fixed width less the right one, plus the text padding.
  SIZE CalcTextSize();

  // The links of the last painting (the text's class keeps them); null
  // outside [0, GetLinkCount()).
  int GetLinkCount() const { return m_nLinks; }
  const RECT* GetLinkRect(int index) const;
  int GetHoverLink() const { return m_nHoverLink; }

  SIZE EstimateSize(SIZE szAvailable) override;
  void DoEvent(TEventUI& event) override;

 private:
  // Lays |text| out in |rc| (DT_CALCRECT); |rc| gets the size it needs.
  void LayOut(RECT* rc);
  // The index of the link under |pt|, or -1.
  int LinkAt(POINT pt) const;
};

}  // namespace DuiLib

#endif  // APP_CONTROLS_TEXT_EX_UI_H_
