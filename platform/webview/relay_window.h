// The relay window: a hidden message-only window of the class
// "Client_TempWindow" whose procedure is the one place where the browser
// client's reports reach the web view controls and their hosts on the UI
// thread (messages 6024 to 6031). The page engine raises its events on the
// UI thread, so the browser client calls ClientTempWindowProc directly with
// the relay window's handle; the records travel in the message parameters
// and the answers come back in them.
//
// Messages the web view control sends to its host window (the window of the
// control's manager): 6032 (HTTP status of 400 or more at a load end), 6033
// (a load error other than an aborted load) and 6034 (the page was kept from
// taking the focus; the host window has it).
//
// Threads: UI thread only.
#ifndef PLATFORM_WEBVIEW_RELAY_WINDOW_H_
#define PLATFORM_WEBVIEW_RELAY_WINDOW_H_

#include <cstdint>
#include <functional>
#include <string>

#include "platform/winc/types.h"

class CCefWebUI;

// The relay window's messages.
inline constexpr UINT kTempMsgJsCommand = 6024;
inline constexpr UINT kTempMsgBeforePopup = 6025;
inline constexpr UINT kTempMsgTitleChange = 6026;
inline constexpr UINT kTempMsgAddressChange = 6027;
inline constexpr UINT kTempMsgPreKeyEvent = 6028;
inline constexpr UINT kTempMsgRunCallback = 6029;
inline constexpr UINT kTempMsgLoadEnd = 6030;
inline constexpr UINT kTempMsgLoadError = 6031;
// The host window's messages.
inline constexpr UINT kHostMsgHttpError = 6032;
inline constexpr UINT kHostMsgLoadError = 6033;
inline constexpr UINT kHostMsgFocusKept = 6034;

// The record of messages 6025 to 6027: the answer (false when sent) and the
// control the question is about.
struct CommandPromptResult {
  uint8_t result = 0;
  CCefWebUI* owner = nullptr;
};

// The record of message 6028.
struct PreKeyEventInfo {
  uint32_t message = 0;  // WM_KEYDOWN, WM_KEYUP, WM_CHAR, ...
  uint8_t editable = 0;
  uint8_t handled = 0;  // set by the receiver
  int32_t key_code = 0;
  // The mapped character for character events, else the key code.
  int32_t character = 0;
};

// What the browser client hands its control with messages 6029 to 6031,
// and what host load callbacks receive.
struct WebPageState {
  CCefWebUI* owner = nullptr;
  uint8_t created = 0;
  uint8_t visible = 0;
  int32_t state = 0;        // kPageLoading ... kPageBrowser
  int32_t error_code = 0;   // 0 when none
  int32_t http_status = 0;  // 0 when none
  std::wstring url;
};

// The page states of a web view control.
enum CefPageState : int32_t {
  kPageLoading = 0,
  kPageLoadFailed = 1,
  kPageOffNet = 2,
  kPageBrowser = 3,
};

// A work function of the control that the relay runs with a state
// (messages 6029 to 6031 carry a pointer to one as first parameter).
using WebPageWork = std::function<void(WebPageState*)>;

// Registers the class "Client_TempWindow" (a failed registration is
// ignored) and makes the message-only relay window; null when it cannot be
// made. The start-up keeps the handle with SetClientTempWindow.
HWND CreateClientTempWindow(HINSTANCE instance);
LRESULT ClientTempWindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

// The process-wide relay window handle (null until it exists).
HWND ClientTempWindow();
void SetClientTempWindow(HWND hwnd);

#endif  // PLATFORM_WEBVIEW_RELAY_WINDOW_H_
