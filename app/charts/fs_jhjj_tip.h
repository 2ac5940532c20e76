// CFsJhjjTip: the small borderless tip that the time-sharing charts show
// while the mouse is over their call-auction zone (09:15 to 09:25). One tip
// serves every chart of the process. Once the user ticks "OptShowNomore" the
// tip stays hidden until the option is unticked or the program ends (the
// choice lives in memory only).
//
// The tip lives with the UI: the first GetInstance creates it and its
// window ("JhjjTip", a 330 x 148 tool pop-up that never takes the
// activation); DestroyInstance, called when the UI ends, deletes it.
// UI thread only.
#ifndef APP_CHARTS_FS_JHJJ_TIP_H_
#define APP_CHARTS_FS_JHJJ_TIP_H_

#include "app/duilib_base/frame_base.h"

class CFsJhjjTip : public duilib_base::FrameBase {
 public:
  static CFsJhjjTip* GetInstance();
  // Deletes the tip and its window; the next GetInstance makes a new one.
  static void DestroyInstance();

  // Shows the window without activating it unless the user ticked the
  // option.
  void Show();
  void Hide();
  bool TipWndIsVisible() const;
  // Moves the window to the screen point, without resizing or activating.
  void TipWndMoveTo(int x, int y);
  bool no_more() const { return m_bNoMore; }

 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return _T("frame_layout\\jhjj_tip_frame\\jhjj_tip_frame.xml");
  }
  void OnSelectChanged(DuiLib::TNotifyUI& msg);
  DUI_DECLARE_MESSAGE_MAP()

 private:
  CFsJhjjTip() = default;
  ~CFsJhjjTip() override = default;

  bool m_bNoMore = false;
};

#endif  // APP_CHARTS_FS_JHJJ_TIP_H_
