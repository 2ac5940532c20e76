// CEditUI: a single-line text box drawn by the kit itself (no native edit
// window): caret and selection by mouse and keys, password display, a
// maximum length in characters, read-only, upper-case, lower-case and
// digits-only input, a grey tip text while empty, and the clipboard keys.
// Typed text arrives as UIEVENT_CHAR (WM_CHAR / WM_IME_CHAR, so committed
// IME text is inserted like typing). Every change by the user sends
// "textchanged"; Return sends "return".
//
// The clipboard is process-local (GetClipboardText / SetClipboardText).
// The caret blinks with a control timer of the paint manager while the
// edit has the focus. UI thread only.
#ifndef PLATFORM_DUIKIT_EDIT_UI_H_
#define PLATFORM_DUIKIT_EDIT_UI_H_

#include "platform/duikit/label_ui.h"

// Native edit styles the kit honours (Windows values).
#ifndef VSKA_EDIT_STYLES_DEFINED
#define VSKA_EDIT_STYLES_DEFINED
constexpr UINT ES_PASSWORD = 0x0020;
constexpr UINT ES_UPPERCASE = 0x0008;
constexpr UINT ES_LOWERCASE = 0x0010;
constexpr UINT ES_READONLY = 0x0800;
constexpr UINT ES_NUMBER = 0x2000;
#endif

namespace DuiLib {

// The process-local clipboard of the kit's text controls.
CDuiString GetClipboardText();
void SetClipboardText(const CDuiString& text);

class CEditUI : public CLabelUI {
 public:
  static constexpr UINT kCaretTimerId = 0x3E1;
  static constexpr UINT kCaretBlinkMs = 530;

  CEditUI();
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  UINT GetControlFlags() const override;
  void SetEnabled(bool bEnable = true) override;

  // Replaces the text (cut to the maximum length); the caret goes to its
  // end and the selection is cleared. Sends no notification.
  void SetText(LPCTSTR pstrText) override;
  void SetMaxChar(UINT uMax);
  UINT GetMaxChar() const { return m_uMaxChar; }
  void SetReadOnly(bool bReadOnly);
  bool IsReadOnly() const { return (m_iWindowStyls & ES_READONLY) != 0; }
  void SetPasswordMode(bool bPasswordMode);
  bool IsPasswordMode() const { return (m_iWindowStyls & ES_PASSWORD) != 0; }
  void SetPasswordChar(TCHAR cPasswordChar);
  TCHAR GetPasswordChar() const { return m_cPasswordChar; }
  void SetNumberOnly(bool bNumberOnly);
  bool IsNumberOnly() const { return (m_iWindowStyls & ES_NUMBER) != 0; }
  void SetUpperCase(bool bUpper);
  bool IsUpperCase() const { return (m_iWindowStyls & ES_UPPERCASE) != 0; }
  void SetLowerCase(bool bLower);
  bool IsLowerCase() const { return (m_iWindowStyls & ES_LOWERCASE) != 0; }
  // The ES_* style bits above, as a native edit would hold them.
  UINT GetWindowStyls() const { return m_iWindowStyls; }
  void SetWindowStyls(UINT uStyle);

  void SetTipValue(LPCTSTR pStrTipValue) {
    m_sTipValue = pStrTipValue;
    Invalidate();
  }
  CDuiString GetTipValue() const { return m_sTipValue; }
  void SetTipValueColor(DWORD dwColor) {
    m_dwTipValueColor = dwColor;
    Invalidate();
  }
  void SetNativeEditBkColor(DWORD dwBkColor) {
    m_dwEditbkColor = dwBkColor;
    Invalidate();
  }
  DWORD GetNativeEditBkColor() const { return m_dwEditbkColor; }

  // Selection as character positions; |nEndChar| -1 means the end. The
  // caret sits at the end of the selection.
  void SetSel(long nStartChar, long nEndChar);
  void SetSelAll();
  void GetSel(long* nStartChar, long* nEndChar) const;
  // Replaces the selection with |lpszReplace| (as typed, within the
  // maximum length and the input styles); sends "textchanged" when the
  // text changed.
  void SetReplaceSel(LPCTSTR lpszReplace);
  int GetCaretPos() const { return m_iCaret; }
  bool IsCaretShown() const { return m_bCaretOn; }
  // The text as shown (password characters in password mode).
  CDuiString GetDisplayText() const;
  // The character position nearest to x (a client coordinate).
  int HitTestChar(int x);

  void Copy();
  void Cut();
  void Paste();

  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  SIZE EstimateSize(SIZE szAvailable) override;
  void PaintBkColor(HDC hDC) override;
  void PaintStatusImage(HDC hDC) override;
  void PaintText(HDC hDC) override;

  void SetNormalImage(LPCTSTR s) {
    m_sNormalImage = s;
    Invalidate();
  }
  void SetHotImage(LPCTSTR s) {
    m_sHotImage = s;
    Invalidate();
  }
  void SetFocusedImage(LPCTSTR s) {
    m_sFocusedImage = s;
    Invalidate();
  }
  void SetDisabledImage(LPCTSTR s) {
    m_sDisabledImage = s;
    Invalidate();
  }

 protected:
  // Applies the input styles to typed text: case, digits only; drops
  // control characters.
  CDuiString FilterInput(const CDuiString& text) const;
  // Inserts |text| over the selection as the user typed it.
  bool InsertTyped(const CDuiString& text);
  void DeleteSelection();
  bool HasSelection() const { return m_iSelAnchor != m_iCaret; }
  void MoveCaret(int pos, bool bExtend);
  void ChangedByUser();
  // The text rectangle: item less text padding.
  RECT GetTextRect() const;
  // Pixel width of the first |count| shown characters.
  int PrefixWidth(int count);
  // Keeps the caret inside the text rectangle by scrolling the text.
  void ScrollToCaret();
  void RestartCaret();
  // Places the window's caret (made on focus, destroyed on focus loss) where
  // the caret is drawn, so the input method's candidate window follows it.
  void PlaceWindowCaret();
  void DropWindowCaret();

  UINT m_uMaxChar = 255;
  UINT m_iWindowStyls = 0;
  TCHAR m_cPasswordChar = L'*';
  int m_iCaret = 0;
  int m_iSelAnchor = 0;
  int m_iScrollX = 0;  // Pixels of text scrolled out on the left.
  bool m_bCaretOn = false;
  bool m_bWindowCaret = false;  // This box made the window's caret.
  bool m_bMouseSelecting = false;
  UINT m_uButtonState = 0;
  DWORD m_dwEditbkColor = 0xFFFFFFFF;
  DWORD m_dwTipValueColor = 0xFFBAC0C5;
  DWORD m_dwSelectedBkColor = 0xFF3399FF;
  DWORD m_dwSelectedTextColor = 0xFFFFFFFF;
  CDuiString m_sTipValue;
  CDuiString m_sNormalImage;
  CDuiString m_sHotImage;
  CDuiString m_sFocusedImage;
  CDuiString m_sDisabledImage;
};

}  // namespace DuiLib

#endif  // PLATFORM_DUIKIT_EDIT_UI_H_
