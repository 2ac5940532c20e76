// CScrollBarUI: a vertical or horizontal scroll bar with two step buttons,
// a rail and a draggable thumb. Owned by the container it scrolls (which it
// tells of every position change) or standing alone (then it sends
// "scroll"). Drawn with colours or the usual state images. UI thread only.
#ifndef PLATFORM_DUIKIT_SCROLL_BAR_UI_H_
#define PLATFORM_DUIKIT_SCROLL_BAR_UI_H_

#include "platform/duikit/control_ui.h"

namespace DuiLib {

class CContainerUI;

class CScrollBarUI : public CControlUI {
 public:
  CScrollBarUI();

  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;

  CContainerUI* GetOwner() const { return m_pOwner; }
  void SetOwner(CContainerUI* pOwner) { m_pOwner = pOwner; }
  bool IsHorizontal() const { return m_bHorizontal; }
  void SetHorizontal(bool bHorizontal = true);
  int GetScrollRange() const { return m_nRange; }
  void SetScrollRange(int nRange);
  int GetScrollPos() const { return m_nScrollPos; }
  // Clamped to [0, range].
  void SetScrollPos(int nPos);
  int GetLineSize() const { return Scale(m_nLineSize); }
  void SetLineSize(int nSize) { m_nLineSize = nSize; }
  RECT GetThumbRect() const { return m_rcThumb; }

  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void PaintBkColor(HDC hDC) override;
  void PaintStatusImage(HDC hDC) override;

 private:
  // Moves the scroll position (and the owner) to |pos|.
  void ScrollTo(int pos);
  void UpdateParts();

  CContainerUI* m_pOwner = nullptr;  // Not owned.
  bool m_bHorizontal = false;
  int m_nRange = 100;
  int m_nScrollPos = 0;
  int m_nLineSize = 8;
  bool m_bShowButton1 = true;
  bool m_bShowButton2 = true;
  RECT m_rcButton1{0, 0, 0, 0};
  RECT m_rcButton2{0, 0, 0, 0};
  RECT m_rcThumb{0, 0, 0, 0};
  UINT m_uThumbState = 0;
  POINT m_ptLastMouse{0, 0};
  int m_nLastScrollPos = 0;
  DWORD m_dwThumbColor = 0xFFC2C2C2;
  DWORD m_dwButtonColor = 0xFFE0E0E0;
  CDuiString m_sThumbNormalImage;
  CDuiString m_sThumbHotImage;
  CDuiString m_sBkNormalImage;
};

}  // namespace DuiLib

#endif  // PLATFORM_DUIKIT_SCROLL_BAR_UI_H_
