#include "platform/duikit/vertical_layout_ui.h"

#include "platform/duikit/internal/linear_layout.h"
#include "platform/duikit/scroll_bar_ui.h"

namespace DuiLib {

CVerticalLayoutUI::CVerticalLayoutUI() = default;

LPCTSTR CVerticalLayoutUI::GetClass() const {
  return _T("VerticalLayoutUI");
}

LPVOID CVerticalLayoutUI::GetInterface(LPCTSTR pstrName) {
  if (EqualNoCase(pstrName, _T("VerticalLayout")))
    return static_cast<CVerticalLayoutUI*>(this);
  return CContainerUI::GetInterface(pstrName);
}

UINT CVerticalLayoutUI::GetControlFlags() const {
  return 0;
}

SIZE CVerticalLayoutUI::EstimateSize(SIZE szAvailable) {
  return CControlUI::EstimateSize(szAvailable);
}

void CVerticalLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CControlUI::SetPos(rc, bNeedInvalidate);
  RECT inner = GetInnerRect();
  if (m_items.empty()) {
    ProcessScrollBar(inner, 0, 0);
    return;
  }
  internal::LinearLayoutParams p;
  p.horizontal = false;
  p.inner = inner;
  CScrollBarUI* cross_bar = m_pHorizontalScrollBar;
  if (cross_bar && cross_bar->IsVisible())
    p.cross_scroll_range = cross_bar->GetScrollRange();
  if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible())
    p.scroll.x = m_pHorizontalScrollBar->GetScrollPos();
  if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible())
    p.scroll.y = m_pVerticalScrollBar->GetScrollPos();
  p.child_padding = GetChildPadding();
  // Children aligned vertically when everything fits without stretching.
  p.main_center = m_iChildVAlign == DT_VCENTER;
  p.main_end = m_iChildVAlign == DT_BOTTOM;
  p.cross_center = m_iChildAlign == DT_CENTER;
  p.cross_end = m_iChildAlign == DT_RIGHT;
  int needed = internal::LayoutLinear(m_items, p, [this](int i) { SetFloatPos(i); });
  ProcessScrollBar(inner, 0, needed);
}

}  // namespace DuiLib
