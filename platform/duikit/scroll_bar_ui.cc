/*
 * Turns clicks, drags and wheel steps into a scroll position between 0 and the range, and draws
 * the buttons and thumb from rectangles derived from it. User input runs from DoEvent to ScrollTo,
 * which hands the new position to the owner or, without one, stores it and notifies.
 * SetScrollRange, SetScrollPos and SetPos end in UpdateParts, so the rectangles used for both hit
 * testing and painting follow range, position and size.
 */
#include "platform/duikit/scroll_bar_ui.h"

#include <algorithm>
#include <cwchar>

#include "platform/duikit/container_ui.h"
#include "platform/duikit/paint_manager_ui.h"
#include "platform/duikit/render_engine.h"

namespace DuiLib {

constexpr int kDefaultScrollBarSize = 16;

CScrollBarUI::CScrollBarUI() {
  m_cxyFixed = SIZE{kDefaultScrollBarSize, 0};
  // The bar starts hidden, so whoever uses it has to show it.
  m_bVisible = false;
  m_dwBackColor = 0xFFF0F0F0;
}

LPCTSTR CScrollBarUI::GetClass() const {
  return _T("ScrollBarUI");
}

LPVOID CScrollBarUI::GetInterface(LPCTSTR pstrName) {
  if (EqualNoCase(pstrName, _T("ScrollBar")))
    return this;
  return CControlUI::GetInterface(pstrName);
}

void CScrollBarUI::SetHorizontal(bool bHorizontal) {
  m_bHorizontal = bHorizontal;
  // Both fixed sizes are replaced, so a custom thickness has to be set after the direction.
  m_cxyFixed = bHorizontal ? SIZE{0, kDefaultScrollBarSize} : SIZE{kDefaultScrollBarSize, 0};
  NeedParentUpdate();
}

void CScrollBarUI::SetScrollRange(int nRange) {
  // A negative range counts as 0, and a position past the new end is pulled back: at position 70,
  // a range of 40 leaves 40.
  m_nRange = std::max(nRange, 0);
  if (m_nScrollPos > m_nRange)
    m_nScrollPos = m_nRange;
  UpdateParts();
}

void CScrollBarUI::SetScrollPos(int nPos) {
  m_nScrollPos = std::clamp(nPos, 0, m_nRange);
  UpdateParts();
}

void CScrollBarUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CControlUI::SetPos(rc, bNeedInvalidate);
  UpdateParts();
}

// The thumb takes the share of the rail that the bar's length has in length plus range, and its
// offset maps 0..range onto the room left over. A vertical bar 16 wide and 132 high with both
// buttons has a rail of 100; with range 132 the thumb is 100 * 132 / 264 = 50 long, and position
// 66 puts it 50 * 66 / 132 = 25 below the first button.
void CScrollBarUI::UpdateParts() {
  const RECT& rc = m_rcItem;
  if (m_bHorizontal) {
    int b = m_bShowButton1 ? rc.bottom - rc.top : 0;
    int b2 = m_bShowButton2 ? rc.bottom - rc.top : 0;
    m_rcButton1 = RECT{rc.left, rc.top, rc.left + b, rc.bottom};
    m_rcButton2 = RECT{rc.right - b2, rc.top, rc.right, rc.bottom};
    int rail = (rc.right - rc.left) - b - b2;
    int page = rc.right - rc.left;
    // The divisor stays at least 1 when length and range are both 0. The thumb keeps 8 pixels to
    // grab unless the rail itself is shorter.
    int thumb = std::max(rail * page / std::max(page + m_nRange, 1), std::min(rail, 8));
    int room = rail - thumb;
    int off = m_nRange > 0 ? room * m_nScrollPos / m_nRange : 0;
    m_rcThumb = RECT{rc.left + b + off, rc.top, rc.left + b + off + thumb, rc.bottom};
  } else {
    int b = m_bShowButton1 ? rc.right - rc.left : 0;
    int b2 = m_bShowButton2 ? rc.right - rc.left : 0;
    m_rcButton1 = RECT{rc.left, rc.top, rc.right, rc.top + b};
    m_rcButton2 = RECT{rc.left, rc.bottom - b2, rc.right, rc.bottom};
    int rail = (rc.bottom - rc.top) - b - b2;
    int page = rc.bottom - rc.top;
    int thumb = std::max(rail * page / std::max(page + m_nRange, 1), std::min(rail, 8));
    int room = rail - thumb;
    int off = m_nRange > 0 ? room * m_nScrollPos / m_nRange : 0;
    m_rcThumb = RECT{rc.left, rc.top + b + off, rc.right, rc.top + b + off + thumb};
  }
  Invalidate();
}

void CScrollBarUI::ScrollTo(int pos) {
  pos = std::clamp(pos, 0, m_nRange);
  if (m_pOwner) {
    // The owner takes an offset for both axes, so the current one is read first and the other axis
    // goes back unchanged. The bar's own position is not written in this branch.
    SIZE sz = m_pOwner->GetScrollPos();
    if (m_bHorizontal)
      sz.cx = pos;
    else
      sz.cy = pos;
    m_pOwner->SetScrollPos(sz);
  } else {
    int old = m_nScrollPos;
    SetScrollPos(pos);
    // A step at either end is clamped to the same position and sends nothing.
    if (old != m_nScrollPos && m_pManager)
      m_pManager->SendNotify(this, DUI_MSGTYPE_SCROLL);
  }
}

void CScrollBarUI::DoEvent(TEventUI& event) {
  if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
    if (m_pOwner)
      m_pOwner->DoEvent(event);
    return;
  }
  int line = GetLineSize();
  switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    // The second press of a quick pair arrives as a double click; treating it as a press keeps
    // rapid clicks stepping.
    case UIEVENT_DBLCLICK:
      if (!IsEnabled())
        return;
      // A button switched off has an empty rectangle, which PtInRect never matches.
      if (::PtInRect(&m_rcButton1, event.ptMouse)) {
        ScrollTo(m_nScrollPos - line);
      } else if (::PtInRect(&m_rcButton2, event.ptMouse)) {
        ScrollTo(m_nScrollPos + line);
      } else if (::PtInRect(&m_rcThumb, event.ptMouse)) {
        m_uThumbState |= UISTATE_CAPTURED | UISTATE_PUSHED;
        m_ptLastMouse = event.ptMouse;
        m_nLastScrollPos = m_nScrollPos;
      } else {
        int page = m_bHorizontal ? GetWidth() : GetHeight();
        bool before =
            m_bHorizontal ? event.ptMouse.x < m_rcThumb.left : event.ptMouse.y < m_rcThumb.top;
        ScrollTo(m_nScrollPos + (before ? -page : page));
      }
      return;
    case UIEVENT_BUTTONUP:
      m_uThumbState &= ~(UISTATE_CAPTURED | UISTATE_PUSHED);
      Invalidate();
      return;
    case UIEVENT_MOUSEMOVE:
      if (m_uThumbState & UISTATE_CAPTURED) {
        // This is the room the thumb can travel, the same value as in UpdateParts. With room 50
        // and range 132, dragging 10 pixels adds 10 * 132 / 50 = 26 to the position at the press;
        // measuring from the press keeps rounding from adding up over many moves.
        int rail =
            m_bHorizontal
                ? (m_rcButton2.left - m_rcButton1.right) - (m_rcThumb.right - m_rcThumb.left)
                : (m_rcButton2.top - m_rcButton1.bottom) - (m_rcThumb.bottom - m_rcThumb.top);
        int delta =
            m_bHorizontal ? event.ptMouse.x - m_ptLastMouse.x : event.ptMouse.y - m_ptLastMouse.y;
        if (rail > 0)
          ScrollTo(m_nLastScrollPos + delta * m_nRange / rail);
      }
      return;
    case UIEVENT_SCROLLWHEEL:
      ScrollTo(m_nScrollPos + (LOWORD(event.wParam) == 0 ? -line : line));
      return;
    case UIEVENT_MOUSEENTER:
      // The hot state covers the whole bar, so the thumb looks hot even with the mouse over a
      // button.
      m_uThumbState |= UISTATE_HOT;
      Invalidate();
      return;
    case UIEVENT_MOUSELEAVE:
      m_uThumbState &= ~UISTATE_HOT;
      Invalidate();
      return;
    default:
      break;
  }
  if (m_pOwner)
    m_pOwner->DoEvent(event);
  else
    CControlUI::DoEvent(event);
}

void CScrollBarUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  auto is = [pstrName](LPCTSTR n) { return EqualNoCase(pstrName, n); };
  if (is(_T("hor"))) {
    SetHorizontal(ParseBool(pstrValue));
  } else if (is(_T("linesize"))) {
    SetLineSize(static_cast<int>(std::wcstol(pstrValue, nullptr, 10)));
  } else if (is(_T("range"))) {
    SetScrollRange(static_cast<int>(std::wcstol(pstrValue, nullptr, 10)));
  } else if (is(_T("value"))) {
    // The value is clamped to the range held at this moment, so a larger range has to be set
    // first: 150 becomes 100 under the default range.
    SetScrollPos(static_cast<int>(std::wcstol(pstrValue, nullptr, 10)));
  } else if (is(_T("showbutton1"))) {
    m_bShowButton1 = ParseBool(pstrValue);
  } else if (is(_T("showbutton2"))) {
    m_bShowButton2 = ParseBool(pstrValue);
  } else if (is(_T("thumbcolor"))) {
    m_dwThumbColor = ParseColor(pstrValue);
  } else if (is(_T("buttoncolor"))) {
    m_dwButtonColor = ParseColor(pstrValue);
  } else if (is(_T("thumbnormalimage"))) {
    m_sThumbNormalImage = pstrValue;
  } else if (is(_T("thumbhotimage"))) {
    m_sThumbHotImage = pstrValue;
  } else if (is(_T("bknormalimage"))) {
    m_sBkNormalImage = pstrValue;
  } else {
    CControlUI::SetAttribute(pstrName, pstrValue);
  }
}

void CScrollBarUI::PaintBkColor(HDC hDC) {
  CControlUI::PaintBkColor(hDC);
  if (!m_sBkNormalImage.IsEmpty())
    DrawImage(hDC, m_sBkNormalImage);
}

void CScrollBarUI::PaintStatusImage(HDC hDC) {
  if (m_bShowButton1)
    CRenderEngine::DrawColor(hDC, m_rcButton1, m_dwButtonColor);
  if (m_bShowButton2)
    CRenderEngine::DrawColor(hDC, m_rcButton2, m_dwButtonColor);
  const CDuiString& img = (m_uThumbState & UISTATE_HOT) && !m_sThumbHotImage.IsEmpty()
                              ? m_sThumbHotImage
                              : m_sThumbNormalImage;
  // The colour is the fallback both for no image and for one that cannot be drawn.
  if (img.IsEmpty() || !CRenderEngine::DrawImageString(hDC, m_pManager, m_rcThumb, m_rcPaint, img))
    CRenderEngine::DrawColor(hDC, m_rcThumb, m_dwThumbColor);
}

}  // namespace DuiLib
