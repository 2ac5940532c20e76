// TcxkTipFrame: the help pop-up of 题材星空, shown while the pointer is on
// the page's help button. The help text is in its layout; the frame takes
// the DPI of the page's window and never takes the focus.
//
// UI thread only. The star-chart page creates it on first use and deletes
// it with itself.
#ifndef APP_PANELS_TOOLS_TCXK_TIP_FRAME_H_
#define APP_PANELS_TOOLS_TCXK_TIP_FRAME_H_

#include "app/duilib_base/frame_base.h"

class TcxkTipFrame : public duilib_base::FrameBase {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\"
      L"market_hushen_tool_tcxk_tip_frame.xml";
  static constexpr const wchar_t* kTitle = L"题材星空提示";
  static constexpr int kWidth = 520;
  static constexpr int kHeight = 93;
  // The frame's place from the button: its left edge less this, its bottom
  // edge plus kBelow.
  static constexpr int kLeftOfButton = 487;
  static constexpr int kBelow = 15;

  // Makes the (hidden) pop-up of |owner| with the DPI of a scale
  // percentage (100 or less than 1: none); false when no window came up.
  bool CreateFor(HWND owner, int scale_percent);
  // Shows the frame, without activating it, under |button| (a rectangle in
  // the client coordinates of |owner|), sized for the frame's own scale.
  void ShowUnder(HWND owner, const RECT& button);

 protected:
  DuiLib::CDuiString GetSkinFile() override { return kLayout; }
  LPCTSTR GetWindowClassName() const override { return _T("tcxk_tip_frame"); }
};

#endif  // APP_PANELS_TOOLS_TCXK_TIP_FRAME_H_
