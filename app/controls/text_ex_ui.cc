/*
 * Measures running text, plain or marked up, and turns mouse events over its links into a hand
 * cursor, hover repaints and a "link" notification. Both measuring methods go through one layout
 * helper, while the event handler hit-tests the link rectangles the object holds, so those must be
 * filled before a click can land on one. Events not consumed here go to the plain control or, with
 * the mouse disabled, to the parent if there is one.
 */
#include "app/controls/text_ex_ui.h"

#include "platform/duikit/paint_manager_ui.h"
#include "platform/duikit/render_engine.h"
#include "platform/gfx/paint.h"
#include "platform/winc/cursor.h"

namespace DuiLib {

CTextExUI::CTextExUI() {
  m_rcTextPadding.left = 0;
  m_rcTextPadding.right = 0;
}

const RECT* CTextExUI::GetLinkRect(int index) const {
  return index >= 0 && index < m_nLinks ? &m_rcLinks[index] : nullptr;
}

int CTextExUI::LinkAt(POINT pt) const {
  for (int i = 0; i < m_nLinks; ++i) {
    if (::PtInRect(&m_rcLinks[i], pt))
      return i;
  }
  return -1;
}

void CTextExUI::LayOut(RECT* rc) {
  const CDuiString text = GetText();
  if (m_bShowHtml) {
    // The local count and null arrays keep this measuring pass away from m_rcLinks and m_nLinks,
    // which LinkAt reads.
    int links = 0;
    CRenderEngine::DrawHtmlText(m_pManager->GetPaintDC(), m_pManager, *rc, text, m_dwTextColor,
                                nullptr, nullptr, links, m_iFont, m_uTextStyle | DT_CALCRECT);
  } else {
    CRenderEngine::DrawText(m_pManager->GetPaintDC(), m_pManager, *rc, text, m_dwTextColor, m_iFont,
                            m_uTextStyle | DT_CALCRECT);
  }
}

SIZE CTextExUI::CalcTextSize() {
  // LayOut uses the manager without checking it, so each caller must do so first.
  if (!m_pManager)
    return SIZE{0, 0};
  const RECT pad = GetTextPadding();
  RECT rc{pad.left, 0, GetFixedWidth() - pad.right, GetFixedHeight()};
  LayOut(&rc);
  // The side padding taken off above is added back: a fixed width of 300 with 10 on each side lays
  // out in 280.
  return SIZE{rc.right - rc.left + pad.left + pad.right, rc.bottom - rc.top + pad.top + pad.bottom};
}

SIZE CTextExUI::EstimateSize(SIZE szAvailable) {
  if (m_bAutoCalcWidth && m_pManager) {
    const RECT pad = GetTextPadding();
    RECT rc{0, 0, 9999, 9999};
    LayOut(&rc);
    // The laid-out width is in pixels; the fixed width is kept unscaled.
    const int width = rc.right - rc.left + pad.left + pad.right;
    const int scale = m_pManager->GetScale() > 0 ? m_pManager->GetScale() : 100;
    // Adding half the scale rounds to the nearest unit: 103 pixels at 150 give (10300 + 75) / 150
    // = 69, not 68.
    m_cxyFixed.cx = (width * 100 + scale / 2) / scale;
  }
  return SIZE{GetFixedWidth(), GetFixedHeight()};
}

void CTextExUI::DoEvent(TEventUI& event) {
  const bool mouse = event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND;
  if (mouse && !IsMouseEnabled()) {
    if (m_pParent)
      m_pParent->DoEvent(event);
    else
      CControlUI::DoEvent(event);
    return;
  }
  switch (event.Type) {
    case UIEVENT_SETCURSOR:
      if (LinkAt(event.ptMouse) >= 0) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
        return;
      }
      break;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
      if (IsEnabled() && LinkAt(event.ptMouse) >= 0) {
        Invalidate();
        return;
      }
      break;
    case UIEVENT_BUTTONUP:
      if (IsEnabled()) {
        const int link = LinkAt(event.ptMouse);
        if (link >= 0) {
          if (m_pManager)
            m_pManager->SendNotify(this, DUI_MSGTYPE_LINK, static_cast<WPARAM>(link));
          return;
        }
      }
      break;
    case UIEVENT_MOUSEMOVE:
      // While there are links a move is consumed even between them; the hover then becomes -1, and
      // only a change repaints.
      if (IsEnabled() && m_nLinks > 0) {
        const int hover = LinkAt(event.ptMouse);
        if (hover != m_nHoverLink) {
          m_nHoverLink = hover;
          Invalidate();
        }
        return;
      }
      break;
    case UIEVENT_MOUSELEAVE:
      if (m_nHoverLink != -1) {
        m_nHoverLink = -1;
        Invalidate();
      }
      return;
    case UIEVENT_CONTEXTMENU:
      return;
    default:
      break;
  }
  // Focus changes, timers and the rest: the plain control's handling.
  CControlUI::DoEvent(event);
}

}  // namespace DuiLib
