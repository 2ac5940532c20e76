// CContainerUI: a control holding child controls. It owns its children
// (unless auto-destroy is off), lays them out inside its inset (the base
// stacks every child over the whole inner rectangle; the layouts derive),
// scrolls them with optional scroll bars, passes visibility down and finds
// sub-controls by name, class or point. UI thread only.
#ifndef PLATFORM_DUIKIT_CONTAINER_UI_H_
#define PLATFORM_DUIKIT_CONTAINER_UI_H_

#include <vector>

#include "platform/duikit/control_ui.h"

namespace DuiLib {

class CScrollBarUI;

// The container part other code asks for by GetInterface("IContainer").
class IContainerUI {
 public:
  virtual ~IContainerUI() = default;
  virtual CControlUI* GetItemAt(int iIndex) const = 0;
  virtual int GetItemIndex(CControlUI* pControl) const = 0;
  virtual bool SetItemIndex(CControlUI* pControl, int iNewIndex) = 0;
  virtual int GetCount() const = 0;
  virtual bool Add(CControlUI* pControl) = 0;
  virtual bool AddAt(CControlUI* pControl, int iIndex) = 0;
  virtual bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) = 0;
  virtual bool RemoveAt(int iIndex, bool bDoNotDestroy = false) = 0;
  virtual void RemoveAll() = 0;
};

class CContainerUI : public CControlUI, public IContainerUI {
 public:
  CContainerUI();
  ~CContainerUI() override;

  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;

  CControlUI* GetItemAt(int iIndex) const override;
  int GetItemIndex(CControlUI* pControl) const override;
  bool SetItemIndex(CControlUI* pControl, int iNewIndex) override;
  int GetCount() const override;
  // Takes ownership of |pControl| (deleted with the container while
  // auto-destroy is on). False for null.
  bool Add(CControlUI* pControl) override;
  bool AddAt(CControlUI* pControl, int iIndex) override;
  // Removes and, unless |bDoNotDestroy| or auto-destroy is off, deletes.
  bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) override;
  bool RemoveAt(int iIndex, bool bDoNotDestroy = false) override;
  void RemoveAll() override;

  void DoEvent(TEventUI& event) override;
  void SetVisible(bool bVisible = true) override;
  void SetInternVisible(bool bVisible = true) override;
  void SetEnabled(bool bEnabled = true) override;
  void SetMouseEnabled(bool bEnable = true) override;

  // Inset, child padding: unscaled when set, scaled when read.
  virtual RECT GetInset() const;
  virtual void SetInset(RECT rcInset);
  virtual int GetChildPadding() const;
  virtual void SetChildPadding(int iPadding);
  virtual UINT GetChildAlign() const { return m_iChildAlign; }
  virtual void SetChildAlign(UINT iAlign) {
    m_iChildAlign = iAlign;
    NeedUpdate();
  }
  virtual UINT GetChildVAlign() const { return m_iChildVAlign; }
  virtual void SetChildVAlign(UINT iVAlign) {
    m_iChildVAlign = iVAlign;
    NeedUpdate();
  }
  virtual bool IsAutoDestroy() const { return m_bAutoDestroy; }
  virtual void SetAutoDestroy(bool bAuto) { m_bAutoDestroy = bAuto; }
  virtual bool IsDelayedDestroy() const { return m_bDelayedDestroy; }
  virtual void SetDelayedDestroy(bool bDelayed) { m_bDelayedDestroy = bDelayed; }
  virtual bool IsMouseChildEnabled() const { return m_bMouseChildEnabled; }
  virtual void SetMouseChildEnabled(bool bEnable = true) { m_bMouseChildEnabled = bEnable; }

  // First descendant named |pstrSubControlName| (any depth); null if none.
  CControlUI* FindSubControl(LPCTSTR pstrSubControlName);
  // The |iIndex|-th descendant of class |pstrClass| (GetClass, any case).
  CControlUI* FindSubControlByClass(LPCTSTR pstrClass, int iIndex = 0);

  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void Move(SIZE szOffset, bool bNeedInvalidate = true) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;
  CControlUI* FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) override;

  // Scrolling.
  virtual SIZE GetScrollPos() const;
  virtual SIZE GetScrollRange() const;
  virtual void SetScrollPos(SIZE szPos, bool bMsg = true);
  virtual void LineUp();
  virtual void LineDown();
  virtual void PageUp();
  virtual void PageDown();
  virtual void HomeUp();
  virtual void EndDown();
  virtual void LineLeft();
  virtual void LineRight();
  virtual void EnableScrollBar(bool bEnableVertical = true, bool bEnableHorizontal = false);
  virtual CScrollBarUI* GetVerticalScrollBar() const { return m_pVerticalScrollBar; }
  virtual CScrollBarUI* GetHorizontalScrollBar() const { return m_pHorizontalScrollBar; }

  // Places a float child by its float position inside this container.
  virtual void SetFloatPos(int iIndex);

 protected:
  // The inner rectangle: item less inset less visible scroll bars.
  RECT GetInnerRect() const;
  virtual void ProcessScrollBar(RECT rc, int cxRequired, int cyRequired);

  std::vector<CControlUI*> m_items;  // Owned while auto-destroy is on.
  RECT m_rcInset{0, 0, 0, 0};
  int m_iChildPadding = 0;
  UINT m_iChildAlign = DT_LEFT;
  UINT m_iChildVAlign = DT_TOP;
  bool m_bAutoDestroy = true;
  bool m_bDelayedDestroy = true;
  bool m_bMouseChildEnabled = true;
  bool m_bScrollProcess = false;
  CScrollBarUI* m_pVerticalScrollBar = nullptr;    // Owned.
  CScrollBarUI* m_pHorizontalScrollBar = nullptr;  // Owned.
};

}  // namespace DuiLib

#endif  // PLATFORM_DUIKIT_CONTAINER_UI_H_
