// Option-like controls:
// - CContainerOptionUI: a container that behaves like an option button
//   (alone or in an exclusive group of the paint manager), with its own
//   background colours for the hovered and selected states;
// - COptionSelectNoEventUI: an option whose selection code can change
//   without sending "selectchanged".
//
// UI thread only; owned by their parent container.
#ifndef APP_CONTROLS_OPTION_CONTROLS_H_
#define APP_CONTROLS_OPTION_CONTROLS_H_

#include "platform/duikit/container_ui.h"
#include "platform/duikit/option_ui.h"

namespace DuiLib {

class CContainerOptionUI : public CContainerUI {
 public:
  ~CContainerOptionUI() override;
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;
  void DoEvent(TEventUI& event) override;
  void PaintBkColor(HDC hDC) override;
  bool Activate() override;

  void Selected(bool selected);
  bool IsSelected() const { return selected_; }
  bool IsHovered() const { return hovered_; }
  void SetGroup(LPCTSTR group);
  LPCTSTR GetGroup() const { return group_; }

 private:
  bool selected_ = false;
  bool hovered_ = false;
  CDuiString group_;
  DWORD selected_color_ = 0;
  DWORD hovered_color_ = 0;
};

class COptionSelectNoEventUI : public COptionUI {
 public:
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  // Selects or clears; "selectchanged" only when |notify|.
  virtual void Select(bool selected, bool notify);
};

}  // namespace DuiLib

#endif  // APP_CONTROLS_OPTION_CONTROLS_H_
