#include "platform/duikit/edit_ui.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

#include "platform/duikit/paint_manager_ui.h"
#include "platform/duikit/render_engine.h"

namespace DuiLib {
namespace {

CDuiString& Clipboard() {
  static CDuiString* text = new CDuiString;
  return *text;
}

bool ShiftDown() {
  return ::GetKeyState(VK_SHIFT) < 0;
}

}  // namespace

CDuiString GetClipboardText() {
  return Clipboard();
}

void SetClipboardText(const CDuiString& text) {
  Clipboard() = text;
}

CEditUI::CEditUI() {
  m_rcTextPadding = RECT{4, 3, 4, 3};
  m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
}

LPCTSTR CEditUI::GetClass() const {
  return _T("EditUI");
}

LPVOID CEditUI::GetInterface(LPCTSTR pstrName) {
  if (EqualNoCase(pstrName, _T("Edit")))
    return static_cast<CEditUI*>(this);
  return CLabelUI::GetInterface(pstrName);
}

UINT CEditUI::GetControlFlags() const {
  if (!IsEnabled())
    return UIFLAG_SETCURSOR;
  return UIFLAG_SETCURSOR | (IsKeyboardEnabled() ? UIFLAG_TABSTOP : 0);
}

void CEditUI::SetEnabled(bool bEnable) {
  CLabelUI::SetEnabled(bEnable);
  if (!IsEnabled())
    m_uButtonState = 0;
}

void CEditUI::SetText(LPCTSTR pstrText) {
  CDuiString text = pstrText;
  if (m_uMaxChar > 0 && static_cast<UINT>(text.GetLength()) > m_uMaxChar)
    text = text.Left(static_cast<int>(m_uMaxChar));
  m_sText = text;
  m_iCaret = m_iSelAnchor = m_sText.GetLength();
  ScrollToCaret();
  Invalidate();
}

void CEditUI::SetMaxChar(UINT uMax) {
  m_uMaxChar = uMax;
  if (m_uMaxChar > 0 && static_cast<UINT>(m_sText.GetLength()) > m_uMaxChar)
    SetText(m_sText);
}

void CEditUI::SetReadOnly(bool bReadOnly) {
  SetWindowStyls(bReadOnly ? (m_iWindowStyls | ES_READONLY) : (m_iWindowStyls & ~ES_READONLY));
}

void CEditUI::SetPasswordMode(bool bPasswordMode) {
  SetWindowStyls(bPasswordMode ? (m_iWindowStyls | ES_PASSWORD) : (m_iWindowStyls & ~ES_PASSWORD));
}

void CEditUI::SetPasswordChar(TCHAR cPasswordChar) {
  m_cPasswordChar = cPasswordChar ? cPasswordChar : L'*';
  Invalidate();
}

void CEditUI::SetNumberOnly(bool bNumberOnly) {
  SetWindowStyls(bNumberOnly ? (m_iWindowStyls | ES_NUMBER) : (m_iWindowStyls & ~ES_NUMBER));
}

void CEditUI::SetUpperCase(bool bUpper) {
  UINT s = m_iWindowStyls & ~(ES_UPPERCASE | ES_LOWERCASE);
  SetWindowStyls(bUpper ? (s | ES_UPPERCASE) : s);
}

void CEditUI::SetLowerCase(bool bLower) {
  UINT s = m_iWindowStyls & ~(ES_UPPERCASE | ES_LOWERCASE);
  SetWindowStyls(bLower ? (s | ES_LOWERCASE) : s);
}

void CEditUI::SetWindowStyls(UINT uStyle) {
  m_iWindowStyls = uStyle;
  ScrollToCaret();
  Invalidate();
}

void CEditUI::SetSel(long nStartChar, long nEndChar) {
  int len = m_sText.GetLength();
  int start = std::clamp<int>(static_cast<int>(nStartChar), 0, len);
  int end = nEndChar < 0 ? len : std::clamp<int>(static_cast<int>(nEndChar), 0, len);
  m_iSelAnchor = start;
  m_iCaret = end;
  ScrollToCaret();
  Invalidate();
}

void CEditUI::SetSelAll() {
  SetSel(0, -1);
}

void CEditUI::GetSel(long* nStartChar, long* nEndChar) const {
  if (nStartChar)
    *nStartChar = std::min(m_iSelAnchor, m_iCaret);
  if (nEndChar)
    *nEndChar = std::max(m_iSelAnchor, m_iCaret);
}

void CEditUI::SetReplaceSel(LPCTSTR lpszReplace) {
  if (InsertTyped(CDuiString(lpszReplace)))
    ChangedByUser();
}

CDuiString CEditUI::GetDisplayText() const {
  if (IsPasswordMode())
    return CDuiString(std::wstring(m_sText.GetLength(), m_cPasswordChar));
  return m_sText;
}

CDuiString CEditUI::FilterInput(const CDuiString& text) const {
  std::wstring out;
  for (wchar_t ch : text.str()) {
    if (ch < 0x20 || ch == 0x7F)
      continue;
    if (IsNumberOnly() && !(ch >= L'0' && ch <= L'9'))
      continue;
    if (IsUpperCase())
      ch = static_cast<wchar_t>(std::towupper(ch));
    else if (IsLowerCase())
      ch = static_cast<wchar_t>(std::towlower(ch));
    out += ch;
  }
  return CDuiString(std::move(out));
}

void CEditUI::DeleteSelection() {
  int s = std::min(m_iSelAnchor, m_iCaret);
  int e = std::max(m_iSelAnchor, m_iCaret);
  if (s == e)
    return;
  m_sText.str().erase(static_cast<size_t>(s), static_cast<size_t>(e - s));
  m_iCaret = m_iSelAnchor = s;
}

bool CEditUI::InsertTyped(const CDuiString& text) {
  if (IsReadOnly() || !IsEnabled())
    return false;
  CDuiString add = FilterInput(text);
  int s = std::min(m_iSelAnchor, m_iCaret);
  int e = std::max(m_iSelAnchor, m_iCaret);
  if (add.IsEmpty() && s == e)
    return false;
  if (m_uMaxChar > 0) {
    // What fits once the selection is gone; the rest is dropped.
    int room = static_cast<int>(m_uMaxChar) - (m_sText.GetLength() - (e - s));
    if (room <= 0 && !add.IsEmpty())
      return false;
    if (add.GetLength() > room)
      add = add.Left(room);
  }
  DeleteSelection();
  m_sText.str().insert(static_cast<size_t>(m_iCaret), add.str());
  m_iCaret += add.GetLength();
  m_iSelAnchor = m_iCaret;
  ScrollToCaret();
  RestartCaret();
  Invalidate();
  return true;
}

void CEditUI::MoveCaret(int pos, bool bExtend) {
  pos = std::clamp(pos, 0, m_sText.GetLength());
  m_iCaret = pos;
  if (!bExtend)
    m_iSelAnchor = pos;
  ScrollToCaret();
  RestartCaret();
  Invalidate();
}

void CEditUI::ChangedByUser() {
  if (m_pManager)
    m_pManager->SendNotify(this, DUI_MSGTYPE_TEXTCHANGED);
}

void CEditUI::Copy() {
  if (IsPasswordMode() || !HasSelection())
    return;  // Passwords never leave the box.
  int s = std::min(m_iSelAnchor, m_iCaret);
  int e = std::max(m_iSelAnchor, m_iCaret);
  SetClipboardText(m_sText.Mid(s, e - s));
}

void CEditUI::Cut() {
  if (IsPasswordMode() || IsReadOnly() || !HasSelection())
    return;
  Copy();
  DeleteSelection();
  ScrollToCaret();
  Invalidate();
  ChangedByUser();
}

void CEditUI::Paste() {
  CDuiString text = GetClipboardText();
  // A single line: line breaks end the pasted text.
  int cut = text.Find(L'\r');
  int lf = text.Find(L'\n');
  if (cut < 0 || (lf >= 0 && lf < cut))
    cut = lf;
  if (cut >= 0)
    text = text.Left(cut);
  if (InsertTyped(text))
    ChangedByUser();
}

RECT CEditUI::GetTextRect() const {
  RECT pad = GetTextPadding();
  return RECT{m_rcItem.left + pad.left, m_rcItem.top + pad.top, m_rcItem.right - pad.right,
              m_rcItem.bottom - pad.bottom};
}

int CEditUI::PrefixWidth(int count) {
  if (!m_pManager || count <= 0)
    return 0;
  CDuiString shown = GetDisplayText().Left(count);
  return CRenderEngine::GetTextSize(nullptr, m_pManager, shown, m_iFont, m_uTextStyle).cx;
}

int CEditUI::HitTestChar(int x) {
  RECT rc = GetTextRect();
  int rel = x - rc.left + m_iScrollX;
  int len = m_sText.GetLength();
  int prev = 0;
  for (int i = 1; i <= len; ++i) {
    int w = PrefixWidth(i);
    if (rel < (prev + w) / 2)
      return i - 1;
    prev = w;
  }
  return len;
}

void CEditUI::ScrollToCaret() {
  if (!m_pManager)
    return;
  RECT rc = GetTextRect();
  int width = std::max<int>(rc.right - rc.left, 1);
  int total = PrefixWidth(m_sText.GetLength());
  int caret = PrefixWidth(m_iCaret);
  if (total < width) {
    m_iScrollX = 0;
    return;
  }
  if (caret - m_iScrollX > width - 1)
    m_iScrollX = caret - width + 1;
  if (caret < m_iScrollX)
    m_iScrollX = caret;
  m_iScrollX = std::clamp(m_iScrollX, 0, std::max(0, total - width + 1));
}

void CEditUI::RestartCaret() {
  if (!IsFocused() || !m_pManager)
    return;
  m_bCaretOn = true;
  m_pManager->SetTimer(this, kCaretTimerId, kCaretBlinkMs);
  PlaceWindowCaret();
}

void CEditUI::PlaceWindowCaret() {
  HWND hwnd = m_pManager ? m_pManager->GetPaintWindow() : nullptr;
  if (!hwnd)
    return;
  // The same place and height as the caret PaintText draws.
  const TFontInfo* f = m_pManager->GetFontInfo(m_iFont);
  int fh = f ? f->tm.tmHeight : 12;
  RECT rc = GetTextRect();
  int x = rc.left - m_iScrollX + PrefixWidth(m_iCaret);
  int y = (rc.top + rc.bottom) / 2 - fh / 2;
  if (!m_bWindowCaret)
    m_bWindowCaret = ::CreateCaret(hwnd, nullptr, 1, fh) != FALSE;
  if (m_bWindowCaret)
    ::SetCaretPos(x, y);
}

void CEditUI::DropWindowCaret() {
  if (!m_bWindowCaret)
    return;
  m_bWindowCaret = false;
  ::DestroyCaret();
}

void CEditUI::DoEvent(TEventUI& event) {
  if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
    if (m_pParent)
      m_pParent->DoEvent(event);
    else
      CLabelUI::DoEvent(event);
    return;
  }
  switch (event.Type) {
    case UIEVENT_SETFOCUS:
      m_bFocused = true;
      RestartCaret();
      Invalidate();
      return;
    case UIEVENT_KILLFOCUS:
      m_bFocused = false;
      m_bCaretOn = false;
      m_bMouseSelecting = false;
      DropWindowCaret();
      if (m_pManager)
        m_pManager->KillTimer(this, kCaretTimerId);
      Invalidate();
      return;
    case UIEVENT_TIMER:
      if (event.wParam == kCaretTimerId) {
        m_bCaretOn = !m_bCaretOn;
        Invalidate();
        return;
      }
      break;
    case UIEVENT_BUTTONDOWN:
      if (IsEnabled()) {
        MoveCaret(HitTestChar(event.ptMouse.x), (event.wKeyState & MK_SHIFT) != 0);
        m_bMouseSelecting = true;
      }
      return;
    case UIEVENT_DBLCLICK:
      if (IsEnabled())
        SetSelAll();
      return;
    case UIEVENT_MOUSEMOVE:
      if (m_bMouseSelecting)
        MoveCaret(HitTestChar(event.ptMouse.x), true);
      return;
    case UIEVENT_BUTTONUP:
      m_bMouseSelecting = false;
      return;
    case UIEVENT_MOUSEENTER:
      if (IsEnabled()) {
        m_uButtonState |= UISTATE_HOT;
        Invalidate();
      }
      return;
    case UIEVENT_MOUSELEAVE:
      m_uButtonState &= ~UISTATE_HOT;
      Invalidate();
      return;
    case UIEVENT_KEYDOWN:
      switch (event.chKey) {
        case VK_LEFT:
          if (HasSelection() && !ShiftDown())
            MoveCaret(std::min(m_iCaret, m_iSelAnchor), false);
          else
            MoveCaret(m_iCaret - 1, ShiftDown());
          return;
        case VK_RIGHT:
          if (HasSelection() && !ShiftDown())
            MoveCaret(std::max(m_iCaret, m_iSelAnchor), false);
          else
            MoveCaret(m_iCaret + 1, ShiftDown());
          return;
        case VK_HOME:
          MoveCaret(0, ShiftDown());
          return;
        case VK_END:
          MoveCaret(m_sText.GetLength(), ShiftDown());
          return;
        case VK_DELETE:
          if (IsReadOnly())
            return;
          if (!HasSelection()) {
            if (m_iCaret >= m_sText.GetLength())
              return;
            m_iSelAnchor = m_iCaret + 1;
          }
          DeleteSelection();
          ScrollToCaret();
          RestartCaret();
          Invalidate();
          ChangedByUser();
          return;
        default:
          break;
      }
      break;
    case UIEVENT_CHAR: {
      TCHAR ch = event.chKey;
      switch (ch) {
        case 0x01:  // Ctrl+A
          SetSelAll();
          return;
        case 0x03:  // Ctrl+C
          Copy();
          return;
        case 0x16:  // Ctrl+V
          Paste();
          return;
        case 0x18:  // Ctrl+X
          Cut();
          return;
        case L'\b':
          if (IsReadOnly())
            return;
          if (!HasSelection()) {
            if (m_iCaret == 0)
              return;
            m_iSelAnchor = m_iCaret - 1;
          }
          DeleteSelection();
          ScrollToCaret();
          RestartCaret();
          Invalidate();
          ChangedByUser();
          return;
        case L'\r':
          if (m_pManager)
            m_pManager->SendNotify(this, DUI_MSGTYPE_RETURN);
          return;
        default:
          if (ch < 0x20 || ch == 0x7F)
            return;
          if (InsertTyped(CDuiString(ch)))
            ChangedByUser();
          return;
      }
    }
    default:
      break;
  }
  CLabelUI::DoEvent(event);
}

void CEditUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  auto is = [pstrName](LPCTSTR n) { return EqualNoCase(pstrName, n); };
  if (is(_T("readonly")))
    SetReadOnly(ParseBool(pstrValue));
  else if (is(_T("password")))
    SetPasswordMode(ParseBool(pstrValue));
  else if (is(_T("passwordchar")))
    SetPasswordChar(pstrValue && *pstrValue ? pstrValue[0] : L'*');
  else if (is(_T("maxchar")))
    SetMaxChar(static_cast<UINT>(std::max(0L, std::wcstol(pstrValue, nullptr, 10))));
  else if (is(_T("numberonly")))
    SetNumberOnly(ParseBool(pstrValue));
  else if (is(_T("uppercase")))
    SetUpperCase(ParseBool(pstrValue));
  else if (is(_T("lowercase")))
    SetLowerCase(ParseBool(pstrValue));
  else if (is(_T("tipvalue")))
    SetTipValue(pstrValue);
  else if (is(_T("tipvaluecolor")))
    SetTipValueColor(ParseColor(pstrValue));
  else if (is(_T("nativebkcolor")) || is(_T("nativeeditbkcolor")))
    SetNativeEditBkColor(ParseColor(pstrValue));
  else if (is(_T("selectedbkcolor")))
    m_dwSelectedBkColor = ParseColor(pstrValue);
  else if (is(_T("selectedtextcolor")))
    m_dwSelectedTextColor = ParseColor(pstrValue);
  else if (is(_T("normalimage")))
    SetNormalImage(pstrValue);
  else if (is(_T("hotimage")))
    SetHotImage(pstrValue);
  else if (is(_T("focusedimage")))
    SetFocusedImage(pstrValue);
  else if (is(_T("disabledimage")))
    SetDisabledImage(pstrValue);
  else
    CLabelUI::SetAttribute(pstrName, pstrValue);
}

void CEditUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CLabelUI::SetPos(rc, bNeedInvalidate);
  ScrollToCaret();
}

SIZE CEditUI::EstimateSize(SIZE szAvailable) {
  SIZE sz{GetFixedWidth(), GetFixedHeight()};
  if (sz.cy == 0 && m_pManager) {
    const TFontInfo* f = m_pManager->GetFontInfo(m_iFont);
    RECT pad = GetTextPadding();
    sz.cy = (f ? f->tm.tmHeight : 12) + pad.top + pad.bottom + Scale(2);
  }
  return sz;
}

void CEditUI::PaintBkColor(HDC hDC) {
  if (m_dwBackColor != 0) {
    CLabelUI::PaintBkColor(hDC);
    return;
  }
  if (m_dwEditbkColor != 0)
    CRenderEngine::DrawColor(hDC, m_rcPaint, m_dwEditbkColor);
}

void CEditUI::PaintStatusImage(HDC hDC) {
  const CDuiString* image = &m_sNormalImage;
  if (!IsEnabled() && !m_sDisabledImage.IsEmpty())
    image = &m_sDisabledImage;
  else if (IsFocused() && !m_sFocusedImage.IsEmpty())
    image = &m_sFocusedImage;
  else if ((m_uButtonState & UISTATE_HOT) && !m_sHotImage.IsEmpty())
    image = &m_sHotImage;
  if (!image->IsEmpty())
    DrawImage(hDC, *image);
}

void CEditUI::PaintText(HDC hDC) {
  if (!m_pManager)
    return;
  RECT rc = GetTextRect();
  if (rc.right <= rc.left || rc.bottom <= rc.top)
    return;
  int saved = SaveDC(hDC);
  IntersectClipRect(hDC, rc.left, rc.top, rc.right, rc.bottom);
  const UINT style = DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX;
  if (m_sText.IsEmpty() && !IsFocused()) {
    if (!m_sTipValue.IsEmpty()) {
      RECT r = rc;
      CRenderEngine::DrawText(hDC, m_pManager, r, m_sTipValue, m_dwTipValueColor, m_iFont, style);
    }
    RestoreDC(hDC, saved);
    return;
  }
  DWORD color = m_dwTextColor ? m_dwTextColor : m_pManager->GetDefaultFontColor();
  if (!IsEnabled())
    color = m_dwDisabledTextColor ? m_dwDisabledTextColor : m_pManager->GetDefaultDisabledColor();
  CDuiString shown = GetDisplayText();
  const int x0 = rc.left - m_iScrollX;
  RECT r{x0, rc.top, std::max<int>(rc.right, x0 + PrefixWidth(shown.GetLength()) + 2), rc.bottom};
  CRenderEngine::DrawText(hDC, m_pManager, r, shown, color, m_iFont, style);
  const TFontInfo* f = m_pManager->GetFontInfo(m_iFont);
  int fh = f ? f->tm.tmHeight : 12;
  int cy = (rc.top + rc.bottom) / 2;
  if (HasSelection() && IsFocused()) {
    int s = std::min(m_iSelAnchor, m_iCaret);
    int e = std::max(m_iSelAnchor, m_iCaret);
    int xs = x0 + PrefixWidth(s);
    int xe = x0 + PrefixWidth(e);
    RECT sel{xs, cy - fh / 2, xe, cy - fh / 2 + fh};
    CRenderEngine::DrawColor(hDC, sel, m_dwSelectedBkColor);
    RECT tr{xs, rc.top, xe + 2, rc.bottom};
    CRenderEngine::DrawText(hDC, m_pManager, tr, shown.Mid(s, e - s), m_dwSelectedTextColor,
                            m_iFont, style);
  }
  if (IsFocused() && m_bCaretOn) {
    int x = x0 + PrefixWidth(m_iCaret);
    RECT caret{x, cy - fh / 2, x + 1, cy - fh / 2 + fh};
    CRenderEngine::DrawColor(hDC, caret, 0xFF000000 | (color & 0x00FFFFFF));
  }
  RestoreDC(hDC, saved);
}

}  // namespace DuiLib
