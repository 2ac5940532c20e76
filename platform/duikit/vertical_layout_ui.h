// CVerticalLayoutUI: stacks its visible children top to bottom. Children with a fixed
// extent keep it (within their min/max); the others share what is left
// evenly (the last one takes the remainder). Child padding separates
// neighbours; each child's own padding adds space around it. UI thread only.
#ifndef PLATFORM_DUIKIT_VERTICAL_LAYOUT_UI_H_
#define PLATFORM_DUIKIT_VERTICAL_LAYOUT_UI_H_

#include "platform/duikit/container_ui.h"

namespace DuiLib {

class CVerticalLayoutUI : public CContainerUI {
 public:
  CVerticalLayoutUI();
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  UINT GetControlFlags() const override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  SIZE EstimateSize(SIZE szAvailable) override;
};

}  // namespace DuiLib

#endif  // PLATFORM_DUIKIT_VERTICAL_LAYOUT_UI_H_
