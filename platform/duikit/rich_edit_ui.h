// CRichEditUI: the kit's read-only multi-line text box. It wraps its text
// at the width of its text rectangle (at spaces where it can, anywhere in
// runs without them, such as Chinese), keeps explicit line breaks, and
// scrolls it vertically with its scroll bar, the mouse wheel and the
// Up/Down/Page/Home/End keys. Text comes from the layout ("text") or from
// the program (SetText, AppendText); the user cannot change it, but
// Ctrl+A then Ctrl+C copies it to the kit's clipboard. UI thread only.
#ifndef PLATFORM_DUIKIT_RICH_EDIT_UI_H_
#define PLATFORM_DUIKIT_RICH_EDIT_UI_H_

#include <vector>

#include "platform/duikit/container_ui.h"

namespace DuiLib {

class CRichEditUI : public CContainerUI {
 public:
  CRichEditUI();
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  UINT GetControlFlags() const override;

  void SetText(LPCTSTR pstrText) override;
  // Adds |pstrText| at the end; with |bScrollToEnd| the last line is shown.
  void AppendText(LPCTSTR pstrText, bool bScrollToEnd = false);
  int GetTextLength() const { return m_sText.GetLength(); }
  // Always read-only; the setter is kept for layouts and callers.
  bool IsReadOnly() const { return true; }
  void SetReadOnly(bool bReadOnly = true) {}
  bool IsWordWrap() const { return m_bWordWrap; }
  void SetWordWrap(bool bWordWrap = true);
  int GetFont() const { return m_iFont; }
  void SetFont(int index);
  DWORD GetTextColor() const { return m_dwTextColor; }
  void SetTextColor(DWORD dwColor);
  RECT GetTextPadding() const;
  void SetTextPadding(RECT rc);

  // Laid-out lines (valid after a layout).
  int GetLineCount() const { return static_cast<int>(m_aLines.size()); }
  CDuiString GetLine(int iLine) const;
  int GetLineHeight();
  // The first line at least partly visible.
  int GetFirstVisibleLine();
  // Scrolls by |nLines| lines (negative: up).
  void LineScroll(int nLines);

  void DoEvent(TEventUI& event) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void SetScrollPos(SIZE szPos, bool bMsg = true) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void PaintText(HDC hDC) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override;

 protected:
  // Splits the text into lines for |width| pixels.
  void WrapLines(int width);
  RECT GetTextRect() const;

  struct Line {
    int start;
    int length;
  };
  std::vector<Line> m_aLines;
  bool m_bWordWrap = true;
  bool m_bAllSelected = false;
  int m_iFont = -1;
  DWORD m_dwTextColor = 0;
  RECT m_rcTextPadding{2, 2, 2, 2};
};

}  // namespace DuiLib

#endif  // PLATFORM_DUIKIT_RICH_EDIT_UI_H_
