// CListFixExUI: the kit's list with a number of leading columns
// ("fixcolumns") that stay in place while the other columns scroll
// horizontally. Its header (CListHeaderFixExUI) keeps the first N items
// where they are and paints them over the scrolled ones, which stop taking
// clicks once they pass under the fixed columns; its body
// (CListBodyFixExUI) paints each row's first N cells over the scrolled
// rest. CListHeaderItemFixExUI keeps a column's resizing clear of the fixed
// columns.
//
// UI thread only; owned by their parent container.
#ifndef APP_CONTROLS_LIST_FIX_UI_H_
#define APP_CONTROLS_LIST_FIX_UI_H_

#include "platform/duikit/list_ui.h"

namespace DuiLib {

class CListFixExUI;

class CListBodyFixExUI : public CListBodyUI {
 public:
  explicit CListBodyFixExUI(CListFixExUI* owner);
  void SetScrollPos(SIZE szPos, bool bMsg = true) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override;

 private:
  CListFixExUI* fix_owner_;
};

class CListHeaderFixExUI : public CListHeaderUI {
 public:
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override;
  CControlUI* FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) override;
  // Fixed columns of the owning list (0 without one).
  int FixedCount() const;
  int FixedWidth() const;
};

class CListHeaderItemFixExUI : public CListHeaderItemUI {
 public:
  void DoEvent(TEventUI& event) override;

 private:
  CListHeaderItemFixExUI* pressed_ = nullptr;
  POINT last_{0, 0};
};

class CListFixExUI : public CListUI {
 public:
  CListFixExUI();
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;

  int GetFixColumns() const { return fix_columns_; }
  void SetFixColumns(int n) { fix_columns_ = n; }
  // The widths of the visible items among the first N header items, plus 1
  // (the seam) when N > 0.
  int GetFixedWidth();

 private:
  int fix_columns_ = 0;
  int fixed_width_ = 0;
};

}  // namespace DuiLib

#endif  // APP_CONTROLS_LIST_FIX_UI_H_
