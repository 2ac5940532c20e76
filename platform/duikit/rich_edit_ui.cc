/*
 * Shows read-only, scrollable text that can be selected and copied as a whole. WrapLines cuts the
 * text into start and length pairs in m_aLines, which GetLine, the scroll height and PaintText all
 * build on. SetPos drives that step, so changes to text, font, wrapping or padding have to lead to
 * a new layout, while colour and selection just need a repaint. Lines share one height, which lets
 * scroll offsets and line numbers be converted by plain multiplication and division.
 */
#include "platform/duikit/rich_edit_ui.h"

#include <algorithm>
#include <cwchar>

#include "platform/duikit/edit_ui.h"
#include "platform/duikit/paint_manager_ui.h"
#include "platform/duikit/render_engine.h"
#include "platform/duikit/scroll_bar_ui.h"

namespace DuiLib {

CRichEditUI::CRichEditUI() {
  EnableScrollBar(true, false);
}

LPCTSTR CRichEditUI::GetClass() const {
  return _T("RichEditUI");
}

LPVOID CRichEditUI::GetInterface(LPCTSTR pstrName) {
  if (EqualNoCase(pstrName, _T("RichEdit")))
    return static_cast<CRichEditUI*>(this);
  return CContainerUI::GetInterface(pstrName);
}

UINT CRichEditUI::GetControlFlags() const {
  return IsEnabled() && IsKeyboardEnabled() ? UIFLAG_TABSTOP : 0;
}

void CRichEditUI::SetText(LPCTSTR pstrText) {
  m_sText = pstrText;
  m_bAllSelected = false;
  NeedUpdate();
}

// Without a manager the layout is put off, since WrapLines has no DC to measure with and would
// leave no lines.
void CRichEditUI::AppendText(LPCTSTR pstrText, bool bScrollToEnd) {
  m_sText += pstrText;
  m_bAllSelected = false;
  // Lay out again at once so that the new lines can be scrolled to.
  if (m_pManager)
    SetPos(m_rcItem, true);
  else
    NeedUpdate();
  if (bScrollToEnd)
    EndDown();
}

void CRichEditUI::SetWordWrap(bool bWordWrap) {
  m_bWordWrap = bWordWrap;
  NeedUpdate();
}

void CRichEditUI::SetFont(int index) {
  m_iFont = index;
  NeedUpdate();
}

void CRichEditUI::SetTextColor(DWORD dwColor) {
  m_dwTextColor = dwColor;
  Invalidate();
}

RECT CRichEditUI::GetTextPadding() const {
  return ScaleRect(m_rcTextPadding);
}

// Takes unscaled values; GetTextPadding scales them on each read, so passing its result back in
// would scale twice.
void CRichEditUI::SetTextPadding(RECT rc) {
  m_rcTextPadding = rc;
  NeedUpdate();
}

CDuiString CRichEditUI::GetLine(int iLine) const {
  if (iLine < 0 || iLine >= GetLineCount())
    return CDuiString();
  return m_sText.Mid(m_aLines[iLine].start, m_aLines[iLine].length);
}

int CRichEditUI::GetLineHeight() {
  if (!m_pManager)
    return 16;
  const TFontInfo* f = m_pManager->GetFontInfo(m_iFont);
  // The lower bound of 1 keeps the division in GetFirstVisibleLine valid.
  return std::max<int>(f ? f->tm.tmHeight + Scale(2) : 16, 1);
}

int CRichEditUI::GetFirstVisibleLine() {
  // Rounds down, so a partly hidden top line counts as visible: at offset 40 with 18-pixel lines
  // the result is 2, the line spanning 36 to 54.
  return GetScrollPos().cy / GetLineHeight();
}

void CRichEditUI::LineScroll(int nLines) {
  SIZE sz = GetScrollPos();
  sz.cy += nLines * GetLineHeight();
  SetScrollPos(sz);
}

RECT CRichEditUI::GetTextRect() const {
  RECT rc = GetInnerRect();
  RECT pad = GetTextPadding();
  rc.left += pad.left;
  rc.top += pad.top;
  rc.right -= pad.right;
  rc.bottom -= pad.bottom;
  return rc;
}

// Rebuilds m_aLines for a text width in pixels; a width of zero or less turns wrapping off. The
// entries are offsets into m_sText and go stale once the text changes. For example, with 10-pixel
// characters and width 70, "hello world" overflows at index 7, falls back to the space at 5 and
// gives {0,5} and {6,5}.
void CRichEditUI::WrapLines(int width) {
  m_aLines.clear();
  const std::wstring& s = m_sText.str();
  if (!m_pManager)
    return;
  HDC dc = m_pManager->GetPaintDC();
  HGDIOBJ old = SelectObject(dc, m_pManager->GetFont(m_iFont));
  auto char_width = [dc](wchar_t ch) {
    SIZE sz{0, 0};
    GetTextExtentPoint32W(dc, &ch, 1, &sz);
    return static_cast<int>(sz.cx);
  };
  size_t pos = 0;
  // The "<=" lets empty text, or text ending in a line feed, produce a final empty line.
  while (pos <= s.size()) {
    size_t end = s.find(L'\n', pos);
    if (end == std::wstring::npos)
      end = s.size();
    // Leaves the carriage return of a CR LF pair out of the line.
    size_t para_end = end;
    if (para_end > pos && s[para_end - 1] == L'\r')
      --para_end;
    // Wrap one paragraph.
    size_t line_start = pos;
    if (line_start == para_end)
      m_aLines.push_back(Line{static_cast<int>(pos), 0});
    while (line_start < para_end) {
      int w = 0;
      size_t i = line_start;
      size_t last_space = std::wstring::npos;
      while (i < para_end) {
        int cw = char_width(s[i]);
        // Requiring i > line_start puts at least one character on each line; otherwise a box
        // narrower than one character would loop forever.
        if (m_bWordWrap && width > 0 && w + cw > width && i > line_start)
          break;
        if (s[i] == L' ')
          last_space = i;
        w += cw;
        ++i;
      }
      size_t line_end = i;
      size_t next = i;
      // Applies just when the loop stopped on overflow. A word with no earlier space to break at
      // is cut at the character that did not fit.
      if (i < para_end && last_space != std::wstring::npos && last_space > line_start) {
        line_end = last_space;  // Break at the last space; it is dropped.
        next = last_space + 1;
      }
      m_aLines.push_back(
          Line{static_cast<int>(line_start), static_cast<int>(line_end - line_start)});
      line_start = next;
    }
    if (end >= s.size())
      break;
    pos = end + 1;
  }
  // The DC belongs to the manager, so its previous font is put back.
  SelectObject(dc, old);
}

void CRichEditUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CControlUI::SetPos(rc, bNeedInvalidate);
  RECT text = GetTextRect();
  WrapLines(text.right - text.left);
  RECT pad = GetTextPadding();
  // Ten lines of 18 pixels with padding 4 above and below need 188.
  int needed = GetLineCount() * GetLineHeight() + pad.top + pad.bottom;
  ProcessScrollBar(GetInnerRect(), 0, needed);
  // A scroll bar that appeared narrows the text: wrap again.
  RECT again = GetTextRect();
  if (again.right - again.left != text.right - text.left)
    WrapLines(again.right - again.left);
}

void CRichEditUI::SetScrollPos(SIZE szPos, bool bMsg) {
  CContainerUI::SetScrollPos(szPos, bMsg);
  Invalidate();
}

void CRichEditUI::DoEvent(TEventUI& event) {
  if (event.Type == UIEVENT_CHAR) {
    // 0x01 and 0x03 are the characters Ctrl+A and Ctrl+C produce. Other characters are swallowed
    // too, so typing never reaches the container.
    if (event.chKey == 0x01) {
      m_bAllSelected = true;
      Invalidate();
    } else if (event.chKey == 0x03 && m_bAllSelected) {
      SetClipboardText(m_sText);
    }
    return;
  }
  if (event.Type == UIEVENT_BUTTONDOWN) {
    m_bAllSelected = false;
    Invalidate();
  }
  CContainerUI::DoEvent(event);
}

void CRichEditUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  auto is = [pstrName](LPCTSTR n) { return EqualNoCase(pstrName, n); };
  if (is(_T("readonly")) || is(_T("multiline")) || is(_T("rich")))
    return;  // Always a read-only multi-line box.
  if (is(_T("wordwrap")))
    SetWordWrap(ParseBool(pstrValue));
  else if (is(_T("font")))
    SetFont(static_cast<int>(std::wcstol(pstrValue, nullptr, 10)));
  else if (is(_T("textcolor")))
    SetTextColor(ParseColor(pstrValue));
  else if (is(_T("textpadding")))
    SetTextPadding(ParseRect(pstrValue));
  else
    CContainerUI::SetAttribute(pstrName, pstrValue);
}

void CRichEditUI::PaintText(HDC hDC) {
  if (!m_pManager || m_aLines.empty())
    return;
  RECT rc = GetTextRect();
  int saved = SaveDC(hDC);
  IntersectClipRect(hDC, rc.left, rc.top, rc.right, rc.bottom);
  // A text colour of 0 stands for the manager's default; the disabled colour overrides both.
  DWORD color = m_dwTextColor ? m_dwTextColor : m_pManager->GetDefaultFontColor();
  if (!IsEnabled())
    color = m_pManager->GetDefaultDisabledColor();
  int lh = GetLineHeight();
  int y = rc.top - GetScrollPos().cy;
  for (int i = 0; i < GetLineCount(); ++i, y += lh) {
    // Lines wholly above the box are skipped and the first one below it ends the loop; partly
    // visible ones are drawn and trimmed by the clip region.
    if (y + lh <= rc.top)
      continue;
    if (y >= rc.bottom)
      break;
    RECT line{rc.left, y, rc.right, y + lh};
    // The highlight needs focus, but the selection flag outlives losing it, so the highlight can
    // return with the focus.
    if (m_bAllSelected && IsFocused())
      CRenderEngine::DrawColor(hDC, line, m_pManager->GetDefaultSelectedBkColor());
    CDuiString text = GetLine(i);
    if (!text.IsEmpty())
      CRenderEngine::DrawText(hDC, m_pManager, line, text, color, m_iFont,
                              DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
  }
  RestoreDC(hDC, saved);
}

bool CRichEditUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
  // Own layers (text included) below the scroll bar.
  return CContainerUI::DoPaint(hDC, rcPaint, pStopControl);
}

}  // namespace DuiLib
