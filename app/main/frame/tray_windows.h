// The tray's own windows: the notice shown while the pointer rests on a
// flashing tray icon (NewMsgFrame, "NewMsgNotice") and the tray menu
// (TrayIconMenuWnd, "TrayIconMenu" from "menu_layout/trayicon_menu.xml":
// show the main window, switch the account, the messages while there are
// unread ones, settings, exit).
// UI thread only. NewMsgFrame is owned by the main window; the menu window
// deletes itself when closed.
#ifndef APP_MAIN_FRAME_TRAY_WINDOWS_H_
#define APP_MAIN_FRAME_TRAY_WINDOWS_H_

#include "app/duilib_base/frame_base.h"

// The new-message notice beside the flashing tray icon: a click on it asks
// the main window (|owner|, message 1554) to stop the flashing and open the
// online customer service; its 忽略 button only hides it and reports no
// unread messages.
class NewMsgFrame : public duilib_base::FrameBase {
 public:
  static constexpr UINT kOpenOnlineServiceMessage = 1554;

  explicit NewMsgFrame(HWND owner = nullptr) : owner_(owner) {}
  void OnIgnore();
  // Whether the cursor is over the window.
  bool IsCursorInside() const;
  LPCTSTR GetWindowClassName() const override { return _T("NewMsgFrame"); }

 protected:
  DuiLib::CDuiString GetSkinFile() override { return _T("tray/new_msg_notice.xml"); }
  void OnClick(DuiLib::TNotifyUI& msg) override;
  LRESULT HandleCustomMessage(UINT msg, WPARAM wparam, LPARAM lparam, BOOL& handled) override;

 private:
  HWND owner_ = nullptr;
};

class TrayIconMenuWnd : public duilib_base::FrameBase {
 public:
  // |main_wnd| receives the menu's commands; (x, y) is the cursor's screen
  // position; |has_messages| shows "menu_hidemsg".
  TrayIconMenuWnd(HWND main_wnd, int x, int y, bool has_messages);
  // Moves the menu, keeping its size, so that its lower-left corner is at
  // the cursor, topmost.
  void ShowMenu();
  // The command of the item named |name|; false (the menu stays) for a
  // name the menu does not have.
  bool RunItem(const DuiLib::CDuiString& name);

 protected:
  DuiLib::CDuiString GetSkinFile() override { return _T("menu_layout/trayicon_menu.xml"); }
  LPCTSTR GetWindowClassName() const override { return _T("TrayIconMenuWnd"); }
  void InitWindow() override;
  void OnFinalMessage(HWND hWnd) override;
  void Notify(DuiLib::TNotifyUI& msg) override;
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

 private:
  void CloseMenu() { ::PostMessageW(GetHWND(), WM_CLOSE, 1, 0); }

  HWND main_wnd_;
  POINT at_;
  bool has_messages_;
};

#endif  // APP_MAIN_FRAME_TRAY_WINDOWS_H_
