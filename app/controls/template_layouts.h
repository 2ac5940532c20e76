// Layouts that fill themselves with as many copies of a template layout as
// their extent allows: CHorizontalLayoutExUI counts by width,
// CVerticalLayoutExUI by height. The owning panel subscribes to the events
// and fills the new copies. duilib_base::ControlHolder keeps one control
// (given, or made by its CtrlHolderHandler) and moves it between containers
// without destroying it.
//
// UI thread only. The layouts are owned by their parent container; a
// holder owns its control while it sits in no container.
#ifndef APP_CONTROLS_TEMPLATE_LAYOUTS_H_
#define APP_CONTROLS_TEMPLATE_LAYOUTS_H_

#include "platform/duikit/horizontal_layout_ui.h"
#include "platform/duikit/vertical_layout_ui.h"

namespace app_controls {

// The copy count for an extent: the mean of extent / max and extent / min,
// rounded up, capped at |max_count| unless it is -1. 0 when either bound
// is 0.
int TemplateCount(int extent, int min_extent, int max_extent, int max_count);

}  // namespace app_controls

namespace DuiLib {

// The state both template layouts share.
struct TemplateFill {
  CDuiString template_xml;
  int min_extent = 0;
  int max_extent = 0;
  int max_count = -1;
  int previous_count = 0;
  int current_count = 0;
};

class CHorizontalLayoutExUI : public CHorizontalLayoutUI {
 public:
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;

  void SetTemplateMinWidth(int cx);
  void SetTemplateMaxWidth(int cx);
  int GetCurrentCount() const { return fill_.current_count; }
  int GetPreviousCount() const { return fill_.previous_count; }

  CEventSource OnItemsAdded;
  CEventSource OnItemsRemoved;
  CEventSource OnHeightChanged;  // The third event: the height changed.

 private:
  void Resize(int width);
  TemplateFill fill_;
};

class CVerticalLayoutExUI : public CVerticalLayoutUI {
 public:
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;

  void SetTemplateMinHeight(int cy);
  void SetTemplateMaxHeight(int cy);
  int GetCurrentCount() const { return fill_.current_count; }
  int GetPreviousCount() const { return fill_.previous_count; }

  CEventSource OnItemsAdded;
  CEventSource OnItemsRemoved;
  CEventSource OnItemsBuilt;  // The third event: raised right after adding.

 private:
  void Resize(int height);
  TemplateFill fill_;
};

}  // namespace DuiLib

namespace duilib_base {

// Makes the control a ControlHolder keeps: the page that owns the holder
// builds its control (a web page, say) only when it is first needed.
class CtrlHolderHandler {
 public:
  virtual ~CtrlHolderHandler() = default;
  // A new control, owned by the holder that asked; null when none can be made.
  virtual DuiLib::CControlUI* CreateHeldControl() = 0;
};

class ControlHolder {
 public:
  explicit ControlHolder(DuiLib::CControlUI* control) : control_(control) {}
  // Holds the control |handler| makes at once (none without a handler).
  explicit ControlHolder(CtrlHolderHandler* handler)
      : control_(handler ? handler->CreateHeldControl() : nullptr) {}
  ~ControlHolder();
  ControlHolder(const ControlHolder&) = delete;
  ControlHolder& operator=(const ControlHolder&) = delete;

  // Moves the held control into |target| and returns it; null when it
  // could not be moved. Without a target: the control when it sits in no
  // container, else null.
  DuiLib::CControlUI* SwitchTo(DuiLib::CContainerUI* target);
  DuiLib::CContainerUI* GetContainer() const { return container_; }
  DuiLib::CControlUI* GetControl() const { return control_; }

 private:
  DuiLib::CControlUI* control_;
  DuiLib::CContainerUI* container_ = nullptr;
  bool placed_ = false;
};

}  // namespace duilib_base

#endif  // APP_CONTROLS_TEMPLATE_LAYOUTS_H_
