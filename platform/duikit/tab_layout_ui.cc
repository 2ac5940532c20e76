/*
 * Keeps a current page index in step with the child list and gives that page the inner rectangle.
 * Adding, removing and selecting all maintain the index, which is -1 while there is no current
 * page. SelectItem changes only visibility and asks for a new layout; SetPos then places the page
 * that is current by that time.
 */
#include "platform/duikit/tab_layout_ui.h"

#include <cwchar>

#include "platform/duikit/paint_manager_ui.h"

namespace DuiLib {

CTabLayoutUI::CTabLayoutUI() = default;

LPCTSTR CTabLayoutUI::GetClass() const {
  return _T("TabLayoutUI");
}

LPVOID CTabLayoutUI::GetInterface(LPCTSTR pstrName) {
  if (EqualNoCase(pstrName, _T("TabLayout")))
    return static_cast<CTabLayoutUI*>(this);
  return CContainerUI::GetInterface(pstrName);
}

bool CTabLayoutUI::Add(CControlUI* pControl) {
  return AddAt(pControl, GetCount());
}

bool CTabLayoutUI::AddAt(CControlUI* pControl, int iIndex) {
  if (!pControl)
    return false;
  // A new page starts hidden unless it is the first one.
  bool first = m_iCurSel < 0;
  if (!first)
    pControl->SetVisible(false);
  if (!CContainerUI::AddAt(pControl, iIndex))
    return false;
  if (first) {
    // The index is looked up after the insertion, when the page has its real place.
    m_iCurSel = GetItemIndex(pControl);
  } else if (iIndex <= m_iCurSel) {
    // An insertion at or before the current page shifts it: with page 1 current, adding at 0 makes
    // it 2.
    ++m_iCurSel;
  }
  return true;
}

bool CTabLayoutUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
  // The index has to be taken before the removal, since the control cannot be found afterwards.
  int index = GetItemIndex(pControl);
  if (index < 0)
    return false;
  if (!CContainerUI::Remove(pControl, bDoNotDestroy))
    return false;
  if (m_iCurSel == index) {
    // Without this reset, SelectItem would take the page that moved into the same index for the
    // current one and return without showing it. Removing page 1 of three selects the former page
    // 2; removing the last page selects the one before it.
    m_iCurSel = -1;
    if (GetCount() > 0)
      SelectItem(index < GetCount() ? index : GetCount() - 1, false);
  } else if (m_iCurSel > index) {
    --m_iCurSel;
  }
  return true;
}

void CTabLayoutUI::RemoveAll() {
  m_iCurSel = -1;
  CContainerUI::RemoveAll();
}

bool CTabLayoutUI::SelectItem(int iIndex, bool bTriggerEvent) {
  if (iIndex < 0 || iIndex >= GetCount())
    return false;
  if (iIndex == m_iCurSel)
    return true;
  int old = m_iCurSel;
  // Set before any visibility changes, so handlers called by those already read the new index.
  m_iCurSel = iIndex;
  // Only a focus on a page that goes moves on: a page switched elsewhere
  // (a list answer selecting its page) leaves the focus where it is.
  bool focus_leaves = false;
  if (m_pManager && m_pManager->GetFocus()) {
    for (CControlUI* c = m_pManager->GetFocus(); c && !focus_leaves; c = c->GetParent()) {
      if (c->GetParent() == this)
        focus_leaves = c != m_items[iIndex];
    }
  }
  // Hide first, then show, so that a panel moving pages sees 0 then 1.
  for (int i = 0; i < GetCount(); ++i) {
    if (i != iIndex)
      m_items[i]->SetVisible(false);
  }
  m_items[iIndex]->SetVisible(true);
  NeedParentUpdate();
  if (m_pManager) {
    // Moved only after the pages have switched, so the search for the next control sees the new
    // page shown.
    if (focus_leaves)
      m_pManager->SetNextTabControl();
    if (bTriggerEvent)
      m_pManager->SendNotify(this, DUI_MSGTYPE_TABSELECT, m_iCurSel, old);
  }
  return true;
}

bool CTabLayoutUI::SelectItem(CControlUI* pControl, bool bTriggerEvent) {
  return SelectItem(GetItemIndex(pControl), bTriggerEvent);
}

void CTabLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
  // The base control's SetPos is called, not the container's, because the children are placed
  // below by this class's own rule.
  CControlUI::SetPos(rc, bNeedInvalidate);
  RECT inner = GetInnerRect();
  for (size_t i = 0; i < m_items.size(); ++i) {
    CControlUI* c = m_items[i];
    if (c->IsFloat()) {
      SetFloatPos(static_cast<int>(i));
      continue;
    }
    // Hidden pages keep their old rectangles until they are selected and laid out.
    if (static_cast<int>(i) != m_iCurSel)
      continue;
    RECT pad = c->GetPadding();
    RECT r{inner.left + pad.left, inner.top + pad.top, inner.right - pad.right,
           inner.bottom - pad.bottom};
    c->SetPos(r, false);
  }
}

void CTabLayoutUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  if (EqualNoCase(pstrName, _T("selectedid")))
    SelectItem(static_cast<int>(std::wcstol(pstrValue, nullptr, 10)));
  else
    CContainerUI::SetAttribute(pstrName, pstrValue);
}

}  // namespace DuiLib
