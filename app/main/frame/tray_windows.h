// The tray's own windows: the notice shown while the pointer rests on a
// flashing tray icon (NewMsgFrame, "NewMsgNotice") and the tray menu
// (TrayIconMenuWnd, "TrayIconMenu" from "menu_layout/trayicon_menu.xml":
// show the main window, switch the account, the messages while there are
// unread ones, settings, exit). The menu knows nothing of the main window:
// its items ask ITrayMenuCommands, which the main window implements.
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

// What the tray menu's items ask of the window that opened the menu. Each
// call comes from an item's click, on the UI thread, before the menu
// closes. The main window posts each command to itself, so the second
// login window's modal loop never runs inside the menu's notification.
class ITrayMenuCommands {
 public:
  // "menu_show": bring the main window to the front.
  virtual void TrayShowMainWindow() = 0;
  // "menu_exit": close the program without asking.
  virtual void TrayExitProgram() = 0;
  // "menu_user_switch": show the main window and sign in anew.
  virtual void TraySwitchUser() = 0;
  // "menu_hidemsg": the unread messages' item.
  virtual void TrayHideMessages() = 0;

 protected:
  ~ITrayMenuCommands() = default;
};

class TrayIconMenuWnd : public duilib_base::FrameBase {
 public:
  // |commands| (not owned) receives the menu's commands and outlives the
  // menu: the menu's window is owned by the window behind |commands|, so it
  // goes first. (x, y) is the cursor's screen position; |has_messages|
  // shows "menu_hidemsg".
  TrayIconMenuWnd(ITrayMenuCommands* commands, int x, int y, bool has_messages);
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

  ITrayMenuCommands* commands_;  // not owned
  POINT at_;
  bool has_messages_;
};

#endif  // APP_MAIN_FRAME_TRAY_WINDOWS_H_
