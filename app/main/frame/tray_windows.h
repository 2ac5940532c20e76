// The tray's own windows: the notice shown while the pointer rests on a
// flashing tray icon (NewMsgFrame, "NewMsgNotice") and the tray menu
// (TrayIconMenuWnd, "TrayIconMenu": open the main window, exit).
// UI thread only. NewMsgFrame is owned by the main window; the menu window
// deletes itself when closed.
#ifndef APP_MAIN_FRAME_TRAY_WINDOWS_H_
#define APP_MAIN_FRAME_TRAY_WINDOWS_H_

#include "app/duilib_base/frame_base.h"

class NewMsgFrame : public duilib_base::FrameBase {
 public:
  NewMsgFrame() = default;

 protected:
  DuiLib::CDuiString GetSkinFile() override { return _T("tray/new_msg_notice.xml"); }
};

class TrayIconMenuWnd : public duilib_base::FrameBase {
 public:
  // |main_wnd| receives the menu's commands.
  TrayIconMenuWnd(HWND main_wnd, int x, int y, bool flashing);
  // Places the menu so that it opens above and right of the cursor.
  void ShowMenu();

 protected:
  DuiLib::CDuiString GetSkinFile() override { return _T("tray/tray_menu.xml"); }
  void OnFinalMessage(HWND hWnd) override;
  void Notify(DuiLib::TNotifyUI& msg) override;
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

 private:
  HWND main_wnd_;
  POINT at_;
  bool flashing_;
};

#endif  // APP_MAIN_FRAME_TRAY_WINDOWS_H_
