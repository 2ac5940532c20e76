/*
 * Keeps the first N columns of a list in place while the others scroll sideways beneath them. The
 * list replaces the stock header and body; on layout and on each horizontal scroll the header
 * items from N on are shifted, the column data is updated and the rows are laid out again, in that
 * order. Header and body then paint in two clipped passes, the scrolling part first and the fixed
 * part over it. Header and header items reach the list by climbing their parents, and take the
 * fixed count and width from it.
 */
#include "app/controls/list_fix_ui.h"

#include <algorithm>
#include <cwchar>

#include "platform/duikit/paint_manager_ui.h"
#include "platform/duikit/scroll_bar_ui.h"
#include "platform/winc/cursor.h"

namespace DuiLib {

namespace {

bool Visible(CScrollBarUI* bar) {
  return bar && bar->IsVisible();
}

// The fixed and the scrolling areas of the paint rectangle |p| for a
// header rectangle |h| and fixed width |w|; they overlap by one pixel.
void Areas(const RECT& h,
           int w,
           const RECT& p,
           RECT* fixed,
           bool* has_fixed,
           RECT* scroll,
           bool* has_scroll) {
  *fixed = p;
  // With the header from 10 to 500 and w = 101, the fixed area ends at 111 and the scrolling one
  // starts at 110. A paint rectangle wholly to the right of the fixed columns gives left >= right
  // and so no fixed area.
  fixed->right = std::min(h.right, h.left + w);
  *has_fixed = fixed->left < fixed->right;
  *scroll = p;
  // The maximum matters when w is 0: the area then starts at the header's left edge, not one pixel
  // before it.
  scroll->left = std::max(h.left, h.left + w - 1);
  *has_scroll = scroll->left < p.right;
}

// The search starts at the parent, so the control itself is not tested; the nearest matching
// ancestor wins. Null if there is none, which callers have to handle.
CListFixExUI* FixListOf(CControlUI* c) {
  for (CControlUI* p = c ? c->GetParent() : nullptr; p; p = p->GetParent())
    if (auto* list = static_cast<CListFixExUI*>(p->GetInterface(_T("ListFixEx"))))
      return list;
  return nullptr;
}

// Moves the header items from |first| on by |dx| (visible, non-floating).
void ShiftItems(CListHeaderUI* header, int first, int dx) {
  // A negative dx moves the items left. Hidden items are skipped, so a caller with a hidden header
  // must make its items visible first.
  if (!header || dx == 0)
    return;
  for (int i = first; i < header->GetCount(); ++i) {
    CControlUI* item = header->GetItemAt(i);
    if (item->IsVisible() && !item->IsFloat())
      item->Move(SIZE{dx, 0}, false);
  }
}

}  // namespace

// ---- CListFixExUI ----

CListFixExUI::CListFixExUI() {
  // The list's own header and body are replaced by the fixed-column ones.
  m_items.clear();
  // The base constructor has already created a header and a body. The item list is emptied first
  // so that it holds no pointers to the deleted controls.
  delete m_pHeader;
  delete m_pList;
  m_pList = new CListBodyFixExUI(this);
  m_pHeader = new CListHeaderFixExUI;
  m_items.push_back(m_pHeader);
  m_items.push_back(m_pList);
  // Makes the list the parent of both parts; FixListOf depends on this link. There is no paint
  // manager yet at construction.
  m_pHeader->SetManager(nullptr, this, false);
  m_pList->SetManager(nullptr, this, false);
}

LPCTSTR CListFixExUI::GetClass() const {
  return _T("ListFixExUI");
}

LPVOID CListFixExUI::GetInterface(LPCTSTR pstrName) {
  if (EqualNoCase(pstrName, _T("ListFixEx")))
    return this;
  return CListUI::GetInterface(pstrName);
}

void CListFixExUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  // Read as a decimal number; a null value or text without leading digits gives 0, meaning no
  // fixed columns.
  if (EqualNoCase(pstrName, _T("fixcolumns")))
    fix_columns_ = pstrValue ? static_cast<int>(std::wcstol(pstrValue, nullptr, 10)) : 0;
  else
    CListUI::SetAttribute(pstrName, pstrValue);
}

// Sums the visible columns among the first N and adds one pixel if columns are fixed: widths 60
// and 40 return 101. That pixel is the overlap in Areas, which takes it off again, so the
// scrolling area starts exactly at the edge, 100. The member fixed_width_ holds the sum without
// it.
int CListFixExUI::GetFixedWidth() {
  if (!m_pHeader)
    return fix_columns_ > 0 ? 1 : 0;
  // More fixed columns may be configured than the header has.
  const int n = std::min(fix_columns_, m_pHeader->GetCount());
  fixed_width_ = 0;
  for (int i = 0; i < n; ++i) {
    CControlUI* item = m_pHeader->GetItemAt(i);
    if (item->IsVisible())
      fixed_width_ += item->GetWidth();
  }
  return fixed_width_ + (fix_columns_ > 0 ? 1 : 0);
}

void CListFixExUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CListUI::SetPos(rc, bNeedInvalidate);
  CScrollBarUI* hbar = m_pList->GetHorizontalScrollBar();
  // Without a visible horizontal bar nothing is scrolled sideways, and the base layout stands as
  // it is.
  if (!Visible(hbar) || !m_pHeader->IsVisible() || m_pHeader->GetCount() == 0)
    return;
  // The header starts at the content left; only the columns from N on
  // follow the scroll position.
  const int sx = hbar->GetScrollPos();
  RECT h = m_pHeader->GetPos();
  // Both edges move, so the header keeps its width. With a scroll position of 30 the whole header
  // goes 30 to the right, then the columns from N on go 30 back; the fixed ones stay at the
  // content's left edge.
  h.left += sx;
  h.right += sx;
  m_pHeader->SetPos(h, false);
  ShiftItems(m_pHeader, fix_columns_, -sx);
  UpdateColumns();
  for (int i = 0; i < m_pList->GetCount(); ++i) {
    CControlUI* row = m_pList->GetItemAt(i);
    // Setting a row to the position it already has makes it lay out its cells again; this must
    // follow UpdateColumns, so that the cells meet the shifted columns.
    if (row->IsVisible() && !row->IsFloat())
      row->SetPos(row->GetPos(), false);
  }
}

// ---- CListBodyFixExUI ----

CListBodyFixExUI::CListBodyFixExUI(CListFixExUI* owner) : CListBodyUI(owner), fix_owner_(owner) {}

// Shifts the scrolling header columns by the distance the bar will really travel, then lets the
// base class scroll and lays the rows out again.
void CListBodyFixExUI::SetScrollPos(SIZE szPos, bool bMsg) {
  int dx = 0;
  if (Visible(m_pHorizontalScrollBar)) {
    const int old = m_pHorizontalScrollBar->GetScrollPos();
    // Taken before the base call changes the bar's position. With range 200 and position 180, a
    // request for 250 is clamped to 200, so dx is 20 and the header columns move 20 to the left. A
    // request beyond the end while already there gives 0.
    dx = std::clamp<int>(szPos.cx, 0, m_pHorizontalScrollBar->GetScrollRange()) - old;
  }
  CListHeaderUI* header = fix_owner_ ? fix_owner_->GetHeader() : nullptr;
  if (header && dx != 0) {
    fix_owner_->GetFixedWidth();
    // ShiftItems passes over invisible items, so those of a hidden header are made visible for the
    // shift and the column update and hidden again afterwards. Otherwise the rows would scroll
    // with stale column positions.
    const bool hidden = !header->IsVisible();
    if (hidden)
      for (int i = 0; i < header->GetCount(); ++i)
        header->GetItemAt(i)->SetInternVisible(true);
    ShiftItems(header, fix_owner_->GetFixColumns(), -dx);
    fix_owner_->UpdateColumns();
    if (hidden)
      for (int i = 0; i < header->GetCount(); ++i)
        header->GetItemAt(i)->SetInternVisible(false);
  }
  CVerticalLayoutUI::SetScrollPos(szPos, bMsg);
  for (CControlUI* c : m_items)
    if (c->IsVisible() && !c->IsFloat())
      c->SetPos(c->GetPos(), true);
  Invalidate();
}

bool CListBodyFixExUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
  if (!fix_owner_ || !fix_owner_->GetHeader() || !fix_owner_->GetListInfo())
    return true;
  const int w = fix_owner_->GetFixedWidth();
  const int n = fix_owner_->GetFixColumns();
  RECT fixed, scroll;
  bool has_fixed, has_scroll;
  Areas(fix_owner_->GetHeader()->GetPos(), w, rcPaint, &fixed, &has_fixed, &scroll, &has_scroll);
  if (has_scroll) {
    const int saved = SaveDC(hDC);
    // The clip keeps scrolled cells out of the fixed columns; RestoreDC removes it again before
    // the next pass.
    IntersectClipRect(hDC, scroll.left, scroll.top, scroll.right, scroll.bottom);
    CVerticalLayoutUI::DoPaint(hDC, scroll, pStopControl);
    RestoreDC(hDC, saved);
  }
  if (has_fixed && n > 0) {
    RECT child = GetInnerRect();
    // Limits the pass to the fixed width inside the body's inner rectangle, so a body narrower
    // than its fixed columns is not painted beyond its edge.
    child.right = std::min<int>(child.right, GetInnerRect().left + w);
    RECT meet;
    if (::IntersectRect(&meet, &child, &fixed)) {
      const int saved = SaveDC(hDC);
      IntersectClipRect(hDC, meet.left, meet.top, meet.right, meet.bottom);
      for (CControlUI* c : m_items) {
        RECT r;
        if (!c->IsVisible() || !::IntersectRect(&r, &meet, &c->GetPos()))
          continue;
        // Floating controls and rows that are not list containers have no columns to split, so
        // they are painted whole within the clip.
        if (c->IsFloat()) {
          c->Paint(hDC, meet, pStopControl);
          continue;
        }
        auto* row =
            static_cast<CListContainerElementUI*>(c->GetInterface(_T("ListContainerElement")));
        if (!row) {
          c->Paint(hDC, meet, pStopControl);
          continue;
        }
        // The background is drawn for the full row rectangle, and the clip cuts it to the fixed
        // part. It has to come before the cells, which are then painted on top.
        row->DrawItemBk(hDC, row->GetPos());
        for (int i = 0; i < std::min(n, row->GetCount()); ++i)
          if (row->GetItemAt(i)->IsVisible())
            row->GetItemAt(i)->Paint(hDC, meet, pStopControl);
      }
      RestoreDC(hDC, saved);
    }
  }
  // The bars come last and without a clip, since they can span both areas and must lie above the
  // cells.
  if (Visible(m_pVerticalScrollBar))
    m_pVerticalScrollBar->Paint(hDC, rcPaint, pStopControl);
  if (Visible(m_pHorizontalScrollBar))
    m_pHorizontalScrollBar->Paint(hDC, rcPaint, pStopControl);
  return true;
}

// ---- CListHeaderFixExUI ----

LPCTSTR CListHeaderFixExUI::GetClass() const {
  return _T("ListHeaderFixExUI");
}

LPVOID CListHeaderFixExUI::GetInterface(LPCTSTR pstrName) {
  if (EqualNoCase(pstrName, _T("ListHeaderFixEx")) || EqualNoCase(pstrName, _T("ListHeader")) ||
      EqualNoCase(pstrName, _T("HorizontalLayout")))
    return this;
  return CContainerUI::GetInterface(pstrName);
}

// Limited to the number of header items, so it can serve as a loop bound; 0 when the header is not
// inside a fixed-column list.
int CListHeaderFixExUI::FixedCount() const {
  CListFixExUI* list = FixListOf(const_cast<CListHeaderFixExUI*>(this));
  return list ? std::min(list->GetFixColumns(), GetCount()) : 0;
}

int CListHeaderFixExUI::FixedWidth() const {
  CListFixExUI* list = FixListOf(const_cast<CListHeaderFixExUI*>(this));
  return list ? list->GetFixedWidth() : 0;
}

bool CListHeaderFixExUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
  RECT meet;
  if (!::IntersectRect(&meet, &rcPaint, &m_rcItem))
    return true;
  const int n = FixedCount();
  RECT fixed, scroll;
  bool has_fixed, has_scroll;
  Areas(m_rcItem, FixedWidth(), meet, &fixed, &has_fixed, &scroll, &has_scroll);
  if (has_scroll) {
    const int saved = SaveDC(hDC);
    IntersectClipRect(hDC, scroll.left, scroll.top, scroll.right, scroll.bottom);
    CHorizontalLayoutUI::DoPaint(hDC, scroll, pStopControl);
    RestoreDC(hDC, saved);
    for (int i = n; i < GetCount(); ++i) {
      CControlUI* item = GetItemAt(i);
      if (!item->IsVisible() || item->IsFloat())
        continue;
      // A column lying wholly beneath the fixed ones must not take the mouse. With the scrolling
      // area starting at 100, a column from 40 to 100 is switched off and one from 40 to 130 stays
      // on. Its sort option is stricter: it works only if its left edge is at 100 or beyond. The
      // flags follow the scroll position only when the header is painted.
      const bool takes = item->GetPos().right > scroll.left;
      item->SetMouseEnabled(takes);
      if (auto* box = static_cast<CContainerUI*>(item->GetInterface(_T("Container")))) {
        box->SetMouseChildEnabled(takes);
        if (CControlUI* sort = box->FindSubControlByClass(_T("OptionUI")))
          sort->SetMouseEnabled(sort->GetPos().left >= scroll.left);
      }
    }
  }
  if (has_fixed && n > 0) {
    const int saved = SaveDC(hDC);
    IntersectClipRect(hDC, fixed.left, fixed.top, fixed.right, fixed.bottom);
    for (int i = 0; i < n; ++i) {
      CControlUI* item = GetItemAt(i);
      RECT r;
      if (!item->IsVisible() || !::IntersectRect(&r, &fixed, &item->GetPos()))
        continue;
      // Fixed items take on the header's own border and background colours, replacing any of their
      // own. The comparison avoids setting them again on every paint.
      if (item->GetBorderColor() != GetBorderColor())
        item->SetBorderColor(GetBorderColor());
      if (item->GetBkColor() != GetBkColor())
        item->SetBkColor(GetBkColor());
      item->Paint(hDC, fixed, pStopControl);
    }
    RestoreDC(hDC, saved);
  }
  return true;
}

CControlUI* CListHeaderFixExUI::FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) {
  // Searches other than hit tests, and points inside the header that meet no visible item, go to
  // the base class. Once an item is hit its answer is final, even if it is null.
  if ((uFlags & UIFIND_HITTEST) && pData) {
    const POINT pt = *static_cast<const POINT*>(pData);
    if (!::PtInRect(&m_rcItem, pt) || !IsVisible())
      return nullptr;
    // In index order: a fixed column wins over a scrolled one beneath it.
    for (int i = 0; i < GetCount(); ++i) {
      CControlUI* item = GetItemAt(i);
      if (item->IsVisible() && ::PtInRect(&item->GetPos(), pt))
        return item->FindControl(Proc, pData, uFlags);
    }
  }
  return CHorizontalLayoutUI::FindControl(Proc, pData, uFlags);
}

// ---- CListHeaderItemFixExUI ----

void CListHeaderItemFixExUI::DoEvent(TEventUI& event) {
  // Items switched off by the header's DoPaint pass their mouse events up to the parent, so a
  // covered column cannot be pressed or resized.
  if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
    if (m_pParent)
      m_pParent->DoEvent(event);
    else
      CContainerUI::DoEvent(event);
    return;
  }
  auto on_separator = [&] {
    RECT thumb = GetThumbRect();
    // Widens the grip by 4 pixels towards the inside of the item. The sign of the separator width
    // tells which edge is dragged: right for zero or more, left for negative.
    if (m_iSepWidth >= 0)
      thumb.left -= 4;
    else
      thumb.right += 4;
    return ::PtInRect(&thumb, event.ptMouse);
  };
  switch (event.Type) {
    case UIEVENT_MOUSEMOVE: {
      if (on_separator())
        ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEWE));
      if (pressed_ == this && (m_uButtonState & UISTATE_CAPTURED)) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEWE));
        CListFixExUI* list = FixListOf(this);
        auto* header = static_cast<CContainerUI*>(m_pParent);
        const int index = header ? header->GetItemIndex(this) : -1;
        const bool fixed = list && index >= 0 && index < list->GetFixColumns();
        const int fixed_right = list ? list->GetPos().left + list->GetFixedWidth() : 0;
        RECT rc = m_rcItem;
        // On the right edge the new width runs from the item's left to the mouse. On the left edge
        // the edge moves by the distance since last_: with last_ at 100 and the mouse at 90, the
        // item grows by 10.
        if (m_iSepWidth >= 0)
          rc.right = event.ptMouse.x;
        else
          rc.left -= last_.x - event.ptMouse.x;
        const CDPI* dpi = m_pManager ? m_pManager->GetDPIObj() : nullptr;
        // The width is stored in unscaled units, so all values are scaled back before they are
        // compared and kept.
        auto back = [&](int v) { return dpi ? dpi->ScaleBack(v) : v; };
        const int width = back(rc.right - rc.left);
        const int min_width = back(GetMinWidth());
        const int right = back(rc.right), fixed_edge = back(fixed_right);
        // A fixed column only has to stay wider than its minimum. A scrolling one must also keep
        // its right edge more than that minimum beyond the fixed area: with a minimum of 30 and
        // the edge at 100, it must lie past 130. A refused step leaves last_ alone, so left-edge
        // drags go on measuring from the last accepted point.
        if ((fixed && width > min_width) || (width > min_width && right - fixed_edge > min_width)) {
          m_cxyFixed.cx = width;
          last_ = event.ptMouse;
          if (m_pParent)
            m_pParent->NeedParentUpdate();
        }
      }
      return;
    }
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
      pressed_ = this;
      if (!IsEnabled())
        return;
      if (on_separator())
        ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEWE));
      // The reference point for left-edge drags; it must be set before the first mouse move of a
      // drag.
      last_ = event.ptMouse;
      break;
    case UIEVENT_BUTTONUP:
      // A release without an earlier press on a header item is dropped, so the base class does not
      // see it.
      if (!pressed_)
        return;
      break;
    default:
      break;
  }
  CListHeaderItemUI::DoEvent(event);
}

}  // namespace DuiLib
