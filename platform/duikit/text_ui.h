// CTextUI: a label for running text: word-wrapped by default, with markup
// links ("showhtml") that send "link" (wParam: the link index) when clicked.
// UI thread only.
#ifndef PLATFORM_DUIKIT_TEXT_UI_H_
#define PLATFORM_DUIKIT_TEXT_UI_H_

#include "platform/duikit/label_ui.h"

namespace DuiLib {

class CTextUI : public CLabelUI {
 public:
  static constexpr int kMaxLinks = 8;
  CTextUI();
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  UINT GetControlFlags() const override;
  const CDuiString* GetLinkContent(int iIndex) const;
  void DoEvent(TEventUI& event) override;
  void PaintText(HDC hDC) override;

 protected:
  int m_nLinks = 0;
  RECT m_rcLinks[kMaxLinks] = {};
  CDuiString m_sLinks[kMaxLinks];
  int m_nHoverLink = -1;
};

}  // namespace DuiLib

#endif  // PLATFORM_DUIKIT_TEXT_UI_H_
