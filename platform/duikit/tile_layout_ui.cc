/*
 * Places children in a grid from left to right, wrapping to a new row when the columns are used
 * up. The setters only store values and ask for a new layout; SetPos does the work. It derives the
 * cell width, positions each child, and finally reports the total height to the scroll bar.
 */
#include "platform/duikit/tile_layout_ui.h"

#include <algorithm>
#include <cwchar>

#include "platform/duikit/scroll_bar_ui.h"

namespace DuiLib {

CTileLayoutUI::CTileLayoutUI() = default;

LPCTSTR CTileLayoutUI::GetClass() const {
  return _T("TileLayoutUI");
}

LPVOID CTileLayoutUI::GetInterface(LPCTSTR pstrName) {
  if (EqualNoCase(pstrName, _T("TileLayout")))
    return static_cast<CTileLayoutUI*>(this);
  return CContainerUI::GetInterface(pstrName);
}

void CTileLayoutUI::SetItemSize(SIZE szItem) {
  // Kept unscaled, since GetItemSize scales it on each read.
  m_szItem = szItem;
  NeedUpdate();
}

void CTileLayoutUI::SetColumns(int nCols) {
  // Keeps the column count at 1 or more, because SetPos divides by it.
  if (nCols <= 0)
    return;
  m_nColumns = nCols;
  NeedUpdate();
}

void CTileLayoutUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  if (EqualNoCase(pstrName, _T("itemsize")))
    SetItemSize(ParseSize(pstrValue));
  else if (EqualNoCase(pstrName, _T("columns")))
    SetColumns(static_cast<int>(std::wcstol(pstrValue, nullptr, 10)));
  else
    CContainerUI::SetAttribute(pstrName, pstrValue);
}

void CTileLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CControlUI::SetPos(rc, bNeedInvalidate);
  RECT inner = GetInnerRect();
  const int width = inner.right - inner.left;
  const int padding = GetChildPadding();
  SIZE item = GetItemSize();
  int columns = m_nColumns;
  // The last cell needs no gap after it, so one padding is added to the width: 320 wide, cells of
  // 100 and padding 10 give 330 / 110 = 3 columns. A narrower area still gets one.
  if (item.cx > 0)
    columns = std::max(1, (width + padding) / (item.cx + padding));
  int cell_w = item.cx > 0 ? item.cx : (width - padding * (columns - 1)) / columns;
  int y = inner.top;
  if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible())
    y -= m_pVerticalScrollBar->GetScrollPos();
  int col = 0, row_h = 0, needed = 0;
  std::vector<CControlUI*> row;
  // Closes the current row. Doing nothing on an empty row lets the final call follow a full last
  // row without counting it twice.
  auto flush = [&]() {
    if (row.empty())
      return;
    y += row_h + padding;
    // Summed apart from y, which already carries the scroll offset.
    needed += row_h + padding;
    row.clear();
    row_h = 0;
    col = 0;
  };
  for (size_t i = 0; i < m_items.size(); ++i) {
    CControlUI* c = m_items[i];
    if (!c->IsVisible())
      continue;
    // Floating children are positioned on their own and take no cell.
    if (c->IsFloat()) {
      SetFloatPos(static_cast<int>(i));
      continue;
    }
    RECT pad = c->GetPadding();
    SIZE sz = c->EstimateSize(SIZE{cell_w, inner.bottom - inner.top});
    // The fixed item height wins, then the child's estimate, then its own fixed height.
    int h = item.cy > 0 ? item.cy : (sz.cy > 0 ? sz.cy : c->GetFixedHeight());
    int x = inner.left + col * (cell_w + padding);
    int w = sz.cx > 0 ? std::min<int>(sz.cx, cell_w - pad.left - pad.right)
                      : cell_w - pad.left - pad.right;
    RECT r{x + pad.left, y + pad.top, x + pad.left + w, y + pad.top + h};
    c->SetPos(r, false);
    row.push_back(c);
    row_h = std::max<int>(row_h, h + pad.top + pad.bottom);
    if (++col >= columns)
      flush();
  }
  flush();
  // Removes the gap after the last row: two rows of 50 with padding 10 sum to 120, so 110 is
  // needed.
  needed -= padding;
  ProcessScrollBar(inner, 0, needed);
}

}  // namespace DuiLib
