/*
 * Keeps one text with its style bits and draws it through CRenderEngine, as plain text or as
 * markup. Setters that change looks alone call Invalidate, while those that can change the width
 * ask the parent for a new layout. The layout then calls EstimateSize, which measures the text
 * when automatic width is on, and PaintText later draws with the same font and padding. Attributes
 * from markup end in the same setters or edit m_uTextStyle directly.
 */
#include "platform/duikit/label_ui.h"

#include <cwchar>

#include "platform/duikit/paint_manager_ui.h"
#include "platform/duikit/render_engine.h"

namespace DuiLib {

CLabelUI::CLabelUI() = default;

LPCTSTR CLabelUI::GetClass() const {
  return _T("LabelUI");
}

LPVOID CLabelUI::GetInterface(LPCTSTR pstrName) {
  if (EqualNoCase(pstrName, _T("Label")))
    return static_cast<CLabelUI*>(this);
  return CControlUI::GetInterface(pstrName);
}

void CLabelUI::SetTextStyle(UINT uStyle) {
  m_uTextStyle = uStyle;
  Invalidate();
}

void CLabelUI::SetTextColor(DWORD dwTextColor) {
  m_dwTextColor = dwTextColor;
  Invalidate();
}

void CLabelUI::SetDisabledTextColor(DWORD dwTextColor) {
  m_dwDisabledTextColor = dwTextColor;
  Invalidate();
}

void CLabelUI::SetFont(int index) {
  m_iFont = index;
  Invalidate();
}

RECT CLabelUI::GetTextPadding() const {
  // Padding is stored unscaled and scaled on each read, so callers must not scale the result
  // again.
  return ScaleRect(m_rcTextPadding);
}

void CLabelUI::SetTextPadding(RECT rc) {
  m_rcTextPadding = rc;
  Invalidate();
}

void CLabelUI::SetShowHtml(bool bShowHtml) {
  m_bShowHtml = bShowHtml;
  Invalidate();
}

void CLabelUI::SetAutoCalcWidth(bool bAutoCalcWidth) {
  m_bAutoCalcWidth = bAutoCalcWidth;
  NeedParentUpdate();
}

void CLabelUI::SetText(LPCTSTR pstrText) {
  CControlUI::SetText(pstrText);
  // A new text can change the measured width, so the parent has to lay out again; with a fixed
  // width that work is skipped.
  if (m_bAutoCalcWidth)
    NeedParentUpdate();
}

SIZE CLabelUI::EstimateSize(SIZE szAvailable) {
  SIZE sz{GetFixedWidth(), GetFixedHeight()};
  if (m_bAutoCalcWidth && m_pManager) {
    RECT pad = GetTextPadding();
    CDuiString text = GetText();
    // The oversized rectangle leaves the text room to extend. DT_CALCRECT makes the drawing call
    // measure and shrink rc instead of painting, and the width is then read back from it.
    RECT rc{0, 0, 9999, 9999};
    if (m_bShowHtml) {
      int links = 0;
      CRenderEngine::DrawHtmlText(m_pManager->GetPaintDC(), m_pManager, rc, text, 0, nullptr,
                                  nullptr, links, m_iFont, DT_CALCRECT | DT_SINGLELINE);
      sz.cx = rc.right - rc.left;
    } else {
      sz.cx = CRenderEngine::GetTextSize(nullptr, m_pManager, text, m_iFont, m_uTextStyle).cx;
    }
    sz.cx += pad.left + pad.right;
  }
  if (sz.cy == 0 && m_pManager) {
    const TFontInfo* info = m_pManager->GetFontInfo(m_iFont);
    if (info && (m_uTextStyle & DT_SINGLELINE) && GetFixedHeight() == 0) {
      // Adjustable height: leave it to the layout.
    }
  }
  return sz;
}

void CLabelUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  auto is = [pstrName](LPCTSTR n) { return EqualNoCase(pstrName, n); };
  if (is(_T("align"))) {
    // The old alignment bits must go first, because the new one is added with OR and two could
    // otherwise stay set. A value that is neither "center" nor "right" gives left.
    m_uTextStyle &= ~(DT_LEFT | DT_CENTER | DT_RIGHT);
    if (EqualNoCase(pstrValue, _T("center")))
      m_uTextStyle |= DT_CENTER;
    else if (EqualNoCase(pstrValue, _T("right")))
      m_uTextStyle |= DT_RIGHT;
    else
      m_uTextStyle |= DT_LEFT;
  } else if (is(_T("valign"))) {
    m_uTextStyle &= ~(DT_TOP | DT_VCENTER | DT_BOTTOM);
    if (EqualNoCase(pstrValue, _T("top")))
      m_uTextStyle |= DT_TOP;
    else if (EqualNoCase(pstrValue, _T("bottom")))
      m_uTextStyle |= DT_BOTTOM;
    else
      m_uTextStyle |= DT_VCENTER;
  } else if (is(_T("endellipsis"))) {
    if (ParseBool(pstrValue))
      m_uTextStyle |= DT_END_ELLIPSIS;
    else
      m_uTextStyle &= ~DT_END_ELLIPSIS;
  } else if (is(_T("wordbreak")) || is(_T("multiline"))) {
    // Single line and word break exclude each other, so both branches clear one side before
    // setting the other. "multiline" is handled exactly like "wordbreak".
    if (ParseBool(pstrValue)) {
      m_uTextStyle &= ~DT_SINGLELINE;
      m_uTextStyle |= DT_WORDBREAK | DT_EDITCONTROL;
    } else {
      m_uTextStyle &= ~(DT_WORDBREAK | DT_EDITCONTROL);
      m_uTextStyle |= DT_SINGLELINE;
    }
  } else if (is(_T("font"))) {
    SetFont(static_cast<int>(std::wcstol(pstrValue, nullptr, 10)));
  } else if (is(_T("textcolor"))) {
    SetTextColor(ParseColor(pstrValue));
  } else if (is(_T("disabledtextcolor"))) {
    SetDisabledTextColor(ParseColor(pstrValue));
  } else if (is(_T("textpadding"))) {
    SetTextPadding(ParseRect(pstrValue));
  } else if (is(_T("showhtml"))) {
    SetShowHtml(ParseBool(pstrValue));
  } else if (is(_T("autocalcwidth"))) {
    SetAutoCalcWidth(ParseBool(pstrValue));
  } else {
    CControlUI::SetAttribute(pstrName, pstrValue);
  }
}

void CLabelUI::PaintText(HDC hDC) {
  if (!m_pManager)
    return;
  // Zero stands for "no colour set" and selects the manager's default, so a text colour of exactly
  // 0 cannot be requested.
  DWORD color = m_dwTextColor ? m_dwTextColor : m_pManager->GetDefaultFontColor();
  if (!IsEnabled())
    color = m_dwDisabledTextColor ? m_dwDisabledTextColor : m_pManager->GetDefaultDisabledColor();
  CDuiString text = GetText();
  if (text.IsEmpty())
    return;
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

}  // namespace DuiLib
