// The entry through which the application object creates the main window
// after the login, and the services the program uses until the neighbours
// bind their own: settings in memory, the autostart entry of the desktop
// layer, the message boxes, the tray icon of the desktop layer and the main
// panel of the registered factory (the program registers the main panel's;
// without one there is no main panel, and the main window ends the
// process).
//
// UI thread only.
#ifndef APP_MAIN_FRAME_MAIN_FRAME_ENTRY_H_
#define APP_MAIN_FRAME_MAIN_FRAME_ENTRY_H_

#include <memory>
#include <string>

#include "app/duilib_base/frame_services.h"
#include "app/main/frame/main_wnd_destroy_handler.h"
#include "app/webapi/data_wapi_records.h"

class MainFrame;

class PopcloseAppTipFrame;

namespace app_main_frame {

// Services with the desktop layer's autostart state, the program's message
// boxes (CMsgBoxWnd, the boss-key box and its reminder preference) and the
// main panel of the registered factory (SetMainPanelFactory), else none.
class DesktopFrameServices : public FrameServices {
 public:
  bool GetAutoStart() override;
  int ShowMsgBox(HWND owner,
                 const std::wstring& title,
                 const std::wstring& sub,
                 const std::wstring& body,
                 int ok_cancel,
                 int icon) override;
  // The reminder preference of data\custom.ini.
  bool BossKeyNoRemind() override;
  // The boss-key box over |owner|: the caption text, the hide-window tip,
  // OK and Cancel, the warning icon; true when confirmed.
  bool AskBossKey(HWND owner) override;
  // The close confirmation (PopcloseAppTipFrame) over |owner|, modal. True
  // when the user confirmed the exit; a confirmed minimise hides |owner| to
  // the notification area and answers false, as does a cancel. The dialog
  // shows the exit banner of ExitBannerRecord beside its choices.
  bool AskCloseConfirm(HWND owner, bool owner_minimised) override;
  // The exit banner the confirmation shows: the login windows' last
  // exit-banner answer (none here: the dialog shows without a banner), and
  // the folder of its pictures (the application-data folder's
  // "work\Exit\").
  virtual data_wapi_signal::GetBannerRsp ExitBannerRecord() { return {}; }
  virtual std::wstring ExitBannerFolder();
  IMainPanelHandle* CreateMainPanel(DuiLib::CPaintManagerUI* pm,
                                    DuiLib::CContainerUI* root,
                                    DuiLib::CNotifyPump* pump) override;

 protected:
  // Runs the dialog modally (tests answer it without a message loop).
  virtual UINT RunCloseTipModal(PopcloseAppTipFrame* frame);
};

// Creates the main window hidden; its first custom message (posted on
// creation) shows it maximised with the tray icon. |services| and |handler|
// are not owned and must outlive the window; the window deletes itself
// after its last message and then calls |handler|->OnMainWndDestroy().
// Null when the window cannot be created.
MainFrame* CreateMainFrame(FrameServices* services, app::IMainWndDestroyHandler* handler);

}  // namespace app_main_frame

#endif  // APP_MAIN_FRAME_MAIN_FRAME_ENTRY_H_
