/*
 * Turns mouse, keyboard and focus events into the state bits, click notification and look of a
 * pressable label. DoEvent keeps the hot, pushed and captured bits in m_uButtonState and asks for
 * a repaint; the paint methods then read those bits to choose colours and images. A press must
 * start inside the control to set the captured bit, and a release is a click when that bit is set
 * and the pointer is inside again. Space and Return skip the bits and go straight to Activate.
 */
#include "platform/duikit/button_ui.h"

#include "platform/duikit/paint_manager_ui.h"
#include "platform/duikit/render_engine.h"

namespace DuiLib {

CButtonUI::CButtonUI() {
  // Assigned rather than added to, so the style set by the label's constructor is replaced: one
  // line, centred both ways.
  m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
}

LPCTSTR CButtonUI::GetClass() const {
  return _T("ButtonUI");
}

LPVOID CButtonUI::GetInterface(LPCTSTR pstrName) {
  if (EqualNoCase(pstrName, _T("Button")))
    return static_cast<CButtonUI*>(this);
  return CLabelUI::GetInterface(pstrName);
}

UINT CButtonUI::GetControlFlags() const {
  return (IsKeyboardEnabled() ? UIFLAG_TABSTOP : 0) | (IsEnabled() ? UIFLAG_SETCURSOR : 0);
}

bool CButtonUI::Activate() {
  if (!CControlUI::Activate())
    return false;
  // Without a manager nothing is sent, yet the call still counts as a success.
  if (m_pManager)
    m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK);
  return true;
}

void CButtonUI::SetEnabled(bool bEnable) {
  CControlUI::SetEnabled(bEnable);
  // Clearing the captured bit means that a button disabled during a press sends no click when the
  // mouse is released.
  if (!IsEnabled())
    m_uButtonState = 0;
}

void CButtonUI::DoEvent(TEventUI& event) {
  // With the mouse disabled, events strictly between the two marker values go to the parent, so
  // the button is transparent to them.
  if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
    if (m_pParent)
      m_pParent->DoEvent(event);
    else
      CLabelUI::DoEvent(event);
    return;
  }
  switch (event.Type) {
    case UIEVENT_SETFOCUS:
    case UIEVENT_KILLFOCUS:
      CLabelUI::DoEvent(event);
      Invalidate();
      return;
    case UIEVENT_KEYDOWN:
      if (IsKeyboardEnabled() && (event.chKey == VK_SPACE || event.chKey == VK_RETURN)) {
        Activate();
        return;
      }
      break;
    case UIEVENT_BUTTONDOWN:
    // A quick second press arrives as a double click, so it counts as a press too: down, up,
    // double click, up gives two clicks.
    case UIEVENT_DBLCLICK:
      if (::PtInRect(&m_rcItem, event.ptMouse) && IsEnabled()) {
        m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
        Invalidate();
      }
      return;
    case UIEVENT_MOUSEMOVE:
      // The captured bit stays set while the pointer slides off, so sliding back brings the pushed
      // look back.
      if (m_uButtonState & UISTATE_CAPTURED) {
        if (::PtInRect(&m_rcItem, event.ptMouse))
          m_uButtonState |= UISTATE_PUSHED;
        else
          m_uButtonState &= ~UISTATE_PUSHED;
        Invalidate();
      }
      return;
    case UIEVENT_BUTTONUP:
      if (m_uButtonState & UISTATE_CAPTURED) {
        // The bits are cleared before Activate, so whatever the click sets off finds the button
        // released.
        m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
        Invalidate();
        if (::PtInRect(&m_rcItem, event.ptMouse))
          Activate();
      }
      return;
    case UIEVENT_CONTEXTMENU:
      if (IsContextMenuUsed() && m_pManager)
        m_pManager->SendNotify(this, DUI_MSGTYPE_MENU, event.wParam, event.lParam);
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
  CLabelUI::DoEvent(event);
}

void CButtonUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  auto is = [pstrName](LPCTSTR n) { return EqualNoCase(pstrName, n); };
  if (is(_T("normalimage")))
    SetNormalImage(pstrValue);
  else if (is(_T("hotimage")))
    SetHotImage(pstrValue);
  else if (is(_T("hotforeimage")))
    m_sHotForeImage = pstrValue;
  else if (is(_T("pushedimage")))
    SetPushedImage(pstrValue);
  else if (is(_T("pushedforeimage")))
    m_sPushedForeImage = pstrValue;
  else if (is(_T("focusedimage")))
    SetFocusedImage(pstrValue);
  else if (is(_T("disabledimage")))
    SetDisabledImage(pstrValue);
  else if (is(_T("hotbkcolor")))
    SetHotBkColor(ParseColor(pstrValue));
  else if (is(_T("pushedbkcolor")))
    m_dwPushedBkColor = ParseColor(pstrValue);
  else if (is(_T("hottextcolor")))
    SetHotTextColor(ParseColor(pstrValue));
  else if (is(_T("pushedtextcolor")))
    SetPushedTextColor(ParseColor(pstrValue));
  else if (is(_T("focusedtextcolor")))
    SetFocusedTextColor(ParseColor(pstrValue));
  else
    CLabelUI::SetAttribute(pstrName, pstrValue);
}

void CButtonUI::PaintBkColor(HDC hDC) {
  // A colour of 0 means not set and falls through: a button both hot and pushed, with a pushed
  // colour of 0, takes the hot colour if there is one.
  if ((m_uButtonState & UISTATE_PUSHED) && m_dwPushedBkColor) {
    CRenderEngine::DrawColor(hDC, m_rcPaint, m_dwPushedBkColor);
    return;
  }
  if ((m_uButtonState & UISTATE_HOT) && m_dwHotBkColor) {
    CRenderEngine::DrawColor(hDC, m_rcPaint, m_dwHotBkColor);
    return;
  }
  CLabelUI::PaintBkColor(hDC);
}

void CButtonUI::PaintText(HDC hDC) {
  // The state colour is lent to the label's own painting through m_dwTextColor and taken back
  // afterwards.
  DWORD saved = m_dwTextColor;
  if ((m_uButtonState & UISTATE_PUSHED) && m_dwPushedTextColor)
    m_dwTextColor = m_dwPushedTextColor;
  else if ((m_uButtonState & UISTATE_HOT) && m_dwHotTextColor)
    m_dwTextColor = m_dwHotTextColor;
  else if (IsFocused() && m_dwFocusedTextColor)
    m_dwTextColor = m_dwFocusedTextColor;
  CLabelUI::PaintText(hDC);
  m_dwTextColor = saved;
}

// The first state that applies and has an image name wins. If that image does not draw, the normal
// image is used and no further state is tried; if it does draw, the method ends and m_sForeImage
// is left out.
void CButtonUI::PaintStatusImage(HDC hDC) {
  if (!IsEnabled() && !m_sDisabledImage.IsEmpty()) {
    if (DrawImage(hDC, m_sDisabledImage))
      return;
  } else if ((m_uButtonState & UISTATE_PUSHED) && !m_sPushedImage.IsEmpty()) {
    if (DrawImage(hDC, m_sPushedImage)) {
      if (!m_sPushedForeImage.IsEmpty())
        DrawImage(hDC, m_sPushedForeImage);
      return;
    }
  } else if ((m_uButtonState & UISTATE_HOT) && !m_sHotImage.IsEmpty()) {
    if (DrawImage(hDC, m_sHotImage)) {
      if (!m_sHotForeImage.IsEmpty())
        DrawImage(hDC, m_sHotForeImage);
      return;
    }
  } else if (IsFocused() && !m_sFocusedImage.IsEmpty()) {
    if (DrawImage(hDC, m_sFocusedImage))
      return;
  }
  if (!m_sNormalImage.IsEmpty())
    DrawImage(hDC, m_sNormalImage);
  if (!m_sForeImage.IsEmpty())
    DrawImage(hDC, m_sForeImage);
}

}  // namespace DuiLib
