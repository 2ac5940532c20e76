/*
 * Arranges children side by side by filling LinearLayoutParams from the control's scroll bars,
 * padding and alignment, then leaving the stacking to internal::LayoutLinear. SetPos runs the base
 * class first, since the inner rectangle is read from the control afterwards. The width that comes
 * back goes to ProcessScrollBar.
 */
#include "platform/duikit/horizontal_layout_ui.h"

#include "platform/duikit/internal/linear_layout.h"
#include "platform/duikit/scroll_bar_ui.h"

namespace DuiLib {

CHorizontalLayoutUI::CHorizontalLayoutUI() = default;

LPCTSTR CHorizontalLayoutUI::GetClass() const {
  return _T("HorizontalLayoutUI");
}

LPVOID CHorizontalLayoutUI::GetInterface(LPCTSTR pstrName) {
  if (EqualNoCase(pstrName, _T("HorizontalLayout")))
    return static_cast<CHorizontalLayoutUI*>(this);
  return CContainerUI::GetInterface(pstrName);
}

UINT CHorizontalLayoutUI::GetControlFlags() const {
  return 0;
}

SIZE CHorizontalLayoutUI::EstimateSize(SIZE szAvailable) {
  return CControlUI::EstimateSize(szAvailable);
}

void CHorizontalLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CControlUI::SetPos(rc, bNeedInvalidate);
  RECT inner = GetInnerRect();
  if (m_items.empty()) {
    // An empty row still reports a need of 0 by 0 to the scroll bar handling instead of returning
    // without a word.
    ProcessScrollBar(inner, 0, 0);
    return;
  }
  internal::LinearLayoutParams p;
  p.horizontal = true;
  p.inner = inner;
  CScrollBarUI* cross_bar = m_pVerticalScrollBar;
  if (cross_bar && cross_bar->IsVisible())
    p.cross_scroll_range = cross_bar->GetScrollRange();
  if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible())
    p.scroll.x = m_pHorizontalScrollBar->GetScrollPos();
  if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible())
    p.scroll.y = m_pVerticalScrollBar->GetScrollPos();
  p.child_padding = GetChildPadding();
  p.main_center = m_iChildAlign == DT_CENTER;
  p.main_end = m_iChildAlign == DT_RIGHT;
  p.cross_center = m_iChildVAlign == DT_VCENTER;
  p.cross_end = m_iChildVAlign == DT_BOTTOM;
  int needed = internal::LayoutLinear(m_items, p, [this](int i) { SetFloatPos(i); });
  ProcessScrollBar(inner, needed, 0);
  // With "wholechildren", a row too short for all its children shows those
  // that fit whole and gives the others no room, rather than cutting the
  // last one's text.
  LPCTSTR whole = GetCustomAttribute(_T("wholechildren"));
  if (whole == nullptr || !EqualNoCase(whole, _T("true")))
    return;
  for (CControlUI* c : m_items) {
    if (c == nullptr || !c->IsVisible() || c->IsFloat())
      continue;
    const RECT& r = c->GetPos();
    // With inner.right at 300, a child at 260..340 becomes 300..300, while one ending exactly at
    // 300 is kept. SetPos is called directly, so the child's minimum width does not hold it open.
    if (r.right > inner.right)
      c->SetPos(RECT{inner.right, r.top, inner.right, r.bottom}, false);
  }
}

}  // namespace DuiLib
