// CTileLayoutUI: lays its visible children out in a grid, row by row. The
// column count comes from "columns" or, with "itemsize", from how many
// cells of that width fit. Each row is as high as its tallest child (or the
// item height). UI thread only.
#ifndef PLATFORM_DUIKIT_TILE_LAYOUT_UI_H_
#define PLATFORM_DUIKIT_TILE_LAYOUT_UI_H_

#include "platform/duikit/container_ui.h"

namespace DuiLib {

class CTileLayoutUI : public CContainerUI {
 public:
  CTileLayoutUI();
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

  SIZE GetItemSize() const { return ScaleSize(m_szItem); }
  void SetItemSize(SIZE szItem);
  int GetColumns() const { return m_nColumns; }
  void SetColumns(int nCols);

 private:
  SIZE m_szItem{0, 0};
  int m_nColumns = 1;
};

}  // namespace DuiLib

#endif  // PLATFORM_DUIKIT_TILE_LAYOUT_UI_H_
