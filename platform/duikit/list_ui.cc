/*
 * Builds a list from two children, a header and a scrolling body, and presents the body's rows as
 * the list's own items. CListUI keeps the selection and the current row as indices, so adding,
 * removing and reordering have to go through it to keep them and the rows' own numbers in step.
 * Input reaches a row, RowEvent turns it into calls on the owner, and the owner answers through
 * IListItemUI. Column rectangles pass from the header into the shared TListInfoUI, from which text
 * rows paint; container rows read the header items directly.
 */
#include "platform/duikit/list_ui.h"

#include <algorithm>
#include <cwchar>

#include "platform/duikit/paint_manager_ui.h"
#include "platform/duikit/render_engine.h"
#include "platform/duikit/scroll_bar_ui.h"

namespace DuiLib {
namespace {

// Parsing stops at the first character that is not part of a number, so "24px" gives 24 and "abc"
// gives 0. A null pointer is replaced first because wcstol needs a real string.
int ToInt(LPCTSTR v) {
  return static_cast<int>(std::wcstol(v ? v : L"", nullptr, 10));
}

// Returns the style with exactly one horizontal alignment chosen; the caller has to store the
// result. The three are cleared together because the new one is added with OR, and an unknown
// value falls back to left.
UINT AlignStyle(UINT style, LPCTSTR value) {
  style &= ~(DT_LEFT | DT_CENTER | DT_RIGHT);
  if (EqualNoCase(value, _T("center")))
    return style | DT_CENTER;
  if (EqualNoCase(value, _T("right")))
    return style | DT_RIGHT;
  return style | DT_LEFT;
}

UINT VAlignStyle(UINT style, LPCTSTR value) {
  style &= ~(DT_TOP | DT_VCENTER | DT_BOTTOM);
  if (EqualNoCase(value, _T("top")))
    return style | DT_TOP;
  if (EqualNoCase(value, _T("bottom")))
    return style | DT_BOTTOM;
  return style | DT_VCENTER;
}

// The interface name ListItemOf asks rows for. The kit's own rows know it
// by its address before they compare texts: a list renumbers, selects and
// paints every row through ListItemOf.
const wchar_t kListItemName[] = L"IListItem";

// The void pointer is cast straight to IListItemUI*, so a row class must return a pointer already
// converted to that type under this name. Returning its plain "this" would give a wrong address
// under multiple inheritance. Controls that are not rows yield null, which callers have to test.
IListItemUI* ListItemOf(CControlUI* c) {
  return c ? static_cast<IListItemUI*>(c->GetInterface(kListItemName)) : nullptr;
}

// The text colour of a row in its state.
DWORD ItemTextColor(CControlUI* item,
                    const TListInfoUI* info,
                    bool selected,
                    UINT state,
                    CPaintManagerUI* pm) {
  // Later tests override earlier ones: hot, then selected, then disabled. A zero colour means "not
  // set", so a selected row without a selected colour keeps the hot or normal one, and the
  // manager's default is used when nothing supplied a colour.
  DWORD color = info->dwTextColor;
  if ((state & UISTATE_HOT) && info->dwHotTextColor)
    color = info->dwHotTextColor;
  if (selected && info->dwSelectedTextColor)
    color = info->dwSelectedTextColor;
  if (!item->IsEnabled())
    color = info->dwDisabledTextColor ? info->dwDisabledTextColor : pm->GetDefaultDisabledColor();
  if (color == 0)
    color = pm->GetDefaultFontColor();
  return color;
}

// Common event handling of both row kinds: selection on press, "itemclick"
// on release, activation on double click and Return, hot state, keys and
// the wheel forwarded to the owner. True when the event was consumed.
template <class Row>
bool RowEvent(Row* row,
              IListOwnerUI* owner,
              int index,
              bool selected,
              UINT* state,
              CPaintManagerUI* pm,
              TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_RBUTTONDOWN:
      // A disabled row, or one without an owner, still consumes the press, so it does not go on to
      // the base class.
      if (row->IsEnabled() && owner) {
        // Control adds the row to the selection, or selects it alone when the list is in single
        // mode. A right press on a row that is already selected changes nothing, so a selection of
        // several rows survives it; a left press there reduces the selection to that row.
        if ((event.wKeyState & MK_CONTROL) != 0)
          owner->SelectMultiItem(index, true);
        else if (!(selected && event.Type == UIEVENT_RBUTTONDOWN))
          owner->SelectItem(index, true);
        row->Invalidate();
      }
      return true;
    case UIEVENT_BUTTONUP:
      if (row->IsEnabled() && pm)
        pm->SendNotify(row, DUI_MSGTYPE_ITEMCLICK);
      return true;
    case UIEVENT_DBLCLICK:
      if (row->IsEnabled())
        row->Activate();
      return true;
    case UIEVENT_MOUSEENTER:
      if (row->IsEnabled()) {
        *state |= UISTATE_HOT;
        row->Invalidate();
      }
      return true;
    case UIEVENT_MOUSELEAVE:
      // A leave reported by another control while the pointer is still inside the row keeps the
      // row hot. It cools down when the pointer is outside the rectangle or the row itself is the
      // sender.
      if (!::PtInRect(&row->GetPos(), event.ptMouse) || event.pSender == row) {
        *state &= ~UISTATE_HOT;
        row->Invalidate();
      }
      return true;
    case UIEVENT_KEYDOWN:
      // Return belongs to an enabled row; other keys go to the owner, which moves the selection.
      // Without an owner the result is false and the row's base class gets the event.
      if (event.chKey == VK_RETURN && row->IsEnabled()) {
        row->Activate();
        return true;
      }
      if (owner) {
        owner->DoEvent(event);
        return true;
      }
      return false;
    case UIEVENT_KEYUP:
    case UIEVENT_CHAR:
    case UIEVENT_SCROLLWHEEL:
      if (owner) {
        owner->DoEvent(event);
        return true;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace

// Handles the attributes that describe rows in general and returns false for a name it does not
// know, so the caller can go on to its own names. Nothing is redrawn or laid out here;
// CListUI::SetAttribute asks for an update after a true result. Sizes are stored unscaled and are
// scaled where they are used.
bool SetListInfoAttribute(TListInfoUI* info, LPCTSTR pstrName, LPCTSTR pstrValue) {
  auto is = [pstrName](LPCTSTR n) { return EqualNoCase(pstrName, n); };
  if (is(_T("itemfont")))
    info->nFont = ToInt(pstrValue);
  else if (is(_T("itemalign")))
    info->uTextStyle = AlignStyle(info->uTextStyle, pstrValue);
  else if (is(_T("itemvalign")))
    info->uTextStyle = VAlignStyle(info->uTextStyle, pstrValue);
  else if (is(_T("itemendellipsis"))) {
    if (ParseBool(pstrValue))
      info->uTextStyle |= DT_END_ELLIPSIS;
    else
      info->uTextStyle &= ~DT_END_ELLIPSIS;
  } else if (is(_T("itemtextpadding")))
    info->rcTextPadding = ParseRect(pstrValue);
  else if (is(_T("itemtextcolor")))
    info->dwTextColor = ParseColor(pstrValue);
  else if (is(_T("itembkcolor")))
    info->dwBkColor = ParseColor(pstrValue);
  else if (is(_T("itembkimage")))
    info->sBkImage = pstrValue;
  else if (is(_T("itemaltbk")))
    info->bAlternateBk = ParseBool(pstrValue);
  else if (is(_T("itemaltbkcolor")))
    info->dwAlternateBkColor = ParseColor(pstrValue);
  else if (is(_T("itemselectedtextcolor")))
    info->dwSelectedTextColor = ParseColor(pstrValue);
  else if (is(_T("itemselectedbkcolor")))
    info->dwSelectedBkColor = ParseColor(pstrValue);
  else if (is(_T("itemselectedimage")))
    info->sSelectedImage = pstrValue;
  else if (is(_T("itemhottextcolor")))
    info->dwHotTextColor = ParseColor(pstrValue);
  else if (is(_T("itemhotbkcolor")))
    info->dwHotBkColor = ParseColor(pstrValue);
  else if (is(_T("itemhotimage")))
    info->sHotImage = pstrValue;
  else if (is(_T("itemdisabledtextcolor")))
    info->dwDisabledTextColor = ParseColor(pstrValue);
  else if (is(_T("itemdisabledbkcolor")))
    info->dwDisabledBkColor = ParseColor(pstrValue);
  else if (is(_T("itemdisabledimage")))
    info->sDisabledImage = pstrValue;
  else if (is(_T("itemlinecolor")))
    info->dwLineColor = ParseColor(pstrValue);
  else if (is(_T("itemshowrowline")))
    info->bShowRowLine = ParseBool(pstrValue);
  else if (is(_T("itemshowcolumnline")))
    info->bShowColumnLine = ParseBool(pstrValue);
  else if (is(_T("itemshowhtml")))
    info->bShowHtml = ParseBool(pstrValue);
  else if (is(_T("itemheight")))
    info->iFixedItemHeight = std::max(0, ToInt(pstrValue));
  else if (is(_T("multiexpanding")))
    info->bMultiExpandable = ParseBool(pstrValue);
  else
    return false;
  return true;
}

void DrawListItemBk(HDC hDC,
                    CControlUI* pItem,
                    IListOwnerUI* pOwner,
                    int iIndex,
                    bool bSelected,
                    UINT uButtonState,
                    const RECT& rcItem,
                    const RECT& rcPaint,
                    bool bDrawSelectedImage) {
  // Painting goes in layers: one fill colour, at most one image over it, then the grid lines on
  // top. The order matters, because a later image would cover the lines.
  if (!pOwner || !hDC)
    return;
  CPaintManagerUI* pm = pItem->GetManager();
  TListInfoUI* info = pOwner->GetListInfo();
  DWORD bk = 0;
  if (!pItem->IsEnabled())
    bk = info->dwDisabledBkColor;
  else if (bSelected)
    bk = info->dwSelectedBkColor;
  else if (uButtonState & UISTATE_HOT)
    bk = info->dwHotBkColor;
  // A state without a colour of its own falls back to the normal background. Alternation then
  // applies to odd indices, so with it on, rows 1 and 3 get the alternate colour and rows 0 and 2
  // the normal one.
  if (bk == 0) {
    bk = info->dwBkColor;
    if (info->bAlternateBk && (iIndex % 2) == 1 && info->dwAlternateBkColor)
      bk = info->dwAlternateBkColor;
  }
  RECT rcFill;
  if (bk != 0 && ::IntersectRect(&rcFill, &rcItem, &rcPaint))
    CRenderEngine::DrawColor(hDC, rcFill, bk);
  // Disabled comes before selected and selected before hot, but a state counts only if its image
  // is set: a selected row under the pointer shows the hot image when there is no selected one.
  // After these come the row's own background image and then the list's.
  const CDuiString* image = nullptr;
  if (!pItem->IsEnabled() && !info->sDisabledImage.IsEmpty())
    image = &info->sDisabledImage;
  else if (bSelected && bDrawSelectedImage && !info->sSelectedImage.IsEmpty())
    image = &info->sSelectedImage;
  else if ((uButtonState & UISTATE_HOT) && !info->sHotImage.IsEmpty())
    image = &info->sHotImage;
  if (image) {
    CRenderEngine::DrawImageString(hDC, pm, rcItem, rcPaint, *image);
  } else if (pItem->GetBkImage() && *pItem->GetBkImage()) {
    CRenderEngine::DrawImageString(hDC, pm, rcItem, rcPaint, pItem->GetBkImage());
  } else if (!info->sBkImage.IsEmpty()) {
    CRenderEngine::DrawImageString(hDC, pm, rcItem, rcPaint, info->sBkImage);
  }
  if (info->dwLineColor != 0) {
    if (info->bShowRowLine) {
      RECT line{rcItem.left, rcItem.bottom - 1, rcItem.right, rcItem.bottom};
      CRenderEngine::DrawColor(hDC, line, info->dwLineColor);
    }
    // Lines sit on the last pixel inside a column: one spanning 0..100 gets its line at 99..100.
    // The rectangles come from the last UpdateColumns call, so they must be current before rows
    // paint.
    if (info->bShowColumnLine) {
      for (int i = 0; i < info->nColumns; ++i) {
        RECT line{info->rcColumn[i].right - 1, rcItem.top, info->rcColumn[i].right, rcItem.bottom};
        CRenderEngine::DrawColor(hDC, line, info->dwLineColor);
      }
    }
  }
}

// ---- CListUI ---------------------------------------------------------------

CListUI::CListUI() {
  m_pList = new CListBodyUI(this);
  m_pHeader = new CListHeaderUI;
  // Straight into the child list: the list's own AddAt routes rows.
  m_items.push_back(m_pHeader);
  m_items.push_back(m_pList);
  // This makes the list the parent of both children, which CListHeaderUI::SetPos relies on to find
  // the list again. There is no manager to pass on yet.
  m_pHeader->SetManager(nullptr, this, false);
  m_pList->SetManager(nullptr, this, false);
  m_ListInfo.rcTextPadding = RECT{4, 0, 4, 0};
}

CListUI::~CListUI() = default;

LPCTSTR CListUI::GetClass() const {
  return _T("ListUI");
}

LPVOID CListUI::GetInterface(LPCTSTR pstrName) {
  if (EqualNoCase(pstrName, _T("List")))
    return static_cast<CListUI*>(this);
  if (EqualNoCase(pstrName, _T("IList")))
    return static_cast<IListUI*>(this);
  if (EqualNoCase(pstrName, _T("IListOwner")))
    return static_cast<IListOwnerUI*>(this);
  return CVerticalLayoutUI::GetInterface(pstrName);
}

UINT CListUI::GetControlFlags() const {
  return IsKeyboardEnabled() ? UIFLAG_TABSTOP : 0;
}

void CListUI::SetMultiSelect(bool bMultiSel) {
  m_bMultiSel = bMultiSel;
  // Leaving multiple selection reduces the selection to the current row. The last argument keeps
  // this quiet, and SelectItem returns at once when no more than one row was selected.
  if (!bMultiSel)
    SelectItem(m_iCurSel, false, false);
}

CContainerUI* CListUI::GetList() const {
  return m_pList;
}

IListItemUI* CListUI::ItemAt(int iIndex) const {
  return ListItemOf(m_pList->GetItemAt(iIndex));
}

// Looks for a visible, enabled row from iIndex in the given direction, then from the same place
// the other way, and returns -1 if neither finds one. Clamping lets callers pass an index past
// either end: with five rows, Down on row 4 asks for 5 and gets 4 again. If rows 3 and 4 are
// disabled, Down on row 2 starts at 3, finds nothing ahead and comes back to 2.
int CListUI::FindSelectable(int iIndex, bool bForward) const {
  int count = m_pList->GetCount();
  if (count == 0)
    return -1;
  iIndex = std::clamp(iIndex, 0, count - 1);
  auto ok = [this](int i) {
    CControlUI* c = m_pList->GetItemAt(i);
    return c && ListItemOf(c) && c->IsVisible() && c->IsEnabled();
  };
  for (int i = iIndex; i >= 0 && i < count; i += bForward ? 1 : -1) {
    if (ok(i))
      return i;
  }
  for (int i = iIndex; i >= 0 && i < count; i += bForward ? -1 : 1) {
    if (ok(i))
      return i;
  }
  return -1;
}

bool CListUI::SelectItem(int iIndex, bool bTakeFocus, bool bTriggerEvent) {
  // The row is already the sole selection, so at most the focus changes and no notification goes
  // out. This test also ends the recursion when CListItemBaseUI::Select calls back into the list
  // for the row being selected. An index of -1 with nothing selected returns false here.
  if (iIndex == m_iCurSel && m_aSelItems.size() <= 1) {
    if (iIndex >= 0 && bTakeFocus) {
      if (CControlUI* c = m_pList->GetItemAt(iIndex))
        c->SetFocus();
    }
    return iIndex >= 0;
  }
  int old = m_iCurSel;
  // Clear every selected row first (single selection).
  std::vector<int> selected;
  // The indices are moved out before the rows are told, so the list already counts as empty while
  // they change. CListItemBaseUI::Select does not call the owner when it deselects, so the loop
  // does not come back here.
  selected.swap(m_aSelItems);
  m_iCurSel = -1;
  for (int i : selected) {
    if (IListItemUI* item = ItemAt(i))
      item->Select(false, false);
  }
  // A negative index is the way to clear the selection. The result is false although the selection
  // may have changed, so callers cannot read false as "nothing happened". The notification carries
  // the old index and is sent only if there was a current row.
  if (iIndex < 0) {
    if (bTriggerEvent && m_pManager && old >= 0)
      m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, static_cast<WPARAM>(-1), old);
    return false;
  }
  CControlUI* c = m_pList->GetItemAt(iIndex);
  IListItemUI* item = ListItemOf(c);
  // By now the old selection is gone, so asking for a hidden, disabled or non-row item leaves the
  // list with nothing selected.
  if (!item || !c->IsVisible() || !c->IsEnabled()) {
    if (bTriggerEvent && m_pManager && old >= 0)
      m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, static_cast<WPARAM>(-1), old);
    return false;
  }
  // Both members must be set before the row is told. Select(true) calls SelectItem for the same
  // index again, and with the index current and one entry in the list that inner call returns at
  // once instead of clearing and selecting anew.
  m_iCurSel = iIndex;
  m_aSelItems.push_back(iIndex);
  if (!item->Select(true, bTriggerEvent)) {
    m_iCurSel = -1;
    m_aSelItems.clear();
    return false;
  }
  EnsureVisible(iIndex);
  if (bTakeFocus)
    c->SetFocus();
  // The notification comes last, so a handler that queries the list sees the new selection, scroll
  // position and focus.
  if (bTriggerEvent && m_pManager)
    m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, iIndex, old);
  return true;
}

// Adds a row to the selection and makes it current without touching the others. It does not
// toggle: a row that is already selected returns true unchanged. In single mode the call becomes a
// plain SelectItem.
bool CListUI::SelectMultiItem(int iIndex, bool bTakeFocus) {
  if (!m_bMultiSel)
    return SelectItem(iIndex, bTakeFocus);
  CControlUI* c = m_pList->GetItemAt(iIndex);
  IListItemUI* item = ListItemOf(c);
  if (!item || !c->IsVisible() || !c->IsEnabled())
    return false;
  if (std::find(m_aSelItems.begin(), m_aSelItems.end(), iIndex) != m_aSelItems.end())
    return true;
  int old = m_iCurSel;
  m_iCurSel = iIndex;
  m_aSelItems.push_back(iIndex);
  // SelectMulti just sets the row's flag. Select(true) would not do here, because it calls
  // SelectItem, which clears the other rows as soon as more than one is selected.
  item->SelectMulti(true);
  EnsureVisible(iIndex);
  if (bTakeFocus)
    c->SetFocus();
  if (m_pManager)
    m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, iIndex, old);
  return true;
}

// With bOthers set, iIndex is the row to keep and the rest are deselected; if it was not selected,
// nothing stays selected and the current row is -1. Without bOthers, just that row is removed, and
// false means it was not selected. No notification is sent either way.
bool CListUI::UnSelectItem(int iIndex, bool bOthers) {
  if (bOthers) {
    std::vector<int> keep;
    for (int i : m_aSelItems) {
      if (i == iIndex) {
        keep.push_back(i);
      } else if (IListItemUI* item = ItemAt(i)) {
        item->Select(false, false);
      }
    }
    m_aSelItems = keep;
    m_iCurSel = keep.empty() ? -1 : iIndex;
    return true;
  }
  auto it = std::find(m_aSelItems.begin(), m_aSelItems.end(), iIndex);
  if (it == m_aSelItems.end())
    return false;
  m_aSelItems.erase(it);
  if (IListItemUI* item = ItemAt(iIndex))
    item->Select(false, false);
  // When the current row goes, the most recent remaining entry takes over: with 2, 5 and 7
  // selected in that order and 7 current, removing 7 makes 5 current.
  if (m_iCurSel == iIndex)
    m_iCurSel = m_aSelItems.empty() ? -1 : m_aSelItems.back();
  return true;
}

// Works in multiple selection mode and does nothing otherwise. Hidden and disabled rows are passed
// over, the last row taken becomes the current one, and no selection notification is sent.
void CListUI::SelectAllItems() {
  if (!m_bMultiSel)
    return;
  m_aSelItems.clear();
  for (int i = 0; i < m_pList->GetCount(); ++i) {
    CControlUI* c = m_pList->GetItemAt(i);
    IListItemUI* item = ListItemOf(c);
    if (!item || !c->IsVisible() || !c->IsEnabled())
      continue;
    item->SelectMulti(true);
    m_aSelItems.push_back(i);
    m_iCurSel = i;
  }
}

void CListUI::UnSelectAllItems() {
  // The loop walks m_aSelItems itself, which depends on Select(false) not calling back into the
  // list: a callback that erased an entry would break the iteration.
  for (int i : m_aSelItems) {
    if (IListItemUI* item = ItemAt(i))
      item->Select(false, false);
  }
  m_aSelItems.clear();
  m_iCurSel = -1;
}

// Steps through the selection: pass -1 for the first entry, then the previous result, until -1
// comes back. The order is that of m_aSelItems, not of the rows, so Control presses on 5 and then
// 2 give 5, 2, -1. If the row passed in has been deselected meanwhile, the walk ends early.
int CListUI::GetNextSelItem(int iItem) const {
  if (m_aSelItems.empty())
    return -1;
  if (iItem < 0)
    return m_aSelItems.front();
  auto it = std::find(m_aSelItems.begin(), m_aSelItems.end(), iItem);
  if (it == m_aSelItems.end() || ++it == m_aSelItems.end())
    return -1;
  return *it;
}

bool CListUI::ExpandItem(int iIndex, bool bExpand) {
  // Unless several rows may be open, the row remembered as open is closed before another one
  // opens. If the new row then turns out to be missing or refuses, the result is false and no row
  // is remembered as open.
  if (m_iExpandedItem >= 0 && !m_ListInfo.bMultiExpandable) {
    if (IListItemUI* item = ItemAt(m_iExpandedItem))
      item->Expand(false);
    m_iExpandedItem = -1;
  }
  if (!bExpand)
    return true;
  IListItemUI* item = ItemAt(iIndex);
  if (!item || !item->Expand(true))
    return false;
  m_iExpandedItem = iIndex;
  return true;
}

CControlUI* CListUI::GetItemAt(int iIndex) const {
  return m_pList->GetItemAt(iIndex);
}

// Two numberings meet here. The header is a direct child of the list and is looked up among the
// list's own children, while a row's index is its place in the body.
int CListUI::GetItemIndex(CControlUI* pControl) const {
  if (pControl &&
      (pControl->GetInterface(_T("ListHeader")) || pControl->GetInterface(_T("ListHeaderItem"))))
    return CVerticalLayoutUI::GetItemIndex(pControl);
  return m_pList->GetItemIndex(pControl);
}

bool CListUI::SetItemIndex(CControlUI* pControl, int iNewIndex) {
  int old = m_pList->GetItemIndex(pControl);
  if (old < 0 || !m_pList->SetItemIndex(pControl, iNewIndex))
    return false;
  // Moving a row shifts just the rows between its old and new place, so these are the ones
  // renumbered: a move from 2 to 5 touches 2 to 5.
  int lo = std::min(old, iNewIndex);
  int hi = std::max(old, iNewIndex);
  CControlUI* cur = m_iCurSel >= 0 ? m_pList->GetItemAt(m_iCurSel) : nullptr;
  for (int i = lo; i <= hi; ++i) {
    if (IListItemUI* item = ItemAt(i))
      item->SetIndex(i);
  }
  // Selected indices follow their rows.
  std::vector<int> sel;
  // The list is rebuilt from the rows' own flags, so it comes out in row order and the order in
  // which rows were selected is lost.
  for (int i = 0; i < m_pList->GetCount(); ++i) {
    IListItemUI* item = ItemAt(i);
    if (item && item->IsSelected())
      sel.push_back(i);
  }
  m_aSelItems = sel;
  m_iCurSel = cur ? m_pList->GetItemIndex(cur) : -1;
  return true;
}

int CListUI::GetCount() const {
  return m_pList->GetCount();
}

bool CListUI::Add(CControlUI* pControl) {
  return AddAt(pControl, m_pList->GetCount());
}

// Sorts a new child by the interface it answers to: a whole header replaces the default one, a
// header item goes into the header, and anything else becomes a row in the body. An index applies
// to rows alone. On false the control was not taken in.
bool CListUI::AddAt(CControlUI* pControl, int iIndex) {
  if (!pControl)
    return false;
  if (auto* header = static_cast<CListHeaderUI*>(pControl->GetInterface(_T("ListHeader")))) {
    // A layout's own header replaces the empty default one.
    if (header == m_pHeader || m_pHeader->GetCount() > 0)
      return false;
    CListHeaderUI* old = m_pHeader;
    // The container's own calls would go through the row functions here.
    m_items.erase(std::remove(m_items.begin(), m_items.end(), old), m_items.end());
    // The old header is out of m_items before it is deleted, so the child list does not hold a
    // dangling pointer. The new one goes in front, restoring the order of header first and body
    // second.
    delete old;
    m_pHeader = header;
    m_items.insert(m_items.begin(), header);
    if (m_pManager)
      m_pManager->InitControls(header, this);
    else
      header->SetManager(nullptr, this, false);
    if (!IsVisible())
      header->SetInternVisible(false);
    NeedUpdate();
    // The cap keeps column indices below UILIST_MAX_COLUMNS wherever rcColumn is indexed with
    // nColumns as the limit. Header items beyond it still exist but get no column rectangle.
    m_ListInfo.nColumns = std::min(header->GetCount(), UILIST_MAX_COLUMNS);
    return true;
  }
  if (pControl->GetInterface(_T("ListHeaderItem"))) {
    bool ok = m_pHeader->Add(pControl);
    m_ListInfo.nColumns = std::min(m_pHeader->GetCount(), UILIST_MAX_COLUMNS);
    return ok;
  }
  int count = m_pList->GetCount();
  // An index outside 0..count means "append" and is corrected before use, because the renumbering
  // below relies on the row's real place.
  if (iIndex < 0 || iIndex > count)
    iIndex = count;
  if (!m_pList->AddAt(pControl, iIndex))
    return false;
  if (IListItemUI* item = ListItemOf(pControl)) {
    item->SetOwner(this);
    item->SetIndex(iIndex);
  }
  Reindex(iIndex + 1);
  // Indices at or after the new row move up by one: with 1 and 3 selected, inserting at 2 leaves 1
  // and 4. A current row of -1 is below any valid index and stays as it is.
  for (int& i : m_aSelItems) {
    if (i >= iIndex)
      ++i;
  }
  if (m_iCurSel >= iIndex)
    ++m_iCurSel;
  return true;
}

bool CListUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
  int index = m_pList->GetItemIndex(pControl);
  if (index < 0) {
    // A control that is not a row may still be a column, in which case its removal goes to the
    // header. Anything else is refused.
    if (pControl && pControl->GetParent() == m_pHeader)
      return m_pHeader->Remove(pControl, bDoNotDestroy);
    return false;
  }
  return RemoveAt(index, bDoNotDestroy);
}

bool CListUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
  CControlUI* c = m_pList->GetItemAt(iIndex);
  if (!c)
    return false;
  if (IListItemUI* item = ListItemOf(c)) {
    // A row that outlives its removal would otherwise carry its selected flag along, for instance
    // into another list. This has to happen while the row can still be reached through the body;
    // the index lists are corrected further down.
    if (bDoNotDestroy)
      item->Select(false, false);
  }
  if (!m_pList->RemoveAt(iIndex, bDoNotDestroy))
    return false;
  Reindex(iIndex);
  // The removed index drops out and later ones move down: 1, 3 and 5 become 1 and 4 when row 3
  // goes. This must come before the choice of a new current row, which takes the last entry of the
  // corrected list.
  std::vector<int> sel;
  for (int i : m_aSelItems) {
    if (i < iIndex)
      sel.push_back(i);
    else if (i > iIndex)
      sel.push_back(i - 1);
  }
  m_aSelItems = sel;
  if (m_iCurSel == iIndex)
    m_iCurSel = m_aSelItems.empty() ? -1 : m_aSelItems.back();
  else if (m_iCurSel > iIndex)
    --m_iCurSel;
  if (m_iExpandedItem == iIndex)
    m_iExpandedItem = -1;
  else if (m_iExpandedItem > iIndex)
    --m_iExpandedItem;
  return true;
}

void CListUI::RemoveAll() {
  // The indices are reset before the rows go, so code that runs during their removal does not find
  // an index to a row that is gone. The header and its columns stay, and no notification is sent.
  m_iCurSel = -1;
  m_aSelItems.clear();
  m_iExpandedItem = -1;
  m_pList->RemoveAll();
}

// Rows keep a copy of their index and hand it to the owner on a press, so a stale copy would
// select the wrong row. Call this after the body's order has changed, with the first index
// affected; a negative start counts as 0.
void CListUI::Reindex(int iFrom) {
  for (int i = std::max(iFrom, 0); i < m_pList->GetCount(); ++i) {
    if (IListItemUI* item = ItemAt(i))
      item->SetIndex(i);
  }
}

// Refreshes the column rectangles that text rows and grid lines are drawn from. They are absolute
// positions, so this has to run after anything that moves the header or body, scrolls sideways or
// changes a column's width.
void CListUI::UpdateColumns() {
  int n = std::min(m_pHeader->GetCount(), UILIST_MAX_COLUMNS);
  m_ListInfo.nColumns = n;
  if (m_pHeader->IsVisible()) {
    for (int i = 0; i < n; ++i)
      m_ListInfo.rcColumn[i] = m_pHeader->GetItemAt(i)->GetPos();
    return;
  }
  // A hidden header is not laid out: its columns follow the items' widths.
  RECT inner = m_pList->GetContentRect();
  // Scrolling shifts the first column left. With the content starting at 4, no scroll and widths
  // of 100 and 50, the columns are 4..104 and 104..154; a scroll of 30 makes them -26..74 and
  // 74..124. A column hidden by itself gets no width but keeps its index.
  int x = inner.left - m_pList->GetScrollPos().cx;
  for (int i = 0; i < n; ++i) {
    CControlUI* c = m_pHeader->GetItemAt(i);
    int w = c->IsOwnVisible() ? c->GetFixedWidth() : 0;
    m_ListInfo.rcColumn[i] = RECT{x, inner.top, x + w, inner.bottom};
    x += w;
  }
}

void CListUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CControlUI::SetPos(rc, bNeedInvalidate);
  RECT inset = GetInset();
  RECT inner{rc.left + inset.left, rc.top + inset.top, rc.right - inset.right,
             rc.bottom - inset.bottom};
  int header_height = 0;
  if (m_pHeader->IsVisible() && m_pHeader->GetCount() > 0)
    header_height = m_pHeader->EstimateSize(SIZE{inner.right - inner.left, 0}).cy;
  RECT body = inner;
  // If the header is taller than the list, the body shrinks to zero height instead of getting a
  // top below its bottom: a 24 high header in a box from 0 to 20 puts the body's top at 20.
  body.top = std::min<int>(inner.top + header_height, inner.bottom);
  if (header_height > 0) {
    // The header spans the rows' width and follows the horizontal scroll.
    int sx = m_pList->GetScrollPos().cx;
    // With 300 available, a header that needs 500 and a scroll of 120, the header lies at
    // -120..380 from the inner left edge.
    int need = std::max<int>(m_pHeader->GetNeededWidth(), inner.right - inner.left);
    RECT rh{inner.left - sx, inner.top, inner.left - sx + need, body.top};
    // The header goes before the body because container rows copy the header items' positions
    // while the body places them.
    m_pHeader->SetPos(rh, false);
  }
  m_pList->SetPos(body, false);
  // Columns are computed after the body, since with a hidden header they depend on the body's
  // content rectangle and scroll position.
  UpdateColumns();
}

void CListUI::Move(SIZE szOffset, bool bNeedInvalidate) {
  CControlUI::Move(szOffset, bNeedInvalidate);
  m_pHeader->Move(szOffset, false);
  m_pList->Move(szOffset, false);
  // The stored column rectangles are absolute and do not move along with the controls, so they are
  // computed again.
  UpdateColumns();
}

void CListUI::DoEvent(TEventUI& event) {
  // With the mouse disabled, events strictly between the two range markers are passed to the
  // parent instead of being handled here. Keyboard and focus events are not affected.
  if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
    if (m_pParent)
      m_pParent->DoEvent(event);
    else
      CVerticalLayoutUI::DoEvent(event);
    return;
  }
  switch (event.Type) {
    case UIEVENT_SETFOCUS:
      m_bFocused = true;
      return;
    case UIEVENT_KILLFOCUS:
      m_bFocused = false;
      return;
    case UIEVENT_KEYDOWN:
      switch (event.chKey) {
        case VK_UP:
          SelectItem(FindSelectable(m_iCurSel - 1, false), true);
          return;
        case VK_DOWN:
          SelectItem(FindSelectable(m_iCurSel + 1, true), true);
          return;
        case VK_PRIOR:
        case VK_NEXT: {
          // A page of rows at the body's height.
          int page = 1;
          RECT content = m_pList->GetContentRect();
          CControlUI* cur = m_iCurSel >= 0 ? m_pList->GetItemAt(m_iCurSel) : nullptr;
          int row = cur ? cur->GetHeight() : Scale(m_ListInfo.iFixedItemHeight);
          // One row fewer than fits is skipped, so a row of the old page stays in view: 240 of
          // height with rows of 24 gives 10 - 1 = 9. The step is at least 1, also when the row
          // height is unknown. FindSelectable brings a target past either end back into range.
          if (row > 0)
            page = std::max(1, static_cast<int>((content.bottom - content.top) / row) - 1);
          int target = m_iCurSel + (event.chKey == VK_NEXT ? page : -page);
          SelectItem(FindSelectable(target, event.chKey == VK_NEXT), true);
          return;
        }
        case VK_HOME:
          SelectItem(FindSelectable(0, true), true);
          return;
        case VK_END:
          SelectItem(FindSelectable(m_pList->GetCount() - 1, false), true);
          return;
        case VK_RETURN:
          if (m_iCurSel >= 0) {
            if (CControlUI* c = m_pList->GetItemAt(m_iCurSel))
              c->Activate();
          }
          return;
        case 'A':
          // A negative GetKeyState result means the key is held down. A plain A, or Control+A in
          // single mode, goes on to the base class.
          if (m_bMultiSel && ::GetKeyState(VK_CONTROL) < 0) {
            SelectAllItems();
            return;
          }
          break;
        default:
          break;
      }
      break;
    case UIEVENT_SCROLLWHEEL:
      // A low word of 0 means the wheel moved up. With scrollselect on, the wheel moves the
      // selection, and the view follows through EnsureVisible; otherwise it scrolls by a line and
      // leaves the selection alone.
      if (m_bScrollSelect) {
        bool down = LOWORD(event.wParam) != 0;
        SelectItem(FindSelectable(m_iCurSel + (down ? 1 : -1), down), true);
      } else if (LOWORD(event.wParam) == 0) {
        LineUp();
      } else {
        LineDown();
      }
      return;
    default:
      break;
  }
  CVerticalLayoutUI::DoEvent(event);
}

void CListUI::EnsureVisible(int iIndex) {
  CControlUI* c = m_pList->GetItemAt(iIndex);
  if (!c || !c->IsVisible())
    return;
  RECT item = c->GetPos();
  RECT content = m_pList->GetContentRect();
  // Row positions already include the scroll offset, so dy is a relative step. With content at
  // 0..100, a row at 120..150 needs min(50, 120) = 50. A row at 20..180 is taller than the view
  // and gets min(80, 20) = 20, which puts its top at the upper edge.
  int dy = 0;
  if (item.top < content.top)
    dy = item.top - content.top;
  else if (item.bottom > content.bottom)
    dy = std::min(item.bottom - content.bottom, item.top - content.top);
  if (dy != 0)
    Scroll(0, dy);
}

void CListUI::Scroll(int dx, int dy) {
  if (dx == 0 && dy == 0)
    return;
  SIZE sz = m_pList->GetScrollPos();
  m_pList->SetScrollPos(SIZE{sz.cx + dx, sz.cy + dy});
}

bool CListUI::SortItems(PULVCompareFunc pfnCompare, UINT_PTR dwData) {
  if (!pfnCompare)
    return false;
  // Sorting changes what the indices mean, so the current and selected rows are remembered as
  // pointers and looked up again afterwards. Their entries in m_aSelItems keep the order they had.
  CControlUI* cur = m_iCurSel >= 0 ? m_pList->GetItemAt(m_iCurSel) : nullptr;
  std::vector<CControlUI*> selected;
  for (int i : m_aSelItems) {
    if (CControlUI* c = m_pList->GetItemAt(i))
      selected.push_back(c);
  }
  if (!m_pList->SortItems(pfnCompare, dwData))
    return false;
  Reindex(0);
  m_aSelItems.clear();
  for (CControlUI* c : selected)
    m_aSelItems.push_back(m_pList->GetItemIndex(c));
  m_iCurSel = cur ? m_pList->GetItemIndex(cur) : -1;
  return true;
}

// Puts the rows in a given order, where order[k] is the present index of the row that goes to
// place k. The order must name each row once; it is checked in full before anything changes, so a
// refused order leaves the list as it was.
bool CListUI::ArrangeItems(const std::vector<int>& order) {
  const int n = m_pList->GetCount();
  if (static_cast<int>(order.size()) != n)
    return false;
  // place_of[i]: where the row now at index i goes; -1 until seen, so an
  // index out of range or given twice refuses the order.
  std::vector<int> place_of(static_cast<size_t>(n), -1);
  for (int k = 0; k < n; ++k) {
    const int i = order[static_cast<size_t>(k)];
    if (i < 0 || i >= n || place_of[static_cast<size_t>(i)] >= 0)
      return false;
    place_of[static_cast<size_t>(i)] = k;
  }
  m_pList->ArrangeItems(order);
  Reindex(0);
  // Old indices are translated through place_of. For the order 2, 0, 1 it holds 1, 2, 0, so a
  // selected row 2 becomes 0 and row 0 becomes 1. A value of -1, meaning no row, passes through
  // unchanged.
  auto moved = [&place_of, n](int i) {
    return i >= 0 && i < n ? place_of[static_cast<size_t>(i)] : i;
  };
  for (int& i : m_aSelItems)
    i = moved(i);
  m_iCurSel = moved(m_iCurSel);
  m_iExpandedItem = moved(m_iExpandedItem);
  return true;
}

void CListUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  auto is = [pstrName](LPCTSTR n) { return EqualNoCase(pstrName, n); };
  // Row attributes are tried first, and a match asks for a new layout, since a change of height or
  // font can affect it. Scroll bar attributes go to the body, because that is the part that
  // scrolls, and the remaining names go to the base class.
  if (SetListInfoAttribute(&m_ListInfo, pstrName, pstrValue)) {
    NeedUpdate();
  } else if (is(_T("header"))) {
    m_pHeader->SetVisible(!EqualNoCase(pstrValue, _T("hidden")));
  } else if (is(_T("headerbkimage"))) {
    m_pHeader->SetBkImage(pstrValue);
  } else if (is(_T("headerbkcolor"))) {
    m_pHeader->SetBkColor(ParseColor(pstrValue));
  } else if (is(_T("scrollselect"))) {
    SetScrollSelect(ParseBool(pstrValue));
  } else if (is(_T("multiselect"))) {
    SetMultiSelect(ParseBool(pstrValue));
  } else if (is(_T("vscrollbar")) || is(_T("hscrollbar")) || is(_T("vscrollbarstyle")) ||
             is(_T("hscrollbarstyle"))) {
    m_pList->SetAttribute(pstrName, pstrValue);
  } else {
    CVerticalLayoutUI::SetAttribute(pstrName, pstrValue);
  }
}

// Scrolling belongs to the body, so this and the functions after it pass the request on. Positions
// and ranges seen by callers are therefore those of the rows, without the header.
SIZE CListUI::GetScrollPos() const {
  return m_pList->GetScrollPos();
}
SIZE CListUI::GetScrollRange() const {
  return m_pList->GetScrollRange();
}
void CListUI::SetScrollPos(SIZE szPos, bool bMsg) {
  m_pList->SetScrollPos(szPos, bMsg);
}
void CListUI::LineUp() {
  m_pList->LineUp();
}
void CListUI::LineDown() {
  m_pList->LineDown();
}
void CListUI::PageUp() {
  m_pList->PageUp();
}
void CListUI::PageDown() {
  m_pList->PageDown();
}
void CListUI::HomeUp() {
  m_pList->HomeUp();
}
void CListUI::EndDown() {
  m_pList->EndDown();
}
void CListUI::LineLeft() {
  m_pList->LineLeft();
}
void CListUI::LineRight() {
  m_pList->LineRight();
}
void CListUI::EnableScrollBar(bool bEnableVertical, bool bEnableHorizontal) {
  m_pList->EnableScrollBar(bEnableVertical, bEnableHorizontal);
}
CScrollBarUI* CListUI::GetVerticalScrollBar() const {
  return m_pList->GetVerticalScrollBar();
}
CScrollBarUI* CListUI::GetHorizontalScrollBar() const {
  return m_pList->GetHorizontalScrollBar();
}

// ---- CListBodyUI -----------------------------------------------------------

CListBodyUI::CListBodyUI(CListUI* pOwner) : m_pOwner(pOwner) {}

LPCTSTR CListBodyUI::GetClass() const {
  return _T("ListBodyUI");
}

LPVOID CListBodyUI::GetInterface(LPCTSTR pstrName) {
  if (EqualNoCase(pstrName, _T("ListBody")))
    return static_cast<CListBodyUI*>(this);
  return CVerticalLayoutUI::GetInterface(pstrName);
}

// Stacks the rows from top to bottom and tells the scroll bars how much room they need. Rows are
// as wide as the view or the header's columns, whichever is wider, so they reach across all
// columns when scrolled sideways. Floating children are placed separately and take no room.
void CListBodyUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CControlUI::SetPos(rc, bNeedInvalidate);
  RECT inner = GetInnerRect();
  int width = inner.right - inner.left;
  CListHeaderUI* header = m_pOwner ? m_pOwner->GetHeader() : nullptr;
  int cx_needed = width;
  if (header && header->GetCount() > 0)
    cx_needed = std::max(cx_needed, header->GetNeededWidth());
  const int fixed_row = m_pOwner ? Scale(m_pOwner->GetListInfo()->iFixedItemHeight) : 0;
  const int child_padding = GetChildPadding();
  int x = inner.left;
  int y = inner.top;
  if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible())
    y -= m_pVerticalScrollBar->GetScrollPos();
  if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible())
    x -= m_pHorizontalScrollBar->GetScrollPos();
  int needed = 0;
  int shown = 0;
  for (size_t i = 0; i < m_items.size(); ++i) {
    CControlUI* c = m_items[i];
    if (!c->IsVisible())
      continue;
    if (c->IsFloat()) {
      SetFloatPos(static_cast<int>(i));
      continue;
    }
    RECT pad = c->GetPadding();
    SIZE sz = c->EstimateSize(SIZE{cx_needed, inner.bottom - inner.top});
    // The height comes from the row, else from the list's item height, else it is a scaled 24; a
    // container row with no height set reports 0 and depends on this. The row's own limits are
    // applied last, with the minimum winning over a smaller maximum.
    int h = sz.cy > 0 ? sz.cy : fixed_row;
    if (h <= 0)
      h = Scale(24);
    h = std::clamp<int>(h, c->GetMinHeight(), std::max(c->GetMaxHeight(), c->GetMinHeight()));
    int w = c->GetFixedWidth() > 0 ? c->GetFixedWidth() : cx_needed - pad.left - pad.right;
    RECT r{x + pad.left, y + pad.top, x + pad.left + w, y + pad.top + h};
    c->SetPos(r, false);
    y += h + pad.top + pad.bottom + child_padding;
    // The total is kept apart from y, because y starts shifted by the scroll position and the
    // needed height must not depend on it.
    needed += h + pad.top + pad.bottom + child_padding;
    ++shown;
  }
  if (shown > 0)
    needed -= child_padding;
  ProcessScrollBar(inner, cx_needed, needed);
}

void CListBodyUI::SetScrollPos(SIZE szPos, bool bMsg) {
  int cx = 0;
  // The distance is worked out before the base class moves the bar, since the old position is lost
  // afterwards. Clamping gives the real movement: at 150 of a range of 200, a request for 300
  // yields 50, and the header moves left by 50 rather than 150.
  if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) {
    int old = m_pHorizontalScrollBar->GetScrollPos();
    int want = std::clamp<int>(szPos.cx, 0, m_pHorizontalScrollBar->GetScrollRange());
    cx = want - old;
  }
  CVerticalLayoutUI::SetScrollPos(szPos, bMsg);
  if (cx != 0 && m_pOwner) {
    CListHeaderUI* header = m_pOwner->GetHeader();
    if (header && header->IsVisible())
      header->Move(SIZE{-cx, 0}, false);
    m_pOwner->UpdateColumns();
    // Cells align to the moved header items again.
    for (CControlUI* c : m_items) {
      // The rectangle does not change, but SetPos makes container rows copy the header items' new
      // positions into their cells. That is why the header has to move first.
      if (c->IsVisible() && !c->IsFloat())
        c->SetPos(c->GetPos(), false);
    }
  }
}

void CListBodyUI::DoEvent(TEventUI& event) {
  // Keys and the wheel are the list's business, because it holds the selection. What CListUI does
  // not handle goes to its own base class, not back to the body.
  if (m_pOwner && (event.Type == UIEVENT_SCROLLWHEEL ||
                   (event.Type > UIEVENT__KEYBEGIN && event.Type < UIEVENT__KEYEND))) {
    m_pOwner->DoEvent(event);
    return;
  }
  CVerticalLayoutUI::DoEvent(event);
}

bool CListBodyUI::SortItems(PULVCompareFunc pfnCompare, UINT_PTR dwData) {
  if (!pfnCompare)
    return false;
  // The comparison function receives the two row pointers as integers, not indices or texts, and
  // returns a negative value when the first belongs before the second. It must be consistent, as
  // std::stable_sort requires. Rows that compare equal keep their order. Row numbers are not
  // corrected here; CListUI::SortItems does that.
  std::stable_sort(m_items.begin(), m_items.end(), [&](CControlUI* a, CControlUI* b) {
    return pfnCompare(reinterpret_cast<UINT_PTR>(a), reinterpret_cast<UINT_PTR>(b), dwData) < 0;
  });
  NeedUpdate();
  return true;
}

// Expects an order in which each row index occurs once, which CListUI::ArrangeItems checks before
// calling. Nothing is tested here: a repeated index would list one row twice and lose another.
void CListBodyUI::ArrangeItems(const std::vector<int>& order) {
  std::vector<CControlUI*> arranged;
  arranged.reserve(order.size());
  for (int i : order)
    arranged.push_back(m_items[static_cast<size_t>(i)]);
  m_items.swap(arranged);
  NeedUpdate();
}

// ---- CListHeaderUI ---------------------------------------------------------

CListHeaderUI::CListHeaderUI() = default;

LPCTSTR CListHeaderUI::GetClass() const {
  return _T("ListHeaderUI");
}

LPVOID CListHeaderUI::GetInterface(LPCTSTR pstrName) {
  if (EqualNoCase(pstrName, _T("ListHeader")))
    return static_cast<CListHeaderUI*>(this);
  return CHorizontalLayoutUI::GetInterface(pstrName);
}

SIZE CListHeaderUI::EstimateSize(SIZE szAvailable) {
  SIZE sz{GetFixedWidth(), GetFixedHeight()};
  // Without a height of its own the header is as tall as its tallest shown item, or a scaled 24 if
  // that gives nothing.
  if (sz.cy == 0) {
    for (CControlUI* c : m_items) {
      if (c->IsOwnVisible())
        sz.cy = std::max<int>(sz.cy, c->EstimateSize(szAvailable).cy);
    }
    if (sz.cy == 0)
      sz.cy = Scale(24);
  }
  return sz;
}

// Adds the fixed widths, paddings, gaps and inset of the shown columns; two columns of 100 and 80
// with a gap of 2 need 182. A column without a fixed width contributes just its padding. The list
// and its body use this as the least width of a row.
int CListHeaderUI::GetNeededWidth() const {
  int w = 0;
  int shown = 0;
  for (CControlUI* c : m_items) {
    if (!c->IsOwnVisible() || c->IsFloat())
      continue;
    RECT pad = c->GetPadding();
    w += c->GetFixedWidth() + pad.left + pad.right;
    ++shown;
  }
  if (shown > 1)
    w += (shown - 1) * GetChildPadding();
  RECT inset = GetInset();
  return w + inset.left + inset.right;
}

void CListHeaderUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CHorizontalLayoutUI::SetPos(rc, bNeedInvalidate);
  if (m_pParent) {
    // Column rectangles are taken from the items just placed, so the list is told after the base
    // class has done the layout. This also covers a header that is laid out without the list's own
    // SetPos.
    if (auto* list = static_cast<CListUI*>(m_pParent->GetInterface(_T("List"))))
      list->UpdateColumns();
  }
}

// ---- CListHeaderItemUI -----------------------------------------------------

CListHeaderItemUI::CListHeaderItemUI() {
  // The minimum keeps a column from being dragged shut, since the drag code ignores widths that do
  // not exceed it.
  SetMinWidth(16);
}

LPCTSTR CListHeaderItemUI::GetClass() const {
  return _T("ListHeaderItemUI");
}

LPVOID CListHeaderItemUI::GetInterface(LPCTSTR pstrName) {
  if (EqualNoCase(pstrName, _T("ListHeaderItem")))
    return static_cast<CListHeaderItemUI*>(this);
  return CContainerUI::GetInterface(pstrName);
}

UINT CListHeaderItemUI::GetControlFlags() const {
  return IsEnabled() && m_iSepWidth != 0 ? UIFLAG_SETCURSOR : 0;
}

void CListHeaderItemUI::SetEnabled(bool bEnable) {
  CContainerUI::SetEnabled(bEnable);
  // A disabled item ignores MOUSELEAVE, so a hot state left here would not be removed by the
  // pointer leaving.
  if (!IsEnabled())
    m_uButtonState = 0;
}

void CListHeaderItemUI::SetDragable(bool bDragable) {
  m_bDragable = bDragable;
  // Switching dragging off also ends a drag in progress, or mouse moves would go on resizing the
  // column.
  if (!m_bDragable)
    m_uButtonState &= ~UISTATE_CAPTURED;
}

void CListHeaderItemUI::SetSepWidth(int iWidth) {
  m_iSepWidth = iWidth;
}

RECT CListHeaderItemUI::GetTextPadding() const {
  return ScaleRect(m_rcTextPadding);
}

// The sign of the separator width chooses the side. For an item at 100..200, unscaled, a width of
// 4 gives 196..200 and a width of -4 gives 100..104. Subtracting the negative value in the second
// case adds to the left edge.
RECT CListHeaderItemUI::GetThumbRect() const {
  int sep = Scale(m_iSepWidth);
  if (sep >= 0)
    return RECT{m_rcItem.right - sep, m_rcItem.top, m_rcItem.right, m_rcItem.bottom};
  return RECT{m_rcItem.left, m_rcItem.top, m_rcItem.left - sep, m_rcItem.bottom};
}

void CListHeaderItemUI::DoEvent(TEventUI& event) {
  if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
    if (m_pParent)
      m_pParent->DoEvent(event);
    else
      CContainerUI::DoEvent(event);
    return;
  }
  switch (event.Type) {
    case UIEVENT_SETFOCUS:
    case UIEVENT_KILLFOCUS:
      Invalidate();
      return;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK: {
      if (!IsEnabled())
        return;
      RECT thumb = GetThumbRect();
      // A press on the separator starts a resize and sends no click; anywhere else it counts as
      // pushed and HEADERCLICK goes out at once, on the press and not on the release. The two
      // states are what the release uses to tell the cases apart.
      if (m_bDragable && m_iSepWidth != 0 && ::PtInRect(&thumb, event.ptMouse)) {
        m_uButtonState |= UISTATE_CAPTURED;
        m_ptLastMouse = event.ptMouse;
      } else {
        m_uButtonState |= UISTATE_PUSHED;
        if (m_pManager)
          m_pManager->SendNotify(this, DUI_MSGTYPE_HEADERCLICK);
      }
      Invalidate();
      return;
    }
    case UIEVENT_BUTTONUP:
      if (m_uButtonState & UISTATE_CAPTURED) {
        m_uButtonState &= ~UISTATE_CAPTURED;
        if (m_pParent)
          m_pParent->NeedParentUpdate();
      } else if (m_uButtonState & UISTATE_PUSHED) {
        m_uButtonState &= ~UISTATE_PUSHED;
        Invalidate();
      }
      return;
    case UIEVENT_MOUSEMOVE:
      if (m_uButtonState & UISTATE_CAPTURED) {
        // The edge that moves is the one carrying the separator. For an item at 0..100 with the
        // last point at 98, a move to 108 subtracts -10 from the right edge and gives a width of
        // 110. With a left separator, moving left by 10 widens the item by 10.
        RECT rc = m_rcItem;
        if (m_iSepWidth >= 0)
          rc.right -= m_ptLastMouse.x - event.ptMouse.x;
        else
          rc.left -= m_ptLastMouse.x - event.ptMouse.x;
        int width = rc.right - rc.left;
        // A width at or below the minimum is ignored and m_ptLastMouse is kept, so the next move
        // is still measured from the last accepted point and the edge does not drift away from the
        // pointer.
        if (width > GetMinWidth()) {
          // The mouse works in scaled pixels while m_cxyFixed holds the unscaled width, so the
          // value is converted back; otherwise scaling would be applied twice.
          int unscaled = m_pManager ? m_pManager->GetDPIObj()->ScaleBack(width) : width;
          m_cxyFixed.cx = unscaled;
          m_ptLastMouse = event.ptMouse;
          if (m_pParent)
            m_pParent->NeedParentUpdate();
        }
      }
      return;
    case UIEVENT_MOUSEENTER:
      if (IsEnabled()) {
        m_uButtonState |= UISTATE_HOT;
        Invalidate();
      }
      return;
    case UIEVENT_MOUSELEAVE:
      if (IsEnabled()) {
        m_uButtonState &= ~UISTATE_HOT;
        Invalidate();
      }
      return;
    default:
      break;
  }
  CContainerUI::DoEvent(event);
}

SIZE CListHeaderItemUI::EstimateSize(SIZE szAvailable) {
  SIZE sz{GetFixedWidth(), GetFixedHeight()};
  // Leaves room for one line of the item's font plus a scaled 8, with 12 standing in for the text
  // height if the font is not found: a height of 16 gives 24 without scaling.
  if (sz.cy == 0 && m_pManager) {
    const TFontInfo* f = m_pManager->GetFontInfo(m_iFont);
    sz.cy = (f ? f->tm.tmHeight : 12) + Scale(8);
  }
  return sz;
}

void CListHeaderItemUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  auto is = [pstrName](LPCTSTR n) { return EqualNoCase(pstrName, n); };
  if (is(_T("dragable")))
    SetDragable(ParseBool(pstrValue));
  else if (is(_T("sepwidth")))
    SetSepWidth(ToInt(pstrValue));
  else if (is(_T("sepcolor")))
    m_dwSepColor = ParseColor(pstrValue);
  else if (is(_T("align")))
    m_uTextStyle = AlignStyle(m_uTextStyle, pstrValue);
  else if (is(_T("valign")))
    m_uTextStyle = VAlignStyle(m_uTextStyle, pstrValue);
  else if (is(_T("endellipsis"))) {
    if (ParseBool(pstrValue))
      m_uTextStyle |= DT_END_ELLIPSIS;
    else
      m_uTextStyle &= ~DT_END_ELLIPSIS;
  } else if (is(_T("font")))
    SetFont(ToInt(pstrValue));
  else if (is(_T("textcolor")))
    SetTextColor(ParseColor(pstrValue));
  else if (is(_T("textpadding")))
    SetTextPadding(ParseRect(pstrValue));
  else if (is(_T("showhtml")))
    SetShowHtml(ParseBool(pstrValue));
  else if (is(_T("normalimage")))
    m_sNormalImage = pstrValue;
  else if (is(_T("hotimage")))
    m_sHotImage = pstrValue;
  else if (is(_T("pushedimage")))
    m_sPushedImage = pstrValue;
  else if (is(_T("focusedimage")))
    m_sFocusedImage = pstrValue;
  else if (is(_T("sepimage")))
    m_sSepImage = pstrValue;
  else
    CContainerUI::SetAttribute(pstrName, pstrValue);
}

void CListHeaderItemUI::PaintStatusImage(HDC hDC) {
  // The focus bit is brought up to date at each paint, because focus events just invalidate the
  // item. Pushed then comes before hot and hot before focused, and a state without an image falls
  // through to the next.
  if (IsFocused())
    m_uButtonState |= UISTATE_FOCUSED;
  else
    m_uButtonState &= ~UISTATE_FOCUSED;
  const CDuiString* image = &m_sNormalImage;
  if ((m_uButtonState & UISTATE_PUSHED) && !m_sPushedImage.IsEmpty())
    image = &m_sPushedImage;
  else if ((m_uButtonState & UISTATE_HOT) && !m_sHotImage.IsEmpty())
    image = &m_sHotImage;
  else if ((m_uButtonState & UISTATE_FOCUSED) && !m_sFocusedImage.IsEmpty())
    image = &m_sFocusedImage;
  if (!image->IsEmpty())
    DrawImage(hDC, *image);
  RECT thumb = GetThumbRect();
  if (!m_sSepImage.IsEmpty()) {
    CRenderEngine::DrawImageString(hDC, m_pManager, thumb, m_rcPaint, m_sSepImage);
  } else if (m_dwSepColor != 0) {
    // Without an image the separator is a line one pixel wide on the item's outer edge, right or
    // left by the sign of the width, even though the area that can be dragged is wider.
    RECT line{thumb.right - 1, thumb.top, thumb.right, thumb.bottom};
    if (m_iSepWidth < 0)
      line = RECT{thumb.left, thumb.top, thumb.left + 1, thumb.bottom};
    CRenderEngine::DrawColor(hDC, line, m_dwSepColor);
  }
}

void CListHeaderItemUI::PaintText(HDC hDC) {
  if (!m_pManager)
    return;
  CDuiString text = GetText();
  if (text.IsEmpty())
    return;
  DWORD color = m_dwTextColor ? m_dwTextColor : m_pManager->GetDefaultFontColor();
  RECT pad = GetTextPadding();
  RECT rc{m_rcItem.left + pad.left, m_rcItem.top + pad.top, m_rcItem.right - pad.right,
          m_rcItem.bottom - pad.bottom};
  if (m_bShowHtml) {
    int links = 0;
    CRenderEngine::DrawHtmlText(hDC, m_pManager, rc, text, color, nullptr, nullptr, links, m_iFont,
                                m_uTextStyle);
  } else {
    CRenderEngine::DrawText(hDC, m_pManager, rc, text, color, m_iFont, m_uTextStyle);
  }
}

// ---- CListItemBaseUI --------------------------------------------------------

template <class Base>
UINT CListItemBaseUI<Base>::GetControlFlags() const {
  // Asks for the Return key to be delivered to the row, where the event code turns it into an
  // activation.
  return UIFLAG_WANTRETURN;
}

template <class Base>
void CListItemBaseUI<Base>::SetEnabled(bool bEnable) {
  Base::SetEnabled(bEnable);
  if (!this->IsEnabled())
    m_uButtonState = 0;
}

template <class Base>
void CListItemBaseUI<Base>::SetOwner(CControlUI* pOwner) {
  // The owner is found through its interface, so a list or another control that offers IListOwner
  // will do. If it does not, m_pOwner is null, and the row functions test for that before using
  // it.
  m_pOwner = pOwner ? static_cast<IListOwnerUI*>(pOwner->GetInterface(_T("IListOwner"))) : nullptr;
}

template <class Base>
void CListItemBaseUI<Base>::SetVisible(bool bVisible) {
  Base::SetVisible(bVisible);
  // A row that becomes hidden leaves the selection. The flag is cleared first, so that the
  // Select(false) made by UnSelectItem finds nothing left to change.
  if (!this->IsVisible() && m_bSelected && m_pOwner) {
    m_bSelected = false;
    m_pOwner->UnSelectItem(m_iIndex);
  }
}

template <class Base>
bool CListItemBaseUI<Base>::Select(bool bSelect, bool bTriggerEvent) {
  if (!this->IsEnabled())
    return false;
  // This test ends the mutual calls between row and list. When the row is selected first, it sets
  // its flag and calls SelectItem, which records the index and calls Select(true) again; that
  // second call returns here. The flag must therefore be set before the owner is called.
  if (bSelect == m_bSelected)
    return true;
  m_bSelected = bSelect;
  if (bSelect && m_pOwner)
    m_pOwner->SelectItem(m_iIndex, false, bTriggerEvent);
  this->Invalidate();
  return true;
}

template <class Base>
bool CListItemBaseUI<Base>::SelectMulti(bool bSelect) {
  if (!this->IsEnabled())
    return false;
  // Sets the flag without telling the owner, so whoever calls this has to record the index, as
  // SelectMultiItem and SelectAllItems do.
  m_bSelected = bSelect;
  this->Invalidate();
  return true;
}

template <class Base>
bool CListItemBaseUI<Base>::Activate() {
  // The base class may refuse the activation, and then no notification is sent.
  if (!CControlUI::Activate())
    return false;
  if (this->m_pManager)
    this->m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMACTIVATE);
  return true;
}

template <class Base>
void CListItemBaseUI<Base>::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  if (EqualNoCase(pstrName, _T("selected")))
    Select(ParseBool(pstrValue));
  else
    Base::SetAttribute(pstrName, pstrValue);
}

template <class Base>
void CListItemBaseUI<Base>::DrawItemBk(HDC hDC, const RECT& rcItem) {
  DrawListItemBk(hDC, this, m_pOwner, m_iIndex, m_bSelected, m_uButtonState, rcItem,
                 this->m_rcPaint);
}

// The template's members are defined in a source file, so just the bases instantiated here can be
// linked from elsewhere. A row kind with a new base needs a line of its own.
template class CListItemBaseUI<CControlUI>;
template class CListItemBaseUI<CHorizontalLayoutUI>;

// ---- CListElementUI --------------------------------------------------------

CListElementUI::CListElementUI() = default;

LPCTSTR CListElementUI::GetClass() const {
  return _T("ListElementUI");
}

LPVOID CListElementUI::GetInterface(LPCTSTR pstrName) {
  // Comparing addresses settles the frequent request from ListItemOf without reading the text.
  // Callers that pass their own string reach the same answer by the comparison of names below.
  if (pstrName == kListItemName)
    return static_cast<IListItemUI*>(this);
  if (EqualNoCase(pstrName, _T("ListItem")))
    return static_cast<CListElementUI*>(this);
  if (EqualNoCase(pstrName, _T("IListItem")))
    return static_cast<IListItemUI*>(this);
  return CControlUI::GetInterface(pstrName);
}

void CListElementUI::DoEvent(TEventUI& event) {
  // A row that ignores the mouse passes the event to its owner rather than to its parent, so the
  // wheel still scrolls the list.
  if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
    if (m_pOwner)
      m_pOwner->DoEvent(event);
    else
      CControlUI::DoEvent(event);
    return;
  }
  if (event.Type == UIEVENT_DBLCLICK) {
    if (IsEnabled())
      Activate();
    return;
  }
  if (event.Type == UIEVENT_KEYDOWN && IsEnabled() && event.chKey == VK_RETURN) {
    Activate();
    return;
  }
  // Keys and the wheel go to the owner, which holds the selection and the scroll position. Return
  // on an enabled row has been handled above and does not get here.
  if (m_pOwner && (event.Type == UIEVENT_SCROLLWHEEL ||
                   (event.Type > UIEVENT__KEYBEGIN && event.Type < UIEVENT__KEYEND))) {
    m_pOwner->DoEvent(event);
    return;
  }
  CControlUI::DoEvent(event);
}

// ---- CListLabelElementUI ---------------------------------------------------

CListLabelElementUI::CListLabelElementUI() = default;

LPCTSTR CListLabelElementUI::GetClass() const {
  return _T("ListLabelElementUI");
}

LPVOID CListLabelElementUI::GetInterface(LPCTSTR pstrName) {
  if (EqualNoCase(pstrName, _T("ListLabelElement")))
    return static_cast<CListLabelElementUI*>(this);
  return CListElementUI::GetInterface(pstrName);
}

void CListLabelElementUI::DoEvent(TEventUI& event) {
  if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
    CListElementUI::DoEvent(event);
    return;
  }
  // Mouse moves end here and reach neither the list nor the base class; the hot state depends on
  // enter and leave alone.
  if (event.Type == UIEVENT_MOUSEMOVE)
    return;
  if (RowEvent(this, m_pOwner, m_iIndex, m_bSelected, &m_uButtonState, m_pManager, event))
    return;
  CListElementUI::DoEvent(event);
}

SIZE CListLabelElementUI::EstimateSize(SIZE szAvailable) {
  SIZE sz{GetFixedWidth(), GetFixedHeight()};
  // Height is taken from the row itself, then from the list's item height, then from the font: a
  // text height of 16 plus 8 gives 24 without scaling or vertical padding. Without an owner it
  // stays 0, and the container decides.
  if (sz.cy == 0 && m_pOwner) {
    TListInfoUI* info = m_pOwner->GetListInfo();
    sz.cy = Scale(info->iFixedItemHeight);
    if (sz.cy == 0 && m_pManager) {
      const TFontInfo* f = m_pManager->GetFontInfo(info->nFont);
      RECT pad = ScaleRect(info->rcTextPadding);
      sz.cy = (f ? f->tm.tmHeight : 12) + Scale(8) + pad.top + pad.bottom;
    }
  }
  return sz;
}

bool CListLabelElementUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
  // Background, text and border are drawn in this order, so the border is not covered by a
  // selected or hot fill.
  DrawItemBk(hDC, m_rcItem);
  DrawItemText(hDC, m_rcItem);
  PaintBorder(hDC);
  return true;
}

void CListLabelElementUI::DrawItemText(HDC hDC, const RECT& rcItem) {
  if (!m_pOwner || !m_pManager)
    return;
  CDuiString text = GetText();
  if (text.IsEmpty())
    return;
  // Font, colours, padding and style are shared by the rows and come from the list, which is why a
  // row without an owner draws no text.
  TListInfoUI* info = m_pOwner->GetListInfo();
  DWORD color = ItemTextColor(this, info, m_bSelected, m_uButtonState, m_pManager);
  RECT pad = ScaleRect(info->rcTextPadding);
  RECT rc{rcItem.left + pad.left, rcItem.top + pad.top, rcItem.right - pad.right,
          rcItem.bottom - pad.bottom};
  if (info->bShowHtml) {
    int links = 0;
    CRenderEngine::DrawHtmlText(hDC, m_pManager, rc, text, color, nullptr, nullptr, links,
                                info->nFont, info->uTextStyle);
  } else {
    CRenderEngine::DrawText(hDC, m_pManager, rc, text, color, info->nFont, info->uTextStyle);
  }
}

// ---- CListTextElementUI ----------------------------------------------------

CListTextElementUI::CListTextElementUI() = default;

LPCTSTR CListTextElementUI::GetClass() const {
  return _T("ListTextElementUI");
}

LPVOID CListTextElementUI::GetInterface(LPCTSTR pstrName) {
  if (EqualNoCase(pstrName, _T("ListTextElement")))
    return static_cast<CListTextElementUI*>(this);
  return CListLabelElementUI::GetInterface(pstrName);
}

void CListTextElementUI::SetOwner(CControlUI* pOwner) {
  CListLabelElementUI::SetOwner(pOwner);
  // The owner is kept a second time as IListUI, because the text callback is reached through that
  // interface. An owner without it gives null, and the row uses its stored texts.
  m_pOwnerList = pOwner ? static_cast<IListUI*>(pOwner->GetInterface(_T("IList"))) : nullptr;
}

CDuiString CListTextElementUI::GetText(int iIndex) const {
  // A callback replaces the stored texts altogether: if it returns null the cell is empty, and
  // m_aTexts is not consulted. An index outside the stored texts also gives an empty string, so
  // columns without a text need no check by the caller.
  if (m_pOwnerList && m_pOwnerList->GetTextCallback()) {
    LPCTSTR t = m_pOwnerList->GetTextCallback()->GetItemText(const_cast<CListTextElementUI*>(this),
                                                             m_iIndex, iIndex);
    return t ? CDuiString(t) : CDuiString();
  }
  if (iIndex < 0 || iIndex >= static_cast<int>(m_aTexts.size()))
    return CDuiString();
  return m_aTexts[iIndex];
}

void CListTextElementUI::SetText(int iIndex, LPCTSTR pstrText) {
  if (iIndex < 0 || iIndex >= UILIST_MAX_COLUMNS)
    return;
  // The vector grows as needed: setting column 3 on an empty row creates four texts, the first
  // three of them empty.
  if (static_cast<int>(m_aTexts.size()) <= iIndex)
    m_aTexts.resize(iIndex + 1);
  m_aTexts[iIndex] = pstrText;
  Invalidate();
}

// Splits a text at "|" into column texts, replacing the old ones. A backslash before "|" or
// another backslash makes that character plain text; before anything else it stays as written. So
// a\|b|c gives "a|b" and "c", and "a|" gives "a" and an empty text. Columns beyond
// UILIST_MAX_COLUMNS are dropped.
void CListTextElementUI::SetColumnTexts(LPCTSTR pstrTexts) {
  m_aTexts.clear();
  CDuiString text;
  // An empty value leaves no texts.
  bool full = pstrTexts == nullptr || *pstrTexts == _T('\0');
  for (LPCTSTR p = pstrTexts; !full; ++p) {
    if (*p == _T('\\') && (p[1] == _T('|') || p[1] == _T('\\'))) {
      ++p;
      text += *p;
      continue;
    }
    if (*p != _T('|') && *p != _T('\0')) {
      text += *p;
      continue;
    }
    // The terminator closes the last text just as "|" closes the others, and it ends the loop
    // before p can move past it.
    m_aTexts.push_back(text);
    text.Empty();
    full = *p == _T('\0') || static_cast<int>(m_aTexts.size()) == UILIST_MAX_COLUMNS;
  }
  Invalidate();
}

void CListTextElementUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  if (EqualNoCase(pstrName, _T("columntexts")))
    SetColumnTexts(pstrValue);
  else
    CListLabelElementUI::SetAttribute(pstrName, pstrValue);
}

void CListTextElementUI::DrawItemText(HDC hDC, const RECT& rcItem) {
  if (!m_pOwner || !m_pManager)
    return;
  TListInfoUI* info = m_pOwner->GetListInfo();
  // A list without columns treats the row like a plain label and draws its single text over the
  // full width.
  if (info->nColumns == 0) {
    CListLabelElementUI::DrawItemText(hDC, rcItem);
    return;
  }
  DWORD color = ItemTextColor(this, info, m_bSelected, m_uButtonState, m_pManager);
  RECT pad = ScaleRect(info->rcTextPadding);
  for (int i = 0; i < info->nColumns; ++i) {
    CDuiString text = GetText(i);
    if (text.IsEmpty())
      continue;
    // Left and right come from the column, top and bottom from the row, since the column
    // rectangles describe the header and not this row.
    RECT rc{info->rcColumn[i].left + pad.left, rcItem.top + pad.top,
            info->rcColumn[i].right - pad.right, rcItem.bottom - pad.bottom};
    if (info->bShowHtml) {
      int links = 0;
      CRenderEngine::DrawHtmlText(hDC, m_pManager, rc, text, color, nullptr, nullptr, links,
                                  info->nFont, info->uTextStyle);
    } else {
      CRenderEngine::DrawText(hDC, m_pManager, rc, text, color, info->nFont, info->uTextStyle);
    }
  }
}

// ---- CListContainerElementUI -----------------------------------------------

CListContainerElementUI::CListContainerElementUI() = default;

LPCTSTR CListContainerElementUI::GetClass() const {
  return _T("ListContainerElementUI");
}

LPVOID CListContainerElementUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName == kListItemName)
    return static_cast<IListItemUI*>(this);
  if (EqualNoCase(pstrName, _T("ListItem")))
    return static_cast<CListContainerElementUI*>(this);
  if (EqualNoCase(pstrName, _T("IListItem")))
    return static_cast<IListItemUI*>(this);
  if (EqualNoCase(pstrName, _T("ListContainerElement")))
    return static_cast<CListContainerElementUI*>(this);
  return CHorizontalLayoutUI::GetInterface(pstrName);
}

bool CListContainerElementUI::Expand(bool bExpand) {
  m_bExpanded = bExpand;
  return true;
}

void CListContainerElementUI::DoEvent(TEventUI& event) {
  if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
    if (m_pOwner)
      m_pOwner->DoEvent(event);
    else
      CHorizontalLayoutUI::DoEvent(event);
    return;
  }
  // Focus changes are recorded in m_bFocused and mouse moves are dropped; neither reaches the
  // layout base class.
  if (event.Type == UIEVENT_MOUSEMOVE || event.Type == UIEVENT_SETFOCUS ||
      event.Type == UIEVENT_KILLFOCUS) {
    if (event.Type != UIEVENT_MOUSEMOVE)
      m_bFocused = event.Type == UIEVENT_SETFOCUS;
    return;
  }
  if (event.Type == UIEVENT_TIMER || event.Type == UIEVENT_CONTEXTMENU) {
    CHorizontalLayoutUI::DoEvent(event);
    return;
  }
  if (RowEvent(this, m_pOwner, m_iIndex, m_bSelected, &m_uButtonState, m_pManager, event))
    return;
  CHorizontalLayoutUI::DoEvent(event);
}

SIZE CListContainerElementUI::EstimateSize(SIZE szAvailable) {
  SIZE sz{GetFixedWidth(), GetFixedHeight()};
  if (sz.cy == 0 && m_pOwner)
    sz.cy = Scale(m_pOwner->GetListInfo()->iFixedItemHeight);
  // The height stays 0 when neither the row nor the list sets one, and CListBodyUI::SetPos then
  // applies its default.
  return sz;
}

void CListContainerElementUI::SetPos(RECT rc, bool bNeedInvalidate) {
  // The layout runs first and gives the cells their heights and provisional widths; the loop below
  // then replaces left and right with those of the matching column. Cells beyond the last header
  // item keep what the layout gave them.
  CHorizontalLayoutUI::SetPos(rc, bNeedInvalidate);
  if (!m_pOwner)
    return;
  // The list is two levels up, above the body. Cells follow the header just when that list is also
  // the row's owner; in any other setting the row keeps its ordinary horizontal layout.
  auto* list = static_cast<IListUI*>(m_pParent && m_pParent->GetParent()
                                         ? m_pParent->GetParent()->GetInterface(_T("IList"))
                                         : nullptr);
  if (!list || static_cast<IListOwnerUI*>(list) != m_pOwner)
    return;
  CListHeaderUI* header = list->GetHeader();
  if (!header || !header->IsVisible())
    return;
  int n = std::min(header->GetCount(), GetCount());
  for (int i = 0; i < n; ++i) {
    CControlUI* head = header->GetItemAt(i);
    CControlUI* cell = GetItemAt(i);
    if (!head || !cell)
      break;
    RECT hr = head->GetPos();
    // A header item with both edges at 0 has not been given a place yet, and copying it would
    // collapse the cell to no width.
    if (hr.left == 0 && hr.right == 0)
      continue;
    RECT cr = cell->GetPos();
    cr.left = hr.left;
    cr.right = hr.right;
    cell->SetPos(cr, false);
  }
}

bool CListContainerElementUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
  // The background goes beneath the child controls and the row's own text on top of them, so the
  // order of these calls must stay.
  DrawItemBk(hDC, m_rcItem);
  CHorizontalLayoutUI::DoPaint(hDC, rcPaint, pStopControl);
  DrawItemText(hDC, m_rcItem);
  return true;
}

// Draws nothing: the cells of this row are child controls and are painted by the layout's DoPaint.
void CListContainerElementUI::DrawItemText(HDC hDC, const RECT& rcItem) {}

}  // namespace DuiLib
