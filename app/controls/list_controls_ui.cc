/*
 * Gives the panels' lists and rows their own handling of keys, wheel, selection and background
 * painting, and hands the rest to the base classes. An event enters through DoEvent; a case that
 * returns has used it up, while a case that breaks goes on to the base list or row. Lists and rows
 * recognise each other through GetInterface names, which yield null for other row classes. In the
 * tick list, scrolling and the hot row advance together: the hot mark lives as a bit in each row's
 * button state, not as an index in the list, so it is looked up again at each step.
 */
#include "app/controls/list_controls_ui.h"

#include <algorithm>

#include "app/grid/grid_services.h"
#include "platform/duikit/paint_manager_ui.h"
#include "platform/duikit/render_engine.h"
#include "platform/duikit/scroll_bar_ui.h"

namespace DuiLib {

// ---- CKeyListUI ----

CKeyListUI::~CKeyListUI() {
  // A list whose Init never ran has nothing to unregister. After registration the service has been
  // handed this pointer, so both ids must be withdrawn before the object goes away.
  if (registered_) {
    grid::GridShellServices().UnRegisterShortcutHandler(kShortcutPageUp, this);
    grid::GridShellServices().UnRegisterShortcutHandler(kShortcutPageDown, this);
  }
}

void CKeyListUI::Init() {
  CListUI::Init();
  // Init may run more than once; the flag keeps the two handlers from being registered again.
  if (registered_)
    return;
  HWND hwnd = m_pManager ? m_pManager->GetPaintWindow() : nullptr;
  grid::GridShellServices().RegisterShortcutHandler(kShortcutPageUp, this, hwnd);
  grid::GridShellServices().RegisterShortcutHandler(kShortcutPageDown, this, hwnd);
  registered_ = true;
}

// The key-up flag is ignored, so press and release of the same shortcut get the same answer.
bool CKeyListUI::OnShortCut(int id, bool, const shortcut_rel::ShortCutKey&) {
  return OnShortcut(id);
}

bool CKeyListUI::OnShortcut(int id) {
  if (id != kShortcutPageUp && id != kShortcutPageDown)
    return true;
  HWND hwnd = m_pManager ? m_pManager->GetPaintWindow() : nullptr;
  // Without a manager the window is null, which ends here as "not used". Testing it first also
  // keeps a null handle out of the calls below.
  if (!hwnd || !IsFocused() || !IsVisible() || !::IsWindowVisible(hwnd))
    return true;
  // The cursor position comes in screen coordinates while m_rcItem is relative to the paint
  // window, so it must be converted before the hit test.
  POINT pt{};
  ::GetCursorPos(&pt);
  ::ScreenToClient(hwnd, &pt);
  return !::PtInRect(&m_rcItem, pt);
}

// ---- CListScrollFocusUI ----

LPCTSTR CListScrollFocusUI::GetClass() const {
  return _T("ListScrollFocusUI");
}

void CListScrollFocusUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_SCROLLWHEEL: {
      CScrollBarUI* bar = m_pList ? m_pList->GetVerticalScrollBar() : nullptr;
      // Taking the focus does not use up the wheel event: it still reaches CListUI below, which
      // does the scrolling.
      if (bar && bar->IsVisible() && m_pManager && m_pManager->GetFocus() != this)
        SetFocus();
      break;
    }
    case UIEVENT_KEYDOWN:
      // Up starts from the lowest selected index and Down from the highest: with rows 2 and 5
      // selected, Up goes to 1 and Down to 6. The target is clamped to the first and last row. The
      // empty check is required, as min_element and max_element would otherwise return an end
      // iterator that must not be dereferenced.
      if ((event.chKey == VK_UP || event.chKey == VK_DOWN) && !m_aSelItems.empty()) {
        const bool up = event.chKey == VK_UP;
        const int s = up ? *std::min_element(m_aSelItems.begin(), m_aSelItems.end())
                         : *std::max_element(m_aSelItems.begin(), m_aSelItems.end());
        const int last = GetCount() - 1;
        const int target = up ? std::max(s - 1, 0) : std::min(s + 1, last);
        UnSelectAllItems();
        SelectItem(target, true);
        EnsureVisible(target);
        return;
      }
      break;
    default:
      break;
  }
  CListUI::DoEvent(event);
}

// Clears the whole selection before looking at the new index, so a negative index, a missing row
// or a row that refuses to be selected returns false with nothing selected.
bool CListScrollFocusUI::SelectItem(int iIndex, bool bTakeFocus, bool bTriggerEvent) {
  // Read before the selection is cleared, so that the comparison further down can tell a real
  // change from selecting the current row again; the latter sends no notification.
  const int before = m_iCurSel;
  UnSelectAllItems();
  if (iIndex < 0)
    return false;
  CControlUI* c = GetItemAt(iIndex);
  auto* item = c ? static_cast<IListItemUI*>(c->GetInterface(_T("IListItem"))) : nullptr;
  if (!item || !item->Select(true, false))
    return false;
  m_iCurSel = iIndex;
  // The index is added only if it is not there yet, which keeps m_aSelItems free of duplicates.
  if (std::find(m_aSelItems.begin(), m_aSelItems.end(), iIndex) == m_aSelItems.end())
    m_aSelItems.push_back(iIndex);
  if (m_pManager) {
    const POINT mouse = m_pManager->GetMousePos();
    // The row gets the focus when the mouse is over the list, whatever bTakeFocus says. A
    // selection made from elsewhere leaves the focus where it is.
    if (::PtInRect(&m_rcItem, mouse))
      c->SetFocus();
    if (m_iCurSel != before && bTriggerEvent)
      m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, static_cast<WPARAM>(iIndex));
  }
  (void)bTakeFocus;
  return true;
}

// ---- CTickListContainerElementUI ----

LPCTSTR CTickListContainerElementUI::GetClass() const {
  return _T("TickListContainerElementUI");
}

// Row() casts the returned void pointer straight back to this class, so this name must keep
// yielding a pointer of exactly this type.
LPVOID CTickListContainerElementUI::GetInterface(LPCTSTR pstrName) {
  if (EqualNoCase(pstrName, _T("TickListContainerElement")))
    return this;
  return CListContainerElementUI::GetInterface(pstrName);
}

void CTickListContainerElementUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  if (EqualNoCase(pstrName, _T("drawbkinalternatebk")) ||
      EqualNoCase(pstrName, _T("drawhoverbk")) || EqualNoCase(pstrName, _T("drawselectedbk")))
    no_background = EqualNoCase(pstrValue, _T("true"));
  else
    CListContainerElementUI::SetAttribute(pstrName, pstrValue);
}

// A double click goes to the owner instead of the base row, so a CTickListUI reports it once with
// itself as the sender.
void CTickListContainerElementUI::DoEvent(TEventUI& event) {
  if (event.Type == UIEVENT_DBLCLICK && m_pOwner) {
    m_pOwner->DoEvent(event);
    return;
  }
  CListContainerElementUI::DoEvent(event);
}

void CTickListContainerElementUI::DrawItemBk(HDC hDC, const RECT& rcItem) {
  if (!m_pOwner)
    return;
  TListInfoUI* info = m_pOwner->GetListInfo();
  CPaintManagerUI* pm = m_pManager;
  const bool even = m_iIndex % 2 == 0;
  // Later tests override earlier ones: list colour, then the row's own colour or the alternate
  // gap, then hot, selected and disabled. With alternate backgrounds, rows 0, 2, 4 get colour 0,
  // which means no fill.
  DWORD bk = info->dwBkColor;
  if (no_background || (info->bAlternateBk && even))
    bk = no_background ? GetBkColor() : 0;
  if ((m_uButtonState & UISTATE_HOT) && hot_background)
    bk = info->dwHotBkColor;
  if (m_bSelected && selected_background)
    bk = info->dwSelectedBkColor;
  if (!IsEnabled())
    bk = info->dwDisabledBkColor;
  RECT fill;
  if (bk != 0 && ::IntersectRect(&fill, &rcItem, &m_rcPaint))
    CRenderEngine::DrawColor(hDC, fill, bk);
  // State images are tried in the order disabled, selected, hot. The first one that draws
  // successfully ends the painting, grid lines included; a failed draw falls through to the next.
  if (!IsEnabled() && !info->sDisabledImage.IsEmpty() &&
      CRenderEngine::DrawImageString(hDC, pm, rcItem, m_rcPaint, info->sDisabledImage))
    return;
  if (m_bSelected && !info->sSelectedImage.IsEmpty() &&
      CRenderEngine::DrawImageString(hDC, pm, rcItem, m_rcPaint, info->sSelectedImage))
    return;
  if ((m_uButtonState & UISTATE_HOT) && !info->sHotImage.IsEmpty() &&
      CRenderEngine::DrawImageString(hDC, pm, rcItem, m_rcPaint, info->sHotImage))
    return;
  if (GetBkImage() && *GetBkImage()) {
    if (!(info->bAlternateBk && !even))
      CRenderEngine::DrawImageString(hDC, pm, rcItem, m_rcPaint, GetBkImage());
  } else if (!info->sBkImage.IsEmpty() &&
             CRenderEngine::DrawImageString(hDC, pm, rcItem, m_rcPaint, info->sBkImage)) {
    return;
  }
  if (info->dwLineColor != 0) {
    // Lines are strips one pixel wide inside the cell's far edge: a row from 20 to 40 gets its
    // line at 39.
    if (info->bShowRowLine)
      CRenderEngine::DrawColor(hDC,
                               RECT{rcItem.left, rcItem.bottom - 1, rcItem.right, rcItem.bottom},
                               info->dwLineColor);
    if (info->bShowColumnLine)
      for (int i = 0; i < info->nColumns; ++i)
        CRenderEngine::DrawColor(
            hDC,
            RECT{info->rcColumn[i].right - 1, rcItem.top, info->rcColumn[i].right, rcItem.bottom},
            info->dwLineColor);
  }
}

// ---- CTickListUI ----

LPCTSTR CTickListUI::GetClass() const {
  return _T("TickListUI");
}

LPVOID CTickListUI::GetInterface(LPCTSTR pstrName) {
  if (EqualNoCase(pstrName, _T("TickList")))
    return this;
  return CListUI::GetInterface(pstrName);
}

// Null for an index without a control and for rows of another class; callers check before use.
CTickListContainerElementUI* CTickListUI::Row(int i) const {
  CControlUI* c = GetItemAt(i);
  return c ? static_cast<CTickListContainerElementUI*>(
                 c->GetInterface(_T("TickListContainerElement")))
           : nullptr;
}

// If several rows carry the hot bit the last one wins; -1 means there is none.
int CTickListUI::GetLastState8Row() const {
  int last = -1;
  for (int i = 0; i < GetCount(); ++i)
    if (CTickListContainerElementUI* r = Row(i); r && r->GetState() == kHot)
      last = i;
  return last;
}

void CTickListUI::MoveHot(bool down) {
  const int p = GetScrollPos().cy;
  const int range = GetScrollRange().cy;
  CScrollBarUI* bar = GetVerticalScrollBar();
  // The step decides below whether the hot row moves along. Without a scroll bar, or with a line
  // size of 0, it is estimated as the font height plus 8.
  int line = bar ? bar->GetLineSize() : 0;
  if (line == 0) {
    const TFontInfo* f = m_pManager ? m_pManager->GetDefaultFontInfo() : nullptr;
    line = (f ? f->tm.tmHeight : 12) + 8;
  }
  int h;
  if (down) {
    if (p == range)
      return;
    h = GetLastState8Row();
    LineDown();
    // The hot row advances only if a full step fitted. With range 100 and step 20, position 60
    // moves row 3 to 4, while position 90 leaves it at 3. With no hot row, -1 becomes 0 and the
    // first row turns hot.
    if (range >= p + line)
      ++h;
  } else {
    if (p == 0)
      return;
    h = GetLastState8Row();
    LineUp();
    if (p >= line)
      --h;
  }
  // Going up from row 0 also ends here, so that row keeps its mark.
  if (h == -1)
    return;
  for (int i = 0; i < GetCount(); ++i) {
    if (CTickListContainerElementUI* r = Row(i)) {
      // The new hot row keeps its other state bits; the remaining rows lose all of theirs.
      r->SetState(i == h ? (r->GetState() | kHot) : 0);
      r->Invalidate();
    }
  }
}

void CTickListUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_KEYDOWN:
      if (event.chKey == VK_DOWN || event.chKey == VK_UP) {
        const bool down = event.chKey == VK_DOWN;
        if (m_pManager)
          m_pManager->SendNotify(this, _T("mousewheel"), down ? 0 : 1);
        MoveHot(down);
      }
      break;
    case UIEVENT_SCROLLWHEEL: {
      // A low word of 0 means wheel up. The notification carries 1 for up and 0 for down, as for
      // the arrow keys, and goes out before the list scrolls.
      const bool up = LOWORD(event.wParam) == 0;
      if (m_pManager)
        m_pManager->SendNotify(this, _T("mousewheel"), up ? 1 : 0);
      MoveHot(!up);
      if (m_pManager && m_pManager->GetFocus() != this)
        SetFocus();
      return;
    }
    case UIEVENT_DBLCLICK:
      if (!IsEnabled() || !IsVisible())
        return;
      if (m_pManager)
        m_pManager->SendNotify(this, DUI_MSGTYPE_DBCLICK);
      break;
    case UIEVENT_MOUSEHOVER: {
      int under = -1;
      for (int i = 0; i < GetCount(); ++i) {
        CControlUI* c = GetItemAt(i);
        if (c && ::PtInRect(&c->GetPos(), event.ptMouse))
          under = i;
      }
      const int hot = GetLastState8Row();
      // Hovering removes a hot mark left on another row but sets none itself. Row(hot) cannot be
      // null here, since the index came from a row of the right class.
      if (hot != -1 && hot != under) {
        Row(hot)->SetState(0);
        Row(hot)->Invalidate();
      }
      break;
    }
    default:
      break;
  }
  CListUI::DoEvent(event);
}

// ---- CMenuElementExUI ----

LPCTSTR CMenuElementExUI::GetClass() const {
  return _T("MenuElementExUI");
}

// The fallback goes past CMenuElementUI, so its name "MenuElement" has to be answered here.
LPVOID CMenuElementExUI::GetInterface(LPCTSTR pstrName) {
  if (EqualNoCase(pstrName, _T("MenuElementEx")) || EqualNoCase(pstrName, _T("MenuElement")))
    return this;
  return CListContainerElementUI::GetInterface(pstrName);
}

void CMenuElementExUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  // The name is compared without regard to case, but only the exact text "true" switches the image
  // on. The null check must come first because a string view cannot be built from null.
  if (EqualNoCase(pstrName, _T("drawselectedimage")))
    draw_selected_image_ = pstrValue && std::wstring_view(pstrValue) == L"true";
  else
    CMenuElementUI::SetAttribute(pstrName, pstrValue);
}

void CMenuElementExUI::DrawItemBk(HDC hDC, const RECT& rcItem) {
  DrawListItemBk(hDC, this, m_pOwner, m_iIndex, m_bSelected, m_uButtonState, rcItem, m_rcPaint,
                 draw_selected_image_);
}

void CMenuElementExUI::CreateMenuWnd() {
  if (!m_pWindow) {
    // Sent before the new window is created, so the close message cannot reach the submenu about
    // to open.
    CMenuWnd::GetGlobalContextMenuObserver().RBroadcast(
        ContextMenuParam{kMenuCloseSubMenus, GetMenuHWND()});
    m_pWindow = new CMenuWnd;
    m_pWindow->Init(this, _T(""), POINT{0, 0}, nullptr, nullptr,
                    eMenuAlignment_Left | eMenuAlignment_Top);
  }
  // Also sent when the window already exists, so the receiver must cope with a submenu it has
  // filled before.
  if (m_pManager)
    m_pManager->SendNotify(this, kPopChildMenu, reinterpret_cast<WPARAM>(m_pWindow), 0, true);
}

// ---- CListContainerElementExUI ----

LPCTSTR CListContainerElementExUI::GetClass() const {
  return _T("ListContainerElementExUI");
}

LPVOID CListContainerElementExUI::GetInterface(LPCTSTR pstrName) {
  if (EqualNoCase(pstrName, _T("ListContainerElementEx")))
    return this;
  return CListContainerElementUI::GetInterface(pstrName);
}

// Null means the key was never set, which differs from a stored monostate. The pointer leads into
// the map, so a later SetUserValue for the same key changes what it shows.
const CListContainerElementExUI::UserValue* CListContainerElementExUI::GetUserValue(
    const std::wstring& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

void CListContainerElementExUI::SetPos(RECT rc, bool bNeedInvalidate) {
  // The old width must be read before the base class moves the row. Listeners run with the new
  // position in place; a pure move or a change of height does not call them.
  const int before = GetWidth();
  CListContainerElementUI::SetPos(rc, bNeedInvalidate);
  if (GetWidth() != before)
    OnSizeChanged(this);
}

void CListContainerElementExUI::DoEvent(TEventUI& event) {
  // A right click toggles: a selected row is deselected through the owner, another one is
  // selected. Both notifications follow in either case, "itemclick" first, so receivers see the
  // new selection state.
  if (event.Type == UIEVENT_RBUTTONUP && IsEnabled()) {
    if (m_pOwner) {
      if (m_bSelected) {
        m_pOwner->UnSelectItem(m_iIndex, true);
      } else {
        Select(true, false);
        m_pOwner->SelectItem(m_iIndex, false);
        Invalidate();
      }
    }
    if (m_pManager) {
      m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMCLICK);
      m_pManager->SendNotify(this, _T("itemrclick"));
    }
  } else if (event.Type == UIEVENT_DBLCLICK) {
    // Selection comes before the notification, so a receiver of "dbclick" finds the row selected.
    Select(true);
    if (IsEnabled() && m_pManager)
      m_pManager->SendNotify(this, DUI_MSGTYPE_DBCLICK);
  }
  CListContainerElementUI::DoEvent(event);
}

}  // namespace DuiLib
