/*
 * Reacts to hover, release, layout and focus in small subclasses of the kit's controls, mostly by
 * updating a little state and telling listeners. The two hover buttons first let a button whose
 * mouse is off hand the event to its parent, then treat enter and leave themselves and pass the
 * rest to the base button. The label measures its text during layout and writes the result into
 * its own fixed size. The drop-down window has to find its list in InitWindow before a choice can
 * reach the owner option; a choice or a lost focus hides the window and does not destroy it.
 */
#include "app/controls/button_variants_ui.h"

#include "platform/duikit/paint_manager_ui.h"
#include "platform/duikit/render_engine.h"

namespace DuiLib {

namespace {

bool IsMouseEvent(int type) {
  // Both bounds are exclusive: the begin and end values are markers, not events.
  return type > UIEVENT__MOUSEBEGIN && type < UIEVENT__MOUSEEND;
}

// Mouse events of a control whose mouse is off go to its parent.
bool ForwardDisabledMouse(CLabelUI* self, CControlUI* parent, TEventUI& event) {
  if (self->IsMouseEnabled() || !IsMouseEvent(event.Type))
    return false;
  // With no parent the label's handler is called by its qualified name; a virtual call would come
  // straight back into the button's DoEvent.
  if (parent)
    parent->DoEvent(event);
  else
    self->CLabelUI::DoEvent(event);
  return true;
}

}  // namespace

// ---- CButtonTipExUI ----

CButtonTipExUI::~CButtonTipExUI() {
  // The tip is created with the button's window as owner, and Windows destroys owned windows with
  // their owner, so the handle may already be dead here.
  if (tip_ && tip_->GetHWND() && ::IsWindow(tip_->GetHWND()))
    ::DestroyWindow(tip_->GetHWND());
}

LPCTSTR CButtonTipExUI::GetClass() const {
  return _T("ButtonTipExUI");
}

POINT CButtonTipExUI::TipPosition(const RECT& btn,
                                  const RECT& tip,
                                  POINT origin,
                                  bool left_aligned) {
  // Right alignment puts the two right edges together. With btn 100..180 wide and 50 at the
  // bottom, a tip 200 wide and origin (300, 400), left gives x 400 and right gives 300 + 180 - 200
  // = 280; y is 455 in both cases.
  const int x = left_aligned ? btn.left : tip.left + btn.right - tip.right;
  return POINT{origin.x + x, origin.y + btn.bottom + 5};
}

void CButtonTipExUI::DoEvent(TEventUI& event) {
  if (ForwardDisabledMouse(this, m_pParent, event))
    return;
  // Enter and leave return without reaching CButtonUI, so the hot state and the repaint must be
  // done here. A disabled button falls through to the base.
  if (event.Type == UIEVENT_MOUSEENTER && IsEnabled()) {
    HWND owner = m_pManager ? m_pManager->GetPaintWindow() : nullptr;
    if (!tip_) {
      tip_ = std::make_unique<TipFrame>(tip_layout);
      tip_->Create(owner, _T("提示"),
                   WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME,
                   WS_EX_LEFT, 0, 0, 0, 0);
    }
    if (tip_->GetHWND() && m_pManager) {
      const int scale = m_pManager->GetDPIObj()->GetScale();
      // Turns the percent scale into a DPI value: 150 becomes 144.
      tip_->GetPaintManager()->GetDPIObj()->SetScale(scale * 96 / 100);
      RECT tip{};
      ::GetWindowRect(tip_->GetHWND(), &tip);
      // m_rcItem is in the window's client coordinates, so the client origin is needed to place a
      // top-level window.
      POINT origin{0, 0};
      if (owner)
        ::ClientToScreen(owner, &origin);
      // The tip's rectangle relative to its own left edge.
      const RECT local{0, 0, tip.right - tip.left, tip.bottom - tip.top};
      const POINT at = TipPosition(m_rcItem, local, origin, left_aligned);
      ::SetWindowPos(tip_->GetHWND(), nullptr, at.x, at.y, local.right, local.bottom,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
      ::ShowWindow(tip_->GetHWND(), SW_SHOWNOACTIVATE);
    }
    m_uButtonState |= UISTATE_HOT;
    Invalidate();
    if (m_pManager)
      m_pManager->SendNotify(this, DUI_MSGTYPE_MOUSEENTER, 0, 0, true);
    return;
  }
  if (event.Type == UIEVENT_MOUSELEAVE && IsEnabled()) {
    if (tip_ && tip_->GetHWND() && ::IsWindow(tip_->GetHWND()))
      ::ShowWindow(tip_->GetHWND(), SW_HIDE);
    m_uButtonState &= ~UISTATE_HOT;
    Invalidate();
    if (m_pManager)
      m_pManager->SendNotify(this, DUI_MSGTYPE_MOUSELEAVE, 0, 0, true);
    return;
  }
  CButtonUI::DoEvent(event);
}

// ---- CButtonExUI ----

LPCTSTR CButtonExUI::GetClass() const {
  return _T("HButtonExUI");
}

void CButtonExUI::DoEvent(TEventUI& event) {
  if (ForwardDisabledMouse(this, m_pParent, event))
    return;
  if ((event.Type == UIEVENT_MOUSEENTER || event.Type == UIEVENT_MOUSELEAVE) && IsEnabled()) {
    const bool enter = event.Type == UIEVENT_MOUSEENTER;
    if (enter)
      m_uButtonState |= UISTATE_HOT;
    else
      m_uButtonState &= ~UISTATE_HOT;
    Invalidate();
    if (m_pManager)
      m_pManager->SendNotify(this, enter ? DUI_MSGTYPE_MOUSEENTER : DUI_MSGTYPE_MOUSELEAVE, 0, 0,
                             true);
    return;
  }
  CButtonUI::DoEvent(event);
}

// ---- CContainerExUI ----

LPCTSTR CContainerExUI::GetClass() const {
  return _T("ContainerExUI");
}

LPVOID CContainerExUI::GetInterface(LPCTSTR pstrName) {
  if (EqualNoCase(pstrName, _T("ContainerEx")))
    return this;
  return CContainerUI::GetInterface(pstrName);
}

void CContainerExUI::DoEvent(TEventUI& event) {
  if (event.Type == UIEVENT_BUTTONUP && IsEnabled() && m_pManager)
    m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK);
  CContainerUI::DoEvent(event);
}

// ---- CAutoHeightLabelUI ----

LPCTSTR CAutoHeightLabelUI::GetClass() const {
  return _T("AutoCalcHeightUI");
}

LPVOID CAutoHeightLabelUI::GetInterface(LPCTSTR pstrName) {
  // Names other than these three give null; the base class is not asked.
  if (EqualNoCase(pstrName, _T("AutoCalcHeight")) || EqualNoCase(pstrName, _T("Label")) ||
      EqualNoCase(pstrName, _T("Control")))
    return this;
  return nullptr;
}

void CAutoHeightLabelUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  // Values other than "true" switch it off. The attribute still goes on to the label.
  if (EqualNoCase(pstrName, _T("autocalcheight")))
    auto_height_ = EqualNoCase(pstrValue, _T("true"));
  CLabelUI::SetAttribute(pstrName, pstrValue);
}

SIZE CAutoHeightLabelUI::EstimateSize(SIZE szAvailable) {
  if (!m_pManager)
    return CLabelUI::EstimateSize(szAvailable);
  const int scale = m_pManager->GetDPIObj()->GetScale();
  const RECT pad = GetTextPadding();
  // DT_CALCRECT measures without drawing and changes rc to the size of the text. An available
  // height of zero or less is replaced by 9999 so that it does not limit the layout.
  auto lay_out = [&](int width) {
    RECT rc{0, 0, width, szAvailable.cy > 0 ? szAvailable.cy : 9999};
    const CDuiString text = GetText();
    if (m_bShowHtml) {
      int links = 0;
      CRenderEngine::DrawHtmlText(m_pManager->GetPaintDC(), m_pManager, rc, text, 0, nullptr,
                                  nullptr, links, m_iFont, m_uTextStyle | DT_CALCRECT);
    } else {
      CRenderEngine::DrawText(m_pManager->GetPaintDC(), m_pManager, rc, text, 0, m_iFont,
                              m_uTextStyle | DT_CALCRECT);
    }
    return rc;
  };
  // The width goes first because the height step below wraps the text at GetFixedWidth.
  if (m_bAutoCalcWidth) {
    const RECT rc = lay_out(szAvailable.cx);
    m_cxyFixed.cx = (pad.left + pad.right + rc.right - rc.left) * 100 / scale;
  }
  if (auto_height_) {
    const int width =
        (GetFixedWidth() > 0 ? GetFixedWidth() : szAvailable.cx) - pad.left - pad.right;
    const RECT rc = lay_out(width);
    // m_cxyFixed holds unscaled units, so the measured pixels have the scale divided out: padding
    // 3 + 3 and text 54 high at scale 150 store 60 * 100 / 150 = 40.
    m_cxyFixed.cy = (pad.top + pad.bottom + rc.bottom - rc.top) * 100 / scale;
  }
  if (m_cxyFixed.cy != 0)
    return SIZE{GetFixedWidth(), GetFixedHeight()};
  // With no fixed height the label is one font line plus 4, or 16 when the font is not found.
  const TFontInfo* f = m_pManager->GetFontInfo(m_iFont);
  return SIZE{GetFixedWidth(), (f ? f->tm.tmHeight : 12) + 4};
}

// ---- CDaPanRollTextContainerUI ----

LPCTSTR CDaPanRollTextContainerUI::GetClass() const {
  return _T("DaPanRollTextContainerUI");
}

LPVOID CDaPanRollTextContainerUI::GetInterface(LPCTSTR pstrName) {
  if (EqualNoCase(pstrName, _T("DaPanRollTextContainer")))
    return this;
  return CContainerUI::GetInterface(pstrName);
}

void CDaPanRollTextContainerUI::SetPos(RECT rc, bool bNeedInvalidate) {
  // Calls the plain control's SetPos and not the container's, so children are not laid out here;
  // listeners of OnPosChanged get the new rectangle instead.
  CControlUI::SetPos(rc, bNeedInvalidate);
  if (::EqualRect(&m_rcItem, &last_))
    return;
  // Stored before the event, so a listener that sets the same position again does not cause a
  // second announcement.
  last_ = m_rcItem;
  OnPosChanged(&last_);
}

// ---- CDropDownListWnd ----

void CDropDownListWnd::InitWindow() {
  // Walks the controls of class "ListUI" by index until one gives a List interface; a missing root
  // or the end of the matches stops the search and leaves list_ null.
  for (int i = 0;; ++i) {
    CControlUI* c = m_pm.GetRoot()
                        ? static_cast<CContainerUI*>(m_pm.GetRoot()->GetInterface(_T("Container")))
                              ->FindSubControlByClass(_T("ListUI"), i)
                        : nullptr;
    if (!c)
      break;
    list_ = static_cast<CListUI*>(c->GetInterface(_T("List")));
    if (list_)
      break;
  }
  if (!list_)
    return;
  // Sums the heights of the items present at this moment; items added later are not counted.
  items_height_ = 0;
  for (int i = 0; i < list_->GetCount(); ++i)
    items_height_ += list_->GetItemAt(i)->GetFixedHeight();
}

void CDropDownListWnd::OnItemSelect(int index) {
  if (!owner_ || !list_)
    return;
  // An index without an item changes nothing and leaves the window open.
  CControlUI* item = list_->GetItemAt(index);
  if (!item)
    return;
  // The text is set before the notification, so listeners already read the new choice from the
  // owner.
  owner_->SetText(item->GetText());
  m_pm.SendNotify(owner_, DUI_MSGTYPE_ITEMSELECT, static_cast<WPARAM>(index));
  ::ShowWindow(GetHWND(), SW_HIDE);
}

void CDropDownListWnd::OnLoseFocus() {
  ::ShowWindow(GetHWND(), SW_HIDE);
  if (!owner_ || !owner_->GetManager())
    return;
  // The owner's rectangle is relative to its own window, so the cursor is converted to that window
  // and not to this one. While the cursor is over the owner its selection is left alone.
  POINT pt{};
  ::GetCursorPos(&pt);
  ::ScreenToClient(owner_->GetManager()->GetPaintWindow(), &pt);
  if (!::PtInRect(&owner_->GetPos(), pt))
    owner_->Selected(false);
}

void CDropDownListWnd::Notify(TNotifyUI& msg) {
  // Only this window's own list is handled here, and its message does not reach the base; other
  // senders go on to FrameBase.
  if (msg.sType == DUI_MSGTYPE_ITEMSELECT && list_ && msg.pSender == list_) {
    OnItemSelect(static_cast<int>(msg.wParam));
    return;
  }
  FrameBase::Notify(msg);
}

LRESULT CDropDownListWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_KILLFOCUS)
    OnLoseFocus();
  return FrameBase::HandleMessage(uMsg, wParam, lParam);
}

}  // namespace DuiLib
