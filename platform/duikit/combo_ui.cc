/*
 * Runs a drop-down list whose rows belong to the combo but are lent to a pop-up window while it is
 * open. Activate creates the pop-up, whose WM_CREATE handling puts the rows in a layout under its
 * own paint manager; Release takes them out again and gives them back to the combo's manager. Both
 * sides share m_pWindow, m_iCurSel and the rows, so adding and removing single rows is refused
 * while the pop-up is open, and RemoveAll closes it first. Selection from keys, wheel and
 * attributes goes through SelectItem, which keeps one row selected at most.
 */
#include "platform/duikit/combo_ui.h"

#include <algorithm>
#include <cwchar>

#include "platform/duikit/paint_manager_ui.h"
#include "platform/duikit/render_engine.h"
#include "platform/duikit/scroll_bar_ui.h"
#include "platform/duikit/window_wnd.h"

namespace DuiLib {

// The drop-down pop-up of a combo box. It borrows the combo's rows while
// it is open and hands them back (Release) before its window ends.
class CComboWnd : public CWindowWnd, public INotifyUI, public IMessageFilterUI {
 public:
  explicit CComboWnd(CComboUI* pOwner) : m_pOwner(pOwner) {}
  bool Init();
  // Gives the rows back to the combo and forgets it; idempotent.
  void Release();
  // Releases and destroys the window now.
  void CloseNow();
  CPaintManagerUI* GetManager() { return &m_pm; }
  void Notify(TNotifyUI& msg) override;
  // Takes the pop-up's keys before the windows that opened it see them.
  LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

 protected:
  LPCTSTR GetWindowClassName() const override { return _T("ComboWnd"); }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  void OnFinalMessage(HWND hWnd) override { delete this; }

 private:
  CComboUI* m_pOwner;  // Not owned; null once released.
  CPaintManagerUI m_pm;
  CVerticalLayoutUI* m_pLayout = nullptr;  // Owned by m_pm once attached.
};

// Measures the rows, then creates and shows the window under the box. WM_CREATE is handled inside
// Create, so m_pOwner must already be set and the rows are already lent when Create returns. On
// false the caller has to clean up.
bool CComboWnd::Init() {
  CPaintManagerUI* owner_pm = m_pOwner->GetManager();
  HWND owner = owner_pm ? owner_pm->GetPaintWindow() : nullptr;
  if (!owner)
    return false;
  RECT rc = m_pOwner->GetPos();
  SIZE box = m_pOwner->GetDropBoxSize();
  // A drop box width of 0 means as wide as the combo itself.
  int width = box.cx > 0 ? m_pOwner->Scale(box.cx) : rc.right - rc.left;
  int limit = m_pOwner->Scale(box.cy > 0 ? box.cy : 150);
  // As tall as the rows, up to the drop box height.
  int rows = 0;
  for (int i = 0; i < m_pOwner->GetCount(); ++i) {
    CControlUI* c = m_pOwner->GetItemAt(i);
    if (!c->IsVisible())
      continue;
    SIZE sz = c->EstimateSize(SIZE{width, limit});
    // A row that gives no height of its own counts as 24 scaled units.
    rows += sz.cy > 0 ? sz.cy : m_pOwner->Scale(24);
  }
  // The 2 makes room for the one-pixel inset at top and bottom. At 100% scale, three rows of 24
  // give 74, while ten rows would need 242 and are held to a limit of 150, leaving the rest to the
  // scroll bar.
  int height = std::clamp(rows + 2, m_pOwner->Scale(10), limit);
  POINT pt{rc.left, rc.bottom};
  ::ClientToScreen(owner, &pt);
  if (!Create(owner, _T(""), WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, pt.x, pt.y, width, height))
    return false;
  ::ShowWindow(m_hWnd, SW_SHOW);
  ::SetFocus(m_hWnd);
  return true;
}

void CComboWnd::Release() {
  if (!m_pOwner)
    return;
  CComboUI* owner = m_pOwner;
  // Cleared before the work starts, so a second call, for example from WM_DESTROY after WM_CLOSE,
  // returns at once.
  m_pOwner = nullptr;
  if (m_pLayout) {
    // The rows must leave the layout before this window's manager goes, or they would still hang
    // in a tree that is being torn down.
    m_pLayout->RemoveAll();  // Auto-destroy is off: the rows survive.
    for (int i = 0; i < owner->GetCount(); ++i)
      m_pm.ReapObjects(owner->GetItemAt(i));
  }
  // The rows return to the combo's manager, without initialising again.
  for (int i = 0; i < owner->GetCount(); ++i) {
    CControlUI* c = owner->GetItemAt(i);
    c->SetManager(owner->GetManager(), owner, false);
    if (IListItemUI* item = static_cast<IListItemUI*>(c->GetInterface(_T("IListItem"))))
      item->SetOwner(owner);
  }
  owner->m_pWindow = nullptr;
  // The mouse release that ends the opening press may reach the pop-up instead of the combo, so
  // the pressed bits are cleared here.
  owner->m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
  owner->Invalidate();
}

// Gives the rows back first, then ends the window. The object deletes itself in OnFinalMessage, so
// a caller must not use its pointer afterwards.
void CComboWnd::CloseNow() {
  Release();
  if (::IsWindow(m_hWnd))
    ::DestroyWindow(m_hWnd);
}

void CComboWnd::Notify(TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_ITEMCLICK)
    Close();
}

// Acts on key presses while the rows are still lent. Up and Down change the selection at once, so
// Return has nothing left to confirm and closes just as Escape does; neither brings back the
// earlier selection.
LRESULT CComboWnd::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
  if (uMsg != WM_KEYDOWN || !m_pOwner)
    return 0;
  if (wParam == VK_ESCAPE || wParam == VK_RETURN) {
    bHandled = true;
    Close();
  } else if (wParam == VK_UP || wParam == VK_DOWN) {
    bHandled = true;
    bool down = wParam == VK_DOWN;
    m_pOwner->SelectItem(m_pOwner->FindSelectable(m_pOwner->GetCurSel() + (down ? 1 : -1), down),
                         true);
  }
  return 0;
}

LRESULT CComboWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_CREATE: {
      m_pm.Init(m_hWnd);
      m_pLayout = new CVerticalLayoutUI;
      // The layout must not own the rows: with auto-destroy on, removing them would delete
      // controls that the combo still holds.
      m_pLayout->SetAutoDestroy(false);
      m_pLayout->EnableScrollBar(true, false);
      m_pLayout->SetBkColor(0xFFFFFFFF);
      m_pLayout->SetBorderColor(0xFF8A8A8A);
      m_pLayout->SetBorderSize(1);
      m_pLayout->SetInset(RECT{1, 1, 1, 1});
      // Applied after the defaults above, so the combo's own attributes can override colours,
      // border and inset.
      if (!m_pOwner->GetDropBoxAttributeList().IsEmpty())
        m_pLayout->ApplyAttributeList(m_pOwner->GetDropBoxAttributeList());
      // Set before the rows are added and attached, so that they are laid out at the combo's
      // scale.
      m_pm.GetDPIObj()->SetScalePercent(m_pOwner->GetManager()->GetScale());
      for (int i = 0; i < m_pOwner->GetCount(); ++i)
        m_pLayout->Add(m_pOwner->GetItemAt(i));
      m_pm.AttachDialog(m_pLayout);
      m_pm.AddNotifier(this);
      m_pm.AddPreMessageFilter(this);
      return 0;
    }
    case WM_KILLFOCUS:
      // wParam is the window that receives the focus; the pop-up stays open if that is itself.
      if (reinterpret_cast<HWND>(wParam) != m_hWnd)
        Close();
      break;
    case WM_CLOSE:
    case WM_DESTROY:
      // The rows go back before the message is passed on, while the manager and the layout still
      // exist.
      Release();
      break;
    default:
      break;
  }
  LRESULT lRes = 0;
  if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes))
    return lRes;
  return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

// ---- CComboUI --------------------------------------------------------------

CComboUI::CComboUI() {
  m_ListInfo.rcTextPadding = RECT{4, 0, 4, 0};
}

CComboUI::~CComboUI() {
  // Must come before the base destructor deletes the rows, because an open pop-up still has them
  // in its layout.
  CloseDropDown();
}

LPCTSTR CComboUI::GetClass() const {
  return _T("ComboUI");
}

LPVOID CComboUI::GetInterface(LPCTSTR pstrName) {
  if (EqualNoCase(pstrName, _T("Combo")))
    return static_cast<CComboUI*>(this);
  // The cast matters: with several base classes the IListOwnerUI part has its own address, and the
  // caller casts the untyped pointer straight back to that type.
  if (EqualNoCase(pstrName, _T("IListOwner")))
    return static_cast<IListOwnerUI*>(this);
  return CContainerUI::GetInterface(pstrName);
}

UINT CComboUI::GetControlFlags() const {
  return IsEnabled() && IsKeyboardEnabled() ? UIFLAG_TABSTOP : 0;
}

void CComboUI::SetEnabled(bool bEnable) {
  CContainerUI::SetEnabled(bEnable);
  if (!IsEnabled()) {
    // Disabling also drops the hot bit and closes an open drop-down, so the rows come home.
    m_uButtonState = 0;
    CloseDropDown();
  }
}

CDuiString CComboUI::GetText() const {
  // With no selection the index is -1, for which GetItemAt gives null, and the text is empty.
  CControlUI* c = GetItemAt(m_iCurSel);
  return c ? c->GetText() : CDuiString();
}

// Finds a row that can be chosen, starting at iIndex itself after clamping it into range. It
// searches in the wanted direction first and then the other way, so a step past the end lands on
// the last usable row. With rows 0 to 3 and row 2 disabled, Down from 1 starts at 2 and gives 3.
// If row 3 is disabled instead, Down from 2 finds nothing ahead and comes back to 2. Returns -1
// when no row qualifies.
int CComboUI::FindSelectable(int iIndex, bool bForward) const {
  int count = GetCount();
  if (count == 0)
    return -1;
  iIndex = std::clamp(iIndex, 0, count - 1);
  auto ok = [this](int i) {
    CControlUI* c = GetItemAt(i);
    // Uses IsOwnVisible, the row's own setting, since the question is whether the row itself was
    // hidden.
    return c && c->GetInterface(_T("IListItem")) && c->IsOwnVisible() && c->IsEnabled();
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

// Moves the selection in a fixed order: the old row is unselected, m_iCurSel is cleared, the new
// row is checked and then selected. An index that is out of range, disabled or not a list item
// leaves nothing selected and returns false.
bool CComboUI::SelectItem(int iIndex, bool bTakeFocus, bool bTriggerEvent) {
  // Choosing the current row again does nothing and sends nothing; asking for -1 with no selection
  // returns false.
  if (iIndex == m_iCurSel)
    return iIndex >= 0;
  int old = m_iCurSel;
  if (CControlUI* c = GetItemAt(old)) {
    if (IListItemUI* item = static_cast<IListItemUI*>(c->GetInterface(_T("IListItem"))))
      item->Select(false, false);
  }
  m_iCurSel = -1;
  CControlUI* c = GetItemAt(iIndex);
  IListItemUI* item = c ? static_cast<IListItemUI*>(c->GetInterface(_T("IListItem"))) : nullptr;
  if (!item || !c->IsEnabled()) {
    Invalidate();
    // Losing a selection is reported with -1 as the new index, but not if there was none before.
    if (bTriggerEvent && m_pManager && old >= 0)
      m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, static_cast<WPARAM>(-1), old);
    return false;
  }
  m_iCurSel = iIndex;
  item->Select(true, bTriggerEvent);
  // A row can take the focus only while the pop-up shows it.
  if (m_pWindow && bTakeFocus)
    c->SetFocus();
  Invalidate();
  if (bTriggerEvent && m_pManager)
    m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, iIndex, old);
  return true;
}

bool CComboUI::SelectMultiItem(int iIndex, bool bTakeFocus) {
  return SelectItem(iIndex, bTakeFocus);
}

// Clears the selection without a notification. Since one row at most is selected, there are no
// others to clear, so bOthers gives false.
bool CComboUI::UnSelectItem(int iIndex, bool bOthers) {
  if (bOthers || iIndex != m_iCurSel)
    return false;
  if (CControlUI* c = GetItemAt(iIndex)) {
    if (IListItemUI* item = static_cast<IListItemUI*>(c->GetInterface(_T("IListItem"))))
      item->Select(false, false);
  }
  m_iCurSel = -1;
  Invalidate();
  return true;
}

// Keeps the index stored in each row equal to its position; needed after an insertion, a removal
// or a move.
void CComboUI::Reindex() {
  for (int i = 0; i < GetCount(); ++i) {
    if (IListItemUI* item = static_cast<IListItemUI*>(GetItemAt(i)->GetInterface(_T("IListItem"))))
      item->SetIndex(i);
  }
}

bool CComboUI::SetItemIndex(CControlUI* pControl, int iNewIndex) {
  // The selected control is remembered by pointer, because its index may change in the move; it is
  // looked up again afterwards.
  CControlUI* cur = GetItemAt(m_iCurSel);
  if (!CContainerUI::SetItemIndex(pControl, iNewIndex))
    return false;
  Reindex();
  m_iCurSel = cur ? GetItemIndex(cur) : -1;
  return true;
}

bool CComboUI::Add(CControlUI* pControl) {
  return AddAt(pControl, GetCount());
}

bool CComboUI::AddAt(CControlUI* pControl, int iIndex) {
  if (!pControl || m_pWindow)
    return false;  // Rows cannot change while the drop-down shows them.
  if (iIndex < 0 || iIndex > GetCount())
    iIndex = GetCount();
  if (!CContainerUI::AddAt(pControl, iIndex))
    return false;
  if (IListItemUI* item = static_cast<IListItemUI*>(pControl->GetInterface(_T("IListItem"))))
    item->SetOwner(this);
  Reindex();
  // An insertion at or before the selected row pushes it down: with row 2 selected, inserting at 1
  // makes it row 3.
  if (m_iCurSel >= iIndex)
    ++m_iCurSel;
  // With a pending index of 2, the third row appended arrives at index 2 and is selected without
  // notification. The pending value is cleared first, so it works once.
  if (m_iPendingSel >= 0 && m_iPendingSel == iIndex) {
    m_iPendingSel = -1;
    SelectItem(iIndex, false, false);
  }
  return true;
}

bool CComboUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
  int index = GetItemIndex(pControl);
  return index >= 0 && RemoveAt(index, bDoNotDestroy);
}

bool CComboUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
  if (m_pWindow || !CContainerUI::RemoveAt(iIndex, bDoNotDestroy))
    return false;
  Reindex();
  // Removing the selected row clears the selection silently. Removing an earlier one shifts it:
  // with 3 selected, removing 1 leaves 2.
  if (m_iCurSel == iIndex)
    m_iCurSel = -1;
  else if (m_iCurSel > iIndex)
    --m_iCurSel;
  Invalidate();
  return true;
}

void CComboUI::RemoveAll() {
  // Closing first takes the rows out of the pop-up's layout before they are destroyed.
  CloseDropDown();
  m_iCurSel = -1;
  CContainerUI::RemoveAll();
}

bool CComboUI::Activate() {
  if (!CControlUI::Activate())
    return false;
  // Activating an open combo succeeds without opening a second pop-up or notifying again.
  if (m_pWindow)
    return true;
  if (!m_pManager || !m_pManager->GetPaintWindow())
    return false;
  m_pWindow = new CComboWnd(this);
  // After a failed Init there may or may not be a window. If there is one, destroying it makes the
  // object delete itself; if not, it is deleted here. Doing both would free it twice.
  if (!m_pWindow->Init()) {
    CComboWnd* w = m_pWindow;
    w->Release();
    if (::IsWindow(w->GetHWND()))
      ::DestroyWindow(w->GetHWND());
    else
      delete w;
    m_pWindow = nullptr;
    return false;
  }
  if (m_pManager)
    m_pManager->SendNotify(this, DUI_MSGTYPE_DROPDOWN);
  Invalidate();
  return true;
}

HWND CComboUI::GetDropHWND() const {
  return m_pWindow ? m_pWindow->GetHWND() : nullptr;
}

void CComboUI::CloseDropDown() {
  // Release, called by CloseNow, sets m_pWindow to null, so a repeated call does nothing.
  if (m_pWindow)
    m_pWindow->CloseNow();
}

RECT CComboUI::GetTextPadding() const {
  // The padding is stored unscaled and scaled when read.
  return ScaleRect(m_rcTextPadding);
}

void CComboUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
  CContainerUI::SetManager(pManager, pParent, bInit);
}

void CComboUI::SetPos(RECT rc, bool bNeedInvalidate) {
  // The rows are shown by the drop-down only.
  CControlUI::SetPos(rc, bNeedInvalidate);
}

void CComboUI::Move(SIZE szOffset, bool bNeedInvalidate) {
  CControlUI::Move(szOffset, bNeedInvalidate);
}

// Searches by point or by visibility stop at the combo, because the rows are not on show inside
// it; other searches, such as by name, still reach them.
CControlUI* CComboUI::FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) {
  if ((uFlags & UIFIND_HITTEST) != 0 || (uFlags & UIFIND_VISIBLE) != 0)
    return CControlUI::FindControl(Proc, pData, uFlags);
  return CContainerUI::FindControl(Proc, pData, uFlags);
}

// Passes what it does not handle to CControlUI, not to the container, whose key and wheel handling
// would scroll.
void CComboUI::DoEvent(TEventUI& event) {
  if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
    if (m_pParent)
      m_pParent->DoEvent(event);
    else
      CControlUI::DoEvent(event);
    return;
  }
  switch (event.Type) {
    case UIEVENT_SETFOCUS:
    case UIEVENT_KILLFOCUS:
      m_bFocused = event.Type == UIEVENT_SETFOCUS;
      Invalidate();
      return;
    case UIEVENT_BUTTONDOWN:
      if (IsEnabled()) {
        m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
        Activate();
      }
      return;
    case UIEVENT_BUTTONUP:
      m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
      Invalidate();
      return;
    case UIEVENT_KEYDOWN:
      switch (event.chKey) {
        case VK_UP:
          // At either end FindSelectable returns the current row, which SelectItem ignores, so
          // holding a key down there sends no repeated notifications.
          SelectItem(FindSelectable(m_iCurSel - 1, false));
          return;
        case VK_DOWN:
          SelectItem(FindSelectable(m_iCurSel + 1, true));
          return;
        case VK_F4:
        case VK_RETURN:
        case VK_SPACE:
          Activate();
          return;
        default:
          break;
      }
      break;
    case UIEVENT_SCROLLWHEEL: {
      // A low word other than 0 means down, the same convention as in the container.
      bool down = LOWORD(event.wParam) != 0;
      SelectItem(FindSelectable(m_iCurSel + (down ? 1 : -1), down));
      return;
    }
    case UIEVENT_MOUSEENTER:
      if (::PtInRect(&m_rcItem, event.ptMouse) && IsEnabled()) {
        m_uButtonState |= UISTATE_HOT;
        Invalidate();
      }
      return;
    case UIEVENT_MOUSELEAVE:
      m_uButtonState &= ~UISTATE_HOT;
      Invalidate();
      return;
    default:
      break;
  }
  CControlUI::DoEvent(event);
}

void CComboUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  auto is = [pstrName](LPCTSTR n) { return EqualNoCase(pstrName, n); };
  // Names accepted by the shared list settings are used up here and never reach the tests below.
  if (SetListInfoAttribute(&m_ListInfo, pstrName, pstrValue)) {
    Invalidate();
  } else if (is(_T("textpadding"))) {
    SetTextPadding(ParseRect(pstrValue));
  } else if (is(_T("normalimage"))) {
    m_sNormalImage = pstrValue;
  } else if (is(_T("hotimage"))) {
    m_sHotImage = pstrValue;
  } else if (is(_T("pushedimage"))) {
    m_sPushedImage = pstrValue;
  } else if (is(_T("focusedimage"))) {
    m_sFocusedImage = pstrValue;
  } else if (is(_T("disabledimage"))) {
    m_sDisabledImage = pstrValue;
  } else if (is(_T("dropbox"))) {
    SetDropBoxAttributeList(pstrValue);
  } else if (is(_T("dropboxsize"))) {
    SetDropBoxSize(ParseSize(pstrValue));
  } else if (is(_T("font"))) {
    m_ListInfo.nFont = static_cast<int>(std::wcstol(pstrValue, nullptr, 10));
  } else if (is(_T("textcolor"))) {
    m_ListInfo.dwTextColor = ParseColor(pstrValue);
  } else if (is(_T("cursel")) || is(_T("selectedid"))) {
    int index = static_cast<int>(std::wcstol(pstrValue, nullptr, 10));
    // A layout can set the index before its rows exist. The failed selection is then kept for
    // AddAt to finish.
    if (!SelectItem(index, false, false))
      m_iPendingSel = index;
  } else {
    CContainerUI::SetAttribute(pstrName, pstrValue);
  }
}

bool CComboUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
  // Skips the container's painting, which would draw the rows inside the box.
  return CControlUI::DoPaint(hDC, rcPaint, pStopControl);
}

void CComboUI::PaintStatusImage(HDC hDC) {
  const CDuiString* image = &m_sNormalImage;
  if (!IsEnabled() && !m_sDisabledImage.IsEmpty())
    image = &m_sDisabledImage;
  else if ((m_uButtonState & UISTATE_PUSHED) && !m_sPushedImage.IsEmpty())
    image = &m_sPushedImage;
  else if ((m_uButtonState & UISTATE_HOT) && !m_sHotImage.IsEmpty())
    image = &m_sHotImage;
  else if (IsFocused() && !m_sFocusedImage.IsEmpty())
    image = &m_sFocusedImage;
  if (!image->IsEmpty()) {
    DrawImage(hDC, *image);
    return;
  }
  // Without images: a small arrow at the right end.
  int h = m_rcItem.bottom - m_rcItem.top;
  int size = std::max(2, Scale(4));
  int cx = m_rcItem.right - Scale(10);
  int top = m_rcItem.top + (h - size) / 2;
  DWORD color = IsEnabled() ? 0xFF555555 : 0xFFAAAAAA;
  // Draws a triangle pointing down, one line at a time, each two pixels narrower than the last.
  // With size 4 the widths are 8, 6, 4 and 2.
  for (int i = 0; i < size; ++i) {
    RECT line{cx - size + i, top + i, cx + size - i, top + i + 1};
    CRenderEngine::DrawColor(hDC, line, color);
  }
}

void CComboUI::PaintText(HDC hDC) {
  if (!m_pManager)
    return;
  CDuiString text = GetText();
  if (text.IsEmpty())
    return;
  RECT pad = GetTextPadding();
  RECT rc{m_rcItem.left + pad.left, m_rcItem.top + pad.top, m_rcItem.right - pad.right,
          m_rcItem.bottom - pad.bottom};
  // A text colour of 0 means not set and gives the manager's default; the disabled colour
  // overrides both.
  DWORD color = m_ListInfo.dwTextColor ? m_ListInfo.dwTextColor : m_pManager->GetDefaultFontColor();
  if (!IsEnabled())
    color = m_pManager->GetDefaultDisabledColor();
  const UINT style = DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS;
  if (m_ListInfo.bShowHtml) {
    // Items shown as markup show the same way in the box.
    int links = 0;
    CRenderEngine::DrawHtmlText(hDC, m_pManager, rc, text, color, nullptr, nullptr, links,
                                m_ListInfo.nFont, style);
    return;
  }
  CRenderEngine::DrawText(hDC, m_pManager, rc, text, color, m_ListInfo.nFont, style);
}

}  // namespace DuiLib
