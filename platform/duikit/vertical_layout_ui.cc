#include "platform/duikit/vertical_layout_ui.h"

#include <algorithm>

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
  SIZE avail{inner.right - inner.left, inner.bottom - inner.top};
  if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible())
    avail.cx += m_pHorizontalScrollBar->GetScrollRange();
  const int child_padding = GetChildPadding();
  int fixed = 0, count = 0, adjustables = 0;
  for (CControlUI* c : m_items) {
    if (!c->IsVisible() || c->IsFloat())
      continue;
    SIZE sz = c->EstimateSize(avail);
    RECT pad = c->GetPadding();
    if (sz.cy == 0) {
      ++adjustables;
    } else {
      sz.cy = std::clamp<int>(sz.cy, c->GetMinHeight(), std::max(c->GetMaxHeight(), c->GetMinHeight()));
    }
    fixed += sz.cy + pad.top + pad.bottom;
    ++count;
  }
  if (count > 1)
    fixed += (count - 1) * child_padding;
  int remaining = std::max<int>(avail.cy - fixed, 0);
  int share = adjustables ? remaining / adjustables : 0;
  int y = inner.top;
  int x = inner.left;
  if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible())
    y -= m_pVerticalScrollBar->GetScrollPos();
  if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible())
    x -= m_pHorizontalScrollBar->GetScrollPos();
  // Children aligned vertically when everything fits without stretching.
  if (adjustables == 0 && fixed < avail.cy) {
    if (m_iChildVAlign == DT_VCENTER)
      y += (avail.cy - fixed) / 2;
    else if (m_iChildVAlign == DT_BOTTOM)
      y += avail.cy - fixed;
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
    if (sz.cy == 0) {
      ++adjust_seen;
      sz.cy = adjust_seen == adjustables ? remaining - share * (adjustables - 1) : share;
      sz.cy = std::clamp<int>(sz.cy, c->GetMinHeight(), std::max(c->GetMaxHeight(), c->GetMinHeight()));
    } else {
      sz.cy = std::clamp<int>(sz.cy, c->GetMinHeight(), std::max(c->GetMaxHeight(), c->GetMinHeight()));
    }
    int width = c->GetFixedWidth();
    if (width == 0)
      width = avail.cx - pad.left - pad.right;
    width = std::clamp<int>(width, c->GetMinWidth(), std::max(c->GetMaxWidth(), c->GetMinWidth()));
    int left = x + pad.left;
    if (c->GetFixedWidth() != 0) {
      if (m_iChildAlign == DT_CENTER)
        left = x + (avail.cx - width) / 2;
      else if (m_iChildAlign == DT_RIGHT)
        left = x + avail.cx - width - pad.right;
    }
    RECT r{left, y + pad.top, left + width, y + pad.top + sz.cy};
    c->SetPos(r, false);
    y += sz.cy + pad.top + pad.bottom + child_padding;
    needed += sz.cy + pad.top + pad.bottom + child_padding;
  }
  needed -= child_padding;
  ProcessScrollBar(inner, 0, needed);
}

}  // namespace DuiLib
