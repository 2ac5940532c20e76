// CTabLayoutUI: shows one child at a time over its whole inner rectangle.
// Selecting a page hides the others (each receives "visibleseted") and
// sends "tabselect" (wParam new index, lParam old index). UI thread only.
#ifndef PLATFORM_DUIKIT_TAB_LAYOUT_UI_H_
#define PLATFORM_DUIKIT_TAB_LAYOUT_UI_H_

#include "platform/duikit/container_ui.h"

namespace DuiLib {

class CTabLayoutUI : public CContainerUI {
 public:
  CTabLayoutUI();
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;

  bool Add(CControlUI* pControl) override;
  bool AddAt(CControlUI* pControl, int iIndex) override;
  bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) override;
  void RemoveAll() override;
  int GetCurSel() const { return m_iCurSel; }
  // False for an index outside the pages.
  virtual bool SelectItem(int iIndex, bool bTriggerEvent = true);
  virtual bool SelectItem(CControlUI* pControl, bool bTriggerEvent = true);

  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

 protected:
  int m_iCurSel = -1;
};

}  // namespace DuiLib

#endif  // PLATFORM_DUIKIT_TAB_LAYOUT_UI_H_
