// The shell's sink of fw::NotAvailableNotice: a user who asks for a feature
// this build does not have yet sees the short notice "该功能暂未开放" in the
// program's own message box (title "IDR_MSGBOX_CATION_STR"'s text, the info
// icon, OK only) over the window its installer names (the main window, or
// the login window while it is the only one).
//
// The box never opens inside the click that asked for the feature: the
// notice is posted to the UI loop and shown from there. While one notice is
// queued or shown, further ones are dropped (a user clicking twice sees one
// box). Without a UI loop the notice is dropped.
//
// Threads: Install and Remove on the UI thread; the sink itself may be
// called on any thread.
#ifndef APP_MAIN_NOTICE_SINK_H_
#define APP_MAIN_NOTICE_SINK_H_

#include <functional>
#include <string>

#include "platform/winc/winc.h"

namespace app {

// Shows |notice| over |owner| (may be null) and returns when it is gone.
using NoticeShower = std::function<void(HWND owner, const std::wstring& notice)>;

// The program's box: CMsgBoxWnd with the caption text and the info icon.
void ShowNoticeBox(HWND owner, const std::wstring& notice);

// Installs the sink; |shower| empty: ShowNoticeBox. |owner| gives the
// window the notice goes over at the moment it is shown (empty: none); the
// UI run gives the main window, else the login window.
void InstallNotAvailableSink(NoticeShower shower = {}, std::function<HWND()> owner = {});
// Removes the sink (a queued notice is then dropped).
void RemoveNotAvailableSink();

// A text id that the skin's bundles lack never reaches the screen: the
// lookup (DuiLib::CResourceManager::GetText) answers it with the notice
// text kNotAvailableNotice, once logged as "[SkinText] the text id <id> is
// in no bundle" and raised through fw::NotAvailableNotice; the answer is
// kept, so later lookups of the id show the notice without a second log
// line. Install after the bundles are loaded; Remove before the resource
// manager is released. UI thread.
void InstallMissingTextNotice();
void RemoveMissingTextNotice();

}  // namespace app

#endif  // APP_MAIN_NOTICE_SINK_H_
