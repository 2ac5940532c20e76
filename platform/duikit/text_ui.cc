/*
 * Draws a text label and makes the links in its markup clickable. Painting fills the link
 * rectangles and contents, and DoEvent, GetControlFlags and GetLinkContent read what the last
 * paint left there. Until a first paint has run there are no links to hit. Events that are not a
 * click on a link go on to CLabelUI.
 */
#include "platform/duikit/text_ui.h"

#include "platform/duikit/paint_manager_ui.h"
#include "platform/duikit/render_engine.h"

namespace DuiLib {

CTextUI::CTextUI() {
  m_uTextStyle = DT_WORDBREAK | DT_EDITCONTROL;
  m_rcTextPadding = RECT{2, 0, 2, 0};
}

LPCTSTR CTextUI::GetClass() const {
  return _T("TextUI");
}

LPVOID CTextUI::GetInterface(LPCTSTR pstrName) {
  if (EqualNoCase(pstrName, _T("Text")))
    return static_cast<CTextUI*>(this);
  return CLabelUI::GetInterface(pstrName);
}

UINT CTextUI::GetControlFlags() const {
  return (IsEnabled() && m_nLinks > 0) ? UIFLAG_SETCURSOR : 0;
}

const CDuiString* CTextUI::GetLinkContent(int iIndex) const {
  if (iIndex < 0 || iIndex >= m_nLinks)
    return nullptr;
  return &m_sLinks[iIndex];
}

void CTextUI::DoEvent(TEventUI& event) {
  // A release on a link ends here after the notification, so CLabelUI does not see it. A disabled
  // control skips the link test.
  if (event.Type == UIEVENT_BUTTONUP && IsEnabled()) {
    for (int i = 0; i < m_nLinks; ++i) {
      if (::PtInRect(&m_rcLinks[i], event.ptMouse)) {
        if (m_pManager)
          m_pManager->SendNotify(this, DUI_MSGTYPE_LINK, i);
        return;
      }
    }
  }
  if (event.Type == UIEVENT_MOUSEMOVE && m_nLinks > 0) {
    int hover = -1;
    for (int i = 0; i < m_nLinks; ++i) {
      if (::PtInRect(&m_rcLinks[i], event.ptMouse))
        hover = i;
    }
    // Repaints only when the hovered index changes, not on each mouse move; -1 means no link.
    if (hover != m_nHoverLink) {
      m_nHoverLink = hover;
      Invalidate();
    }
  }
  CLabelUI::DoEvent(event);
}

void CTextUI::PaintText(HDC hDC) {
  if (!m_pManager)
    return;
  CDuiString text = GetText();
  // Dropping the count keeps links from an earlier paint from staying clickable once the text is
  // empty.
  if (text.IsEmpty()) {
    m_nLinks = 0;
    return;
  }
  // A colour of 0 counts as not set and falls back to the manager's default.
  DWORD color = m_dwTextColor ? m_dwTextColor : m_pManager->GetDefaultFontColor();
  if (!IsEnabled())
    color = m_dwDisabledTextColor ? m_dwDisabledTextColor : m_pManager->GetDefaultDisabledColor();
  RECT pad = GetTextPadding();
  RECT rc{m_rcItem.left + pad.left, m_rcItem.top + pad.top, m_rcItem.right - pad.right,
          m_rcItem.bottom - pad.bottom};
  // Gives DrawHtmlText the capacity of both link arrays; the plain branch below sets 0 instead.
  m_nLinks = kMaxLinks;
  if (m_bShowHtml) {
    CRenderEngine::DrawHtmlText(hDC, m_pManager, rc, text, color, m_rcLinks, m_sLinks, m_nLinks,
                                m_iFont, m_uTextStyle);
  } else {
    m_nLinks = 0;
    CRenderEngine::DrawText(hDC, m_pManager, rc, text, color, m_iFont, m_uTextStyle);
  }
}

}  // namespace DuiLib
