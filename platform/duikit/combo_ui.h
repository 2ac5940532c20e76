// CComboUI: a drop-down list box. It holds list rows (CListLabelElementUI,
// CListContainerElementUI...) that it does not show itself; it shows the
// selected row's text. Activating it (click, Space, Return, F4) opens the
// drop-down: a pop-up window under the box that shows the rows while it is
// open (they move to the pop-up's paint manager and come back when it
// closes) and sends "dropdown". A row chosen there becomes the selection
// ("itemselect" from the combo: wParam new index, lParam old index) and the
// pop-up closes; so it does on Escape, Return and when it loses the focus.
// Up and Down on the closed combo move the selection.
//
// UI thread only. The combo owns its rows; the pop-up window object is
// owned by the combo while open and deletes itself when its window ends.
#ifndef PLATFORM_DUIKIT_COMBO_UI_H_
#define PLATFORM_DUIKIT_COMBO_UI_H_

#include "platform/duikit/list_ui.h"

namespace DuiLib {

class CComboWnd;

class CComboUI : public CContainerUI, public IListOwnerUI {
 public:
  CComboUI();
  ~CComboUI() override;
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  UINT GetControlFlags() const override;
  void SetEnabled(bool bEnable = true) override;

  // The selected row's text.
  CDuiString GetText() const override;
  TListInfoUI* GetListInfo() override { return &m_ListInfo; }
  int GetCurSel() const override { return m_iCurSel; }
  bool SelectItem(int iIndex, bool bTakeFocus = false, bool bTriggerEvent = true) override;
  bool SelectMultiItem(int iIndex, bool bTakeFocus = false) override;
  bool UnSelectItem(int iIndex, bool bOthers = false) override;

  bool SetItemIndex(CControlUI* pControl, int iNewIndex) override;
  bool Add(CControlUI* pControl) override;
  bool AddAt(CControlUI* pControl, int iIndex) override;
  bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) override;
  bool RemoveAt(int iIndex, bool bDoNotDestroy = false) override;
  void RemoveAll() override;

  // Opens the drop-down; false when disabled or without a window.
  bool Activate() override;
  bool IsDropped() const { return m_pWindow != nullptr; }
  // Closes an open drop-down now.
  void CloseDropDown();
  CComboWnd* GetDropWindow() const { return m_pWindow; }
  // The drop-down's window; null while closed.
  HWND GetDropHWND() const;

  CDuiString GetDropBoxAttributeList() const { return m_sDropBoxAttributes; }
  void SetDropBoxAttributeList(LPCTSTR pstrList) { m_sDropBoxAttributes = pstrList; }
  SIZE GetDropBoxSize() const { return m_szDropBox; }
  void SetDropBoxSize(SIZE szDropBox) { m_szDropBox = szDropBox; }
  RECT GetTextPadding() const;
  void SetTextPadding(RECT rc) {
    m_rcTextPadding = rc;
    Invalidate();
  }

  void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void Move(SIZE szOffset, bool bNeedInvalidate = true) override;
  CControlUI* FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override;
  void PaintStatusImage(HDC hDC) override;
  void PaintText(HDC hDC) override;

 protected:
  friend class CComboWnd;
  int FindSelectable(int iIndex, bool bForward) const;
  void Reindex();

  CComboWnd* m_pWindow = nullptr;  // Deletes itself; cleared when it ends.
  int m_iCurSel = -1;
  int m_iPendingSel = -1;  // "cursel" of a layout, chosen once that row is added.
  RECT m_rcTextPadding{4, 0, 4, 0};
  CDuiString m_sDropBoxAttributes;
  SIZE m_szDropBox{0, 150};
  UINT m_uButtonState = 0;
  CDuiString m_sNormalImage;
  CDuiString m_sHotImage;
  CDuiString m_sPushedImage;
  CDuiString m_sFocusedImage;
  CDuiString m_sDisabledImage;
  TListInfoUI m_ListInfo;
};

}  // namespace DuiLib

#endif  // PLATFORM_DUIKIT_COMBO_UI_H_
