/*
 * Holds an ordered list of child controls and gives them placement, painting, searching and
 * scrolling. SetPos places children inside the inner rectangle, which is the item less its inset
 * and visible scroll bars; DoPaint and hit-testing use the same rectangle, so a child is found
 * where it is drawn. Floating children are apart from this and are placed against the whole item.
 * Keys and wheel go through SetScrollPos, which moves the children by the distance the bar really
 * moved. Ownership of children depends on m_bAutoDestroy, while the scroll bars belong to the
 * container.
 */
#include "platform/duikit/container_ui.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "platform/duikit/paint_manager_ui.h"
#include "platform/duikit/scroll_bar_ui.h"

namespace DuiLib {

CContainerUI::CContainerUI() = default;

CContainerUI::~CContainerUI() {
  // Turned off so that RemoveAll deletes owned children now instead of queueing them on the
  // manager.
  m_bDelayedDestroy = false;
  RemoveAll();
  delete m_pVerticalScrollBar;
  delete m_pHorizontalScrollBar;
}

LPCTSTR CContainerUI::GetClass() const {
  return _T("ContainerUI");
}

LPVOID CContainerUI::GetInterface(LPCTSTR pstrName) {
  if (EqualNoCase(pstrName, _T("IContainer")))
    return static_cast<IContainerUI*>(this);
  if (EqualNoCase(pstrName, _T("Container")))
    return static_cast<CContainerUI*>(this);
  return CControlUI::GetInterface(pstrName);
}

// Gives null for an index out of range, so a caller may pass -1 for "none" without a test of its
// own.
CControlUI* CContainerUI::GetItemAt(int iIndex) const {
  if (iIndex < 0 || iIndex >= static_cast<int>(m_items.size()))
    return nullptr;
  return m_items[iIndex];
}

// A linear search by pointer; -1 when the control is not a direct child.
int CContainerUI::GetItemIndex(CControlUI* pControl) const {
  auto it = std::find(m_items.begin(), m_items.end(), pControl);
  return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

// iNewIndex is the position after the move. With A, B, C, D, moving A to 2 first leaves B, C, D
// and then gives B, C, A, D. The highest index allowed is the old count less one, which after the
// erase is the end and still a valid place to insert.
bool CContainerUI::SetItemIndex(CControlUI* pControl, int iNewIndex) {
  int old = GetItemIndex(pControl);
  if (old < 0 || iNewIndex < 0 || iNewIndex >= static_cast<int>(m_items.size()))
    return false;
  m_items.erase(m_items.begin() + old);
  m_items.insert(m_items.begin() + iNewIndex, pControl);
  NeedUpdate();
  return true;
}

int CContainerUI::GetCount() const {
  return static_cast<int>(m_items.size());
}

bool CContainerUI::Add(CControlUI* pControl) {
  return AddAt(pControl, static_cast<int>(m_items.size()));
}

bool CContainerUI::AddAt(CControlUI* pControl, int iIndex) {
  if (!pControl)
    return false;
  // An index out of range appends instead of failing.
  if (iIndex < 0 || iIndex > static_cast<int>(m_items.size()))
    iIndex = static_cast<int>(m_items.size());
  m_items.insert(m_items.begin() + iIndex, pControl);
  // With a manager the new child and its subtree are registered at once. Without one just the
  // parent is set, and the manager arrives later through SetManager.
  if (m_pManager)
    m_pManager->InitControls(pControl, this);
  else
    pControl->SetManager(nullptr, this, false);
  // A child added to a hidden container must be told, since it missed the earlier SetInternVisible
  // call.
  if (!IsVisible())
    pControl->SetInternVisible(false);
  NeedUpdate();
  return true;
}

bool CContainerUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
  int index = GetItemIndex(pControl);
  if (index < 0)
    return false;
  return RemoveAt(index, bDoNotDestroy);
}

bool CContainerUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
  CControlUI* pControl = GetItemAt(iIndex);
  if (!pControl)
    return false;
  // Taken out of the list before it is destroyed, so the list never holds a pointer to a deleted
  // control.
  m_items.erase(m_items.begin() + iIndex);
  NeedUpdate();
  if (!bDoNotDestroy && m_bAutoDestroy) {
    // Delayed cleanup keeps the control alive for now, which matters when it is removed from
    // within its own event handling. With auto-destroy off or bDoNotDestroy set, the caller keeps
    // the control.
    if (m_bDelayedDestroy && m_pManager)
      m_pManager->AddDelayedCleanup(pControl);
    else
      delete pControl;
  }
  return true;
}

void CContainerUI::RemoveAll() {
  std::vector<CControlUI*> items;
  // The list is emptied before the first delete, so code reached from a child's destructor sees an
  // empty container and not half-deleted entries.
  items.swap(m_items);
  if (m_bAutoDestroy) {
    for (CControlUI* c : items) {
      if (m_bDelayedDestroy && m_pManager)
        m_pManager->AddDelayedCleanup(c);
      else
        delete c;
    }
  }
  NeedUpdate();
}

void CContainerUI::DoEvent(TEventUI& event) {
  if (event.Type == UIEVENT_SETFOCUS) {
    m_bFocused = true;
    return;
  }
  if (event.Type == UIEVENT_KILLFOCUS) {
    m_bFocused = false;
    return;
  }
  // A usable vertical bar takes the scroll keys and the wheel. The horizontal bar gets the wheel
  // only when there is no such vertical bar, and it has no keys.
  if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible() &&
      m_pVerticalScrollBar->IsEnabled()) {
    if (event.Type == UIEVENT_KEYDOWN) {
      switch (event.chKey) {
        case VK_DOWN:
          LineDown();
          return;
        case VK_UP:
          LineUp();
          return;
        case VK_NEXT:
          PageDown();
          return;
        case VK_PRIOR:
          PageUp();
          return;
        case VK_HOME:
          HomeUp();
          return;
        case VK_END:
          EndDown();
          return;
        default:
          break;
      }
    } else if (event.Type == UIEVENT_SCROLLWHEEL) {
      // A low word of 0 means up or left; other values mean down or right.
      if (LOWORD(event.wParam) == 0)
        LineUp();
      else
        LineDown();
      return;
    }
  } else if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible() &&
             m_pHorizontalScrollBar->IsEnabled() && event.Type == UIEVENT_SCROLLWHEEL) {
    if (LOWORD(event.wParam) == 0)
      LineLeft();
    else
      LineRight();
    return;
  }
  CControlUI::DoEvent(event);
}

void CContainerUI::SetVisible(bool bVisible) {
  // Compares the container's own setting, not IsVisible, which can differ when a parent is hidden.
  if (m_bVisible == bVisible)
    return;
  CControlUI::SetVisible(bVisible);
  // Children get the resulting visibility instead of bVisible, so showing a container inside a
  // hidden parent does not show them.
  for (CControlUI* c : m_items)
    c->SetInternVisible(IsVisible());
}

void CContainerUI::SetInternVisible(bool bVisible) {
  CControlUI::SetInternVisible(bVisible);
  for (CControlUI* c : m_items)
    c->SetInternVisible(IsVisible());
}

void CContainerUI::SetEnabled(bool bEnabled) {
  CControlUI::SetEnabled(bEnabled);
}

// The scroll bars follow the setting; the children keep their own.
void CContainerUI::SetMouseEnabled(bool bEnable) {
  if (m_pVerticalScrollBar)
    m_pVerticalScrollBar->SetMouseEnabled(bEnable);
  if (m_pHorizontalScrollBar)
    m_pHorizontalScrollBar->SetMouseEnabled(bEnable);
  CControlUI::SetMouseEnabled(bEnable);
}

RECT CContainerUI::GetInset() const {
  // The stored inset is unscaled and this result is scaled, so feeding it back into SetInset would
  // scale it twice.
  return ScaleRect(m_rcInset);
}

void CContainerUI::SetInset(RECT rcInset) {
  m_rcInset = rcInset;
  NeedUpdate();
}

int CContainerUI::GetChildPadding() const {
  // Scaled when read, like the inset, so a new scale needs no change to the stored value.
  return Scale(m_iChildPadding);
}

void CContainerUI::SetChildPadding(int iPadding) {
  m_iChildPadding = iPadding;
  NeedUpdate();
}

CControlUI* CContainerUI::FindSubControl(LPCTSTR pstrSubControlName) {
  // An empty name finds nothing; otherwise it would match the first child without a name.
  if (!pstrSubControlName || !*pstrSubControlName)
    return nullptr;
  // Depth first: a child's whole subtree is searched before its next sibling, and the first match
  // wins when names repeat.
  for (CControlUI* c : m_items) {
    if (c->GetName() == pstrSubControlName)
      return c;
    auto* sub = static_cast<CContainerUI*>(c->GetInterface(_T("Container")));
    if (sub) {
      if (CControlUI* found = sub->FindSubControl(pstrSubControlName))
        return found;
    }
  }
  return nullptr;
}

CControlUI* CContainerUI::FindSubControlByClass(LPCTSTR pstrClass, int iIndex) {
  // An explicit stack replaces recursion so that one counter serves the whole tree. Items are
  // pushed in reverse and therefore come off in list order, parents before their children.
  std::vector<CControlUI*> stack(m_items.rbegin(), m_items.rend());
  while (!stack.empty()) {
    CControlUI* c = stack.back();
    stack.pop_back();
    // The counter goes down only on a class match, because the second test is skipped otherwise.
    // With iIndex 1 the first match sees 1 and is passed over, and the second sees 0 and is
    // returned.
    if (EqualNoCase(c->GetClass(), pstrClass) && iIndex-- == 0)
      return c;
    auto* sub = static_cast<CContainerUI*>(c->GetInterface(_T("Container")));
    if (sub) {
      for (int k = sub->GetCount() - 1; k >= 0; --k)
        stack.push_back(sub->GetItemAt(k));
    }
  }
  return nullptr;
}

// The area for children that do not float. An item of 200 by 100 at the origin, with an inset of 5
// on all sides and a visible vertical bar 16 wide, gives left 5, top 5, right 179, bottom 95.
RECT CContainerUI::GetInnerRect() const {
  RECT rc = m_rcItem;
  RECT inset = GetInset();
  rc.left += inset.left;
  rc.top += inset.top;
  rc.right -= inset.right;
  rc.bottom -= inset.bottom;
  if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible())
    rc.right -= m_pVerticalScrollBar->GetFixedWidth();
  if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible())
    rc.bottom -= m_pHorizontalScrollBar->GetFixedHeight();
  return rc;
}

// Gives each visible child that does not float the whole inner rectangle less its padding, so
// several children lie on top of one another.
void CContainerUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CControlUI::SetPos(rc, bNeedInvalidate);
  if (m_items.empty())
    return;
  RECT inner = GetInnerRect();
  for (size_t i = 0; i < m_items.size(); ++i) {
    CControlUI* c = m_items[i];
    if (!c->IsVisible())
      continue;
    if (c->IsFloat()) {
      SetFloatPos(static_cast<int>(i));
      continue;
    }
    RECT pad = c->GetPadding();
    RECT r{inner.left + pad.left, inner.top + pad.top, inner.right - pad.right,
           inner.bottom - pad.bottom};
    SIZE sz = c->EstimateSize(SIZE{r.right - r.left, r.bottom - r.top});
    // The estimate is used only for a fixed dimension; without one the child fills the space in
    // that direction.
    if (sz.cx > 0 && c->GetFixedWidth() > 0)
      r.right = r.left + sz.cx;
    if (sz.cy > 0 && c->GetFixedHeight() > 0)
      r.bottom = r.top + sz.cy;
    c->SetPos(r, false);
  }
}

void CContainerUI::Move(SIZE szOffset, bool bNeedInvalidate) {
  CControlUI::Move(szOffset, bNeedInvalidate);
}

// Places a floating child relative to the whole item, ignoring inset and scroll bars. Shares of
// the size come first if the child has them; otherwise its fixed offset and size are used.
void CContainerUI::SetFloatPos(int iIndex) {
  CControlUI* c = GetItemAt(iIndex);
  if (!c || !c->IsFloat())
    return;
  if (c->HasFloatPercent()) {
    const CControlUI::TPercentInfo f = c->GetFloatPercent();
    const double w = m_rcItem.right - m_rcItem.left;
    const double h = m_rcItem.bottom - m_rcItem.top;
    // With the item's left at 100 and a width of 200, shares of 0.25 and 0.75 give 150 and 250.
    auto at = [](LONG origin, double extent, double share) {
      return origin + static_cast<LONG>(std::lround(extent * share));
    };
    RECT r{at(m_rcItem.left, w, f.left), at(m_rcItem.top, h, f.top), at(m_rcItem.left, w, f.right),
           at(m_rcItem.top, h, f.bottom)};
    // Shares given in the wrong order produce an empty rectangle instead of an inverted one.
    r.right = std::max(r.right, r.left);
    r.bottom = std::max(r.bottom, r.top);
    c->SetPos(r, false);
    return;
  }
  SIZE xy = c->GetFixedXY();
  int w = c->GetFixedWidth();
  int h = c->GetFixedHeight();
  RECT r{m_rcItem.left + xy.cx, m_rcItem.top + xy.cy, 0, 0};
  // With left at 30, a width of 50 ends at 80; a width of 0 stretches to the item's right edge.
  // The height works the same way.
  r.right = w > 0 ? r.left + w : m_rcItem.right;
  r.bottom = h > 0 ? r.top + h : m_rcItem.bottom;
  c->SetPos(r, false);
}

// Paints from back to front: the container itself, its normal children, floating children, scroll
// bars and last the border. The clip regions are nested, so each SaveDC needs its RestoreDC before
// the next stage.
bool CContainerUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
  RECT rcTemp;
  if (!::IntersectRect(&rcTemp, &rcPaint, &m_rcItem))
    return true;
  int saved = SaveDC(hDC);
  IntersectClipRect(hDC, rcTemp.left, rcTemp.top, rcTemp.right, rcTemp.bottom);
  CControlUI::DoPaint(hDC, rcPaint, pStopControl);
  if (!m_items.empty()) {
    RECT inner = GetInnerRect();
    RECT rcClip;
    if (::IntersectRect(&rcClip, &rcTemp, &inner)) {
      int saved2 = SaveDC(hDC);
      // Normal children are clipped to the inner rectangle, so scrolled content cannot run over
      // the inset or the bars.
      IntersectClipRect(hDC, rcClip.left, rcClip.top, rcClip.right, rcClip.bottom);
      for (CControlUI* c : m_items) {
        if (!c->IsVisible() || c->IsFloat())
          continue;
        RECT r;
        if (!::IntersectRect(&r, &rcClip, &c->GetPos()))
          continue;
        c->Paint(hDC, rcClip, pStopControl);
      }
      RestoreDC(hDC, saved2);
    }
    // Floating children come in a second pass, after the inner clip is lifted, and so lie above
    // the others whatever their place in the list.
    for (CControlUI* c : m_items) {
      if (!c->IsVisible() || !c->IsFloat())
        continue;
      RECT r;
      if (!::IntersectRect(&r, &rcTemp, &c->GetPos()))
        continue;
      c->Paint(hDC, rcTemp, pStopControl);
    }
  }
  if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible())
    m_pVerticalScrollBar->Paint(hDC, rcPaint, pStopControl);
  if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible())
    m_pHorizontalScrollBar->Paint(hDC, rcPaint, pStopControl);
  // Lifts the clip to the update area before the border is drawn.
  RestoreDC(hDC, saved);
  // The border goes over the children.
  PaintBorder(hDC);
  return true;
}

void CContainerUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  auto is = [pstrName](LPCTSTR n) { return EqualNoCase(pstrName, n); };
  if (is(_T("inset"))) {
    SetInset(ParseRect(pstrValue));
  } else if (is(_T("mousechild"))) {
    SetMouseChildEnabled(ParseBool(pstrValue));
  } else if (is(_T("vscrollbar"))) {
    // The other bar's present state is passed along, because false would delete it.
    EnableScrollBar(ParseBool(pstrValue), m_pHorizontalScrollBar != nullptr);
  } else if (is(_T("hscrollbar"))) {
    EnableScrollBar(m_pVerticalScrollBar != nullptr, ParseBool(pstrValue));
  } else if (is(_T("vscrollbarstyle"))) {
    // Creates the bar if needed, so the pointer on the next line cannot be null.
    EnableScrollBar(true, m_pHorizontalScrollBar != nullptr);
    m_pVerticalScrollBar->ApplyAttributeList(pstrValue);
  } else if (is(_T("hscrollbarstyle"))) {
    EnableScrollBar(m_pVerticalScrollBar != nullptr, true);
    m_pHorizontalScrollBar->ApplyAttributeList(pstrValue);
  } else if (is(_T("childpadding"))) {
    SetChildPadding(static_cast<int>(std::wcstol(pstrValue, nullptr, 10)));
  } else if (is(_T("childalign"))) {
    // A value that is not recognised means left, just as an unknown childvalign means top.
    if (EqualNoCase(pstrValue, _T("center")))
      m_iChildAlign = DT_CENTER;
    else if (EqualNoCase(pstrValue, _T("right")))
      m_iChildAlign = DT_RIGHT;
    else
      m_iChildAlign = DT_LEFT;
  } else if (is(_T("childvalign"))) {
    if (EqualNoCase(pstrValue, _T("vcenter")) || EqualNoCase(pstrValue, _T("center")))
      m_iChildVAlign = DT_VCENTER;
    else if (EqualNoCase(pstrValue, _T("bottom")))
      m_iChildVAlign = DT_BOTTOM;
    else
      m_iChildVAlign = DT_TOP;
  } else if (is(_T("autodestroy"))) {
    SetAutoDestroy(ParseBool(pstrValue));
  } else if (is(_T("wholechildren"))) {
    // Read by the linear layouts: a child that does not fit whole is not shown.
    AddCustomAttribute(pstrName, ParseBool(pstrValue) ? _T("true") : _T("false"));
  } else {
    CControlUI::SetAttribute(pstrName, pstrValue);
  }
}

void CContainerUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
  // Children and bars get this container as their parent; pParent is for the container alone.
  for (CControlUI* c : m_items)
    c->SetManager(pManager, this, bInit);
  if (m_pVerticalScrollBar)
    m_pVerticalScrollBar->SetManager(pManager, this, bInit);
  if (m_pHorizontalScrollBar)
    m_pHorizontalScrollBar->SetManager(pManager, this, bInit);
  CControlUI::SetManager(pManager, pParent, bInit);
}

// Searches the scroll bars, then the children, with the container itself first or last according
// to UIFIND_ME_FIRST. A container that fails the visible, enabled or point test hides its whole
// subtree from the search.
CControlUI* CContainerUI::FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) {
  if ((uFlags & UIFIND_VISIBLE) != 0 && !IsVisible())
    return nullptr;
  if ((uFlags & UIFIND_ENABLED) != 0 && !IsEnabled())
    return nullptr;
  const bool hit = (uFlags & UIFIND_HITTEST) != 0;
  // pData is read as a POINT only in a hit test; in other searches it belongs to Proc.
  if (hit && !::PtInRect(&m_rcItem, *static_cast<POINT*>(pData)))
    return nullptr;
  // With mouse children off, a hit inside goes to the container instead of the child, but the bars
  // must still work and are asked first.
  if (hit && !m_bMouseChildEnabled) {
    CControlUI* r = nullptr;
    if (m_pVerticalScrollBar)
      r = m_pVerticalScrollBar->FindControl(Proc, pData, uFlags);
    if (!r && m_pHorizontalScrollBar)
      r = m_pHorizontalScrollBar->FindControl(Proc, pData, uFlags);
    return r ? r : CControlUI::FindControl(Proc, pData, uFlags);
  }
  if ((uFlags & UIFIND_ME_FIRST) != 0) {
    CControlUI* r = CControlUI::FindControl(Proc, pData, uFlags);
    if (r)
      return r;
  }
  CControlUI* r = nullptr;
  if (m_pVerticalScrollBar)
    r = m_pVerticalScrollBar->FindControl(Proc, pData, uFlags);
  if (!r && m_pHorizontalScrollBar)
    r = m_pHorizontalScrollBar->FindControl(Proc, pData, uFlags);
  if (r)
    return r;
  RECT inner = GetInnerRect();
  auto visit = [&](CControlUI* c) -> CControlUI* {
    // A normal child scrolled partly out of the inner rectangle must not be hit where it is
    // clipped away. Floating children are exempt, as in painting.
    if (hit && !c->IsFloat() && !::PtInRect(&inner, *static_cast<POINT*>(pData)))
      return nullptr;
    return c->FindControl(Proc, pData, uFlags);
  };
  if ((uFlags & UIFIND_TOP_FIRST) != 0) {
    // Later children are drawn over earlier ones of the same kind, so going backwards finds the
    // upper one first.
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
      if ((r = visit(*it)) != nullptr)
        return r;
    }
  } else {
    for (CControlUI* c : m_items) {
      if ((r = visit(c)) != nullptr)
        return r;
    }
  }
  if ((uFlags & UIFIND_ME_FIRST) == 0) {
    // A container that ignores the mouse lets the point through when no child took it.
    if (hit && !m_bMouseEnabled)
      return nullptr;
    return CControlUI::FindControl(Proc, pData, uFlags);
  }
  return nullptr;
}

// A missing or hidden bar counts as position 0.
SIZE CContainerUI::GetScrollPos() const {
  SIZE sz{0, 0};
  if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible())
    sz.cy = m_pVerticalScrollBar->GetScrollPos();
  if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible())
    sz.cx = m_pHorizontalScrollBar->GetScrollPos();
  return sz;
}

SIZE CContainerUI::GetScrollRange() const {
  SIZE sz{0, 0};
  if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible())
    sz.cy = m_pVerticalScrollBar->GetScrollRange();
  if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible())
    sz.cx = m_pHorizontalScrollBar->GetScrollRange();
  return sz;
}

// Moves the bars first and the children after them by the difference. A direction without a
// visible bar is ignored, and nothing is sent when neither bar moved.
void CContainerUI::SetScrollPos(SIZE szPos, bool bMsg) {
  int cx = 0, cy = 0;
  if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) {
    int old = m_pVerticalScrollBar->GetScrollPos();
    m_pVerticalScrollBar->SetScrollPos(szPos.cy);
    // The position is read back because the bar may not accept the one asked for. If it stands at
    // 30, is asked for 38 and stops at 35, cy is 5 and the children move up by 5.
    cy = m_pVerticalScrollBar->GetScrollPos() - old;
  }
  if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) {
    int old = m_pHorizontalScrollBar->GetScrollPos();
    m_pHorizontalScrollBar->SetScrollPos(szPos.cx);
    cx = m_pHorizontalScrollBar->GetScrollPos() - old;
  }
  if (cx == 0 && cy == 0)
    return;
  for (CControlUI* c : m_items) {
    // Floating children stay in place while the rest scrolls.
    if (!c->IsVisible() || c->IsFloat())
      continue;
    c->Move(SIZE{-cx, -cy}, false);
  }
  Invalidate();
  if (bMsg && m_pManager)
    m_pManager->SendNotify(this, DUI_MSGTYPE_SCROLL, cx, cy);
}

void CContainerUI::LineUp() {
  // The fallback of 8 has no effect without a bar, since SetScrollPos then moves nothing.
  int line = m_pVerticalScrollBar ? m_pVerticalScrollBar->GetLineSize() : 8;
  SIZE sz = GetScrollPos();
  sz.cy -= line;
  SetScrollPos(sz);
}

void CContainerUI::LineDown() {
  int line = m_pVerticalScrollBar ? m_pVerticalScrollBar->GetLineSize() : 8;
  SIZE sz = GetScrollPos();
  sz.cy += line;
  SetScrollPos(sz);
}

void CContainerUI::PageUp() {
  SIZE sz = GetScrollPos();
  RECT inner = GetInnerRect();
  // A page is the visible inner height, and at least 1, so an area without height still gives a
  // step in the right direction.
  sz.cy -= std::max<int>(inner.bottom - inner.top, 1);
  SetScrollPos(sz);
}

void CContainerUI::PageDown() {
  SIZE sz = GetScrollPos();
  RECT inner = GetInnerRect();
  sz.cy += std::max<int>(inner.bottom - inner.top, 1);
  SetScrollPos(sz);
}

void CContainerUI::HomeUp() {
  SIZE sz = GetScrollPos();
  sz.cy = 0;
  SetScrollPos(sz);
}

void CContainerUI::EndDown() {
  SIZE sz = GetScrollPos();
  // The range is the content size less the visible size, as ProcessScrollBar sets it, so it is
  // also the last position.
  sz.cy = GetScrollRange().cy;
  SetScrollPos(sz);
}

void CContainerUI::LineLeft() {
  int line = m_pHorizontalScrollBar ? m_pHorizontalScrollBar->GetLineSize() : 8;
  SIZE sz = GetScrollPos();
  sz.cx -= line;
  SetScrollPos(sz);
}

void CContainerUI::LineRight() {
  int line = m_pHorizontalScrollBar ? m_pHorizontalScrollBar->GetLineSize() : 8;
  SIZE sz = GetScrollPos();
  sz.cx += line;
  SetScrollPos(sz);
}

// Both arguments state the wanted result: true creates a missing bar, false deletes an existing
// one, and a bar already in the wanted state keeps its position and style.
void CContainerUI::EnableScrollBar(bool bEnableVertical, bool bEnableHorizontal) {
  if (bEnableVertical && !m_pVerticalScrollBar) {
    m_pVerticalScrollBar = new CScrollBarUI;
    m_pVerticalScrollBar->SetOwner(this);
    m_pVerticalScrollBar->SetManager(m_pManager, this, false);
  } else if (!bEnableVertical && m_pVerticalScrollBar) {
    delete m_pVerticalScrollBar;
    m_pVerticalScrollBar = nullptr;
  }
  if (bEnableHorizontal && !m_pHorizontalScrollBar) {
    m_pHorizontalScrollBar = new CScrollBarUI;
    m_pHorizontalScrollBar->SetHorizontal(true);
    m_pHorizontalScrollBar->SetOwner(this);
    m_pHorizontalScrollBar->SetManager(m_pManager, this, false);
  } else if (!bEnableHorizontal && m_pHorizontalScrollBar) {
    delete m_pHorizontalScrollBar;
    m_pHorizontalScrollBar = nullptr;
  }
  NeedUpdate();
}

// Shows, hides and sizes the bars for content of the given size. A bar that appears or goes
// changes the inner rectangle, so the container is laid out again through SetPos, which in a
// derived layout may call this method once more. m_bScrollProcess marks that second pass.
void CContainerUI::ProcessScrollBar(RECT rc, int cxRequired, int cyRequired) {
  // |rc| is the inner rectangle computed with the bars' current visibility.
  if (m_pHorizontalScrollBar) {
    int width = rc.right - rc.left;
    if (cxRequired > width) {
      bool was = m_pHorizontalScrollBar->IsVisible();
      // Content 250 wide in a space of 180 gives a range of 70.
      m_pHorizontalScrollBar->SetScrollRange(cxRequired - width);
      // The bar lies just outside the inner rectangle, below it here and to its right for the
      // vertical bar. If it was hidden, this place is provisional until the new layout leaves room
      // for it.
      RECT r{rc.left, rc.bottom, rc.right, rc.bottom + m_pHorizontalScrollBar->GetFixedHeight()};
      m_pHorizontalScrollBar->SetPos(r, false);
      if (!was) {
        m_pHorizontalScrollBar->SetVisible(true);
        m_bScrollProcess = true;
        SetPos(m_rcItem, false);
        m_bScrollProcess = false;
        // The new layout has made |rc| out of date, so the vertical bar must not be worked out
        // from it here.
        return;
      }
    } else if (m_pHorizontalScrollBar->IsVisible()) {
      // Back to 0 before hiding, so that the bar does not return later with an old offset.
      m_pHorizontalScrollBar->SetScrollPos(0);
      m_pHorizontalScrollBar->SetScrollRange(0);
      m_pHorizontalScrollBar->SetVisible(false);
      // During a second pass the bar is hidden without another layout; otherwise content that fits
      // only without the bar's effect could make the two passes alternate without end.
      if (!m_bScrollProcess) {
        m_bScrollProcess = true;
        SetPos(m_rcItem, false);
        m_bScrollProcess = false;
        return;
      }
    }
  }
  if (m_pVerticalScrollBar) {
    int height = rc.bottom - rc.top;
    if (cyRequired > height) {
      bool was = m_pVerticalScrollBar->IsVisible();
      m_pVerticalScrollBar->SetScrollRange(cyRequired - height);
      RECT r{rc.right, rc.top, rc.right + m_pVerticalScrollBar->GetFixedWidth(), rc.bottom};
      m_pVerticalScrollBar->SetPos(r, false);
      // A bar that was already visible gets just a new range and place, since the inner rectangle
      // already allowed for it.
      if (!was) {
        m_pVerticalScrollBar->SetVisible(true);
        m_bScrollProcess = true;
        SetPos(m_rcItem, false);
        m_bScrollProcess = false;
      }
    } else if (m_pVerticalScrollBar->IsVisible()) {
      m_pVerticalScrollBar->SetScrollPos(0);
      m_pVerticalScrollBar->SetScrollRange(0);
      m_pVerticalScrollBar->SetVisible(false);
      if (!m_bScrollProcess) {
        m_bScrollProcess = true;
        SetPos(m_rcItem, false);
        m_bScrollProcess = false;
      }
    }
  }
}

}  // namespace DuiLib
