// PopcloseAppTipFrame: the modal dialog that asks, when the main window's
// close button is used, whether the program exits or only goes to the
// notification area, and whether to ask again. Confirming stores the choice
// as the current user's close behaviour (1 exit, 0 minimise) and, with "do
// not ask again", the user's no-tip value 0; cancelling or the close button
// changes nothing. The results are read after the modal run.
//
// Beside the choices, the carousel "exitBk" shows the exit banner that the
// login windows fetched (LoadExitBanner, before the modal run): the
// pictures of the last answer with their links, or, when that answer
// brought no picture or timed out, the cached copies in the exit folder
// without links. A click on a picture opens its link (http and https only)
// in the browser; the dialog stays. Without pictures the carousel is
// hidden and the dialog shows the choices alone.
//
// Threads: UI thread only. Ownership: created, shown modally and destroyed by
// the opener; the services are not owned and outlive the window.
#ifndef APP_MAIN_FRAME_CLOSE_TIP_FRAME_H_
#define APP_MAIN_FRAME_CLOSE_TIP_FRAME_H_

#include <functional>
#include <string>
#include <vector>

#include "app/duilib_base/frame_base.h"
#include "app/duilib_base/frame_services.h"
#include "app/webapi/data_wapi_records.h"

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

  // The exit-banner record the carousel reads (a copy of the login
  // windows' last answer) and the exit folder of its pictures (ends with a
  // separator).
  void SetExitBanner(const data_wapi_signal::GetBannerRsp& record, std::wstring folder);
  // Fills the carousel "exitBk" from the record: nothing without the
  // carousel or when the service does not want the banner shown; the
  // cached pictures of the folder (no links) when the last fetch brought
  // no picture or timed out; otherwise the downloaded pictures that exist,
  // each with its link when its banner may be opened, and every other file
  // of the folder is deleted. The carousel shows only with pictures.
  void LoadExitBanner();
  // A click on picture |index| of the carousel: opens its link when it has
  // an http or https one.
  void OnBannerClick(int index);
  const std::vector<std::wstring>& pictures() const { return pictures_; }
  // The links (GBK), parallel to the pictures; empty for none.
  const std::vector<std::string>& links() const { return links_; }
  // Opens a link; the default is the browser (mainpanel::OpenInBrowser).
  void set_link_opener(std::function<bool(const std::wstring&)> opener) {
    opener_ = std::move(opener);
  }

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
  void OnBanner(DuiLib::TNotifyUI& msg);
  DuiLib::COptionUI* Option(LPCTSTR name);

  FrameServices* services_;                         // Not owned; outlives this.
  DuiLib::COptionUI* exit_option_ = nullptr;        // Owned by the control tree.
  DuiLib::COptionUI* minimise_option_ = nullptr;    // Owned by the control tree.
  DuiLib::COptionUI* not_prompt_option_ = nullptr;  // Owned by the control tree.
  bool minimise_chosen_ = false;
  bool cancelled_ = true;  // Closed any other way than by confirming.
  data_wapi_signal::GetBannerRsp banner_record_;
  std::wstring banner_folder_;
  std::vector<std::wstring> pictures_;
  std::vector<std::string> links_;
  std::function<bool(const std::wstring&)> opener_;
};

#endif  // APP_MAIN_FRAME_CLOSE_TIP_FRAME_H_
