// Layout containers of the feature-panel skins:
// - CWaterfallLayoutUI: equal-width columns, each child at the bottom of
//   the shortest column (masonry), scrolling vertically;
// - CVerticalLayoutScaleExUI / CHorizontalLayoutScaleExUI: linear layouts
//   that always honour a child's fixed size across the stacking direction
//   and do not enlarge the available size by the scroll ranges;
// - CRoundVerticalLayoutUI / CRoundHorizontalLayoutUI: linear layouts whose
//   background and border follow anti-aliased rounded corners
//   ("borderround"), with one, two or three background colours.
//
// UI thread only; owned by their parent container.
#ifndef APP_CONTROLS_LAYOUTS_UI_H_
#define APP_CONTROLS_LAYOUTS_UI_H_

#include "platform/duikit/container_ui.h"
#include "platform/duikit/horizontal_layout_ui.h"
#include "platform/duikit/vertical_layout_ui.h"
#include "platform/gfx/gdiplus.h"

namespace DuiLib {

class CWaterfallLayoutUI : public CContainerUI {
 public:
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;

  SIZE GetItemSize() const { return item_size_; }
  int GetColumns() const { return columns_; }

 private:
  void AskLayout();
  SIZE item_size_{0, 0};
  int columns_ = 0;
};

class CVerticalLayoutScaleExUI : public CVerticalLayoutUI {
 public:
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
};

class CHorizontalLayoutScaleExUI : public CHorizontalLayoutUI {
 public:
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
};

// Appends the outline of a rounded rectangle with corner ellipse w x h to
// |path|; nothing for an empty rectangle; corners are limited to the
// rectangle and at least 1.
void AddRoundRectPath(Gdiplus::GraphicsPath* path, const RECT& rc, int w, int h);

class CRoundVerticalLayoutUI : public CVerticalLayoutUI {
 public:
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  void PaintBkColor(HDC hDC) override;
  void PaintBorder(HDC hDC) override;
};

class CRoundHorizontalLayoutUI : public CHorizontalLayoutUI {
 public:
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  void PaintBkColor(HDC hDC) override;
  void PaintBorder(HDC hDC) override;
};

}  // namespace DuiLib

#endif  // APP_CONTROLS_LAYOUTS_UI_H_
