// PopcloseAppTipFrame: the modal dialog that asks, when the main window's
// close button is used, whether the program exits or only goes to the
// notification area, and whether to ask again. Confirming stores the choice
// as the current user's close behaviour (1 exit, 0 minimise) and, with "do
// not ask again", the user's no-tip value 0; cancelling or the close button
// changes nothing. The results are read after the modal run.
//
// Threads: UI thread only. Ownership: created, shown modally and destroyed by
// the opener; the services are not owned and outlive the window.
#ifndef APP_MAIN_FRAME_CLOSE_TIP_FRAME_H_
#define APP_MAIN_FRAME_CLOSE_TIP_FRAME_H_

#include "app/duilib_base/frame_base.h"
#include "app/duilib_base/frame_services.h"

class PopcloseAppTipFrame : public duilib_base::FrameBase {
 public:
  explicit PopcloseAppTipFrame(FrameServices* services) : services_(services) {}

  // Window size before DPI scaling.
  static constexpr int kWidth = 380;
  static constexpr int kHeight = 200;

  // True when the dialog was left without confirming.
  bool cancelled() const { return cancelled_; }
  // True when the minimise option is the chosen one.
  bool minimise_chosen() const { return minimise_chosen_; }

 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return _T("frame_layout/close_tip_frame/close_tip.xml");
  }
  void InitWindow() override;
  void Notify(DuiLib::TNotifyUI& msg) override;

  DUI_DECLARE_MESSAGE_MAP()

 private:
  void OnConfirm(DuiLib::TNotifyUI& msg);
  void OnCancel(DuiLib::TNotifyUI& msg);
  void OnExitText(DuiLib::TNotifyUI& msg);
  void OnMiniText(DuiLib::TNotifyUI& msg);
  void OnNotPromptText(DuiLib::TNotifyUI& msg);
  DuiLib::COptionUI* Option(LPCTSTR name);

  FrameServices* services_;                         // Not owned; outlives this.
  DuiLib::COptionUI* exit_option_ = nullptr;        // Owned by the control tree.
  DuiLib::COptionUI* minimise_option_ = nullptr;    // Owned by the control tree.
  DuiLib::COptionUI* not_prompt_option_ = nullptr;  // Owned by the control tree.
  bool minimise_chosen_ = false;
  bool cancelled_ = true;  // Closed any other way than by confirming.
};

#endif  // APP_MAIN_FRAME_CLOSE_TIP_FRAME_H_
