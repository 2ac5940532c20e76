// Small variants of the kit's controls that skins and feature panels use:
// - CButtonTipExUI: a button that shows a tip window (TipFrame) under itself
//   while hovered, and sends "mouseenter"/"mouseleave";
// - CButtonExUI: a button that sends "mouseenter"/"mouseleave";
// - CContainerExUI: a container that sends "click" on a left release;
// - CAutoHeightLabelUI: a label that grows to the height of its wrapped
//   text ("autocalcheight");
// - CDaPanRollTextContainerUI: a container that announces position changes;
// - CDropDownListWnd: a drop-down list window that writes the chosen item
//   into its owner option and sends "itemselect";
// - TipFrame: the plain hint window ("提示") of the tip button, built from
//   the layout its creator names.
//
// UI thread only. Controls are owned by their parent container; the tip
// button owns its tip window; the drop-down window is owned by its panel.
#ifndef APP_CONTROLS_BUTTON_VARIANTS_UI_H_
#define APP_CONTROLS_BUTTON_VARIANTS_UI_H_

#include <memory>
#include <string>

#include "app/duilib_base/frame_base.h"
#include "platform/duikit/button_ui.h"
#include "platform/duikit/container_ui.h"
#include "platform/duikit/label_ui.h"
#include "platform/duikit/list_ui.h"
#include "platform/duikit/option_ui.h"

namespace DuiLib {

class TipFrame : public duilib_base::FrameBase {
 public:
  explicit TipFrame(std::wstring layout) : layout_(std::move(layout)) {}
  LPCTSTR GetWindowClassName() const override { return _T("TipFrame"); }
  CDuiString GetSkinFile() override { return layout_.c_str(); }

 private:
  std::wstring layout_;
};

class CButtonTipExUI : public CButtonUI {
 public:
  ~CButtonTipExUI() override;
  LPCTSTR GetClass() const override;
  void DoEvent(TEventUI& event) override;

  // Where the tip goes in screen coordinates for a button rectangle |btn|
  // (client coordinates), the tip's own rectangle |tip| and the client
  // origin |origin| in screen coordinates.
  static POINT TipPosition(const RECT& btn, const RECT& tip, POINT origin, bool left_aligned);

  TipFrame* GetTip() const { return tip_.get(); }
  std::wstring tip_layout;
  bool left_aligned = true;

 private:
  std::unique_ptr<TipFrame> tip_;
};

class CButtonExUI : public CButtonUI {
 public:
  LPCTSTR GetClass() const override;
  void DoEvent(TEventUI& event) override;
};

class CContainerExUI : public CContainerUI {
 public:
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  void DoEvent(TEventUI& event) override;
};

class CAutoHeightLabelUI : public CLabelUI {
 public:
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  SIZE EstimateSize(SIZE szAvailable) override;
  virtual bool IsAutoCalcHeight() const { return auto_height_; }
  virtual void SetAutoCalcHeight(bool on) { auto_height_ = on; }

 private:
  bool auto_height_ = false;
};

class CDaPanRollTextContainerUI : public CContainerUI {
 public:
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  CEventSource OnPosChanged;  // Called with a RECT*.

 private:
  RECT last_{0, 0, 0, 0};
};

class CDropDownListWnd : public duilib_base::FrameBase {
 public:
  CDropDownListWnd(COptionUI* owner, std::wstring layout)
      : owner_(owner), layout_(std::move(layout)) {}
  LPCTSTR GetWindowClassName() const override { return _T("DownListWnd"); }
  CDuiString GetSkinFile() override { return layout_.c_str(); }
  void InitWindow() override;
  void Notify(TNotifyUI& msg) override;
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

  // The list's "itemselect": the item's text goes to the owner, which is
  // announced with the index; the window hides.
  void OnItemSelect(int index);
  // Losing the focus: hides, and unselects the owner unless the cursor is
  // over it.
  void OnLoseFocus();
  CListUI* GetList() const { return list_; }
  int GetItemsHeight() const { return items_height_; }

 private:
  COptionUI* owner_;
  std::wstring layout_;
  CListUI* list_ = nullptr;
  int items_height_ = 0;
};

}  // namespace DuiLib

#endif  // APP_CONTROLS_BUTTON_VARIANTS_UI_H_
