#include "platform/duikit/horizontal_layout_ui.h"

#include <algorithm>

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
    ProcessScrollBar(inner, 0, 0);
    return;
  }
  SIZE avail{inner.right - inner.left, inner.bottom - inner.top};
  if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible())
    avail.cy += m_pVerticalScrollBar->GetScrollRange();
  const int child_padding = GetChildPadding();
  int fixed = 0, count = 0, adjustables = 0;
  for (CControlUI* c : m_items) {
    if (!c->IsVisible() || c->IsFloat())
      continue;
    SIZE sz = c->EstimateSize(avail);
    RECT pad = c->GetPadding();
    if (sz.cx == 0) {
      ++adjustables;
    } else {
      sz.cx = std::clamp<int>(sz.cx, c->GetMinWidth(), std::max(c->GetMaxWidth(), c->GetMinWidth()));
    }
    fixed += sz.cx + pad.left + pad.right;
    ++count;
  }
  if (count > 1)
    fixed += (count - 1) * child_padding;
  int remaining = std::max<int>(avail.cx - fixed, 0);
  int share = adjustables ? remaining / adjustables : 0;
  int x = inner.left;
  int y = inner.top;
  if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible())
    x -= m_pHorizontalScrollBar->GetScrollPos();
  if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible())
    y -= m_pVerticalScrollBar->GetScrollPos();
  if (adjustables == 0 && fixed < avail.cx) {
    if (m_iChildAlign == DT_CENTER)
      x += (avail.cx - fixed) / 2;
    else if (m_iChildAlign == DT_RIGHT)
      x += avail.cx - fixed;
  }
  int needed = 0;
  int adjust_seen = 0;
  for (size_t i = 0; i < m_items.size(); ++i) {
    CControlUI* c = m_items[i];
    if (!c->IsVisible())
      continue;
    if (c->IsFloat()) {
      SetFloatPos(static_cast<int>(i));
      continue;
    }
    RECT pad = c->GetPadding();
    SIZE sz = c->EstimateSize(avail);
    if (sz.cx == 0) {
      ++adjust_seen;
      sz.cx = adjust_seen == adjustables ? remaining - share * (adjustables - 1) : share;
    }
    sz.cx = std::clamp<int>(sz.cx, c->GetMinWidth(), std::max(c->GetMaxWidth(), c->GetMinWidth()));
    int height = c->GetFixedHeight();
    if (height == 0)
      height = avail.cy - pad.top - pad.bottom;
    height = std::clamp<int>(height, c->GetMinHeight(), std::max(c->GetMaxHeight(), c->GetMinHeight()));
    int top = y + pad.top;
    if (c->GetFixedHeight() != 0) {
      if (m_iChildVAlign == DT_VCENTER)
        top = y + (avail.cy - height) / 2;
      else if (m_iChildVAlign == DT_BOTTOM)
        top = y + avail.cy - height - pad.bottom;
    }
    RECT r{x + pad.left, top, x + pad.left + sz.cx, top + height};
    c->SetPos(r, false);
    x += sz.cx + pad.left + pad.right + child_padding;
    needed += sz.cx + pad.left + pad.right + child_padding;
  }
  needed -= child_padding;
  ProcessScrollBar(inner, needed, 0);
}

}  // namespace DuiLib
