// The program's modal message boxes on CWndBase:
// - CMsgBoxWnd ("msgbox\MsgWnd.xml"): main title, optional sub title, body,
//   OK only or OK and Cancel, one of four icons. ShowMsgBox answers 0 when
//   the user confirmed with OK (also when an OK-only box was closed), 1 when
//   the user cancelled (or closed a two-button box), and -1 when the box
//   could not be shown (its layout lacks a control of the contract; the
//   log names it).
// - CMsgBoxWndBossKey ("msgbox\MsgWndBossKey.xml"): the same with the
//   check box "check_remind", whose state goes to "noremindbosskey" of
//   section "bosskey" of data\custom.ini in the per-user data folder; the
//   main window asks it before it hides itself on the boss key.
// - CMsgBoxLargeWnd ("msgbox\MsgWndLarge.xml"): the same on a larger
//   layout for long texts, always with the warning icon.
//
// The box sizes itself to its texts: the sub title and body ("title_sub",
// "body", both CTextExUI) take the heights their texts need in the body's
// width, and the window the sum of its bars. It is centred over its owner,
// or on the primary work area when the owner is minimised; after it closes
// the owner gets one WM_LBUTTONUP at the cursor (in the owner's client
// coordinates), so that a control pressed to open the box is released.
//
// UI thread only. A box frees itself; callers never delete one.
#ifndef APP_CONTROLS_MSG_BOX_WND_H_
#define APP_CONTROLS_MSG_BOX_WND_H_

#include <string>

#include "app/controls/wnd_base.h"

// Button modes and icon types of the boxes.
enum MsgBoxButtons { kMsgBoxOk = 0, kMsgBoxOkCancel = 1 };
enum MsgBoxIcon {
  kMsgBoxIconNone = 0,
  kMsgBoxIconOk = 1,
  kMsgBoxIconInfo = 2,
  kMsgBoxIconWarning = 3,
  kMsgBoxIconError = 4
};
// The answer of a box that could not be shown: neither confirmed nor
// cancelled.
constexpr int kMsgBoxNotShown = -1;

class CMsgBoxWnd : public CWndBase {
 public:
  // Creates a box on the heap (result 1) and shows it modally over |owner|.
  // Texts may be null or empty.
  static int ShowMsgBox(HWND owner,
                        LPCTSTR main_title,
                        LPCTSTR sub_title,
                        LPCTSTR body,
                        int button_mode,
                        int icon_type);

  CMsgBoxWnd();

  // The box's own entry (see the file comment); the object frees itself
  // afterwards, so the caller must not touch it once this returns.
  virtual int ShowMessageBox(HWND owner,
                             LPCTSTR main_title,
                             LPCTSTR sub_title,
                             LPCTSTR body,
                             int button_mode,
                             int icon_type);

  int result() const { return result_; }

 protected:
  LPCTSTR GetWindowClassName() const override { return _T("MsgBoxWndClass"); }
  LPCTSTR GetWindowTitle() const override { return _T("消息窗口"); }
  LPCTSTR GetSkinFile() const override { return _T("msgbox\\MsgWnd.xml"); }
  // The base style without WS_MINIMIZEBOX; no extended style.
  DWORD GetStyle() const override;
  DWORD GetExStyle() const override { return 0; }

  // "click" only: close with the result unchanged, OK (0), Cancel (1).
  virtual bool OnCloseClick(void* param);
  virtual bool OnOkClick(void* param);
  virtual bool OnCancelClick(void* param);

  int result_ = 1;
};

class CMsgBoxWndBossKey : public CMsgBoxWnd {
 public:
  // "noremindbosskey" of [bosskey] in data\custom.ini is not 0 (an
  // unreadable file reads 0).
  static bool GetNoRemind();
  // The file the preference lives in.
  static std::wstring CustomIniPath();

 protected:
  LPCTSTR GetWindowClassName() const override { return _T("MsgBoxWndBossKeyClass"); }
  LPCTSTR GetWindowTitle() const override { return _T("老板键消息窗口"); }
  LPCTSTR GetSkinFile() const override { return _T("msgbox\\MsgWndBossKey.xml"); }
  // Binds "check_remind".
  void InitWindow() override;

 private:
  // "selectchanged" of "check_remind": writes "1" when selected, "0" when
  // not.
  bool OnRemindNotify(void* param);
};

class CMsgBoxLargeWnd : public CWndBase {
 public:
  // No sub title; the warning icon.
  static int ShowMsgBox(HWND owner, LPCTSTR main_title, LPCTSTR body, int button_mode);

  CMsgBoxLargeWnd();

  virtual int ShowMessageBox(HWND owner,
                             LPCTSTR main_title,
                             LPCTSTR sub_title,
                             LPCTSTR body,
                             int button_mode,
                             int icon_type);

  int result() const { return result_; }

 protected:
  LPCTSTR GetWindowClassName() const override { return _T("MsgBoxLargeWndClass"); }
  LPCTSTR GetWindowTitle() const override { return _T("消息窗口"); }
  LPCTSTR GetSkinFile() const override { return _T("msgbox\\MsgWndLarge.xml"); }
  DWORD GetStyle() const override;
  DWORD GetExStyle() const override { return 0; }

  virtual bool OnCloseClick(void* param);
  virtual bool OnOkClick(void* param);
  virtual bool OnCancelClick(void* param);

  int result_ = 1;
};

#endif  // APP_CONTROLS_MSG_BOX_WND_H_
